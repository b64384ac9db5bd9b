// Rebuilding displayed bars: 15-minute bars from 100,000 one-minute bars and
// weekly bars from 10,000 daily bars.
#include "bench/support/SyntheticBars.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Keeps the benchmarks' settings out of the user's data folder.
struct BuildDataFolder {
    BuildDataFolder()
    {
        // The array is local and writable because mkdtemp fills in the name in place; path takes a
        // copy that outlives it.
        char pattern[] = "/tmp/qrn-build-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            path = dir;
        SetDataFolderOverride(path);
    }
    ~BuildDataFolder()
    {
        SetDataFolderOverride("");
        // Without a folder of its own there is nothing to remove, and the shell command is not
        // run.
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

// Rebuilds the displayed bars from nothing on every pass.
void TimeRebuilds(benchmark::State& state, CChart& chart)
{
    for (auto _ : state) {
        {
            // The inner block lets go of this handle before the rebuild starts. Emptying the bars
            // is part of the timed pass.
            const auto heldBars = chart.Bars();
            heldBars->clear();
        }
        // A start date earlier than the first bar of either series, so the rebuild covers the
        // whole series and not just its tail.
        chart.RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        benchmark::DoNotOptimize(chart.Bars()->data());
    }
    state.counters["bars"] = static_cast<double>(chart.Bars()->size());
}

void BM_RebuildFifteenMinuteBars(benchmark::State& state)
{
    // The folder must come first: it redirects the settings before the chart is constructed and
    // outlives it at the end of the function.
    BuildDataFolder folder;
    CChart chart(true);
    chart.SetSymbol("IBM");
    *chart.Intraday() = qrn::bench::MakeRandomWalkBars(100000, COleDateTime(2008, 3, 3, 9, 30, 0),
                                                      qrn::bench::BarStep::Minute);
    // The bars are in place before the chart is told they are loaded, and the chart type is set
    // before the first rebuild.
    chart.SetIntradayLoaded(true);
    chart.MutablePrefs().VAL_CHART_TYPE = 2;  // 15 minutes
    TimeRebuilds(state, chart);
}
BENCHMARK(BM_RebuildFifteenMinuteBars)->Unit(benchmark::kMillisecond);

// The series starts on a Monday. At five weekdays to a week, 10,000 daily bars make about 2,000
// weekly ones, which is why this result is shown in microseconds.
void BM_RebuildWeeklyBars(benchmark::State& state)
{
    BuildDataFolder folder;
    CChart chart(true);
    chart.SetSymbol("IBM");
    *chart.Daily() = qrn::bench::MakeRandomWalkBars(10000, COleDateTime(1970, 1, 5, 0, 0, 0),
                                                   qrn::bench::BarStep::Weekday);
    chart.SetDataLoaded(true);
    chart.MutablePrefs().VAL_CHART_TYPE = 6;  // weekly
    TimeRebuilds(state, chart);
}
BENCHMARK(BM_RebuildWeeklyBars)->Unit(benchmark::kMicrosecond);

} // namespace
