/*
 * Checks how chart tools are painted: a fill pass through DrawToolFills, an outline pass through
 * DrawTools, and the mapping in MapToolAnchors that turns a tool's stored anchors into pixels. The
 * tests arrange the fixture's chart, call its painter, then look at the calls recorded by dc or at
 * the pixels left behind. Records pile up within a test, so a count covers the painter calls made
 * up to that point. The last test stands apart and checks only how tool values are formatted as
 * text.
 */
#include "tests/painter/tools/ToolPaintSupport.h"

#include "painter/tools/ToolRenderers.h"

namespace qrn::test {
namespace {

class ToolPasses : public ToolPaintTest {};

TEST_F(ToolPasses, ToolOfTheOtherClassIsNeitherFilledNorOutlinedAndKeepsItsHandles)
{
    auto rect = MakeTool(TOOL_RECTANGLE);
    AddAnchor(*rect, 200, 100);
    AddAnchor(*rect, 300, 200);
    // A planted handle: drawing the rectangle would replace it with eight, so finding one
    // afterwards shows that the skipped tool was not touched.
    rect->Handles() = {CPoint(1, 2)};
    // The chart holds a bare pointer, so the local owner has to outlive the draw calls.
    chart.tools = {rect.get()};
    chart.timeFrame = 3;  // 60 minutes
    painter.DrawToolFills();
    painter.DrawTools(0);
    EXPECT_EQ(Count("FillSolidRect"), 0);
    EXPECT_EQ(Count("LineTo"), 0);
    ASSERT_EQ(rect->GetHandles().size(), 1u);

    chart.timeFrame = 5;
    painter.DrawToolFills();
    painter.DrawTools(0);
    EXPECT_EQ(Count("FillSolidRect"), 1);
    EXPECT_EQ(rect->GetHandles().size(), 8u);
    EXPECT_EQ(Pixel(250, 150), RGB(0, 0, 255));  // filled under where the bars go
}

TEST_F(ToolPasses, ToolUnderConstructionIsDrawnAfterTheListInBothPasses)
{
    auto listed = MakeTool(TOOL_RECTANGLE);
    AddAnchor(*listed, 200, 100);
    AddAnchor(*listed, 300, 200);
    auto placing = MakeTool(TOOL_RECTANGLE);
    // The background pen supplies the fill colour, which tells this rectangle's fill from the
    // listed one's.
    placing->SetBackgroundPen(LOGPEN{PS_SOLID, {1, 0}, RGB(255, 0, 0)});
    AddAnchor(*placing, 250, 150);
    AddAnchor(*placing, 350, 250);
    chart.tools = {listed.get()};
    chart.newTool = placing.get();
    painter.DrawToolFills();
    const auto fills = dc.RecordsOf("FillSolidRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].color, RGB(255, 0, 0));
    // The rectangles overlap from (250, 150) to (300, 200). This pixel lies in both, so red means
    // that the tool being placed was filled last.
    EXPECT_EQ(Pixel(270, 170), RGB(255, 0, 0));
    painter.DrawTools(0);
    EXPECT_EQ(placing->GetHandles().size(), 8u);
}

TEST_F(ToolPasses, KindsWithoutFillAreLeftOutOfPassOne)
{
    for (int kind : {TOOL_ZOOM, TOOL_FIBTIMEZONE, TOOL_LINE}) {
        auto tool = MakeTool(kind);
        AddAnchor(*tool, 200, 100);
        AddAnchor(*tool, 300, 200);
        painter.DrawToolFill(*tool);
    }
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(ToolPasses, BarOffsetMovesTheAnchorByHalfBarSpacingsUnlessSnapped)
{
    chart.tick = 7;
    auto tool = MakeTool(TOOL_LINE);
    AddAnchor(*tool, 100 + 7 * 3, 100);
    tool->Points()[0].barOffset = 1.0;
    // The column is 100 + 7 * 3 = 121, and an offset of 1.0 adds half of the spacing 7, with 3.5
    // cut to 3. The snap flag makes the mapping ignore the offset.
    EXPECT_EQ(painter.MapToolAnchors(*tool).points[0].x, 121 + 3);
    tool->SetFlags(TOOL_FLAG_SNAP);
    EXPECT_EQ(painter.MapToolAnchors(*tool).points[0].x, 121);
}

TEST_F(ToolPasses, AnchorsFollowTheReferenceBarsOpen)
{
    auto tool = MakeTool(TOOL_LINE);
    AddAnchor(*tool, 200, 400);  // price 100 on an open of 100
    EXPECT_EQ(painter.MapToolAnchors(*tool).points[0].y, 400);
    chart.referenceOpen = 110.0;
    // The anchor keeps a ratio to the open, not a price. At an open of 110 the ratio 1.0 means
    // price 110, and the 10 points of difference move it up 40 pixels, from 400 to 360.
    EXPECT_EQ(painter.MapToolAnchors(*tool).points[0].y, 360);
}

TEST_F(ToolPasses, AnchorWithoutBarsKeepsThePreviousRow)
{
    auto tool = MakeTool(TOOL_LINE);
    AddAnchor(*tool, 200, 400);
    AddAnchor(*tool, 300, 200);
    chart.hasData = false;
    const auto anchors = painter.MapToolAnchors(*tool);
    // Without bars only the column can be worked out. The row stays at its starting value 0, and
    // the second anchor takes over that same row.
    EXPECT_EQ(anchors.points[0], CPoint(200, 0));
    EXPECT_EQ(anchors.points[1], CPoint(300, 0));
}

TEST_F(ToolPasses, ToolInAnIndicatorWindowFollowsItsStudysDisplayScale)
{
    const int pane = 'B' * 4 + 1;
    ToolPaneScale scale;
    scale.rect = CRect(0, 500, 700, 600);
    scale.hasStudy = true;
    scale.referenceValue = 50.0;
    scale.top = 100.0;
    scale.bottom = 0.0;
    chart.panes[pane] = scale;
    auto tool = MakeTool(TOOL_LINE);
    tool->SetPaneCode(pane);
    AddAnchor(*tool, 200, 0);
    // The ratio multiplies the study's reference value, 1.5 * 50 = 75. On a scale from 100 down to
    // 0 over rows 500 to 600 this lies 25 pixels below the top, at 525.
    tool->Points()[0].priceRatio = 1.5;  // value 75
    ToolAnchors anchors = painter.MapToolAnchors(*tool);
    EXPECT_EQ(anchors.points[0].y, 525);
    EXPECT_EQ(anchors.pane, scale.rect);
    EXPECT_DOUBLE_EQ(anchors.studyValue, 50.0);

    chart.panes[pane].top = 200.0;  // the study was rescaled
    // (200 - 75) / 200 * 100 = 62.5 pixels below row 500, cut to 562.
    EXPECT_EQ(painter.MapToolAnchors(*tool).points[0].y, 562);

    chart.panes[pane].bottom = 200.0;  // an empty range maps over a range of 1
    // Top and bottom are equal here, so dividing by the real range would divide by zero. With a
    // range of 1 the anchor lands far below the pane instead.
    EXPECT_EQ(painter.MapToolAnchors(*tool).points[0].y, 500 + 125 * 100);
}

TEST_F(ToolPasses, ToolWhoseWindowIsMissingDrawsNothing)
{
    auto tool = MakeTool(TOOL_LINE);
    // The test adds no pane under this code, so the tool has no window to be clipped to.
    tool->SetPaneCode('C' * 4);
    AddAnchor(*tool, 200, 100);
    AddAnchor(*tool, 300, 200);
    chart.tools = {tool.get()};
    painter.DrawTools(0);
    EXPECT_EQ(Count("LineTo"), 1);       // drawn into an empty clip region
    for (int x = 0; x < 800; x += 7)
        for (int y = 0; y < 600; y += 7)
            ASSERT_EQ(Pixel(x, y), RGB(255, 255, 255));
}

TEST_F(ToolPasses, SelectedToolShowsFourPixelSquaresInItsPenColour)
{
    auto tool = MakeTool(TOOL_MULTILINE);
    tool->SetForegroundPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 128, 0)});
    AddAnchor(*tool, 200, 100);
    AddAnchor(*tool, 300, 200);
    tool->SetSelected(true);
    painter.DrawTool(0, *tool);
    const auto squares = dc.RecordsOf("FillSolidRect");
    ASSERT_EQ(squares.size(), 2u);
    // The square runs from 2 pixels before the anchor (200, 100) to 2 after it. Right and bottom
    // edges are exclusive, so column 201 is painted and column 202 stays white.
    EXPECT_EQ(squares[0].rect, CRect(198, 98, 202, 102));
    EXPECT_EQ(squares[0].color, RGB(0, 128, 0));
    EXPECT_EQ(Pixel(198, 98), RGB(0, 128, 0));
    EXPECT_EQ(Pixel(201, 101), RGB(0, 128, 0));
    EXPECT_EQ(Pixel(202, 99), RGB(255, 255, 255));
}

TEST_F(ToolPasses, BracketsAreHalfCirclesOfRadiusSevenAndLabelsStandNinePixelsAway)
{
    painter.DrawLabelBrackets(100, 100, LABEL_ABOVE | LABEL_BELOW);
    const auto arcs = dc.RecordsOf("Arc");
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].rect, CRect(93, 93, 107, 107));
    painter.DrawPointLabel(100, 100, "ab", LABEL_ABOVE);
    painter.DrawPointLabel(100, 100, "ab", LABEL_BELOW);
    const auto texts = dc.RecordsOf("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rect.bottom, 91);
    EXPECT_EQ(texts[1].rect.top, 109);
    EXPECT_EQ(texts[0].flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The label is centred on x = 100, and an odd width puts the spare pixel on the left: 12 wide
    // gives 94 to 106 with sum 200, 13 wide gives 93 to 106 with sum 199.
    EXPECT_EQ(texts[0].rect.left + texts[0].rect.right, 200 - (texts[0].rect.Width() % 2));
}

TEST_F(ToolPasses, KindOutsideTheTableDrawsNothing)
{
    auto tool = MakeTool(TOOL_LINE);
    AddAnchor(*tool, 200, 100);
    AddAnchor(*tool, 300, 200);
    // The kind is changed only after the tool was built as a valid line with two anchors, so the
    // kind alone can be the reason that nothing is drawn.
    tool->SetToolType(27);
    painter.DrawTool(0, *tool);
    painter.DrawToolFill(*tool);
    EXPECT_TRUE(dc.Records().empty());
}

} // namespace
} // namespace qrn::test

#include "painter/tools/ToolText.h"

namespace qrn::test {
namespace {

// Plain printf would give "-0.00" for -0.001. The minus goes only when all printed digits are
// zero, so -0.01 keeps it, and the rule also holds when the number sits inside other text.
TEST(ToolText, NumbersThatPrintAsZeroShowNoMinus)
{
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{-0.0, "0.00"}, Case{-0.001, "0.00"}, Case{-0.01, "-0.01"}, Case{-38.2, "-38.20"}}) {
        EXPECT_EQ(FormatToolText("%.2f", c.value), c.text);
        EXPECT_EQ(FormatToolText("($%.2f)", c.value), std::string("($") + c.text + ")");
    }
    EXPECT_EQ(FormatToolText("-38.2%%"), "-38.2%");
}

} // namespace
} // namespace qrn::test
