// Keys pressed on the chart view reach the tool in hand as the keyboard gives
// them: punctuation, shifted digits and the keypad into a Text tool, plus and
// minus to a calculator. The keys go through the view widget itself, and the
// Shift state is read from Qt as the running program reads it.
#include "tests/shell_ui/ViewFixture.h"

#include "chart/ChartAreas.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"
#include "platform/widgets/QtKeyboardState.h"
#include "shell_ui/ChartViewSupport.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolType.h"

#include <QTest>

namespace qrn::test {
namespace {

// Command ids for SetToolCommand, which chooses what the next press on the chart places. They are
// not tool types: the placed calculator is checked against TOOL_DOLLARCALC instead.
constexpr int ID_TOOL_DOLLARCALC = 32854;
constexpr int ID_TOOL_TEXT = 32859;

// Puts one chart in a shown view and drives it only through widget events, so each key takes the
// whole way from Qt's key code to the tool that is selected on the chart.
class ChartViewKeysTest : public ViewFixture {
protected:
    // The chart is added before the view is shown and painted, because painting lays out the areas
    // that PricePanePoint reads. The pending events are then handled, so that those from showing
    // the view do not arrive between a test's own clicks and keys.
    void SetUp() override
    {
        ViewFixture::SetUp();
        chart = AddChart();
        view->show();
        view->DrawChart(-1);
        QCoreApplication::processEvents();
    }
    // A point given by its offset from the middle of the price pane, in the view's coordinates. It
    // is read afresh from the chart's layout on each call, so the chart must have been painted
    // before.
    QPoint PricePanePoint(int dx = 0, int dy = 0) const
    {
        const CRect& pane = chart->GetArea(AREA_PRICE_PANE);
        return QPoint(pane.left + pane.Width() / 2 + dx, pane.top + pane.Height() / 2 + dy);
    }
    // A tool placed by the mouse on the view, from one point to another.
    DrawingTool* PlaceWithMouse(int command, QPoint from, QPoint to)
    {
        // The command has to be set before the press, since the press starts the tool at the first
        // point and the release ends it at the second. What comes back is whatever the chart has
        // selected afterwards, which may be nothing, so callers check it or look in the chart's
        // tool list.
        doc->SetToolCommand(command);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.get(), to);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
        return chart->GetSelectedTool();
    }

    // Declared before the service that refers to it: members are destroyed in reverse order, so
    // the service is taken down while the keyboard state still exists.
    QtKeyboardState keys;
    ScopedService<IKeyboardState> installed{keys};
    std::shared_ptr<CChart> chart;
};

// One key press and what it must add to the text. The addition can be longer than one character:
// Tab adds four spaces.
struct TypedKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

TEST_F(ChartViewKeysTest, PunctuationShiftedDigitsAndTheKeypadTypeIntoATextTool)
{
    // Pressed and released on the same point, as a Text tool needs no second one. The cast gives
    // null both when nothing is selected and when another kind of tool is, so the one check covers
    // both.
    auto* text = dynamic_cast<DrawingTool_Text*>(PlaceWithMouse(ID_TOOL_TEXT, PricePanePoint(), PricePanePoint()));
    ASSERT_NE(text, nullptr);
    const Qt::KeyboardModifiers plain;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // Qt gives a letter the same key code in either case, so only the modifier separates "a" from
    // "B". Plus, minus, asterisk, period and slash on the keypad must type the same characters as
    // on the main rows, though they come with the keypad modifier.
    const TypedKey typed[] = {
        {Qt::Key_A, plain, "a"},
        {Qt::Key_Semicolon, plain, ";"},     {Qt::Key_Equal, plain, "="},        {Qt::Key_Comma, plain, ","},
        {Qt::Key_Minus, plain, "-"},         {Qt::Key_Period, plain, "."},       {Qt::Key_Slash, plain, "/"},
        {Qt::Key_BracketLeft, plain, "["},   {Qt::Key_BracketRight, plain, "]"}, {Qt::Key_Backslash, plain, "\\"},
        {Qt::Key_Apostrophe, plain, "'"},    {Qt::Key_QuoteLeft, plain, "`"},    {Qt::Key_Space, plain, " "},
        {Qt::Key_Exclam, shift, "!"},        {Qt::Key_At, shift, "@"},           {Qt::Key_NumberSign, shift, "#"},
        {Qt::Key_Dollar, shift, "$"},        {Qt::Key_Percent, shift, "%"},      {Qt::Key_AsciiCircum, shift, "^"},
        {Qt::Key_Ampersand, shift, "&"},     {Qt::Key_Asterisk, shift, "*"},     {Qt::Key_ParenLeft, shift, "("},
        {Qt::Key_ParenRight, shift, ")"},    {Qt::Key_Colon, shift, ":"},        {Qt::Key_Plus, shift, "+"},
        {Qt::Key_Less, shift, "<"},          {Qt::Key_Underscore, shift, "_"},   {Qt::Key_Greater, shift, ">"},
        {Qt::Key_Question, shift, "?"},      {Qt::Key_AsciiTilde, shift, "~"},   {Qt::Key_BraceLeft, shift, "{"},
        {Qt::Key_Bar, shift, "|"},           {Qt::Key_BraceRight, shift, "}"},   {Qt::Key_QuoteDbl, shift, "\""},
        {Qt::Key_B, shift, "B"},
        {Qt::Key_7, keypad, "7"},            {Qt::Key_Asterisk, keypad, "*"},    {Qt::Key_Plus, keypad, "+"},
        {Qt::Key_Minus, keypad, "-"},        {Qt::Key_Period, keypad, "."},      {Qt::Key_Slash, keypad, "/"},
        {Qt::Key_Tab, plain, "    "},
    };
    // Grows with each key: "a" after the first, "a;" after the second. The whole text is compared
    // each time and the test stops at the first difference, because one wrong character would make
    // every later comparison fail too.
    std::string expected;
    for (const TypedKey& k : typed) {
        QTest::keyClick(view.get(), k.key, k.modifiers);
        expected += k.text;
        ASSERT_EQ(text->GetText(), expected) << "after the key " << QKeySequence(k.key).toString().toStdString();
    }
    EXPECT_EQ(chart->GetSelectedTool(), text) << "the tool stays in hand";
}

// Pasting as hands do it: Ctrl down, then V; either key may come up first,
// and the release of the first marks the text changed.
TEST_F(ChartViewKeysTest, CtrlAndVReleasedInEitherOrderMarkTheTextChanged)
{
    auto* text = dynamic_cast<DrawingTool_Text*>(PlaceWithMouse(ID_TOOL_TEXT, PricePanePoint(), PricePanePoint()));
    ASSERT_NE(text, nullptr);
    // The keys in the order they are released; they are always pressed Ctrl first.
    struct Case {
        const char* order;
        Qt::Key first;
        Qt::Key second;
    };
    const Case cases[] = {{"Ctrl up while V is held", Qt::Key_Control, Qt::Key_V},
                          {"V up while Ctrl is held", Qt::Key_V, Qt::Key_Control}};
    for (const Case& c : cases) {
        // Cleared in each round, so a mark left by the round before cannot pass for this one's.
        text->SetEdited(false);
        QTest::keyPress(view.get(), Qt::Key_Control);
        QTest::keyPress(view.get(), Qt::Key_V, Qt::ControlModifier);
        // The modifiers tell what is still held after this release: Ctrl when V comes up first,
        // none when Ctrl itself does. The mark is checked before the second key is released, since
        // the first release alone must set it.
        QTest::keyRelease(view.get(), c.first, c.first == Qt::Key_V ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_TRUE(text->IsEdited()) << c.order;
        QTest::keyRelease(view.get(), c.second, Qt::NoModifier);
        EXPECT_EQ(text->GetText(), "") << c.order << ": nothing is typed with Ctrl held";
    }
    // V pressed and released alone types, and a later Ctrl alone does not
    // take V for held.
    text->SetEdited(false);
    QTest::keyClick(view.get(), Qt::Key_V);
    // Cleared once more after the typed V, so that the check below sees only what the lone Ctrl
    // does.
    text->SetEdited(false);
    QTest::keyPress(view.get(), Qt::Key_Control);
    QTest::keyRelease(view.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(text->IsEdited());
    EXPECT_EQ(text->GetText(), "v");
}

// Follows the calculator's number through the keys: 1 and three pluses make 4, two minuses make 2,
// and of the last two minuses the first makes 1 and the second changes nothing.
TEST_F(ChartViewKeysTest, PlusAndMinusStepADollarCalculatorFromBothKeyRows)
{
    const QPoint start = PricePanePoint(-60, -40);
    PlaceWithMouse(ID_TOOL_DOLLARCALC, start, PricePanePoint(60, 40));
    ASSERT_EQ(chart->GetTools().size(), 1u);
    DrawingTool* calc = chart->GetTools().front();
    ASSERT_EQ(calc->GetToolType(), TOOL_DOLLARCALC);
    // Drawn, then a click on its first point takes it in hand.
    view->DrawChart(-1);
    // The click must land on the tool's first anchor, so its place is asked of the tool after a
    // repaint instead of reusing the point where the mouse was pressed.
    CPoint anchor;
    ASSERT_TRUE(calc->AnchorToScreen(0, anchor));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(anchor.x, anchor.y));
    ASSERT_EQ(chart->GetSelectedTool(), calc);
    calc->SetOptional(1);
    // Without Shift this key still counts as plus here, while in a Text tool it types "=".
    QTest::keyClick(view.get(), Qt::Key_Equal);                          // the = + key
    QTest::keyClick(view.get(), Qt::Key_Plus, Qt::ShiftModifier);        // the same key shifted
    QTest::keyClick(view.get(), Qt::Key_Plus, Qt::KeypadModifier);       // the keypad's plus
    EXPECT_EQ(calc->GetOptional(), 4);
    QTest::keyClick(view.get(), Qt::Key_Minus);                          // the - _ key
    QTest::keyClick(view.get(), Qt::Key_Minus, Qt::KeypadModifier);      // the keypad's minus
    EXPECT_EQ(calc->GetOptional(), 2);
    QTest::keyClick(view.get(), Qt::Key_Underscore, Qt::ShiftModifier);  // the - _ key shifted
    QTest::keyClick(view.get(), Qt::Key_Minus);
    EXPECT_EQ(calc->GetOptional(), 1) << "never below 1";
}

// Needs no view: the function is given the key, the modifiers and the scan code directly.
TEST(ChartViewKeyCodes, EveryKeyOfTheChartsTablesHasItsVirtualKey)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        UINT virtualKey;
    };
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // The same Qt key can need different virtual keys. Plus is 107 with the keypad modifier and
    // 187 without; asterisk is 106 on the keypad, else the 8 key that carries it when shifted. The
    // scan code decides too: Less gives 226 with scan code 94 but 188, the comma's key, with 0.
    // Backtab, which Qt reports for Shift+Tab, gives Tab's 9, and a key with no counterpart here,
    // such as Meta, gives 0.
    const Case cases[] = {
        {Qt::Key_0, keypad, 0, 96},         {Qt::Key_9, keypad, 0, 105},        {Qt::Key_Asterisk, keypad, 0, 106},
        {Qt::Key_Plus, keypad, 0, 107},     {Qt::Key_Minus, keypad, 0, 109},    {Qt::Key_Period, keypad, 0, 110},
        {Qt::Key_Slash, keypad, 0, 111},    {Qt::Key_Enter, keypad, 0, 13},     {Qt::Key_Home, keypad, 0, 36},
        {Qt::Key_Clear, keypad, 0, 12},     {Qt::Key_Plus, none, 0, 187},       {Qt::Key_Minus, none, 0, 189},
        {Qt::Key_Asterisk, none, 0, '8'},   {Qt::Key_Less, none, 94, 226},      {Qt::Key_Backslash, none, 94, 226},
        {Qt::Key_Less, none, 0, 188},       {Qt::Key_Pause, none, 0, 19},       {Qt::Key_CapsLock, none, 0, 20},
        {Qt::Key_Select, none, 0, 41},      {Qt::Key_Execute, none, 0, 43},     {Qt::Key_Print, none, 0, 44},
        {Qt::Key_Help, none, 0, 47},        {Qt::Key_F24, none, 0, 135},        {Qt::Key_NumLock, none, 0, 144},
        {Qt::Key_Backtab, none, 0, 9},      {Qt::Key_Meta, none, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewVirtualKeyOf(c.key, c.modifiers, c.scanCode), c.virtualKey) << std::hex << c.key;
}

} // namespace
} // namespace qrn::test
