// Posting messages from a worker thread to the user-interface thread: the
// worker posts one million messages while the user-interface thread runs
// its event loop and handles them; items per second counts the messages
// handled.
#include "platform/framework/MessageTarget.h"
#include "platform/framework/RegisteredMessage.h"
#include "platform/framework/ThreadMessageQueue.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

// Measures how fast messages pass from one thread to another. PostFromWorker sends them to a
// MessageTarget whose handler counts them while the calling thread pumps Qt events, optionally
// with a Quote attached to each. The third benchmark leaves out target and event loop and drives a
// bounded ThreadMessageQueue directly. In both set-ups a poster that finds the queue full yields
// and tries again.
const UINT kBenchMessage = RegisterWindowMessage("BENCH_POST-{5b0a8f2e-93c1-4d8e-a1f7-2c4e6b9d0f13}");

struct Quote {
    double prices[4];
    long long time;
};

void PostFromWorker(benchmark::State& state, bool withRecord)
{
    const long long count = state.range(0);
    for (auto _ : state) {
        MessageTarget target;
        // The counters are plain integers, not atomics, which relies on the handler running on
        // this thread from inside processEvents.
        long long handled = 0;
        long long sum = 0;
        target.SetHandler(kBenchMessage, [&](Message& m) {
            ++handled;
            sum += static_cast<long long>(m.wParam);
            return LRESULT(0);
        });
        // The worker copies the handle and does not touch the target object itself.
        const TargetHandle handle = target.Handle();
        std::thread worker([handle, count, withRecord] {
            for (long long i = 0; i < count; ++i) {
                MessagePayload record =
                    withRecord ? MessagePayload::Make<Quote>(Quote{{1, 2, 3, 4}, i}) : MessagePayload();
                while (TryPostMessage(handle, kBenchMessage, WPARAM(i), 0, std::move(record)) ==
                       PostStatus::QueueFull) {
                    // The failed attempt was given the record by std::move, so a new one is built
                    // before the next try.
                    record = withRecord ? MessagePayload::Make<Quote>(Quote{{1, 2, 3, 4}, i}) : MessagePayload();
                    std::this_thread::yield();
                }
            }
        });
        // Pumps events until the handler has counted all the messages; the 5 ms limit per call
        // lets the count be checked regularly.
        while (handled < count)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Joining is required before the thread object goes out of scope, since destroying a
        // joinable std::thread ends the program.
        worker.join();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_PostWorkerToUiThread(benchmark::State& state)
{
    PostFromWorker(state, false);
}

void BM_PostWorkerToUiThreadWithRecord(benchmark::State& state)
{
    PostFromWorker(state, true);
}

void BM_ThreadQueuePostAndGet(benchmark::State& state)
{
    const long long count = state.range(0);
    for (auto _ : state) {
        // The capacity is a tenth of the million messages posted, so the poster has to wait
        // whenever it gets that far ahead of the reader.
        ThreadMessageQueue queue(100'000);
        std::thread poster([&queue, count] {
            for (long long i = 0; i < count; ++i)
                while (queue.Post(WM_USER, WPARAM(i)) == QueuePostStatus::Full)
                    std::this_thread::yield();
        });
        Message m;
        for (long long i = 0; i < count; ++i)
            queue.Get(m, std::chrono::seconds(10));
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// Two threads share the work, so rates are based on elapsed time, not on the processor time of the
// main thread.
BENCHMARK(BM_PostWorkerToUiThread)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostWorkerToUiThreadWithRecord)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreadQueuePostAndGet)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
