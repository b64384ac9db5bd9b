// Hand-checked values of the indicator calculators, kind by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "studies/OverlayMath.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"

using namespace qrn::test;
using indcalc::RunStudy;

namespace {

// Fixture shared by the cases below. GoogleTest builds a new one for each case, so settings,
// series and flags changed in one case do not reach the next.
class IndCalcTest : public ::testing::Test {
protected:
    // Runs before each test body. A failed ASSERT here keeps the body from running, so no case
    // works on a null instance. Window 1 and slot 2 must stay equal to the last two arguments of
    // GetSignal in Signal(), or the arrow checks would read another cell.
    void SetUp() override
    {
        m_ind.reset(CP_IndSettings::Create());
        ASSERT_NE(m_ind, nullptr);
        m_ind->m_window = 1;
        m_ind->m_slot = 2;
    }

    IndSettingsFields& S() { return m_ind->m_settings; }

    // Runs the calculator of `kind` from bar 0 and returns series `id`.
    std::vector<double> Run(int kind, StudyChart& chart, int id)
    {
        // The instance has to carry the same kind as the run: RsiArrowsFollowTheArrowMode shows
        // that arrow mode 1 clears the marks when the two differ.
        m_ind->m_studyId = kind;
        // Dropping the old results first lets a case call Run again after changing a setting and
        // get freshly computed values. The result is returned by value, so vectors from earlier
        // runs can still be compared afterwards.
        m_ind->InvalidateSeries(-1, true);
        RunStudy(*m_ind, chart.View(), kind);
        return m_ind->Series(id);
    }

    // Reads 1, -1 or 0 for one signal bit. The bar must lie inside the chart, since the index is
    // not checked and a negative one would wrap to a huge value in the cast.
    int Signal(const StudyChart& chart, int bar, int bit) const
    {
        return chart.marks[static_cast<std::size_t>(bar)].GetSignal(bit, 1, 2);
    }

    // Declared before m_ind on purpose to keep: members are destroyed in reverse order, so the
    // instance goes first while this object still exists.
    ScopedSettingsFolder m_settings;
    std::unique_ptr<CP_IndSettings> m_ind;
};

// Takes high, low and close per row and reuses the close as the open, with volume 1000. {10, 8, 9}
// becomes open 9, high 10, low 8, close 9.
std::vector<Ohlcv> Rows(const std::vector<std::array<double, 3>>& hlc)
{
    std::vector<Ohlcv> rows;
    for (const auto& r : hlc)
        rows.push_back({r[2], r[0], r[1], r[2], 1000});
    return rows;
}

// ---- Relative Strength Index ----

TEST_F(IndCalcTest, RsiExponentialOfTheWorkedExample)
{
    StudyChart chart(MakeCloses({1, 2, 3, 2}));
    S().VAL_INDICATOR_PERIOD_RSI = 2;
    S().VAL_INDICATOR_CALC_RSI = 0;
    const std::vector<double> rsi = Run(STUDY_RSI, chart, 16);
    ASSERT_EQ(rsi.size(), 4u);
    EXPECT_DOUBLE_EQ(rsi[0], 1.0);
    EXPECT_DOUBLE_EQ(rsi[1], 1.0);
    EXPECT_DOUBLE_EQ(rsi[2], 1.0);
    // Period 2 weights the newest bar by 2/3. The average gain runs 0, 2/3, 8/9, 8/27 and the
    // average loss 0, 0, 0, 18/27, so bar 3 gives 8 / (8 + 18). The series holds fractions of 1,
    // and a bar without movement reads 1.
    EXPECT_NEAR(rsi[3], 8.0 / 26.0, 1e-12); // 0.3076923...
    EXPECT_TRUE(m_ind->IsComputed(16));
    // For this kind progress is the index of the last bar, 3 for four bars. The CCI reports a
    // count instead, so the two must not be compared alike.
    EXPECT_EQ(m_ind->GetProgress(STUDY_RSI), 3);
}

TEST_F(IndCalcTest, RsiSimpleDividesByThePeriodWithFewerBars)
{
    StudyChart chart(MakeCloses({10, 11, 13, 12}));
    S().VAL_INDICATOR_PERIOD_RSI = 14;
    S().VAL_INDICATOR_CALC_RSI = 1;
    const std::vector<double> rsi = Run(STUDY_RSI, chart, 16);
    // Bar 3: gains 1 + 2 + 0 and losses 1 over bars 1 to 3, each / 14.
    EXPECT_NEAR(rsi[3], (3.0 / 14) / (3.0 / 14 + 1.0 / 14), 1e-12);
    // Bar 1 has a gain and no loss, so the gain is the whole of the sum.
    EXPECT_DOUBLE_EQ(rsi[1], 1.0);
}

TEST_F(IndCalcTest, RsiWilderAndUnknownSmoothing)
{
    StudyChart chart(MakeCloses({1, 2, 3, 2}));
    std::vector<double> wilder, unknown;
    // Wilder smoothing with period 2 halves the old average and adds half the new step. Gains run
    // 0, 0.5, 0.75, 0.375 and losses 0, 0, 0, 0.5, which gives 3/7 at bar 3.
    indcalc::CalcRSI(*m_ind, chart.View(), 0, 2, 2, &wilder);
    EXPECT_NEAR(wilder[3], 0.375 / (0.375 + 0.5), 1e-12);
    // A smoothing number the calculator does not know must still fill the output, with the
    // no-movement value 1 on each bar.
    indcalc::CalcRSI(*m_ind, chart.View(), 0, 2, 7, &unknown);
    for (double v : unknown)
        EXPECT_EQ(v, 1.0);
    // The explicit form touches neither the series nor its flag.
    EXPECT_TRUE(m_ind->Series(16).empty());
    EXPECT_FALSE(m_ind->IsComputed(16));
}

TEST_F(IndCalcTest, RsiArrowsFollowTheArrowMode)
{
    // Falling then rising: the RSI climbs back through 30.
    StudyChart chart(MakeCloses({20, 19, 18, 17, 16, 15, 17, 19, 21}));
    S().VAL_INDICATOR_PERIOD_RSI = 3;
    S().VAL_INDICATOR_CALC_RSI = 0;
    S().VAL_INDICATOR_SHOW_ARROWS_RSI = 1;
    const std::vector<double> rsi = Run(STUDY_RSI, chart, 16);
    // From 100 (no movement at bar 0) straight to 0, and back through 30 at bar 6.
    EXPECT_LT(100 * rsi[5], 30);
    // With period 3 each step weighs one half. At bar 6 the gain of 2 averages to 1 while the
    // average loss has halved to about 0.48, so the RSI stands near 67.
    EXPECT_GT(100 * rsi[6], 30);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Signal(chart, i, 0x200), i == 1 ? -1 : (i == 6 ? 1 : 0)) << "bar " << i;
    // Another kind's instance with mode 1 clears the marks; mode 2 draws them.
    m_ind->m_studyId = STUDY_CCI;
    // Called directly because Run would set m_studyId back to the RSI and hide the mismatch being
    // checked.
    RunStudy(*m_ind, chart.View(), STUDY_RSI);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Signal(chart, i, 0x200), 0);
    S().VAL_INDICATOR_SHOW_ARROWS_RSI = 2;
    m_ind->InvalidateSeries(-1, true);
    RunStudy(*m_ind, chart.View(), STUDY_RSI);
    int marked = 0;
    for (int i = 0; i < 9; ++i)
        marked += Signal(chart, i, 0x200) != 0;
    // Mode 2 brings back the same number of marks as the matching kind had, one down and one up,
    // although the instance still carries the CCI kind.
    EXPECT_EQ(marked, 2);
    // Other cells and bits stay as they were.
    for (const ChartBar& bar : chart.marks)
        EXPECT_FALSE(bar.HasSignal(~0x200));
}

// ---- Flat windows ----

TEST_F(IndCalcTest, FlatBarsGiveZeroPercentRStochasticsAndCci)
{
    // With no price range these formulas would divide zero by zero. The exact comparison with 0
    // also catches a NaN, which equals nothing.
    StudyChart chart(MakeCloses(std::vector<double>(40, 50.0)));
    for (int calc : {0, 1}) {
        S().VAL_INDICATOR_CALC_PRCR = calc;
        for (double v : Run(STUDY_WPR, chart, 14))
            EXPECT_EQ(v, 0.0);
    }
    for (double v : Run(STUDY_FSTO, chart, 18))
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(m_ind->Series(33), std::vector<double>(40, 0.0));
    for (double v : Run(STUDY_SSTO, chart, 19))
        EXPECT_EQ(v, 0.0);
    // The CCI divides by its period even while its window is short, so a flat
    // run reads 0 once the window is full; before that x - A = x (P - i - 1) / P.
    S().VAL_INDICATOR_PERIOD_CCI = 20;
    const std::vector<double> cci = Run(STUDY_CCI, chart, 2);
    for (int i = 19; i < 40; ++i)
        EXPECT_EQ(cci[i], 0.0) << i;
    // At bar 17 the window holds 18 closes of 50 divided by 20, so the mean is 45. The distance is
    // 5 and the mean deviation 18 x 5 / 20 = 4.5, giving 5 / (0.015 x 4.5), about 74.07.
    EXPECT_NEAR(cci[17], 20 / (0.015 * 18), 1e-9);
    // Zero closes make the mean and the deviation 0 even in the short early windows, so the zero
    // divisor is met from bar 0 on.
    StudyChart zero(MakeCloses(std::vector<double>(5, 0.0)));
    EXPECT_EQ(Run(STUDY_CCI, zero, 2), std::vector<double>(5, 0.0));
}

// ---- Commodity Channel Index ----

TEST_F(IndCalcTest, CciDividesByThePeriodAndClampsFarBars)
{
    // At bar 25 the window holds nineteen closes of 10 and one of 1000. The mean is 59.5, the
    // distance 940.5 and the deviation 94.05, which comes to about 667 and is cut to 300.
    std::vector<double> closes(25, 10.0);
    closes.push_back(1000.0);
    closes.push_back(10.0);
    StudyChart up(MakeCloses(closes));
    const std::vector<double> cci = Run(STUDY_CCI, up, 2);
    EXPECT_EQ(cci[0], 300.0); // bar 0 alone, divided by 20: 20 / 0.015
    EXPECT_EQ(cci[25], 300.0);
    EXPECT_EQ(m_ind->GetProgress(STUDY_CCI), 27); // the count, not the last index

    closes[25] = 0.0;
    StudyChart down(MakeCloses(closes));
    // With a close of 0 the mean is 9.5, the distance -9.5 and the deviation 0.95. The raw value
    // is about -667, so the lower limit applies in the same way.
    EXPECT_EQ(Run(STUDY_CCI, down, 2)[25], -300.0);

    S().VAL_INDICATOR_PERIOD_CCI = 3;
    StudyChart small(MakeCloses({10, 10, 10, 1000}));
    const std::vector<double> short3 = Run(STUDY_CCI, small, 2);
    // Bar 0 alone in a window divided by 3: (2x/3) / (0.015 x 2x/9) = 200.
    EXPECT_NEAR(short3[0], 200.0, 1e-9);
    // A = 340, D = (330 + 330 + 660) / 3 = 440: (1000 - 340) / (0.015 x 440).
    EXPECT_NEAR(short3[3], 100.0, 1e-9);
}

// ---- Williams' Accumulation / Distribution ----

TEST_F(IndCalcTest, WadLineAndItsAverageOfEarlierBars)
{
    StudyChart chart(MakeBars(Rows({{10, 8, 9}, {11, 9, 10}, {10, 8, 10}, {10, 7, 8}})));
    S().VAL_INDICATOR_PERIOD_ADMA = 2;
    S().BOOL_INDICATOR_SHOW_ADMA = true;
    // Bar 1 closes higher and adds 10 - min(9, 9) = 1. Bar 2 closes unchanged and adds nothing.
    // Bar 3 closes lower and adds 8 - max(10, 10) = -2, which leaves -1.
    EXPECT_EQ(Run(STUDY_WAD, chart, 1), (std::vector<double>{0, 1, 1, -1}));
    // The average at a bar covers the two bars before it and leaves out its own: bar 2 gives (0 +
    // 1) / 2 and bar 3 gives (1 + 1) / 2. Bar 1 has only bar 0 to look at.
    EXPECT_EQ(m_ind->Series(44), (std::vector<double>{0, 0, 0.5, 1}));
    EXPECT_TRUE(m_ind->IsComputed(44));
}

TEST_F(IndCalcTest, WadWithoutAverageLeavesSignalsAndSeries44Alone)
{
    StudyChart chart(MakeBars(Rows({{10, 8, 9}, {11, 9, 10}, {10, 8, 10}, {10, 7, 8}})));
    S().BOOL_INDICATOR_SHOW_ADMA = false;
    for (auto bar : chart.marks)
        bar.SetUp(0x1, 1, 2);
    Run(STUDY_WAD, chart, 1);
    EXPECT_TRUE(m_ind->Series(44).empty());
    EXPECT_FALSE(m_ind->IsComputed(44));
    for (const ChartBar& bar : chart.marks)
        EXPECT_EQ(bar.GetSignal(0x1, 1, 2), 1);
}

// ---- Directional Movement ----

TEST_F(IndCalcTest, DmiFirstBarsByHand)
{
    StudyChart chart(MakeBars(Rows({{10, 8, 9}, {12, 9, 11}})));
    Run(STUDY_DMI, chart, 4);
    // The smoothed true range starts with bar 0's range of 2, loses a fourteenth of itself and
    // gains bar 1's true range of 3, about 4.857 in total.
    const double sTR = 2.0 - 2.0 / 14 + 3.0;
    // The high rose by 2 and the low did not fall, so the plus movement is 2 and the minus
    // movement 0. The plus line is 2 / 4.857, about 0.41.
    EXPECT_NEAR(m_ind->Series(40)[1], 2.0 / sTR, 1e-12);
    EXPECT_EQ(m_ind->Series(41)[1], 0.0);
    // The minus line is 0, so the difference of the two lines equals their sum and the ratio is 1.
    EXPECT_DOUBLE_EQ(m_ind->Series(4)[1], 1.0);
    EXPECT_EQ(m_ind->Series(42)[1], 0.0);
    for (int id : {4, 40, 41, 42})
        EXPECT_TRUE(m_ind->IsComputed(id));
}

// Twenty falling bars from 100 down to 80, then twenty rising ones. Each opens at the previous
// close and spans a range of 2. The first rising bar has the same high, 81.5, as the last falling
// one; after that the highs climb by 1 per bar.
std::vector<Ohlcv> FallThenRise()
{
    std::vector<Ohlcv> rows;
    double c = 100;
    for (int i = 0; i < 20; ++i, c -= 1)
        rows.push_back({c, c + 0.5, c - 1.5, c - 1, 1000});
    for (int i = 0; i < 20; ++i, c += 1)
        rows.push_back({c, c + 1.5, c - 0.5, c + 1, 1000});
    return rows;
}

TEST_F(IndCalcTest, DmiExtremePointWaitsForAHigherHigh)
{
    StudyChart chart(MakeBars(FallThenRise()));
    S().BOOL_INDICATOR_TREND_DMI = false;
    S().VAL_INDICATOR_SHOW_ARROWS_DMI = 1;
    Run(STUDY_DMI, chart, 4);
    // Copies, because the second Run below rebuilds the series while the crossing found here is
    // still needed.
    const std::vector<double> plus = m_ind->Series(40), minus = m_ind->Series(41);
    // The crossing is searched for in the computed lines instead of being fixed in advance. The
    // ASSERT below must stay ahead of its use as an index, since -1 means none was found.
    int cross = -1;
    for (int j = 1; j < 40 && cross < 0; ++j) {
        if (minus[j - 1] >= plus[j - 1] && plus[j] > minus[j])
            cross = j;
    }
    ASSERT_GT(cross, 0);
    EXPECT_EQ(Signal(chart, cross, 0x8), 1);

    S().BOOL_INDICATOR_XPT_DMI = true;
    Run(STUDY_DMI, chart, 4);
    // The second run also has to take back the arrow that the first run drew on the crossing bar.
    EXPECT_EQ(Signal(chart, cross, 0x8), 0);
    int later = cross + 1;
    // The loop has no bound of its own. It relies on a higher high following the crossing, which
    // the steadily rising half of the data supplies.
    while (chart.bars[later].GetHighValue() <= chart.bars[cross].GetHighValue())
        ++later;
    EXPECT_EQ(Signal(chart, later, 0x8), 1);
    for (int j = cross + 1; j < 40; ++j) {
        if (j != later) {
            EXPECT_EQ(Signal(chart, j, 0x8), 0) << j;
        }
    }
}

// The same bars give an arrow in the previous case with the filter off, so the absence of marks
// here comes from the threshold.
TEST_F(IndCalcTest, DmiTrendFilterDropsCrossingsOfAWeakTrend)
{
    StudyChart chart(MakeBars(FallThenRise()));
    S().BOOL_INDICATOR_TREND_DMI = true;
    S().VAL_INDICATOR_THRESH_DMI[0] = 100; // an ADX fraction never exceeds 1
    S().VAL_INDICATOR_SHOW_ARROWS_DMI = 1;
    Run(STUDY_DMI, chart, 4);
    for (const ChartBar& bar : chart.marks)
        EXPECT_FALSE(bar.HasSignal(0x8));
}

// ---- Historic Volatility ----

TEST_F(IndCalcTest, HistoricVolatilityByHand)
{
    StudyChart chart(MakeCloses({100, 110, 121, 110}));
    S().VAL_INDICATOR_PERIOD_HVOL = 2;
    const std::vector<double> hvol = Run(STUDY_HVOL, chart, 6);
    // Two returns are needed for period 2, and the first return belongs to bar 1, so bars 0 and 1
    // stay at 0.
    EXPECT_EQ(hvol[0], 0.0);
    EXPECT_EQ(hvol[1], 0.0);
    EXPECT_NEAR(hvol[2], 0.0, 1e-12);
    // The returns at bars 2 and 3 are ln 1.1 and -ln 1.1. Their mean is 0 and their squares add up
    // to 2 ln² 1.1, divided by 2 - 1. Scaled by the root of 262 this is about 2.18.
    EXPECT_NEAR(hvol[3], std::sqrt(2.0) * std::log(1.1) * std::sqrt(262.0), 1e-12);
    S().VAL_INDICATOR_PERIOD_HVOL = 1; // no spread in a one-bar window
    for (double v : Run(STUDY_HVOL, chart, 6))
        EXPECT_EQ(v, 0.0);
}

// ---- MACD ----

TEST_F(IndCalcTest, MacdOfAConstantCloseIsZero)
{
    StudyChart chart(MakeCloses(std::vector<double>(60, 123.45)));
    Run(STUDY_MACD, chart, 37);
    for (int id : {36, 37, 38, 39}) {
        // Compared exactly: an average of a constant close must not drift by rounding, or the
        // difference of the two averages would show tiny values.
        EXPECT_EQ(m_ind->Series(id), std::vector<double>(60, 0.0)) << id;
        EXPECT_TRUE(m_ind->IsComputed(id));
    }
    EXPECT_FALSE(m_ind->IsComputed(8));
    EXPECT_FALSE(m_ind->IsComputed(35));
}

TEST_F(IndCalcTest, MacdLineTriggerAndHistogramAtBarOne)
{
    StudyChart chart(MakeCloses({100, 110}));
    Run(STUDY_MACD, chart, 37);
    // Both averages start at 100 and take their share of the step of 10: 2/13 for period 12 and
    // 2/27 for period 26. The line is about 1.538 - 0.741 = 0.798.
    const double line = 10 * (2.0 / 13) - 10 * (2.0 / 27);
    EXPECT_NEAR(m_ind->Series(37)[1], line, 1e-12);
    EXPECT_NEAR(m_ind->Series(36)[1], 0.2 * line, 1e-12);
    // Series 38 is the line less its trigger, hence 0.8 of the line. Series 39 smooths that again
    // with the same weight of 0.2, giving about 0.128.
    EXPECT_NEAR(m_ind->Series(38)[1], 0.8 * line, 1e-12);
    EXPECT_NEAR(m_ind->Series(39)[1], 0.2 * 0.8 * line, 1e-12);
}

// ---- Momentum ----

TEST_F(IndCalcTest, MomentumEarlyBarsCompareWithBarZero)
{
    std::vector<double> closes;
    // Squares make the difference depend on the lag at each bar, so a wrong lag shows up. Bar 12
    // gives 244 - 104 = 140, while bar 3 falls back to bar 0 and gives 9.
    for (int i = 0; i < 15; ++i)
        closes.push_back(100 + i * i);
    StudyChart chart(MakeCloses(closes));
    S().VAL_INDICATOR_PERIOD_MOM = 10;
    S().VAL_INDICATOR_PERIOD_MOMMA = 28;
    const std::vector<double> mom = Run(STUDY_MOM, chart, 10);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(mom[i], closes[i] - closes[std::max(i - 10, 0)]) << i;
    EXPECT_EQ(m_ind->Series(43)[0], 0.0);
    // The average leaves out its own bar and divides by the bars present, not by 28: (0 + 1 + 4) /
    // 3 at bar 3.
    EXPECT_DOUBLE_EQ(m_ind->Series(43)[3], (mom[0] + mom[1] + mom[2]) / 3);

    std::vector<double> raw;
    indcalc::CalcMomentum(*m_ind, chart.View(), 0, 2, &raw);
    EXPECT_EQ(raw[5], closes[5] - closes[3]);
}

// ---- Williams' %R ----

TEST_F(IndCalcTest, WilliamsRCommonAndUpdated)
{
    StudyChart chart(MakeBars(Rows({{10, 8, 9}, {12, 9, 11}, {11, 7, 8}})));
    S().VAL_INDICATOR_PERIOD_PRCR = 3;
    S().VAL_INDICATOR_CALC_PRCR = 0;
    // Over the three bars the high is 12, the low 7 and the close 8. The common form measures down
    // from the high, -100 x 4 / 5; the updated form below measures up from the low, -100 x 1 / 5.
    EXPECT_DOUBLE_EQ(Run(STUDY_WPR, chart, 14)[2], -80.0);
    S().VAL_INDICATOR_CALC_PRCR = 1;
    EXPECT_DOUBLE_EQ(Run(STUDY_WPR, chart, 14)[2], -20.0);
}

// ---- Stochastics ----

TEST_F(IndCalcTest, FastStochasticSmoothing)
{
    StudyChart chart(MakeBars(Rows({{10, 8, 9}, {12, 9, 11}, {11, 7, 8}, {13, 10, 12}})));
    S().VAL_INDICATOR_PERIOD_FSTO = 3;
    S().VAL_INDICATOR_SMOOTHING_FSTO = 1;
    S().VAL_INDICATOR_CALC_FSTO = 0; // exponential smoothing of 1 uses 2
    const std::vector<double> k = Run(STUDY_FSTO, chart, 18);
    EXPECT_DOUBLE_EQ(k[0], 50.0);
    EXPECT_DOUBLE_EQ(k[1], 75.0);
    // The window of bars 0 to 2 has high 12 and low 7, so a close of 8 gives 100 x 1 / 5.
    EXPECT_DOUBLE_EQ(k[2], 20.0);
    const std::vector<double> d = m_ind->Series(33);
    EXPECT_DOUBLE_EQ(d[0], 50.0);
    // The new %K weighs one half here, so the line goes from 50 to 62.5 and then to 41.25.
    EXPECT_DOUBLE_EQ(d[1], (50.0 + 75.0) / 2);
    EXPECT_DOUBLE_EQ(d[2], (d[1] + 20.0) / 2);

    S().VAL_INDICATOR_CALC_FSTO = 1;
    S().VAL_INDICATOR_SMOOTHING_FSTO = 3;
    Run(STUDY_FSTO, chart, 18);
    // Bars before 0 count as the current %K.
    EXPECT_DOUBLE_EQ(m_ind->Series(33)[1], (75.0 + 50.0 + 75.0) / 3);
    // k comes from the first run and is still valid, as the smoothing settings change only the
    // second line. The value is (75 + 20 + 83.33) / 3, about 59.44.
    EXPECT_DOUBLE_EQ(m_ind->Series(33)[3], (75.0 + 20.0 + k[3]) / 3);
}

TEST_F(IndCalcTest, SlowStochasticSmoothsTwice)
{
    StudyChart chart(MakeBars(Rows({{10, 8, 9}, {12, 9, 11}, {11, 7, 8}, {13, 10, 12}})));
    S().VAL_INDICATOR_PERIOD_SSTO = 3;
    S().VAL_INDICATOR_KSMOOTHING_SSTO = 2;
    S().VAL_INDICATOR_DSMOOTHING_SSTO = 2;
    S().VAL_INDICATOR_CALC_SSTO = 1;
    // Unsmoothed %K worked out by hand, so that both smoothing steps can be checked separately.
    const std::vector<double> raw = {50, 75, 20, 100 * (12.0 - 7) / (13 - 7)};
    const std::vector<double> k = Run(STUDY_SSTO, chart, 19);
    EXPECT_DOUBLE_EQ(k[0], 50.0);
    EXPECT_DOUBLE_EQ(k[2], (75.0 + 20.0) / 2);
    EXPECT_DOUBLE_EQ(k[3], (20.0 + raw[3]) / 2);
    // The second smoothing works on the smoothed line, not on raw: (47.5 + 51.67) / 2, about
    // 49.58.
    EXPECT_DOUBLE_EQ(m_ind->Series(34)[3], (k[2] + k[3]) / 2);

    S().VAL_INDICATOR_CALC_SSTO = 0;
    const std::vector<double> ke = Run(STUDY_SSTO, chart, 19);
    EXPECT_DOUBLE_EQ(ke[1], (50.0 + 75.0) / 2);
    EXPECT_DOUBLE_EQ(m_ind->Series(34)[1], (50.0 + ke[1]) / 2);
}

// ---- Stochastic RSI ----

TEST_F(IndCalcTest, StochRsiOverAFlatWindow)
{
    S().VAL_INDICATOR_PERIOD_SRSI = 3;
    // Two-bar RSI of these closes: 1 at bar 0, 0 from bar 1 to bar 5, and about 0.67 at bar 6
    // after the rise. A flat window has no range to divide by, so the result depends on which side
    // of it the RSI lies.
    StudyChart falling(MakeCloses({10, 9, 8, 7, 6, 5, 6}));
    m_ind->m_studyId = STUDY_SRSI;
    indcalc::CalcStochRSI(*m_ind, falling.View(), 2, 0);
    const std::vector<double>& up = m_ind->Series(17);
    EXPECT_EQ(up[1], 0.0); // before the period: the RSI itself
    EXPECT_EQ(up[5], 0.0); // equal to a flat window
    EXPECT_EQ(up[6], 1.0); // above it

    // The mirror case: the RSI stays at 1 up to bar 4 and drops to about 0.33 when the close falls
    // at bar 5.
    StudyChart rising(MakeCloses({1, 2, 3, 4, 5, 4}));
    m_ind->InvalidateSeries(-1, true);
    indcalc::CalcStochRSI(*m_ind, rising.View(), 2, 0);
    EXPECT_EQ(m_ind->Series(17)[5], 0.0); // below it
    for (double v : m_ind->Series(17))
        EXPECT_TRUE(v >= 0.0 && v <= 1.0);
}

TEST_F(IndCalcTest, StochRsiWithoutArgumentsUsesItsOwnRsiSettings)
{
    StudyChart chart(MakeBars(Rows({{10, 8, 9}, {12, 9, 11}, {11, 7, 8}, {13, 10, 12}, {14, 11, 11},
                                    {12, 9, 10}, {13, 10, 12}, {15, 12, 14}})));
    S().VAL_INDICATOR_PERIOD_SRSI = 3;
    S().VAL_INDICATOR_PERIOD_SRSI_RSI = 4;
    S().VAL_INDICATOR_CALC_SRSI = 2;
    m_ind->m_studyId = STUDY_SRSI;
    indcalc::CalcStochRSI(*m_ind, chart.View(), 4, 2);
    const std::vector<double> given = m_ind->Series(17);
    // Clears the first result so that the second call has to fill the series itself. Passing -1
    // for both arguments must then pick period 4 and smoothing 2 from the settings.
    m_ind->InvalidateSeries(-1, true);
    indcalc::CalcStochRSI(*m_ind, chart.View(), -1, -1);
    EXPECT_EQ(m_ind->Series(17), given);
}

// ---- Rate Of Change ----

TEST_F(IndCalcTest, RateOfChangeWithAZeroClose)
{
    StudyChart chart(MakeCloses({10, 0, 12, 15}));
    S().VAL_INDICATOR_PERIOD_ROC = 2;
    // Bar 2 compares 12 with 10 and gives 20 percent. Bar 3 would divide by the close of 0 at bar
    // 1 and reads 0 instead, as do the bars before the period.
    EXPECT_EQ(Run(STUDY_ROC, chart, 15), (std::vector<double>{0, 0, 20, 0}));
}

// ---- Average True Range ----

std::vector<Ohlcv> VaryingRanges()
{
    // The remainders by 3, 4 and 5 keep the ranges uneven, so an average over the wrong bars would
    // give a different number.
    std::vector<Ohlcv> rows;
    for (int i = 0; i < 14; ++i) {
        const double c = 50 + (i % 3) * 2 - (i % 5);
        rows.push_back({c, c + 1 + i % 4, c - 1 - i % 3, c + (i % 2 ? 0.5 : -0.5), 1000});
    }
    return rows;
}

// Works out the expected ranges separately from the calculator, so the two can be compared.
std::vector<double> TrueRanges(const std::vector<PriceBar>& bars)
{
    std::vector<double> tr;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Bar 0 has no previous close and uses its own. That lies between its low and high, so its
        // true range is simply high less low.
        const double cp = bars[i == 0 ? 0 : i - 1].GetCloseValue();
        const double h = bars[i].GetHighValue(), l = bars[i].GetLowValue();
        tr.push_back(std::max({h - l, std::fabs(h - cp), std::fabs(cp - l)}));
    }
    return tr;
}

TEST_F(IndCalcTest, AtrSimpleIsTheMeanOfSixTrueRanges)
{
    StudyChart chart(MakeBars(VaryingRanges()));
    const std::vector<double> tr = TrueRanges(chart.bars);
    S().VAL_INDICATOR_PERIOD_ATR = 5;
    S().VAL_INDICATOR_CALC_ATR = 0;
    const std::vector<double> atr = Run(STUDY_ATR, chart, 0);
    for (int i = 0; i < 14; ++i) {
        // Until bar 5 the window of i - 5 to i would start before bar 0, and the plain true range
        // is reported.
        if (i < 5) {
            EXPECT_DOUBLE_EQ(atr[i], tr[i]);
            continue;
        }
        double sum = 0;
        for (int j = i - 5; j <= i; ++j)
            sum += tr[j];
        EXPECT_NEAR(atr[i], sum / 6, 1e-12) << i;
    }
}

TEST_F(IndCalcTest, AtrWilderIsSeededByThatMean)
{
    StudyChart chart(MakeBars(VaryingRanges()));
    const std::vector<double> tr = TrueRanges(chart.bars);
    S().VAL_INDICATOR_PERIOD_ATR = 5;
    S().VAL_INDICATOR_CALC_ATR = 1;
    const std::vector<double> atr = Run(STUDY_ATR, chart, 0);
    const double seed = (tr[0] + tr[1] + tr[2] + tr[3] + tr[4] + tr[5]) / 6;
    EXPECT_NEAR(atr[5], seed, 1e-12);
    // After the seed, period 5 itself sets the weights: four parts of the old value and one of the
    // new range, although the seed was a mean of six.
    EXPECT_NEAR(atr[6], (4 * seed + tr[6]) / 5, 1e-12);

    std::vector<double> plain;
    // With -1 as the last number no averaging takes place and the plain true ranges come back.
    indcalc::CalcATR(*m_ind, chart.View(), 0, -1, &plain);
    EXPECT_EQ(plain, tr);
}

// ---- Ultimate Oscillator ----

TEST_F(IndCalcTest, UltimateOscillatorIgnoresTheOrderOfItsPeriods)
{
    StudyChart chart(LoadDailyHistory());
    ASSERT_GT(chart.bars.size(), 100u);
    S().VAL_INDICATOR_PERIOD1_ULT = 7;
    S().VAL_INDICATOR_PERIOD2_ULT = 14;
    S().VAL_INDICATOR_PERIOD3_ULT = 28;
    const std::vector<double> sorted = Run(STUDY_ULT, chart, 21);
    S().VAL_INDICATOR_PERIOD1_ULT = 28;
    S().VAL_INDICATOR_PERIOD2_ULT = 7;
    S().VAL_INDICATOR_PERIOD3_ULT = 14;
    // An exact comparison, so the weights must go with the length of each period and not with the
    // setting it was typed into.
    EXPECT_EQ(Run(STUDY_ULT, chart, 21), sorted);
}

TEST_F(IndCalcTest, UltimateOscillatorOfClosesAtTheHighIsHundred)
{
    // Each bar closes at its high and its low lies below the previous close.
    StudyChart chart(MakeBars(Rows({{11, 9, 11}, {12, 10, 12}, {14, 11, 14}, {15, 13, 15}})));
    // Buying pressure equals the true range on each bar, for example 14 - 11 = 3 for both at bar
    // 2. The ratio is then 1 for any period, even with only four bars.
    for (double v : Run(STUDY_ULT, chart, 21))
        EXPECT_NEAR(v, 100.0, 1e-9);
}

// ---- TRIX, PVO, PPO ----

TEST_F(IndCalcTest, TrixOfAConstantPriceIsZero)
{
    // 100.34 has no exact binary form, so demanding exact zeros shows that repeated smoothing adds
    // no rounding error to a constant.
    StudyChart chart(MakeCloses(std::vector<double>(80, 100.34)));
    EXPECT_EQ(Run(STUDY_TRIX, chart, 20), std::vector<double>(80, 0.0));
    EXPECT_EQ(m_ind->Series(46), std::vector<double>(80, 0.0));
}

TEST_F(IndCalcTest, PvoByHandAndWithoutVolume)
{
    StudyChart chart(MakeCloses({10, 10}));
    chart.bars[0].SetVolume(1000);
    chart.bars[1].SetVolume(2000);
    const std::vector<double> pvo = Run(STUDY_PVO, chart, 12);
    const double e1 = 1000 + 1000 * 2.0 / 13, e2 = 1000 + 1000 * 2.0 / 27;
    EXPECT_EQ(pvo[0], 0.0);
    // The divisor is the faster average e1, not the slower one: (1153.85 - 1074.07) / 1153.85,
    // about 6.91 percent.
    EXPECT_NEAR(pvo[1], (e1 - e2) / e1 * 100, 1e-4);
    EXPECT_NEAR(m_ind->Series(47)[1], 0.2 * pvo[1], 1e-5);

    // Without volume both averages are 0, and the zero divisor must give 0 and not NaN.
    StudyChart silent(MakeCloses({10, 11, 9, 12}, 0));
    EXPECT_EQ(Run(STUDY_PVO, silent, 12), std::vector<double>(4, 0.0));
    EXPECT_EQ(m_ind->Series(47), std::vector<double>(4, 0.0));
}

TEST_F(IndCalcTest, PpoByHand)
{
    StudyChart chart(MakeCloses({100, 110}));
    const std::vector<double> ppo = Run(STUDY_PPO, chart, 11);
    const double e1 = 100 + 10 * 2.0 / 13, e2 = 100 + 10 * 2.0 / 27;
    EXPECT_EQ(ppo[0], 0.0);
    // The same form as the PVO but on closes: about 0.798 / 101.538, or 0.79 percent.
    EXPECT_NEAR(ppo[1], (e1 - e2) / e1 * 100, 1e-4);
    EXPECT_NEAR(m_ind->Series(48)[1], 0.2 * ppo[1], 1e-5);
}

// ---- On Balance Volume, money flow ----

TEST_F(IndCalcTest, ObvAddsSubtractsOrKeepsTheVolume)
{
    StudyChart chart(MakeCloses({10, 11, 11, 9}));
    const std::int64_t volumes[] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i)
        chart.bars[i].SetVolume(volumes[i]);
    // The total starts with bar 0's own volume. A higher close adds 200, an equal one leaves 300,
    // and a lower one subtracts 400.
    EXPECT_EQ(Run(STUDY_OBV, chart, 13), (std::vector<double>{100, 300, 300, -100}));
}

TEST_F(IndCalcTest, ChaikinMoneyFlowByHand)
{
    StudyChart chart(MakeBars({{9, 10, 8, 10, 100}, {9, 10, 8, 8, 300}, {10, 10, 10, 10, 500}}));
    std::vector<double> mfv;
    indcalc::CalcMoneyFlowVolume(chart.View(), 0, mfv);
    // A close at the high counts the full volume, a close at the low counts it negatively. Bar 2
    // has no range, so it contributes 0 where the formula would divide by zero.
    EXPECT_EQ(mfv, (std::vector<double>{100, -300, 0}));
    S().VAL_INDICATOR_PERIOD_CMF = 3;
    const std::vector<double> cmf = Run(STUDY_CMF, chart, 3);
    EXPECT_DOUBLE_EQ(cmf[0], 1.0);
    EXPECT_DOUBLE_EQ(cmf[1], -0.5);
    // The rangeless bar adds nothing above the line, but its volume of 500 still counts below it:
    // (100 - 300) / (100 + 300 + 500).
    EXPECT_DOUBLE_EQ(cmf[2], -200.0 / 900);

    StudyChart silent(MakeCloses({10, 11, 9}, 0));
    EXPECT_EQ(Run(STUDY_CMF, silent, 3), std::vector<double>(3, 0.0));
}

TEST_F(IndCalcTest, MoneyFlowIndexIgnoresVolume)
{
    StudyChart rising(MakeCloses({10, 11, 12, 13, 14}));
    // With no falling step there is nothing to divide by, and the result is 0 instead of the 100
    // one might expect.
    EXPECT_EQ(Run(STUDY_MFI, rising, 9), std::vector<double>(5, 0.0));

    StudyChart mixed(MakeCloses({10, 11, 9, 12}));
    mixed.bars[3].SetVolume(1000000);
    // Rising steps 10, 11 and 12 against the falling 9.
    EXPECT_NEAR(Run(STUDY_MFI, mixed, 9)[3], 100 - 100 / (1 + 33.0 / 9), 1e-9);
}

// ---- Gator, Ribbon ----

TEST_F(IndCalcTest, GatorReadsUnshiftedLinesBeforeTheOffsets)
{
    StudyChart chart(LoadDailyHistory());
    S().VAL_INDICATOR_GTR_OFFSET_JAWS = 8;
    S().VAL_INDICATOR_GTR_OFFSET_TEETH = 5;
    S().VAL_INDICATOR_GTR_OFFSET_LIPS = 3;
    Run(STUDY_GTR, chart, 5);
    std::vector<double> jaws, teeth, lips;
    overlaymath::MovingAverage(chart.bars, 0, 13, 2, 3, jaws);
    overlaymath::MovingAverage(chart.bars, 0, 8, 2, 3, teeth);
    overlaymath::MovingAverage(chart.bars, 0, 5, 2, 3, lips);
    // Bar 4: jaws and teeth unshifted, lips from bar 1.
    EXPECT_DOUBLE_EQ(m_ind->Series(5)[4], std::fabs(jaws[4] - teeth[4]));
    EXPECT_DOUBLE_EQ(m_ind->Series(49)[4], -std::fabs(teeth[4] - lips[1]));
    // By bar 100 each line has enough history to be shifted: 100 - 8, 100 - 5 and 100 - 3. Series
    // 49 carries the negative sign so that it lies on the other side of zero.
    EXPECT_DOUBLE_EQ(m_ind->Series(5)[100], std::fabs(jaws[92] - teeth[95]));
    EXPECT_DOUBLE_EQ(m_ind->Series(49)[100], -std::fabs(teeth[95] - lips[97]));
}

TEST_F(IndCalcTest, RibbonPeriodsAndFirstStep)
{
    double periods[8];
    // With true the periods grow by addition, 5 + 7 x 10 = 75 for the last. With false they grow
    // by multiplication, 5 x 10^7, so large steps soon give huge periods.
    overlaymath::RibbonPeriods(5, 10, true, periods);
    EXPECT_EQ(periods[0], 5);
    EXPECT_EQ(periods[7], 75);
    overlaymath::RibbonPeriods(5, 10, false, periods);
    EXPECT_EQ(periods[1], 50);
    EXPECT_EQ(periods[7], 50000000);

    StudyChart chart(MakeCloses({10, 16}));
    Run(STUDY_RBN, chart, 25);
    // The first and last lines use periods 5 and 75, so the step of 6 moves them by 2/6 and 2/76
    // of it, to 12 and about 10.16.
    EXPECT_DOUBLE_EQ(m_ind->Series(25)[1], 10 + 6 * (2.0 / 6));
    EXPECT_DOUBLE_EQ(m_ind->Series(57)[1], 10 + 6 * (2.0 / 76));
    for (int id : {25, 51, 52, 53, 54, 55, 56, 57})
        EXPECT_TRUE(m_ind->IsComputed(id));
}

// ---- Know Sure Thing ----

TEST_F(IndCalcTest, KstMatchesItsDefinition)
{
    std::vector<double> closes;
    for (int i = 0; i < 20; ++i)
        closes.push_back(50 + 3 * std::sin(i * 0.7) + i * 0.2);
    StudyChart chart(MakeCloses(closes));
    S().VAL_INDICATOR_KST_TYPE = 0;
    S().VAL_INDICATOR_KST_ROCPERIOD1 = 1;
    S().VAL_INDICATOR_KST_ROCPERIOD2 = 2;
    S().VAL_INDICATOR_KST_ROCPERIOD3 = 3;
    S().VAL_INDICATOR_KST_ROCPERIOD4 = 4;
    S().VAL_INDICATOR_KST_PERIOD1 = S().VAL_INDICATOR_KST_PERIOD2 = S().VAL_INDICATOR_KST_PERIOD3 =
        S().VAL_INDICATOR_KST_OFFSET4 = 2;
    const std::vector<double> kst = Run(STUDY_KST, chart, 7);
    auto roc = [&](int i, int k) { return i < k ? 0.0 : (closes[i] - closes[i - k]) / closes[i - k] * 100; };
    // Up to element 2 the smoothing repeats the first value; from element 3 on it averages the
    // last two. This is the same lead-in that the simple kind of the moving-average engine shows
    // below.
    auto smooth = [&](int e, int k) { return e <= 2 ? roc(0, k) : (roc(e - 1, k) + roc(e, k)) / 2; };
    for (int i = 0; i < 20; ++i) {
        const double expected = (smooth(i, 1) + 2 * smooth(i, 2) + 3 * smooth(i, 3) + 4 * smooth(i, 4)) / 10;
        EXPECT_NEAR(kst[i], expected, 1e-9) << i;
    }
    EXPECT_EQ(m_ind->Series(50)[0], kst[0]);
}

TEST_F(IndCalcTest, KstSmoothingKinds)
{
    const std::vector<double> in = {1, 2, 3, 4};
    std::vector<double> out;
    S().VAL_INDICATOR_KST_TYPE = 1; // the oldest element weighs most
    indcalc::SmoothKST(*m_ind, 0, 3, in, out);
    // Weights 3, 2, 1 from the oldest on: (3 x 1 + 2 x 2 + 1 x 3) / 6. Weighting the newest most
    // would give 14 / 6.
    EXPECT_NEAR(out[2], 10.0 / 6, 1e-6);
    S().VAL_INDICATOR_KST_TYPE = 2; // restarts at start from in[start]
    // The value -1 marks cells the call does not write. Starting at 2, it writes the seed in[2] =
    // 3 to cells 1 and 2 and leaves cell 0 alone.
    out.assign(4, -1);
    indcalc::SmoothKST(*m_ind, 2, 3, in, out);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 0.5 * 4 + 0.5 * 3);
}

TEST_F(IndCalcTest, KstHistogramSignalsOnlyOnTheRightSideOfZero)
{
    StudyChart chart(LoadDailyHistory());
    S().VAL_INDICATOR_KST_DRAWN_TYPE = 0;
    S().VAL_INDICATOR_SHOW_ARROWS_KST = 1;
    const std::vector<double> kst = Run(STUDY_KST, chart, 7);
    int marks = 0;
    for (std::size_t i = 1; i < kst.size(); ++i) {
        const int signal = Signal(chart, static_cast<int>(i), 0x40000);
        if (signal == 1) {
            EXPECT_LT(kst[i], 0.0);
        }
        if (signal == -1) {
            EXPECT_GT(kst[i], 0.0);
        }
        marks += signal != 0;
    }
    // Without at least one mark the checks in the loop would pass without having tested anything.
    EXPECT_GT(marks, 0);
}

// ---- %B and Bandwidth ----

TEST_F(IndCalcTest, PercentBAndBandwidthByHand)
{
    StudyChart chart(MakeCloses({10, 12, 14}));
    S().VAL_INDICATOR_PRCB_PERIOD = 2;
    S().VAL_INDICATOR_PRCB_TYPE = 0;
    S().VAL_INDICATOR_PRCB_DEVIATION = 200;
    // Bar 2: window bars 1 and 2, mean 13, deviation 1, bands 11 and 15.
    EXPECT_DOUBLE_EQ(Run(STUDY_PRCB, chart, 23)[2], 0.75);
    S().VAL_INDICATOR_BW_PERIOD = 2;
    S().VAL_INDICATOR_BW_TYPE = 0;
    S().VAL_INDICATOR_BW_DEVIATION = 200;
    // The band width of 15 - 11 divided by the middle of 13. The deviation setting counts
    // hundredths, so 200 means twice the deviation.
    EXPECT_DOUBLE_EQ(Run(STUDY_BW, chart, 24)[2], 4.0 / 13);
}

TEST_F(IndCalcTest, EqualBandsGiveZero)
{
    StudyChart chart(MakeCloses(std::vector<double>(30, 42.0)));
    // Flat closes put both bands on the mean, which leaves %B without a width to divide by.
    EXPECT_EQ(Run(STUDY_PRCB, chart, 23), std::vector<double>(30, 0.0));
    EXPECT_EQ(Run(STUDY_BW, chart, 24), std::vector<double>(30, 0.0));
}

TEST_F(IndCalcTest, BollingerEarlyWindowsLeaveBarZeroOut)
{
    const std::vector<PriceBar> bars = MakeCloses({5, 10, 20, 30});
    std::vector<double> upper, middle, lower;
    overlaymath::Bollinger(bars, 0, 20, 0, 3, 200, upper, middle, lower);
    // At bar 1 the window holds that bar alone, so there is no spread and the three lines meet at
    // 10.
    EXPECT_EQ(middle[1], 10);
    EXPECT_EQ(upper[1], 10);
    EXPECT_EQ(lower[1], 10);
    // Including bar 0 would give 65 / 4 = 16.25 instead of 60 / 3.
    EXPECT_EQ(middle[3], 20); // bars 1 to 3
}

// ---- Moving-average engine shared with the overlays ----

TEST_F(IndCalcTest, MovingAverageEngineKinds)
{
    const std::vector<PriceBar> bars = MakeCloses({1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<double> simple, weighted, exponential;
    overlaymath::MovingAverage(bars, 0, 5, 0, 3, simple);
    // The simple kind repeats the first close up to and including the bar whose index equals the
    // period; the first true mean appears at bar 6.
    for (int m = 0; m <= 5; ++m)
        EXPECT_EQ(simple[m], 1);
    EXPECT_DOUBLE_EQ(simple[6], (3 + 4 + 5 + 6 + 7) / 5.0);
    overlaymath::MovingAverage(bars, 0, 3, 1, 3, weighted);
    EXPECT_DOUBLE_EQ(weighted[2], 10.0 / 6);
    overlaymath::MovingAverage(MakeCloses({100.34, 101.17, 99.9}), 0, 4, 2, 3, exponential);
    // The values survive a trip through float unchanged, so the exponential kind hands out
    // single-precision results. Code that compares against it must allow for that rounding.
    for (double v : exponential)
        EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
}

// ---- Time-of-day profile ----

std::vector<PriceBar> MinuteBars(int day, int firstMinute, int count, double firstClose)
{
    // One bar per minute, each closing 1 above the last. firstMinute counts from midnight, and
    // firstMinute + count must not pass 1440 or the hour would leave the day.
    std::vector<PriceBar> bars;
    for (int j = 0; j < count; ++j) {
        const int minute = firstMinute + j;
        PriceBar bar;
        const double c = firstClose + j;
        bar.SetDateTime(COleDateTime(2021, 3, day, minute / 60, minute % 60, 0))
            .SetOpen(c)
            .SetHigh(c)
            .SetLow(c)
            .SetClose(c)
            .SetVolume(10);
        bars.push_back(bar);
    }
    return bars;
}

TEST_F(IndCalcTest, TimeOfDayProfileVotesFromTheLastDaysFirstBar)
{
    // This lone bar at minute 0 is there for the last check: if the wrap from minute 1439 included
    // minute 0, its price would add a vote.
    std::vector<PriceBar> bars = MinuteBars(10, 0, 1, 50);
    for (const PriceBar& b : MinuteBars(10, 570, 10, 10))
        bars.push_back(b);
    for (const PriceBar& b : MinuteBars(11, 570, 10, 20))
        bars.push_back(b);
    StudyChart chart(bars, 0);
    const std::vector<double> profile = Run(STUDY_PROFILE, chart, 26);
    // The last day starts at index 11, after 1 + 10 bars of the day before, and one value per
    // minute of a day follows from there.
    ASSERT_EQ(profile.size(), 11u + 1440u);
    EXPECT_TRUE(m_ind->IsComputed(26));
    for (std::size_t i = 11; i < profile.size(); ++i) {
        EXPECT_GE(profile[i], -5);
        EXPECT_LE(profile[i], 5);
    }
    EXPECT_EQ(profile[11 + 570], 5);  // rising minutes ahead
    EXPECT_EQ(profile[11 + 579], -5); // empty minutes ahead count as lower
    EXPECT_EQ(profile[11 + 565], 1);  // four empty minutes, then 09:30
    EXPECT_EQ(profile[11 + 1439], 0); // wraps to minutes 1 to 5, not to minute 0
}

TEST_F(IndCalcTest, TimeOfDayProfileSkipsLateDaysAndDailyCharts)
{
    StudyChart late(MinuteBars(28, 570, 10, 10), 0);
    // The only day starts at index 0, so the series is just the 1440 minutes, and the bars of day
    // 28 cast no votes.
    EXPECT_EQ(Run(STUDY_PROFILE, late, 26), std::vector<double>(1440, 0.0));
    StudyChart daily(LoadDailyHistory(), 5);
    // The previous run left 1440 values on this instance. Run drops them first, and a daily chart
    // must neither fill the series again nor raise its flag.
    EXPECT_TRUE(Run(STUDY_PROFILE, daily, 26).empty());
    EXPECT_FALSE(m_ind->IsComputed(26));
}

} // namespace
