/*
 * Sends key presses and releases to a chart and checks what they do to the text being typed or to
 * the tool in hand. One test reads the static key table directly; the others run on an interaction
 * fixture, where a helper places a tool through mouse events and returns it from the chart's
 * selection. Keys then go in through OnKeyDown, OnKeyUp or KeyToText, while the state of Shift,
 * Ctrl, Alt, Caps Lock and Insert is preset in the fixture's keys object.
 */
#include "tests/chart/ChartInteractionSupport.h"
#include "tools/DrawingTool_Text.h"

using namespace qrn::test;

namespace {

struct KeyCase {
    int key;
    bool shifted;
    const char* text;
};

// The chart's own key table, plain and shifted, and the form of a key it lacks.
TEST(ChartKeyTable, KeysTypeTheirTableText)
{
    // The codes are virtual keys, so 'A' means the letter key and gives "a" unless shifted. Having
    // a plain form does not imply a shifted one: 107 gives "+", but with Shift it falls back to
    // the form that carries its number.
    const KeyCase cases[] = {
        {9, false, "    "}, {9, true, "    "}, {13, false, "\r"}, {32, true, " "},
        {'0', false, "0"}, {'0', true, ")"}, {'1', true, "!"}, {'2', true, "@"}, {'5', true, "%"},
        {'6', true, "^"}, {'9', true, "("}, {'A', false, "a"}, {'A', true, "A"}, {'Z', false, "z"},
        {96, false, "0"}, {105, false, "9"}, {101, true, "?(? 101 ?)?"},
        {106, false, "*"}, {107, false, "+"}, {109, false, "-"}, {110, false, "."}, {111, false, "/"},
        {107, true, "?(? 107 ?)?"},
        {186, false, ";"}, {186, true, ":"}, {187, false, "="}, {187, true, "+"}, {188, true, "<"},
        {189, false, "-"}, {189, true, "_"}, {190, true, ">"}, {191, true, "?"}, {192, false, "`"},
        {192, true, "~"}, {219, true, "{"}, {220, false, "\\"}, {220, true, "|"}, {221, true, "}"},
        {222, false, "'"}, {222, true, "\""}, {223, false, "?"}, {223, true, "?"}, {226, false, "\\"},
        {226, true, "|"}, {91, false, "?(? 91 ?)?"}, {8, false, "?(? 8 ?)?"},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(CChart::KeyText(c.key, c.shifted), c.text) << c.key << (c.shifted ? " shifted" : "");
}

class ChartKeyboard : public InteractionFixture {
protected:
    // Presses and releases at one point, so the text tool is placed by a click without a drag. The
    // check is an EXPECT because gtest's ASSERT macros return no value and cannot stand in a
    // function that must return one.
    DrawingTool_Text* NewText()
    {
        doc->m_toolCommand = 32859;
        chart->OnLButtonDown(0, 300, 150);
        chart->OnLButtonUp(0, 300, 150);
        auto* text = dynamic_cast<DrawingTool_Text*>(chart->GetSelectedTool());
        EXPECT_TRUE(text);
        return text;
    }
    DrawingTool* PlacedTool(int command)
    {
        doc->m_toolCommand = command;
        chart->OnLButtonDown(0, 300, 100);
        chart->OnLButtonUp(0, 350, 150);
        return chart->GetSelectedTool();
    }
    void Type(int key) { chart->OnKeyDown(static_cast<UINT>(key), 1, 0); }
};

TEST_F(ChartKeyboard, CapsLockShiftsDigitsAndLetters)
{
    DrawingTool_Text* text = NewText();
    keys.SetToggled(VK_CAPITAL, true);
    Type('1');
    Type('A');
    // Shift on top of Caps Lock still gives "!", so the two join into one shifted state and do not
    // cancel each other.
    keys.SetDown(VK_SHIFT, true);
    Type('1');
    EXPECT_EQ(text->GetText(), "!A!");
}

TEST_F(ChartKeyboard, CtrlOrAltTypesNothing)
{
    DrawingTool_Text* text = NewText();
    keys.SetDown(VK_CONTROL, true);
    EXPECT_FALSE(chart->KeyToText('A'));
    // Ctrl goes up before Alt goes down, so the second refusal comes from Alt alone.
    keys.SetDown(VK_CONTROL, false);
    keys.SetDown(VK_MENU, true);
    EXPECT_FALSE(chart->KeyToText('A'));
    EXPECT_EQ(text->GetText(), "");
}

TEST_F(ChartKeyboard, KeypadFiveWithShiftTypesTheUnlistedForm)
{
    DrawingTool_Text* text = NewText();
    keys.SetDown(VK_SHIFT, true);
    EXPECT_TRUE(chart->KeyToText(101));
    EXPECT_EQ(text->GetText(), "?(? 101 ?)?");
}

TEST_F(ChartKeyboard, InsertToggleOverwritesAndIsClearedAfterEachKey)
{
    DrawingTool_Text* text = NewText();
    for (int k : {'A', 'B', 'C'})
        Type(k);
    Type(VK_HOME);
    Type('X');
    EXPECT_EQ(text->GetText(), "xabc");
    // The caret stands after "x" here, so with Insert toggled on, Y replaces "a" and "xabc"
    // becomes "xybc". The text's own overwrite flag is down again after the key although the
    // toggle is still on.
    keys.SetToggled(VK_INSERT, true);
    Type('Y');
    EXPECT_EQ(text->GetText(), "xybc");
    EXPECT_FALSE(text->IsOverwrite());
}

TEST_F(ChartKeyboard, EditingKeysMoveTheCaretAndDelete)
{
    DrawingTool_Text* text = NewText();
    for (int k : {'A', 'B', 'C', 'D'})
        Type(k);
    // From "abcd" the caret moves between c and d; Back leaves "abd", Home and Delete leave "bd".
    // Right and End then bring the caret to the end, so Return appends its "\r" there.
    Type(VK_LEFT);
    Type(VK_BACK);  // removes c
    Type(VK_HOME);
    Type(VK_DELETE);  // removes a: Delete edits the text, it keeps the tool
    Type(VK_RIGHT);
    Type(VK_END);
    Type(VK_RETURN);
    EXPECT_EQ(text->GetText(), "bd\r");
    ASSERT_EQ(chart->GetTools().size(), 1u);
    for (int silent : {VK_SHIFT, VK_CONTROL, VK_ESCAPE, VK_UP, VK_DOWN, VK_PRIOR, VK_INSERT, VK_F1, 135, VK_NUMLOCK, 255})
        Type(silent);
    EXPECT_EQ(text->GetText(), "bd\r");
}

TEST_F(ChartKeyboard, CtrlVReleaseAsksForThePaste)
{
    DrawingTool_Text* text = NewText();
    keys.SetDown(VK_CONTROL, true);
    // Ctrl is down for both releases, so only the key tells them apart: letting go of Shift must
    // leave the text unedited.
    chart->OnKeyUp(VK_SHIFT, 1, 0);
    EXPECT_FALSE(text->IsEdited());
    chart->OnKeyUp('V', 1, 0);
    EXPECT_TRUE(text->IsEdited());
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -999));
}

TEST_F(ChartKeyboard, CtrlFlagWhileHeldOverOtherTools)
{
    DrawingTool* line = PlacedTool(32836);
    ASSERT_TRUE(line);
    chart->OnKeyDown(VK_CONTROL, 1, 0);
    EXPECT_TRUE(line->HasFlag(TOOL_FLAG_CTRL_HELD));
    chart->OnKeyUp(VK_CONTROL, 1, 0);
    EXPECT_FALSE(line->HasFlag(TOOL_FLAG_CTRL_HELD));
}

TEST_F(ChartKeyboard, DeleteRemovesTheSelectedToolOrCancelsTheOneUnderConstruction)
{
    DrawingTool* line = PlacedTool(32836);
    ASSERT_EQ(chart->GetTools().size(), 1u);
    ASSERT_EQ(chart->GetSelectedTool(), line);
    Type(VK_DELETE);
    EXPECT_TRUE(chart->GetTools().empty());
    EXPECT_EQ(chart->GetSelectedTool(), nullptr);

    // Only the button press is sent, so the chart still holds the line as its new tool when Delete
    // arrives.
    doc->m_toolCommand = 32836;
    chart->OnLButtonDown(0, 300, 100);
    ASSERT_TRUE(chart->GetNewTool());
    Type(VK_DELETE);
    EXPECT_EQ(chart->GetNewTool(), nullptr);
    EXPECT_TRUE(chart->GetTools().empty());
}

TEST_F(ChartKeyboard, PlusAndMinusStepTheCalculatorsNumber)
{
    DrawingTool* risk = PlacedTool(32855);
    ASSERT_TRUE(risk);
    ASSERT_EQ(risk->GetToolType(), TOOL_RISKREWARD);
    // Both key pairs count: 189 and 109 step down, 107 and 187 step up. From 1 the first minus is
    // held at 1, the two pluses make 3 and the last minus gives 2.
    risk->SetOptional(1);
    Type(189);
    EXPECT_EQ(risk->GetOptional(), 1) << "never below 1";
    Type(107);
    Type(187);
    EXPECT_EQ(risk->GetOptional(), 3);
    Type(109);
    EXPECT_EQ(risk->GetOptional(), 2);

    DrawingTool* line = PlacedTool(32836);
    line->SetOptional(5);
    Type(107);
    EXPECT_EQ(line->GetOptional(), 5) << "only the calculators count";
}

TEST_F(ChartKeyboard, NothingWithoutAToolInHandOrABook)
{
    Type('A');
    DrawingTool_Text* text = NewText();
    FakeChartHost::SetActiveDocument(nullptr);
    Type('A');
    // The document comes back before the last check, so that refusal is due to the empty selection
    // and not to the absent document.
    FakeChartHost::SetActiveDocument(doc.get());
    EXPECT_EQ(text->GetText(), "");
    chart->DeselectAllTools();
    EXPECT_FALSE(chart->KeyToText('A'));
}

} // namespace
