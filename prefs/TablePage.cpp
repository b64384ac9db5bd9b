/*
 * Turns a page table into live controls and carries values between them and the settings. Create
 * builds and binds the controls once; LoadSettings then acquires a target and writes the bound
 * settings into their controls. A user's change goes through OnChange, which stores it, marks the
 * book, drops stale series, repaints and updates radios and enabled states. m_loading keeps what a
 * load writes from being stored back, and m_typing lets an unfinished number wait in m_unfinished
 * until the edit is left. m_accepted holds the texts to which a refused entry returns.
 */
#include "prefs/TablePage.h"

#include "controls/CFontPreviewCombo.h"
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "controls/ResourceIcons.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UserNumbers.h"
#include "prefs/adapt/FieldText.h"
#include "prefs/adapt/Notify.h"
#include "prefs/adapt/TrackBar.h"
#include "prefs/adapt/Win32TriStateCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace prefs {

namespace {

// Widths of the list boxes on a page of fixed design, in characters: a
// colour name as long as the program's own colours have ("CornflowerBlue")
// beside its swatch, a pen sample, a usual face name. The three pen boxes
// then share one row of a narrow pane.
constexpr int kColourNameLength = 12;
constexpr int kLineSampleLength = 4;
constexpr int kFaceNameLength = 12;
// Widths of the number edits on a page of fixed design, in digits: a period
// with its offset, a real number as "%f" writes it.
constexpr int kIntEditLength = 8;
constexpr int kRealEditLength = 9;

// Sets the flag for the length of a scope; nests.
class LoadingScope {
public:
    explicit LoadingScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    // Puts back the former value rather than false, so an inner scope that ends does not clear the
    // flag for an outer one. The page uses the class for m_typing as well as m_loading.
    ~LoadingScope() { m_flag = m_was; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// A stretch is held in a layout as a spacer item. BuildControls asks this so that a row which
// already ends in one, such as the Help row, gets no second.
bool HasStretch(QBoxLayout* box)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemAt(i)->spacerItem())
            return true;
    }
    return false;
}

// Kinds that continue the row already open, so that a label, colour, style and width of one pen
// end up side by side. BuildControls closes the row after any other kind except a label.
bool IsRowControl(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PenColor:
    case ControlKind::PenStyle:
    case ControlKind::PenWidth:
    case ControlKind::FontSize:
    case ControlKind::FontFace:
    case ControlKind::FontBold:
    case ControlKind::FontItalic:
        return true;
    default:
        return false;
    }
}

// With a bit the answer is that bit alone, otherwise whether the whole value is non-zero: 0x80001
// with bit 0x80000 gives 1, 0x00001 with the same bit gives 0, and 7 with no bit gives 1.
std::int64_t BitOrValue(std::int64_t value, std::uint32_t bit) { return bit ? ((value & bit) != 0) : (value != 0); }

} // namespace

// Only keeps the table and the policy; no control exists until Create, which is why LoadSettings
// returns early before that.
TablePage::TablePage(PageSpec spec, std::unique_ptr<TargetPolicy> policy, QWidget* parent)
    : CScrollDialog(parent), m_spec(std::move(spec)), m_policy(std::move(policy))
{
    setObjectName(QString::fromStdString(m_spec.className));
}

// The controls outlive this part of the page: a focused edit that loses its
// focus while the dialog base hides it must not reach a page half destroyed.
TablePage::~TablePage()
{
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
}

// The controls are built on the first call only. Later calls ignore a new parent, hide the page
// and run OnInitDialog again.
bool TablePage::Create(int, QWidget* parent)
{
    if (!m_created) {
        setParent(parent, Qt::Widget);
        BuildControls();
        m_created = true;
        FitDesign();
    }
    hide();
    OnInitDialog();
    return true;
}

// Does something only for a fixed design, the one case in which BuildControls makes m_body. It
// must run after the rows exist, since OnSize uses the size measured here as the lower limit of
// the body.
void TablePage::FitDesign()
{
    if (!m_body)
        return;
    // The page's design size: what its rows need.
    m_design = m_column->sizeHint().expandedTo(m_column->minimumSize());
    resize(m_design);
    m_body->setGeometry(rect());
}

void TablePage::OnSize(int type, int width, int height)
{
    // With a design 300 wide, a pane of 200 leaves the body at 300 and a pane of 500 widens it to
    // 500; height works the same way.
    CScrollDialog::OnSize(type, width, height);
    // The body is never smaller than the design; the scroll bars show the rest.
    if (m_body)
        m_body->setGeometry(0, 0, std::max(width, m_design.width()), std::max(height, m_design.height()));
}

namespace {

QFrame* SeparatorLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A heading and its separator line beside it.
QHBoxLayout* HeadingRow(const QString& text, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    // BuildControls recognises the row by this name and adds no stretch to it, which would
    // otherwise compete with the separator line for the free width.
    row->setObjectName(QStringLiteral("heading"));
    row->addWidget(new QLabel(text, parent));
    row->addWidget(SeparatorLine(parent), 1);
    return row;
}

// A control that takes its value beside the label in front of it.
bool FollowsItsLabel(ControlKind kind)
{
    switch (kind) {
    case ControlKind::IntEdit:
    case ControlKind::RealEdit:
    case ControlKind::TextEdit:
    case ControlKind::DropList:
    case ControlKind::Color:
    case ControlKind::TrackBar:
        return true;
    default:
        return false;
    }
}

} // namespace

// Lays the table out from top to bottom: Help buttons first wherever they stand in the table, then
// the title, then the other controls in table order. Controls are made as children of the page,
// and the layout moves them into the body of a fixed design when it takes them.
void TablePage::BuildControls()
{
    QWidget* owner = this;
    if (m_spec.fixedDesign) {
        m_body = new QWidget(this);
        m_body->setObjectName(QStringLiteral("pageBody"));
        owner = m_body;
    }
    auto* layout = new QVBoxLayout(owner);
    m_column = layout;
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // The Help button at the top left, then the title and a separator.
    for (const ControlSpec& spec : m_spec.controls) {
        if (spec.kind == ControlKind::Help) {
            auto* row = new QHBoxLayout;
            row->addWidget(MakeControl(spec));
            row->addStretch();
            layout->addLayout(row);
        }
    }
    if (!m_spec.title.empty()) {
        if (m_spec.fixedDesign) {
            layout->addLayout(HeadingRow(QString::fromStdString(m_spec.title), this));
        } else {
            layout->addWidget(new QLabel(QString::fromStdString(m_spec.title), this));
            layout->addWidget(SeparatorLine(this));
        }
    }
    // row is the line still open for further controls and is null once closed; last remembers the
    // line of the previous control even when closed, so that sameRow can still join it.
    QHBoxLayout* row = nullptr;
    QHBoxLayout* last = nullptr;
    bool afterLabel = false;
    for (const ControlSpec& spec : m_spec.controls) {
        if (spec.kind == ControlKind::Help)
            continue;
        if (spec.heading) {
            layout->addLayout(HeadingRow(QString::fromStdString(spec.caption), this));
            row = last = nullptr;
            afterLabel = false;
            continue;
        }
        // On a fixed design an edit, list, colour box or track bar sits beside the label before
        // it; on other pages it starts a row below that label.
        const bool besideLabel = m_spec.fixedDesign && afterLabel && row && FollowsItsLabel(spec.kind);
        if (spec.sameRow && last) {
            row = last;
        } else if (!besideLabel && (spec.kind == ControlKind::Label || !IsRowControl(spec.kind) || !row)) {
            // A label starts a new row, as does a kind that is not a row control, and a row
            // control does so only when none is open. A label followed by three pen boxes thus
            // gives one row, and the next label begins another.
            row = new QHBoxLayout;
            layout->addLayout(row);
        }
        row->addWidget(MakeControl(spec));
        last = row;
        afterLabel = spec.kind == ControlKind::Label;
        // A label or row control leaves the line open for its neighbour; any other control closes
        // it.
        if (!IsRowControl(spec.kind) && spec.kind != ControlKind::Label)
            row = nullptr;
    }
    if (m_spec.fixedDesign) {
        // Rows keep their controls at their own widths, from the left.
        for (int i = 0; i < layout->count(); ++i) {
            auto* box = qobject_cast<QHBoxLayout*>(layout->itemAt(i)->layout());
            if (box && box->objectName() != QLatin1String("heading") && !HasStretch(box))
                box->addStretch(1);
        }
    }
    layout->addStretch();
}

// Creates the widget for one table entry, registers it under its id and connects it. The class
// made here must agree with the static casts in Bind, WriteControl and StoreControl, which go by
// the kind alone.
QWidget* TablePage::MakeControl(const ControlSpec& spec)
{
    const QString caption = QString::fromStdString(spec.caption);
    QWidget* widget = nullptr;
    switch (spec.kind) {
    case ControlKind::IntEdit:
    case ControlKind::RealEdit:
    case ControlKind::TextEdit:
        widget = new QLineEdit(this);
        if (spec.kind != ControlKind::TextEdit)
            FitNumberWidth(static_cast<QLineEdit*>(widget),
                           spec.kind == ControlKind::IntEdit ? kIntEditLength : kRealEditLength);
        break;
    case ControlKind::DropList: {
        auto* combo = new QComboBox(this);
        if (spec.editable) {
            combo->setEditable(true);
            // Pressing Enter on typed text must not add an item, because the item's index is what
            // gets stored.
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        for (const std::string& item : spec.items)
            combo->addItem(QString::fromStdString(item));
        widget = combo;
        break;
    }
    case ControlKind::Radio: {
        auto* radio = new QRadioButton(caption, this);
        radio->setAutoExclusive(false);  // the page sets every radio from its data
        widget = radio;
        break;
    }
    case ControlKind::PenColor:
    case ControlKind::Color:
        widget = new ColorPickerCB(this);
        FitDesignWidth(static_cast<QComboBox*>(widget), kColourNameLength);
        break;
    case ControlKind::PenStyle:
        widget = new LineStyleCombo(this);
        FitDesignWidth(static_cast<QComboBox*>(widget), kLineSampleLength);
        break;
    case ControlKind::PenWidth:
        widget = new LineThickCombo(this);
        FitDesignWidth(static_cast<QComboBox*>(widget), kLineSampleLength);
        break;
    case ControlKind::CheckRead:
    case ControlKind::CheckFlip:
        widget = new QCheckBox(caption, this);
        break;
    case ControlKind::Check3:
        widget = new Win32TriStateCheck(caption, this);
        break;
    case ControlKind::TrackBar: {
        auto* bar = new TrackBar(this);
        bar->SetRange(spec.minimum, spec.maximum);
        widget = bar;
        break;
    }
    case ControlKind::FontSize: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        const auto& items = FontSizeItems();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            combo->insertItem(i, ToQString(qrn::ToUserDecimal(items[static_cast<std::size_t>(i)])));
        widget = combo;
        break;
    }
    case ControlKind::FontFace: {
        auto* faces = new CFontPreviewCombo(this);
        faces->SetFontHeight(15, false);
        faces->SetPreviewStyle(0, false);
        faces->Init();
        // Sized for a usual face name, not the longest one installed.
        FitDesignWidth(faces, kFaceNameLength);
        widget = faces;
        break;
    }
    case ControlKind::FontBold:
    case ControlKind::FontItalic: {
        auto* button = new QPushButton(caption, this);
        button->setCheckable(true);
        // Keeps Enter in a dialog from pressing this button.
        button->setAutoDefault(false);
        QFont font = button->font();
        font.setBold(spec.kind == ControlKind::FontBold);
        font.setItalic(spec.kind == ControlKind::FontItalic);
        button->setFont(font);
        widget = button;
        break;
    }
    case ControlKind::Help: {
        auto* button = new QPushButton(caption, this);
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    case ControlKind::Label:
        widget = new QLabel(caption, this);
        break;
    }
    // The swap comes before the id is registered and the signals are connected, so both refer to
    // the widget that stays.
    if (spec.icon != 0)
        widget = PictureButton(spec, widget);
    // An entry without a positive id is not registered, so Control finds nothing for it and loads
    // pass it by. If two entries share an id, the later widget replaces the earlier one in the
    // map.
    if (spec.id > 0) {
        widget->setObjectName(QStringLiteral("ctl_%1").arg(spec.id));
        m_controls[spec.id] = widget;
    }
    Bind(spec, widget);
    return widget;
}

void TablePage::FitNumberWidth(QLineEdit* edit, int digits) const
{
    if (!m_spec.fixedDesign)
        return;
    // The frame and the text margins of the edit, then the digits.
    const int margins = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) * 2 + 8;
    // The cap is the width of the digits plus the margins: with a zero 7 pixels wide and a frame
    // of 2, eight digits give 56 + 12 = 68 pixels.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * digits + margins);
}

void TablePage::FitDesignWidth(QComboBox* box, int characters) const
{
    if (!m_spec.fixedDesign)
        return;
    // The width now follows the character count below instead of the longest item in the list.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(characters);
}

// A check box or radio button drawn as a push button with its picture; the
// caption stays as its tool tip and accessible name.
QWidget* TablePage::PictureButton(const ControlSpec& spec, QWidget* made)
{
    // Without a picture the ordinary control stays, with its caption as text.
    const QIcon icon = ResourceIcon(spec.icon);
    if (icon.isNull())
        return made;
    // The first widget can be deleted because it is not yet in a layout, the map or a connection.
    // The replacement suits kinds handled purely as a QAbstractButton, such as Radio, CheckRead
    // and CheckFlip; Check3 is cast to its own class, so it cannot carry an icon.
    delete made;
    auto* button = new QPushButton(this);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(26, 24);
    const QString caption = QString::fromStdString(spec.caption);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    return button;
}

void TablePage::Bind(const ControlSpec& spec, QWidget* widget)
{
    // The handlers refer to the entry inside m_spec.controls, so that vector must not be resized
    // or replaced once the controls are bound.
    auto handler = [this, &spec] { OnChange(spec); };
    switch (spec.kind) {
    case ControlKind::IntEdit:
    case ControlKind::RealEdit: {
        auto* edit = static_cast<QLineEdit*>(widget);
        OnEditChange(edit, handler);
        // The filter tells eventFilter when a key is being handled, which is how StoreControl
        // knows that a change comes from typing.
        edit->installEventFilter(this);
        // Gives a number held back during typing its final check when the edit is left.
        connect(edit, &QLineEdit::editingFinished, this, [this, &spec] { OnEditFinished(spec); });
        break;
    }
    case ControlKind::TextEdit:
        OnEditChange(static_cast<QLineEdit*>(widget), handler);
        break;
    case ControlKind::DropList: {
        auto* combo = static_cast<QComboBox*>(widget);
        OnSelChange(combo, handler);
        // After the list's own matching of the typed text, connected first.
        if (QLineEdit* field = combo->lineEdit())
            connect(field, &QLineEdit::editingFinished, this, [this, id = spec.id] { OnListEditFinished(id); });
        break;
    }
    case ControlKind::PenColor:
    case ControlKind::PenStyle:
    case ControlKind::PenWidth:
    case ControlKind::Color:
    case ControlKind::FontFace:
        OnSelChange(static_cast<QComboBox*>(widget), handler);
        break;
    case ControlKind::FontSize:
        // A size can be picked from the list or typed, so both notifications lead to the same
        // handler.
        OnSelChange(static_cast<QComboBox*>(widget), handler);
        OnEditTyped(static_cast<QComboBox*>(widget), handler);
        break;
    case ControlKind::Radio:
    case ControlKind::CheckRead:
    case ControlKind::CheckFlip:
    case ControlKind::Check3:
    case ControlKind::FontBold:
    case ControlKind::FontItalic:
    case ControlKind::Help:
        OnClicked(static_cast<QAbstractButton*>(widget), handler);
        break;
    case ControlKind::TrackBar:
        OnScroll(static_cast<TrackBar*>(widget), handler);
        break;
    case ControlKind::Label:
        break;
    }
}

QWidget* TablePage::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Takes the listed ids first, then appends the entries not yet taken: a table of 10, 20, 30 with
// the order {30} loads as 30, 10, 20. The pointers refer into m_spec and stay valid only while it
// is unchanged.
std::vector<const ControlSpec*> TablePage::LoadOrder() const
{
    std::vector<const ControlSpec*> order;
    for (int id : m_spec.loadOrder) {
        for (const ControlSpec& spec : m_spec.controls) {
            if (spec.id == id)
                order.push_back(&spec);
        }
    }
    for (const ControlSpec& spec : m_spec.controls) {
        if (std::find(order.begin(), order.end(), &spec) == order.end())
            order.push_back(&spec);
    }
    return order;
}

void TablePage::LoadSettings(int) { LoadSettings(); }

// Shows the current settings in the controls. When the policy has no target, the controls keep
// what they showed before.
void TablePage::LoadSettings()
{
    if (!m_created)
        return;
    const std::unique_ptr<Target> target = m_policy->Acquire(Op::Load);
    if (!target)
        return;
    // Filling a control can raise the same notification as a user's change; while the flag is set
    // OnChange ignores it, so a load neither stores a value nor marks the book modified.
    LoadingScope loading(m_loading);
    for (const ControlSpec* spec : LoadOrder()) {
        if (!spec->field.IsSet())
            continue;
        if (const auto slot = target->Slot(spec->field))
            WriteControl(*spec, *slot);
    }
    // 0 stands for no particular control, so the full set of enable rules is applied.
    ApplyEnableRules(*target, 0);
    AfterLoad(*target);
    // Comes after AfterLoad so that texts changed by the page's hook are remembered too.
    RememberTexts();
    // The loaded texts replace any half-typed number, so leaving an edit must not check it again.
    m_unfinished.clear();
}

// Covers registered line edits of number and text kinds; the typed part of a combo box is not
// included.
void TablePage::RememberTexts()
{
    for (const auto& [id, widget] : m_controls) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            m_accepted[id] = edit->text();
    }
}

// Puts back the last accepted text, or an empty one if none is known, and beeps. The loading flag
// keeps the restored text from being handled as a new entry.
void TablePage::Refuse(int id)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
        LoadingScope loading(m_loading);
        const auto it = m_accepted.find(id);
        edit->setText(it == m_accepted.end() ? QString() : it->second);
    }
    MessageBeep(MB_ICONINFORMATION);
}

// Counterpart of Refuse: after a successful store the text now shown becomes the one to return to.
// Ids whose control is not a line edit are ignored.
void TablePage::Accept(int id)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
        m_accepted[id] = edit->text();
}

// Only judges the value; StoreControl decides what a refusal does.
bool TablePage::RuleRefuses(Rule rule, double value)
{
    switch (rule) {
    case Rule::None: return false;
    // A fraction below 1 is refused here, while the rules below accept it: 0.5 fails this one but
    // passes PositiveReal.
    case Rule::AtLeast1Replace: return value < 1;
    case Rule::Period:
    case Rule::PositiveReal:
    // For whole numbers, greater than 0 means the same as at least 1, which is how Period fits in.
    // The negated form also refuses a value that is not a number.
    case Rule::Price: return !(value > 0);
    }
    return false;
}

// Both ends belong to the range, and a field without bounds accepts any value.
bool TablePage::WithinBounds(const FieldRef& field, double value)
{
    const std::optional<Bounds> bounds = KeyBounds(field);
    return !bounds || (value >= bounds->low && value <= bounds->high);
}

// The policy gets the reload as a callback, because the controls can be refreshed only after it
// has changed the settings.
void TablePage::LoadFactoryDefaults()
{
    m_policy->LoadFactoryDefaults([this] { LoadSettings(); });
}

void TablePage::LoadMyDefaults()
{
    m_policy->LoadMyDefaults([this] { LoadSettings(); });
}

void TablePage::SaveAsMyDefaults() { m_policy->SaveAsMyDefaults(); }
void TablePage::ApplyToAll() { m_policy->ApplyToAll(); }

// Shows one setting in its control without looking at m_loading. Callers set the flag first, as
// LoadSettings and SyncRadios do, or the write could come back as a change.
void TablePage::WriteControl(const ControlSpec& spec, const FieldSlot& slot)
{
    QWidget* widget = Control(spec.id);
    if (!widget)
        return;
    switch (spec.kind) {
    case ControlKind::IntEdit:
        static_cast<QLineEdit*>(widget)->setText(QString::fromStdString(IntText(static_cast<int>(ReadInteger(slot)))));
        break;
    case ControlKind::RealEdit:
        static_cast<QLineEdit*>(widget)->setText(QString::fromStdString(
            spec.decimals >= 0 ? FixedText(ReadReal(slot), spec.decimals) : RealText(ReadReal(slot))));
        break;
    case ControlKind::TextEdit:
        static_cast<QLineEdit*>(widget)->setText(ToQString(ReadText(slot)));
        break;
    case ControlKind::DropList: {
        auto* combo = static_cast<QComboBox*>(widget);
        std::int64_t index = ReadInteger(slot);
        if (spec.listLoad == ListLoad::NonZeroIsSecond)
            index = index != 0 ? 1 : 0;
        // An index outside the list clears the selection: 5 in a list of three items selects
        // nothing, whereas under NonZeroIsSecond the same 5 has already become 1.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? static_cast<int>(index) : -1);
        break;
    }
    case ControlKind::Radio:
        static_cast<QAbstractButton*>(widget)->setChecked(ReadInteger(slot) == spec.value);
        break;
    case ControlKind::PenColor:
        static_cast<ColorPickerCB*>(widget)->SetSelectedColor(ReadPen(slot).lopnColor);
        break;
    case ControlKind::PenStyle:
        static_cast<LineStyleCombo*>(widget)->SetSelectedStyle(static_cast<int>(ReadPen(slot).lopnStyle));
        break;
    case ControlKind::PenWidth:
        // Only x is read; StoreControl writes the width into both x and y.
        static_cast<LineThickCombo*>(widget)->SetSelectedWidth(ReadPen(slot).lopnWidth.x);
        break;
    case ControlKind::Color:
        static_cast<ColorPickerCB*>(widget)->SetSelectedColor(static_cast<COLORREF>(ReadInteger(slot)));
        break;
    case ControlKind::CheckRead:
    case ControlKind::CheckFlip:
        static_cast<QAbstractButton*>(widget)->setChecked(BitOrValue(ReadInteger(slot), spec.bit) != 0);
        break;
    case ControlKind::Check3:
        static_cast<Win32TriStateCheck*>(widget)->SetWin32State(static_cast<int>(ReadInteger(slot)));
        break;
    case ControlKind::TrackBar: {
        auto* bar = static_cast<TrackBar*>(widget);
        bar->SetRange(spec.minimum, spec.maximum);
        bar->SetPosition(static_cast<int>(ReadInteger(slot)));
        break;
    }
    case ControlKind::FontSize:
        // Written as text instead of selected by index, so a size that is not among the list's
        // items is shown as well.
        static_cast<QComboBox*>(widget)->setEditText(QString::fromStdString(FontSizeText(ReadFont(slot).lfHeight)));
        break;
    case ControlKind::FontFace: {
        auto* combo = static_cast<QComboBox*>(widget);
        const QString face = ToQString(ReadFont(slot).lfFaceName);
        // The first item that matches regardless of case is selected; if no item matches, the
        // selection stays as it was.
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).compare(face, Qt::CaseInsensitive) == 0) {
                combo->setCurrentIndex(i);
                break;
            }
        }
        break;
    }
    case ControlKind::FontBold:
        // Only a weight of exactly 700 shows as pressed; 600, for instance, shows as not bold.
        static_cast<QAbstractButton*>(widget)->setChecked(ReadFont(slot).lfWeight == 700);
        break;
    case ControlKind::FontItalic:
        static_cast<QAbstractButton*>(widget)->setChecked(ReadFont(slot).lfItalic != 0);
        break;
    case ControlKind::Help:
    case ControlKind::Label:
        break;
    }
}

// Handles a user's change from store to repaint. A store that reports false ends it, so a refused
// or held value marks nothing, drops nothing and repaints nothing.
void TablePage::OnChange(const ControlSpec& spec)
{
    if (m_loading)
        return;
    // Help comes before Acquire because it needs no target and works even when there is nothing to
    // edit.
    if (spec.kind == ControlKind::Help) {
        ShowHelpTopic(static_cast<DWORD>(spec.value), this);
        return;
    }
    // Acquired anew for each change, since the object being edited may have gone since the last
    // one.
    const std::unique_ptr<Target> target = m_policy->Acquire(Op::Handler);
    if (!target)
        return;
    if (spec.custom) {
        if (!StoreCustom(spec, *target))
            return;
    } else {
        const auto slot = target->Slot(spec.field);
        if (!slot || !StoreControl(spec, *slot))
            return;
    }
    // A custom store counts as a change to the book whatever its field is; for other controls the
    // target decides whether the field belongs to the book.
    if (spec.custom || target->InBook(spec.field))
        target->MarkModified();
    // The stale series go first, so that the repaint below does not draw from them.
    for (int id : spec.effect.drop)
        target->Drop(id);
    target->Redraw(spec.effect.redraw);
    // These steps read the setting back, so they must follow the store.
    SyncRadios(spec, *target);
    ApplyEnableRules(*target, spec.id);
    AfterStore(spec.id, *target);
    // Last, so that a text altered by AfterStore is the one remembered.
    Accept(spec.id);
}

bool TablePage::eventFilter(QObject* watched, QEvent* event)
{
    // Handled here in full, so that the change the key makes is known as
    // typing; a paste by its key is no typing.
    if (event->type() == QEvent::KeyPress && !m_typing && qobject_cast<QLineEdit*>(watched) &&
        !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        // The flag is set just while the edit handles this key; changes made by a load, a paste
        // key or other means arrive with it clear and are checked at once.
        LoadingScope typing(m_typing);
        // The key has been delivered by this call, and returning its result as the filter's keeps
        // a handled key from reaching the edit a second time.
        return watched->event(event);
    }
    return CScrollDialog::eventFilter(watched, event);
}

// Decides whether a number that is too small may stand for now. With a lower limit of 10, the 1 on
// the way to 15 can be held instead of being replaced after the first key. The set always reflects
// the latest text, since a text that is not held removes the id.
bool TablePage::HoldWhileTyping(const ControlSpec& spec, const std::string& text, bool tooSmall)
{
    const bool hold = m_typing && tooSmall && IsNumberBeingTyped(text);
    if (hold)
        m_unfinished.insert(spec.id);
    else
        m_unfinished.erase(spec.id);
    return hold;
}

// The user leaves the edit (focus elsewhere, or Enter): the text left there
// meets the rule now.
void TablePage::OnEditFinished(const ControlSpec& spec)
{
    // Edits with nothing held were already stored or refused when they changed. Enter followed by
    // a loss of focus reports twice, and the second report ends here.
    if (m_unfinished.count(spec.id) == 0)
        return;
    // Enter and Tab finish the edit from within their key's handling.
    const bool typing = m_typing;
    // With the flag clear HoldWhileTyping cannot hold the text again, so OnChange stores, replaces
    // or refuses it. The flag is restored afterwards because the key's handling may still be
    // running.
    m_typing = false;
    OnChange(spec);
    m_typing = typing;
}

// Undoes typed text that names no chosen item: with "Close" selected, a leftover "Clo" turns back
// into "Close" with a beep. With no selection the field is emptied.
void TablePage::OnListEditFinished(int id)
{
    auto* combo = qobject_cast<QComboBox*>(Control(id));
    // Opening the list moves the focus into it: the user is still choosing.
    if (!combo || QApplication::activePopupWidget())
        return;
    const int index = combo->currentIndex();
    const QString chosen = index >= 0 ? combo->itemText(index) : QString();
    if (combo->currentText() == chosen)
        return;
    combo->setEditText(chosen);
    MessageBeep(MB_ICONINFORMATION);
}

// Copies the control's state into the setting and returns true only if something was written;
// OnChange relies on that to decide whether the effects follow.
bool TablePage::StoreControl(const ControlSpec& spec, const FieldSlot& slot)
{
    QWidget* widget = Control(spec.id);
    if (!widget)
        return false;
    switch (spec.kind) {
    case ControlKind::IntEdit:
    case ControlKind::RealEdit: {
        auto* edit = static_cast<QLineEdit*>(widget);
        const std::string text = ToStdString(edit->text());
        const bool isInt = spec.kind == ControlKind::IntEdit;
        const double value = isInt ? LeadingInt(text) : LeadingReal(text);
        const bool ruleRefuses = RuleRefuses(spec.rule, value);
        const std::optional<Bounds> bounds = KeyBounds(spec.field);
        // Comes before the replacements and refusals below, which would otherwise overwrite the
        // text under the user's cursor. Only a value below the limit can wait; one above the upper
        // bound is refused at once.
        if (HoldWhileTyping(spec, text, ruleRefuses || (bounds && value < bounds->low)))
            return false;
        if (ruleRefuses && spec.rule == Rule::AtLeast1Replace) {
            // "1" goes back into the edit; its own change notification stores it.
            edit->setText(QStringLiteral("1"));
            // The nested change has already run its own store and effects, so false keeps the
            // outer OnChange from running them again.
            return false;
        }
        if (ruleRefuses && (spec.rule == Rule::Period || spec.rule == Rule::PositiveReal)) {
            // "1" goes back into the edit; its own change notification stores
            // it, then the beep sounds.
            edit->setText(QStringLiteral("1"));
            MessageBeep(MB_ICONINFORMATION);
            return false;
        }
        // Reached by a failed Price rule, and under any rule by a value outside the field's
        // bounds: the last accepted text returns and the setting keeps its value.
        if (ruleRefuses || !WithinBounds(spec.field, value)) {
            Refuse(spec.id);
            return false;
        }
        if (isInt)
            WriteInteger(slot, static_cast<int>(value));
        else
            WriteReal(slot, value);
        return true;
    }
    case ControlKind::TextEdit: {
        WriteText(slot, ToStdString(static_cast<QLineEdit*>(widget)->text()));
        return true;
    }
    case ControlKind::DropList:
        // Under NonZeroIsSecond a setting of 7 is shown as the second item, but choosing that item
        // stores its index, 1.
        WriteInteger(slot, static_cast<QComboBox*>(widget)->currentIndex());
        return true;
    case ControlKind::Radio:
        // The button's own value is stored without asking whether it is checked, as a click may
        // just have unchecked it; SyncRadios then corrects the picture.
        WriteInteger(slot, spec.value);
        return true;
    case ControlKind::PenColor: {
        // The pen is read, changed in one part and written back whole, so that its other parts
        // survive. The style, width and font cases work the same way.
        LOGPEN pen = ReadPen(slot);
        pen.lopnColor = static_cast<ColorPickerCB*>(widget)->GetSelectedColor();
        WritePen(slot, pen);
        return true;
    }
    case ControlKind::PenStyle: {
        LOGPEN pen = ReadPen(slot);
        pen.lopnStyle = static_cast<UINT>(static_cast<LineStyleCombo*>(widget)->GetSelectedStyle());
        WritePen(slot, pen);
        return true;
    }
    case ControlKind::PenWidth: {
        LOGPEN pen = ReadPen(slot);
        const int width = static_cast<LineThickCombo*>(widget)->GetSelectedWidth();
        pen.lopnWidth.x = width;
        pen.lopnWidth.y = width;
        WritePen(slot, pen);
        return true;
    }
    case ControlKind::Color:
        WriteInteger(slot, static_cast<ColorPickerCB*>(widget)->GetSelectedColor());
        return true;
    case ControlKind::CheckRead: {
        const bool checked = static_cast<QAbstractButton*>(widget)->isChecked();
        const std::int64_t value = ReadInteger(slot);
        // The bit is widened to 64 bits before it is inverted; inverting it as 32 bits would also
        // clear the upper half of the value. Clearing 0x80000 in 0x80001 leaves 1, and with no bit
        // the setting becomes 1 or 0.
        WriteInteger(slot, spec.bit ? (checked ? (value | spec.bit) : (value & ~std::int64_t{spec.bit})) : checked);
        return true;
    }
    case ControlKind::CheckFlip: {
        const std::int64_t value = ReadInteger(slot);
        // The new state comes from the setting and not from the box: 0x80001 with bit 0x80000
        // becomes 1, and the next click restores it. With no bit, 0 becomes 1 and any other value
        // becomes 0.
        WriteInteger(slot, spec.bit ? (value ^ spec.bit) : (value == 0));
        return true;
    }
    case ControlKind::Check3:
        WriteInteger(slot, static_cast<Win32TriStateCheck*>(widget)->Win32State());
        return true;
    case ControlKind::TrackBar:
        WriteInteger(slot, static_cast<TrackBar*>(widget)->Position());
        return true;
    case ControlKind::FontSize: {
        LOGFONT font = ReadFont(slot);
        font.lfHeight = FontHeightFromText(ToStdString(static_cast<QComboBox*>(widget)->currentText()));
        WriteFont(slot, font);
        return true;
    }
    case ControlKind::FontFace: {
        auto* combo = static_cast<QComboBox*>(widget);
        // Without a selected item there is no face name to take, so the font stays as it is.
        if (combo->currentIndex() < 0)
            return false;
        LOGFONT font = ReadFont(slot);
        const std::string face = ToStdString(combo->itemText(combo->currentIndex()));
        // Clearing the array first and copying at most one byte less than its size keeps the name
        // zero-terminated; a longer name is cut.
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        std::memcpy(font.lfFaceName, face.data(), std::min(face.size(), sizeof font.lfFaceName - 1));
        WriteFont(slot, font);
        return true;
    }
    case ControlKind::FontBold: {
        LOGFONT font = ReadFont(slot);
        // Any other weight the font had is replaced by one of these two.
        font.lfWeight = static_cast<QAbstractButton*>(widget)->isChecked() ? 700 : 400;
        WriteFont(slot, font);
        return true;
    }
    case ControlKind::FontItalic: {
        LOGFONT font = ReadFont(slot);
        font.lfItalic = static_cast<QAbstractButton*>(widget)->isChecked() ? 1 : 0;
        WriteFont(slot, font);
        return true;
    }
    case ControlKind::Help:
    case ControlKind::Label:
        return false;
    }
    return false;
}

// Rewrites the radios bound to the same setting from its stored value. Needed because automatic
// exclusion is off: the former choice would stay checked, and a click on the checked button would
// leave it unchecked.
void TablePage::SyncRadios(const ControlSpec& changed, Target& target)
{
    if (changed.kind != ControlKind::Radio)
        return;
    LoadingScope loading(m_loading);
    for (const ControlSpec& spec : m_spec.controls) {
        // Radios form a group by sharing domain, key and element, not by their place in the table.
        if (spec.kind == ControlKind::Radio && spec.field.domain == changed.field.domain &&
            spec.field.key == changed.field.key && spec.field.element == changed.field.element) {
            if (const auto slot = target.Slot(spec.field))
                WriteControl(spec, *slot);
        }
    }
}

// Enables or disables the targets of each rule from the setting as stored. An afterId of 0 applies
// the rules without regard to their lists; another id applies only those that list it.
void TablePage::ApplyEnableRules(Target& target, int afterId)
{
    for (const EnableRule& rule : m_enableRules) {
        if (afterId != 0 && std::find(rule.after.begin(), rule.after.end(), afterId) == rule.after.end())
            continue;
        // When the target has no such field, the rule's controls keep their present state.
        const auto slot = target.Slot(rule.field);
        if (!slot)
            continue;
        const std::int64_t value = ReadInteger(*slot);
        // With mask 4 a value of 6 enables the targets and 3 disables them; without a mask any
        // non-zero value enables them. Comparing with invert turns the answer round.
        const bool on = (rule.mask ? (value & rule.mask) != 0 : value != 0) != rule.invert;
        for (int id : rule.targets) {
            if (QWidget* widget = Control(id))
                widget->setEnabled(on);
        }
    }
}

} // namespace prefs
