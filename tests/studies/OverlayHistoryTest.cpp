// Every overlay over the real daily history and over degenerate bars (zero,
// negative and flat prices): no series ever holds NaN or infinity.
#include "tests/studies/ChartPrefsTestSupport.h"
#include "tests/studies/OverlayTestSupport.h"

using namespace chartprefs_test;
using namespace overlay_test;

namespace {

class History : public ChartPrefsTest {};

const OverlayCalc kAll[] = {OverlayCalc::kBollinger,      OverlayCalc::kDonchian,      OverlayCalc::kParabolicSar,
                            OverlayCalc::kAlligator,      OverlayCalc::kKeltner,       OverlayCalc::kAdvantageLines,
                            OverlayCalc::kRibbon,         OverlayCalc::kCandlePatterns, OverlayCalc::kDailyPivots,
                            OverlayCalc::kWeeklyPivots,   OverlayCalc::kMonthlyPivots, OverlayCalc::kIntradayPivots,
                            OverlayCalc::kMax,            OverlayCalc::kZigZag,        OverlayCalc::kRlgl};

void RunAll(ChartPreferences& p, const OverlayBars& in)
{
    for (OverlayCalc calc : kAll) p.RunOverlayCalculator(in, calc, 0);
    for (int line : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}) p.RunOverlayCalculator(in, OverlayCalc::kMovingAverage, line);
}

void ExpectFinite(const ChartPreferences& p, const std::string& what)
{
    for (int id = 0; id < ChartPreferences::kSeriesCount; ++id)
        EXPECT_TRUE(AllFinite(p.series[id])) << what << " series " << id;
}

TEST_F(History, EveryOverlayOverTheDailyHistoryIsFinite)
{
    Chart c(LoadDailyHistory());
    ASSERT_GT(c.bars.size(), 1000u);
    // The intraday pivots read their reference days from the daily series, so the same history
    // serves as chart bars and as daily bars.
    c.view.daily = c.bars;
    // One counter drives several settings through remainders, so kinds are mixed without a loop
    // for each. Formula 5, for example, runs with KLT_WHICH 1, KLT_TYPE 2, BB_TYPE 1, average kind
    // 5 and data 7.
    for (int formula = 0; formula <= 5; ++formula) {
        ChartPreferences p;
        p.VAL_OVERLAY_RLGL_FORMULA = formula;
        p.VAL_OVERLAY_KLT_WHICH = formula % 2;
        p.VAL_OVERLAY_KLT_TYPE = formula % 3;
        p.VAL_OVERLAY_BB_TYPE = formula % 2;
        p.VAL_OVERLAY_MA_TYPE_1 = formula; // every average kind on the first line
        p.VAL_OVERLAY_MA_DATA_1 = formula + 2;
        RunAll(p, c.view);
        ExpectFinite(p, "formula " + std::to_string(formula));
        const std::size_t n = c.bars.size();
        EXPECT_EQ(p.series[35].size(), n);
        EXPECT_EQ(p.series[15].size(), n);
        EXPECT_EQ(p.series[0].size(), n);
        EXPECT_EQ(p.rlglStates.size(), n);
        // This series has one entry fewer than there are bars, unlike the price lines checked
        // above.
        EXPECT_EQ(p.series[12].size(), n - 1);
        EXPECT_GT(p.zigZagPivots.size(), 10u);
    }
}

TEST_F(History, ZeroNegativeAndFlatPricesStayFinite)
{
    // All zeros make a division by price or range fail, the flat run has a price but no range, and
    // the short mixed run crosses zero in both directions.
    const std::vector<std::vector<double>> cases = {
        std::vector<double>(300, 0.0), std::vector<double>(300, 5.0), {0, -1, 2, 0, -3, 0, 4, 0, 0, 1, -2, 0}};
    for (const auto& closes : cases) {
        Chart c(MakeCloses(closes));
        for (int formula = 0; formula <= 5; ++formula) {
            ChartPreferences p;
            p.VAL_OVERLAY_RLGL_FORMULA = formula;
            p.VAL_OVERLAY_KLT_WHICH = formula % 2;
            p.VAL_OVERLAY_KLT_TYPE = formula % 3;
            p.VAL_OVERLAY_MA_TYPE_1 = formula;
            RunAll(p, c.view);
            ExpectFinite(p, "degenerate");
        }
    }
}

TEST_F(History, EmptyAndSingleBarCharts)
{
    for (int n : {0, 1}) {
        // With n = 0 the chart is empty and with n = 1 it has a single close of 3. The average may
        // hold at most n values, so the test accepts a calculator that writes nothing for such a
        // chart.
        Chart c(MakeCloses(std::vector<double>(static_cast<std::size_t>(n), 3.0)));
        ChartPreferences p;
        RunAll(p, c.view);
        EXPECT_LE(p.series[35].size(), static_cast<std::size_t>(n));
        EXPECT_TRUE(p.series[3].empty());   // the SAR needs two bars
        EXPECT_TRUE(p.rlglStates.empty());  // so do the lights
        EXPECT_TRUE(p.series[12].empty());
        ExpectFinite(p, "short");
    }
}

} // namespace
