/*
 * Checks how crosshairs and lines are painted, from the segments, texts and pixels a draw leaves
 * behind. The crosshair tests cover which lines and labels appear on daily and intraday charts, in
 * a study's window, and when the price falls below the price pane. The line tests cover what is
 * drawn beside the anchored segment, at set spacings, and beyond its ends, out to the pane's
 * edges.
 */
#include "tests/painter/tools/ToolPaintSupport.h"

#include "tools/DrawingTool_Line.h"

namespace qrn::test {
namespace {

class LineTools : public ToolPaintTest {};

TEST_F(LineTools, CrosshairDateHasTimeOfDayOnlyOnIntradayCharts)
{
    struct Case {
        int timeFrame;
        const char* format;
    };
    for (const Case& c : {Case{5, "%x"}, Case{7, "%x"}, Case{2, "%x %H:%M"}}) {
        dc.ClearRecords();
        chart.timeFrame = c.timeFrame;
        auto tool = MakeTool(TOOL_CROSSHAIR);
        tool->SetDailyTool(c.timeFrame >= 5);
        tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_VERTICAL | TOOL_FLAG_HORIZONTAL);
        AddAnchor(*tool, 300, 400);
        // Half a day gives the intraday label a time to show, while the daily charts must still
        // print the bare date. The expected text is formed after this shift, from the tool's own
        // time.
        tool->Points()[0].dayOffset += 0.5;  // 12:00
        painter.DrawTool(0, *tool);
        const std::string date = tool->Points()[0].GetTime(tool->GetReference()).Format(c.format);
        EXPECT_NE(dc.FindText(date), nullptr) << c.timeFrame;
        EXPECT_NE(dc.FindText("100.00"), nullptr);
    }
}

TEST_F(LineTools, CrosshairInAWindowPrintsTwoDecimalsAndHorizontalLineGivesWayToThePrice)
{
    const int pane = 'A' * 4;
    ToolPaneScale scale;
    scale.rect = CRect(0, 500, 700, 560);
    scale.hasStudy = true;
    scale.referenceValue = 10.0;
    scale.top = 20.0;
    scale.bottom = 0.0;
    chart.panes[pane] = scale;
    // The window must ignore the chart's five digits: 1.25 * 10 is printed as 12.50.
    chart.priceDigits = 5;
    auto tool = MakeTool(TOOL_CROSSHAIR);
    tool->SetPaneCode(pane);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_HORIZONTAL);
    AddAnchor(*tool, 300, 0);
    tool->Points()[0].priceRatio = 1.25;
    painter.DrawTool(0, *tool);
    const DcRecord* price = dc.FindText("12.50");
    ASSERT_NE(price, nullptr);
    const int y = 500 + 22;  // (20 - 12.5) * 60 / 20
    // The line is broken round the label: it stops one pixel short of the text's left edge and
    // goes on from its right edge to the pane's.
    EXPECT_TRUE(HasSegment(CPoint(0, y), CPoint(price->rect.left - 1, y)));
    EXPECT_TRUE(HasSegment(CPoint(price->rect.right, y), CPoint(700, y)));
    EXPECT_EQ(price->rect.right, 700 - 4);
}

TEST_F(LineTools, CrosshairBelowThePricePaneKeepsOnlyItsVerticalParts)
{
    auto tool = MakeTool(TOOL_CROSSHAIR);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_HORIZONTAL | TOOL_FLAG_VERTICAL);
    tool->SetSelected(true);
    AddAnchorAtPrice(*tool, 300, 50.0);  // row 600
    painter.DrawTool(0, *tool);
    EXPECT_EQ(dc.FindText("50.00"), nullptr);
    // The tool is selected, yet with its price row at 600 it gets no filled rectangle.
    EXPECT_EQ(Count("FillSolidRect"), 0);
    for (const auto& s : Segments())
        EXPECT_EQ(s.first.x, s.second.x);  // vertical only
    EXPECT_EQ(Count("TextOut"), 1);         // the date
}

TEST_F(LineTools, LineRebuildsItsExtensionAnchorsAndDrawsEachPair)
{
    auto tool = MakeTool(TOOL_LINE);
    tool->SetMapping(&mapping);
    auto* line = static_cast<DrawingTool_Line*>(tool.get());
    line->SetExtensionSpacings({20, 40, 0, 0, 0, 0, 0, 0});
    // Switches on two pairs: 2 anchors plus 2 pairs * 2 sides * 2 ends make 10 points, and the
    // main segment plus 4 parallels make 5 lines.
    tool->SetOptional(2);
    AddAnchor(*tool, 200, 200);
    AddAnchor(*tool, 400, 200);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(tool->GetPointCount(), 10);
    EXPECT_EQ(tool->GetHandles().size(), 10u);
    EXPECT_EQ(Count("LineTo"), 5);
    // Each pair lies at its spacing on both sides of the main segment.
    const auto main = Segments().front();
    // The columns come from the main segment as drawn, so the check does not need the anchors to
    // land exactly on 200 and 400.
    for (int dy : {20, -20, 40, -40})
        EXPECT_TRUE(HasSegment(CPoint(main.first.x, 200 + dy), CPoint(main.second.x, 200 + dy))) << dy;
}

TEST_F(LineTools, FlatLineLeftOfThePaneWithLinearExtensionsCrossesThePane)
{
    auto tool = MakeTool(TOOL_LINE);
    tool->SetFlags(TOOL_FLAG_EXTEND);
    AddAnchor(*tool, -300, 200);
    AddAnchor(*tool, -100, 200);
    painter.DrawTool(0, *tool);
    // Neither anchor lies in the pane, so row 200 is reached only by the extension past the second
    // one, cut to the pane's edges at 0 and 700.
    EXPECT_TRUE(HasSegment(CPoint(700, 200), CPoint(0, 200)));
    EXPECT_EQ(Pixel(350, 200), RGB(0, 0, 0));
}

TEST_F(LineTools, SlopedLineWithLinearExtensionsRunsToThePaneEdges)
{
    auto tool = MakeTool(TOOL_LINE);
    tool->SetFlags(TOOL_FLAG_EXTEND);
    AddAnchor(*tool, 200, 200);
    AddAnchor(*tool, 300, 220);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("LineTo"), 3);
    // The slope is 20 / 100, so at x 650 the line is at 200 + 450 * 0.2 = 290, and at x 50 it is
    // at 200 - 150 * 0.2 = 170. Both points lie outside the anchors, on the extensions.
    EXPECT_EQ(Pixel(650, 290), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(50, 170), RGB(0, 0, 0));
}

} // namespace
} // namespace qrn::test
