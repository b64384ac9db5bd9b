// Many threads posting to targets whose thread queue is busy, released and
// made again. Run under the thread sanitizer (scripts/thread-check.sh), these
// tests show any hand-over between a posting thread and the owning thread
// that is not ordered by a lock; in every build they check that messages
// arrive whole, in order per poster, and that every record is freed.
#include "platform/framework/MessageTarget.h"
#include "platform/framework/RegisteredMessage.h"
#include "tests/platform/framework/MessageTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

const UINT kStep = RegisterWindowMessage("TEST_STRESS_STEP-{0b6d7e52-3f0e-4a59-b2f7-6c1c0f1e5a11}");
const UINT kAsk = RegisterWindowMessage("TEST_STRESS_ASK-{0b6d7e52-3f0e-4a59-b2f7-6c1c0f1e5a12}");

// Waits for a flag another thread sets without ordering anything else: a
// relaxed load, so the wait itself adds no ordering the sanitizer could see.
void SpinUntil(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

class MessagePumpStressTest : public ::testing::Test {
protected:
    void SetUp() override { CountedRecord::Reset(); }
    void TearDown() override
    {
        PumpFor(20);
        EXPECT_EQ(CountedRecord::alive.load(), 0);
    }
};

} // namespace

// The owning thread picks up a wake-up that a worker posted while the
// previous batch was still running, without waiting in the event loop in
// between: the case where only the queue's own lock orders the worker's
// writes before the owning thread's reads.
TEST_F(MessagePumpStressTest, PostDuringABatchIsDeliveredInTheNextPass)
{
    MessageTarget target;
    std::vector<int> order;
    std::atomic<bool> go{false};
    std::atomic<bool> posted{false};
    target.SetHandler(kStep, [&](Message& m) {
        auto record = m.payload.Take<CountedRecord>();
        order.push_back(record ? record->value : -1);
        if (order.size() == 1) {
            go.store(true, std::memory_order_relaxed);
            SpinUntil(posted); // the worker posts while this batch runs
        }
        return LRESULT(0);
    });
    std::thread worker([&, handle = target.Handle()] {
        SpinUntil(go);
        EXPECT_TRUE(PostMessage(handle, kStep, 0, 0, MessagePayload::Make<CountedRecord>(2)));
        posted.store(true, std::memory_order_relaxed);
    });
    ASSERT_TRUE(PostMessage(target.Handle(), kStep, 0, 0, MessagePayload::Make<CountedRecord>(1)));
    QCoreApplication::sendPostedEvents(); // the first batch
    QCoreApplication::sendPostedEvents(); // the wake-up posted meanwhile
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Four workers post and one sends, without pause, to whatever target is
// current, while the owning thread makes a target (and so a queue), handles
// some of its messages and destroys it again, round after round: sometimes
// directly, sometimes from inside one of its handlers, so the queue is
// released after the running batch. Posts to a target that is gone fail and
// free their record; what arrives comes in order per worker.
TEST_F(MessagePumpStressTest, WorkersPostWhileTheQueueIsReleasedAndMadeAgain)
{
    constexpr int kPosters = 4;
    constexpr int kRounds = 40;
    constexpr int kPerRound = 30;
    std::atomic<std::uint64_t> current{0};
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::atomic<int> wrongAnswers{0};

    std::vector<std::thread> workers;
    for (int w = 0; w < kPosters; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; !stop.load(); ++i) {
                const TargetHandle handle{current.load()};
                if (!PostMessage(handle, kStep, WPARAM(w), 0, MessagePayload::Make<CountedRecord>(i)))
                    ++refused;
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
        });
    workers.emplace_back([&] {
        while (!stop.load()) {
            const TargetHandle handle{current.load()};
            const auto answer = SendMessageTimeout(handle, kAsk, 0, 0, std::chrono::milliseconds(20));
            if (answer && *answer != 1)
                ++wrongAnswers;
        }
    });

    int handled = 0;
    bool inOrder = true;
    for (int round = 0; round < kRounds; ++round) {
        auto target = std::make_unique<MessageTarget>();
        std::array<int, kPosters> last;
        last.fill(-1);
        int handledThisRound = 0;
        const bool fromHandler = round % 2 == 1;
        target->SetHandler(kStep, [&](Message& m) {
            auto record = m.payload.Take<CountedRecord>();
            const auto w = static_cast<std::size_t>(m.wParam);
            if (!record || w >= last.size() || record->value <= last[w])
                inOrder = false;
            else
                last[w] = record->value;
            ++handled;
            if (++handledThisRound == kPerRound && fromHandler)
                target.reset(); // the rest of the batch is dropped, the queue goes after it
            return LRESULT(0);
        });
        target->SetHandler(kAsk, [](Message&) { return LRESULT(1); });
        current.store(target->Handle().value);
        const bool reached = PumpUntil([&] {
            QCoreApplication::sendPostedEvents();
            return !target || handledThisRound >= kPerRound;
        });
        target.reset();
        QCoreApplication::sendPostedEvents(); // a released queue is deleted here
        // The workers go on posting to the handle that is gone.
        const int refusedBefore = refused.load();
        const bool metGone = PumpUntil([&] { return refused.load() > refusedBefore; });
        if (!reached || !metGone) {
            ADD_FAILURE() << "round " << round << ": handled " << handledThisRound
                          << (metGone ? "" : ", no post refused");
            break;
        }
    }
    stop = true;
    for (auto& worker : workers)
        worker.join();
    PumpFor(20);
    EXPECT_TRUE(inOrder);
    EXPECT_GE(handled, kRounds * kPerRound);
    EXPECT_EQ(wrongAnswers.load(), 0);
    EXPECT_EQ(CountedRecord::alive.load(), 0);
}
