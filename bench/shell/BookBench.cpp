// A book of 16 stock charts, each with three studies and twenty drawing tools
// and a price cache of 5,000 daily bars: opening it (reading the file, then
// filling every chart from its cache and building its bars), saving it, and
// one playback step of the whole book.
#include "bench/support/SyntheticBars.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/core/CriticalSection.h"
#include "shell/BookFile.h"
#include "shell/PlaybackClock.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"
#include "platform/core/Archive.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCharts = 16;
constexpr int kBarsPerCache = 5000;
constexpr int kToolsPerChart = 20;
// Blocks from this size on come straight from the system and go back to it
// when freed (the allocator's own starting threshold, kept fixed).
constexpr int kColdMmapThreshold = 128 * 1024;

long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

class NoAccount : public BookAccount {
public:
    void StoreToBook(CArchive& ar, int) const override { ar << std::int32_t{0}; }
    bool LoadFromBook(CArchive& ar, int) override
    {
        std::int32_t n = 0;
        ar >> n;
        return n == 0;
    }
    std::vector<std::string> GetSymbols() const override { return {}; }
};

struct BenchBook {
    BenchBook()
    {
        char pattern[] = "/tmp/qrn-book-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            folder = dir;
        SetDataFolderOverride(folder);
        std::filesystem::create_directories(folder + "/Cache_Stocks");
        for (int c = 0; c < kCharts; ++c) {
            auto chart = std::make_shared<CChart>(true);
            chart->SetSymbol("SYM" + std::to_string(c));
            chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
            *chart->Daily() = qrn::bench::MakeRandomWalkBars(kBarsPerCache, COleDateTime(2000, 1, 3, 0, 0, 0),
                                                           qrn::bench::BarStep::Weekday);
            chart->WriteCacheFile();
            chart->Daily()->clear();
            for (int kind : {STUDY_RSI, STUDY_MACD, STUDY_ATR}) {
                CP_IndSettings* study = CP_IndSettings::Create();
                study->m_studyId = kind;
                chart->SetIndicator(chart->GetIndicatorWindowCount(), 0, study);
            }
            for (int t = 0; t < kToolsPerChart; ++t) {
                std::unique_ptr<DrawingTool> tool = CreateDrawingTool(TOOL_LINE, chart.get());
                tool->SetReference(COleDateTime(40123.0 + t));
                for (int p = 0; p < 2; ++p) {
                    DrawingToolPoint point;
                    point.barOffset = p;
                    point.priceRatio = 1.0 + 0.01 * t;
                    point.valid = true;
                    tool->Points().push_back(point);
                }
                chart->AddTool(tool.release());
            }
            contents.charts.push_back({chart, true});
        }
        contents.account = &account;
        path = folder + "/bench.QRNKV";
        std::string error;
        SaveBookFile(path, contents, error);
    }
    ~BenchBook()
    {
        SetDataFolderOverride("");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // What opening does with each chart read: its cache, then its bars.
    static void FillFromCache(CChart& chart)
    {
        chart.ReadCache();
        chart.SetDataLoaded(true);
        chart.RebuildBars(COleDateTime(1990, 1, 1, 0, 0, 0));
    }

    std::string folder;
    std::string path;
    NoAccount account;
    BookContents contents;
};

// Reads the book into read and fills its charts from their caches, as opening
// it does; false (the run marked failed) when the book does not read.
bool OpenAndFill(const BenchBook& book, benchmark::State& state, BookReadResult& read)
{
    read = ReadBookFile(book.path, 0, [] { return std::make_unique<NoAccount>(); });
    if (!read.ok()) {
        state.SkipWithError(read.error.c_str());
        return false;
    }
    for (StagedBook::Chart& chart : read.book->charts)
        BenchBook::FillFromCache(*chart.chart);
    benchmark::DoNotOptimize(read.book->charts.size());
    return true;
}

void BM_OpenBook16Charts(benchmark::State& state)
{
    BenchBook book;
    for (auto _ : state) {
        BookReadResult read;
        if (!OpenAndFill(book, state, read))
            break;
    }
}
BENCHMARK(BM_OpenBook16Charts)->Unit(benchmark::kMillisecond);

void BM_SaveBook16Charts(benchmark::State& state)
{
    BenchBook book;
    std::string error;
    for (auto _ : state) {
        if (!SaveBookFile(book.path, book.contents, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_SaveBook16Charts)->Unit(benchmark::kMillisecond);

class BenchHost : public PlaybackHost {
public:
    bool HasApplication() const override { return true; }
    int GetAppMode() const override { return 0; }
    std::shared_ptr<CChart> GetActiveChart() const override { return charts.front(); }
    std::vector<std::shared_ptr<CChart>> GetChartsSnapshot() const override { return charts; }
    int GetSoloChartId() const override { return -1; }
    COleDateTime GetServerTime() const override { return COleDateTime(2024, 1, 1, 0, 0, 0); }
    void RefreshChartData(CChart& chart) override { chart.RebuildBars(COleDateTime(1990, 1, 1, 0, 0, 0)); }
    void UpdateAccount(const COleDateTime&, int) override {}
    void UpdateAllViews(long, int*) override {}
    void RedrawChart(int) override {}
    void ShowPlaybackCommand(int) override {}
    std::optional<COleDateTime> PickPlayToDate(const COleDateTime&) override { return std::nullopt; }
    std::vector<std::shared_ptr<CChart>> charts;
};

void BM_PlaybackStep16Charts(benchmark::State& state)
{
    BenchBook book;
    BenchHost host;
    for (const BookContents::Chart& entry : book.contents.charts) {
        BenchBook::FillFromCache(*entry.chart);
        host.charts.push_back(entry.chart);
    }
    PlaybackClock clock(host);
    {
        const auto bars = host.charts.front()->Bars();
        clock.AssignPlayToDate(bars[bars->size() / 2].GetDate());
    }
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    int direction = 1;
    for (auto _ : state) {
        clock.StepPlayback(direction);
        direction = -direction;
    }
}
BENCHMARK(BM_PlaybackStep16Charts)->Unit(benchmark::kMillisecond);

// The same open with memory the process has never touched, as on the first
// open after start: large blocks come straight from the system (and go back
// to it when freed), so every page of the charts' bar and signal records is
// faulted in afresh. The page faults of one open are reported beside the time.
void BM_OpenBook16ChartsColdMemory(benchmark::State& state)
{
    BenchBook book;
    mallopt(M_MMAP_THRESHOLD, kColdMmapThreshold);  // fixed: freed blocks are not kept for reuse
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorPageFaults();
        BookReadResult read;
        if (!OpenAndFill(book, state, read))
            break;
        faults += MinorPageFaults() - before;
        state.PauseTiming();
        read.book.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenBook16ChartsColdMemory)->Unit(benchmark::kMillisecond);

} // namespace
