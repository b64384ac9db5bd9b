/*
 * Paints the tools built from a chain of points and checks their labels, lines, brackets, marks
 * and fills. Most shapes come from a zig-zag helper, since label placement depends on whether a
 * point is a peak, a trough or part of a steady rise. Labels and brackets are drawn segment by
 * segment, so an inner point is labelled twice, and tests that care about the wording compare
 * distinct texts instead of counts. Fills have a painter call of their own, made before the one
 * that draws the lines.
 */
#include "tests/painter/tools/ToolPaintSupport.h"

#include "tools/DrawingTool_MultiLine.h"

#include <algorithm>

namespace qrn::test {
namespace {

class MultiPointTools : public ToolPaintTest {
protected:
    // The texts drawn, empty ones left out, each once in order of first appearance.
    std::vector<std::string> DistinctTexts() const
    {
        // Order matters to the callers, which compare the result with a literal list, so repeats
        // are searched for in the output instead of being sorted out.
        std::vector<std::string> out;
        for (const std::string& t : Texts())
            if (!t.empty() && std::find(out.begin(), out.end(), t) == out.end())
                out.push_back(t);
        return out;
    }
    // A zig-zag of n points, 20 pixels apart.
    void AddZigZag(DrawingTool& tool, int n)
    {
        // Odd points sit at row 100 and even ones at row 200. Rows grow downwards, so odd points
        // are the peaks.
        for (int i = 0; i < n; ++i)
            AddAnchor(tool, 100 + 20 * i, i % 2 ? 100 : 200);
    }
};

TEST_F(MultiPointTools, MultiLineLetterStyleStartsOverAfterZ)
{
    auto tool = MakeTool(TOOL_MULTILINE);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    tool->SetOptional(6);
    // Twenty-eight points make 27 segments, and each one labels both its ends. Point 25 is the
    // only "z" and is drawn twice, while "b" comes twice from point 1 and once from the last
    // point, 27.
    AddZigZag(*tool, 28);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(CountText("a"), 3);  // point 0 once, point 26 from both its segments
    EXPECT_EQ(CountText("b"), 3);
    EXPECT_EQ(CountText("z"), 2);
    EXPECT_EQ(DistinctTexts().size(), 26u);
}

TEST_F(MultiPointTools, LabelStylesOfTheMultiLine)
{
    struct Case {
        int style;
        std::vector<std::string> texts;
    };
    // Style 12 has no label form, so it draws no text while its brackets remain.
    const Case cases[] = {
        {0, {"1", "2", "3"}},       {1, {"(1)", "(2)", "(3)"}},   {2, {"i", "ii", "iii"}},
        {3, {"(i)", "(ii)", "(iii)"}}, {4, {"I", "II", "III"}},   {5, {"(I)", "(II)", "(III)"}},
        {7, {"(a)", "(b)", "(c)"}},  {8, {"A", "B", "C"}},         {9, {"(A)", "(B)", "(C)"}},
        {12, {}},
    };
    for (const Case& c : cases) {
        dc.ClearRecords();
        auto tool = MakeTool(TOOL_MULTILINE);
        tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_SHOW_ARCS);
        tool->SetOptional(c.style);
        AddZigZag(*tool, 3);
        painter.DrawTool(0, *tool);
        EXPECT_EQ(DistinctTexts(), c.texts) << c.style;
        // Three points make two segments with two arcs each.
        EXPECT_EQ(Count("Arc"), 4) << c.style;  // brackets whatever the style
    }
}

TEST_F(MultiPointTools, LinesOfALabelledToolShowOnlyWhenSelectedOrAlwaysShown)
{
    struct Case {
        uint32_t flags;
        bool selected;
        int lines;
    };
    // Four points give three lines. Asking for text or arcs hides them unless the tool is selected
    // or the always-lines flag is set, and with no flags at all they show.
    for (const Case& c : {Case{TOOL_FLAG_SHOW_TEXT, false, 0}, Case{TOOL_FLAG_SHOW_TEXT, true, 3},
                          Case{TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_ALWAYS_LINES, false, 3}, Case{0, false, 3},
                          Case{TOOL_FLAG_SHOW_ARCS, false, 0}}) {
        dc.ClearRecords();
        auto tool = MakeTool(TOOL_MULTILINE);
        tool->SetFlags(c.flags);
        tool->SetSelected(c.selected);
        AddZigZag(*tool, 4);
        painter.DrawTool(0, *tool);
        EXPECT_EQ(Count("LineTo"), c.lines) << c.flags << " " << c.selected;
    }
}

TEST_F(MultiPointTools, RisingLineLabelsInnerPointsOnBothSidesZigZagOnOne)
{
    auto rising = MakeTool(TOOL_MULTILINE);
    rising->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddAnchor(*rising, 100, 300);
    AddAnchor(*rising, 200, 200);
    AddAnchor(*rising, 300, 100);
    painter.DrawTool(0, *rising);
    std::vector<int> sides;
    for (const DcRecord& r : dc.RecordsOf("DrawText")) {
        // Point 1 lies on row 200, so a label whose top is below that row belongs to the lower
        // side. The records are in drawing order: the first leg puts its copy above, the second
        // below.
        if (r.text == "2")
            sides.push_back(r.rect.top > 200 ? LABEL_BELOW : LABEL_ABOVE);
    }
    EXPECT_EQ(sides, (std::vector<int>{LABEL_ABOVE, LABEL_BELOW}));

    dc.ClearRecords();
    auto zig = MakeTool(TOOL_MULTILINE);
    zig->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddZigZag(*zig, 3);  // point 1 is a peak at row 100
    painter.DrawTool(0, *zig);
    int copies = 0;
    for (const DcRecord& r : dc.RecordsOf("DrawText")) {
        if (r.text == "2") {
            // Both segments that meet at a peak place the label on its outer side, clear of the
            // lines.
            EXPECT_LT(r.rect.bottom, 100);
            ++copies;
        }
    }
    // The count makes sure the check inside the loop really ran, once for each segment.
    EXPECT_EQ(copies, 2);
}

TEST_F(MultiPointTools, HeadAndShouldersNecklineShowsEvenWithLinesHidden)
{
    auto tool = MakeTool(TOOL_HEADSHOULDER);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddZigZag(*tool, 7);
    painter.DrawTool(0, *tool);
    ASSERT_EQ(Count("LineTo"), 1);
    // The neckline joins the last two of the seven points: point 5 at (200, 100) and point 6 at
    // (220, 200).
    EXPECT_TRUE(HasSegment(CPoint(200, 100), CPoint(220, 200)));
    EXPECT_EQ(DistinctTexts(), (std::vector<std::string>{"LS", "H", "RS"}));

    dc.ClearRecords();
    auto five = MakeTool(TOOL_HEADSHOULDER);
    AddZigZag(*five, 5);
    painter.DrawTool(0, *five);
    // These are the four ordinary segments of five points, visible because no text or arcs were
    // asked for.
    EXPECT_EQ(Count("LineTo"), 4);  // no neckline
}

TEST_F(MultiPointTools, ElliottWaveCountsImpulseThenCorrectiveLetters)
{
    struct Case {
        int style;
        std::vector<std::string> texts;
    };
    // The style changes the five impulse labels, while the corrective ones stay capital letters,
    // bracketed in style 3. Style 15 has no impulse labels, yet A, B and C still appear.
    const Case cases[] = {
        {2, {"i", "ii", "iii", "iv", "v", "A", "B", "C"}},
        {3, {"(i)", "(ii)", "(iii)", "(iv)", "(v)", "(A)", "(B)", "(C)"}},
        {0, {"1", "2", "3", "4", "5", "A", "B", "C"}},
        {6, {"a", "b", "c", "d", "e", "A", "B", "C"}},
        {15, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        dc.ClearRecords();
        auto tool = MakeTool(TOOL_ELLIOTWAVE);
        tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
        tool->SetOptional(c.style);
        AddZigZag(*tool, 10);  // the tenth point gets no label
        painter.DrawTool(0, *tool);
        EXPECT_EQ(DistinctTexts(), c.texts) << c.style;
    }
}

TEST_F(MultiPointTools, ElliottWaveWithArcsButNoTextShowsOnlyBracketsUntilSelected)
{
    auto tool = MakeTool(TOOL_ELLIOTWAVE);
    tool->SetFlags(TOOL_FLAG_SHOW_ARCS);
    AddZigZag(*tool, 4);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("LineTo"), 0);
    // Three segments with two arcs each. Selecting the tool below adds the three lines and a
    // square on each of the four points.
    EXPECT_EQ(Count("Arc"), 6);
    dc.ClearRecords();
    tool->SetSelected(true);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("LineTo"), 3);
    EXPECT_EQ(Count("FillSolidRect"), 4);
}

TEST_F(MultiPointTools, DartHeadIsTallerWhenTheSecondLegFalls)
{
    auto rising = MakeTool(TOOL_DART);
    AddAnchor(*rising, 100, 300);
    AddAnchor(*rising, 200, 200);
    AddAnchor(*rising, 300, 100);  // second leg rises: an 8-pixel head pointing down
    painter.DrawTool(0, *rising);
    auto marks = dc.RecordsOf("FillRgn");
    // The size is asserted before indexing. Mark 0 is the tail at the first point and mark 1 the
    // head at the middle one.
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[1].rect.top, 200 - 3);  // base 3 above the point, apex 5 below
    EXPECT_LT(marks[0].rect.left, 100);  // the tail barb: below and left of point 0
    EXPECT_GE(marks[0].rect.top, 300);

    dc.ClearRecords();
    auto falling = MakeTool(TOOL_DART);
    AddAnchor(*falling, 100, 300);
    AddAnchor(*falling, 200, 100);
    AddAnchor(*falling, 300, 200);
    painter.DrawTool(0, *falling);
    marks = dc.RecordsOf("FillRgn");
    ASSERT_EQ(marks.size(), 3u);
    // The apex 5 above the point reaches higher than the short head's base.
    EXPECT_LT(marks[1].rect.top, 100 - 3);
    // The top is given as a range, above 97 but no higher than 95, so the test does not depend on
    // how the region's edge is rounded.
    EXPECT_GE(marks[1].rect.top, 100 - 5);
    EXPECT_EQ(Pixel(200, 97), RGB(0, 0, 255));  // head pointing up, filled in the fill colour
}

TEST_F(MultiPointTools, TrendChannelFillsATriangleThenTheQuadrilateral)
{
    auto tool = MakeTool(TOOL_TRENDCHANNEL);
    AddAnchor(*tool, 100, 300);
    AddAnchor(*tool, 300, 100);
    AddAnchor(*tool, 100, 400);
    // The fill goes first so that the outline is painted over it.
    painter.DrawToolFill(*tool);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("FillRgn"), 1);
    // With three anchors the second line runs from the end of the first to the new point, which
    // closes the triangle on two sides.
    EXPECT_EQ(Count("LineTo"), 2);
    EXPECT_TRUE(HasSegment(CPoint(300, 100), CPoint(100, 400)));

    dc.ClearRecords();
    AddAnchor(*tool, 300, 200);
    painter.DrawToolFill(*tool);
    painter.DrawTool(0, *tool);
    EXPECT_TRUE(HasSegment(CPoint(100, 400), CPoint(300, 200)));
    // At column 200 the triangle covered rows 200 to 250, while the two parallel lines enclose
    // rows 200 to 300. Row 280 is therefore blue only if the four-sided shape was filled.
    EXPECT_EQ(Pixel(200, 280), RGB(0, 0, 255));
}

TEST_F(MultiPointTools, WedgeBeingPlacedIsADottedLineWithoutFill)
{
    auto tool = MakeTool(TOOL_WEDGE);
    AddAnchor(*tool, 100, 300);
    AddAnchor(*tool, 100, 100);
    painter.DrawToolFill(*tool);
    painter.DrawTool(0, *tool);
    // Two anchors enclose no area, so even the explicit fill call must record nothing.
    EXPECT_EQ(Count("FillRgn"), 0);
    const auto lines = dc.RecordsOf("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.lopnStyle & PS_STYLE_MASK, PS_DOT);
}

TEST_F(MultiPointTools, TrendFanMarksItsPointsAndLabelsBeyondTheLineEnds)
{
    auto tool = MakeTool(TOOL_MULTIFAN);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    tool->SetOptional(6);
    AddAnchor(*tool, 100, 300);
    AddAnchor(*tool, 100, 200);  // vertical, pointing up
    AddAnchor(*tool, 200, 400);  // right and down
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("FillSolidRect"), 3);  // unselected, marks still shown
    const DcRecord* a = dc.FindText("a");
    const DcRecord* b = dc.FindText("b");
    ASSERT_TRUE(a && b);
    // The label's centre lies 15 pixels past the line's end, in the line's direction: 200 - 15 for
    // the vertical one. On the diagonal 15 / sqrt(2) is about 10.6, cut to 10, hence (210, 410).
    EXPECT_EQ((a->rect.top + a->rect.bottom) / 2, 185);
    EXPECT_EQ((a->rect.left + a->rect.right) / 2, 100);
    EXPECT_EQ((b->rect.left + b->rect.right) / 2, 210);
    EXPECT_EQ((b->rect.top + b->rect.bottom) / 2, 410);
}

} // namespace
} // namespace qrn::test
