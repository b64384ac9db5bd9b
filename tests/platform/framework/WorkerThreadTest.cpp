/*
 * Checks a message queue and the worker thread that serves it, with counted records as payloads to
 * show when each one is freed. A serving worker takes messages in a loop until it gets the quit
 * status, which stopping or destroying the worker brings about. Other bodies wait for the stop
 * itself or ignore it, to show how Stop behaves in each case.
 */
#include "platform/framework/WorkerThread.h"
#include "tests/platform/framework/MessageTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// TearDown runs after the locals of the test body are gone, so records held by a local queue or
// message no longer count. A count above 0 there means that a record leaked.
class WorkerThreadTest : public ::testing::Test {
protected:
    void SetUp() override { CountedRecord::Reset(); }
    void TearDown() override { EXPECT_EQ(CountedRecord::alive.load(), 0); }
};

} // namespace

TEST_F(WorkerThreadTest, QueueHandsOutMessagesInOrderAndTimesOut)
{
    ThreadMessageQueue queue;
    queue.Post(WM_USER + 1, 1, 10);
    queue.Post(WM_USER + 2, 2, 20, MessagePayload::Make<CountedRecord>(5));
    Message m;
    ASSERT_EQ(queue.Get(m, 0ms), GetStatus::Message);
    EXPECT_EQ(m.id, WM_USER + 1);
    EXPECT_EQ(m.lParam, 10);
    ASSERT_EQ(queue.Get(m, 0ms), GetStatus::Message);
    ASSERT_NE(m.payload.Get<CountedRecord>(), nullptr);
    EXPECT_EQ(m.payload.Get<CountedRecord>()->value, 5);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.Get(m, 50ms), GetStatus::Timeout);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound leaves 5 ms for a wait that ends slightly early; the upper one only rules
    // out a wait that is far too long.
    EXPECT_GE(waited, 45ms);
    EXPECT_LT(waited, 2s);
}

TEST_F(WorkerThreadTest, FullAndClosedQueuesRefuseAndFreeTheRecord)
{
    ThreadMessageQueue queue(2);
    EXPECT_EQ(queue.Post(WM_USER, 0, 0, MessagePayload::Make<CountedRecord>()), QueuePostStatus::Posted);
    EXPECT_EQ(queue.Post(WM_USER, 0, 0, MessagePayload::Make<CountedRecord>()), QueuePostStatus::Posted);
    EXPECT_EQ(queue.Post(WM_USER, 0, 0, MessagePayload::Make<CountedRecord>()), QueuePostStatus::Full);
    // The queue has room for 2, so the third post is refused and its record freed at once. Closing
    // then frees the two that waited, 1 + 2 = 3, and the post after it brings the count to 4.
    EXPECT_EQ(CountedRecord::freed.load(), 1);
    EXPECT_EQ(queue.PostQuit(), QueuePostStatus::Posted); // never refused for room
    queue.Close();
    EXPECT_EQ(CountedRecord::freed.load(), 3); // what waited is freed
    EXPECT_EQ(queue.Post(WM_USER, 0, 0, MessagePayload::Make<CountedRecord>()), QueuePostStatus::Closed);
    EXPECT_EQ(CountedRecord::freed.load(), 4);
    Message m;
    EXPECT_EQ(queue.Get(m, 1s), GetStatus::Quit); // a closed queue does not block
}

TEST_F(WorkerThreadTest, WorkerServesItsQueueUntilStopped)
{
    WorkerThread writer("writer");
    std::vector<int> served;
    ASSERT_TRUE(writer.Start([&](WorkerThread& self) {
        Message m;
        for (;;) {
            // A timeout just starts the next round, so an idle worker keeps serving; only the quit
            // status ends the loop.
            const GetStatus status = self.GetMessage(m, 1s);
            if (status == GetStatus::Quit)
                return;
            if (status == GetStatus::Message) {
                auto record = m.payload.Take<CountedRecord>();
                // The -1 stands for a message that came without its record, and it would fail the
                // comparison with i further down.
                served.push_back(record ? record->value : -1);
            }
        }
    }));
    // A worker that has been started refuses a second body.
    EXPECT_FALSE(writer.Start([](WorkerThread&) {}));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(PostThreadMessage(writer.QueueId(), WM_USER, 2, 0, MessagePayload::Make<CountedRecord>(i)),
                  QueuePostStatus::Posted);
    // Messages posted before Stop are still served, which is why all 100 are expected, in order.
    // The vector has no lock, so the test reads it only after the worker has ended.
    EXPECT_TRUE(writer.Stop(5s));
    EXPECT_FALSE(writer.IsRunning());
    ASSERT_EQ(served.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(served[i], i);
    // The worker has ended: posts are refused and their records freed.
    EXPECT_EQ(writer.Post(WM_USER, 0, 0, MessagePayload::Make<CountedRecord>()), QueuePostStatus::Closed);
    // The 100 records served and the one just refused.
    EXPECT_EQ(CountedRecord::freed.load(), 101);
}

TEST_F(WorkerThreadTest, PostingToAQueueThatIsGoneFails)
{
    DWORD id = 0;
    {
        WorkerThread worker;
        // The id is a plain number that outlives its queue. Posting to it afterwards is answered
        // with Closed, and the record is freed.
        id = worker.QueueId();
    }
    EXPECT_EQ(PostThreadMessage(id, WM_USER, 0, 0, MessagePayload::Make<CountedRecord>()), QueuePostStatus::Closed);
    EXPECT_EQ(CountedRecord::freed.load(), 1);
}

TEST_F(WorkerThreadTest, StopWakesAWorkerThatWaitsForStop)
{
    WorkerThread clock("clock");
    std::atomic<int> rounds{0};
    clock.Start([&](WorkerThread& self) {
        // The wait is far longer than the test allows, so a round is counted only if it runs its
        // full 60 s. Zero rounds and a short Stop together show that the wait was cut short.
        while (!self.WaitForStop(60s))
            ++rounds;
    });
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(clock.Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(rounds.load(), 0);
}

TEST_F(WorkerThreadTest, StopWithTimeoutReportsAWorkerThatIsStillBusy)
{
    WorkerThread slow;
    slow.Start([](WorkerThread&) { std::this_thread::sleep_for(200ms); });
    // The body never looks for a stop, so Stop gives up after 10 ms and the thread stays running.
    // Join then waits for the rest of the 200 ms sleep.
    EXPECT_FALSE(slow.Stop(10ms));
    EXPECT_TRUE(slow.IsRunning());
    EXPECT_TRUE(slow.Join(5s));
    EXPECT_FALSE(slow.IsRunning());
}

TEST_F(WorkerThreadTest, DestructorStopsAndJoinsAServingWorker)
{
    // Declared outside the block, so it still exists while the worker's destructor waits for the
    // body. The body sets it after leaving its loop, so finding it true below shows that the
    // destructor waited for that.
    std::atomic<bool> ended{false};
    {
        WorkerThread worker;
        worker.Start([&](WorkerThread& self) {
            Message m;
            while (self.GetMessage(m, 10s) != GetStatus::Quit) {
            }
            ended = true;
        });
        worker.Post(WM_USER, 0, 0, MessagePayload::Make<CountedRecord>());
    }
    EXPECT_TRUE(ended.load());
}
