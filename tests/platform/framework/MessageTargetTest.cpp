/*
 * Exercises message delivery to MessageTarget objects: posting, sending, timers and teardown,
 * within one thread and between several. Posted messages wait until the owning thread pumps its
 * events, while a send runs the handler and brings back its result. Payloads are CountedRecord
 * objects whose shared counters show whether a record was freed, and freed once. Tests that need a
 * second receiving thread use a QThread, later wrapped in TargetThread, and create and destroy the
 * target on that thread.
 */
#include "platform/framework/MessageTarget.h"
#include "platform/framework/RegisteredMessage.h"
#include "tests/platform/framework/MessageTestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <latch>
#include <optional>
#include <memory>
#include <thread>
#include <vector>

namespace {

const UINT kNumber = RegisterWindowMessage("TEST_NUMBER-{6a1f4c4e-0c5e-4f43-9d0e-1c1d9b3c7a01}");
const UINT kRecord = RegisterWindowMessage("TEST_RECORD-{6a1f4c4e-0c5e-4f43-9d0e-1c1d9b3c7a02}");

// The record counters are shared by the whole process, so they are reset before a test and must be
// back at zero alive after it. A test that leaves a record behind fails here even if its own
// checks pass.
class MessageTargetTest : public ::testing::Test {
protected:
    void SetUp() override { CountedRecord::Reset(); }
    void TearDown() override
    {
        PumpFor(20); // nothing of one test reaches the next
        EXPECT_EQ(CountedRecord::alive.load(), 0);
    }
};

} // namespace

TEST_F(MessageTargetTest, MessagesFromFourThreadsArriveCompleteAndInOrderPerThread)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    MessageTarget target;
    std::array<std::vector<int>, kThreads> received;
    int total = 0;
    // Runs on the test's thread during PumpUntil, so received and total need no lock although four
    // threads post.
    target.SetHandler(kRecord, [&](Message& m) {
        auto record = m.payload.Take<CountedRecord>();
        EXPECT_NE(record, nullptr);
        if (record)
            received[m.wParam].push_back(record->value);
        ++total;
        return LRESULT(0);
    });
    const TargetHandle handle = target.Handle();
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([handle, t] {
            for (int i = 0; i < kPerThread; ++i)
                ASSERT_TRUE(PostMessage(handle, kRecord, WPARAM(t), 0,
                                        MessagePayload::Make<CountedRecord>(i)));
        });
    // The owning thread is blocked in these joins and handles nothing meanwhile, so the queue
    // limit has to admit all 4 * 2500 = 10000 messages at once.
    for (auto& p : posters)
        p.join();
    ASSERT_TRUE(PumpUntil([&] { return total == kThreads * kPerThread; }));
    for (int t = 0; t < kThreads; ++t) {
        // Must stop the test on a wrong size, since the loop below indexes up to kPerThread - 1.
        ASSERT_EQ(received[t].size(), size_t(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(received[t][i], i) << "thread " << t;
    }
    EXPECT_EQ(CountedRecord::freed.load(), kThreads * kPerThread);
}

TEST_F(MessageTargetTest, ParametersReachTheHandlerOnTheTargetsThread)
{
    MessageTarget target;
    std::thread::id handledOn;
    WPARAM w = 0;
    LPARAM l = 0;
    target.SetHandler(kNumber, [&](Message& m) {
        handledOn = std::this_thread::get_id();
        w = m.wParam;
        l = m.lParam;
        return LRESULT(0);
    });
    // The temporary thread is joined at once, so the post is complete before pumping starts.
    // MAKEWPARAM(404, 3) is 3 * 65536 + 404 = 197012; being nonzero, it also serves as the sign of
    // arrival in the wait below.
    std::thread([h = target.Handle()] { PostMessage(h, kNumber, MAKEWPARAM(404, 3), -999); }).join();
    ASSERT_TRUE(PumpUntil([&] { return w != 0; }));
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    EXPECT_EQ(LOWORD(w), 404);
    EXPECT_EQ(HIWORD(w), 3);
    EXPECT_EQ(l, -999);
}

TEST_F(MessageTargetTest, RecordIsFreedOnceWhetherTheHandlerTakesItOrNot)
{
    MessageTarget target;
    int handled = 0;
    target.SetHandler(kRecord, [&](Message& m) {
        ++handled;
        // With wParam 1 the handler becomes the owner and the record dies with the local; with 0
        // the payload stays in the message, which has to free it after the handler returns.
        if (m.wParam == 1)
            auto taken = m.payload.Take<CountedRecord>(); // freed here
        return LRESULT(0);
    });
    PostMessage(target.Handle(), kRecord, 1, 0, MessagePayload::Make<CountedRecord>());
    PostMessage(target.Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>());
    // No handler at all for this one.
    PostMessage(target.Handle(), kNumber, 0, 0, MessagePayload::Make<CountedRecord>());
    // Three records are expected back: one taken, one left in its message and one whose message id
    // has no handler.
    ASSERT_TRUE(PumpUntil([&] { return CountedRecord::freed == 3; }));
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(CountedRecord::alive.load(), 0);
}

TEST_F(MessageTargetTest, QueuedRecordsAreFreedWhenTheTargetGoesFirst)
{
    auto target = std::make_unique<MessageTarget>();
    int handled = 0;
    target->SetHandler(kRecord, [&](Message&) { return LRESULT(++handled); });
    const TargetHandle handle = target->Handle();
    std::thread([handle] {
        for (int i = 0; i < 100; ++i)
            PostMessage(handle, kRecord, 0, 0, MessagePayload::Make<CountedRecord>(i));
    }).join();
    // Nothing has been pumped yet, so all 100 records still sit in the queue.
    EXPECT_EQ(CountedRecord::alive.load(), 100);
    // This is the thread's last target in the test, and the counters are checked right after it
    // without pumping: the queued records must be freed within the reset itself.
    target.reset();
    EXPECT_EQ(CountedRecord::alive.load(), 0);
    EXPECT_EQ(CountedRecord::freed.load(), 100);
    PumpFor(20);
    EXPECT_EQ(handled, 0);
}

TEST_F(MessageTargetTest, QueuedRecordsAreFreedWhenAnotherTargetOfTheThreadRemains)
{
    MessageTarget keeper; // keeps the thread's queue alive
    auto target = std::make_unique<MessageTarget>();
    int handled = 0;
    target->SetHandler(kRecord, [&](Message&) { return LRESULT(++handled); });
    for (int i = 0; i < 10; ++i)
        PostMessage(target->Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>(i));
    target.reset();
    // Unlike the case without a keeper, the queue lives on, so the records may be freed in a later
    // pass; the test therefore pumps before it counts.
    ASSERT_TRUE(PumpUntil([] { return CountedRecord::freed == 10; }));
    EXPECT_EQ(handled, 0);
}

TEST_F(MessageTargetTest, PostingToATargetThatIsGoneFailsAndFreesTheRecord)
{
    TargetHandle stale;
    {
        MessageTarget target;
        // The handle is a plain value that outlives its target, which lets the checks below use it
        // after the scope has ended.
        stale = target.Handle();
        EXPECT_TRUE(IsTarget(stale));
    }
    EXPECT_FALSE(IsTarget(stale));
    // The payload is handed over even though the post fails, so the failing call has to free it;
    // the caller has nothing left to clean up.
    EXPECT_EQ(TryPostMessage(stale, kRecord, 0, 0, MessagePayload::Make<CountedRecord>()), PostStatus::NoTarget);
    EXPECT_EQ(CountedRecord::freed.load(), 1);
    EXPECT_FALSE(PostMessage(TargetHandle{}, kNumber));
    // A send without a target gives 0, the same value as a send that finds no handler.
    EXPECT_EQ(SendMessage(stale, kNumber, 1, 2), 0);
}

TEST_F(MessageTargetTest, HandlerThatDestroysItsTargetDropsTheRestSafely)
{
    auto target = std::make_unique<MessageTarget>();
    int handled = 0;
    target->SetHandler(kRecord, [&](Message&) {
        ++handled;
        // Destroys the object that holds this handler while the handler is still running;
        // afterwards it touches no target and just returns a constant.
        target.reset();
        return LRESULT(0);
    });
    for (int i = 0; i < 5; ++i)
        PostMessage(target->Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>(i));
    // Record 0 belongs to the running message and the other four are dropped undelivered, so five
    // are freed although one was handled.
    ASSERT_TRUE(PumpUntil([] { return CountedRecord::freed == 5; }));
    EXPECT_EQ(handled, 1);
}

TEST_F(MessageTargetTest, FullQueueRefusesThePostAndFreesTheRecord)
{
    // The limit applies beyond this one target, so the old value is kept and put back for the
    // tests that follow.
    const std::size_t oldLimit = PostedQueueLimit();
    SetPostedQueueLimit(3);
    MessageTarget target;
    int handled = 0;
    target.SetHandler(kRecord, [&](Message&) { return LRESULT(++handled); });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TryPostMessage(target.Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>()),
                  PostStatus::Posted);
    EXPECT_EQ(TryPostMessage(target.Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>()),
              PostStatus::QueueFull);
    // The refused record is freed at once, while the three accepted ones are still waiting in the
    // queue.
    EXPECT_EQ(CountedRecord::freed.load(), 1);
    // Restored before the ASSERT below, which could leave the test early and carry the limit of 3
    // into others.
    SetPostedQueueLimit(oldLimit);
    ASSERT_TRUE(PumpUntil([&] { return handled == 3; }));
    EXPECT_TRUE(PostMessage(target.Handle(), kRecord));
    EXPECT_STRNE(PostStatusText(PostStatus::QueueFull), "");
}

TEST_F(MessageTargetTest, SendOnTheOwnThreadRunsTheHandlerAtOnce)
{
    MessageTarget target;
    target.SetHandler(kNumber, [](Message& m) { return LRESULT(m.wParam * 2 + m.lParam); });
    // No pumping is needed, since sender and target share the thread and the handler is called
    // directly: 20 * 2 + 2 = 42. The 1 ms limit in the next line does not get in the way, and 1 *
    // 2 + 1 = 3 comes back.
    EXPECT_EQ(SendMessage(target.Handle(), kNumber, 20, 2), 42);
    EXPECT_EQ(SendMessageTimeout(target.Handle(), kNumber, 1, 1, std::chrono::milliseconds(1)), 3);
    EXPECT_EQ(SendMessage(target.Handle(), kRecord), 0); // no handler
}

TEST_F(MessageTargetTest, SendFromAWorkerWaitsForTheHandlerAndSeesItsResult)
{
    struct Progress {
        int done;
        int total;
    };
    MessageTarget target;
    std::vector<int> seen;
    target.SetHandler(kNumber, [&](Message& m) {
        const auto* p = reinterpret_cast<const Progress*>(m.lParam);
        // Reads the sender's stack through lParam, which works because the sender is held until
        // this handler returns. With a total of 4, the steps 1, 2 and 3 give 25, 50 and 75.
        seen.push_back(p ? p->done * 100 / p->total : -1);
        return LRESULT(seen.size());
    });
    std::atomic<bool> finished{false};
    std::vector<LRESULT> results;
    std::thread worker([&, h = target.Handle()] {
        for (int i = 1; i <= 3; ++i) {
            Progress onStack{i, 4}; // valid only during the send
            results.push_back(SendMessage(h, kNumber, 0, reinterpret_cast<LPARAM>(&onStack)));
        }
        finished = true;
    });
    // Pumping has to come before the join: the worker waits without a limit for handlers that run
    // on this thread, so joining first would leave both threads waiting for each other.
    ASSERT_TRUE(PumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(seen, (std::vector<int>{25, 50, 75}));
    EXPECT_EQ(results, (std::vector<LRESULT>{1, 2, 3}));
}

TEST_F(MessageTargetTest, SendTimesOutWhileTheTargetThreadIsBusyAndIsNotHandledLater)
{
    MessageTarget target;
    int handled = 0;
    target.SetHandler(kNumber, [&](Message&) { return LRESULT(++handled); });
    // Starts with a value so that an empty result proves the call gave up, rather than that
    // nothing was assigned.
    std::optional<LRESULT> result = 7;
    std::thread worker([&, h = target.Handle()] {
        result = SendMessageTimeout(h, kNumber, 0, 0, std::chrono::milliseconds(50),
                                    MessagePayload::Make<CountedRecord>());
    });
    worker.join(); // this thread runs no events meanwhile
    EXPECT_FALSE(result.has_value());
    // Gives a message left behind by the expired send a chance to reach the handler, so the zero
    // below means it was really withdrawn.
    PumpFor(30);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(CountedRecord::freed.load(), 1);
}

TEST_F(MessageTargetTest, SendIsReleasedWhenTheTargetGoesAway)
{
    auto target = std::make_unique<MessageTarget>();
    std::atomic<bool> sent{false};
    std::optional<LRESULT> result = 7;
    std::thread worker([&, h = target->Handle()] {
        sent = true;
        result = SendMessageTimeout(h, kNumber, 0, 0, std::chrono::seconds(10));
    });
    // The flag says just that the worker is about to send; the 20 ms pause after it gives the call
    // time to get into its wait.
    while (!sent)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The send has a limit of 10 seconds and this thread never pumps, so removing the target is
    // what should let the worker go.
    target.reset();
    worker.join();
    EXPECT_FALSE(result.has_value());
}

TEST_F(MessageTargetTest, TargetOnAnotherThreadHandlesOnThatThread)
{
    QThread thread;
    QObject onThread;
    // The anchor object moves to the new thread so that calls invoked on it run there; a target
    // belongs to the thread that creates it.
    onThread.moveToThread(&thread);
    thread.start();
    MessageTarget* target = nullptr;
    std::atomic<std::thread::id> handledOn{};
    QMetaObject::invokeMethod(
        &onThread,
        [&] {
            target = new MessageTarget();
            target->SetHandler(kNumber, [&](Message& m) {
                handledOn = std::this_thread::get_id();
                return LRESULT(m.wParam + 1);
            });
        },
        Qt::BlockingQueuedConnection);
    ASSERT_NE(target, nullptr);
    // This thread waits while the other one's event loop runs the handler: 41 + 1 = 42.
    EXPECT_EQ(SendMessage(target->Handle(), kNumber, 41), 42);
    EXPECT_NE(handledOn.load(), std::this_thread::get_id());
    ASSERT_TRUE(PostMessage(target->Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>()));
    // The target is deleted on its own thread, and before quit, because a blocking call needs a
    // running event loop to return. The posted record must be freed by then, handled or not.
    QMetaObject::invokeMethod(
        &onThread, [&] { delete target; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    EXPECT_EQ(CountedRecord::alive.load(), 0);
}

TEST_F(MessageTargetTest, DefaultHandlerTakesMessagesWithoutTheirOwn)
{
    MessageTarget target;
    target.SetHandler(kNumber, [](Message&) { return LRESULT(1); });
    // Returning the id shows which message came through the default handler and tells its answer
    // apart from the 1 of the specific handler.
    target.SetDefaultHandler([](Message& m) { return LRESULT(m.id); });
    EXPECT_EQ(SendMessage(target.Handle(), kNumber), 1);
    EXPECT_EQ(SendMessage(target.Handle(), WM_COMMAND), LRESULT(WM_COMMAND));
    target.RemoveHandler(kNumber);
    EXPECT_FALSE(target.HasHandler(kNumber));
    // After the removal the same message falls through to the default handler instead of going
    // unanswered.
    EXPECT_EQ(SendMessage(target.Handle(), kNumber), LRESULT(kNumber));
}

TEST_F(MessageTargetTest, TimersDeliverTheirNumberAndStopWhenKilled)
{
    MessageTarget target;
    std::vector<WPARAM> ticks;
    target.SetHandler(WM_TIMER, [&](Message& m) {
        ticks.push_back(m.wParam);
        return LRESULT(0);
    });
    ASSERT_TRUE(target.SetTimer(2300, 20));
    // Waiting for two ticks shows that the timer repeats.
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 2; }));
    EXPECT_EQ(ticks[0], WPARAM(2300));
    EXPECT_TRUE(target.KillTimer(2300));
    // A second kill of the same number, like one for a number that was never set, reports false.
    EXPECT_FALSE(target.KillTimer(2300));
    EXPECT_FALSE(target.KillTimer(1000));
    const std::size_t count = ticks.size();
    // Three periods of 20 ms pass without a new tick, so no late one was left in the queue either.
    PumpFor(60);
    EXPECT_EQ(ticks.size(), count);
}

TEST_F(MessageTargetTest, NestedEventLoopInAHandlerKeepsTheOrder)
{
    MessageTarget target;
    std::vector<int> order;
    target.SetHandler(kNumber, [&](Message& m) {
        // Recorded before the nested loop starts; otherwise 1 would be noted after the messages
        // handled inside it.
        order.push_back(static_cast<int>(m.wParam));
        if (m.wParam == 1) // like a modal box opened by a handler
            PumpUntil([&] { return order.size() == 5; }, 2000);
        return LRESULT(0);
    });
    for (int i = 1; i <= 5; ++i)
        PostMessage(target.Handle(), kNumber, WPARAM(i));
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 5; }));
    // Leaves time for a message delivered twice to show up before the order is compared.
    PumpFor(20);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(MessageTargetTest, LastTargetOfTheThreadDestroyedInsideANestedLoop)
{
    auto first = std::make_unique<MessageTarget>();
    auto second = std::make_unique<MessageTarget>();
    int handled = 0;
    first->SetHandler(kRecord, [&](Message&) {
        ++handled;
        // The second target's handler runs inside this loop and destroys its own target, which is
        // what ends the wait.
        PumpUntil([&] { return !second; }, 2000); // the nested loop destroys the other target
        first.reset();                            // then the last one of the thread goes
        return LRESULT(0);
    });
    second->SetHandler(kRecord, [&](Message&) {
        ++handled;
        second.reset();
        return LRESULT(0);
    });
    PostMessage(first->Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>());
    PostMessage(second->Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>());
    PostMessage(first->Handle(), kRecord, 0, 0, MessagePayload::Make<CountedRecord>());
    ASSERT_TRUE(PumpUntil([] { return CountedRecord::freed == 3; }));
    PumpFor(20);
    // The third message was queued for the first target, which is gone when its turn comes: its
    // record is freed but no handler runs.
    EXPECT_EQ(handled, 2);
    // A new target on the same thread still receives.
    MessageTarget fresh;
    // The thread's queue was released together with its last target, from inside a handler, so
    // this checks that a new target gets a working one.
    int later = 0;
    fresh.SetHandler(kNumber, [&](Message&) { return LRESULT(++later); });
    PostMessage(fresh.Handle(), kNumber);
    EXPECT_TRUE(PumpUntil([&] { return later == 1; }));
}

namespace {

// A thread with its own event loop hosting one target, created and destroyed
// on that thread.
class TargetThread {
public:
    TargetThread()
    {
        // The anchor has to belong to the new thread before Run is used, since its thread decides
        // where the work runs. Run returns after the target exists, so Handle can be called as
        // soon as the constructor is done.
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        Run([this] { m_target = std::make_unique<MessageTarget>(); });
    }
    ~TargetThread()
    {
        // The target goes on its own thread while the event loop still runs; after quit this
        // blocking call would have nobody to serve it.
        Run([this] { m_target.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    // Runs `work` on the thread and waits for it.
    void Run(const std::function<void()>& work)
    {
        // Must not be called from the hosted thread itself: a blocking queued call would then wait
        // for its own thread and never return.
        QMetaObject::invokeMethod(&m_anchor, work, Qt::BlockingQueuedConnection);
    }
    // Starts `work` on the thread without waiting.
    void Start(std::function<void()> work) { QMetaObject::invokeMethod(&m_anchor, std::move(work)); }
    MessageTarget& Target() { return *m_target; }
    TargetHandle Handle() const { return m_target->Handle(); }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<MessageTarget> m_target;
};

constexpr auto kNoDeadlock = std::chrono::seconds(3); // far above any answer's time

} // namespace

TEST_F(MessageTargetTest, HandlerOnAnotherThreadMaySendBackToTheWaitingSender)
{
    MessageTarget a;
    std::thread::id answeredOn;
    a.SetHandler(kNumber, [&](Message& m) {
        answeredOn = std::this_thread::get_id();
        return LRESULT(m.wParam + 100);
    });
    TargetThread b;
    b.Run([&, ha = a.Handle()] {
        b.Target().SetHandler(kNumber, [ha](Message& m) {
            // The sender waits for this handler; its answer comes back here.
            const auto back = SendMessageTimeout(ha, kNumber, m.wParam, 0, kNoDeadlock);
            return back ? *back + 1 : LRESULT(-1);
        });
    });
    // This thread is stuck in the send and does not pump, so the send itself has to serve the
    // request coming back. With 5, a answers 105 and b adds 1, giving 106.
    EXPECT_EQ(SendMessage(b.Handle(), kNumber, 5), 106);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST_F(MessageTargetTest, TwoThreadsSendingToEachOtherAtOnceBothGetAnswers)
{
    MessageTarget a;
    a.SetHandler(kNumber, [](Message& m) { return LRESULT(m.wParam * 2); });
    TargetThread b;
    b.Run([&] { b.Target().SetHandler(kNumber, [](Message& m) { return LRESULT(m.wParam * 3); }); });
    for (int round = 0; round < 50; ++round) {
        // Lines up both threads so that the two sends overlap as closely as possible; a latch
        // works once, hence a new one in each round.
        std::latch together(2);
        std::atomic<bool> bDone{false};
        std::optional<LRESULT> fromA;
        // Started without waiting, because this thread has to reach the latch too. The work refers
        // to locals of this round, so the round may not end before bDone is set.
        b.Start([&, ha = a.Handle()] {
            together.arrive_and_wait();
            fromA = SendMessageTimeout(ha, kNumber, WPARAM(round), 0, kNoDeadlock,
                                       MessagePayload::Make<CountedRecord>());
            bDone = true;
        });
        together.arrive_and_wait();
        const auto fromB = SendMessageTimeout(b.Handle(), kNumber, WPARAM(round), 0, kNoDeadlock,
                                              MessagePayload::Make<CountedRecord>());
        // The other thread may still be waiting for an answer from a when this send is done, so
        // this thread keeps pumping until it has one.
        ASSERT_TRUE(PumpUntil([&] { return bDone.load(); }));
        // In round 7, for example, b answers 21 and a answers 14, so swapped answers would show;
        // round 0 gives 0 on both sides.
        ASSERT_EQ(fromB, std::optional<LRESULT>(round * 3));
        ASSERT_EQ(fromA, std::optional<LRESULT>(round * 2));
    }
    // Two records per round over 50 rounds.
    EXPECT_EQ(CountedRecord::freed.load(), 100);
}

TEST_F(MessageTargetTest, SenderStillAnswersOthersWhileItsOwnSendTimesOut)
{
    MessageTarget a;
    int answered = 0;
    a.SetHandler(kNumber, [&](Message&) { return LRESULT(++answered); });
    TargetThread busy;
    int handledLate = 0;
    busy.Run([&] { busy.Target().SetHandler(kNumber, [&](Message&) { return LRESULT(++handledLate); }); });
    std::atomic<bool> release{false};
    busy.Start([&] { // the thread runs no messages until released
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::optional<LRESULT> fromWorker;
    std::thread worker([&, ha = a.Handle()] {
        // The delay lets the test's thread enter its own send first, so the worker's request
        // arrives in the middle of that wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fromWorker = SendMessageTimeout(ha, kNumber, 0, 0, kNoDeadlock);
    });
    const auto started = std::chrono::steady_clock::now();
    // The busy thread cannot answer, so this runs into its limit. Serving the worker meanwhile
    // must neither end the wait early nor restart it, which the two bounds on waited check.
    const auto result = SendMessageTimeout(busy.Handle(), kNumber, 0, 0, std::chrono::milliseconds(300),
                                           MessagePayload::Make<CountedRecord>());
    const auto waited = std::chrono::steady_clock::now() - started;
    worker.join();
    // Needed before the call to Run and before the destructor of busy, as both wait for the thread
    // that loops on this flag.
    release = true;
    EXPECT_FALSE(result.has_value());
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(fromWorker, std::optional<LRESULT>(1)); // answered during the wait
    busy.Run([] {});                                   // the busy thread has caught up
    EXPECT_EQ(handledLate, 0);                         // a send given up is never handled
    EXPECT_EQ(CountedRecord::freed.load(), 1);
}

TEST_F(MessageTargetTest, TimedOutSendWaitsForAHandlerThatStartedAndSendsBack)
{
    MessageTarget a;
    a.SetHandler(kNumber, [](Message& m) { return LRESULT(m.wParam + 1); });
    TargetThread b;
    b.Run([&, ha = a.Handle()] {
        b.Target().SetHandler(kNumber, [ha](Message& m) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // past the sender's limit
            return SendMessageTimeout(ha, kNumber, m.wParam, 0, kNoDeadlock).value_or(-1) * 10;
        });
    });
    std::atomic<bool> started{false};
    b.Start([&] { started = true; });
    // Makes sure the event loop of b is already turning, so that its handler starts well within
    // the 100 ms limit of the send.
    while (!started)
        std::this_thread::yield();
    // The limit covers the start of the handler, not its end: the handler is still asleep when 100
    // ms have passed, yet the sender waits on and answers the request sent back. That gives (4 +
    // 1) * 10 = 50.
    EXPECT_EQ(SendMessageTimeout(b.Handle(), kNumber, 4, 0, std::chrono::milliseconds(100)),
              std::optional<LRESULT>(50));
}
