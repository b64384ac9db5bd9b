/*
 * Checks the painting of Fibonacci arcs, time zones and rulers from the calls a draw leaves in the
 * recording context. Each test places two anchors in pixels, A and then B, chooses the parts to
 * show by flags, draws, and looks up texts, lines or shapes. Direction matters: whether B lies
 * above or below A changes the row and the pen style of a ruler's extensions.
 */
#include "tests/painter/tools/ToolPaintSupport.h"

#include "tools/DrawingTool_Rectangle.h"

#include <algorithm>

namespace qrn::test {
namespace {

class FibonacciTools : public ToolPaintTest {
protected:
    std::vector<int> VerticalLineColumns() const
    {
        std::vector<int> xs;
        // The columns come in drawing order with repeats kept; a segment of no length has equal
        // rows and is skipped.
        for (const auto& s : Segments())
            if (s.first.x == s.second.x && s.first.y != s.second.y)
                xs.push_back(s.first.x);
        return xs;
    }
};

TEST_F(FibonacciTools, ArcDrawnUpwardsShowsLowerHalvesAndLabelsAboveB)
{
    auto tool = MakeTool(TOOL_FIBARC);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_OUTER_LEVELS | TOOL_FLAG_FIB_ARC_RETRACEMENTS);
    AddAnchor(*tool, 200, 400);
    AddAnchor(*tool, 200, 200);  // B above A
    painter.DrawTool(0, *tool);
    const auto arcs = dc.RecordsOf("Arc");
    ASSERT_EQ(arcs.size(), 7u);
    // The first is the 38.2% arc: radius floor(200 * 0.382) = 76, from its left end to its right end.
    EXPECT_EQ(arcs[0].rect, CRect(124, 124, 276, 276));
    // GDI draws arcs counterclockwise by default, so one that starts at the left end and stops at
    // the right runs through the bottom and shows the lower half.
    EXPECT_EQ(arcs[0].points[0], CPoint(124, 200));
    const auto labels = dc.RecordsOf("TextOut");
    // Two labels for each of the seven arcs. The escapement is in tenths of a degree, so 900 turns
    // the text to read upwards.
    ASSERT_EQ(labels.size(), 14u);
    for (const DcRecord& r : labels) {
        EXPECT_EQ(r.font.lfEscapement, 900);
        EXPECT_LT(r.points[0].y, 200);
    }
}

TEST_F(FibonacciTools, TimeZonesStandOnFibonacciCountsOfBars)
{
    auto tool = MakeTool(TOOL_FIBTIMEZONE);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    chart.tick = 8;
    // Bar 121 stands 121 * 8 = 968 pixels right of the origin, so the pane is widened to take it
    // in.
    chart.pricePane = CRect(0, 0, 2000, 500);
    const int bar100 = FakeToolChart::kOriginX + 100 * 8;
    AddAnchor(*tool, bar100, 100);
    AddAnchor(*tool, bar100 + 21 * 8 + 3, 300);  // just past bar 121
    painter.DrawTool(0, *tool);
    std::vector<int> bars;
    for (int x : VerticalLineColumns())
        bars.push_back((x - FakeToolChart::kOriginX) / 8);
    // The counts from bar 100 are 0, 1, 1, 2, 3, 5, 8, 13 and 21; the next, 34, lies past B. The 1
    // comes twice, hence two lines on bar 101 and two texts "1". B's own column also divides down
    // to 121, so a side line drawn there would show up as a second 121.
    EXPECT_EQ(bars, (std::vector<int>{100, 101, 101, 102, 103, 105, 108, 113, 121}));
    EXPECT_EQ(CountText("1"), 2);
    EXPECT_NE(dc.FindText("21"), nullptr);
}

TEST_F(FibonacciTools, TimeZoneNumbersOneToThreeDisappearOnNarrowBars)
{
    auto tool = MakeTool(TOOL_FIBTIMEZONE);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    // At 2 pixels a bar the zones 1, 2 and 3 stand only 2 pixels apart, while zone 5 is already 10
    // pixels from A.
    chart.tick = 2;
    AddAnchor(*tool, 100, 100);
    AddAnchor(*tool, 200, 300);
    painter.DrawTool(0, *tool);
    // FindText has to match a whole text here: "13" is still drawn while "1" must not be found.
    for (const char* gone : {"1", "2", "3"})
        EXPECT_EQ(dc.FindText(gone), nullptr) << gone;
    for (const char* kept : {"0", "5", "8", "13"})
        EXPECT_NE(dc.FindText(kept), nullptr) << kept;
}

TEST_F(FibonacciTools, RulerPredictionTagsReadTheLevelAndItsProjection)
{
    auto tool = MakeTool(TOOL_FIBRULER);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_PREDICTIONS);
    // A level of 61.8 leaves 38.2 of the move, the figure that returns in 138.2% and -38.2% below.
    static_cast<DrawingTool_Rectangle*>(tool.get())->SetLevel(61.8);
    AddAnchor(*tool, 200, 400);
    AddAnchor(*tool, 400, 200);
    painter.DrawTool(0, *tool);
    EXPECT_NE(dc.FindText("61.8%"), nullptr);
    EXPECT_NE(dc.FindText("138.2%"), nullptr);
    EXPECT_EQ(Count("FillRgn"), 4);
    EXPECT_EQ(tool->GetHandles().size(), 9u);  // the C point is a handle
    EXPECT_NE(dc.FindText("-38.2%"), nullptr);
    EXPECT_EQ(dc.FindText("0.0%"), nullptr);  // B's row has only its price
    EXPECT_NE(dc.FindText("150.00"), nullptr);
}

TEST_F(FibonacciTools, RulerDivisionLevelsChangeTheOuterExtensionAndProjectionTexts)
{
    struct Case {
        bool division;
        std::vector<std::string> texts;
    };
    for (const Case& c : {Case{true, {"-76.4%", "-130.9%", "130.9%"}}, Case{false, {"-78.6%", "-127.2%", "127.2%"}}}) {
        dc.ClearRecords();
        auto tool = MakeTool(TOOL_FIBRULER);
        // One flag changes the inner and the outer figures together: 100 / 0.764 is 130.9 and 100
        // / 0.786 is 127.2.
        tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_OUTER_LEVELS | TOOL_FLAG_EXTEND | TOOL_FLAG_PROJECTIONS |
                       (c.division ? static_cast<uint32_t>(TOOL_FLAG_LEVEL_764) : 0u));
        AddAnchor(*tool, 200, 400);
        AddAnchor(*tool, 400, 200);
        painter.DrawTool(0, *tool);
        for (const std::string& t : c.texts)
            EXPECT_NE(dc.FindText(t), nullptr) << t;
    }
}

TEST_F(FibonacciTools, RulerWithoutTextDrawsFourSmallPointBoxesAndNoLabels)
{
    auto tool = MakeTool(TOOL_FIBRULER);
    // Predictions are on but text is off, so plain 4 by 4 boxes are expected and no text at all.
    tool->SetFlags(TOOL_FLAG_PREDICTIONS);
    AddAnchor(*tool, 200, 400);
    AddAnchor(*tool, 400, 200);
    painter.DrawTool(0, *tool);
    const auto boxes = dc.RecordsOf("Rectangle");
    ASSERT_EQ(boxes.size(), 4u);
    for (const DcRecord& r : boxes) {
        EXPECT_EQ(r.rect.Width(), 4);
        EXPECT_EQ(r.rect.Height(), 4);
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(FibonacciTools, RulerExtensionsAreDottedOnUpwardMovesAndDashedOtherwise)
{
    for (bool upward : {true, false}) {
        dc.ClearRecords();
        auto tool = MakeTool(TOOL_FIBRULER);
        tool->SetFlags(TOOL_FLAG_EXTEND);
        AddAnchor(*tool, 200, upward ? 300 : 200);
        AddAnchor(*tool, 400, upward ? 200 : 300);
        painter.DrawTool(0, *tool);
        // The move is 100 pixels and the 127 is counted back from B: row 327 when drawn upwards,
        // 27 past A at 300, and row 173 when drawn downwards, 27 past A at 200.
        const int extensionRow = upward ? 200 + 127 : 300 - 127;  // 1.272 of the move beyond A
        bool found = false;
        for (const DcRecord& r : dc.RecordsOf("LineTo"))
            if (r.points[0].y == extensionRow && r.points[1].y == extensionRow) {
                found = true;
                EXPECT_EQ(r.pen.lopnStyle & PS_STYLE_MASK, upward ? PS_DOT : PS_DASH);
            }
        // Without this a ruler with no line on that row would pass, since the style check would
        // never run.
        EXPECT_TRUE(found) << upward;
    }
}

} // namespace
} // namespace qrn::test
