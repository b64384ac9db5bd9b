/*
 * Checks that registering a message text yields an id that belongs to that exact text and leads
 * back to it. The tests compare ids for repeated texts, for nearly equal ones and for the same
 * texts registered from several threads at once.
 */
#include "platform/framework/RegisteredMessage.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// Registered at static initialisation, the way the program's units do it.
const UINT kEarlyId = RegisterWindowMessage("RWM_REBUILD_CHART-{8fa96261-b8c8-436d-8c40-64b667dac876}");

} // namespace

TEST(RegisteredMessage, SameTextGivesSameIdAlsoFromStaticInitialisation)
{
    EXPECT_GE(kEarlyId, REGISTERED_MESSAGE_FIRST);
    EXPECT_EQ(RegisterWindowMessage("RWM_REBUILD_CHART-{8fa96261-b8c8-436d-8c40-64b667dac876}"), kEarlyId);
    EXPECT_EQ(RegisteredMessageName(kEarlyId), "RWM_REBUILD_CHART-{8fa96261-b8c8-436d-8c40-64b667dac876}");
}

TEST(RegisteredMessage, TextsSharingTheirGuidGetDistinctIds)
{
    // Only the part before the GUID differs, so an id made from the GUID alone would collide here.
    const UINT udav = RegisterWindowMessage("RWM_UDAV-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}");
    const UINT logon = RegisterWindowMessage("RWM_KDS_RESPOND_LOGON-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}");
    EXPECT_NE(udav, 0u);
    EXPECT_NE(logon, 0u);
    EXPECT_NE(udav, logon);
}

TEST(RegisteredMessage, EveryCharacterCountsCaseIncluded)
{
    const UINT lower = RegisterWindowMessage("RWM_KDS_RESET-{ef5f5795-559b-438a-8009-f132a95ca597}");
    const UINT upper = RegisterWindowMessage("RWM_KDS_RESET-{EF5F5795-559B-438a-8009-F132A95CA597}");
    // Differs from the text above only by the trailing blank, so trimming before the lookup would
    // make the two ids equal.
    const UINT blank = RegisterWindowMessage("RWM_KDS_RESET-{EF5F5795-559B-438a-8009-F132A95CA597} ");
    EXPECT_NE(lower, upper);
    EXPECT_NE(upper, blank);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisteredMessageName(0x0111), "");
}

TEST(RegisteredMessage, ThreadsRegisteringTogetherAgree)
{
    constexpr int kThreads = 8;
    // Sized before the threads start, and thread t appends only to ids[t], so the threads share no
    // vector they change and need no lock.
    std::vector<std::vector<UINT>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < 200; ++i)
                ids[t].push_back(RegisterWindowMessage("THREADED-" + std::to_string(i)));
        });
    for (auto& th : threads)
        th.join();
    // 200 distinct ids show that no two texts share one; the comparison below then shows that the
    // other threads got the same id for the same i.
    std::set<UINT> distinct(ids[0].begin(), ids[0].end());
    EXPECT_EQ(distinct.size(), 200u);
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(ids[t], ids[0]);
}
