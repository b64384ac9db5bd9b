// Signal marking in a chart's records that already hold marks: a run over
// them leaves the records a run over fresh records leaves, whatever earlier
// runs or other writers left in the cell.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"

using namespace qrn::test;

namespace {

class SignalMarkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ind.reset(CP_IndSettings::Create());
        ASSERT_NE(m_ind, nullptr);
        m_ind->SetDefaults(-1);
        m_ind->m_studyId = STUDY_RSI;
        m_ind->m_window = 2;
        m_ind->m_slot = 1;
        m_ind->m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 2;
    }
    void Run(StudyChart& chart)
    {
        m_ind->InvalidateSeries(-1, true);
        indcalc::RunStudy(*m_ind, chart.View(), STUDY_RSI);
    }

    std::vector<int> Signals(const StudyChart& chart) const
    {
        std::vector<int> signals;
        for (const ChartBar& bar : chart.marks)
            signals.push_back(bar.GetSignal(kBit, 2, 1));
        return signals;
    }

    static constexpr int kBit = 0x200; // the RSI's signal bit

    ScopedSettingsFolder m_settings;
    std::unique_ptr<CP_IndSettings> m_ind;
};

TEST_F(SignalMarkerTest, RerunsGiveTheRecordsOfARunOverFreshRecords)
{
    ASSERT_EQ(static_cast<int>(GetStudySignalBit(STUDY_RSI)), kBit);
    StudyChart chart(LoadDailyHistory());
    Run(chart);
    const std::vector<int> first = Signals(chart);
    int marked = 0;
    for (int s : first)
        marked += s != 0;
    ASSERT_GT(marked, 10);

    // Other settings move the signals: the rerun clears the old ones.
    m_ind->m_settings.VAL_INDICATOR_PERIOD_RSI = 5;
    Run(chart);
    const std::vector<int> rerun = Signals(chart);
    StudyChart fresh(chart.bars);
    Run(fresh);
    EXPECT_EQ(rerun, Signals(fresh));
    EXPECT_NE(rerun, first);

    // Arrows off clears every mark.
    m_ind->m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 0;
    Run(chart);
    EXPECT_EQ(Signals(chart), std::vector<int>(chart.marks.size(), 0));
}

TEST_F(SignalMarkerTest, BitsClearedBetweenRunsAreHarmless)
{
    StudyChart chart(LoadDailyHistory());
    Run(chart);
    const std::vector<int> first = Signals(chart);
    for (auto bar : chart.marks)
        bar.ClearBits(kBit);
    Run(chart);
    EXPECT_EQ(Signals(chart), first);
}

TEST_F(SignalMarkerTest, BitsSetBetweenRunsOnBarsWithoutASignalAreCleared)
{
    StudyChart chart(LoadDailyHistory());
    Run(chart);
    const std::vector<int> first = Signals(chart);
    std::size_t quiet = 1;
    while (first[quiet] != 0)
        ++quiet;
    // Set directly in the records, or through the instance.
    chart.marks[quiet].SetUp(kBit, 2, 1);
    chart.marks[quiet + 1].SetDown(kBit, 2, 1);
    Run(chart);
    EXPECT_EQ(Signals(chart), first);
    m_ind->MarkSignal(chart.marks[quiet], STUDY_RSI, 1);
    Run(chart);
    EXPECT_EQ(Signals(chart), first);
}

TEST_F(SignalMarkerTest, StaleMarksInOtherRecordsAreCleared)
{
    StudyChart chart(LoadDailyHistory());
    Run(chart);
    const std::vector<int> first = Signals(chart);

    // The same bars with stale marks in other records.
    StudyChart other(chart.bars);
    for (std::size_t i = 1; i < other.marks.size(); i += 3) // bar 0 is never visited
        other.marks[i].SetDown(kBit, 2, 1);
    Run(other);
    EXPECT_EQ(Signals(other), first);

    // Fewer records than before.
    chart.marks.resize(chart.marks.size() - 1);
    chart.bars.resize(chart.bars.size() - 1);
    chart.marks.back().SetDown(kBit, 2, 1);
    Run(chart);
    EXPECT_EQ(Signals(chart).back(), first[chart.marks.size() - 1]);
}

// Every study kind: after the prices change under the same records, a rerun
// leaves the records a run over fresh records leaves.
TEST(SignalMarkerAllKinds, MovedSignalsGiveTheRecordsOfARunOverFreshRecords)
{
    ScopedSettingsFolder settings;
    int kindsWithSignals = 0;
    for (int kind = 0; kind < kStudyKindCount; ++kind) {
        if (GetStudySignalBit(kind) == 0)
            continue;
        SCOPED_TRACE(kind);
        std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
        ind->SetDefaults(-1);
        ind->m_studyId = kind;
        ind->m_window = 1;
        ind->m_slot = 2;
        StudyChart chart(LoadDailyHistory());
        auto run = [&](StudyChart& on) {
            ind->InvalidateSeries(-1, true);
            indcalc::RunStudy(*ind, on.View(), kind);
        };
        // Per bar: 1 the bit in the up grid, 2 in the down grid.
        auto grids = [&](const StudyChart& of) {
            const int bit = static_cast<int>(GetStudySignalBit(kind));
            std::vector<int> out;
            for (const ChartBar& bar : of.marks)
                out.push_back((bar.HasAllUpCellBits(bit, 1, 2) ? 1 : 0) | (bar.HasAllDownCellBits(bit, 1, 2) ? 2 : 0));
            return out;
        };
        run(chart);
        const std::vector<int> before = grids(chart);
        // The same records, other prices: every third bar's close mirrored
        // within its range moves the signals.
        for (std::size_t i = 0; i < chart.bars.size(); i += 3) {
            PriceBar& bar = chart.bars[i];
            bar.SetClose(bar.GetHighValue() + bar.GetLowValue() - bar.GetCloseValue());
        }
        run(chart); // over the first run's marks
        const std::vector<int> rerun = grids(chart);
        StudyChart fresh(chart.bars);
        run(fresh);
        const std::vector<int> now = grids(fresh);
        // A signal sets its grid and keeps the other grid's old bit; a bar
        // without one is cleared.
        std::vector<int> expected(now.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            expected[i] = now[i] == 0 ? 0 : now[i] | before[i];
        EXPECT_EQ(rerun, expected);
        kindsWithSignals += rerun != before;
    }
    EXPECT_GT(kindsWithSignals, 10);
}

} // namespace

namespace {

// The directional movement's arrows without any filter are its lines'
// crossings, bar by bar, whichever way they are formed: the up line crossing
// above the down line a buy, below it a sell. With the trend filter only the
// crossings where the average shows a trend remain.
TEST(DmiArrowsTest, WithoutFiltersEveryCrossingIsAnArrowAndTheTrendFilterKeepsTheStrongOnes)
{
    ScopedSettingsFolder settings;
    std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
    ASSERT_NE(ind, nullptr);
    ind->SetDefaults(-1);
    ind->m_studyId = STUDY_DMI;
    ind->m_window = 1;
    ind->m_slot = 0;
    IndSettingsFields& s = ind->m_settings;
    s.VAL_INDICATOR_SHOW_ARROWS_DMI = 2;
    s.BOOL_INDICATOR_TURNPT_DMI = false;
    s.BOOL_INDICATOR_XPT_DMI = false;
    const int bit = static_cast<int>(GetStudySignalBit(STUDY_DMI));
    const std::vector<PriceBar> history = LoadDailyHistory();

    for (const bool trend : {false, true}) {
        SCOPED_TRACE(trend ? "trend filter" : "no filter");
        s.BOOL_INDICATOR_TREND_DMI = trend;
        StudyChart chart(history);
        ind->InvalidateSeries(-1, true);
        indcalc::RunStudy(*ind, chart.View(), STUDY_DMI);
        const std::vector<double>& plus = ind->Series(40);
        const std::vector<double>& minus = ind->Series(41);
        const std::vector<double>& adx = ind->Series(42);
        ASSERT_EQ(plus.size(), history.size());
        const double level = s.VAL_INDICATOR_THRESH_DMI[0] / 100.0;
        int arrows = 0;
        for (std::size_t j = 1; j < history.size(); ++j) {
            const bool strong = !trend || adx[j] > level;
            const bool up = minus[j - 1] >= plus[j - 1] && plus[j] > minus[j];
            const bool down = !up && minus[j - 1] <= plus[j - 1] && plus[j] < minus[j];
            const int expected = !strong ? 0 : (up ? 1 : (down ? -1 : 0));
            arrows += expected != 0;
            ASSERT_EQ(chart.marks.GetSignal(j, bit, 1, 0), expected) << "bar " << j;
        }
        EXPECT_GT(arrows, 10);
    }
}

} // namespace
