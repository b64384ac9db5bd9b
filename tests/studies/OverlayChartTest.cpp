// Overlays read through GetOverlayValue, GetZigZagPivot and GetRLGLState from
// a chart's own bars, and the intraday pivots' reads of the daily series in
// the chart's lock order.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "chart/Chart.h"
#include "studies/ChartPreferences.h"
#include "tests/studies/IndTestSupport.h"
#include "tests/studies/OverlayTestSupport.h"

using namespace overlay_test;

namespace {

class OverlayChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ChartPreferences::SetCalculatorHook(nullptr);
        m_chart = std::make_unique<CChart>(true);
        *m_chart->Bars() = LoadDailyHistory();
        m_chart->MutableChartBars().assign(m_chart->Bars()->size(), ChartBar());
        ASSERT_GT(m_chart->Bars()->size(), 1000u);
    }

    ChartPreferences& Prefs() { return m_chart->MutablePrefs(); }

    qrn::test::ScopedSettingsFolder m_settings;
    std::unique_ptr<CChart> m_chart;
};

// Every series id with a calculator, read through the chart, equals the same
// calculator run over a view of the chart's bars.
TEST_F(OverlayChartTest, EverySeriesReadsTheChartsBars)
{
    ChartPreferences& prefs = Prefs();
    prefs.BOOL_OVERLAY_SHOW_PAT = true;
    std::vector<PriceBar> bars = *m_chart->Bars();
    SignalStore marks(bars.size());
    OverlayBars view;
    view.bars = bars;
    view.marks = &marks;
    ChartPreferences direct(prefs);
    const int n = static_cast<int>(bars.size());
    for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) {
        const OverlayCalc calc = ChartPreferences::CalculatorOf(id);
        if (calc == OverlayCalc::kNone || calc == OverlayCalc::kIntradayPivots) continue;
        const int line = calc == OverlayCalc::kMovingAverage ? id - 35 : -1;
        const double last = prefs.GetOverlayValue(m_chart.get(), id, n - 2, line);
        EXPECT_TRUE(prefs.IsOverlayComputed(id)) << id;
        if (!direct.IsOverlayComputed(id)) direct.RunOverlayCalculator(view, calc, line);
        ASSERT_EQ(prefs.series[id], direct.series[id]) << id;
        EXPECT_EQ(last, direct.series[id][static_cast<std::size_t>(n - 2)]) << id;
        EXPECT_EQ(prefs.GetOverlayValue(m_chart.get(), id, n + 5, line), 0.0) << id;
    }
    EXPECT_EQ(prefs.GetRLGLState(m_chart.get(), n - 1), direct.rlglStates[static_cast<std::size_t>(n - 1)]);
    ASSERT_GT(direct.zigZagPivots.size(), 2u);
    EXPECT_EQ(prefs.GetZigZagPivot(m_chart.get(), 2).bar, direct.zigZagPivots[2].bar);
    for (std::size_t i = 0; i < marks.size(); ++i)
        ASSERT_EQ(m_chart->ChartBars()[i].GetSignal(~0, ChartBar::kPriceRow, ChartBar::kOverlayColumn),
                  marks[i].GetSignal(~0, ChartBar::kPriceRow, ChartBar::kOverlayColumn))
            << i;
}

TEST_F(OverlayChartTest, NoChartComputesNothing)
{
    EXPECT_EQ(Prefs().GetOverlayValue(nullptr, 0, 5, -1), 0.0);
    EXPECT_FALSE(Prefs().IsOverlayComputed(0));
    EXPECT_EQ(Prefs().GetRLGLState(nullptr, 5), ChartPreferences::kRlglNoState);
    EXPECT_EQ(Prefs().GetZigZagPivot(nullptr, 0).bar, -1);
}

class IntradayPivotChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ChartPreferences::SetCalculatorHook(nullptr);
        m_chart = std::make_unique<CChart>(true);
        m_chart->MutablePrefs().VAL_CHART_TYPE = 1;
        m_chart->MutablePrefs().VAL_OVERLAY_PVT_TYPE = 2; // (H + L + O) / 3 with the day's open
        *m_chart->Daily() = {BarAt(2021, 3, 1, 0, 0, {7, 10, 5, 8}), BarAt(2021, 3, 2, 0, 0, {9, 12, 6, 11})};
        *m_chart->Bars() = {BarAt(2021, 3, 2, 10, 0, {9.5, 9.5, 9.5, 9.5}), BarAt(2021, 3, 2, 10, 1, {9.5, 9.5, 9.5, 9.5})};
        m_chart->MutableChartBars().assign(m_chart->Bars()->size(), ChartBar());
    }

    qrn::test::ScopedSettingsFolder m_settings;
    std::unique_ptr<CChart> m_chart;
};

TEST_F(IntradayPivotChartTest, ReadTheChartsDailySeries)
{
    EXPECT_DOUBLE_EQ(m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), 30, 1, -1), (10.0 + 5 + 9) / 3.0);
    EXPECT_DOUBLE_EQ(m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), 32, 0, -1), 2 * 8.0 - 5);
}

TEST_F(IntradayPivotChartTest, OpenFromTheLiveTailAtTheMarketOpen)
{
    m_chart->Daily()->pop_back(); // today has no daily bar yet
    *m_chart->Live() = {BarAt(2021, 3, 2, 9, 29, {3, 3, 3, 3}), BarAt(2021, 3, 2, 9, 30, {9.25, 9.5, 9, 9.5})};
    EXPECT_DOUBLE_EQ(m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), 30, 0, -1), (10.0 + 5 + 9.25) / 3.0);
}

// The painter holds the displayed-series lock while the worker holds the daily
// lock: the pivots must not wait for the daily lock (the worker may be waiting
// for the displayed one); they see no daily series until the next run.
TEST_F(IntradayPivotChartTest, NeverWaitForTheDailyLockUnderTheDisplayedLock)
{
    std::atomic<bool> held{false}, release{false};
    std::thread worker([&] {
        const auto daily = m_chart->Daily();
        held = true;
        while (!release) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    double pp;
    {
        const auto paint = m_chart->Bars();
        pp = m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), 30, 0, -1);
    }
    release = true;
    worker.join();
    EXPECT_EQ(pp, 0.0);
    EXPECT_TRUE(m_chart->Prefs().IsOverlayComputed(30));

    m_chart->MutablePrefs().InvalidateOverlay(30, true);
    EXPECT_DOUBLE_EQ(m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), 30, 0, -1), (10.0 + 5 + 9) / 3.0);
}

TEST_F(IntradayPivotChartTest, NothingOnADailyChart)
{
    m_chart->MutablePrefs().VAL_CHART_TYPE = 5;
    EXPECT_EQ(m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), 30, 0, -1), 0.0);
    EXPECT_FALSE(m_chart->Prefs().IsOverlayComputed(30));
}

} // namespace

namespace {

// The advantage line steps between the averages of highs and of lows, which
// the group keeps as its series 58 and 59.
TEST(AdvantageLineRails, LineTakesItsValueFromOneOfTheRails)
{
    qrn::test::ScopedSettingsFolder settings;
    Chart c(MakeBars({{10, 12, 8, 11}, {11, 14, 10, 13}, {13, 15, 12, 14}, {14, 16, 13, 15}, {15, 15, 9, 10}}));
    ChartPreferences p;
    p.BOOL_OVERLAY_ADV_PERIOD = 1;
    p.BOOL_OVERLAY_ADV_PERIOD2 = 1;
    EXPECT_EQ(p.GetOverlayValue(nullptr, 58, 0, -1), 0.0); // no chart: nothing computed
    p.RunOverlayCalculator(c.view, OverlayCalc::kAdvantageLines, -1);
    for (int id : {10, 57, 58, 59}) EXPECT_TRUE(p.IsOverlayComputed(id)) << id;
    // A simple average holds bar 0's value through bar "period".
    EXPECT_EQ(p.series[58], (std::vector<double>{12, 12, 15, 16, 15}));
    EXPECT_EQ(p.series[59], (std::vector<double>{8, 8, 12, 13, 9}));
    // Bars 0 and 1 take the highs; from bar 2 a close above the previous line
    // value moves the line to the lows, until the close falls under it.
    EXPECT_EQ(p.series[57], (std::vector<double>{12, 12, 12, 13, 15}));
    EXPECT_EQ(p.progress[10], 4);

    p.InvalidateOverlay(58, true);
    for (int id : {10, 57, 58, 59}) {
        EXPECT_FALSE(p.IsOverlayComputed(id)) << id;
        EXPECT_TRUE(p.series[id].empty()) << id;
    }
}

} // namespace
