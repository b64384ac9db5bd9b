/*
 * Checks how box-shaped tools and fans are painted by placing anchors in pixels, running the fill
 * or the draw pass, and reading back the recorded calls, the pixels and the tool's handles. The
 * handles are read after a draw. Expected prices follow from the scale: row 200 reads 150.00 and
 * row 300 reads 125.00, so a price is 200 minus a quarter of the row. The pitchfork hit test goes
 * further and draws a fork twice, with a reload, a scroll or both in between.
 */
#include "tests/painter/tools/ToolPaintSupport.h"

#include "platform/core/Archive.h"
#include "tools/DrawingTool_PitchFork.h"
#include "tools/DrawingTool_Rectangle.h"

namespace qrn::test {
namespace {

class BoxTools : public ToolPaintTest {};

TEST_F(BoxTools, RectangleDrawnRightToLeftIsFilledUnderAndOutlinedOver)
{
    auto tool = MakeTool(TOOL_RECTANGLE);
    AddAnchor(*tool, 300, 300);
    AddAnchor(*tool, 200, 200);
    painter.DrawToolFill(*tool);
    // Probed before the outline pass runs, so the blue centre can come only from DrawToolFill.
    EXPECT_EQ(Pixel(250, 250), RGB(0, 0, 255));
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("LineTo"), 4);
    EXPECT_EQ(Pixel(250, 300), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(200, 250), RGB(0, 0, 0));
    EXPECT_EQ(tool->GetHandles().size(), 8u);
}

TEST_F(BoxTools, PercentRulerDrawnUpwardsLabelsTheComplementLevel)
{
    auto tool = MakeTool(TOOL_PERCENTRULER);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    // The 38.2 places the level down from the top line, but 0% stands at the first anchor, here
    // the bottom one, so the label reads 100 - 38.2 = 61.80%.
    static_cast<DrawingTool_Rectangle*>(tool.get())->SetLevel(38.2);
    AddAnchor(*tool, 200, 400);  // bottom line first
    AddAnchor(*tool, 400, 200);
    painter.DrawTool(0, *tool);
    const DcRecord* level = dc.FindText("61.80%");
    const DcRecord* zero = dc.FindText("0%");
    const DcRecord* hundred = dc.FindText("100%");
    ASSERT_TRUE(level && zero && hundred);
    const int ly = 200 + 76;  // 38.2% of 200 below the top line
    EXPECT_EQ((zero->rect.top + zero->rect.bottom) / 2, 400);
    EXPECT_EQ((hundred->rect.top + hundred->rect.bottom) / 2, 200);
    EXPECT_EQ(level->rect.top, ly - level->rect.Height() / 2);
    EXPECT_EQ(level->rect.left, 410);
    ASSERT_EQ(tool->GetHandles().size(), 9u);
    // The ninth handle belongs to the level and stands half way between the anchors' columns: (200
    // + 400) / 2 = 300.
    EXPECT_EQ(tool->GetHandles()[8], CPoint(300, ly));
    EXPECT_EQ(Pixel(299, ly - 2), RGB(0, 0, 0));  // the level marker shows while unselected
    // Row 276 reads 200 - 276 / 4 = 131.00.
    EXPECT_NE(dc.FindText("131.00"), nullptr);    // the level's price, left of the first anchor
}

TEST_F(BoxTools, ChannelLabelsStandOutsideTheEndOfItsSecondAnchor)
{
    for (bool rightToLeft : {false, true}) {
        // Both turns print the same texts, so without this FindText could return a label of the
        // first channel.
        dc.ClearRecords();
        auto tool = MakeTool(TOOL_CHANNEL);
        tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
        AddAnchor(*tool, rightToLeft ? 400 : 200, 200);
        AddAnchor(*tool, rightToLeft ? 200 : 400, 300);
        painter.DrawTool(0, *tool);
        const DcRecord* top = dc.FindText("150.00");
        const DcRecord* bottom = dc.FindText("125.00");
        ASSERT_TRUE(top && bottom);
        // The side follows the drawing direction: a second anchor at 400 puts the label's left
        // edge at 410, one at 200 puts its right edge at 190, ten pixels clear either way.
        if (rightToLeft)
            EXPECT_EQ(top->rect.right, 190);
        else
            EXPECT_EQ(top->rect.left, 410);
    }
}

TEST_F(BoxTools, ChannelInAWindowLabelsOnTheStudysScale)
{
    const int pane = 'A' * 4;
    ToolPaneScale scale;
    scale.rect = CRect(0, 500, 700, 560);
    scale.hasStudy = true;
    scale.referenceValue = 40.0;
    scale.top = 100.0;
    chart.panes[pane] = scale;
    auto tool = MakeTool(TOOL_CHANNEL);
    tool->SetPaneCode(pane);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddAnchor(*tool, 200, 0);
    AddAnchor(*tool, 400, 0);
    // In a study's window the ratios scale the study's reference value, not a bar's price: 0.5 *
    // 40 = 20.00 and 1.5 * 40 = 60.00. They are set after AddAnchor, to replace what it stored for
    // row 0.
    tool->Points()[0].priceRatio = 0.5;
    tool->Points()[1].priceRatio = 1.5;
    painter.DrawTool(0, *tool);
    EXPECT_NE(dc.FindText("20.00"), nullptr);
    EXPECT_NE(dc.FindText("60.00"), nullptr);
}

TEST_F(BoxTools, SelectedCircleMarksOnlyItsSideMiddles)
{
    auto tool = MakeTool(TOOL_CIRCLE);
    tool->SetSelected(true);
    AddAnchor(*tool, 200, 200);
    AddAnchor(*tool, 400, 300);
    painter.DrawToolFill(*tool);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("FillSolidRect"), 0);
    const auto squares = dc.RecordsOf("Rectangle");
    ASSERT_EQ(squares.size(), 4u);
    // Each mark is a 4 pixel square round its point; this one is centred on (300, 200), the middle
    // of the top side.
    EXPECT_EQ(squares[0].rect, CRect(298, 198, 302, 202));
    // Both passes have run by now, so the count covers them together. The blue centre below shows
    // that the draw pass leaves the fill in place.
    EXPECT_EQ(Count("Ellipse"), 2);
    EXPECT_EQ(Count("LineTo"), 0);
    EXPECT_EQ(Pixel(300, 250), RGB(0, 0, 255));
}

TEST_F(BoxTools, ZoomBoxTakesTheComplementOfTheBackground)
{
    for (COLORREF bg : {RGB(255, 255, 255), RGB(0, 0, 0), RGB(10, 20, 30)}) {
        dc.ClearRecords();
        chart.background = bg;
        auto tool = MakeTool(TOOL_ZOOM);
        // The green pen must have no effect: on the background (10, 20, 30) the lines have to come
        // out as (245, 235, 225).
        tool->SetForegroundPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 200, 0)});
        AddAnchor(*tool, 200, 200);
        AddAnchor(*tool, 400, 300);
        painter.DrawTool(0, *tool);
        const auto lines = dc.RecordsOf("LineTo");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].pen.lopnColor, RGB(255 - GetRValue(bg), 255 - GetGValue(bg), 255 - GetBValue(bg)));
        EXPECT_EQ(Count("FillSolidRect"), 0);
    }
}

TEST_F(BoxTools, FibTimeZoneGetsBoxHandlesButNoLines)
{
    auto tool = MakeTool(TOOL_FIBTIMEZONE);
    AddAnchor(*tool, 200, 200);
    AddAnchor(*tool, 400, 300);
    painter.DrawToolFill(*tool);
    // Checked between the two passes, so it speaks for the fill pass alone.
    EXPECT_TRUE(dc.Records().empty());
    painter.DrawTool(0, *tool);
    EXPECT_EQ(tool->GetHandles().size(), 8u);
}

class FanTools : public ToolPaintTest {};

TEST_F(FanTools, GannFanDrawnDownRightLabelsUnderAndRightOfB)
{
    auto tool = MakeTool(TOOL_GANNFAN);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddAnchor(*tool, 100, 40);
    AddAnchor(*tool, 600, 440);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("LineTo"), 11);
    EXPECT_TRUE(HasSegment(CPoint(100, 40), CPoint(600, 440)));
    // Integer division: 500 / 8 is 62, so this line meets row 440 at x 162.
    EXPECT_TRUE(HasSegment(CPoint(100, 40), CPoint(100 + 500 / 8, 440)));
    const DcRecord* one = dc.FindText("1x1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->rect.left, 605);
    EXPECT_EQ(one->rect.top, 445);
    int rowLabels = 0;
    int columnLabels = 0;
    for (const DcRecord& r : dc.RecordsOf("DrawText")) {
        // The 1x1 label hangs off B's corner and would fit both tests below, so it is left out.
        // The others stand either in a row under the box or in a column to its right.
        if (r.text == "1x1")
            continue;
        if (r.rect.top == 445)
            ++rowLabels;
        else if (r.rect.left == 605)
            ++columnLabels;
    }
    EXPECT_EQ(rowLabels, 4);
    EXPECT_EQ(columnLabels, 4);
}

TEST_F(FanTools, NarrowGannFanKeepsOnlyLabelsThatClearTheirNeighbours)
{
    auto tool = MakeTool(TOOL_GANNFAN);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddAnchor(*tool, 100, 100);
    // The box is only 30 pixels wide, and the 1x8 line ends 30 / 8 = 3 pixels from A's column, so
    // the nine labels of a wide fan cannot all fit.
    AddAnchor(*tool, 130, 130);
    painter.DrawTool(0, *tool);
    EXPECT_NE(dc.FindText("1x1"), nullptr);
    EXPECT_LT(Count("DrawText"), 9);
}

TEST_F(FanTools, GannFanDrawnUpLeftEndsItsOneByEightLabelAtTheLine)
{
    auto tool = MakeTool(TOOL_GANNFAN);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddAnchor(*tool, 600, 440);
    AddAnchor(*tool, 100, 40);
    painter.DrawTool(0, *tool);
    const auto texts = dc.RecordsOf("DrawText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "1x8");
    // The line ends at x 600 - 62 = 538 on row 40; the label ends at that column, its bottom 5
    // pixels higher at 35.
    EXPECT_EQ(texts[0].rect.right, 600 - 500 / 8);
    EXPECT_EQ(texts[0].rect.bottom, 40 - 5);
}

TEST_F(FanTools, PitchforkShowsOnlyTheTickedExtensionWithItsNumber)
{
    auto tool = MakeTool(TOOL_PITCHFORK);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    static_cast<DrawingTool_PitchFork*>(tool.get())->ToggleExtension(2);  // extension "3"
    AddAnchor(*tool, 100, 300);  // pivot
    AddAnchor(*tool, 200, 200);  // picks
    AddAnchor(*tool, 200, 300);
    AddAnchor(*tool, 400, 250);  // median end
    AddAnchor(*tool, 400, 200);  // tine ends
    AddAnchor(*tool, 400, 300);
    painter.DrawTool(0, *tool);
    // Six anchors but four handles: the two tine ends get none.
    EXPECT_EQ(tool->GetHandles().size(), 4u);
    // half = (0, 50): extension 3 lies two half-steps beyond p2.
    EXPECT_TRUE(HasSegment(CPoint(200, 200), CPoint(200, 400)));
    // Seen from the middle of the picks, (200, 250), this is three half-steps of 50 down, row 400.
    // The base is drawn on to that point and the extension starts there.
    EXPECT_TRUE(HasSegment(CPoint(200, 400), CPoint(400, 400)));
    const auto texts = dc.RecordsOf("DrawText");
    ASSERT_EQ(texts.size(), 2u);  // measured, then drawn
    EXPECT_EQ(texts[0].flags & DT_CALCRECT, DT_CALCRECT);
    const DcRecord* label = &texts[1];
    EXPECT_EQ(label->text, "3");
    EXPECT_EQ(label->rect.left, 400);
    EXPECT_EQ(label->rect.top, 400);
}

TEST_F(FanTools, PitchforkIsHitAlongItsTinesWhereTheyAreDrawn)
{
    struct Case {
        const char* name;
        bool reopened;  // read back from its stored record
        int scroll;     // then the bars scrolled left by as many pixels
    };
    const Case cases[] = {
        {"reopened from its stored record", true, 0},
        {"scrolled after it was drawn", false, 100},
        {"reopened and scrolled", true, 100},
    };
    // The line drawn from a pick that is not the base between the picks.
    const auto tineFrom = [this](const CPoint& pick, const CPoint& otherPick) {
        // A segment counts only if it starts at the pick, so a line that merely ends there is
        // passed over. If none fits, the failure is noted and the pick itself returned, so the
        // test runs on.
        for (const auto& s : Segments())
            if (s.first == pick && s.second != otherPick)
                return s.second;
        ADD_FAILURE() << "no tine drawn from " << pick.x << "," << pick.y;
        return pick;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one chart, so the scroll of the case before is undone first.
        chart.scroll = 0;
        std::unique_ptr<DrawingTool> tool = MakeTool(TOOL_PITCHFORK);
        // MovePoint is given pixels, so the tool gets its mapping first. A fork read back below is
        // not given one by the test and has only its record and the next draw to go by.
        tool->SetMapping(&mapping);
        // Pivot, picks and the median's length: sloping tines.
        for (const CPoint& p : {CPoint(100, 400), CPoint(200, 200), CPoint(300, 300), CPoint(400, 100)}) {
            tool->MovePoint(-1, p.x, p.y, false);
            tool->MovePoint(-1, p.x, p.y, true);
        }
        painter.DrawTool(0, *tool);
        // Where the first tine ended before: as drawn, or unknown to a fork read back.
        const CPoint oldEnd = c.reopened ? CPoint(0, 0) : tineFrom(tool->GetHandles()[1], tool->GetHandles()[2]);
        if (c.reopened) {
            std::vector<uint8_t> bytes;
            CArchive out(bytes, CArchive::store);
            tool->Serialize(out, 28);
            CArchive in(bytes.data(), bytes.size());
            tool = ReadDrawingTool(in, 28, nullptr);
            ASSERT_TRUE(tool);
        }
        // Set after the reload and before the second draw, so positions kept from the first draw
        // are out of date when DrawTool runs again.
        chart.scroll = c.scroll;
        // tineFrom and the loop over the segments below must see the second draw only.
        dc.ClearRecords();
        painter.DrawTool(0, *tool);

        const std::vector<CPoint> h = tool->GetHandles();
        ASSERT_EQ(h.size(), 4u);
        for (const auto& [pick, other] : {std::pair(h[1], h[2]), std::pair(h[2], h[1])}) {
            const CPoint end = tineFrom(pick, other);
            const CPoint middle((pick.x + end.x) / 2, (pick.y + end.y) / 2);
            // The point is taken from the tine as drawn now; a hit test still working with
            // positions from before the reload or scroll could miss it.
            EXPECT_TRUE(tool->HitTest(middle.x, middle.y)) << middle.x << "," << middle.y;
        }
        // Four fifths of the way from the first pick to where its tine ended
        // before, clear of every line drawn now.
        const CPoint stale(h[1].x + (oldEnd.x - h[1].x) * 4 / 5, h[1].y + (oldEnd.y - h[1].y) * 4 / 5);
        // Guards the check after it: with a drawn line near the stale point, a hit there would be
        // right and prove nothing. For a reopened fork the point lies on the way to (0, 0); from a
        // pick at (200, 200) it is (40, 40).
        for (const auto& s : Segments())
            ASSERT_FALSE(DrawingTool::IsNearSegment(s.first, s.second, stale.x, stale.y));
        EXPECT_FALSE(tool->HitTest(stale.x, stale.y)) << stale.x << "," << stale.y;
    }
}

TEST_F(FanTools, PitchforkBeingPlacedIsDotted)
{
    auto tool = MakeTool(TOOL_PITCHFORK);
    AddAnchor(*tool, 100, 300);
    AddAnchor(*tool, 200, 200);
    AddAnchor(*tool, 200, 300);
    painter.DrawTool(0, *tool);
    const auto lines = dc.RecordsOf("LineTo");
    // The pivot and both picks are placed but the median end is not, which leaves two lines. The
    // mask keeps just the style bits of the pen for the comparison.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.lopnStyle & PS_STYLE_MASK, PS_DOT);
}

} // namespace
} // namespace qrn::test
