/*
 * Checks the lock that one thread may take repeatedly, through CSingleLock, std::lock_guard and
 * direct calls. Each lock needs its own unlock, and other threads get in only after the last one.
 * Attempts from outside run in a separate thread that is joined before its result is read.
 */
#include "platform/core/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(CriticalSection, IsReentrant)
{
    CCriticalSection cs;
    CSingleLock outer(&cs, TRUE);
    EXPECT_TRUE(outer.IsLocked());
    {
        CSingleLock inner(&cs, TRUE);
        EXPECT_TRUE(inner.IsLocked());
        std::lock_guard<CCriticalSection> guard(cs);
    }
    EXPECT_TRUE(cs.try_lock()); // same thread may take it again
    cs.unlock();
}

TEST(CriticalSection, ExcludesOtherThreadsUntilReleased)
{
    CCriticalSection cs;
    CSingleLock lock(&cs, TRUE);
    bool otherGotIt = true;
    // A try from this thread would succeed because the lock is reentrant. The flag starts as true,
    // so false must come from the other thread.
    std::thread([&] { otherGotIt = cs.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt);
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    std::thread([&] {
        otherGotIt = cs.try_lock();
        // Released by the thread that took it.
        if (otherGotIt)
            cs.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(CriticalSection, ScopedLocksSerialiseCounters)
{
    CCriticalSection cs;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CSingleLock lock(&cs);
                lock.Lock();
                // Separate read and write steps, so overlapping threads would lose counts and miss
                // 4 * 20000 = 80000.
                long v = counter;
                counter = v + 1;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(counter, 80000);
}

} // namespace

namespace {

TEST(CriticalSection, KnowsWhetherTheCallingThreadHoldsIt)
{
    CCriticalSection cs;
    EXPECT_FALSE(cs.IsLockedByCurrentThread());
    cs.Lock();
    cs.Lock();
    EXPECT_TRUE(cs.IsLockedByCurrentThread());
    bool seenByOther = true;
    std::thread([&] { seenByOther = cs.IsLockedByCurrentThread(); }).join();
    EXPECT_FALSE(seenByOther);
    cs.Unlock();
    EXPECT_TRUE(cs.IsLockedByCurrentThread()); // still held once
    cs.Unlock();
    EXPECT_FALSE(cs.IsLockedByCurrentThread());
}

} // namespace
