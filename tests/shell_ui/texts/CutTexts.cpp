/*
 * Finds texts in a window that the user cannot read whole and describes each fault in a line; an
 * empty list means none was found. CutTexts works by measuring: it walks the visible widgets,
 * computes for each known kind of control the room its style leaves for the text, and passes most
 * of them to Check, which compares text, room and the part in sight. CutCells and CutSections look
 * at what is drawn instead, taking table cells from their delegate or the style's eliding and
 * header captions from a style that records. The measured rooms copy the style's own layout, so
 * margins, icon gaps and indents here have to follow it.
 */
#include "tests/shell_ui/texts/CutTexts.h"

#include "tests/shell_ui/texts/PaintedTexts.h"

#include "controls/CScrollDialog.h"
#include "controls/OwnerDrawComboBox.h"
#include "tests/support/CountedList.h"
#include "tests/support/WidgetName.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace qrn::test {
namespace {

// A label's text must end this far inside its window's left and right
// edges (a button's or a box's text has its frame around it).
constexpr int kWindowEdge = 2;

// The side of a layout box far larger than any screen, so that measuring a text neither wraps it
// nor limits its height.
constexpr int kBig = 100000;

// Where a text stands in its widget and the room the widget gives it, both
// in the widget's coordinates.
struct Placed {
    QRect text;
    QRect room;
};

// True for a holder whose content moves. The class test goes by name and covers derived classes;
// otherwise the holder has to be the very viewport of a scroll area, so that other children of the
// area, such as a corner widget, do not count.
bool Scrolls(const QWidget* holder)
{
    if (holder->inherits("CScrollDialog"))
        return true;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(holder->parentWidget());
    return area && area->viewport() == holder;
}

// The part of the widget its holders leave in sight, in its own
// coordinates; a holder that scrolls its content ends the walk (what it
// holds comes into sight by scrolling).
QRect InSight(const QWidget* w)
{
    // Only labels keep a distance from the window's edge, and only at the left and right.
    const int edge = qobject_cast<const QLabel*>(w) ? kWindowEdge : 0;
    QRect area = w->rect();
    for (const QWidget* up = w->isWindow() ? nullptr : w->parentWidget(); up; up = up->parentWidget()) {
        if (Scrolls(up))
            break;
        QRect holder = up->rect();
        if (up->isWindow())
            holder.adjust(edge, 0, -edge, 0);
        // The holder's rectangle is moved into the widget's coordinates before the two are
        // intersected. With a widget 50 wide at x 80 in a holder 100 wide, the holder spans -80 to
        // 19, so 20 pixels remain in sight. If the holder is the window and the widget a label,
        // the edge of 2 leaves 18. The result can become empty, which Check reports as out of
        // sight.
        area &= QRect(w->mapFrom(up, holder.topLeft()), holder.size());
        // The walk ends at the window: a dialog's parent is another window and does not clip it.
        if (up->isWindow())
            break;
    }
    return area;
}

// A text of `size` set in `room` by the alignment.
QRect Align(const QSize& size, const QRect& room, Qt::Alignment align)
{
    // Left and vertically centred unless the flags say otherwise. A text larger than its room is
    // not clipped here; when centred it sticks out on both sides.
    int x = room.left();
    if (align & Qt::AlignRight)
        x = room.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = room.left() + (room.width() - size.width()) / 2;
    int y = room.top() + (room.height() - size.height()) / 2;
    if (align & Qt::AlignTop)
        y = room.top();
    else if (align & Qt::AlignBottom)
        y = room.bottom() + 1 - size.height();
    return QRect(QPoint(x, y), size);
}

// By default an & that marks a shortcut takes no width. Callers pass 0 for texts where the & is
// drawn as a character, such as header captions and combo items. Line breaks are kept, so a text
// of several lines gets its full height.
QSize TextSize(const QFontMetrics& fm, const QString& text, int flags = Qt::TextShowMnemonic)
{
    return fm.boundingRect(QRect(0, 0, kBig, kBig), flags | Qt::TextExpandTabs, text).size();
}

std::string Pixels(int n)
{
    return std::to_string(n) + " px";
}

// The faults of one text: wider or taller than its room, or reaching past
// what is in sight.
void Check(std::vector<std::string>& out, const QWidget* w, const std::string& what, const Placed& placed)
{
    const std::string name = WidgetName(w) + (what.empty() ? "" : " " + what);
    // The tests run from width to height to sight, and each one returns, so a text gives one line
    // at most, with the first cause found.
    if (placed.text.width() > placed.room.width()) {
        out.push_back(name + ": the text lacks " + Pixels(placed.text.width() - placed.room.width()) +
                      " of width");
        return;
    }
    // One pixel of height is forgiven.
    if (placed.text.height() > placed.room.height() + 1) {
        out.push_back(name + ": the text lacks " + Pixels(placed.text.height() - placed.room.height()) +
                      " of height");
        return;
    }
    const QRect sight = InSight(w);
    // Half a line out of sight at the top or foot hides the text.
    const int slack = placed.text.height() / 2;
    // Sideways a single hidden pixel is a fault; up and down the slack applies. A text 16 high at
    // the top of its widget has a slack of 8: it passes while sight begins at 8 and is reported
    // from 9 on.
    if (sight.isEmpty() || placed.text.left() < sight.left() || placed.text.right() > sight.right() ||
        placed.text.top() + slack < sight.top() || placed.text.bottom() - slack > sight.bottom()) {
        // Where text and sight do not meet, the intersection can have a negative size, so it is
        // raised to 0 below. A text 60 wide with 20 in sight is reported as 40 px wide out of
        // sight.
        const QRect seen = placed.text & sight;
        out.push_back(name + ": " + Pixels(placed.text.width() - std::max(0, seen.width())) + " wide and " +
                      Pixels(placed.text.height() - std::max(0, seen.height())) +
                      " high of the text out of sight (behind an edge of what holds it)");
    }
}

// The text as the reader sees it. Rich text goes through a document that drops the tags, which
// would otherwise be measured as words; for automatic format the decision uses Qt's own guess, as
// the label does.
QString PlainText(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

void CheckLabel(std::vector<std::string>& out, const QLabel* label)
{
    // A label that shows a picture has no text and ends here as well.
    if (label->text().isEmpty())
        return;
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics fm(label->font());
    int indent = label->indent();
    // A negative indent means the label works it out itself: half the width of an x when it has a
    // frame, nothing when it has none.
    if (indent < 0)
        indent = label->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // Alignment is turned into the side really used, so in a right-to-left layout the indent is
    // taken off the other edge.
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (align & Qt::AlignLeft)
        room.setLeft(room.left() + indent);
    if (align & Qt::AlignRight)
        room.setRight(room.right() - indent);
    // A label hides the & only when it has a buddy to hand the shortcut to; without one the & is
    // drawn and needs its width.
    const int mnemonic = label->buddy() ? Qt::TextShowMnemonic : 0;
    QSize size;
    if (label->wordWrap()) {
        // The text is wrapped at the room's width with unlimited height. Too many lines then show
        // up as a lack of height, and a single word that cannot be broken as a lack of width. The
        // width is kept at 1 or more for a label squeezed to nothing.
        const QRect wrapped = fm.boundingRect(QRect(0, 0, std::max(1, room.width()), kBig),
                                              Qt::TextWordWrap | Qt::TextExpandTabs | mnemonic, PlainText(label));
        size = wrapped.size();
    } else {
        size = TextSize(fm, PlainText(label), mnemonic);
    }
    Check(out, label, "", {Align(size, room, align), room});
}

QStyleOptionButton ButtonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    // initFrom fills in only what every widget has, such as rectangle, state and font metrics.
    // Text and icon are added by hand, since the style may use them to place the contents.
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

void CheckButton(std::vector<std::string>& out, const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return;
    const QFontMetrics fm(button->font());
    const QSize size = TextSize(fm, button->text());
    const QStyleOptionButton option = ButtonOption(button);
    QStyle* style = button->style();
    // The style's contents rectangle leaves out the box or the dot, and the text starts at its
    // left edge.
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        const auto element = qobject_cast<const QCheckBox*>(button) ? QStyle::SE_CheckBoxContents
                                                                    : QStyle::SE_RadioButtonContents;
        const QRect room = style->subElementRect(element, &option, button);
        Check(out, button, "", {Align(size, room, Qt::AlignLeft | Qt::AlignVCenter), room});
        return;
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        // A button that shows its icon alone has no text to cut. One that follows the style is
        // treated the same way once it has an icon.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
            return;
        // A tool button's text needs what its size hint gives it.
        if (tool->width() < tool->sizeHint().width())
            out.push_back(WidgetName(tool) + ": the text lacks " + Pixels(tool->sizeHint().width() - tool->width()) +
                          " of width");
        return;
    }
    QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The icon and a gap of 4 pixels come off the room: an icon 16 wide leaves 20 pixels less for
    // the text.
    if (!button->icon().isNull())
        room.setLeft(room.left() + button->iconSize().width() + 4);
    // A button with a menu draws its arrow at the right, and the text may not run under it.
    if (const auto* push = qobject_cast<const QPushButton*>(button); push && push->menu())
        room.setRight(room.right() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
    Check(out, button, "", {Align(size, room, Qt::AlignCenter), room});
}

// Checks the captions of a horizontal header by measuring. One section can give two lines, one for
// a caption too wide for it and one for lying behind the list's edge, because the second test does
// not depend on the first.
void CheckHeader(std::vector<std::string>& out, const QHeaderView* header)
{
    const QAbstractItemModel* model = header->model();
    if (!model || header->orientation() != Qt::Horizontal)
        return;
    QStyle* style = header->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // The model may give a section its own font. Resolving it against the header's font fills
        // in whatever the model left unset, so the width is measured in the font that is drawn.
        QFont font = header->font();
        if (const QVariant f = model->headerData(section, Qt::Horizontal, Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>().resolve(font);
        const QSize size = TextSize(QFontMetrics(font), text, 0);
        QRect room(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
        room.adjust(margin, 0, -margin, 0);
        // The sort mark takes its own width and one more margin. With a section 100 wide, a margin
        // of 4 and a mark of 12, the room falls from 92 to 76.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            room.setRight(room.right() - style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) - margin);
        const std::string name = WidgetName(header) + " section \"" + text.toStdString() + "\"";
        if (size.width() > room.width())
            out.push_back(name + ": the text lacks " + Pixels(size.width() - room.width()) + " of width");
        // A caption is read where the list stands, not after scrolling it sideways.
        const int start = header->sectionViewportPosition(section);
        const int end = start + header->sectionSize(section);
        // Adds up what lies beyond the left and the right edge. In a list 200 wide, a section 60
        // wide that starts at 180 ends at 240 and has 40 px hidden.
        if (start < 0 || end > header->viewport()->width())
            out.push_back(name + ": " + Pixels(std::max(0, -start) + std::max(0, end - header->viewport()->width())) +
                          " of the section behind the list's edge (the list scrolls sideways)");
    }
}

// An owner-drawn combo box draws its item itself: drawn much wider than its
// field, its item's ink must end inside the field.
void CheckOwnerDrawn(std::vector<std::string>& out, const OwnerDrawComboBox* combo, const QRect& field)
{
    // The extra width lets a text that is too long run on, so that its true end can be seen.
    constexpr int kMore = 300;
    const QImage wide =
        combo->RenderItem(combo->currentIndex(), QSize(field.width() + kMore, field.height()), false, false, true);
    // The pixel at the far right, half way down, is taken as the background; every pixel of
    // another colour counts as ink.
    const QRgb background = wide.pixel(wide.width() - 1, wide.height() / 2);
    int inkEnd = -1;
    // Each row is scanned from the right and only down to the farthest ink found so far, so inkEnd
    // grows to the rightmost ink column of the whole picture and stays -1 for a blank one.
    for (int y = 0; y < wide.height(); ++y)
        for (int x = wide.width() - 1; x > inkEnd; --x)
            if (wide.pixel(x, y) != background)
                inkEnd = x;
    // A drawing across the whole item (a line's sample) is no text.
    if (inkEnd >= wide.width() - 8)
        return;
    // The field's last column has to stay free. In a field 100 wide, ink that ends at column 98
    // passes, at 99 it lacks 1 px and at 104 it lacks 6 px.
    if (inkEnd >= field.width() - 1)
        out.push_back(WidgetName(combo) + " item \"" + combo->currentText().toStdString() + "\": lacks " +
                      Pixels(inkEnd + 2 - field.width()) + " of width");
}

void CheckCombo(std::vector<std::string>& out, const QComboBox* combo)
{
    // An editable box shows a line edit in place of a painted item, and without a current index
    // there is no item to measure.
    if (combo->isEditable() || combo->currentIndex() < 0)
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    option.subControls = QStyle::SC_All;
    // The style's edit field leaves out the frame and the drop-down arrow, so what remains is the
    // room of the text.
    QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // This comes before the test for an empty text, since an owner-drawn item is judged by its ink
    // and not by its string.
    if (const auto* drawn = dynamic_cast<const OwnerDrawComboBox*>(combo)) {
        CheckOwnerDrawn(out, drawn, room);
        return;
    }
    if (combo->currentText().isEmpty())
        return;
    if (!option.currentIcon.isNull())
        room.setLeft(room.left() + option.iconSize.width() + 4);
    const QSize size = TextSize(QFontMetrics(combo->font()), combo->currentText(), 0);
    Check(out, combo, "item", {Align(size, room, Qt::AlignLeft | Qt::AlignVCenter), room});
}

void CheckTabs(std::vector<std::string>& out, const QTabBar* bar)
{
    // The tab bar's own arrows show when its tabs do not all fit: whatever
    // lies under them is hidden.
    QRect free = bar->rect();
    // Only direct children are looked at, so a tool button deeper inside the bar does not count as
    // an arrow.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (!arrow->isVisible())
            continue;
        const QRect under = arrow->geometry();
        // An arrow in the right half cuts the free part from the right, any other from the left.
        // Keeping the smaller or larger bound makes the order of the arrows irrelevant: in a bar
        // 300 wide with arrows starting at 260 and 280, the free part ends at 259 either way.
        if (under.left() > bar->width() / 2)
            free.setRight(std::min(free.right(), under.left() - 1));
        else
            free.setLeft(std::max(free.left(), under.right() + 1));
    }
    const QFontMetrics fm(bar->font());
    // This space covers both sides of a tab together, so half of it goes to each side.
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
            continue;
        const QRect tab = bar->tabRect(i);
        QRect room = tab.adjusted(space / 2, 0, -space / 2, 0);
        if (!bar->tabIcon(i).isNull())
            room.setLeft(room.left() + bar->iconSize().width() + 4);
        const QSize size = TextSize(fm, bar->tabText(i));
        const QRect text = Align(size, room, Qt::AlignCenter);
        const std::string name = WidgetName(bar) + " tab \"" + bar->tabText(i).toStdString() + "\"";
        // The branches exclude each other: a tab reports a lack of width first, then a place
        // behind the arrows, and only a text clear of both is checked against the bar's holders.
        if (size.width() > room.width())
            out.push_back(name + ": the text lacks " + Pixels(size.width() - room.width()) + " of width");
        else if (text.left() < free.left() || text.right() > free.right())
            out.push_back(name + ": the text lies behind the tab bar's arrows");
        else
            Check(out, bar, "tab \"" + bar->tabText(i).toStdString() + "\"", {text, room});
    }
}

// A widget inside a holder with no room at all, or one its own holder puts
// wholly out of sight (a splitter's collapsed pane), is not shown.
bool InCollapsedHolder(const QWidget* w)
{
    for (const QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (up->width() <= 0 || up->height() <= 0)
            return true;
        // The parent is not null here: the loop stops at a window, and a widget without a parent
        // is one.
        if (!up->geometry().intersects(up->parentWidget()->rect()))
            return true;
    }
    return false;
}

// A control's own parts (a combo box's list, a spin box's edit) are not
// walked: the control is checked as a whole.
bool PartOfControl(const QWidget* w)
{
    for (const QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<const QComboBox*>(up))
            return true;
    return false;
}

} // namespace

// Walks the root and everything below it and sends each widget to the check for its kind. Hidden
// or empty widgets are skipped, and kinds without a check add nothing, so texts painted by other
// widgets have to be checked in another way. Sizes are read as they stand, which means the window
// has to be shown and laid out before the call.
std::vector<std::string> CutTexts(QWidget* root)
{
    std::vector<std::string> out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren does not return the root itself.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || PartOfControl(w) || InCollapsedHolder(w))
            continue;
        if (w != root && w->isWindow())
            continue;  // a window of its own (a popup) is checked when it shows
        if (const auto* label = qobject_cast<QLabel*>(w))
            CheckLabel(out, label);
        else if (const auto* button = qobject_cast<QAbstractButton*>(w))
            CheckButton(out, button);
        else if (const auto* header = qobject_cast<QHeaderView*>(w))
            CheckHeader(out, header);
        else if (const auto* combo = qobject_cast<QComboBox*>(w))
            CheckCombo(out, combo);
        else if (const auto* bar = qobject_cast<QTabBar*>(w))
            CheckTabs(out, bar);
        // Stands outside the chain above because it judges the page as a holder and not a text: a
        // positive maximum means there is something to scroll to sideways.
        if (const auto* page = dynamic_cast<const CScrollDialog*>(w); page && page->HorizontalMaximum() > 0)
            out.push_back(WidgetName(page) + ": the page scrolls sideways (it is wider than its pane)");
    }
    return out;
}

namespace {

// The option a styled item delegate paints a cell with: its text, its icon,
// font and alignment, in the cell's rectangle.
QStyleOptionViewItem CellOption(const QTableView& list, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.widget = &list;
    option.font = list.font();
    option.textElideMode = list.textElideMode();
    option.decorationSize = list.iconSize();
    option.rect = list.visualRect(index);
    // The order matters: the list's font is set first, the model's font is resolved against it,
    // and only then are the metrics built, so that eliding measures with the final font.
    if (const QVariant font = index.data(Qt::FontRole); font.canConvert<QFont>())
        option.font = font.value<QFont>().resolve(option.font);
    option.fontMetrics = QFontMetrics(option.font);
    if (const QVariant align = index.data(Qt::TextAlignmentRole); align.isValid())
        option.displayAlignment = QFlag(align.toInt());
    const QVariant decoration = index.data(Qt::DecorationRole);
    // The pixmap is tried before the icon because it brings its own size, counted in logical
    // pixels: 32 pixels at a ratio of 2 take 16. An icon keeps the list's icon size.
    if (decoration.canConvert<QPixmap>() && !decoration.value<QPixmap>().isNull()) {
        const QPixmap picture = decoration.value<QPixmap>();
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = QIcon(picture);
        option.decorationSize = picture.deviceIndependentSize().toSize();
    } else if (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = decoration.value<QIcon>();
    }
    option.text = index.data(Qt::DisplayRole).toString();
    // The style makes room only for parts whose feature flag is set, so without this flag the
    // text's rectangle would not be right.
    if (!option.text.isEmpty())
        option.features |= QStyleOptionViewItem::HasDisplay;
    return option;
}

// The text the style draws of the cell: elided to its text room less the
// margins on both sides, as the common style draws an item's text.
QString DrawnCellText(const QTableView& list, const QStyleOptionViewItem& option)
{
    QStyle* style = list.style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &list);
    // The margin is taken off both sides. With a room of 100 and a focus margin of 2 it is 3, and
    // the text is elided to 94.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return option.fontMetrics.elidedText(option.text, option.textElideMode, room.width() - 2 * margin);
}

// What a column's own delegate paints in a cell: its texts one after
// another, and where the last of them ends.
struct PaintedCell {
    QString text;
    double right = 0.0;
};

// Runs the delegate on a paint device that notes texts, then returns them joined, with the
// farthest right end among them. That end stays 0 when no text was painted.
PaintedCell PaintCell(const QTableView& list, const QAbstractItemDelegate& delegate,
                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    PaintedTexts painted(list.viewport()->size());
    {
        // The inner block ends the painter before the recorded texts are read.
        QPainter painter(&painted);
        delegate.paint(&painter, option, index);
    }
    PaintedCell cell{painted.Joined(), 0.0};
    for (const PaintedTexts::Text& text : painted.Texts())
        cell.right = std::max(cell.right, text.right);
    return cell;
}

} // namespace

// Compares what each cell in sight shows with the model's display text, for the columns whose
// header caption is among `captions`. A caption that no column has matches nothing and gives no
// line, so a misspelt one looks like a column without faults.
std::vector<std::string> CutCells(const QTableView& list, const std::vector<std::string>& captions)
{
    std::vector<std::string> out;
    const QAbstractItemModel* model = list.model();
    if (!model || !list.isVisible())
        return out;
    // In a list without rows this is negative and the loop below makes no turn.
    const int first = list.rowAt(0);
    int last = list.rowAt(list.viewport()->height() - 1);
    // When the rows end above the foot of the viewport there is no row at that point, and the
    // model's last row is taken instead.
    if (last < 0)
        last = model->rowCount() - 1;
    for (int column = 0; column < model->columnCount(); ++column) {
        const std::string caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
        if (list.isColumnHidden(column) || std::find(captions.begin(), captions.end(), caption) == captions.end())
            continue;
        // Null unless the column was given a delegate of its own; this decides whether the cell is
        // painted or its eliding is computed.
        const QAbstractItemDelegate* own = list.itemDelegateForColumn(column);
        for (int row = std::max(first, 0); first >= 0 && row <= last; ++row) {
            const QModelIndex index = model->index(row, column);
            const QStyleOptionViewItem option = CellOption(list, index);
            if (option.text.isEmpty())
                continue;
            const std::string name =
                WidgetName(&list) + " row " + std::to_string(row) + " column \"" + caption + "\": \"" +
                option.text.toStdString() + "\"";
            // A column with a delegate of its own is read as that delegate
            // paints it (one that paints no text shows a sign alone, and
            // cuts nothing); the others as the style draws an item's text.
            const PaintedCell painted = own ? PaintCell(list, *own, option, index) : PaintedCell{};
            if (own && painted.text.isEmpty())
                continue;
            const QString drawn = own ? painted.text : DrawnCellText(list, option);
            // The match is exact, so a delegate that paints the display text in another wording is
            // listed here too, not only one that shortens it.
            if (drawn != option.text)
                out.push_back(name + " shows as \"" + drawn.toStdString() + "\"");
            else if (own && painted.right > option.rect.left() + option.rect.width() + 0.5)
                out.push_back(name + " is painted past the cell's right edge");
        }
    }
    return out;
}

// Unlike CutCells this asks for the delegate in use for the index, which falls back to the list's
// general one, so columns without a delegate of their own can be read as well. The list must have
// a model.
std::string PaintedCellText(const QTableView& list, int row, int column)
{
    const QModelIndex index = list.model()->index(row, column);
    const QAbstractItemDelegate* delegate = list.itemDelegateForIndex(index);
    return delegate ? PaintCell(list, *delegate, CellOption(list, index), index).text.toStdString() : std::string();
}

namespace {

// A style like the program's that notes every text it draws: where, in
// which font and inside which clip.
class DrawnTexts : public QProxyStyle {
public:
    struct Drawn {
        QRect room;
        QRect placed;
        QRect clip;
        QString text;
    };

    // A proxy style takes ownership of the style it wraps, so it gets a fresh one of the same
    // name; wrapping the application's own object would delete it along with the recorder.
    DrawnTexts() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        // Measured with the painter's font at this moment, which the caller may have changed for
        // this one text.
        const QRect placed = QFontMetrics(painter->font()).boundingRect(rect, flags, text);
        // An invalid rectangle stands for no clipping, and CutWidth tests for that.
        const QRect clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : QRect();
        m_drawn.push_back({rect, placed, clip, text});
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

    // Mutable because drawItemText, where the notes are taken, is a const method of QStyle.
    mutable std::vector<Drawn> m_drawn;
};

// The pixels of a drawn text's width that its room or its clip leaves out.
int CutWidth(const DrawnTexts::Drawn& drawn)
{
    int lacks = std::max(0, drawn.placed.width() - drawn.room.width());
    // The larger of the two losses counts and not their sum, since room and clip can hide the same
    // pixels. A text from 10 to 69 in a room 50 wide lacks 10; with a clip that ends at 54 it
    // lacks 15, and 15 is the result.
    if (drawn.clip.isValid())
        lacks = std::max(lacks, std::max(0, drawn.clip.left() - drawn.placed.left()) +
                                    std::max(0, drawn.placed.right() - drawn.clip.right()));
    return lacks;
}

} // namespace

// Draws the header once through a recording style and compares each caption drawn with the
// model's. This sees the header's own eliding and clipping, which CheckHeader can only work out
// from sizes.
std::vector<std::string> CutSections(QHeaderView& header)
{
    std::vector<std::string> out;
    const QAbstractItemModel* model = header.model();
    if (!model || !header.isVisible() || header.orientation() != Qt::Horizontal)
        return out;
    DrawnTexts recorder;
    QStyle* own = header.style();
    // setStyle does not take ownership, and the recorder lives on this stack frame, so the header
    // must have its former style back before the function returns.
    header.setStyle(&recorder);
    // The picture is thrown away; grabbing it makes the header paint at once, and that fills the
    // recorder.
    header.grab();
    // A header that used the application's style gets null, which makes it follow that style
    // again. Setting the style object itself would tie the header to it.
    header.setStyle(own == QApplication::style() ? nullptr : own);
    for (const DrawnTexts::Drawn& drawn : recorder.m_drawn) {
        // The recorder knows only rectangles, so the section is found from the middle of the room
        // its text was drawn in.
        const int section = header.logicalIndexAt(drawn.room.center().x());
        if (section < 0 || drawn.text.isEmpty())
            continue;
        const QString whole = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        const std::string name = WidgetName(&header) + " section " + std::to_string(section) + " \"" +
                                 whole.toStdString() + "\"";
        // A shortened caption is reported by its shown text alone; the width is examined only when
        // the whole caption was drawn.
        if (drawn.text != whole)
            out.push_back(name + ": shows as \"" + drawn.text.toStdString() + "\"");
        else if (const int lacks = CutWidth(drawn); lacks > 0)
            out.push_back(name + ": the drawn text lacks " + Pixels(lacks) + " of width");
    }
    return out;
}

std::string DescribeCutTexts(const std::vector<std::string>& cut)
{
    return CountedList(cut, "cut texts", 12);
}

} // namespace qrn::test
