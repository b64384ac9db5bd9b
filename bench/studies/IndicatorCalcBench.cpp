// Indicator calculators from bar 0 with factory settings.
// Targets: each study kind over 100,000 bars in 1.5 ms or less; a daily chart
// of 10,000 bars with ten studies recomputed from bar 0 in 0.8 ms or less, as
// the indicator windows compute them before a paint (side by side, below).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/studies/StudyBenchSupport.h"

namespace {

using qrn::bench::FactoryInstance;
using qrn::bench::RecomputeStudy;
using qrn::bench::StudyChart;

// One study with factory settings recomputed from bar 0 on the chart, timed
// per run. The first run also pays for the pages of the instance's series;
// the runs after every quote find them in place, so it is left out.
void TimeOneStudy(benchmark::State& state, StudyChart& chart, int kind)
{
    std::unique_ptr<CP_IndSettings> ind = FactoryInstance(kind);
    RecomputeStudy(*ind, chart.View(), kind);
    for (auto _ : state)
        RecomputeStudy(*ind, chart.View(), kind);
    state.SetLabel(GetStudyShortName(kind));
}

void BM_StudyFrom0(benchmark::State& state)
{
    static StudyChart chart(100000, 0);
    TimeOneStudy(state, chart, static_cast<int>(state.range(0)));
}

void KindArguments(benchmark::internal::Benchmark* b)
{
    for (int kind = 0; kind < kStudyKindCount; ++kind)
        if (kind != STUDY_VOL)
            b->Arg(kind);
}

BENCHMARK(BM_StudyFrom0)->Apply(KindArguments)->Unit(benchmark::kMillisecond);

// Ten studies in four windows of a 10,000-bar daily chart, all invalidated
// and computed again one after another, as GetValue alone would after every
// quote on a daily chart.
void BM_DailyChartTenStudies(benchmark::State& state)
{
    static StudyChart chart(10000, 5);
    const int kinds[10] = {STUDY_RSI, STUDY_MACD, STUDY_DMI, STUDY_FSTO, STUDY_SSTO,
                           STUDY_CCI, STUDY_ATR,  STUDY_PRCB, STUDY_KST, STUDY_ULT};
    std::vector<std::unique_ptr<CP_IndSettings>> studies;
    for (int k = 0; k < 10; ++k)
        studies.push_back(FactoryInstance(kinds[k], k / 3, k % 3));
    auto runOnce = [&] {
        for (int k = 0; k < 10; ++k)
            RecomputeStudy(*studies[k], chart.View(), kinds[k]);
    };
    runOnce();
    for (auto _ : state) runOnce();
}

BENCHMARK(BM_DailyChartTenStudies)->Unit(benchmark::kMillisecond);

// The same ten studies handed to RunStudies together, as the indicator
// windows hand them over before a paint: studies of different cells side by
// side.
void BM_DailyChartTenStudiesSideBySide(benchmark::State& state)
{
    static StudyChart chart(10000, 5);
    const int kinds[10] = {STUDY_RSI, STUDY_MACD, STUDY_DMI, STUDY_FSTO, STUDY_SSTO,
                           STUDY_CCI, STUDY_ATR,  STUDY_PRCB, STUDY_KST, STUDY_ULT};
    std::vector<std::unique_ptr<CP_IndSettings>> studies;
    std::vector<indcalc::StudyRun> runs;
    for (int k = 0; k < 10; ++k) {
        studies.push_back(FactoryInstance(kinds[k], k / 3, k % 3));
        runs.push_back(indcalc::StudyRun{studies.back().get(), kinds[k]});
    }
    auto runOnce = [&] {
        for (auto& study : studies)
            study->InvalidateSeries(-1, true);
        indcalc::RunStudies(runs, chart.View());
        for (auto& study : studies)
            benchmark::DoNotOptimize(study->Series(GetStudyInfo(study->m_studyId).mainSeries).data());
    };
    runOnce();
    for (auto _ : state) runOnce();
}

BENCHMARK(BM_DailyChartTenStudiesSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each of those ten studies alone on the same chart: where the ten's time goes.
void BM_DailyChartOneStudy(benchmark::State& state)
{
    static StudyChart chart(10000, 5);
    TimeOneStudy(state, chart, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_DailyChartOneStudy)
    ->Arg(STUDY_RSI)->Arg(STUDY_MACD)->Arg(STUDY_DMI)->Arg(STUDY_FSTO)->Arg(STUDY_SSTO)
    ->Arg(STUDY_CCI)->Arg(STUDY_ATR)->Arg(STUDY_PRCB)->Arg(STUDY_KST)->Arg(STUDY_ULT)
    ->Unit(benchmark::kMicrosecond);

} // namespace
