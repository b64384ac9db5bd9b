// Every price-pane overlay with factory settings (candle patterns on), from
// bar 0, each timed on its own and all together.
// Targets: all overlays over 100,000 bars in 30 ms or less; over 10,000 daily
// bars in 3 ms or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "studies/ChartBar.h"
#include "foundation/PriceBar.h"
#include "studies/ChartPreferences.h"
#include "bench/support/SyntheticBars.h"

namespace {

std::vector<PriceBar> MakeBars(int count)
{
    return qrn::bench::MakeRandomWalkBars(count, COleDateTime(1985, 1, 2, 0, 0, 0), qrn::bench::BarStep::Weekday);
}

struct Job {
    const char* name;
    OverlayCalc calc;
    int line;
};

const Job kJobs[] = {
    {"DailyPivots", OverlayCalc::kDailyPivots, 0}, {"WeeklyPivots", OverlayCalc::kWeeklyPivots, 0},
    {"MonthlyPivots", OverlayCalc::kMonthlyPivots, 0}, {"MovingAverages", OverlayCalc::kMovingAverage, -2},
    {"MAX", OverlayCalc::kMax, 0}, {"Bollinger", OverlayCalc::kBollinger, 0},
    {"Donchian", OverlayCalc::kDonchian, 0}, {"ParabolicSAR", OverlayCalc::kParabolicSar, 0},
    {"ZigZag", OverlayCalc::kZigZag, 0}, {"Alligator", OverlayCalc::kAlligator, 0},
    {"Keltner", OverlayCalc::kKeltner, 0}, {"RLGL", OverlayCalc::kRlgl, 0},
    {"AdvantageLines", OverlayCalc::kAdvantageLines, 0}, {"Ribbon", OverlayCalc::kRibbon, 0},
    {"CandlePatterns", OverlayCalc::kCandlePatterns, 0},
};

void Run(ChartPreferences& p, const OverlayBars& in, const Job& job)
{
    if (job.line == -2) {
        for (int line : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}) p.RunOverlayCalculator(in, job.calc, line);
    } else {
        p.RunOverlayCalculator(in, job.calc, job.line);
    }
}

void Measure(benchmark::State& state, int jobIndex)
{
    // The bars and their signal records are built once per size: a chart
    // keeps both between recomputes.
    static std::vector<PriceBar> bars;
    static SignalStore marks;
    if (static_cast<int>(bars.size()) != state.range(0)) {
        bars = MakeBars(static_cast<int>(state.range(0)));
        marks.assign(bars.size(), ChartBar());
    }
    OverlayBars in;
    in.bars = bars;
    in.marks = &marks;
    ChartPreferences p;
    p.BOOL_OVERLAY_SHOW_PAT = true;
    auto runOnce = [&] {
        p.InvalidateOverlay(-1, true);
        if (jobIndex < 0) {
            for (const Job& job : kJobs) Run(p, in, job);
        } else {
            Run(p, in, kJobs[jobIndex]);
        }
        benchmark::DoNotOptimize(p.series[0].data());
    };
    // A chart's first run also pays for the pages of its series; the runs
    // after every quote find them in place.
    runOnce();
    for (auto _ : state) runOnce();
}

void BM_AllOverlays(benchmark::State& state)
{
    Measure(state, -1);
}
BENCHMARK(BM_AllOverlays)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Overlay(benchmark::State& state)
{
    state.SetLabel(kJobs[state.range(1)].name);
    Measure(state, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_Overlay)
    ->ArgsProduct({{100000}, benchmark::CreateDenseRange(0, static_cast<int>(std::size(kJobs)) - 1, 1)})
    ->Unit(benchmark::kMillisecond);

} // namespace
