// Bands, channels, swings and the Red Light Green Light and advantage lines.
#include "tests/studies/ChartPrefsTestSupport.h"
#include "tests/studies/OverlayTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace chartprefs_test;
using namespace overlay_test;

namespace {

constexpr double kNoValue = -3.4028234663852886e38;

class Bands : public ChartPrefsTest {};

// With period 3, bar 5 reads bars 3 and 4: the period counts the current bar, which is then left
// out. The highs 5 and 6 give 6, the lows 3 and 2 give 2. Taking in bar 2 would give 30 and 0.7,
// and taking in bar 5 itself 99 and 0.1.
TEST_F(Bands, DonchianExcludesTheCurrentBar)
{
    ChartPreferences p;
    p.VAL_OVERLAY_DON_PERIOD = 3;
    Chart c(MakeBars({{1, 50, 0.5, 1}, {1, 40, 0.6, 1}, {1, 30, 0.7, 1}, {1, 5, 3, 1}, {1, 6, 2, 1}, {1, 99, 0.1, 1}}));
    p.CalcDonchian(c.view);
    EXPECT_DOUBLE_EQ(p.series[1][5], 6.0);
    EXPECT_DOUBLE_EQ(p.series[48][5], 2.0);
    // Bar 0 has no earlier bar to read, so the start values of the maximum and minimum search
    // remain.
    EXPECT_DOUBLE_EQ(p.series[1][0], -1000000.0);
    EXPECT_DOUBLE_EQ(p.series[48][0], 1000000.0);
}

TEST_F(Bands, BollingerEarlyBarStandsAlone)
{
    ChartPreferences p;
    p.VAL_OVERLAY_BB_PERIOD = 20;
    p.VAL_OVERLAY_BB_TYPE = 0;
    p.VAL_OVERLAY_BB_DATA = 3;
    p.VAL_OVERLAY_BB_DEVIATION = 200;
    Chart c(MakeCloses({5, 7, 9}));
    p.CalcBollinger(c.view, 0, -1, 0, 0, 0, nullptr, nullptr, nullptr);
    // The window at bar i holds min(period, i) bars, but at least one. Bar 1 averages its own
    // close of 7 with no deviation, so the three lines meet. Bar 2 averages 7 and 9 to 8 with a
    // deviation of 1; the setting 200 is a factor of 2, which puts series 46 at 8 + 2 = 10.
    EXPECT_DOUBLE_EQ(p.series[0][1], 7.0);
    EXPECT_DOUBLE_EQ(p.series[46][1], 7.0);
    EXPECT_DOUBLE_EQ(p.series[47][1], 7.0);
    EXPECT_DOUBLE_EQ(p.series[0][2], 8.0); // bars 1 and 2
    EXPECT_DOUBLE_EQ(p.series[46][2], 10.0);
    EXPECT_TRUE(p.computed[46] && p.computed[0] && p.computed[47]);
}

// "Exponential" (kind 2): the middle is the exponential average of every bar
// from bar 0 (factor 2 / (period + 1), single precision), and the bands lie
// the deviation around that middle over the bar's window away.
TEST_F(Bands, BollingerExponentialMiddleWithTheDeviationAroundIt)
{
    std::vector<double> closes;
    for (int i = 0; i < 30; ++i) closes.push_back(50.0 + 6.0 * std::sin(i * 0.7) + 0.3 * i);
    const int period = 5;
    const float f = 2.0f / static_cast<float>(period + 1);
    std::vector<double> ema(closes.size());
    // The rounding to float at each step is part of the expected result: EXPECT_DOUBLE_EQ below
    // tolerates a few units in the last place of a double, which an average kept in double would
    // miss.
    ema[0] = static_cast<float>(closes[0]);
    for (std::size_t i = 1; i < closes.size(); ++i)
        ema[i] = static_cast<float>(static_cast<double>(f) * closes[i] + static_cast<double>(1.0f - f) * ema[i - 1]);

    auto run = [&](const std::vector<double>& some, ChartPreferences& p) {
        Chart c(MakeCloses(some));
        p.CalcBollinger(c.view, 0, -1, 0, 0, 0, nullptr, nullptr, nullptr);
    };
    ChartPreferences p;
    p.VAL_OVERLAY_BB_PERIOD = period;
    p.VAL_OVERLAY_BB_TYPE = 2;
    p.VAL_OVERLAY_BB_DATA = 3;
    p.VAL_OVERLAY_BB_DEVIATION = 150;
    run(closes, p);
    for (int i = 0; i < static_cast<int>(closes.size()); ++i) {
        // Bars 0 and 1 use a window of one bar, bar 3 uses bars 1 to 3, and from bar 5 on the
        // window is the full five bars.
        const int k = std::max(std::min(period, i), 1);
        double squares = 0.0;
        for (int j = i - k + 1; j <= i; ++j) squares += (closes[j] - ema[i]) * (closes[j] - ema[i]);
        const double width = std::sqrt(squares / k) * 1.5;
        EXPECT_DOUBLE_EQ(p.series[0][i], ema[i]) << i;
        EXPECT_NEAR(p.series[46][i], ema[i] + width, 1e-9) << i;
        EXPECT_NEAR(p.series[47][i], ema[i] - width, 1e-9) << i;
    }
    // Not the plain mean the simple kind draws.
    ChartPreferences simple;
    simple.VAL_OVERLAY_BB_PERIOD = period;
    simple.VAL_OVERLAY_BB_TYPE = 0;
    simple.VAL_OVERLAY_BB_DATA = 3;
    simple.VAL_OVERLAY_BB_DEVIATION = 150;
    run(closes, simple);
    EXPECT_GT(std::fabs(simple.series[0][20] - p.series[0][20]), 0.1);

    // A run that continues from its progress draws the same line as one whole run.
    ChartPreferences grown;
    grown.VAL_OVERLAY_BB_PERIOD = period;
    grown.VAL_OVERLAY_BB_TYPE = 2;
    grown.VAL_OVERLAY_BB_DATA = 3;
    grown.VAL_OVERLAY_BB_DEVIATION = 150;
    // The second run gets all 30 bars with the same preferences and resumes from the progress of
    // the first 18. The average at bar 18 depends on the one at bar 17, so a resumed run that
    // seeded itself afresh at the join would differ from p.
    run(std::vector<double>(closes.begin(), closes.begin() + 18), grown);
    run(closes, grown);
    for (int id : {0, 46, 47})
        for (std::size_t i = 0; i < closes.size(); ++i)
            EXPECT_DOUBLE_EQ(grown.series[id][i], p.series[id][i]) << id << " " << i;
}

TEST_F(Bands, KeltnerRangeAverageIgnoresTheMultiplier)
{
    ChartPreferences p;
    std::vector<Ohlc> rows;
    for (int i = 0; i < 8; ++i) rows.push_back({10.0 + i, 12.0 + i, 9.0 + i, 11.0 + i});
    Chart c(MakeBars(rows));
    p.VAL_OVERLAY_KLT_PERIOD = 3;
    p.VAL_OVERLAY_KLT_TYPE = 0;
    p.VAL_OVERLAY_KLT_WHICH = 0;
    p.VAL_OVERLAY_KLT_MULT = 2.5;
    p.CalcKeltner(c.view, 0, 0, 0, 0, 0, 0.0, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p.series[8][7], (32.0 + 18) / 3.0, 1e-9); // mean typical price of bars 5 to 7
    // The rows all span 12 - 9 = 3, so the average range is 3. The bands lie 3 from the middle,
    // not 2.5 * 3 = 7.5, although the multiplier is set.
    EXPECT_NEAR(p.series[51][7] - p.series[8][7], 3.0, 1e-12);
    EXPECT_NEAR(p.series[8][7] - p.series[52][7], 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(p.series[8][2], (12.0 + 9 + 11) / 3.0); // bars up to the period read bar 0
    EXPECT_TRUE(p.computed[51]);
}

TEST_F(Bands, KeltnerMiddleIsTheMeanTypicalPrice)
{
    ChartPreferences p;
    std::vector<Ohlc> rows;
    for (int i = 0; i < 8; ++i) rows.push_back({10.0 + i, 12.0 + i, 9.0 + i, 11.0 + i});
    Chart c(MakeBars(rows));
    std::vector<double> u, m, l;
    p.CalcKeltner(c.view, 0, 3, 0, 0, 14, 2.5, &u, &m, &l);
    const double tp6 = (18.0 + 15 + 17) / 3.0;
    EXPECT_NEAR(m[7], tp6, 1e-12); // mean of bars 5, 6, 7
    EXPECT_FALSE(p.computed[8]);
}

TEST_F(Bands, RibbonArithmeticAndGeometricPeriods)
{
    ChartPreferences p;
    Chart c(MakeCloses({10, 20}));
    std::vector<std::vector<double>> lines(8);
    std::vector<double>* ptrs[8];
    for (int k = 0; k < 8; ++k) ptrs[k] = &lines[k];
    p.ComputeRibbon(c.view, 5, 10, true, ptrs, false);
    // The arithmetic periods run 5, 15, 25 up to 75, the geometric ones below 5, 50, 500 and so
    // on. With two bars the average takes one step from 10 towards 20: period 5 gives 10 + 20 / 6
    // = 13.33, period 15 gives 10 + 20 / 16 = 11.25.
    for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(lines[k][1], 10 + 10 * 2.0 / (5 + 10 * k + 1)) << k;
    p.ComputeRibbon(c.view, 5, 10, false, ptrs, false);
    double q = 5;
    for (int k = 0; k < 8; ++k, q *= 10) EXPECT_DOUBLE_EQ(lines[k][1], 10 + 10 * 2.0 / (q + 1)) << k;
    EXPECT_FALSE(p.computed[11]);
    p.CalcRibbon(c.view);
    EXPECT_TRUE(p.computed[11] && p.computed[66]);
    EXPECT_EQ(p.progress[60], 2);
}

TEST_F(Bands, AlligatorLinesAreTheirAverages)
{
    ChartPreferences p;
    p.VAL_OVERLAY_ALL_PERIOD_JAWS = 3;
    p.VAL_OVERLAY_ALL_PERIOD_TEETH = 2;
    p.VAL_OVERLAY_ALL_PERIOD_LIPS = 1;
    p.VAL_OVERLAY_ALL_TYPE = 0;
    p.VAL_OVERLAY_ALL_DATA = 3;
    Chart c(MakeCloses({1, 2, 3, 4, 5, 6}));
    p.CalcAlligator(c.view, 0, 0, 0, 0, nullptr, 0, nullptr, 0, nullptr);
    // The lines are means of the latest closes at their own bar, with no shift forward: (4 + 5 +
    // 6) / 3 = 5, (5 + 6) / 2 = 5.5 and the close 6.
    EXPECT_DOUBLE_EQ(p.series[49][5], 5.0);
    EXPECT_DOUBLE_EQ(p.series[50][5], 5.5);
    EXPECT_DOUBLE_EQ(p.series[7][5], 6.0);
    EXPECT_TRUE(p.computed[49] && p.computed[50] && p.computed[7]);
}

class Swings : public ChartPrefsTest {};

TEST_F(Swings, SarOnTwoFallingClosesStartsFalling)
{
    ChartPreferences p;
    Chart c(MakeBars({{10, 12, 9, 11}, {10, 11, 8, 9}}));
    p.CalcParabolicSAR(c.view, 0, nullptr);
    ASSERT_EQ(p.series[3].size(), 2u);
    EXPECT_EQ(p.series[3][0], kNoValue);
    EXPECT_EQ(p.series[3][1], kNoValue);
    // The close falls from 11 to 9, so the state starts falling from the higher of the two highs,
    // max(12, 11) = 12. Both bars go into choosing the direction and get no value of their own.
    EXPECT_FALSE(p.psarState.rising);
    EXPECT_DOUBLE_EQ(p.psarState.sar, 12.0);
    EXPECT_EQ(p.progress[3], 2);
}

TEST_F(Swings, SarTurnsWhenTouchedAndSignals)
{
    ChartPreferences p;
    p.VAL_OVERLAY_PSAR_INIT_ACC = 20;
    p.VAL_OVERLAY_PSAR_ADD_ACC = 20;
    p.VAL_OVERLAY_PSAR_LIMIT_ACC = 200;
    Chart c(MakeBars({{10, 11, 9, 10}, {10, 12, 10, 11}, {11, 13, 11, 12}, {12, 12.5, 8, 9}}));
    p.CalcParabolicSAR(c.view, 0, nullptr);
    // Rising from min(9, 10) = 9; bar 2 raises the extreme to 13; bar 3 touches.
    EXPECT_NEAR(p.series[3][2], 9.0, 1e-12);
    // The low 8 of bar 3 is under the SAR, so the line jumps to 13, the highest high of the rising
    // leg, and the direction flips with signal -1.
    EXPECT_DOUBLE_EQ(p.series[3][3], 13.0);
    EXPECT_EQ(c.Signal(3, 0x200000), -1);
    EXPECT_EQ(c.Signal(2, 0x200000), 0);
    EXPECT_FALSE(p.psarState.rising);
    // A later run continues from the saved state.
    c.bars.push_back(BarAt(2021, 3, 5, 0, 0, {9, 9.5, 7, 8}));
    // The marks need one record per bar, and the view was set before the push, so both must be
    // brought up to five bars before the next run.
    c.marks.resize(c.bars.size());
    c.view.bars = c.bars;
    p.CalcParabolicSAR(c.view, 0, nullptr);
    // The falling leg starts at 13 with the low 8 of bar 3 as its extreme, and the setting 20 acts
    // as 0.02, which gives 12.9.
    EXPECT_NEAR(p.series[3][4], 13.0 + 0.02 * (8 - 13.0), 1e-12);
    EXPECT_EQ(p.progress[3], 5);
}

TEST_F(Swings, ZigZagNeedsMoreThanTheThreshold)
{
    ChartPreferences p;
    p.VAL_OVERLAY_ZZ_CHANGE = 5.0;
    p.VAL_OVERLAY_ZZ_SHOW_ARROW = 2;
    Chart c(MakeBars({{95, 95, 95, 95}, {100, 100, 100, 100}, {101, 102, 100, 101}, {103, 104, 102, 103},
                      {97, 98, 90, 92}, {93, 94, 91, 93.5}}));
    p.CalcZigZag(c.view);
    // The rise from 95 to 100 is exactly 5 percent of the higher price, and bar 1 stays at 0. The
    // high 102 of bar 2 is 7 / 102, about 6.9 percent, above the low, so the leg begins there and
    // the series holds the bar's own number.
    EXPECT_EQ(p.series[53][1], 0.0);
    EXPECT_EQ(p.series[53][2], 2.0);
    EXPECT_EQ(c.Signal(2, 0x20000), 1);
    EXPECT_EQ(p.series[53][3], 3.0); // new high
    EXPECT_EQ(p.series[53][4], 4.0); // turn down: 104 to 90 is over 5 %
    EXPECT_EQ(c.Signal(4, 0x20000), -1);
    // The low at bar 4 ends the leg still in progress, so it is not yet among the pivots.
    ASSERT_EQ(p.zigZagPivots.size(), 2u);
    EXPECT_EQ(p.zigZagPivots[0].bar, 0);
    EXPECT_EQ(p.zigZagPivots[1].bar, 3);
    EXPECT_EQ(p.zigZagPivots[1].high, 1);
    EXPECT_TRUE(p.zigZagComputed);
}

TEST_F(Swings, ZigZagWithoutSwingAndZeroPrices)
{
    ChartPreferences p;
    p.VAL_OVERLAY_ZZ_CHANGE = 5.0;
    Chart c(MakeCloses({0, 0, 0, 0}));
    p.CalcZigZag(c.view);
    EXPECT_TRUE(p.zigZagPivots.empty());
    EXPECT_TRUE(AllFinite(p.series[53]));
    Chart one(MakeCloses({5}));
    p.CalcZigZag(one.view);
    ASSERT_EQ(p.zigZagPivots.size(), 1u);
}

class Lights : public ChartPrefsTest {};

// Closes swing between 90 and 110 with a full cycle about every 31 bars, so 60 bars hold nearly
// two cycles and 80 bars about two and a half. The result is the same on each call.
std::vector<Ohlc> Wave(int n)
{
    std::vector<Ohlc> rows;
    for (int i = 0; i < n; ++i) {
        const double c = 100 + 10 * std::sin(i / 5.0);
        rows.push_back({c - 0.5, c + 1, c - 1.5, c});
    }
    return rows;
}

TEST_F(Lights, FormulaTwoIsNeverYellow)
{
    ChartPreferences p;
    p.VAL_OVERLAY_RLGL_FORMULA = 2;
    p.VAL_OVERLAY_RLGL_PERIOD = 5;
    p.BOOL_RLGL_FILTER_2 = true;
    Chart c(MakeBars(Wave(60)));
    p.CalcRLGL(c.view);
    ASSERT_EQ(p.rlglStates.size(), 60u);
    for (int s : p.rlglStates) EXPECT_NE(s, 2);
    EXPECT_TRUE(p.rlglComputed);
    EXPECT_EQ(p.progress[9], 60);
}

TEST_F(Lights, SignalsAlternateWithoutFilterFour)
{
    ChartPreferences p;
    p.VAL_OVERLAY_RLGL_FORMULA = 1;
    p.VAL_OVERLAY_RLGL_PERIOD = 3;
    p.BOOL_OVERLAY_RLGL_BARSBEFORE = false;
    p.BOOL_OVERLAY_RLGL_FILTER4 = false;
    p.BOOL_RLGL_FILTER_1 = p.BOOL_RLGL_FILTER_2 = p.BOOL_RLGL_FILTER_3 = false;
    p.BOOL_OVERLAY_RLGL_FLOP = false;
    Chart c(MakeBars(Wave(80)));
    p.CalcRLGL(c.view);
    int last = 0, count = 0;
    for (int i = 0; i < 80; ++i) {
        const int s = c.Signal(i, 0x80000);
        if (s == 0) continue;
        EXPECT_NE(s, last) << i;
        last = s;
        ++count;
    }
    // The alternation check would pass on a run without signals, so at least two are required for
    // it to have compared anything.
    EXPECT_GE(count, 2);
}

TEST_F(Lights, SarLimitFromPeriod)
{
    // P = 28: limits 112 (formulas other than 2) and 68 (formula 2).
    for (int f : {0, 2}) {
        ChartPreferences p;
        p.VAL_OVERLAY_RLGL_FORMULA = f;
        p.VAL_OVERLAY_RLGL_PERIOD = 28;
        p.BOOL_OVERLAY_RLGL_SHOWBLUE = 1;
        // Bars that rise by 1 each day keep making new highs, so the acceleration has climbed to
        // its limit by the last bar and can be read as the limit itself.
        std::vector<Ohlc> rows;
        for (int i = 0; i < 40; ++i) rows.push_back({10.0 + i, 11.0 + i, 9.5 + i, 10.5 + i});
        Chart c(MakeBars(rows));
        p.CalcRLGL(c.view);
        EXPECT_DOUBLE_EQ(p.rlglPsarState.acceleration, f == 2 ? 68.0 : 112.0) << f;
    }
}

TEST_F(Lights, AdvantageLineStepsToTheLows)
{
    ChartPreferences p;
    p.BOOL_OVERLAY_ADV_PERIOD = 1;
    p.BOOL_OVERLAY_ADV_PERIOD2 = 1;
    p.BOOL_OVERLAY_ADV_SHOW_ARROW = 2;
    Chart c(MakeBars({{10, 11, 9, 10}, {10, 11, 9, 10}, {10, 11, 9, 10}, {12, 13, 11, 12.5}, {9, 9.5, 7, 7.5}}));
    p.CalcAdvantageLines(c.view);
    EXPECT_DOUBLE_EQ(p.series[57][2], 11.0);
    // Bar 3 closes at 12.5, above the previous line value 11, which moves the line to the lows and
    // signals 1. Bar 4 closes at 7.5, under 11, and signals -1.
    EXPECT_DOUBLE_EQ(p.series[57][3], 11.0); // 12.5 above 11: the lows' average
    EXPECT_DOUBLE_EQ(p.series[10][3], 12.5);
    EXPECT_EQ(c.Signal(3, 0x100000), 1);
    EXPECT_EQ(c.Signal(4, 0x100000), -1);
    EXPECT_TRUE(p.computed[10] && p.computed[57]);
}

} // namespace
