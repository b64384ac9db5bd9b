/*
 * Runs the text tool's page, where a plain text box is added by hand to the table's controls. Text
 * flows both ways: AfterLoad fills the box from the tool, and a change in the box is written back,
 * marked as modified and redrawn. m_filling and the base's loading state stop the page's own fills
 * from coming back as user edits. Line breaks and caret positions differ between box and tool, so
 * text passes through BoxText and ToolText and carets through BoxCaret and ToolCaret. Focus
 * changes tell the tool whether the page is editing it.
 */
#include "prefs/pages/tools/ControlTabPrefsText.h"

#include "controls/PlainTextBox.h"
#include "controls/ResourceIcons.h"

#include "platform/core/Cp1252.h"
#include "platform/framework/TextCodec.h"
#include "prefs/pages/tools/ToolPageParts.h"
#include "prefs/ToolPolicy.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolType.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QTextCursor>

#include <algorithm>

namespace prefs {

namespace {

constexpr int kBoxMargin = 3;
constexpr int kInset = 2;  // a normalised box lies this far inside its old corners

DrawingTool_Text* AsText(DrawingTool& tool) { return dynamic_cast<DrawingTool_Text*>(&tool); }

// The tool keeps one "\r" per line break; the box one "\n".
QString BoxText(const std::string& text)
{
    QString box = ToQString(text);
    box.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return box;
}

std::string ToolText(const QString& box)
{
    QString text = box;
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return ToStdString(text);
}

// Slots hold a plain pointer to the tool, so they are valid only while it lives.
std::optional<FieldSlot> TextSlot(DrawingTool& tool, const FieldRef& ref)
{
    DrawingTool* t = &tool;
    // Bit 2 wins over bit 1: an optional value of 3 reads as 2, right-justified.
    if (ref.key == "TEXT_JUSTIFY")
        return IntAccessor([t] { return (t->GetOptional() & 2) ? 2 : (t->GetOptional() & 1) ? 1 : 0; },
                           [t](int v) { t->SetOptional(v); });
    if (ref.key == "TEXT_UNDERLINE" || ref.key == "TEXT_STRIKEOUT") {
        const bool underline = ref.key == "TEXT_UNDERLINE";
        return ByteAccessor([t, underline] { return underline ? t->GetFont().lfUnderline : t->GetFont().lfStrikeOut; },
                            [t, underline](int v) {
                                // The font is changed as a copy and set whole, leaving its other
                                // fields as they were.
                                LOGFONT font = t->GetFont();
                                (underline ? font.lfUnderline : font.lfStrikeOut) = v ? 1 : 0;
                                t->SetFont(font);
                            });
    }
    if (ref.key == "TEXT_CUSTOM_SIZE")
        return IntAccessor([t] { return t->GetOptional2(); }, [t](int v) { t->SetOptional2(v ? 1 : 0); });
    return std::nullopt;
}

ControlSpec WithIcon(ControlSpec spec, int icon)
{
    spec.icon = icon;
    return spec;
}

ToolPageExtras TextExtras()
{
    ToolPageExtras extras;
    extras.slot = TextSlot;
    extras.rule = ToolRule::SelectedFirst;
    extras.redrawThroughHold = true;
    extras.applyToAll = [](const DrawingTool& from, DrawingTool& to) { to.SetOptional2(from.GetOptional2()); };
    return extras;
}

} // namespace

ControlList ControlTabPrefsText::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_TEXT);
    // One row of pictures: the three justifications, then the font styles.
    ControlList table = Controls({ToolHelp(row), ToolFontGroup(),
                                  {LabelText("Outline"), PenColorCombo(1433, ToolKey("TOOL_PEN_FRG")),
                                   WithIcon(RadioButton(1467, PageKey("TEXT_JUSTIFY"), 0, "LJustify"), ICON_JUSTIFY_LEFT),
                                   WithIcon(RadioButton(1468, PageKey("TEXT_JUSTIFY"), 1, "CJustify"), ICON_JUSTIFY_CENTER),
                                   WithIcon(RadioButton(1469, PageKey("TEXT_JUSTIFY"), 2, "RJustify"), ICON_JUSTIFY_RIGHT),
                                   WithIcon(CheckRead(1087, PageKey("TEXT_UNDERLINE"), 0, "Underline"), ICON_FONT_UNDERLINE),
                                   WithIcon(CheckRead(1086, PageKey("TEXT_STRIKEOUT"), 0, "Strikeout"), ICON_FONT_STRIKEOUT),
                                   CheckRead(kCustomSize, PageKey("TEXT_CUSTOM_SIZE"), 0, "Custom Size"),
                                   LabelText("Text")}});
    return Adjoin(Beside(std::move(table), 1469, {1434, 1085}), {1468, 1469, 1087, 1086});
}

ControlTabPrefsText::ControlTabPrefsText(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_TEXT), Table(), std::move(book), TextExtras())
{
}

bool ControlTabPrefsText::Create(int templateId, QWidget* parent)
{
    if (!ToolPrefsPage::Create(templateId, parent))
        return false;
    // A second Create must not add another box, filter or connection.
    if (m_box)
        return true;
    m_box = new PlainTextBox(this);
    m_box->setObjectName(QStringLiteral("ctl_%1").arg(kTextBox));
    m_box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Goes in before the column's last item, with stretch 1 so that the box takes up spare height.
    if (QBoxLayout* column = Column())
        column->insertWidget(column->count() - 1, m_box, 1);
    m_box->installEventFilter(this);
    connect(m_box, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    return true;
}

// Finds the tool anew on each call instead of keeping a pointer that the tool might not outlive.
// The cast relies on the page's policy being a ToolPolicy.
DrawingTool_Text* ControlTabPrefsText::FindText()
{
    std::shared_ptr<CChart> chart;
    DrawingTool* tool = static_cast<ToolPolicy&>(Policy()).FindTarget(Op::Handler, chart);
    return tool ? AsText(*tool) : nullptr;
}

void ControlTabPrefsText::Redraw() { static_cast<ToolPolicy&>(Policy()).RedrawActive(); }

// The box shows the whole text decoded one way (UTF-8 or Windows-1252); a
// caret is mapped through that same decoding, never through its prefix alone
// (which may read differently), and never stops inside a character.
int ControlTabPrefsText::BoxCaret(const std::string& text, int toolCaret)
{
    // The caret counts bytes of the tool's text and the result counts UTF-16 units. In
    // Windows-1252 text that starts with an accented e, caret 1 becomes UTF-8 offset 2 and then
    // box position 1.
    const auto bytes = static_cast<std::size_t>(std::clamp(toolCaret, 0, static_cast<int>(text.size())));
    const std::string utf8 = qrn::ToUtf8Text(text);
    const std::size_t at = qrn::CharacterStart(utf8, qrn::Utf8Offset(text, bytes));
    return static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(at)).size());
}

int ControlTabPrefsText::ToolCaret(const std::string& text, int boxPosition)
{
    const QString box = BoxText(text);
    int position = std::clamp(boxPosition, 0, static_cast<int>(box.size()));
    if (position > 0 && position < box.size() && box.at(position).isLowSurrogate())
        --position;  // not between the halves of one character
    // Counts the UTF-8 bytes before the caret. In Windows-1252 text each character is one byte, so
    // counting characters gives the tool's offset: an accented e before the caret measures 2 here
    // and yields 1 there.
    const std::size_t utf8 = ToolText(box.left(position)).size();
    // `text` is UTF-8 (it came from the box) unless it holds bytes that are not.
    if (qrn::IsUtf8Text(text))
        return static_cast<int>(qrn::CharacterStart(text, utf8));
    return static_cast<int>(qrn::CharacterCount(ToolText(box), utf8));
}

void ControlTabPrefsText::AfterLoad(Target&)
{
    std::shared_ptr<CChart> chart;
    DrawingTool* tool = static_cast<ToolPolicy&>(Policy()).FindTarget(Op::Load, chart);
    DrawingTool_Text* text = tool ? AsText(*tool) : nullptr;
    if (!text || !m_box)
        return;
    // The tool's text and caret are put in the box first, so the paste works on them.
    ShowText(*text);
    if (text->IsEdited())
        Paste(*text);
}

void ControlTabPrefsText::ShowText(DrawingTool_Text& tool)
{
    // setPlainText fires textChanged; the flag makes OnTextChanged ignore it.
    m_filling = true;
    const std::string text = tool.GetText();
    m_box->setPlainText(BoxText(text));
    QTextCursor cursor = m_box->textCursor();
    // setPlainText resets the cursor, so the caret is placed afterwards.
    cursor.setPosition(BoxCaret(text, tool.GetCaretPos()));
    m_box->setTextCursor(cursor);
    m_filling = false;
}

// Only text is pasted; with none on the clipboard the tool's text stays as it is.
void ControlTabPrefsText::Paste(DrawingTool_Text& tool)
{
    // Cleared before anything else, so the next load does not paste again, even if this one finds
    // no text.
    tool.SetEdited(false);
    // Held over the paste and the tab expansion, so the tool receives the finished text once,
    // below.
    m_filling = true;
    const bool pasted = m_box->PasteText();
    if (pasted)
        ExpandTabs();
    m_filling = false;
    if (!pasted)
        return;
    const std::string text = ToolText(m_box->toPlainText());
    tool.SetText(text);
    tool.SetCaretPos(ToolCaret(text, m_box->textCursor().selectionStart()));
    static_cast<ToolPolicy&>(Policy()).MarkModified();
    Redraw();
}

void ControlTabPrefsText::ExpandTabs()
{
    const QString text = m_box->toPlainText();
    if (!text.contains(QLatin1Char('\t')))
        return;
    QTextCursor cursor = m_box->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Each tab before a position moves it by three more characters.
    auto shifted = [&text](int position) { return position + 3 * static_cast<int>(text.left(position).count(QLatin1Char('\t'))); };
    QString expanded = text;
    expanded.replace(QLatin1Char('\t'), QStringLiteral("    "));
    // Restored rather than cleared, because Paste calls in with the flag already set.
    const bool filling = m_filling;
    m_filling = true;
    m_box->setPlainText(expanded);
    m_filling = filling;
    cursor = m_box->textCursor();
    // For a, tab, b with the caret at 2, one tab lies before it, so it lands at 5, still just
    // ahead of b.
    cursor.setPosition(shifted(start));
    cursor.setPosition(shifted(end), QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
}

void ControlTabPrefsText::OnTextChanged()
{
    if (m_filling || IsLoading())
        return;
    DrawingTool_Text* tool = FindText();
    if (!tool)
        return;
    // Tabs are expanded before the text is stored, so the tool gets spaces in their place.
    ExpandTabs();
    tool->SetText(ToolText(m_box->toPlainText()));
    static_cast<ToolPolicy&>(Policy()).MarkModified();
    Redraw();
}

void ControlTabPrefsText::OnFocus(bool in)
{
    DrawingTool_Text* tool = FindText();
    if (!tool)
        return;
    // The caret is saved on leaving, when the box's position is final; on entering, the tool's own
    // value stays.
    if (!in) {
        const std::string text = ToolText(m_box->toPlainText());
        tool->SetCaretPos(ToolCaret(text, m_box->textCursor().selectionStart()));
    }
    tool->SetPageEditing(in);
    Redraw();
}

namespace {

// ShortcutOverride is matched too: Qt sends it first, and accepting it makes the key arrive as an
// ordinary KeyPress instead of triggering a shortcut.
bool IsCtrlA(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier);
}

} // namespace

bool ControlTabPrefsText::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are noted but not consumed, so the box still handles them.
    if (watched == m_box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        OnFocus(event->type() == QEvent::FocusIn);
    // Ctrl+A in the text box selects its whole text, before any shortcut of
    // the window can take the key.
    if (watched == m_box && IsCtrlA(event)) {
        // The selection waits for the KeyPress; the override before it is just accepted.
        if (event->type() == QEvent::KeyPress)
            m_box->selectAll();
        event->accept();
        return true;
    }
    return ToolPrefsPage::eventFilter(watched, event);
}

void ControlTabPrefsText::AfterStore(int id, Target&)
{
    if (id != kCustomSize)
        return;
    // Corners are tidied when custom size has been turned off, not when it is turned on.
    DrawingTool_Text* tool = FindText();
    if (tool && !tool->HasCustomSize())
        Normalise(*tool);
}

void ControlTabPrefsText::Normalise(DrawingTool_Text& tool)
{
    const std::vector<CPoint>& handles = tool.GetHandles();
    if (handles.size() < 2)
        return;
    const CPoint first = handles.front();
    const CPoint last = handles.back();
    // Corners already in order need nothing. Handles (50,40) and (10,20) give a box from (12,22)
    // to (48,38).
    if (first.x <= last.x && first.y <= last.y)
        return;
    const CPoint topLeft(std::min(first.x, last.x) + kInset, std::min(first.y, last.y) + kInset);
    const CPoint bottomRight(std::max(first.x, last.x) - kInset, std::max(first.y, last.y) - kInset);
    tool.MovePoint(0, topLeft.x, topLeft.y, false);
    // A text with a single point has just its first corner moved.
    if (tool.GetPointCount() > 1)
        tool.MovePoint(1, bottomRight.x, bottomRight.y, false);
    Redraw();
}

void ControlTabPrefsText::resizeEvent(QResizeEvent* event)
{
    ToolPrefsPage::resizeEvent(event);
    // Resize events can come before Create has made the box. A width of 300 leaves 294, and the
    // clamp stops a negative minimum.
    if (m_box)
        m_box->setMinimumWidth(std::max(0, event->size().width() - 2 * kBoxMargin));
}

} // namespace prefs
