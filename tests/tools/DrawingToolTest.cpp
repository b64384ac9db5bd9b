/*
 * Checks how a drawing tool turns mouse positions into anchors and back, hits its handles and
 * lines, and sorts tool kinds. Most cases place points with MovePoint, then read the stored anchor
 * or map it back with AnchorToScreen. LinearToolMap stands in for the chart, and the expected
 * figures fit a plain scale: bar n at x = 10n and price p at y = 1000 - 10p, so y 400 is price 60.
 * A tool with neither chart nor mapping works on raw screen points instead.
 */
#include "tests/tools/LinearToolMap.h"
#include "tools/DrawingTool.h"
#include "tools/DrawingTool_Text.h"

#include <gtest/gtest.h>

using qrn::test::LinearToolMap;

TEST(DrawingTool, PaneCodeSplitsIntoLetterAndSlot)
{
    DrawingTool tool(nullptr, TOOL_LINE);
    EXPECT_EQ(tool.GetPaneCode(), 0);
    EXPECT_EQ(tool.GetPaneLetter(), 0);
    // The code is the letter times 4 plus the slot: 'B' is 66, so 66 * 4 + 2 = 266, and 'C' in
    // slot 1 gives 67 * 4 + 1 = 269.
    EXPECT_EQ(tool.SetPane('B', 2), 266);
    tool.SetPane('A' + 2, 1);
    EXPECT_EQ(tool.GetPaneCode(), 269);
    EXPECT_EQ(tool.GetPaneLetter(), 'C');
    EXPECT_EQ(tool.GetPaneIndex(), 1);
}

// Without a chart a tool keeps the screen points it is given as its handles.
TEST(DrawingTool, UnmappedToolKeepsScreenHandles)
{
    DrawingTool tool(nullptr, TOOL_RECTANGLE);
    // Index -1 appends a point, while 7 addresses that handle directly. Only the first call passes
    // true, and the count of fixed handles stays at 1.
    tool.MovePoint(-1, 10, 20, true);
    tool.MovePoint(7, 50, 60, false);
    EXPECT_EQ(tool.GetFixedHandles(), 1);
    EXPECT_EQ(tool.HitTestHandle(14, 24), 0);
    EXPECT_EQ(tool.HitTestHandle(15, 20), -1);
    EXPECT_EQ(tool.HitTestHandle(50, 60), 7);
    // The shift is the first pair minus the second, here 5 - 0 on both axes, which takes the
    // handle from (10, 20) to (15, 25).
    tool.MoveBy(5, 5, 0, 0);
    EXPECT_EQ(tool.GetHandles()[0], CPoint(15, 25));
}

TEST(DrawingTool, HandleBoxReachesFourPixelsLeftAndUpThreeRightAndDown)
{
    DrawingTool tool(nullptr, TOOL_LINE);
    // Both handles share one spot, so a hit must report the lower index, 0.
    tool.Handles() = {CPoint(100, 100), CPoint(100, 100)};
    struct Case { int x, y, hit; };
    // For a handle at 100, pointer positions 97 to 104 hit on either axis, while 96 and 105 miss.
    const Case cases[] = {{100, 100, 0}, {104, 104, 0}, {97, 97, 0}, {96, 100, -1}, {100, 96, -1},
                          {105, 100, -1}, {100, 105, -1}, {104, 97, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(tool.HitTestHandle(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(DrawingTool, PointOnTheBarGetsHalfFractionElsewhereItsOffset)
{
    LinearToolMap map;
    DrawingTool tool(nullptr, TOOL_LINE);
    tool.SetMapping(&map);
    // Clears the snap flag that a new line tool carries, so the anchors keep exactly the positions
    // given.
    tool.SetFlags(0);
    tool.SetReference(COleDateTime(LinearToolMap::kDay0 + 2));
    tool.MovePoint(-1, 30, 500, true);   // exactly on bar 3
    tool.MovePoint(-1, 33, 400, true);   // 3 pixels right of bar 3
    ASSERT_EQ(tool.GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).GetFraction(), 0.5);
    EXPECT_DOUBLE_EQ(tool.GetPoint(1).GetFraction(), 0.6);
    // Bar 3 is day 3 and the reference is day 2, so the anchor lies 1 day after it.
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).dayOffset, 1.0);
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).priceRatio, 0.5);   // price 50 over scale 100
    EXPECT_EQ(tool.GetFixedHandles(), 2);
    EXPECT_EQ(tool.GetHandles()[1], CPoint(33, 400));
    CPoint pt;
    // Mapping the anchor back must restore the pixel offset from the bar as well, x 33 and not 30.
    ASSERT_TRUE(tool.AnchorToScreen(1, pt));
    EXPECT_EQ(pt, CPoint(33, 400));
}

TEST(DrawingTool, SnapsWithinNinePixelsHighFirstAndNotAfterPlayTo)
{
    LinearToolMap map;
    map.snapAllowed = true;
    map.snapDay = LinearToolMap::kDay0 + 3;
    map.snapBar = {30, 60.0, 59.5, 58.0, 57.0};   // high at y 400, low at y 405
    DrawingTool tool(nullptr, TOOL_LINE);
    tool.SetMapping(&map);
    tool.SetReference(COleDateTime(LinearToolMap::kDay0));
    ASSERT_TRUE(tool.HasFlag(TOOL_FLAG_SNAP));

    // At 8 pixels the high is taken although the low is nearer, so the order of the tests decides
    // and not the distance.
    tool.MovePoint(0, 33, 408, false);    // 8 from the high, 3 from the low: the high wins
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).priceRatio, 0.60);
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).GetFraction(), 0.0);

    // A distance of exactly 9 is already too far. The price stays the pointer's own: (1000 - 391)
    // / 10 = 60.9, a ratio of 0.609.
    tool.MovePoint(0, 33, 391, false);    // 9 above the high, 14 from the low: no snap, fraction 0
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).priceRatio, 0.609);
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).GetFraction(), 0.0);

    map.playTo = LinearToolMap::kDay0 + 2;  // the bar lies after the play-to date
    // Only 1 pixel from the high, yet the price stays 59.9, because a bar after the play-to date
    // must not attract a point.
    tool.MovePoint(0, 33, 401, false);
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).priceRatio, 0.599);
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).GetFraction(), 0.6);
}

TEST(DrawingTool, ToolWithoutBarsOfItsClassStaysUnmapped)
{
    LinearToolMap map;
    map.hasBars = false;
    DrawingTool tool(nullptr, TOOL_LINE);
    tool.SetMapping(&map);
    // With a mapping set but no bars, the point is dropped; the tool does not fall back to screen
    // handles as it does without a mapping.
    tool.MovePoint(-1, 30, 500, true);
    EXPECT_EQ(tool.GetPointCount(), 0);
    tool.UpdateHandles();
    EXPECT_EQ(tool.GetHandleCount(), 0);
    EXPECT_FALSE(tool.HitTest(30, 500));
}

TEST(DrawingTool, MoveByShiftsEveryAnchorByTheMappedStep)
{
    LinearToolMap map;
    DrawingTool tool(nullptr, TOOL_MULTILINE);
    tool.SetMapping(&map);
    tool.SetFlags(0);
    tool.SetReference(COleDateTime(LinearToolMap::kDay0));
    // The points lie 3, 2 and 1 pixels right of bars 1, 5 and 9, so the move must preserve a
    // different offset within the bar for each anchor.
    const CPoint placed[] = {{13, 500}, {52, 420}, {91, 610}};
    for (const CPoint& p : placed)
        tool.MovePoint(-1, p.x, p.y, true);
    tool.MoveBy(120, 270, 100, 300);   // 20 right, 30 up
    for (int i = 0; i < 3; ++i) {
        CPoint pt;
        ASSERT_TRUE(tool.AnchorToScreen(i, pt));
        EXPECT_EQ(pt, placed[i] + CSize(20, -30)) << i;
    }
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).dayOffset, 3.0);   // x 33 lies in the slot of bar 3
    // y goes from 500 to 470, which is price 53 over scale 100. The small tolerance allows for
    // rounding in the shifted value.
    EXPECT_NEAR(tool.GetPoint(0).priceRatio, 0.53, 1e-12);
}

TEST(DrawingTool, NearSegmentFollowsTheToleranceRules)
{
    struct Case { int x1, y1, x2, y2, px, py; bool near; };
    const Case cases[] = {
        {10, 10, 10, 10, 10, 10, false},     // both ends equal: never hit
        {10, 50, 12, 50, 11, 50, false},     // horizontal and shorter than the tolerance
        {50, 10, 51, 100, 53, 50, true},     // nearly vertical: x widened
        {50, 10, 51, 100, 50, 5, false},     // ... but y not
        {10, 50, 100, 51, 50, 53, true},     // nearly horizontal
        {0, 0, 100, 100, 52, 48, true},      // diagonal, about 2.8 away
        {0, 0, 100, 100, 54, 46, false},     // about 5.7 away
        {0, 0, 100, 100, 101, 101, false},   // beyond the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawingTool::IsNearSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py, 3), c.near)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << c.px << "," << c.py;
}

TEST(DrawingTool, IndicatorPaneAnchorsUseTheValueScale)
{
    struct PaneMap : LinearToolMap {
        bool GetIndicatorScale(int paneCode, const COleDateTime&, bool, IndicatorScale& s) override
        {
            // Answers only for letter 'A' in slot 0, code 65 * 4 + 0 = 260; 'B' in slot 0 is 264
            // and is refused.
            if (paneCode != 'A' * 4)
                return false;
            s.scaleValue = 50.0;
            s.top = 100.0;
            s.bottom = 0.0;
            s.paneTop = 600;
            s.height = 200;
            return true;
        }
    } map;
    DrawingTool tool(nullptr, TOOL_LINE);
    tool.SetMapping(&map);
    tool.SetPane('A', 0);
    tool.MovePoint(-1, 40, 650, true);   // a quarter down the pane: value 75
    ASSERT_EQ(tool.GetPointCount(), 1);
    // The pane runs from value 100 at y 600 to 0 at y 800, so y 650 is 75, and 75 over the scale
    // value 50 gives 1.5.
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).priceRatio, 1.5);
    EXPECT_DOUBLE_EQ(tool.GetPoint(0).GetFraction(), 0.0);
    CPoint pt;
    ASSERT_TRUE(tool.AnchorToScreen(0, pt));
    EXPECT_EQ(pt, CPoint(40, 650));

    tool.SetPane('B', 0);   // no such window: the point stays invalid
    tool.MovePoint(1, 40, 650, false);
    EXPECT_FALSE(tool.GetPoint(1).valid);
}

TEST(ToolType, TagsClassesAndBoxKinds)
{
    EXPECT_STREQ(GetToolTag(TOOL_CROSSHAIR), "<TOOL_CrossHair>");
    EXPECT_STREQ(GetToolTag(TOOL_LINE), "<TOOL_Line>");
    EXPECT_STREQ(GetToolTag(TOOL_ZOOM), "<TOOL_Zoom>");
    // Numbers that name no tool get a fixed text instead of a null pointer, so callers can print
    // the result unchecked.
    EXPECT_STREQ(GetToolTag(27), "TOOL_UNKNOWN");
    EXPECT_STREQ(GetToolTag(-1), "TOOL_UNKNOWN");
    for (int kind : {5, 6, 12, 14, 16, 18, 20, 22, 23, 26})
        EXPECT_TRUE(IsBoxShapedTool(kind)) << kind;
    for (int kind : {0, 1, 2, 13, 21, 24, 25})
        EXPECT_FALSE(IsBoxShapedTool(kind)) << kind;
    EXPECT_EQ(GetToolClass(27), ToolClass::None);
}

TEST(DrawingTool, TextHandlesOfExtremeFontHeightsStayOnTheScreenRange)
{
    LinearToolMap map;
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // literal. It has no positive counterpart in 32 bits, which makes it the hardest height to
    // negate.
    for (LONG height : {LONG{-2147483647 - 1}, LONG{2147483647}, LONG{0}, LONG{140}}) {
        DrawingTool_Text text(nullptr, TOOL_TEXT);
        text.SetMapping(&map);
        text.SetFlags(0);
        text.SetReference(COleDateTime(LinearToolMap::kDay0));
        text.MovePoint(-1, 30, 500, true);
        LOGFONT font = text.GetFont();
        font.lfHeight = height;
        text.SetFont(font);
        // A very wide first line and a second line after the break stretch the text box both ways,
        // so its size is extreme along with the font height.
        text.SetText(std::string(5000, 'W') + "\r" + std::string(10, 'x'));
        text.UpdateHandles();
        // Stops the test here if the second handle is absent, since the next line reads index 1.
        ASSERT_GE(text.GetHandles().size(), 2u) << height;
        const CPoint corner = text.GetHandles()[1];
        // The text starts at (30, 500). A size that overflowed and wrapped to negative would put
        // this corner left of or above that point.
        EXPECT_GE(corner.x, 30) << height;
        EXPECT_GE(corner.y, 500) << height;
    }
}
