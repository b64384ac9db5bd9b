// The paint against the data workers: one thread feeds quotes, live ticks and
// history answers into a chart the way the data clients do, while the
// user-interface thread paints it with overlays, two study windows and tools.
// The locks are taken source series first, displayed series second; the paint
// holds the displayed series and only tries a source lock, so neither side can
// wait on the other for ever. A watchdog ends the run if they ever do.
#include "chart/IndicatorWindow.h"
#include "marketdata/QuoteRecord.h"
#include "studies/IndSettings.h"
#include "tests/painter/support/PaintFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

using namespace qrn::test;

namespace {

using namespace std::chrono_literals;

// Ends the whole test program when the run it guards takes longer than the
// limit: a deadlocked thread cannot be joined, and waiting for the suite's
// time-out would say less.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_lock);
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "deadlock: the paint and the data worker stopped each other\n");
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_lock);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

class PaintStress : public PaintFixture {};

PriceBar Tick(const COleDateTime& time, double price)
{
    PriceBar bar;
    bar.SetDateTime(time);
    bar.SetOpen(price).SetHigh(price + 0.25).SetLow(price - 0.25).SetClose(price).SetVolume(100);
    return bar;
}

} // namespace

TEST_F(PaintStress, WorkerFeedsTheChartWhileItIsPainted)
{
    auto chart = AddDailyChart(SyntheticDailyBars(600), 5, "IBM");
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_MA = p.BOOL_OVERLAY_SHOW_MA_1 = p.BOOL_OVERLAY_SHOW_MA_2 = true;
    p.BOOL_OVERLAY_SHOW_BB = p.BOOL_OVERLAY_SHOW_ZZ = p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    p.BOOL_OVERLAY_SHOW_VOLBP = true;
    CP_IndSettings* rsi = CP_IndSettings::Create();
    rsi->m_studyId = STUDY_RSI;
    chart->AddIndicatorWindow(rsi);
    // A second window: the two studies are computed side by side on every
    // paint that finds them invalidated.
    CP_IndSettings* macd = CP_IndSettings::Create();
    macd->m_studyId = STUDY_MACD;
    chart->AddIndicatorWindow(macd);
    AddTool(*chart, TOOL_LINE, {{500, 590.0}, {590, 660.0}}, RGB(255, 255, 0));
    const COleDateTime last = chart->Daily()->back().GetDate();

    std::atomic<bool> stop{false};
    std::atomic<long> fed{0};
    Watchdog watchdog(120s);
    auto worker = std::async(std::launch::async, [&] {
        COleDateTime day = last + COleDateTimeSpan(1, 0, 0, 0);
        double price = 700.0;
        while (!stop.load()) {
            const long n = fed.fetch_add(1);
            price += (n % 5 == 0) ? -0.5 : 0.25;
            QuoteRecord quote;
            quote.open = quote.low = price - 1;
            quote.high = price + 1;
            quote.last = price;
            quote.volume = static_cast<int32_t>(1000 + n);
            quote.time = day + COleDateTimeSpan(0, 10, static_cast<int>(n % 300) / 60, static_cast<int>(n % 60));
            quote.valid = 1;
            chart->SetHasQuote(true);
            chart->OnQuote(quote);
            chart->OnLiveQuote(Tick(quote.time, price));
            if (n % 40 == 39) {
                // A history answer: pending bars handed over, then the rebuild.
                {
                    const auto daily = chart->Daily();
                    PriceBar bar = Tick(day, price);
                    chart->PendingDaily()[bar.GetTimeValue()] = bar;
                }
                chart->OnDailyDataReady(false);
                day += COleDateTimeSpan(1, 0, 0, 0);
            }
        }
    });

    PaintSurface surface(1000, 700);
    long paints = 0;
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end || paints < 20) {
        Paint(*chart, surface, true, CPoint(400 + static_cast<int>(paints % 200), 200));
        if (paints % 10 == 0)
            chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        ++paints;
    }
    stop.store(true);
    ASSERT_EQ(worker.wait_for(60s), std::future_status::ready);
    EXPECT_GT(fed.load(), 40) << "the worker never handed over a history answer";
    EXPECT_GE(paints, 20);
    const auto displayed = chart->Bars();
    EXPECT_FALSE(displayed->empty());
}
