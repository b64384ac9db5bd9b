// The text tool page: its text box in step with the tool, pastes started on
// the chart, tabs, justification and the repaint through the book's hold.
#include "controls/ColorPickerCB.h"
#include "controls/PlainTextBox.h"
#include "prefs/pages/tools/ControlTabPrefsText.h"
#include "tests/chart/ChartInteractionSupport.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/SeriesCopies.h"
#include "tools/DrawingTool_Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include <functional>

namespace prefs {
namespace {

using namespace qrn::test;

class TextPage : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        active = book.AddChart(1);
        other = book.AddChart(2);
        page = std::make_unique<ControlTabPrefsText>(book.Source());
        ASSERT_TRUE(page->Create(0, nullptr));
        tool = static_cast<DrawingTool_Text*>(book.AddTool(*active, TOOL_TEXT, true));
    }
    void Focus(bool in)
    {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
        QApplication::sendEvent(page->TextBox(), &event);
    }
    int BoxCaret() const { return page->TextBox()->textCursor().position(); }
    void PlaceBoxCaret(int position)
    {
        QTextCursor cursor = page->TextBox()->textCursor();
        cursor.setPosition(position);
        page->TextBox()->setTextCursor(cursor);
    }

    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    std::unique_ptr<ControlTabPrefsText> page;
    DrawingTool_Text* tool = nullptr;
};

TEST_F(TextPage, TheBoxShowsTheTextAndCaretAndGivesTheCaretBack)
{
    tool->SetText("ab\rcd");
    tool->SetCaretPos(4);
    page->LoadSettings();
    EXPECT_EQ(page->TextBox()->toPlainText(), "ab\ncd");
    EXPECT_EQ(BoxCaret(), 4);  // before "d", one character per line break
    EXPECT_TRUE(book.redraws.empty());

    Focus(true);
    EXPECT_TRUE(tool->IsPageEditing());
    PlaceBoxCaret(1);
    Focus(false);
    EXPECT_FALSE(tool->IsPageEditing());
    EXPECT_EQ(tool->GetCaretPos(), 1);
    EXPECT_EQ(ControlTabPrefsText::ToolCaret("ab\rcd", 4), 4);
    EXPECT_EQ(ControlTabPrefsText::BoxCaret("\xC3\xA9t\xC3\xA9", 3), 2);  // bytes to characters
}

// The box decodes the whole text one way; a caret maps through that same
// reading, whatever a part of the text would read as alone.
TEST_F(TextPage, CaretsMapThroughTheReadingOfTheWholeText)
{
    struct Case {
        const char* text;
        int toolCaret;
        int boxCaret;
    };
    for (const Case& c : {Case{"\xC3\xA9\xFF", 2, 2},                // Windows-1252 "Ã©ÿ": the first two bytes alone read as UTF-8
                          Case{"\xE6\x97\xA5\xE6\x9C\xAC", 4, 1},  // inside the second character: before it
                          Case{"\xF0\x9F\x98\x80x", 4, 2},           // after a character of two UTF-16 units
                          Case{"Caf\xE9", 4, 4}})
        EXPECT_EQ(ControlTabPrefsText::BoxCaret(c.text, c.toolCaret), c.boxCaret) << c.text;
    // Box positions back to the tool's bytes, never between the halves of a character.
    EXPECT_EQ(ControlTabPrefsText::ToolCaret("\xF0\x9F\x98\x80x", 2), 4);
    EXPECT_EQ(ControlTabPrefsText::ToolCaret("\xF0\x9F\x98\x80x", 1), 0);
    EXPECT_EQ(ControlTabPrefsText::ToolCaret("\xE6\x97\xA5\xE6\x9C\xAC", 1), 3);
}

TEST_F(TextPage, TypingStoresTheTextAndTabsBecomeFourBlanks)
{
    tool->SetText("");
    page->LoadSettings();
    page->TextBox()->insertPlainText("x\ty\nz");
    EXPECT_EQ(tool->GetText(), "x    y\rz");
    EXPECT_EQ(page->TextBox()->toPlainText(), "x    y\nz");
    EXPECT_EQ(BoxCaret(), 8);  // after the inserted text, moved by the three extra blanks
    EXPECT_FALSE(book.redraws.empty());
}

TEST_F(TextPage, APasteStartedOnTheChartIsCarriedOutAtTheReload)
{
    QApplication::clipboard()->setText("x\ty");
    tool->SetText("ab");
    tool->SetCaretPos(1);
    tool->SetEdited(true);
    page->LoadSettings();
    EXPECT_EQ(tool->GetText(), "ax    yb");
    EXPECT_EQ(tool->GetCaretPos(), 7);
    EXPECT_FALSE(tool->IsEdited());
}

// A paste started on the chart takes only text: with a picture alone or
// nothing on the clipboard (as an X clipboard no program owns hands out) the
// tool's text, its caret and the book stay as they were.
TEST_F(TextPage, APasteStartedOnTheChartTakesOnlyText)
{
    struct Case {
        const char* name;
        std::function<void(QClipboard&)> fill;
        const char* text;
        int caret;
        bool changed;
    };
    const Case cases[] = {
        {"text", [](QClipboard& c) { c.setText("xy"); }, "axyb", 3, true},
        {"a picture only",
         [](QClipboard& c) {
             auto* data = new QMimeData;
             QImage picture(4, 4, QImage::Format_RGB32);
             picture.fill(Qt::blue);
             data->setImageData(picture);
             c.setMimeData(data);
         },
         "ab", 1, false},
        {"nothing", [](QClipboard& c) { c.setMimeData(new QMimeData); }, "ab", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill(*QApplication::clipboard());
        tool->SetText("ab");
        tool->SetCaretPos(1);
        tool->SetEdited(true);
        book.modified = 0;
        book.redraws.clear();
        page->LoadSettings();
        EXPECT_EQ(tool->GetText(), c.text);
        EXPECT_EQ(tool->GetCaretPos(), c.caret);
        EXPECT_EQ(page->TextBox()->toPlainText().toStdString(), c.text);
        EXPECT_FALSE(tool->IsEdited());
        EXPECT_EQ(book.modified > 0, c.changed);
    }
    QApplication::clipboard()->clear();
}

TEST_F(TextPage, ChangesRepaintTheActiveChartThroughTheHold)
{
    page->LoadSettings();
    book.held = true;
    auto* outline = page->Ctl<ColorPickerCB>(1433);
    Choose(outline, outline->findText("Red"));
    EXPECT_EQ(tool->GetForegroundPen().lopnColor, outline->GetSelectedColor());
    EXPECT_EQ(book.redraws, std::vector<int>{1});
    EXPECT_TRUE(book.held);
}

TEST_F(TextPage, JustificationLeavesExactlyOneButtonChecked)
{
    page->LoadSettings();
    const int ids[] = {1467, 1468, 1469};
    for (int chosen = 0; chosen < 3; ++chosen) {
        Click(page->Ctl<QAbstractButton>(ids[chosen]));
        EXPECT_EQ(tool->GetOptional(), chosen);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page->Ctl<QAbstractButton>(ids[i])->isChecked(), i == chosen);
    }
}

TEST_F(TextPage, ApplyToAllCarriesTheCustomSizeNotTheText)
{
    auto* elsewhere = static_cast<DrawingTool_Text*>(book.AddTool(*other, TOOL_TEXT, false));
    elsewhere->SetText("keep");
    tool->SetText("mine");
    tool->SetOptional2(1);
    page->ApplyToAll();
    EXPECT_EQ(elsewhere->GetOptional2(), 1);
    EXPECT_EQ(elsewhere->GetText(), "keep");
}

TEST_F(TextPage, TheChartsSelectedTextToolWinsOverThePendingOne)
{
    std::unique_ptr<DrawingTool> pending = CreateDrawingTool(TOOL_TEXT, nullptr);
    book.pending = pending.get();
    active->SelectTool(tool);
    Click(page->Ctl<QAbstractButton>(1087));
    EXPECT_EQ(tool->GetFont().lfUnderline, 1);
    EXPECT_EQ(pending->GetFont().lfUnderline, 0);
    book.pending = nullptr;
}

// Ctrl+A with the focus in the text box selects the whole text there; sent
// anywhere else on the page it is left to whoever takes it.
TEST_F(TextPage, CtrlASelectsTheWholeTextOfTheBoxOnly)
{
    page->TextBox()->setPlainText(QStringLiteral("ab\ncd"));
    PlaceBoxCaret(1);
    QKeyEvent elsewhere(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(page.get(), &elsewhere);
    EXPECT_FALSE(elsewhere.isAccepted());
    EXPECT_FALSE(page->TextBox()->textCursor().hasSelection());

    QKeyEvent inBox(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(page->TextBox(), &inBox);
    EXPECT_TRUE(inBox.isAccepted());
    const QTextCursor cursor = page->TextBox()->textCursor();
    EXPECT_EQ(cursor.selectionStart(), 0);
    EXPECT_EQ(cursor.selectionEnd(), 5);
    EXPECT_EQ(page->TextBox()->toPlainText(), QStringLiteral("ab\ncd"));
}

// The page over a laid-out chart, where a text tool has screen handles.
class TextPageOnAChart : public InteractionFixture {
protected:
    void SetUp() override
    {
        InteractionFixture::SetUp();
        book.charts[chart->GetChartId()] = chart;
        book.activeId = chart->GetChartId();
        page = std::make_unique<ControlTabPrefsText>(book.Source());
        ASSERT_TRUE(page->Create(0, nullptr));
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        InteractionFixture::TearDown();
    }

    // A selected text tool with a custom size, its first corner placed at
    // `first` and its second at `second`, as a paint leaves its handles.
    DrawingTool_Text* Box(CPoint first, CPoint second)
    {
        DrawingTool* tool = book.AddTool(*chart, TOOL_TEXT, true);
        chart->AttachTool(tool);
        tool->SetFlags(tool->GetFlags() & ~TOOL_FLAG_SNAP);
        tool->SetReferenceTime(qrn::test::DisplayedBarAt(*chart, 60).GetDate());
        for (const CPoint p : {first, second}) {
            tool->MovePoint(-1, p.x, p.y, false);
            tool->MovePoint(-1, p.x, p.y, true);
        }
        tool->SetOptional2(1);
        tool->UpdateHandles();
        return static_cast<DrawingTool_Text*>(tool);
    }
    CPoint Screen(const DrawingTool& tool, int anchor)
    {
        CPoint pt(-1, -1);
        EXPECT_TRUE(tool.AnchorToScreen(anchor, pt));
        return pt;
    }
    void ClickCustomSize()
    {
        auto* box = page->Ctl<QCheckBox>(ControlTabPrefsText::kCustomSize);
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
    }

    FakeBook book;
    std::unique_ptr<ControlTabPrefsText> page;
};

// "Custom Size" switched off by a click on the page: a box whose first
// handle lies right of or below its last one is turned the right way round,
// its corners 2 pixels inside the old ones; a box drawn from its top left
// corner stays where it is. Switching it on again moves nothing.
TEST_F(TextPageOnAChart, CustomSizeSwitchedOffTurnsABoxDrawnBackwardsTheRightWayRound)
{
    struct Case {
        const char* what;
        CPoint first;
        CPoint second;
        bool turned;
    };
    const Case cases[] = {
        {"drawn from the bottom right", {500, 300}, {400, 250}, true},
        {"drawn from the top right", {500, 250}, {400, 300}, true},
        {"drawn from the bottom left", {400, 300}, {500, 250}, true},
        {"drawn from the top left", {400, 250}, {500, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingTool_Text* tool = Box(c.first, c.second);
        page->LoadSettings();
        ASSERT_TRUE(page->Ctl<QCheckBox>(ControlTabPrefsText::kCustomSize)->isChecked());
        const CPoint h0 = tool->GetHandles().front();
        const CPoint h1 = tool->GetHandles().back();
        const CPoint before0 = Screen(*tool, 0);
        const CPoint before1 = Screen(*tool, 1);
        book.redraws.clear();

        ClickCustomSize();
        EXPECT_FALSE(tool->HasCustomSize());
        EXPECT_FALSE(page->Ctl<QCheckBox>(ControlTabPrefsText::kCustomSize)->isChecked());
        const CPoint after0 = Screen(*tool, 0);
        const CPoint after1 = Screen(*tool, 1);
        if (c.turned) {
            // Times fall on bars: x within one bar, y within a pixel.
            EXPECT_LE(std::abs(after0.x - (std::min(h0.x, h1.x) + 2)), Spacing());
            EXPECT_LE(std::abs(after0.y - (std::min(h0.y, h1.y) + 2)), 1);
            EXPECT_LE(std::abs(after1.x - (std::max(h0.x, h1.x) - 2)), Spacing());
            EXPECT_LE(std::abs(after1.y - (std::max(h0.y, h1.y) - 2)), 1);
            EXPECT_LT(after0.x, after1.x);
            EXPECT_LT(after0.y, after1.y);
        } else {
            EXPECT_EQ(after0, before0);
            EXPECT_EQ(after1, before1);
        }
        EXPECT_FALSE(book.redraws.empty());

        ClickCustomSize();
        EXPECT_TRUE(tool->HasCustomSize());
        EXPECT_EQ(Screen(*tool, 0), after0);
        EXPECT_EQ(Screen(*tool, 1), after1);
        chart->RemoveTool(tool);
    }
}

} // namespace
} // namespace prefs
