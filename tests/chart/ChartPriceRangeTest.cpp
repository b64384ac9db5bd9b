// Stretching and shrinking the price scale from the price axis.
#include "tests/chart/ChartTestSupport.h"

#include <cmath>
#include <limits>

using namespace qrn::test;

namespace {

// Checks how stretching and shrinking move the two ends of a chart's price scale. The fixture
// fills a daily chart with 40 rising closes, 20 to 59, in an area 300 rows high and has it compute
// a scale. Each test then changes that scale and compares snapshots taken through the chart's
// getters.
class ChartPriceRange : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        chart = NewDailyChart("IBM");
        chart->SetArea(5, CRect(0, 20, 500, 320));
        chart->MutablePrefs().FLT_CHART_MARGINS[0] = 10.0f;
        chart->MutablePrefs().FLT_CHART_MARGINS[1] = 10.0f;
        chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 10;
        std::vector<double> closes;
        for (int i = 0; i < 40; ++i)
            closes.push_back(20.0 + i);
        *chart->Bars() = DailyBars(2024, 1, 3, closes);
        // The ends start at the opposite extremes, so any real price lies above top and below
        // bottom. The locals are then dropped, as the tests read the scale back from the chart.
        double top = -std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::max(), ppp = 0;
        chart->CalcPriceScale(top, bottom, ppp, true);
    }
    struct Scale {
        double top, bottom, ppp;
    };
    Scale Now() const
    {
        Scale s{};
        chart->GetTopPrice(s.top);
        chart->GetBottomPrice(s.bottom);
        chart->GetPixelsPerPrice(s.ppp);
        return s;
    }

    std::shared_ptr<CChart> chart;
};

} // namespace

TEST_F(ChartPriceRange, StretchNarrowsAndShrinkWidensTheRangeAtBothEnds)
{
    const Scale before = Now();
    const double pixel = 1.0 / before.ppp; // the price of one row
    chart->StretchPriceScale(20);
    const Scale stretched = Now();
    EXPECT_NEAR(stretched.top, before.top - 20 * pixel, 1e-9);
    EXPECT_NEAR(stretched.bottom, before.bottom + 20 * pixel, 1e-9);
    EXPECT_GT(stretched.ppp, before.ppp); // the bars become taller
    // The middle price stays on its row.
    EXPECT_NEAR(stretched.top + stretched.bottom, before.top + before.bottom, 1e-9);

    // Rows are priced at the scale in force when the call is made. After the stretch a row is
    // worth less, so shrinking by the same 20 rows stops short of the original range.
    chart->ShrinkPriceScale(20);
    const Scale back = Now();
    EXPECT_NEAR(back.top, stretched.top + 20 / stretched.ppp, 1e-9);
    EXPECT_NEAR(back.bottom, stretched.bottom - 20 / stretched.ppp, 1e-9);
    chart->ShrinkPriceScale(-1); // -1 is one row
    const Scale shrunk = Now();
    EXPECT_NEAR(shrunk.top, back.top + 1 / back.ppp, 1e-9);
    EXPECT_NEAR(shrunk.bottom, back.bottom - 1 / back.ppp, 1e-9);
    EXPECT_LT(shrunk.ppp, back.ppp);
}

TEST_F(ChartPriceRange, StretchingPastAnEmptyRangeKeepsAFiniteScale)
{
    // Taking 200 rows off both ends would need 400 of the area's 300, so the first call already
    // asks for more than the range holds.
    for (int i = 0; i < 50; ++i)
        chart->StretchPriceScale(200);
    const Scale s = Now();
    EXPECT_TRUE(std::isfinite(s.ppp));
    EXPECT_GT(s.ppp, 0.0);
    EXPECT_TRUE(std::isfinite(chart->PointToPrice(0, 100)));
    // The range never closes or turns over: higher rows still read higher prices.
    EXPECT_GT(s.top, s.bottom);
    EXPECT_GT(chart->PointToPrice(0, 60), chart->PointToPrice(0, 260));
}
