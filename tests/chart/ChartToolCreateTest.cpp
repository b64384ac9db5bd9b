/*
 * Plays mouse and key events against a chart and checks the drawing tools they make, change or
 * remove. Command stores a tool command in the book; the next press turns it into a tool under
 * construction, which GetNewTool returns. Moves, clicks and releases then fix its points, and a
 * completed tool passes to GetTools while the book's command goes back to the pointer. Later tests
 * select, drag, lock and remove placed tools, anchor one in an intraday series, and close a chart
 * through its own button.
 */
#include "studies/IndSettings.h"
#include "tests/chart/ChartInteractionSupport.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"

using namespace qrn::test;

namespace {

// Adds to the interaction fixture the few steps these tests repeat: choosing a command, clicking
// as a real mouse would, and finding the tool that came of it.
class ChartToolCreate : public InteractionFixture {
protected:
    // The tool the last click made: the one under construction, else the last placed.
    DrawingTool* LastTool() const
    {
        // The tool under construction comes first because it is the newer one. Without it the last
        // placed tool counts, or null on an empty chart, where back() must not be called.
        if (chart->GetNewTool())
            return chart->GetNewTool();
        return chart->GetTools().empty() ? nullptr : chart->GetTools().back();
    }
    // Nothing happens to the chart yet; the command takes effect at the next press.
    void Command(int command) { doc->m_toolCommand = command; }
    // A click of a multi-click tool: the mouse comes over, presses, releases.
    void ClickAt(int x, int y)
    {
        // The move comes first so that the loose point of the tool is already under the mouse when
        // the press fixes it.
        chart->OnMouseMove(0, x, y);
        Click(x, y);
    }
};

TEST(ChartToolCommands, EachCommandMakesItsKind)
{
    // Pairs of command and tool kind, with -1 for commands that make no tool. From 32835 to 32853
    // the kind is the command less 32835, for example 32840 gives 5. After that the run breaks:
    // 32854 gives 24 and 32857 gives 19, so a plain subtraction would be wrong there.
    const std::pair<int, int> table[] = {
        {32833, -1}, {32834, -1}, {32835, 0},  {32836, 1},  {32837, 2},  {32838, 3},  {32839, 4},  {32840, 5},
        {32841, 6},  {32842, 7},  {32843, 8},  {32844, 9},  {32845, 10}, {32846, 11}, {32847, 12}, {32848, 13},
        {32849, 14}, {32850, 15}, {32851, 16}, {32852, 17}, {32853, 18}, {32854, 24}, {32855, 25}, {32856, -1},
        {32857, 19}, {32858, 20}, {32859, 21}, {32860, 22}, {32861, 23}, {32862, 26}, {32863, -1},
    };
    for (const auto& [command, kind] : table)
        EXPECT_EQ(CChart::ToolKindOfCommand(command), kind) << command;
}

TEST_F(ChartToolCreate, EveryToolCommandStartsItsToolInThePricePane)
{
    for (int command = ID_TOOL_FIRST; command <= ID_TOOL_LAST; ++command) {
        // The order command is left out, as it does not start a drawing tool of the kind checked
        // here.
        if (command == ID_TOOL_ORDER)
            continue;
        SCOPED_TRACE(command);
        const int kind = CChart::ToolKindOfCommand(command);
        Command(command);
        // Hints and the modified flag are cleared on each pass, so the checks below see only what
        // this press caused.
        hints.hints.clear();
        doc->SetModifiedFlag(false);
        chart->OnLButtonDown(0, 300, 150);
        // Some kinds, such as text, are complete on the press and others are still under
        // construction; LastTool covers both.
        DrawingTool* tool = LastTool();
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->GetToolType(), kind);
        EXPECT_EQ(tool->GetChart(), chart.get());
        EXPECT_TRUE(tool->IsSelected());
        EXPECT_TRUE(tool->IsDailyTool());
        EXPECT_EQ(tool->GetPaneCode(), 0);
        // Zoom is the exception in both lines: it leaves nothing in the book, so it announces no
        // selection and does not mark the book as modified.
        EXPECT_EQ(hints.Has(HINT_SELECTION, kind), kind != TOOL_ZOOM);
        EXPECT_EQ(doc->IsModified(), kind != TOOL_ZOOM);
        // Whatever it made, the right button and Delete leave a clean chart.
        chart->OnLButtonUp(0, 300, 150);
        // The right button finishes or discards some kinds and leaves others open, so both the
        // placed tools and the open one are cleared below.
        chart->OnRButtonDown(0, 300, 150);
        while (!chart->GetTools().empty())
            chart->RemoveTool(chart->GetTools().back());
        // With all placed tools gone and nothing selected, the Delete key acts on the tool still
        // under construction.
        if (chart->GetNewTool()) {
            chart->DeselectAllTools();
            chart->OnKeyDown(VK_DELETE, 1, 0);
        }
        // The next pass relies on this, since LastTool would otherwise return the tool of the
        // previous command.
        EXPECT_FALSE(chart->GetNewTool());
    }
}

TEST_F(ChartToolCreate, DollarCalculatorAndArrowCommands)
{
    Command(32854);
    // Both commands lie where the table's plain run breaks, so their kinds are checked here by
    // name.
    chart->OnLButtonDown(0, 300, 150);
    EXPECT_EQ(LastTool()->GetToolType(), TOOL_DOLLARCALC);
    chart->OnLButtonUp(0, 320, 170);
    Command(32857);
    chart->OnLButtonDown(0, 300, 150);
    EXPECT_EQ(LastTool()->GetToolType(), TOOL_ARROW);
}

TEST_F(ChartToolCreate, LineDrawnByPressDragAndReleaseInThePricePane)
{
    Command(32836);
    EXPECT_EQ(chart->OnLButtonDown(0, 300, 100), 1);
    ASSERT_TRUE(chart->GetNewTool());
    // The press fixes the first point only; the second stays loose until the button is released.
    EXPECT_EQ(chart->GetNewTool()->GetFixedHandles(), 1);
    chart->OnMouseMove(0, 340, 160);
    EXPECT_EQ(chart->GetNewTool()->GetPointCount(), 2) << "the second point follows the mouse";
    // Released at another place than the last move, so the end point must come from the release: y
    // is 170, not 160.
    chart->OnLButtonUp(0, 350, 170);
    ASSERT_FALSE(chart->GetNewTool());
    ASSERT_EQ(chart->GetTools().size(), 1u);
    DrawingTool* line = chart->GetTools()[0];
    EXPECT_EQ(line->GetFixedHandles(), 2);
    EXPECT_EQ(chart->GetSelectedTool(), line);
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER);
    CPoint end;
    ASSERT_TRUE(line->AnchorToScreen(1, end));
    EXPECT_NEAR(end.y, 170, 1);
}

TEST_F(ChartToolCreate, CrosshairCompletesOnTheRelease)
{
    Command(32835);
    chart->OnLButtonDown(0, 300, 100);
    // A crosshair has one point. The press makes the tool with nothing fixed, and the release
    // fixes that point and completes it.
    EXPECT_EQ(chart->GetNewTool()->GetFixedHandles(), 0);
    chart->OnLButtonUp(0, 300, 100);
    EXPECT_FALSE(chart->GetNewTool());
    ASSERT_EQ(chart->GetTools().size(), 1u);
    EXPECT_EQ(chart->GetTools()[0]->GetFixedHandles(), 1);
}

TEST_F(ChartToolCreate, HeadAndShouldersCompletesAtItsFifthClick)
{
    Command(32839);
    // The clicks zigzag: x runs 200, 230, 260, 290 while y alternates between 200 and 100. That
    // fixes four of the five points.
    for (int click = 0; click < 4; ++click)
        ClickAt(200 + 30 * click, click % 2 ? 100 : 200);
    ASSERT_TRUE(chart->GetNewTool());
    EXPECT_EQ(chart->GetNewTool()->GetFixedHandles(), 4);
    ClickAt(400, 200);  // the right shoulder
    EXPECT_FALSE(chart->GetNewTool());
    ASSERT_EQ(chart->GetTools().size(), 1u);
    EXPECT_EQ(chart->GetTools()[0]->GetFixedHandles(), 5);
    // Five clicked points and two derived ones make seven, while only the five clicked ones count
    // as fixed handles.
    EXPECT_EQ(chart->GetTools()[0]->GetPointCount(), 7) << "with the neckline's two ends";
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER);
}

TEST_F(ChartToolCreate, HeadAndShouldersWithFiveAnchorsStaysOpen)
{
    Command(32839);
    for (int click = 0; click < 3; ++click)
        ClickAt(200 + 30 * click, click % 2 ? 100 : 200);
    chart->OnMouseMove(0, 300, 120);
    // Three fixed points and the one following the mouse.
    ASSERT_EQ(chart->GetNewTool()->GetPointCount(), 4);
    ClickAt(300, 120);  // four fixed: the neckline's ends are added
    ASSERT_TRUE(chart->GetNewTool());
    // Completion goes by the fixed handles, not by the number of points. The added neckline ends
    // must not pass for the fifth click.
    EXPECT_EQ(chart->GetNewTool()->GetFixedHandles(), 4);
}

TEST_F(ChartToolCreate, ClicksWithoutMovesStillCompleteTheTool)
{
    Command(32843);  // wedge: three points
    // Click is used without a move before it, so no earlier move has placed the loose point and
    // each press has to supply its own.
    for (int click = 0; click < 3; ++click)
        Click(200 + 40 * click, 150 + 20 * click);
    EXPECT_FALSE(chart->GetNewTool());
    EXPECT_EQ(chart->GetTools().size(), 1u);
}

TEST_F(ChartToolCreate, TrendChannelAndPitchforkCompleteAtTheirFourthClick)
{
    for (const int command : {32842, 32848}) {
        SCOPED_TRACE(command);
        Command(command);
        // Three clicks at (200, 100), (240, 100) and (280, 200) leave the tool open; the fourth
        // completes it and two further points are derived from the four.
        for (int click = 0; click < 3; ++click)
            ClickAt(200 + 40 * click, click < 2 ? 100 : 200);
        ASSERT_TRUE(chart->GetNewTool());
        ClickAt(400, 250);
        EXPECT_FALSE(chart->GetNewTool());
        ASSERT_EQ(chart->GetTools().size(), 1u);
        EXPECT_EQ(chart->GetTools()[0]->GetFixedHandles(), 4);
        EXPECT_EQ(chart->GetTools()[0]->GetPointCount(), 6) << "with the points derived from the four";
        // Removed so that the second command starts on a chart without tools and the size of 1
        // holds again.
        chart->RemoveTool(chart->GetTools()[0]);
    }
}

TEST_F(ChartToolCreate, MultiLineEndsWithTheRightButtonAndPitchforkIsDiscarded)
{
    Command(32837);
    ClickAt(200, 100);
    ClickAt(250, 150);
    // The right click fixes the loose point as well as ending the line: two clicks and this one
    // give the three handles.
    EXPECT_EQ(chart->OnRButtonDown(0, 300, 120), 1);
    EXPECT_FALSE(chart->GetNewTool());
    ASSERT_EQ(chart->GetTools().size(), 1u);
    EXPECT_EQ(chart->GetTools()[0]->GetFixedHandles(), 3);
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER);

    Command(32848);
    ClickAt(200, 100);
    ClickAt(250, 150);
    // A pitchfork needs four points, so ending it early cannot give a usable tool. The one tool
    // left is the multi-line placed above.
    chart->OnRButtonDown(0, 300, 120);
    EXPECT_FALSE(chart->GetNewTool());
    EXPECT_EQ(chart->GetTools().size(), 1u) << "the pitchfork is thrown away";
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER);
}

TEST_F(ChartToolCreate, RightButtonKeepsATwoPointToolUnderConstruction)
{
    Command(32836);
    chart->OnLButtonDown(0, 300, 100);
    // The result is 0 here, against 1 where the right button ends a multi-line, and the line stays
    // open for its second point.
    EXPECT_EQ(chart->OnRButtonDown(0, 320, 120), 0);
    EXPECT_TRUE(chart->GetNewTool());
}

TEST_F(ChartToolCreate, AClickBeyondTheBarsAnchorsAtTheFirstOrLastBar)
{
    Command(32836);
    // Makes sure that x = 10 really lies left of the first bar; otherwise the press would hit a
    // bar and test nothing.
    ASSERT_LT(10, chart->TimeToPoint(FirstBarTime()));
    chart->OnLButtonDown(0, 10, 150);
    EXPECT_EQ(chart->GetNewTool()->GetReference(), FirstBarTime());
    chart->OnLButtonUp(0, 20, 160);

    // Scrolls until the last bar lies left of x = 740, so that the second press falls beyond the
    // newest bar.
    chart->ScrollLeft(200);
    ASSERT_GT(740, chart->TimeToPoint(LastBarTime()));
    Command(32836);
    chart->OnLButtonDown(0, 740, 150);
    EXPECT_EQ(chart->GetNewTool()->GetReference(), LastBarTime());
}

TEST_F(ChartToolCreate, ToolInIndicatorWindowTwoOverSlotOne)
{
    for (int i = 0; i < 2; ++i) {
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = 22;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
    }
    CP_IndSettings* second = CP_IndSettings::Create();
    second->m_studyId = 22;
    // A second study goes into window 2, so that slot 1 exists and can be selected before the
    // press.
    ASSERT_TRUE(chart->GetIndicatorWindow(2)->AddIndicator(second));
    chart->GetIndicatorWindow(2)->SetSelectedSlot(1);
    // The panes must be laid out again before m_rect of the new window can be used for the press.
    Layout();
    Command(32836);
    const CPoint p = chart->GetIndicatorWindow(2)->m_rect.CenterPoint();
    EXPECT_EQ(chart->OnLButtonDown(0, p.x, p.y), 1);
    EXPECT_EQ(chart->GetSelectedWindow(), 2);
    ASSERT_TRUE(chart->GetNewTool());
    // The pane code is four times the window's letter plus the slot: window 2 is C, so 67 * 4 + 1
    // = 269.
    EXPECT_EQ(chart->GetNewTool()->GetPaneCode(), 269);
    EXPECT_EQ(chart->GetNewTool()->GetPointCount(), 1);

    // The order command in an indicator window makes nothing.
    chart->OnLButtonUp(0, p.x + 20, p.y);
    Command(ID_TOOL_ORDER);
    // Counted after the release above, so that the line just drawn is part of the number compared.
    const size_t tools = chart->GetTools().size();
    chart->OnLButtonDown(0, p.x, p.y);
    EXPECT_FALSE(chart->GetNewTool());
    EXPECT_EQ(chart->GetTools().size(), tools);
}

TEST_F(ChartToolCreate, ThePendingToolOfTheBookIsAdopted)
{
    // release gives up the test's ownership. The pointer passes to the book and then to the chart,
    // so the test must not delete it.
    DrawingTool* pending = CreateDrawingTool(TOOL_RECTANGLE, nullptr).release();
    // A mark to show that the chart takes over this very tool with its settings, not a new one of
    // the same kind.
    pending->SetOptional(42);
    doc->m_pendingTool = pending;
    Command(32860);
    chart->OnLButtonDown(0, 300, 150);
    EXPECT_EQ(chart->GetNewTool(), pending);
    EXPECT_EQ(pending->GetChart(), chart.get());
    // The book must let go of the pointer, or the next press could adopt a tool the chart already
    // has.
    EXPECT_EQ(doc->m_pendingTool, nullptr);
    EXPECT_EQ(pending->GetOptional(), 42);
}

TEST_F(ChartToolCreate, ANewTwoPointToolReplacesTheOneUnderConstruction)
{
    Command(32836);
    chart->OnLButtonDown(0, 300, 150);
    Command(32860);
    // The line had only its first point, so it is dropped rather than placed: the list of tools
    // stays empty.
    chart->OnLButtonDown(0, 320, 170);
    ASSERT_TRUE(chart->GetNewTool());
    EXPECT_EQ(chart->GetNewTool()->GetToolType(), TOOL_RECTANGLE);
    EXPECT_TRUE(chart->GetTools().empty());
}

TEST_F(ChartToolCreate, TextToolIsReadyForTypingAtOnce)
{
    Command(32859);
    chart->OnLButtonDown(0, 300, 150);
    // Text needs only one point, so the press alone completes, places and selects it.
    EXPECT_FALSE(chart->GetNewTool());
    ASSERT_EQ(chart->GetTools().size(), 1u);
    EXPECT_EQ(chart->GetSelectedTool(), chart->GetTools()[0]);
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER);
    chart->OnLButtonUp(0, 300, 150);
    EXPECT_EQ(chart->GetSelectedTool(), chart->GetTools()[0]) << "the release leaves it selected";
    // The key codes are those of the letters H and I; with Shift not down they are entered as
    // lower case.
    chart->OnKeyDown('H', 1, 0);
    chart->OnKeyDown('I', 1, 0);
    EXPECT_EQ(static_cast<DrawingTool_Text*>(chart->GetTools()[0])->GetText(), "hi");
}

TEST_F(ChartToolCreate, ZoomToolZoomsOnTheReleaseAndLeavesNoTool)
{
    Command(ID_TOOL_LAST);
    chart->OnLButtonDown(0, 400, 100);
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER) << "the command is used up at once";
    // Taken after the press and before the drag, as the spacing to compare with; the zoom itself
    // comes on the release.
    const int w0 = Spacing();
    chart->OnMouseMove(0, 500, 200);
    chart->OnLButtonUp(0, 500, 200);
    EXPECT_FALSE(chart->GetNewTool());
    EXPECT_TRUE(chart->GetTools().empty());
    EXPECT_GT(Spacing(), w0);
    EXPECT_TRUE(chart->IsScaleValid());
}

TEST_F(ChartToolCreate, ZoomCommandWithAltZoomsOut)
{
    Command(ID_TOOL_LAST);
    // VK_MENU is the Alt key. With it down the press zooms out at once, with no rectangle to drag.
    keys.SetDown(VK_MENU, true);
    // A known spacing of 20 leaves room to shrink and gives the last check its limit.
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 20;
    chart->OnLButtonDown(0, 400, 150);
    EXPECT_FALSE(chart->GetNewTool());
    EXPECT_LT(Spacing(), 20);
}

// ---- Selecting and moving placed tools ----------------------------------------------------

TEST_F(ChartToolCreate, PointerSelectsAToolByItsHandleAndDragsIt)
{
    Command(32860);  // rectangle
    chart->OnLButtonDown(0, 300, 100);
    chart->OnMouseMove(0, 400, 200);
    chart->OnLButtonUp(0, 400, 200);
    ASSERT_EQ(chart->GetTools().size(), 1u);
    DrawingTool* box = chart->GetTools()[0];
    // Handles are recomputed on request, so they are refreshed before their positions are read.
    box->UpdateHandles();
    // A freshly drawn tool is already selected; without this the press below would prove nothing
    // about selecting.
    chart->DeselectAllTools();
    EXPECT_FALSE(box->IsSelected());

    hints.hints.clear();
    const CPoint corner = box->GetHandles()[7];
    chart->OnLButtonDown(0, corner.x, corner.y);
    EXPECT_EQ(chart->GetSelectedTool(), box);
    EXPECT_TRUE(box->IsSelected());
    EXPECT_TRUE(hints.Has(HINT_SELECTION, TOOL_RECTANGLE));
    // Dragging the handle 30 to the right moves that corner, not the whole tool, and the corner is
    // read again after a refresh.
    chart->OnMouseMove(0, corner.x + 30, corner.y);
    chart->OnLButtonUp(0, corner.x + 30, corner.y);
    box->UpdateHandles();
    EXPECT_NEAR(box->GetHandles()[7].x, corner.x + 30, 5);

    // A locked tool stays put.
    box->SetFlags(box->GetFlags() | TOOL_FLAG_LOCKED);
    const CPoint locked = box->GetHandles()[7];
    chart->OnLButtonDown(0, locked.x, locked.y);
    chart->OnMouseMove(0, locked.x + 30, locked.y);
    box->UpdateHandles();
    // Compared exactly, with no tolerance: a locked tool must not move by even a pixel.
    EXPECT_EQ(box->GetHandles()[7].x, locked.x);
}

TEST_F(ChartToolCreate, OnlyToolsOfTheChartsClassAreSelected)
{
    Command(32860);
    chart->OnLButtonDown(0, 300, 100);
    chart->OnLButtonUp(0, 400, 200);
    DrawingTool* box = chart->GetTools()[0];
    box->UpdateHandles();
    // The chart shows daily bars and the rectangle is now marked as intraday, so the point on its
    // handle must select nothing.
    box->SetDailyTool(false);
    chart->DeselectAllTools();
    const CPoint corner = box->GetHandles()[0];
    chart->SelectToolAt(corner.x, corner.y);
    EXPECT_EQ(chart->GetSelectedTool(), nullptr);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -1));
}

TEST_F(ChartToolCreate, RemoveToolDeletesOnlyTheChartsOwnTools)
{
    Command(32836);
    chart->OnLButtonDown(0, 300, 100);
    chart->OnLButtonUp(0, 350, 150);
    DrawingTool* line = chart->GetTools()[0];
    auto stranger = CreateDrawingTool(TOOL_LINE, nullptr);
    // The stranger belongs to the test's own pointer. If the chart deleted it, it would be deleted
    // twice.
    EXPECT_FALSE(chart->RemoveTool(stranger.get()));
    hints.hints.clear();
    // An overlay is selected beforehand to show that removing a tool resets that selection too.
    // The tool is deleted by the call, so line must not be used afterwards.
    chart->SetSelectedOverlay(4);
    EXPECT_TRUE(chart->RemoveTool(line));
    EXPECT_TRUE(chart->GetTools().empty());
    EXPECT_EQ(chart->GetSelectedTool(), nullptr);
    EXPECT_EQ(chart->GetSelectedOverlay(), -1);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -1));
}

} // namespace

namespace {

TEST_F(ChartToolCreate, IntradayToolsAnchorWithinTheIntradaySeries)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 0;
    std::vector<PriceBar> minutes;
    COleDateTime t(2020, 3, 2, 9, 30, 0);
    // Makes 100 five-minute bars, the first at 9:30 and the last at 17:45.
    for (int i = 0; i < 100; ++i, t += COleDateTimeSpan(0, 0, 5, 0))
        minutes.push_back(Bar(t, 50, 51, 49, 50));
    *chart->Intraday() = minutes;
    *chart->Bars() = minutes;
    chart->SetIntradayLoaded(true);
    // The spacing is kept per time frame, so the one for frame 0 is set here, before the layout.
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[0] = 5;
    Layout();
    // The press at x = 5 must lie left of the first bar, so that the anchor is pulled to it.
    ASSERT_LT(5, chart->TimeToPoint(minutes.front().GetDate()));
    Command(32836);
    chart->OnLButtonDown(0, 5, 150);
    ASSERT_TRUE(chart->GetNewTool());
    EXPECT_EQ(chart->GetNewTool()->GetReference(), minutes.front().GetDate());
    // The tool takes its class from the chart's frame at the press, here intraday.
    EXPECT_FALSE(chart->GetNewTool()->IsDailyTool());
}

TEST_F(ChartToolCreate, ClosingTheBooksLastHoldOnTheChartIsSafe)
{
    // The book holds the only reference: the close deletes the chart inside
    // the release, which must touch nothing of it afterwards.
    auto alone = std::make_shared<CChart>();
    alone->SetSymbol("MSFT");
    doc->AddChart(alone);
    // The raw pointer is needed once the shared one is given up; it stays valid only as long as
    // the book holds the chart.
    CChart* raw = alone.get();
    alone.reset();
    raw->LayoutPanes(true, CRect(0, 0, 800, 600), nullptr);
    // Area 2 is the close button. The press only arms it; the chart is closed on the release.
    const CPoint close = raw->GetArea(2).CenterPoint();
    raw->OnLButtonDown(0, close.x, close.y);
    // Read before the release, since the chart is gone afterwards and raw must not be used again.
    // The book is then asked by id.
    const int id = raw->GetChartId();
    EXPECT_EQ(raw->OnLButtonUp(0, close.x, close.y), -24);
    EXPECT_FALSE(doc->GetChart(id));
}

} // namespace
