/*
 * Checks values a chart derives from its bars, quote and settings: percent change, pip digits,
 * signal bits, the live bar and the pixel handles of drawing tools. Chart bars are either written
 * straight into Bars() or built from Daily() by RebuildBars. Tests that turn pixels into bars or
 * back first call Lay, since their expected x positions rest on its pane width and bar spacing.
 */
#include "tests/chart/ChartTestSupport.h"
#include "tools/DrawingTool.h"
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

using ChartValues = ChartFixture;

namespace {
// A chart whose price pane is 600 pixels wide with 10-pixel bars.
void Lay(CChart& chart)
{
    chart.SetArea(5, CRect(0, 0, 600, 400));
    // Spacing is kept per time frame, so this sets the entry for the one the chart has now.
    chart.MutablePrefs().VAL_CHART_TIC_WIDTHS[chart.GetTimeFrame()] = 10;
}
} // namespace

// The change is measured against the bar's own close, not the one before: (110 - 100) / 110 gives
// 9.09 percent, where dividing by 100 would give 10. The first bar has no earlier close and yields
// exactly 0.
TEST_F(ChartValues, PercentChangeDividesByTheLaterClose)
{
    auto chart = NewChart("IBM");
    Lay(*chart);
    *chart->Bars() = DailyBars(2008, 3, 3, {100, 110});
    // Bar 1 is the last slot: (590, 600]; bar 0 is (580, 590].
    EXPECT_NEAR(chart->GetPercentChangeAt(595), 9.0909090909, 1e-9);
    EXPECT_EQ(chart->GetPercentChangeAt(585), 0.0);
}

TEST_F(ChartValues, DigitsAndNotes)
{
    auto chart = NewChart("EURUSD");
    chart->SetPriceDigits(5);
    EXPECT_EQ(chart->GetPriceDigits(), 5);
    // One digit fewer than the price, as five decimals quote tenths of a pip.
    EXPECT_EQ(chart->GetPipDigits(), 4);
    chart->SetNotes("watch the 1.50 level");
    EXPECT_EQ(chart->GetNotes(), "watch the 1.50 level");
}

TEST_F(ChartValues, ClearSignalBits)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {1, 2, 3});
    chart->SetDataLoaded(true);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->GetChartBarCount(), 3u);
    // Bar 1 gets one bit on the up side and another on the down side, so clearing the first must
    // leave the second. HasSignal also sees bits set through SetDown.
    chart->GetChartBar(1).SetUp(0x800000, 10, 4);
    chart->GetChartBar(1).SetDown(0x1, 0, 0);
    chart->ClearSignalBits(0x800000);
    EXPECT_FALSE(chart->GetChartBar(1).HasSignal(0x800000));
    EXPECT_TRUE(chart->GetChartBar(1).HasSignal(0x1));
    // -1 has all bits set, so this mask clears whatever is left.
    chart->ClearSignalBits(-1);
    EXPECT_FALSE(chart->GetChartBar(1).HasAnyDown());
}

TEST_F(ChartValues, LiveBarFromTheQuote)
{
    auto chart = NewChart("IBM");
    QuoteRecord q;
    q.open = 10;
    q.high = 12;
    q.low = 9;
    q.last = 11;
    // A negative volume is passed through as it is, not raised to zero.
    q.volume = -5;
    q.time = COleDateTime(2008, 3, 14, 10, 5, 30);
    chart->SetQuote(q);
    // Serves as the live bar's split factor while there are no daily bars; once Daily() holds one,
    // the 5000 of its last bar wins over this 20000.
    chart->SetServerSplitFactor(20000);
    PriceBar bar = chart->GetLiveBar();
    EXPECT_EQ(bar.GetDate().GetMinute(), 5);
    // 10:05:30 is cut to the start of its minute.
    EXPECT_EQ(bar.GetDate().GetSecond(), 0);
    EXPECT_EQ(bar.GetOpenValue(), 10);
    EXPECT_EQ(bar.GetHighValue(), 12);
    EXPECT_EQ(bar.GetLowValue(), 9);
    EXPECT_EQ(bar.GetCloseValue(), 11);
    EXPECT_EQ(bar.GetVolumeValue(), -5);
    EXPECT_EQ(bar.GetSplitFactorValue(), 20000);
    EXPECT_EQ(bar.GetOpenInterestValue(), 0) << "open interest stays absent";
    EXPECT_EQ(bar.GetFlags() & 0x20u, 0u);

    *chart->Daily() = DailyBars(2008, 3, 3, {1});
    chart->Daily()->back().SetSplitFactor(5000);
    EXPECT_EQ(chart->GetLiveBar().GetSplitFactorValue(), 5000);
}

TEST_F(ChartValues, ReanchorMovesHandlesToTheirBars)
{
    auto chart = NewChart("IBM");
    Lay(*chart);
    *chart->Daily() = DailyBars(2008, 3, 3, {100, 100, 100, 100});
    *chart->Bars() = *chart->Daily();
    chart->SetDataLoaded(true);
    // At 20 pixels per price unit below a top of 110, 105 lies at (110 - 105) * 20 = 100 and 95 at
    // 300.
    chart->SetPriceScale(110.0, 90.0, 20.0);
    chart->MutablePrefs().FLT_CHART_MARGINS[0] = 0;
    doc->SetPlayToDate(COleDateTime(2008, 3, 20, 0, 0, 0));

    auto* line = new DrawingTool(chart.get(), TOOL_LINE);
    // Points hold a ratio to the daily open, not a price: 1.05 * 100 is 105. The first point sits
    // on the reference bar, the second one bar after it.
    line->SetReference(qrn::test::DisplayedBarAt(*chart, 1).GetDate());
    line->Points().push_back(DrawingToolPoint{0.0, 1.05, 0.0, 1});   // bar 1, 105
    line->Points().push_back(DrawingToolPoint{0.0, 0.95, 1.0, 1});   // bar 2, 95
    line->MovePoint(-1, 0, 0, true);
    chart->AddTool(line);

    chart->ReanchorTools(1.0);
    ASSERT_EQ(line->GetHandleCount(), 2);
    // Bar i's slot centre: 600 - (3 - i) * 10 - 5. The open of the daily bar
    // before the anchor time is 100.
    EXPECT_EQ(line->GetHandles()[0], CPoint(575, 100));
    EXPECT_EQ(line->GetHandles()[1], CPoint(585, 300));

    // A split recorded on the play-to day divides the price by the ratio.
    chart->MutableDayRecords().Insert(SplitRecord{COleDateTime(2008, 3, 20, 9, 30, 0), 2.0});
    chart->ReanchorTools(2.0);
    // 105 / 2 is 52.5, which puts the handle at y 1150, far below the 400-pixel pane: the position
    // is not clipped.
    EXPECT_EQ(line->GetHandles()[0].y, (110 - 52.5) * 20);
}
