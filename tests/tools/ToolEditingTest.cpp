#include "platform/core/Cp1252.h"
#include "tests/foundation/SettingsFolder.h"
#include "tests/tools/LinearToolMap.h"
#include "tools/DrawingTool_Arc.h"
#include "tools/DrawingTool_Crosshair.h"
#include "tools/DrawingTool_Line.h"
#include "tools/DrawingTool_MultiLine.h"
#include "tools/DrawingTool_PitchFork.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"

#include <gtest/gtest.h>

using qrn::test::LinearToolMap;

namespace {

class ToolEditing : public ::testing::Test {
protected:
    template <typename T = DrawingTool>
    std::unique_ptr<T> Make(int kind)
    {
        std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, nullptr);
        tool->SetMapping(&m_map);
        tool->SetFlags(tool->GetFlags() & ~TOOL_FLAG_SNAP);
        tool->SetReference(COleDateTime(LinearToolMap::kDay0));
        return std::unique_ptr<T>(dynamic_cast<T*>(tool.release()));
    }
    static void Click(DrawingTool& tool, std::initializer_list<CPoint> points)
    {
        for (const CPoint& p : points) {
            tool.MovePoint(-1, p.x, p.y, false);
            tool.MovePoint(-1, p.x, p.y, true);
        }
    }
    static CPoint At(const DrawingTool& tool, int index)
    {
        CPoint pt(-9999, -9999);
        EXPECT_TRUE(tool.AnchorToScreen(index, pt)) << index;
        return pt;
    }

    qrn::test::SettingsFolder m_settings;
    LinearToolMap m_map;
};

} // namespace

TEST_F(ToolEditing, PointAndHandleCountsByKind)
{
    struct Case { int kind; int clicks; int points; int handles; };
    const Case cases[] = {
        {TOOL_CROSSHAIR, 1, 1, 1},     {TOOL_LINE, 2, 2, 2},           {TOOL_MULTILINE, 5, 5, 5},
        {TOOL_ONETWOTHREE, 3, 4, 4},   {TOOL_HEADSHOULDER, 5, 7, 7},   {TOOL_CHANNEL, 2, 2, 8},
        {TOOL_PERCENTRULER, 2, 2, 9},  {TOOL_TRENDCHANNEL, 4, 6, 6},   {TOOL_WEDGE, 3, 3, 3},
        {TOOL_MULTIFAN, 3, 3, 3},      {TOOL_ELLIOTWAVE, 5, 5, 5},     {TOOL_DART, 2, 2, 2},
        {TOOL_GANNFAN, 2, 2, 8},       {TOOL_PITCHFORK, 4, 6, 6},      {TOOL_FIBRULER, 2, 2, 9},
        {TOOL_FIBARC, 2, 2, 2},        {TOOL_FIBTIMEZONE, 2, 2, 8},    {TOOL_DAYCALC, 2, 2, 2},
        {TOOL_ARC, 2, 2, 10},          {TOOL_ARROW, 2, 2, 2},          {TOOL_FLAG, 2, 2, 8},
        {TOOL_TEXT, 1, 1, 2},          {TOOL_RECTANGLE, 2, 2, 8},      {TOOL_CIRCLE, 2, 2, 8},
        {TOOL_DOLLARCALC, 2, 2, 2},    {TOOL_RISKREWARD, 2, 4, 4},     {TOOL_ZOOM, 2, 2, 8},
    };
    const CPoint clicks[] = {{103, 300}, {153, 220}, {203, 330}, {253, 240}, {303, 310}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GetToolTag(c.kind));
        auto tool = Make(c.kind);
        if (c.kind == TOOL_LINE)
            tool->SetOptional(0);
        for (int i = 0; i < c.clicks; ++i)
            Click(*tool, {clicks[i]});
        EXPECT_EQ(tool->GetFixedHandles(), c.kind == TOOL_RISKREWARD ? 4 : c.clicks);
        EXPECT_EQ(tool->GetPointCount(), c.points);
        tool->UpdateHandles();
        EXPECT_EQ(tool->GetHandleCount(), c.handles);
        // Outlines pass through the first click; boxes hold the middle of their diagonal.
        const CPoint probe = IsBoxShapedTool(c.kind) ? CPoint(128, 260) : clicks[0];
        EXPECT_TRUE(tool->HitTest(probe.x, probe.y) || c.kind == TOOL_PITCHFORK || c.kind == TOOL_TRENDCHANNEL);
        EXPECT_FALSE(tool->HitTest(700, 20));
    }
}

TEST_F(ToolEditing, MovingAnyToolMovesEveryAnchorByTheStep)
{
    for (int kind = 0; kind < TOOL_KIND_COUNT; ++kind) {
        SCOPED_TRACE(GetToolTag(kind));
        auto tool = Make(kind);
        Click(*tool, {{103, 300}, {153, 220}, {203, 330}, {253, 240}});
        std::vector<CPoint> before;
        for (int i = 0; i < tool->GetPointCount(); ++i)
            before.push_back(At(*tool, i));
        tool->MoveBy(40, 80, 10, 100);
        for (int i = 0; i < tool->GetPointCount(); ++i)
            EXPECT_EQ(At(*tool, i), before[static_cast<size_t>(i)] + CSize(30, -20)) << i;
    }
}

TEST_F(ToolEditing, HandleHitWithinFourPixels)
{
    auto box = Make(TOOL_RECTANGLE);
    Click(*box, {{103, 300}, {203, 400}});
    box->UpdateHandles();
    EXPECT_EQ(box->HitTestHandle(207, 404), 7);
    EXPECT_EQ(box->HitTestHandle(200, 397), 7);
    EXPECT_EQ(box->HitTestHandle(208, 400), -1);
    EXPECT_EQ(box->HitTestHandle(153, 300), 1);
    EXPECT_EQ(box->HitTestHandle(103, 350), 3);
}

TEST_F(ToolEditing, CtrlConstrainsALineEnd)
{
    struct Case { CPoint to; CPoint expected; };
    const Case cases[] = {{{113, 304}, {113, 300}},    // s = 0.4: horizontal
                          {{113, 315}, {113, 310}},    // s = 1.5: 45 degrees
                          {{113, 285}, {113, 290}},    // s = -1.5
                          {{106, 340}, {103, 340}}};   // steep: vertical
    for (const Case& c : cases) {
        auto line = Make(TOOL_LINE);
        line->SetOptional(0);
        Click(*line, {{103, 300}});
        line->SetFlags(line->GetFlags() | TOOL_FLAG_CTRL_HELD);
        line->MovePoint(-1, c.to.x, c.to.y, true);
        EXPECT_EQ(At(*line, 1), c.expected);
    }
}

TEST_F(ToolEditing, LineExtensionsAddDragAndRemove)
{
    auto line = Make<DrawingTool_Line>(TOOL_LINE);
    line->SetOptional(0);
    Click(*line, {{103, 300}, {303, 300}});
    line->AddExtensions(3);
    EXPECT_EQ(line->GetExtensionCount(), 3);
    EXPECT_EQ(line->GetPointCount(), 14);
    EXPECT_EQ(line->GetExtensionSpacing(1), 10);   // locked: 5, 5 + 5
    EXPECT_EQ(At(*line, 6), CPoint(103, 310));
    EXPECT_EQ(At(*line, 8), CPoint(103, 290));
    line->UpdateHandles();
    EXPECT_EQ(line->HitTestHandle(200, 311), 4);   // near pair 1's lower line
    EXPECT_TRUE(line->HitTest(200, 315));

    // Locked: dragging pair 1 (handle code 4) to 30 pixels spaces every pair by 15.
    line->MovePoint(4, 200, 330, false);
    EXPECT_EQ(line->GetExtensionSpacing(0), 15);
    EXPECT_EQ(line->GetExtensionSpacing(1), 30);
    EXPECT_EQ(line->GetExtensionSpacing(2), 45);
    EXPECT_EQ(At(*line, 10), CPoint(103, 345));

    // Unlocked: pair 1 cannot move inside pair 0.
    line->SetFlags(line->GetFlags() & ~TOOL_FLAG_LOCK_SPACING);
    line->MovePoint(4, 200, 305, false);
    EXPECT_EQ(line->GetExtensionSpacing(1), 15);

    line->RemoveExtensions(2);
    EXPECT_EQ(line->GetExtensionCount(), 1);
    EXPECT_EQ(line->GetPointCount(), 6);
    EXPECT_EQ(line->GetExtensionSpacing(1), 0);

    // Moving the line carries the remaining pair along.
    line->MoveBy(10, 10, 0, 0);
    EXPECT_EQ(At(*line, 2), CPoint(113, 325));
}

TEST_F(ToolEditing, RiskRewardMirrorsAndKeepsItsOrder)
{
    auto rr = Make<DrawingTool_Line>(TOOL_RISKREWARD);
    Click(*rr, {{103, 100}, {133, 140}});
    ASSERT_EQ(rr->GetPointCount(), 4);
    EXPECT_EQ(At(*rr, 2), CPoint(103, 60));
    EXPECT_EQ(At(*rr, 3), CPoint(103, 180));
    EXPECT_DOUBLE_EQ(rr->GetPrice2(), 90.0);
    EXPECT_DOUBLE_EQ(rr->GetPrice3(), 86.0);
    EXPECT_DOUBLE_EQ(rr->GetPrice1(), 94.0);
    EXPECT_DOUBLE_EQ(rr->GetPrice4(), 82.0);

    rr->MovePoint(0, 150, 50, false);    // past point 2: pushes it; stops nowhere else
    EXPECT_EQ(At(*rr, 0), CPoint(103, 50));
    EXPECT_EQ(At(*rr, 2), CPoint(103, 50));
    EXPECT_DOUBLE_EQ(rr->GetPrice1(), 95.0);
    rr->MovePoint(0, 103, 170, false);   // past point 1: stops at it
    EXPECT_EQ(At(*rr, 0), CPoint(103, 140));
    rr->MovePoint(3, 103, 120, false);   // point 3 cannot pass point 1
    EXPECT_EQ(At(*rr, 3), CPoint(103, 140));
    rr->UpdateHandles();
    EXPECT_TRUE(rr->HitTest(104, 100));
}

TEST_F(ToolEditing, DayCalculatorStaysHorizontal)
{
    auto calc = Make(TOOL_DAYCALC);
    Click(*calc, {{103, 300}, {203, 300}});
    calc->MovePoint(1, 253, 250, false);
    EXPECT_EQ(At(*calc, 1), CPoint(253, 300));
}

TEST_F(ToolEditing, CrosshairIsHitOnItsFullLinesWhateverIsShown)
{
    auto cross = Make(TOOL_CROSSHAIR);
    cross->SetFlags(cross->GetFlags() & ~TOOL_FLAG_VERTICAL);
    Click(*cross, {{403, 300}});
    cross->UpdateHandles();
    EXPECT_TRUE(cross->HitTest(405, 5));
    EXPECT_TRUE(cross->HitTest(10, 302));
    EXPECT_FALSE(cross->HitTest(410, 310));
}

TEST_F(ToolEditing, ArcRatiosStayOrdered)
{
    auto arc = Make<DrawingTool_Arc>(TOOL_ARC);
    Click(*arc, {{103, 300}, {203, 400}});
    arc->UpdateHandles();
    ASSERT_EQ(arc->GetHandleCount(), 10);
    EXPECT_EQ(arc->GetHandles()[8], CPoint(128, 350));
    arc->MovePoint(8, 193, 350, false);   // ratio 2 beyond ratio 1
    EXPECT_FLOAT_EQ(arc->GetRatio2(), 0.75f);
    arc->MovePoint(9, 500, 350, false);
    EXPECT_FLOAT_EQ(arc->GetRatio1(), 1.0f);
    arc->MovePoint(2, 253, 280, false);   // point 0's y and point 1's x
    EXPECT_EQ(At(*arc, 0), CPoint(103, 280));
    EXPECT_EQ(At(*arc, 1), CPoint(253, 400));
    EXPECT_TRUE(arc->HitTest(150, 300));
}

TEST_F(ToolEditing, OneTwoThreeHeadShouldersAndTrendChannelDeriveTheirPoints)
{
    auto ott = Make(TOOL_ONETWOTHREE);
    Click(*ott, {{103, 200}, {153, 120}, {193, 160}});
    EXPECT_EQ(At(*ott, 3), CPoint(243, 80));

    auto hs = Make(TOOL_HEADSHOULDER);
    Click(*hs, {{103, 300}, {143, 350}, {183, 250}, {223, 350}});
    hs->MovePoint(-1, 263, 300, false);   // drawing the right shoulder
    EXPECT_EQ(At(*hs, 5), CPoint(103, 350));
    EXPECT_EQ(At(*hs, 6), CPoint(303, 350));   // second neck x + neck length

    auto channel = Make(TOOL_TRENDCHANNEL);
    Click(*channel, {{103, 300}, {203, 280}, {103, 400}, {203, 380}});
    channel->MovePoint(4, 153, 278, false);   // middle of the first line, 12 up
    EXPECT_EQ(At(*channel, 0), CPoint(103, 288));
    EXPECT_EQ(At(*channel, 1), CPoint(203, 268));
    EXPECT_EQ(At(*channel, 2), CPoint(103, 400));
    channel->UpdateHandles();
    EXPECT_TRUE(channel->HitTest(150, 330));
}

TEST_F(ToolEditing, PitchforkTinesAndExtensionBits)
{
    auto fork = Make<DrawingTool_PitchFork>(TOOL_PITCHFORK);
    Click(*fork, {{103, 300}, {203, 200}, {203, 400}, {303, 300}});
    EXPECT_EQ(At(*fork, 3), CPoint(303, 300));
    EXPECT_EQ(fork->GetTineEnd1(), CPoint(303, 200));
    EXPECT_EQ(fork->GetTineEnd2(), CPoint(303, 400));
    fork->UpdateHandles();
    EXPECT_TRUE(fork->HitTest(250, 201));
    EXPECT_TRUE(fork->HitTest(150, 300));

    const int before = fork->GetExtensions();
    fork->ToggleExtension(7);
    EXPECT_TRUE(fork->HasExtension(7));
    for (int n = 0; n < 7; ++n)
        EXPECT_FALSE(fork->HasExtension(n));
    fork->ToggleExtension(7);
    EXPECT_EQ(fork->GetExtensions(), before);
}

TEST_F(ToolEditing, MovingAPitchforksPointRecomputesTheForkFromWhereThePointIsNow)
{
    // Pivot (103, 300), picks (203, 200) and (203, 400), median to x 303;
    // one drag step of a point, as a mouse move gives it.
    struct Case {
        const char* name;
        int index;
        CPoint to;
        CPoint medianEnd, tine1, tine2;
    };
    const Case cases[] = {
        {"upper pick", 1, {203, 100}, {303, 200}, {303, 50}, {303, 350}},
        {"lower pick", 2, {203, 500}, {303, 400}, {303, 250}, {303, 550}},
        {"pivot", 0, {103, 200}, {303, 400}, {303, 300}, {303, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fork = Make<DrawingTool_PitchFork>(TOOL_PITCHFORK);
        Click(*fork, {{103, 300}, {203, 200}, {203, 400}, {303, 300}});
        fork->MovePoint(c.index, c.to.x, c.to.y, false);
        EXPECT_EQ(At(*fork, c.index), c.to);
        EXPECT_EQ(At(*fork, 3), c.medianEnd);
        EXPECT_EQ(fork->GetTineEnd1(), c.tine1);
        EXPECT_EQ(fork->GetTineEnd2(), c.tine2);
        EXPECT_EQ(At(*fork, 4), c.tine1);
        EXPECT_EQ(At(*fork, 5), c.tine2);
    }
}

TEST_F(ToolEditing, BoxToolsFlagMinimumGannSquareAndRulerLevels)
{
    auto flag = Make(TOOL_FLAG);
    Click(*flag, {{103, 300}, {106, 304}});
    EXPECT_EQ(At(*flag, 1) - At(*flag, 0), CSize(23, 24));

    auto gann = Make(TOOL_GANNFAN);
    Click(*gann, {{103, 300}});
    gann->SetFlags(gann->GetFlags() | TOOL_FLAG_CTRL_HELD);
    gann->MovePoint(-1, 133, 350, true);
    EXPECT_EQ(At(*gann, 1) - At(*gann, 0), CSize(50, 50));

    auto fib = Make<DrawingTool_Rectangle>(TOOL_FIBRULER);
    Click(*fib, {{103, 200}, {203, 400}});
    fib->MovePoint(8, 150, 250, false);
    EXPECT_DOUBLE_EQ(fib->GetLevel(), 75.0);
    fib->UpdateHandles();
    EXPECT_EQ(fib->GetHandles()[8], CPoint(153, 250));
    auto percent = Make<DrawingTool_Rectangle>(TOOL_PERCENTRULER);
    Click(*percent, {{103, 200}, {203, 400}});
    percent->MovePoint(8, 150, 250, false);
    EXPECT_DOUBLE_EQ(percent->GetLevel(), 25.0);

    auto box = Make(TOOL_RECTANGLE);
    Click(*box, {{103, 200}, {203, 400}});
    box->MovePoint(5, 93, 420, false);   // point 1's y and point 0's x
    EXPECT_EQ(At(*box, 0), CPoint(93, 200));
    EXPECT_EQ(At(*box, 1), CPoint(203, 420));
    box->UpdateHandles();
    EXPECT_TRUE(box->HitTest(150, 300));
    EXPECT_FALSE(box->HitTest(203, 300));   // right edge excluded
}

// The caret steps over whole characters: a UTF-8 text by its characters, a
// Windows-1252 text (from a book) by its bytes; a deletion never leaves part
// of a character behind.
TEST_F(ToolEditing, TextCaretStepsAndDeletesWholeCharacters)
{
    auto text = Make<DrawingTool_Text>(TOOL_TEXT);
    text->SetText("Caf\xc3\xa9 \xe2\x82\xac" "5");  // "Café €5", 10 bytes
    text->MoveCaretToEnd();
    text->MoveCaretLeft();
    EXPECT_EQ(text->GetCaretPos(), 9);
    text->MoveCaretLeft();
    EXPECT_EQ(text->GetCaretPos(), 6) << "over the three bytes of the euro sign";
    text->DeleteBackward();
    EXPECT_EQ(text->GetText(), "Caf\xc3\xa9\xe2\x82\xac" "5");
    text->DeleteBackward();
    EXPECT_EQ(text->GetText(), "Caf\xe2\x82\xac" "5") << "the whole e-acute goes";
    EXPECT_EQ(text->GetCaretPos(), 3);
    text->DeleteForward();
    EXPECT_EQ(text->GetText(), "Caf5");
    text->SetText("Caf\xc3\xa9");
    text->SetCaretPos(4);
    EXPECT_EQ(text->GetCaretPos(), 3) << "a caret inside a character moves to its start";
    text->MoveCaretRight();
    EXPECT_EQ(text->GetCaretPos(), 5);

    text->SetText("Caf\xe9 \x80" "5");  // the same text in Windows-1252, 7 bytes
    text->MoveCaretToEnd();
    text->MoveCaretLeft();
    text->MoveCaretLeft();
    EXPECT_EQ(text->GetCaretPos(), 5);
    text->DeleteBackward();
    // Edited as UTF-8; the book holds it one byte per character again.
    EXPECT_EQ(text->GetText(), "Caf\xc3\xa9\xe2\x82\xac" "5");
    EXPECT_EQ(qrn::ToSingleByteText(text->GetText()), "Caf\xe9\x80" "5");
    EXPECT_EQ(text->GetCaretPos(), 5);
}

// Removing or typing a character of a Windows-1252 text changes no other
// character of it.
TEST_F(ToolEditing, EditingAWindows1252TextKeepsItsOtherCharacters)
{
    auto text = Make<DrawingTool_Text>(TOOL_TEXT);
    text->SetText("\xc3\xa9\xc3");  // "Ã©Ã" in Windows-1252 (not UTF-8 as a whole)
    text->MoveCaretToEnd();
    text->DeleteBackward();
    EXPECT_EQ(qrn::ToUtf8Text(text->GetText()), "\xc3\x83\xc2\xa9") << "still A-tilde and copyright, not e-acute";
    EXPECT_EQ(text->GetCaretPos(), 4);

    text->SetText("Caf\xe9");  // "Café" in Windows-1252
    text->MoveCaretToEnd();
    text->InsertText("\xe2\x82\xac");  // a euro sign typed
    EXPECT_EQ(qrn::ToUtf8Text(text->GetText()), "Caf\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(text->GetCaretPos(), 8);
}

TEST_F(ToolEditing, TextCaretTypingAndDeleting)
{
    auto text = Make<DrawingTool_Text>(TOOL_TEXT);
    text->SetText("ab\r\ncd & e");
    EXPECT_EQ(text->GetText(), "ab\rcd & e");
    EXPECT_EQ(text->GetDisplayText(), "ab\rcd && e");

    text->SetText("abcd");
    text->SetCaretPos(2);
    text->SetOverwrite(true);
    text->InsertText("X");
    EXPECT_EQ(text->GetText(), "abXd");
    EXPECT_EQ(text->GetCaretPos(), 3);
    text->MoveCaretToEnd();
    text->InsertText("Y");
    EXPECT_EQ(text->GetText(), "abXdY");

    text->SetOverwrite(false);
    text->SetCaretPos(99);
    EXPECT_EQ(text->GetCaretPos(), 5);
    text->MoveCaretToStart();
    text->DeleteBackward();
    EXPECT_EQ(text->GetText(), "abXdY");
    text->DeleteForward();
    text->MoveCaretRight();
    text->InsertText("Z");
    EXPECT_EQ(text->GetText(), "bZXdY");
    text->MoveCaretLeft();
    text->DeleteBackward();
    EXPECT_EQ(text->GetText(), "ZXdY");
    EXPECT_FALSE(text->IsEdited());
    text->MarkChanged();
    EXPECT_TRUE(text->IsEdited());
    EXPECT_GT(m_map.updates, 0);
    EXPECT_TRUE(text->ToggleOverwrite());

    Click(*text, {{103, 300}});
    text->UpdateHandles();
    EXPECT_TRUE(text->HitTest(100, 297));
    EXPECT_FALSE(text->HitTest(90, 300));
}
