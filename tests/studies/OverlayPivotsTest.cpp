// Pivot points, the MAX line and the moving-average lines of the price pane.
#include "tests/studies/ChartPrefsTestSupport.h"
#include "tests/studies/OverlayTestSupport.h"

using namespace chartprefs_test;
using namespace overlay_test;

namespace {

class Pivots : public ChartPrefsTest {};

// Reads one bar across five neighbouring series, in the order pivot, 2 * pivot - high, 2 * pivot -
// low, pivot - range, pivot + range.
std::vector<double> Row(const ChartPreferences& p, int first, int bar)
{
    std::vector<double> v;
    for (int k = 0; k < 5; ++k) v.push_back(p.series[first + k][static_cast<std::size_t>(bar)]);
    return v;
}

TEST_F(Pivots, DailyKindTwoFromOwnBarAtStart)
{
    ChartPreferences p;
    p.VAL_OVERLAY_PVT_TYPE = 2;
    Chart c(MakeBars({{10, 12, 8, 11}}));
    p.CalcDailyPivots(c.view);
    // Kind 2 averages high, low and open: (12 + 8 + 10) / 3 = 10. The range is 4, so the other
    // lines are 20 - 12 = 8, 20 - 8 = 12, 10 - 4 = 6 and 10 + 4 = 14.
    EXPECT_EQ(Row(p, 15, 0), (std::vector<double>{10, 8, 12, 6, 14}));
    for (int id = 15; id < 20; ++id) EXPECT_TRUE(p.computed[id]);
}

TEST_F(Pivots, DailyUsesPreviousBarUnlessGapOfSixDays)
{
    ChartPreferences p;
    p.VAL_OVERLAY_PVT_TYPE = 0;
    std::vector<PriceBar> bars = MakeBars({{10, 12, 8, 10}, {20, 30, 15, 21}, {20, 24, 18, 21}});
    bars[2].SetDateTime(COleDateTime(2021, 3, 8, 0, 0, 0)); // six days after bar 1
    Chart c(bars);
    p.CalcDailyPivots(c.view);
    EXPECT_DOUBLE_EQ(p.series[15][1], 10.0);                   // bar 0's (12 + 8 + 10) / 3
    EXPECT_DOUBLE_EQ(p.series[15][2], (24.0 + 18 + 21) / 3.0); // its own bar
    // Progress holds the index of the last bar here, not the count of three bars.
    EXPECT_EQ(p.progress[15], 2);
}

TEST_F(Pivots, WeeklyReferenceIsThePreviousWeek)
{
    ChartPreferences p;
    p.VAL_OVERLAY_PVT_TYPE = 0;
    // Monday 1 March to Friday 5 March, then Monday 8 March.
    std::vector<PriceBar> bars = MakeBars({{10, 11, 9, 10}, {10, 13, 9, 12}, {12, 14, 8, 11}, {11, 12, 10, 11},
                                           {11, 12, 10, 10.5}, {0, 0, 0, 0}, {0, 0, 0, 0}, {9, 10, 8, 9}});
    // MakeBars dates one bar per calendar day, so the two zero rows are there to push the last row
    // on to Monday 8 March. They have to go before the run, or their zero lows would enter the
    // week.
    bars.erase(bars.begin() + 5, bars.begin() + 7); // no weekend bars
    Chart c(bars);
    p.CalcWeeklyPivots(c.view);
    for (int i = 0; i < 5; ++i) {
        // The first week has no week before it, so the high and low of the reference count as 0.
        // Both 2 * pivot - high and 2 * pivot - low become 2 * pivot, and the range lines fall on
        // the pivot.
        EXPECT_DOUBLE_EQ(p.series[21][i], 2 * p.series[20][i]) << i;
        EXPECT_DOUBLE_EQ(p.series[22][i], 2 * p.series[20][i]) << i;
        EXPECT_DOUBLE_EQ(p.series[23][i], p.series[20][i]) << i;
    }
    // The reference takes the highest high 14 and lowest low 8 of the whole week, but the close
    // 10.5 of its last bar.
    const double pp = (14.0 + 8.0 + 10.5) / 3.0;
    EXPECT_EQ(Row(p, 20, 5), (std::vector<double>{pp, 2 * pp - 14, 2 * pp - 8, pp - 6, pp + 6}));
}

TEST_F(Pivots, WeeklyGapOfMoreThanSevenDaysDropsTheReference)
{
    ChartPreferences p;
    std::vector<PriceBar> bars = MakeBars({{10, 11, 9, 10}, {10, 13, 9, 12}, {12, 14, 8, 11}});
    bars[2].SetDateTime(COleDateTime(2021, 3, 11, 0, 0, 0)); // 9 days after Tuesday
    Chart c(bars);
    p.CalcWeeklyPivots(c.view);
    // Twice the pivot is the mark of a missing reference, as in a first week; the pivot itself
    // then comes from the bar's own prices.
    EXPECT_DOUBLE_EQ(p.series[21][2], 2 * p.series[20][2]);
    EXPECT_DOUBLE_EQ(p.series[20][2], (14.0 + 8 + 11) / 3.0);
}

TEST_F(Pivots, MonthlyDecemberToJanuaryAndGapMonth)
{
    ChartPreferences p;
    std::vector<PriceBar> bars;
    bars.push_back(BarAt(2020, 12, 30, 0, 0, {10, 12, 8, 11}));
    bars.push_back(BarAt(2021, 1, 4, 0, 0, {11, 13, 10, 12}));
    bars.push_back(BarAt(2021, 3, 31, 0, 0, {11, 13, 10, 12}));
    bars.push_back(BarAt(2021, 5, 3, 0, 0, {12, 14, 11, 13}));
    Chart c(bars);
    p.CalcMonthlyPivots(c.view);
    // The month number drops from 12 to 1 here, yet the two months count as neighbours. From March
    // to May a month is missing, and the reference is dropped.
    EXPECT_DOUBLE_EQ(p.series[25][1], (12.0 + 8 + 11) / 3.0); // December is January's reference
    EXPECT_DOUBLE_EQ(p.series[26][1], 2 * p.series[25][1] - 12);
    EXPECT_DOUBLE_EQ(p.series[26][3], 2 * p.series[25][3]); // March to May: no reference
}

TEST_F(Pivots, IntradayEmptyOnDailyCharts)
{
    ChartPreferences p;
    p.VAL_CHART_TYPE = 5;
    Chart c(MakeCloses({1, 2, 3}));
    p.CalcIntradayPivots(c.view);
    EXPECT_TRUE(p.series[30].empty());
    EXPECT_FALSE(p.computed[30]);
}

TEST_F(Pivots, IntradayForexDayBeginsAtFivePm)
{
    std::vector<PriceBar> daily = {BarAt(2021, 2, 28, 0, 0, {1, 20, 15, 18}), BarAt(2021, 3, 1, 0, 0, {7, 10, 5, 8}),
                                   BarAt(2021, 3, 2, 0, 0, {9, 12, 6, 11})};
    Chart c({BarAt(2021, 3, 2, 16, 59, {9, 9, 9, 9}), BarAt(2021, 3, 2, 17, 0, {9, 9, 9, 9})});
    c.view.daily = daily;
    for (bool forex : {true, false}) {
        ChartPreferences p;
        p.VAL_CHART_TYPE = 0;
        p.VAL_OVERLAY_PVT_TYPE = 0;
        c.view.forexMode = forex;
        p.CalcIntradayPivots(c.view);
        // In forex mode 16:59 on 2 March still belongs to the day of 1 March, so its reference is
        // the bar of 28 February. At 17:00 the day of 2 March begins and the reference moves to 1
        // March, which is what both bars use without forex mode.
        const double first = forex ? (20.0 + 15 + 18) / 3.0 : (10.0 + 5 + 8) / 3.0;
        EXPECT_DOUBLE_EQ(p.series[30][0], first) << forex;
        EXPECT_DOUBLE_EQ(p.series[30][1], (10.0 + 5 + 8) / 3.0) << forex;
        EXPECT_TRUE(p.computed[34]);
    }
}

TEST_F(Pivots, IntradayOpenOfTheDayFromDailyBar)
{
    std::vector<PriceBar> daily = {BarAt(2021, 3, 1, 0, 0, {7, 10, 5, 8}), BarAt(2021, 3, 2, 0, 0, {9, 12, 6, 11})};
    Chart c({BarAt(2021, 3, 2, 10, 0, {9.5, 9.5, 9.5, 9.5})});
    c.view.daily = daily;
    ChartPreferences p;
    p.VAL_CHART_TYPE = 1;
    p.VAL_OVERLAY_PVT_TYPE = 2; // (H + L + O) / 3 with today's open
    p.CalcIntradayPivots(c.view);
    // High 10 and low 5 come from 1 March, the open 9 from the daily bar of 2 March and not from
    // the intraday open 9.5.
    EXPECT_DOUBLE_EQ(p.series[30][0], (10.0 + 5 + 9) / 3.0);
}

class Averages : public ChartPrefsTest {};

TEST_F(Averages, SimpleHoldsFirstValueThroughBarN)
{
    ChartPreferences p;
    p.VAL_OVERLAY_MA_PERIOD_1 = 5;
    p.VAL_OVERLAY_MA_TYPE_1 = 0;
    p.VAL_OVERLAY_MA_DATA_1 = 3;
    Chart c(MakeCloses({1, 2, 3, 4, 5, 6, 7}));
    p.CalcMovingAverage(0, c.view, 0, 0, 0, 0, nullptr);
    for (int i = 0; i <= 5; ++i) EXPECT_DOUBLE_EQ(p.series[35][i], 1.0) << i;
    // The value of bar 0 is held through bar 5, although five closes exist from bar 4 on. Bar 6 is
    // the first real mean: (3 + 4 + 5 + 6 + 7) / 5 = 5.
    EXPECT_DOUBLE_EQ(p.series[35][6], 5.0);
    EXPECT_TRUE(p.computed[35]);
    EXPECT_EQ(p.progress[35], 6);
}

TEST_F(Averages, LinearWeightOldestHeaviest)
{
    ChartPreferences p;
    Chart c(MakeCloses({1, 2, 3}));
    std::vector<double> out;
    p.CalcMovingAverage(-1, c.view, 0, 3, 1, 3, &out);
    // The weights are 3, 2, 1 from the oldest bar: (3 * 1 + 2 * 2 + 1 * 3) / 6. The heaviest
    // weight on the newest bar would give 14 / 6.
    EXPECT_NEAR(out[2], 10.0 / 6.0, 1e-12);
    EXPECT_FALSE(p.computed[35]);
}

TEST_F(Averages, ExponentialValuesAreSinglePrecision)
{
    ChartPreferences p;
    Chart c(MakeCloses({1.1, 2.3, 3.7, 2.9, 5.3}));
    std::vector<double> out;
    p.CalcMovingAverage(-1, c.view, 0, 3, 2, 3, &out);
    for (double v : out) EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
    EXPECT_DOUBLE_EQ(out[0], static_cast<double>(1.1f));
}

TEST_F(Averages, ChannelLinesUseFixedPeriodsAndTheirFields)
{
    ChartPreferences p;
    p.VAL_OVERLAY_MAC_10X8_TYPE_1 = 0;
    p.VAL_OVERLAY_MAC_10X8_Data_1 = 1;
    std::vector<Ohlc> rows;
    for (int i = 0; i < 12; ++i) rows.push_back({10.0 + i, 11.0 + i, 9.0 + i, 10.0 + i});
    Chart c(MakeBars(rows));
    p.CalcMovingAverage(7, c.view, 0, 0, 0, 0, nullptr);
    EXPECT_DOUBLE_EQ(p.series[42][11], (13.0 + 22) / 2.0); // mean of the highs of bars 2 to 11
    EXPECT_TRUE(p.computed[42]);
}

TEST_F(Averages, MaxWithPowerZeroIsThePlainMean)
{
    ChartPreferences p;
    p.VAL_OVERLAY_MAX_PERIOD = 3;
    p.VAL_OVERLAY_MAX_POWER = 0.0;
    Chart c(MakeCloses({3, 6, 9, 12}));
    p.CalcMAX(c.view);
    EXPECT_DOUBLE_EQ(p.series[41][0], 3.0);
    EXPECT_DOUBLE_EQ(p.series[41][1], 4.5);
    EXPECT_DOUBLE_EQ(p.series[41][3], 9.0);
    p.VAL_OVERLAY_MAX_POWER = 1.0;
    // The earlier run has already covered these bars, so progress goes back to 0 to have them
    // computed again with the new power.
    p.progress[41] = 0;
    p.CalcMAX(c.view);
    EXPECT_DOUBLE_EQ(p.series[41][3], (1 * 6.0 + 2 * 9 + 3 * 12) / 6.0);
}

} // namespace
