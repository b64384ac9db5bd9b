/*
 * Sets, restarts and kills timers that report their id to one callback, pumping events in between
 * so that due timers can fire.
 */
#include "platform/framework/TimerTable.h"
#include "tests/platform/framework/MessageTestSupport.h"

#include <gtest/gtest.h>

#include <map>

TEST(TimerTable, SettingAgainResetsThePeriodAndKillStops)
{
    std::map<UINT_PTR, int> ticks;
    TimerTable timers([&](UINT_PTR id) { ++ticks[id]; });
    ASSERT_TRUE(timers.Set(1000, 250));
    ASSERT_TRUE(timers.Set(100, 15));
    EXPECT_EQ(timers.Period(1000), 250u);
    timers.Set(1000, 5000); // restarted with the new period
    EXPECT_EQ(timers.Period(1000), 5000u);
    ASSERT_TRUE(PumpUntil([&] { return ticks[100] >= 3; }));
    EXPECT_EQ(ticks[1000], 0);
    EXPECT_TRUE(timers.Kill(100));
    EXPECT_FALSE(timers.IsActive(100));
    EXPECT_FALSE(timers.Period(100).has_value());
    const int count = ticks[100];
    // Over three periods of 15 ms fit into this time, so a timer that was still running would
    // raise the count.
    PumpFor(50);
    EXPECT_EQ(ticks[100], count);
}

TEST(TimerTable, ShortPeriodsAreRaisedToTheMinimum)
{
    TimerTable timers([](UINT_PTR) {});
    timers.Set(7, 0);
    EXPECT_EQ(timers.Period(7), TimerTable::kMinimumPeriodMs);
}

TEST(TimerTable, ACallbackMayKillItsOwnTimer)
{
    int ticks = 0;
    // The callback needs the table it is being passed to, so it goes through this pointer. The
    // pointer must be filled before events are pumped, since the first tick uses it.
    TimerTable* self = nullptr;
    TimerTable timers([&](UINT_PTR id) {
        ++ticks;
        self->Kill(id);
    });
    self = &timers;
    timers.Set(5, 10);
    ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }));
    PumpFor(40);
    EXPECT_EQ(ticks, 1);
}
