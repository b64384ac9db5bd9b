/*
 * Paints a three-point swing and checks the level ticks, percentages, price labels and projection
 * lines attached to its two legs. Each test picks features through the flag bits and sometimes
 * passes its own level list, then reads the result back from recorded texts and line segments.
 * Ticks are recognised by their exact length, which keeps them apart from the legs and projections
 * among the same records.
 */
#include "tests/painter/tools/ToolPaintSupport.h"

#include "tools/DrawingTool_MultiLine.h"

namespace qrn::test {
namespace {

class OneTwoThree : public ToolPaintTest {
protected:
    // By default A = (100, 400), B = (300, 100) and C = (400, 300), which are prices 100, 175 and
    // 125. The first leg is thus (200, -300), and C gives back two thirds of its height.
    std::unique_ptr<DrawingTool> Swing(uint32_t flags, int abY = 100, int cY = 300)
    {
        auto tool = MakeTool(TOOL_ONETWOTHREE);
        tool->SetFlags(flags);
        tool->SetOptional2(2);
        tool->SetOptional3(2);
        tool->SetOptional4(2);
        AddAnchor(*tool, 100, 400);
        AddAnchor(*tool, 300, abY);
        AddAnchor(*tool, 400, cY);
        return tool;
    }
    // Level ticks: 14-pixel horizontal segments.
    int Ticks() const
    {
        int n = 0;
        // The comparison yields 0 or 1, and a segment counts only if it was drawn from left to
        // right.
        for (const auto& s : Segments())
            n += s.first.y == s.second.y && s.second.x - s.first.x == 14;
        return n;
    }
    bool HasAnyText(const std::string& part) const
    {
        for (const std::string& t : Texts())
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(OneTwoThree, TwoPointsShowTheirLabelsAndNoLevels)
{
    auto tool = MakeTool(TOOL_ONETWOTHREE);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT | 0x80 | 0x20 | 0x40 | 0x2000000);
    AddAnchor(*tool, 100, 400);
    AddAnchor(*tool, 300, 100);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2"}));
    // Levels need the third point even when their flags are set.
    EXPECT_EQ(Ticks(), 0);
}

TEST_F(OneTwoThree, UserLevelsOfTheFirstLeg)
{
    auto tool = Swing(TOOL_FLAG_SHOW_TEXT | 0x80);
    static_cast<DrawingTool_MultiLine*>(tool.get())->SetLabels("38.2,61.8,", "", "", "");
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Ticks(), 2);
    const DcRecord* first = dc.FindText("38.2%");
    ASSERT_NE(first, nullptr);
    // Both labels are asserted, but the position is checked for the first one alone.
    ASSERT_NE(dc.FindText("61.8%"), nullptr);
    // A = (100, 400), AB = (200, -300): the 38.2% point is (176, 286).
    EXPECT_EQ(first->points[0].x, 176 + 8);
}

TEST_F(OneTwoThree, UserListsAreReadUpToAnEmptyEntry)
{
    struct Case {
        const char* list;
        int ticks;
    };
    // An empty entry ends the list, so "20,,50," yields one level and the 50 is not reached. A
    // last entry counts with or without its trailing comma, and an empty list draws no ticks.
    for (const Case& c : {Case{"50", 1}, Case{"20,,50,", 1}, Case{"", 0}, Case{"10,20,30,", 3}}) {
        dc.ClearRecords();
        auto tool = Swing(0x80);
        static_cast<DrawingTool_MultiLine*>(tool.get())->SetLabels(c.list, "", "", "");
        painter.DrawTool(0, *tool);
        EXPECT_EQ(Ticks(), c.ticks) << c.list;
    }
}

TEST_F(OneTwoThree, MeasuredRetracementOfTheSecondLeg)
{
    struct Case {
        int cY;
        const char* text;
    };
    // The retracement is C's distance from B over the height of the first leg: for row 250 that is
    // (250 - 100) / (400 - 100) = 50%. It is a measured number, so no tick goes with it.
    for (const Case& c : {Case{400, "100.0%"}, Case{100, "0.0%"}, Case{250, "50.0%"}}) {
        dc.ClearRecords();
        auto tool = Swing(TOOL_FLAG_SHOW_TEXT | 0x20 | 0x4000, 100, c.cY);
        painter.DrawTool(0, *tool);
        EXPECT_NE(dc.FindText(c.text), nullptr) << c.cY;
        EXPECT_EQ(Ticks(), 0);
    }
}

TEST_F(OneTwoThree, CoincidingAnchorsPrintNoInfiniteOrUndefinedNumbers)
{
    auto tool = Swing(TOOL_FLAG_SHOW_TEXT | 0x20 | 0x4000 | 0x40 | 0x100 | 0x10000000 | 0x8000000, 400, 400);
    // With B on A the first leg has no length, and as all three points share row 400 every price
    // difference is zero. Ratios of the legs would then divide by zero.
    tool->Points()[1] = tool->Points()[0];  // B on A
    tool->SetOptional3(3);
    tool->SetOptional4(3);
    painter.DrawTool(0, *tool);
    EXPECT_FALSE(HasAnyText("inf"));
    EXPECT_FALSE(HasAnyText("nan"));
    EXPECT_FALSE(HasAnyText("-0.0"));
}

TEST_F(OneTwoThree, ParenthesisedRomanPointLabels)
{
    auto tool = Swing(TOOL_FLAG_SHOW_TEXT);
    tool->SetOptional(5);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"(I)", "(II)", "(III)"}));
}

TEST_F(OneTwoThree, FibonacciLegsAndProjections)
{
    auto tool = Swing(TOOL_FLAG_SHOW_TEXT | 0x40 | 0x100 | 0x10000000 | 0x8000000 | 0x80 | 0x2000000);
    painter.DrawTool(0, *tool);
    for (const char* text : {"23.6%", "38.2%", "50.0%", "61.8%", "76.4%", "100.0%", "127.2%", "161.8%", "200.0%"})
        EXPECT_NE(dc.FindText(text), nullptr) << text;
    // Fourteen ticks share nine different percentages. The total fits the five levels below 100%
    // on each of two legs, then one at 100% and three beyond it.
    EXPECT_EQ(Ticks(), 5 + 5 + 1 + 3);
}

TEST_F(OneTwoThree, UserProjectionBelowOneRunsOnToD)
{
    auto tool = Swing(0x40 | 0x100);
    static_cast<DrawingTool_MultiLine*>(tool.get())->SetLabels("", "", "", "61.8,");
    painter.DrawTool(0, *tool);
    const CPoint c(400, 300);
    // 0.618 * 200 = 123.6 and 0.618 * 300 = 185.4, both cut to whole pixels.
    const CPoint p(400 + 123, 300 - 185);  // C + 0.618 AB
    // D is C plus the whole first leg: (400 + 200, 300 - 300).
    const CPoint d(600, 0);
    EXPECT_TRUE(HasSegment(c, p));
    // The projection stops short of D, so a second segment must carry the line on from there.
    EXPECT_TRUE(HasSegment(p, d));
}

TEST_F(OneTwoThree, PriceLabelsOfLevelsStandLeftOfTheirTicks)
{
    auto tool = Swing(TOOL_FLAG_SHOW_TEXT | 0x80 | 0x2000000);
    // With 1 here the levels carry prices in place of percentages, so the 50.0% text must be
    // absent below.
    tool->SetOptional2(1);
    painter.DrawTool(0, *tool);
    // The 50% level of A-B lies at (200, 250): price 137.50.
    const DcRecord* price = dc.FindText("137.50");
    ASSERT_NE(price, nullptr);
    // A price ends 8 pixels left of the level's point, where a percentage starts 8 pixels to its
    // right.
    EXPECT_EQ(price->rect.right, 200 - 8);
    EXPECT_EQ(dc.FindText("50.0%"), nullptr);
}

} // namespace
} // namespace qrn::test
