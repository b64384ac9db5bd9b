/*
 * Checks how a signal passes through both kinds of event, a message pumped from inside a running
 * task, and the calendar fields of a clock reading. The event tests use timed waits, where true
 * means the signal was seen and false that the time ran out.
 */
#include "platform/framework/Clock.h"
#include "platform/framework/MessageLoop.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/SyncEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

TEST(SyncEvent, AutoResetLetsOneWaiterThroughPerSet)
{
    SyncEvent queued;
    EXPECT_FALSE(queued.Wait(10ms));
    queued.Set();
    EXPECT_TRUE(queued.Wait(0ms));
    EXPECT_FALSE(queued.IsSet());
    EXPECT_FALSE(queued.Wait(10ms));

    std::atomic<int> woken{0};
    std::thread a([&] { woken += queued.Wait(2s) ? 1 : 0; });
    std::thread b([&] { woken += queued.Wait(300ms) ? 1 : 0; });
    std::this_thread::sleep_for(20ms);
    // Either thread may take this signal. It is then used up and the other wait runs out, so the
    // sum is 1 whichever thread wins.
    queued.Set();
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 1);
}

TEST(SyncEvent, ManualResetStaysSetUntilReset)
{
    SyncEvent cancel(SyncEvent::Reset::Manual);
    cancel.Set();
    EXPECT_TRUE(cancel.Wait(0ms));
    EXPECT_TRUE(cancel.Wait(0ms));
    cancel.ResetEvent();
    EXPECT_FALSE(cancel.Wait(5ms));
}

TEST(MessageLoop, WaitingMessagesRunFromInsideALongTask)
{
    MessageTarget target;
    int handled = 0;
    target.SetHandler(WM_USER + 7, [&](Message&) { return LRESULT(++handled); });
    PostMessage(target.Handle(), WM_USER + 7);
    // Bounded at 100 rounds, so a message that never arrives fails the check below and does not
    // hang the test.
    for (int round = 0; round < 100 && handled == 0; ++round)
        PumpWaitingMessages(false);
    EXPECT_EQ(handled, 1);
}

TEST(Clock, OleTimeOfAReading)
{
    // 2024-03-01 12:34:56 UTC
    const IClock::TimePoint t{std::chrono::seconds(1709296496) + std::chrono::milliseconds(900)};
    // The reading is 900 ms past second 56; the fraction is dropped, not rounded up to 57.
    const COleDateTime utc = OleTimeOf(t, true);
    EXPECT_EQ(utc.GetYear(), 2024);
    EXPECT_EQ(utc.GetMonth(), 3);
    EXPECT_EQ(utc.GetDay(), 1);
    EXPECT_EQ(utc.GetHour(), 12);
    EXPECT_EQ(utc.GetMinute(), 34);
    EXPECT_EQ(utc.GetSecond(), 56);
}
