// Studies read through GetValue from a chart's displayed bars.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "chart/Chart.h"
#include "studies/IndSettings.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

// Runs the built-in calculators through GetValue against a real CChart holding daily history,
// where the spy tests pass only a dummy address.
class ChartStudyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Other tests of this program install their own calculators.
        for (int kind = 0; kind < kStudyKindCount; ++kind)
            CP_IndSettings::SetCalculator(kind, GetBuiltInIndCalculator(kind));
        CP_IndSettings::SetBarVolumeReader(&ReadChartBarVolume);
        m_chart = std::make_unique<CChart>(true);
        *m_chart->Bars() = LoadDailyHistory();
        // One signal entry per price bar, so the entry at an index belongs to the bar at that
        // index.
        m_chart->MutableChartBars().assign(m_chart->Bars()->size(), ChartBar());
        m_ind.reset(CP_IndSettings::Create());
        ASSERT_NE(m_ind, nullptr);
        // Places the instance, since an unplaced one records no signals; cell (0, 1) is where the
        // marks are read back below.
        m_ind->m_window = 0;
        m_ind->m_slot = 1;
    }

    // Destroyed last, after the chart and the instance, so the private folder covers their whole
    // lifetime.
    ScopedSettingsFolder m_settings;
    std::unique_ptr<CChart> m_chart;
    std::unique_ptr<CP_IndSettings> m_ind;
};

TEST_F(ChartStudyTest, EveryKindReadsThroughGetValue)
{
    const int n = static_cast<int>(m_chart->Bars()->size());
    for (int kind = 0; kind < kStudyKindCount; ++kind) {
        // Volume never becomes a computed series, and the profile yields nothing on daily bars, so
        // neither could meet the checks below.
        if (kind == STUDY_VOL || kind == STUDY_PROFILE)
            continue;
        m_ind->m_studyId = kind;
        // One instance serves all the kinds, so whatever the previous kind left is dropped first.
        m_ind->InvalidateSeries(-1, true);
        const int main = GetStudyInfo(kind).mainSeries;
        const double last = m_ind->GetValue(m_chart.get(), static_cast<unsigned>(main), n - 1);
        EXPECT_TRUE(std::isfinite(last)) << kind;
        EXPECT_TRUE(m_ind->IsComputed(main)) << kind;
        EXPECT_EQ(m_ind->Series(main).size(), static_cast<std::size_t>(n)) << kind;
        // Index n is one past the last bar and must read 0.
        EXPECT_EQ(m_ind->GetValue(m_chart.get(), static_cast<unsigned>(main), n), 0.0);
    }
}

TEST_F(ChartStudyTest, VolumeSeriesReadsTheBar)
{
    EXPECT_EQ(m_ind->GetValue(m_chart.get(), 22, 0), 22351900.0);
    EXPECT_EQ(m_ind->GetValue(m_chart.get(), 22, static_cast<int>(qrn::test::DisplayedBarCount(*m_chart))), 0.0);
    EXPECT_FALSE(m_ind->IsComputed(22));
}

TEST_F(ChartStudyTest, MacdGroupKeysRunTheCalculatorAndReadZero)
{
    // Reading the group key 8 returns 0, yet its side effect is that the four real MACD series are
    // filled.
    EXPECT_EQ(m_ind->GetValue(m_chart.get(), 8, 100), 0.0);
    for (int id : {36, 37, 38, 39})
        EXPECT_TRUE(m_ind->IsComputed(id));
    EXPECT_FALSE(m_ind->IsComputed(8));
    EXPECT_EQ(m_ind->GetValue(m_chart.get(), 35, 100), 0.0);
}

TEST_F(ChartStudyTest, InvalidatingAndReadingAgainGivesIdenticalValues)
{
    m_ind->m_studyId = STUDY_DMI;
    // Mode 2 turns the arrows on, so the run also has signals to reproduce.
    m_ind->m_settings.VAL_INDICATOR_SHOW_ARROWS_DMI = 2;
    m_ind->GetValue(m_chart.get(), 4, 0);
    // Copies, because the invalidation below empties the originals.
    const std::vector<double> dx = m_ind->Series(4), adx = m_ind->Series(42);
    const SignalStore marks = m_chart->ChartBars();
    // Asking for 41 clears the whole DMI group, including the 4 and 42 compared afterwards.
    m_ind->InvalidateSeries(41, true);
    EXPECT_TRUE(m_ind->Series(4).empty());
    EXPECT_EQ(m_ind->GetProgress(STUDY_DMI), 0);
    m_ind->GetValue(m_chart.get(), 42, 0);
    EXPECT_EQ(m_ind->Series(4), dx);
    EXPECT_EQ(m_ind->Series(42), adx);
    for (std::size_t i = 0; i < marks.size(); ++i)
        ASSERT_EQ(m_chart->ChartBars()[i].GetSignal(0x8, 0, 1), marks[i].GetSignal(0x8, 0, 1)) << i;
}

// These overloads write to the caller's vector, and the instance's own series must stay unflagged,
// or a later GetValue would trust data it never stored.
TEST_F(ChartStudyTest, ExplicitFormsForOtherCode)
{
    std::vector<double> atr, rsi, momentum;
    m_ind->CalcATR(*m_chart, 0, 14, &atr);
    m_ind->CalcRSI(*m_chart, 0, 14, 0, &rsi);
    m_ind->CalcMomentum(*m_chart, 0, 10, &momentum);
    EXPECT_EQ(atr.size(), m_chart->Bars()->size());
    EXPECT_EQ(rsi.size(), m_chart->Bars()->size());
    EXPECT_EQ(momentum[20], m_chart->Bars()[20].GetCloseValue() - m_chart->Bars()[10].GetCloseValue());
    for (int id = 0; id < kIndSeriesCount; ++id)
        EXPECT_FALSE(m_ind->IsComputed(id));
}

TEST_F(ChartStudyTest, ProfileOnlyOnIntradayCharts)
{
    m_ind->m_studyId = STUDY_PROFILE;
    // The loaded history is daily, so the profile calculator leaves its series uncomputed and the
    // read falls back to 0.
    EXPECT_EQ(m_ind->GetValue(m_chart.get(), 26, 0), 0.0);
    EXPECT_FALSE(m_ind->IsComputed(26));
}

} // namespace
