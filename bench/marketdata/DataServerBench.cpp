// The data-server client against the stand-in on loopback: whole daily
// histories for many charts at once, and a stream of watch ticks.
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "foundation/MD5Checksum.h"
#include "marketdata_client/KDSChartFeed.h"
#include "marketdata_client/KDSClientHost.h"
#include "marketdata/MarketClock.h"
#include "marketdata/QRNWorkerThreads.h"
#include "standin/KdsStandin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kCharts = 50;
constexpr int kBars = 5000;

std::string Name(int i)
{
    return "BN" + std::to_string(100 + i);
}

// The set of open charts that the feed searches by symbol. Lookups and changes take the same lock,
// so a lookup never meets the map in the middle of a change. The map itself is public, and code
// that reaches it directly goes round that lock.
class Book : public KDSClientHost {
public:
    std::shared_ptr<CChart> FindChartForSymbol(const std::string& symbol) override
    {
        std::lock_guard lock(m_lock);
        return FirstChartForSymbol(charts, symbol);
    }
    TargetHandle MainWindow() override { return {}; }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        charts.clear();
    }
    void Add(const std::shared_ptr<CChart>& chart)
    {
        std::lock_guard lock(m_lock);
        // Charts are keyed by id, so adding one whose id is already present replaces the earlier
        // entry.
        charts[chart->GetChartId()] = chart;
    }
    std::map<int, std::shared_ptr<CChart>> charts;

private:
    std::mutex m_lock;
};

struct Rig {
    Rig()
    {
        folder = std::filesystem::temp_directory_path() / ("qrn-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The override is set before the server and client are built, so that they start with the
        // temporary data folder already in force.
        SetDataFolderOverride(folder.string());
        auto market = std::make_shared<standin::SampleMarket>();
        for (int i = 0; i < kCharts; ++i)
            market->AddGeneratedStock(Name(i), "BENCH STOCK " + std::to_string(i), kBars);
        standin::KdsStandin::Config config;
        // Port 0 lets the system pick a free port. The real numbers can be read only after Start,
        // which is why the client's configuration is filled in below it.
        config.stocksPorts = {0};
        config.forexPorts = {0};
        server = std::make_unique<standin::KdsStandin>(config, market);
        server->Start();
        KDSClientConfig cc;
        cc.stocksPorts = {static_cast<std::uint16_t>(server->StocksPorts()[0])};
        cc.forexPort = static_cast<std::uint16_t>(server->ForexPort());
        cc.appMode = [] { return 0; };
        client = std::make_unique<QRNWorkerThreads>(cc);
        feed = std::make_unique<KDSChartFeed>(*client, book);
        client->StartRespondWorker();
        client->LogonKDS(standin::KdsStandin::kDemoUser,
                         CMD5Checksum::GetMD5OfBuffer(std::string(standin::KdsStandin::kDemoPassword)));
        // The logon completes in the background, so its state is polled, for at most 200 x 10 ms =
        // 2 s.
        for (int i = 0; i < 200 && !client->IsLoggedOn(); ++i)
            std::this_thread::sleep_for(10ms);
    }
    ~Rig()
    {
        // The feed refers to the client and the book, so it goes first, and the client goes before
        // the server it talks to. The resets are explicit because members are otherwise destroyed
        // only after this body, when the folder would already have been removed.
        feed.reset();
        client.reset();
        server.reset();
        SetDataFolderOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    Book book;
    std::unique_ptr<standin::KdsStandin> server;
    std::unique_ptr<QRNWorkerThreads> client;
    std::unique_ptr<KDSChartFeed> feed;
};

void BM_FiftyDailyHistoriesAtOnce(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        std::vector<std::shared_ptr<CChart>> charts;
        // Charts of the previous iteration carry the same symbols. Left in the book, they could be
        // found by symbol in place of the new, still empty ones.
        rig.book.Clear();
        for (int i = 0; i < kCharts; ++i) {
            auto chart = std::make_shared<CChart>();
            chart->SetSymbol(Name(i));
            // Each chart enters the book before any request is posted, so an answer finds its
            // chart however early it arrives.
            rig.book.Add(chart);
            charts.push_back(chart);
        }
        // The CPU readings are running totals, so the values before the requests are kept and
        // subtracted afterwards.
        const double reader0 = rig.client->ReaderCpuSeconds();
        const double worker0 = rig.client->WorkerCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const COleDateTime today = MarketClockNow(nullptr);
        for (int i = 0; i < kCharts; ++i) {
            auto r = std::make_unique<KDSRequest>();
            r->SetRequestType(KDSRequest::DAILYHISTORY);
            r->SetSymbol(Name(i));
            r->SetDate(today.GetYear(), today.GetMonth(), today.GetDay());
            r->SetDays(kBars);
            rig.client->PostKDSRequest(KDS_REQUEST_DAILY, std::move(r));
        }
        // Waiting for the charts one after another still ends when the slowest is loaded, whatever
        // the order of the answers. The short sleep leaves the processor to the client's threads
        // and adds little to the measured time.
        for (const auto& chart : charts)
            while (!chart->IsDataLoaded())
                std::this_thread::sleep_for(200us);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With manual timing only this span counts, from before the first post to the last loaded
        // chart. Creating the charts and counting the bars stay outside it.
        state.SetIterationTime(seconds);
        // The client's own work, whatever the machine's load.
        state.counters["reader_cpu_ms"] = 1000.0 * (rig.client->ReaderCpuSeconds() - reader0);
        // Each iteration overwrites the counters, so the report shows those of the last one.
        state.counters["worker_cpu_ms"] = 1000.0 * (rig.client->WorkerCpuSeconds() - worker0);
        std::size_t bars = 0;
        // A check that the work was done: 50 charts with full histories give 50 x 5,000 = 250,000
        // bars.
        for (const auto& chart : charts) {
            const auto daily = chart->Daily();
            bars += daily->size();
        }
        state.counters["bars"] = static_cast<double>(bars);
    }
}
BENCHMARK(BM_FiftyDailyHistoriesAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The price caches that fifty charts' histories leave behind, each written
// over the one before as the response worker writes them (wall time: the
// worker waits for what the file system does at the replacement).
void BM_FiftyCacheRewrites(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("qrn-bench-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SetDataFolderOverride(folder.string());
    std::vector<std::shared_ptr<CChart>> charts;
    for (int i = 0; i < kCharts; ++i) {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(Name(i));
        PriceBar bar;
        const auto daily = chart->Daily();
        for (int d = 0; d < kBars; ++d) {
            bar.SetDateTime(COleDateTime(2000, 1, 3, 9, 30, 0) + COleDateTimeSpan(d, 0, 0, 0));
            // The prices repeat every seven days and keep low <= open <= close <= high. Day 9 has
            // remainder 2: open 12, high 13, low 11, close 12.5.
            bar.SetOpen(10.0 + d % 7).SetHigh(11.0 + d % 7).SetLow(9.0 + d % 7).SetClose(10.5 + d % 7);
            bar.SetVolume(1000 + d);
            bar.SetSplitFactor(PriceBar::kNoSplit);
            daily->push_back(bar);
        }
        charts.push_back(chart);
    }
    // This untimed first round creates the files, so that every timed write below replaces an
    // existing one.
    for (const auto& chart : charts)
        chart->WriteCacheFile();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& chart : charts)
            benchmark::DoNotOptimize(chart->WriteCacheFile());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The charts are released while the override still stands, and the folder is removed last.
    charts.clear();
    SetDataFolderOverride({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_FiftyCacheRewrites)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TenThousandTicksPerSecond(benchmark::State& state)
{
    Rig rig;
    standin::KdsScript script;
    script.tickPeriodMs = 50;
    script.ticksPerPeriod = 10;  // 20 periods a second x 50 symbols x 10 = 10,000 ticks a second
    // The script is set before the watches are posted, so the symbols are watched with this tick
    // rate already in place.
    rig.server->SetScript(script);
    std::vector<std::shared_ptr<CChart>> charts;
    for (int i = 0; i < kCharts; ++i) {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(Name(i));
        rig.book.Add(chart);
        charts.push_back(chart);
        auto r = std::make_unique<KDSRequest>();
        r->SetRequestType(KDSRequest::WATCH);
        r->SetSymbol(Name(i));
        r->PutInt32(KDSRequest::kActionAt, 1);
        rig.client->PostKDSRequest(KDS_REQUEST_WATCH, std::move(r));
    }
    // Six tick periods pass before the first reading, which keeps the start of the watches out of
    // the measurement.
    std::this_thread::sleep_for(300ms);
    for (auto _ : state) {
        // The iteration's time is simply the two-second sleep; the result is the reader thread's
        // share of it. For example, 0.1 s of CPU over 2 s of wall time gives 5 percent.
        const double cpu0 = rig.client->ReaderCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(2s);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cpu = rig.client->ReaderCpuSeconds() - cpu0;
        state.SetIterationTime(wall);
        state.counters["reader_cpu_percent"] = 100.0 * cpu / wall;
    }
    // The count reaches 50 when every chart has received a quote; a lower figure means the CPU
    // share was measured with fewer live symbols.
    int live = 0;
    for (const auto& chart : charts)
        live += chart->HasQuote() ? 1 : 0;
    state.counters["charts_with_ticks"] = live;
}
BENCHMARK(BM_TenThousandTicksPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
