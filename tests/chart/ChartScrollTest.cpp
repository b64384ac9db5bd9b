/*
 * Drives a chart's zoom, sideways scroll and price scroll through its public calls and checks the
 * tick width, scroll offset and top price that result. The tick width lives in the preferences
 * under the current time frame, so the tests write that entry first and then read the zoomed value
 * back through GetTickWidth.
 */
#include "tests/chart/ChartTestSupport.h"

using namespace qrn::test;

using ChartScroll = ChartFixture;

TEST_F(ChartScroll, ZoomKeepsSpacingWithinOneToSeventy)
{
    auto chart = NewChart("IBM");
    chart->SetArea(5, CRect(0, 0, 500, 300));
    const int code = chart->GetTimeFrame();
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[code] = 70;
    chart->ZoomBy(1);
    EXPECT_EQ(chart->GetTickWidth(), 70);
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[code] = 1;
    chart->ZoomBy(-1);
    EXPECT_EQ(chart->GetTickWidth(), 1);
}

TEST_F(ChartScroll, ZoomKeepsTheRightMarginLine)
{
    auto chart = NewChart("IBM");
    chart->SetArea(5, CRect(0, 0, 500, 300));
    chart->MutablePrefs().FLT_CHART_MARGINS[2] = 10.0f;
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[chart->GetTimeFrame()] = 10;
    chart->ScrollLeft(50);  // the last bar's right edge on the margin line at 450
    chart->ZoomBy(1);
    // The scroll must still be -50 after the ticks widen from 10 to 11, so the zoom grows the bars
    // leftwards from the margin line.
    EXPECT_EQ(500 + chart->GetScroll().x, 450);
}

TEST_F(ChartScroll, PriceStepIsRoundedToSinglePrecision)
{
    auto chart = NewChart("IBM");
    chart->SetPriceScale(100.0, 90.0, 37.8);
    chart->ScrollPriceUp(-1);
    double top = 0;
    chart->GetTopPrice(top);
    // 37 / 37.8 is narrowed to float before it is added, and a quotient kept in double would miss
    // this comparison.
    EXPECT_DOUBLE_EQ(top, 100.0 + static_cast<float>(37 / 37.8));
    chart->ScrollPriceDown(-1);
    chart->GetTopPrice(top);
    EXPECT_DOUBLE_EQ(top, 100.0);
}

TEST_F(ChartScroll, ZoomStepsOnEveryThirdPixelUnlessForced)
{
    auto chart = NewChart("IBM");
    chart->SetArea(5, CRect(0, 0, 500, 300));
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[chart->GetTimeFrame()] = 10;
    chart->SetLastMouse(CPoint(100, 100));
    chart->ZoomInStep(104, 100, false);
    EXPECT_EQ(chart->GetTickWidth(), 10);
    chart->ZoomInStep(106, 100, false);
    EXPECT_EQ(chart->GetTickWidth(), 11);
    chart->ZoomOutStep(101, 100, true);
    EXPECT_EQ(chart->GetTickWidth(), 10);
}
