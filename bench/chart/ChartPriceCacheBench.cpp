// Reading and writing a price cache of a million bars, each beside the plain
// file read or write of the same bytes it has to stay close to.
#include "bench/support/SyntheticBars.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/core/FileUtil.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times four operations on the same data: a plain read, a cache read, a plain write and a cache
// write. They share one CacheOnDisk, which Cache() builds on first use and keeps until the program
// exits, so the costly setup happens once and outside the timed loops. SetBytes credits all four
// with the same byte count, which makes their throughput directly comparable.
constexpr int kDailyBars = 500'000;
constexpr int kIntradayBars = 500'000;

// A private data folder holding one cache of a million bars.
struct CacheOnDisk {
    // The order matters: the data folder is redirected before the chart exists, and the bars are
    // complete before the file is written and its bytes are kept for the plain write.
    CacheOnDisk()
    {
        char pattern[] = "/tmp/qrn-cache-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            folder = dir;
        SetDataFolderOverride(folder);
        chart = std::make_unique<CChart>(true);
        chart->SetSymbol("GOOG");
        *chart->Daily() = qrn::bench::MakeRandomWalkBars(kDailyBars, COleDateTime(1970, 1, 2, 9, 30, 0),
                                                         qrn::bench::BarStep::Weekday);
        // Marks 100 of the 500,000 daily bars with a split factor. Since 5000 % 3 is 2, the values
        // run 10000, 30000, 20000 and then repeat.
        for (size_t i = 0; i < chart->Daily()->size(); i += 5000)
            chart->Daily()[i].SetSplitFactor(10000 + static_cast<int>(i % 3) * 10000);
        *chart->Intraday() = qrn::bench::MakeRandomWalkBars(kIntradayBars, COleDateTime(2008, 1, 2, 9, 30, 0),
                                                            qrn::bench::BarStep::Minute);
        chart->WriteCacheFile();
        path = chart->GetCacheFilePath();
        bytes = chart->BuildCacheBytes();
    }
    ~CacheOnDisk()
    {
        // Members are destroyed only after this body has run, so the chart is released by hand
        // while its folder still exists.
        chart.reset();
        SetDataFolderOverride("");
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string folder;
    std::string path;
    std::unique_ptr<CChart> chart;
    std::vector<std::uint8_t> bytes;
};

CacheOnDisk& Cache()
{
    // Built at the first call, whichever benchmark makes it, so running a single benchmark works
    // too.
    static CacheOnDisk cache;
    return cache;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Cache().bytes.size()));
    state.counters["bars"] = kDailyBars + kIntradayBars;
}

void BM_ReadFileBytes(benchmark::State& state)
{
    CacheOnDisk& cache = Cache();
    for (auto _ : state) {
        // A new buffer for each pass, so the plain read pays for its memory just as the cache read
        // does with its new chart.
        std::vector<std::uint8_t> bytes;
        std::string error;
        benchmark::DoNotOptimize(qrn::ReadWholeFile(cache.path, bytes, error));
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadCache(benchmark::State& state)
{
    // Called for its effect alone: the folder must be redirected and the cache written before the
    // loop's charts look for it.
    Cache();
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = std::make_unique<CChart>(true);
        // The same symbol as the chart that wrote the cache, so that this one looks for the same
        // file.
        chart->SetSymbol("GOOG");
        state.ResumeTiming();
        benchmark::DoNotOptimize(chart->ReadCache());
        state.PauseTiming();
        if (chart->Daily()->size() != kDailyBars || chart->Intraday()->size() != kIntradayBars)
            state.SkipWithError("the cache was not read whole");
        // Freeing a million bars is kept out of the measured time.
        chart.reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}
BENCHMARK(BM_ReadCache)->Unit(benchmark::kMillisecond);

void BM_WriteFileBytes(benchmark::State& state)
{
    CacheOnDisk& cache = Cache();
    // Beside the cache file, so both writes go to the same file system.
    const std::string path = cache.folder + "/plain.bin";
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(qrn::WriteFileAtomically(path, cache.bytes.data(), cache.bytes.size(), error));
    }
    SetBytes(state);
}
BENCHMARK(BM_WriteFileBytes)->Unit(benchmark::kMillisecond);

void BM_WriteCache(benchmark::State& state)
{
    // Each pass replaces the file with the same chart's data, so the cache keeps its content
    // however many passes run.
    CacheOnDisk& cache = Cache();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.chart->WriteCacheFile());
    SetBytes(state);
}
BENCHMARK(BM_WriteCache)->Unit(benchmark::kMillisecond);

} // namespace
