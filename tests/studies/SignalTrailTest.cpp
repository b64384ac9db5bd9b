// Signal marking with trails: a run that knows where its cell's bit was left
// writes only the bars that get or lose a signal, and gives the same records
// as a run that reads every one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "studies/SignalTrail.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"

using namespace qrn::test;

namespace {

class SignalTrailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        indcalc::ForgetSignalTrails();
        m_ind.reset(CP_IndSettings::Create());
        ASSERT_NE(m_ind, nullptr);
        m_ind->SetDefaults(-1);
        m_ind->m_studyId = STUDY_RSI;
        m_ind->m_window = 2;
        m_ind->m_slot = 1;
        m_ind->m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 2;
    }
    void TearDown() override { indcalc::ForgetSignalTrails(); }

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

TEST_F(SignalTrailTest, RunsWithATrailGiveTheRecordsOfAFullRead)
{
    ASSERT_EQ(static_cast<int>(GetStudySignalBit(STUDY_RSI)), kBit);
    StudyChart chart(LoadDailyHistory());
    Run(chart); // no trail: every record read
    const std::vector<int> first = Signals(chart);
    int marked = 0;
    for (int s : first)
        marked += s != 0;
    ASSERT_GT(marked, 10);

    // Other settings move the signals: the trail clears the old ones.
    m_ind->m_settings.VAL_INDICATOR_PERIOD_RSI = 5;
    Run(chart);
    const std::vector<int> withTrail = Signals(chart);
    indcalc::ForgetSignalTrails();
    Run(chart);
    EXPECT_EQ(withTrail, Signals(chart));
    EXPECT_NE(withTrail, first);

    // Arrows off clears every mark the trail knows.
    m_ind->m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 0;
    Run(chart);
    EXPECT_EQ(Signals(chart), std::vector<int>(chart.marks.size(), 0));
}

TEST_F(SignalTrailTest, BitsClearedBehindTheTrailAreHarmless)
{
    StudyChart chart(LoadDailyHistory());
    Run(chart);
    const std::vector<int> first = Signals(chart);
    for (auto bar : chart.marks)
        bar.ClearBits(kBit);
    Run(chart);
    EXPECT_EQ(Signals(chart), first);
}

TEST_F(SignalTrailTest, ARunWithATrailReadsNoRecordWithoutASignal)
{
    StudyChart chart(LoadDailyHistory());
    Run(chart);
    const std::vector<int> first = Signals(chart);
    // A bit set behind the trail's back, on a bar without a signal, is not
    // seen: the run has no reason to read that record.
    std::size_t quiet = 1;
    while (first[quiet] != 0)
        ++quiet;
    chart.marks[quiet].SetUp(kBit, 2, 1);
    Run(chart);
    EXPECT_EQ(Signals(chart)[quiet], 1);

    // Writers other than the marker forget the trails; the next run reads
    // every record again and clears it.
    m_ind->MarkSignal(chart.marks[quiet], STUDY_RSI, 1);
    Run(chart);
    EXPECT_EQ(Signals(chart), first);
}

TEST_F(SignalTrailTest, ATrailOfOtherRecordsIsNotUsed)
{
    StudyChart chart(LoadDailyHistory());
    Run(chart);
    const std::vector<int> first = Signals(chart);

    // The same bars with stale marks in another array: read in full.
    StudyChart other(chart.bars);
    for (std::size_t i = 1; i < other.marks.size(); i += 3) // bar 0 is never visited
        other.marks[i].SetDown(kBit, 2, 1);
    Run(other);
    EXPECT_EQ(Signals(other), first);

    // Fewer records at the same place: read in full as well.
    chart.marks.resize(chart.marks.size() - 1);
    chart.bars.resize(chart.bars.size() - 1);
    chart.marks.back().SetDown(kBit, 2, 1);
    Run(chart);
    EXPECT_EQ(Signals(chart).back(), first[chart.marks.size() - 1]);
}

// Every study kind: after the prices change under the same records, a run
// that follows its trail leaves the records a run reading every one leaves.
TEST(SignalTrailAllKinds, MovedSignalsWithATrailGiveTheRecordsOfAFullRead)
{
    ScopedSettingsFolder settings;
    int kindsWithSignals = 0;
    for (int kind = 0; kind < kStudyKindCount; ++kind) {
        if (GetStudySignalBit(kind) == 0)
            continue;
        SCOPED_TRACE(kind);
        indcalc::ForgetSignalTrails();
        std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
        ind->SetDefaults(-1);
        ind->m_studyId = kind;
        ind->m_window = 1;
        ind->m_slot = 2;
        StudyChart chart(LoadDailyHistory());
        auto run = [&] {
            ind->InvalidateSeries(-1, true);
            indcalc::RunStudy(*ind, chart.View(), kind);
        };
        auto signals = [&] {
            std::vector<int> out;
            for (const ChartBar& bar : chart.marks)
                out.push_back(bar.GetSignal(static_cast<int>(GetStudySignalBit(kind)), 1, 2) +
                              2 * bar.HasCellBits(static_cast<int>(GetStudySignalBit(kind)), 1, 2));
            return out;
        };
        run();
        const std::vector<int> before = signals();
        // The same records, other prices: every third bar's close mirrored
        // within its range moves the signals.
        for (std::size_t i = 0; i < chart.bars.size(); i += 3) {
            PriceBar& bar = chart.bars[i];
            bar.SetClose(bar.GetHighValue() + bar.GetLowValue() - bar.GetCloseValue());
        }
        run(); // with the trail of the first run
        const std::vector<int> withTrail = signals();
        indcalc::ForgetSignalTrails();
        run(); // every record read
        EXPECT_EQ(withTrail, signals());
        kindsWithSignals += withTrail != before;
    }
    EXPECT_GT(kindsWithSignals, 10);
    indcalc::ForgetSignalTrails();
}

} // namespace
