// Indicator calculators from bar 0 with factory settings.
// Targets: each study kind over 100,000 bars in 3 ms or less; a daily chart of
// 10,000 bars with ten studies recomputed from bar 0 in 5 ms or less.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "studies/ChartBar.h"
#include "foundation/PriceBar.h"
#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "bench/support/SyntheticBars.h"

namespace {

// One-minute bars, so the intraday profile runs too.
std::vector<PriceBar> MakeBars(int count)
{
    return qrn::bench::MakeRandomWalkBars(count, COleDateTime(2015, 1, 5, 9, 30, 0), qrn::bench::BarStep::Minute);
}

struct BenchChart {
    std::vector<PriceBar> bars;
    std::vector<ChartBar> marks;
    int timeFrame;

    BenchChart(int count, int frame) : bars(MakeBars(count)), marks(bars.size()), timeFrame(frame) {}
    indcalc::IndBars View() { return indcalc::IndBars{bars, &marks, timeFrame}; }
};

std::unique_ptr<CP_IndSettings> FactoryInstance(int kind, int window, int slot)
{
    std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
    ind->SetDefaults(-1);
    ind->m_studyId = kind;
    ind->m_window = window;
    ind->m_slot = slot;
    return ind;
}

void BM_StudyFrom0(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    static BenchChart chart(100000, 0);
    std::unique_ptr<CP_IndSettings> ind = FactoryInstance(kind, 0, 0);
    auto runOnce = [&] {
        ind->InvalidateSeries(-1, true);
        indcalc::RunStudy(*ind, chart.View(), kind);
        benchmark::DoNotOptimize(ind->Series(GetStudyInfo(kind).mainSeries).data());
    };
    // The first run also pays for the pages of the instance's series; the
    // runs after every quote find them in place.
    runOnce();
    for (auto _ : state) runOnce();
    state.SetLabel(GetStudyShortName(kind));
}

void KindArguments(benchmark::internal::Benchmark* b)
{
    for (int kind = 0; kind < kStudyKindCount; ++kind)
        if (kind != STUDY_VOL)
            b->Arg(kind);
}

BENCHMARK(BM_StudyFrom0)->Apply(KindArguments)->Unit(benchmark::kMillisecond);

// Ten studies in four windows of a 10,000-bar daily chart, all invalidated
// and read again, as after every quote on a daily chart.
void BM_DailyChartTenStudies(benchmark::State& state)
{
    static BenchChart chart(10000, 5);
    const int kinds[10] = {STUDY_RSI, STUDY_MACD, STUDY_DMI, STUDY_FSTO, STUDY_SSTO,
                           STUDY_CCI, STUDY_ATR,  STUDY_PRCB, STUDY_KST, STUDY_ULT};
    std::vector<std::unique_ptr<CP_IndSettings>> studies;
    for (int k = 0; k < 10; ++k)
        studies.push_back(FactoryInstance(kinds[k], k / 3, k % 3));
    auto runOnce = [&] {
        for (int k = 0; k < 10; ++k) {
            studies[k]->InvalidateSeries(-1, true);
            indcalc::RunStudy(*studies[k], chart.View(), kinds[k]);
        }
        benchmark::DoNotOptimize(studies[0]->Series(16).data());
    };
    runOnce();
    for (auto _ : state) runOnce();
}

BENCHMARK(BM_DailyChartTenStudies)->Unit(benchmark::kMillisecond);

// Each of those ten studies alone on the same chart: where the ten's time goes.
void BM_DailyChartOneStudy(benchmark::State& state)
{
    static BenchChart chart(10000, 5);
    const int kind = static_cast<int>(state.range(0));
    std::unique_ptr<CP_IndSettings> ind = FactoryInstance(kind, 0, 0);
    auto runOnce = [&] {
        ind->InvalidateSeries(-1, true);
        indcalc::RunStudy(*ind, chart.View(), kind);
        benchmark::DoNotOptimize(ind->Series(GetStudyInfo(kind).mainSeries).data());
    };
    runOnce();
    for (auto _ : state) runOnce();
    state.SetLabel(GetStudyShortName(kind));
}

BENCHMARK(BM_DailyChartOneStudy)
    ->Arg(STUDY_RSI)->Arg(STUDY_MACD)->Arg(STUDY_DMI)->Arg(STUDY_FSTO)->Arg(STUDY_SSTO)
    ->Arg(STUDY_CCI)->Arg(STUDY_ATR)->Arg(STUDY_PRCB)->Arg(STUDY_KST)->Arg(STUDY_ULT)
    ->Unit(benchmark::kMicrosecond);

} // namespace
