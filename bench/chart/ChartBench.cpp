// The bar iterator over a million bars, and the session test.
#include "chart/BarSeriesIterator.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Keeps the benchmarks' settings out of the user's data folder.
struct PrivateDataFolder {
    PrivateDataFolder()
    {
        // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
        // array. If it fails, path stays empty and the destructor removes nothing.
        char pattern[] = "/tmp/qrn-chart-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            path = dir;
        SetDataFolderOverride(path);
    }
    ~PrivateDataFolder()
    {
        SetDataFolderOverride("");
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

void BM_BarSeriesIteratorMillionBars(benchmark::State& state)
{
    // Declared before the chart, and so destroyed after it: the folder is still there while the
    // chart is torn down.
    PrivateDataFolder folder;
    CChart chart(true);
    chart.Daily()->resize(1000000);
    // A step of 1/390 day puts 390 bars on each calendar day, so bar 390 falls on 2 January 1990
    // at 00:00 and the series spans about 2,564 days.
    for (size_t i = 0; i < chart.Daily()->size(); ++i)
        chart.Daily()[i].SetDateTime(COleDateTime(1990, 1, 1, 0, 0, 0) + COleDateTimeSpan(i / 390.0));
    for (auto _ : state) {
        double sum = 0.0;
        for (BarSeriesIterator it(&chart, 0, 1, 1); it.IsValid(); it.Next())
            sum += it->GetTimeValue();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_BarSeriesIteratorMillionBars)->Unit(benchmark::kMillisecond);

void BM_IsMarketOpenAt(benchmark::State& state)
{
    PrivateDataFolder folder;
    CChart chart(true);
    chart.SetSymbol(state.range(0) ? "EURUSD" : "IBM");
    // Minute after minute, as the bar builders ask.
    COleDateTime t(2008, 3, 3, 0, 0, 0);
    const COleDateTimeSpan minute(0, 0, 1, 0);
    for (auto _ : state) {
        // The call gets a copy, so t moves on by exactly one minute whatever happens to the
        // argument.
        COleDateTime probe = t;
        benchmark::DoNotOptimize(chart.IsMarketOpenAt(probe));
        t += minute;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsMarketOpenAt)->Arg(0)->Arg(1);

} // namespace
