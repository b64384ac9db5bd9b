// The chart's record of its rebuilds: what the account's fill engine asks to
// know which bars it tested may have changed.
#include "chart/ChartAccountView.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

using namespace qrn::test;

TEST(ChartRebuildLog, TheEarliestStartSinceAStampIsKnownWhileItIsKept)
{
    ChartRebuildLog log;
    const std::uint64_t start = log.Stamp();
    log.Note(COleDateTime(2024, 3, 14, 10, 30, 0));
    log.Note(COleDateTime(2024, 3, 14, 10, 15, 0));
    log.Note(COleDateTime(2024, 3, 14, 10, 40, 0));
    COleDateTime from;
    ASSERT_TRUE(log.EarliestSince(start, from));
    EXPECT_EQ(from, COleDateTime(2024, 3, 14, 10, 15, 0));
    ASSERT_TRUE(log.EarliestSince(start + 2, from));
    EXPECT_EQ(from, COleDateTime(2024, 3, 14, 10, 40, 0));
    EXPECT_EQ(log.Stamp(), start + 3);

    // Stamps of another chart, and ones older than the record, are unknown.
    ChartRebuildLog other;
    EXPECT_FALSE(log.EarliestSince(other.Stamp(), from));
    for (int i = 0; i < 100; ++i)
        log.Note(COleDateTime(2024, 3, 15, 10, 0, 0));
    EXPECT_FALSE(log.EarliestSince(start, from));
    EXPECT_TRUE(log.EarliestSince(log.Stamp() - 1, from));
}

using ChartRebuildNotes = ChartFixture;

TEST_F(ChartRebuildNotes, EachRebuildOfTheBarsReachesTheAccountsView)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {1, 2, 3, 4});
    chart->SetDataLoaded(true);
    chart->MutablePrefs().VAL_CHART_TYPE = 5;
    ChartAccountView view(chart);
    const std::uint64_t before = view.GetRebuildStamp();
    chart->RebuildBars(COleDateTime(2008, 3, 5, 0, 0, 0));
    EXPECT_NE(view.GetRebuildStamp(), before);
    COleDateTime from;
    ASSERT_TRUE(view.GetRebuiltFrom(before, from));
    EXPECT_EQ(from, COleDateTime(2008, 3, 5, 0, 0, 0));
}
