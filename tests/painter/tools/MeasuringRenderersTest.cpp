/*
 * Paints measuring, arrow, flag, text and money calculator tools through the shared fixture, then
 * checks the recorded calls, the handles left in the tool and a few pixels. A case sets the fake
 * chart first, then makes a tool, adds its anchors and calls DrawTool, because anchors are
 * computed from the chart's tick width and bar length at that moment. When a tool is painted again
 * the records are cleared first, so counts and text searches see the latest paint. The second
 * fixture builds tools with manual prices and a forex chart, which turns the expected amounts into
 * plain arithmetic.
 */
#include "tests/painter/tools/ToolPaintSupport.h"

#include "tools/DrawingTool_Line.h"
#include "tools/DrawingTool_Text.h"

namespace qrn::test {
namespace {

class MeasuringTools : public ToolPaintTest {};

TEST_F(MeasuringTools, DayCalculatorOnFiveMinuteBarsShowsTheSpanAndItsPeriods)
{
    chart.timeFrame = 1;
    chart.barMinutes = 5;
    // One bar is five minutes written as a fraction of a day. An anchor 120 bars from the origin
    // is thus 600 minutes after midnight and one at 138 bars is 690, which leaves 90 minutes or 18
    // bars. This must be set before AddAnchor, which multiplies by it.
    chart.barDays = 5.0 / 1440.0;
    chart.closes.assign(40, 10.0);
    auto tool = MakeTool(TOOL_DAYCALC);
    tool->SetDailyTool(false);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    tool->SetReference(COleDateTime(FakeToolChart::kDay0));
    AddAnchor(*tool, 100 + 120 * 10, 200);  // 10:00
    AddAnchor(*tool, 100 + 138 * 10, 260);  // 11:30
    // The anchors stand at x = 1300 and 1480, past the default pane's right edge of 700, so the
    // pane is widened before painting.
    chart.pricePane = CRect(0, 0, 2000, 500);
    painter.DrawTool(39, *tool);
    EXPECT_NE(dc.FindText("01:30 (18 Periods)"), nullptr);
    EXPECT_EQ(tool->GetHandles()[1], CPoint(1480, 200));  // B's handle stays on A's row
}

TEST_F(MeasuringTools, DayCalculatorCountsNewCloses)
{
    // Over bars 0 to 7 the closes 11, 12, 13 and 14 count as higher, 9 and 8 as lower, and the
    // repeated 12 as neither.
    chart.closes = {10, 11, 9, 12, 12, 8, 13, 14, 15, 16};
    auto tool = MakeTool(TOOL_DAYCALC);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    AddAnchor(*tool, 100, 200);
    AddAnchor(*tool, 100 + 7 * 10, 200);  // bars 0 to 7
    struct Case {
        int timeFrame;
        int currentBar;
        const char* upper;
    };
    // Weeks and months count both end bars, so bars 0 to 7 make 8. In the last case the current
    // bar is 4, and counting stops there although the second anchor is on bar 7: 11 and 12 are
    // higher, 9 is lower.
    for (const Case& c : {Case{5, 9, " 4 Higher 2 Lower"}, Case{6, 9, "8 Weeks 4 Higher 2 Lower"},
                          Case{7, 9, "8 Months 4 Higher 2 Lower"}, Case{5, 4, " 2 Higher 1 Lower"}}) {
        dc.ClearRecords();
        chart.timeFrame = c.timeFrame;
        painter.DrawTool(c.currentBar, *tool);
        EXPECT_NE(dc.FindText(c.upper), nullptr) << c.timeFrame << " " << c.currentBar;
    }
    chart.timeFrame = 5;
    dc.ClearRecords();
    painter.DrawTool(9, *tool);
    // The actual days are the distance between the anchors, 7 - 0, not the inclusive count of 8
    // used for weeks and months.
    EXPECT_NE(dc.FindText("7 Actual Days"), nullptr);
}

TEST_F(MeasuringTools, ArcWithDefaultRatiosIsASymmetricDome)
{
    auto tool = MakeTool(TOOL_ARC);
    AddAnchor(*tool, 200, 100);
    AddAnchor(*tool, 600, 300);
    painter.DrawTool(0, *tool);
    const auto curves = dc.RecordsOf("PolyBezier");
    ASSERT_EQ(curves.size(), 1u);
    // The control points lie a quarter of the width in from either end, 200 + 400 / 4 = 300 and
    // 600 - 100 = 500, at the first anchor's row.
    EXPECT_EQ(curves[0].points,
              (std::vector<CPoint>{CPoint(200, 300), CPoint(300, 100), CPoint(500, 100), CPoint(600, 300)}));
    ASSERT_EQ(tool->GetHandles().size(), 10u);
    // This handle has the first control point's column but lies on the base row.
    EXPECT_EQ(tool->GetHandles()[8], CPoint(300, 300));
    // The middle of the curve reaches three quarters of the way up.
    EXPECT_EQ(Pixel(400, 150), RGB(0, 0, 0));
}

TEST_F(MeasuringTools, ArrowHeadsByMode)
{
    struct Case {
        int mode;
        int heads;
    };
    // The three anchors form two legs at a right angle, so modes 0 and 1 fill two heads in all and
    // mode 2 fills four.
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 4}}) {
        dc.ClearRecords();
        // A fresh tool is needed on each pass, since AddAnchor appends and a reused one would gain
        // three more points.
        auto tool = MakeTool(TOOL_ARROW);
        tool->SetOptional(c.mode);
        AddAnchor(*tool, 100, 100);
        AddAnchor(*tool, 300, 100);
        AddAnchor(*tool, 300, 300);
        painter.DrawTool(0, *tool);
        EXPECT_EQ(Count("FillRgn"), c.heads) << c.mode;
    }
}

TEST_F(MeasuringTools, FlagInOneRowIsNotDrawnBuiltInKeepsItsSizeWithADashedBox)
{
    auto flat = MakeTool(TOOL_FLAG);
    AddAnchor(*flat, 100, 100);
    AddAnchor(*flat, 300, 100);
    // A marker handle put in beforehand: if it is still the single entry after painting, the
    // renderer returned without rebuilding the handle list.
    flat->Handles() = {CPoint(5, 5)};
    painter.DrawTool(0, *flat);
    EXPECT_TRUE(dc.Records().empty());
    EXPECT_EQ(flat->GetHandles().size(), 1u);

    auto flag = MakeTool(TOOL_FLAG);
    AddAnchor(*flag, 300, 300);
    AddAnchor(*flag, 500, 400);
    painter.DrawTool(0, *flag);
    EXPECT_EQ(Count("LineTo"), 4);
    EXPECT_EQ(dc.RecordsOf("LineTo")[0].pen.lopnStyle & PS_STYLE_MASK, PS_DASH);
    EXPECT_EQ(Pixel(310, 309), RGB(220, 20, 60));  // the pennant at the box's top-left corner
    // This pixel is inside the 200 by 100 box but still white, so the picture was not stretched to
    // fill the box.
    EXPECT_EQ(Pixel(400, 380), RGB(255, 255, 255));
}

TEST_F(MeasuringTools, TextCaretFollowsCarriageReturnsAndJustification)
{
    auto tool = MakeTool(TOOL_TEXT);
    auto* text = static_cast<DrawingTool_Text*>(tool.get());
    text->SetText("ab\rcd");
    text->SetCaretPos(3);  // just after the carriage return
    tool->SetSelected(true);
    AddAnchor(*tool, 200, 200);
    CFont font;
    ToolPainter::MakePointFont(font, tool->GetFont());
    // Extents depend on the selected font, so the tool's own font is selected for measuring. The
    // old one is put back afterwards so that the context does not keep a local object.
    CFont* old = dc.SelectObject(&font);
    // GetTextExtent does not break lines, so even with the carriage return in the string this is
    // the height of a single line.
    const int lh = dc.GetTextExtent("ab\rcd").cy;
    const int cd = dc.GetTextExtent("cd").cx;
    dc.SelectObject(old);
    // The text area: the drawn text's rectangle (not the measuring call's).
    auto area = [&] {
        CRect r;
        // A later match overwrites an earlier one, so the last real drawing call wins. The records
        // are read again on each call, which keeps the lambda valid after ClearRecords.
        for (const DcRecord& rec : dc.RecordsOf("DrawText"))
            if (!(rec.flags & DT_CALCRECT))
                r = rec.rect;
        return r;
    };

    painter.DrawTool(0, *tool);
    // The caret is the first line recorded, ahead of the outline's four.
    auto caret = Segments().front();
    EXPECT_EQ(caret.first, CPoint(area().left, area().top + lh));
    EXPECT_EQ(caret.second, CPoint(area().left, area().top + 2 * lh));

    dc.ClearRecords();
    tool->SetOptional(2);
    painter.DrawTool(0, *tool);
    caret = Segments().front();
    // With this justification the caret is found from the right edge, by going back over the width
    // of the text that follows it on its line, here "cd".
    EXPECT_EQ(caret.first.x, area().right + 2 - (cd + 1));
}

TEST_F(MeasuringTools, TextShowsNoCaretWhileItsPageEditsAndAmpersandsLiterally)
{
    auto tool = MakeTool(TOOL_TEXT);
    auto* text = static_cast<DrawingTool_Text*>(tool.get());
    // DrawText takes a single ampersand as the mark of an underlined letter, so the text must
    // reach it doubled to print one.
    text->SetText("A&B");
    tool->SetSelected(true);
    text->SetPageEditing(true);
    AddAnchor(*tool, 200, 200);
    painter.DrawTool(0, *tool);
    EXPECT_EQ(Count("LineTo"), 4);  // the outline only
    EXPECT_NE(dc.FindText("A&&B"), nullptr);
    dc.ClearRecords();
    text->SetPageEditing(false);
    painter.DrawTool(0, *tool);
    // The outline's four lines plus the caret.
    EXPECT_EQ(Count("LineTo"), 5);
}

TEST_F(MeasuringTools, CustomSizeTextGetsItsSecondAnchorOnTheFirstPaint)
{
    auto tool = MakeTool(TOOL_TEXT);
    // The tool writes an anchor of its own during painting, so it needs a mapping from screen
    // points back to time and price.
    tool->SetMapping(&mapping);
    auto* text = static_cast<DrawingTool_Text*>(tool.get());
    text->SetText("hello");
    tool->SetOptional2(1);
    tool->SetSelected(true);
    AddAnchor(*tool, 200, 200);
    painter.DrawTool(0, *tool);
    // The first paint turns one anchor into two. The handles are checked on the second paint, with
    // both anchors in place from the start.
    EXPECT_EQ(tool->GetPointCount(), 2);
    dc.ClearRecords();
    painter.DrawTool(0, *tool);
    EXPECT_EQ(tool->GetHandles().size(), 8u);
    EXPECT_EQ(Count("FillSolidRect"), 8);
}

class Calculators : public ToolPaintTest {
protected:
    std::unique_ptr<DrawingTool> Dollar(uint32_t mode, int quantity, double p1, double p2)
    {
        auto tool = MakeTool(TOOL_DOLLARCALC);
        tool->SetFlags(TOOL_FLAG_SHOW_TEXT | mode);
        tool->SetOptional(quantity);
        auto* line = static_cast<DrawingTool_Line*>(tool.get());
        // With manual prices the amounts come from p1 and p2, not from the anchors, whose rows 300
        // and 200 would mean prices 125 and 150.
        line->SetManualPrices(true);
        line->SetPrice1(p1);
        line->SetPrice2(p2);
        AddAnchor(*tool, 200, 300);
        AddAnchor(*tool, 300, 200);
        return tool;
    }
    void Forex(int accountSize)
    {
        // Five price digits make a pip the fourth decimal, because the fake chart reports one
        // digit fewer for pips.
        chart.priceDigits = 5;
        chart.forexSymbol = true;
        chart.account = ToolAccountInfo{true, true, true, accountSize};
    }
};

TEST_F(Calculators, DollarCalculatorInStockMode)
{
    struct Case {
        uint32_t mode;
        int quantity;
        double p1, p2;
        const char* text;
    };
    // A move of 0.50 times 100 is $50.00, and a quantity of 0 gives the same text as 1.
    // Percentages are taken from the first price and carry no sign: 0.5 / 10 is 5.00%, while the
    // fall from 10.5 is 0.5 / 10.5, or 4.76%.
    const Case cases[] = {
        {0, 100, 10.0, 10.5, "$50.00 (100)"}, {0, 1, 10.0, 10.5, "$0.50"},     {0, 0, 10.0, 10.5, "$0.50"},
        {TOOL_FLAG_PERCENT, 100, 10.0, 10.5, "5.00% "}, {TOOL_FLAG_PERCENT, 100, 10.5, 10.0, "4.76% "},
    };
    for (const Case& c : cases) {
        dc.ClearRecords();
        auto tool = Dollar(c.mode, c.quantity, c.p1, c.p2);
        painter.DrawTool(0, *tool);
        EXPECT_NE(dc.FindText(c.text), nullptr) << c.text;
        EXPECT_NE(dc.FindText("10.00"), nullptr);
    }
}

TEST_F(Calculators, DollarCalculatorInForexMode)
{
    struct Case {
        int accountSize;
        uint32_t mode;
        const char* text;
    };
    // The move is 0.005: times 100,000 that is $500, and divided by a pip of 0.0001 it is 50 pips.
    // The percentage also depends on the account size, as the two percent cases show.
    for (const Case& c : {Case{100000, 0, "$500.00"}, Case{100000, TOOL_FLAG_PERCENT, "50.00% - ROM "},
                          Case{10000, TOOL_FLAG_PERCENT, "100.00% - ROM "}, Case{100000, TOOL_FLAG_PIPS, "50.0 "}}) {
        dc.ClearRecords();
        Forex(c.accountSize);
        auto tool = Dollar(c.mode, 1, 1.10000, 1.10500);
        painter.DrawTool(0, *tool);
        EXPECT_NE(dc.FindText(c.text), nullptr) << c.text;
    }
}

TEST_F(Calculators, MissingDailyBarOrZeroPriceNeverGivesANegativeOrInfiniteAmount)
{
    Forex(100000);
    // The amount must equal the one painted with the default value of 1.0. A negative value used
    // as a factor would put a minus sign in the text.
    chart.dailyValue = -1.0;  // no daily bar before the anchors
    auto tool = Dollar(0, 1, 1.10000, 1.10500);
    painter.DrawTool(0, *tool);
    EXPECT_NE(dc.FindText("$500.00"), nullptr);
    EXPECT_FALSE(AnyTextContains("-"));

    dc.ClearRecords();
    chart.account = ToolAccountInfo{};
    chart.priceDigits = 2;
    // The first price is the divisor of the percentage, so at zero the percent text must be left
    // out altogether.
    auto zero = Dollar(TOOL_FLAG_PERCENT, 1, 0.0, 10.0);
    painter.DrawTool(0, *zero);
    EXPECT_FALSE(AnyTextContains("inf"));
    EXPECT_FALSE(AnyTextContains("%"));
    auto pips = Dollar(TOOL_FLAG_PIPS, 1, 10.0, 10.5);
    dc.ClearRecords();
    painter.DrawTool(0, *pips);
    // With default account details the two prices are still drawn, but the third text is empty.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10.00", "10.50", ""}));
}

TEST_F(Calculators, RiskRewardBoxesInTheirColours)
{
    auto tool = MakeTool(TOOL_RISKREWARD);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_PRICE_DIFFERENCE);
    tool->SetOptional(100);
    auto* line = static_cast<DrawingTool_Line*>(tool.get());
    line->SetManualPrices(true);
    // At 100 shares the step from 11 to 10 is the $100 reward and the step from 10 to 9.5 the $50
    // risk, shown in brackets. The 0.50 between the last two prices fits the second $50.00.
    line->SetPrice1(11.0);
    line->SetPrice2(10.0);
    line->SetPrice3(9.5);
    line->SetPrice4(9.0);
    for (int i = 0; i < 4; ++i)
        AddAnchor(*tool, 300, 100 + 50 * i);
    painter.DrawTool(0, *tool);
    const DcRecord* reward = dc.FindText("$100.00");
    const DcRecord* risk = dc.FindText("($50.00) (100)");
    const DcRecord* second = dc.FindText("$50.00");
    ASSERT_TRUE(reward && risk && second);
    EXPECT_EQ(reward->bkColor, line->GetRewardColor());
    EXPECT_EQ(risk->bkColor, line->GetRiskColor());
    EXPECT_EQ(second->bkColor, line->GetRewardColor());
    // The box edges follow the manual prices, rows 760 and 762, and not the anchors at rows 100 to
    // 250.
    EXPECT_EQ(risk->rect.top, chart.PriceToPoint(10.0));
    EXPECT_EQ(risk->rect.bottom, chart.PriceToPoint(9.5));
    // The background colour shows behind text in opaque mode, so the colour checks above depend on
    // this.
    EXPECT_EQ(risk->bkMode, OPAQUE);
}

// A stock priced in yen: the move's worth in dollars at the rate of the
// book's time, and in yen while that rate is not known.
TEST_F(Calculators, AYenStocksMoveIsWorthItsDollars)
{
    chart.currency = PriceCurrency::Of("JPY");
    chart.dollarsPerUnit = 1.0 / 150.0;
    auto tool = Dollar(0, 100, 3000.0, 3150.0);
    painter.DrawTool(0, *tool);
    EXPECT_NE(dc.FindText("$100.00 (100)"), nullptr) << "15,000 yen at 150 a dollar";

    dc.ClearRecords();
    // The same tool is painted again without a rate, so the currency shown is settled at paint
    // time.
    chart.dollarsPerUnit.reset();
    painter.DrawTool(0, *tool);
    // The literal is split because a hex escape takes in every hex digit that follows it, and the
    // amount starts with digits.
    EXPECT_NE(dc.FindText("\xA5" "15000.00 (100)"), nullptr);

    dc.ClearRecords();
    chart.dollarsPerUnit = 1.0 / 150.0;
    auto risk = MakeTool(TOOL_RISKREWARD);
    risk->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_PRICE_DIFFERENCE);
    risk->SetOptional(100);
    auto* line = static_cast<DrawingTool_Line*>(risk.get());
    line->SetManualPrices(true);
    line->SetPrice1(3300.0);
    line->SetPrice2(3000.0);
    line->SetPrice3(2850.0);
    line->SetPrice4(2700.0);
    for (int i = 0; i < 4; ++i)
        AddAnchor(*risk, 300, 100 + 50 * i);
    painter.DrawTool(0, *risk);
    // (3300 - 3000) * 100 / 150 = 200, and for the risk (3000 - 2850) * 100 / 150 = 100.
    EXPECT_NE(dc.FindText("$200.00"), nullptr) << "30,000 yen of reward";
    EXPECT_NE(dc.FindText("($100.00) (100)"), nullptr) << "15,000 yen of risk";
}

TEST_F(Calculators, RiskRewardInPipsOnAForexPair)
{
    Forex(100000);
    auto tool = MakeTool(TOOL_RISKREWARD);
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT);
    tool->SetOptional(1);
    auto* line = static_cast<DrawingTool_Line*>(tool.get());
    line->SetManualPrices(true);
    line->SetPrice1(1.11000);
    line->SetPrice2(1.10000);
    line->SetPrice3(1.09500);
    line->SetPrice4(1.09000);
    for (int i = 0; i < 4; ++i)
        AddAnchor(*tool, 300, 100 + 50 * i);
    painter.DrawTool(0, *tool);
    // From 1.10000 down to 1.09500 is 50 pips, and up to 1.11000 is 100.
    EXPECT_NE(dc.FindText("50.0"), nullptr);
    EXPECT_NE(dc.FindText("100.0"), nullptr);

    dc.ClearRecords();
    // This added flag turns the same distances into money: 0.005 and 0.010 times 100,000.
    tool->SetFlags(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_PRICE_DIFFERENCE);
    painter.DrawTool(0, *tool);
    EXPECT_NE(dc.FindText("($500.00)"), nullptr);
    EXPECT_NE(dc.FindText("$1000.00"), nullptr);
}

} // namespace
} // namespace qrn::test
