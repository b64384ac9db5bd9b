// RunStudies: studies of different signal cells computed side by side give
// every series, progress index, computed flag and signal record that running
// them one after another gives, runs that share a cell included. Also built
// into the thread-checked tests, where a race between the runs fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/support/DailyHistory.h"

using namespace qrn::test;

namespace {

struct Placement {
    int kind;
    int window; // -1: not placed, marks nothing
    int slot;
};

// Every kind with a calculator in a cell of its own, two kinds sharing one
// cell (arrows of every kind on, so both mark it) and two instances placed
// nowhere.
std::vector<Placement> Placements()
{
    std::vector<Placement> list;
    int cell = 0;
    for (int kind = 0; kind < kStudyKindCount; ++kind) {
        if (kind == STUDY_VOL)
            continue;
        list.push_back({kind, cell / 4, cell % 4});
        ++cell;
    }
    list.push_back({STUDY_RSI, 9, 3});
    list.push_back({STUDY_CCI, 9, 3});
    list.push_back({STUDY_MACD, -1, -1});
    list.push_back({STUDY_DMI, -1, -1});
    return list;
}

// The instances of Placements() over one chart of their own.
struct Book {
    StudyChart chart;
    std::vector<std::unique_ptr<CP_IndSettings>> studies;
    std::vector<indcalc::StudyRun> runs;

    explicit Book(const std::vector<PriceBar>& bars) : chart(bars)
    {
        for (const Placement& p : Placements()) {
            std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
            ind->SetDefaults(-1);
            ind->m_studyId = p.kind;
            ind->m_window = p.window;
            ind->m_slot = p.slot;
            if (p.window == 9)
                ind->m_settings.VAL_INDICATOR_SHOW_ARROWS_CCI = ind->m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 2;
            runs.push_back(indcalc::StudyRun{ind.get(), p.kind});
            studies.push_back(std::move(ind));
        }
    }

    void OneAfterAnother()
    {
        for (const indcalc::StudyRun& run : runs)
            indcalc::RunStudy(*run.ind, chart.View(), run.kind);
    }
    void SideBySide() { indcalc::RunStudies(runs, chart.View()); }
    void Invalidate()
    {
        for (auto& study : studies)
            study->InvalidateSeries(-1, true);
    }
};

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void ExpectSame(const Book& expected, const Book& actual)
{
    for (std::size_t k = 0; k < expected.studies.size(); ++k) {
        const CP_IndSettings& a = *expected.studies[k];
        const CP_IndSettings& b = *actual.studies[k];
        for (int id = 0; id < kIndSeriesCount; ++id) {
            EXPECT_TRUE(SameBits(a.Series(id), b.Series(id))) << "study " << k << " series " << id;
            EXPECT_EQ(a.IsComputed(id), b.IsComputed(id)) << "study " << k << " series " << id;
            EXPECT_EQ(a.GetProgress(id), b.GetProgress(id)) << "study " << k << " series " << id;
        }
    }
    ASSERT_EQ(expected.chart.marks.size(), actual.chart.marks.size());
    for (std::size_t bar = 0; bar < expected.chart.marks.size(); ++bar) {
        const ChartBar want = std::as_const(expected.chart.marks)[bar];
        const ChartBar got = std::as_const(actual.chart.marks)[bar];
        ASSERT_TRUE(std::memcmp(&want, &got, sizeof(ChartBar)) == 0) << "signal record of bar " << bar;
    }
}

TEST(StudyRuns, SideBySideGivesTheSeriesAndMarksOfOneAfterAnother)
{
    const std::vector<PriceBar> bars = LoadDailyHistory();
    ASSERT_GT(bars.size(), 1000u);
    Book expected(bars), actual(bars);
    // A first run, a run from bar 0 again (trails known), and one over a
    // chart grown by a bar, resumed from the progress indexes.
    expected.OneAfterAnother();
    actual.SideBySide();
    ExpectSame(expected, actual);
    expected.Invalidate();
    actual.Invalidate();
    expected.OneAfterAnother();
    actual.SideBySide();
    ExpectSame(expected, actual);
    for (Book* book : {&expected, &actual}) {
        PriceBar next = book->chart.bars.back();
        next.SetClose(next.GetCloseValue() * 1.01);
        book->chart.bars.push_back(next);
        book->chart.marks.resize(book->chart.bars.size());
        for (auto& study : book->studies)
            study->InvalidateSeries(-1, false);
    }
    expected.OneAfterAnother();
    actual.SideBySide();
    ExpectSame(expected, actual);
}

TEST(StudyRuns, NoRunsAndOneRun)
{
    StudyChart chart(LoadDailyHistory());
    indcalc::RunStudies({}, chart.View());
    std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
    ind->SetDefaults(-1);
    ind->m_studyId = STUDY_RSI;
    const indcalc::StudyRun run{ind.get(), STUDY_RSI};
    indcalc::RunStudies({&run, 1}, chart.View());
    EXPECT_TRUE(ind->IsComputed(STUDY_RSI));
    EXPECT_EQ(ind->Series(STUDY_RSI).size(), chart.bars.size());
}

} // namespace
