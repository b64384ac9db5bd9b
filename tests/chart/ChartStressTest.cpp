// A worker adds bars, quotes and flags while the user-interface thread reads
// and rebuilds: five seconds without a deadlock or a data race (run it under
// ThreadSanitizer with scripts/thread-check.sh).
#include "tests/chart/ChartTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace qrn::test;

using ChartStress = ChartFixture;

TEST_F(ChartStress, WorkerAddsBarsWhileTheUserInterfaceRebuilds)
{
    auto chart = NewChart("IBM");
    chart->SetDataLoaded(true);
    std::atomic<bool> stop{false};
    std::atomic<long> added{0};

    // The async policy forces a real thread; a deferred task would not run beside the loop below.
    // The future is declared after the values the worker captures by reference, so it is destroyed
    // first, and its destructor waits for the worker.
    auto worker = std::async(std::launch::async, [&] {
        COleDateTime t(1990, 1, 2, 9, 30, 0);
        QuoteRecord q;
        while (!stop.load()) {
            {
                // The block ends this handle's life before Live() is called, so the worker never
                // holds both series at once.
                const auto daily = chart->Daily();
                daily->push_back(Bar(t, 10, 11, 9, 10.5));
                // At 4001 bars the oldest 1000 go, leaving 3001. This bounds the cost of a rebuild
                // and also makes the series shrink under the reader.
                if (daily->size() > 4000)
                    daily->erase(daily->begin(), daily->begin() + 1000);
            }
            {
                const auto live = chart->Live();
                live->push_back(Bar(t + COleDateTimeSpan(0.5), 10, 11, 9, 10.7));
                if (live->size() > 50)
                    live->clear();
            }
            q.last = 10.0 + static_cast<double>(added % 7);
            q.time = t;
            q.valid = 1;
            chart->SetQuote(q);
            chart->SetLastLiveUpdate(t);
            chart->SetHasQuote(true);
            chart->SetMinutesRequested(static_cast<int>(added % 1000));
            chart->SetServerSplitFactor(10000);
            // One day a round keeps the added bars in ascending order.
            t += COleDateTimeSpan(1.0);
            ++added;
        }
    });

    long rebuilds = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        {
            // What a paint does: hold the displayed series and look around.
            const auto painting = chart->Bars();
            if (!painting->empty()) {
                const COleDateTime last = painting->back().GetDate();
                // These calls run while `painting` is still held, so they must not wait for
                // something this thread already has.
                chart->GetDailyBarValue(BAR_FIELD_OPEN, last);
                chart->GetLiveBar();
                ASSERT_EQ(chart->GetChartBarCount(), painting->size());
            }
        }
        double change = 0, percent = 0;
        chart->GetCurrentAndPriorClose(change, percent);
        chart->GetQuote();
        chart->GetLastLiveUpdate();
        if (++rebuilds % 50 == 0)
            chart->SetTimeFrame(5);
    }
    stop.store(true);
    // A worker stuck on a lock shows up as a timeout here.
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "deadlock";
    EXPECT_GT(added.load(), 0);
    EXPECT_GT(rebuilds, 0);
}
