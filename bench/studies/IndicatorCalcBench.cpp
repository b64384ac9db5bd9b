// Indicator calculators from bar 0 with factory settings.
// Targets: each study kind over 100,000 bars in 3 ms or less; a daily chart of
// 10,000 bars with ten studies recomputed from bar 0 in 5 ms or less.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/ChartBar.h"
#include "foundation/PriceBar.h"
#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"

namespace {

// A deterministic random walk of one-minute bars (so the intraday profile
// runs too) with volumes.
std::vector<PriceBar> MakeBars(int count)
{
    std::vector<PriceBar> bars;
    bars.reserve(static_cast<std::size_t>(count));
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state % 10000) / 10000.0;
    };
    double close = 100.0;
    COleDateTime t(2015, 1, 5, 9, 30, 0);
    for (int i = 0; i < count; ++i) {
        const double open = close;
        close = std::max(1.0, close + (next() - 0.5) * 2.0);
        const double high = std::max(open, close) + next();
        const double low = std::min(open, close) - next();
        PriceBar bar;
        bar.SetDateTime(t).SetOpen(open).SetHigh(high).SetLow(low).SetClose(close).SetVolume(
            static_cast<std::int64_t>(1000 + next() * 100000));
        bars.push_back(bar);
        t.m_dt += 1.0 / 1440.0;
    }
    return bars;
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
    for (auto _ : state) {
        ind->InvalidateSeries(-1, true);
        indcalc::RunStudy(*ind, chart.View(), kind);
        benchmark::DoNotOptimize(ind->Series(GetStudyInfo(kind).mainSeries).data());
    }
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
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k) {
            studies[k]->InvalidateSeries(-1, true);
            indcalc::RunStudy(*studies[k], chart.View(), kinds[k]);
        }
        benchmark::DoNotOptimize(studies[0]->Series(16).data());
    }
}

BENCHMARK(BM_DailyChartTenStudies)->Unit(benchmark::kMillisecond);

} // namespace
