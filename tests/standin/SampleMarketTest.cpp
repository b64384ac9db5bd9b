// Where the stand-in's daily histories come from: the shipped GOOG history
// (tests/data/GOOG-daily.csv) served bar for bar as the file holds it, and the
// generated symbols made from their names alone, the same in every run.
#include "standin/SampleMarket.h"
#include "tests/support/DailyHistory.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Passed as the bar count, -1 asks DailyUpTo for the whole history.
constexpr int kAll = -1;

// An end date far beyond the histories, so that it cuts no bars off.
standin::Stamp FarFuture()
{
    return standin::Stamp::Of(2200, 1, 1);
}

// Month and day are padded with zeros to match the file's text, so August 19 gives 2004-08-19 and
// the strings compare directly.
std::string DateOf(const standin::Stamp& stamp)
{
    int y = 0, m = 0, d = 0;
    stamp.Civil(y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

TEST(SampleMarket, TheShippedDailyHistoryIsServedAsTheFileHoldsIt)
{
    const auto rows = qrn::test::ReadDailyHistoryRows();
    ASSERT_EQ(rows.size(), 1047u);
    EXPECT_EQ(rows.front().date, "2004-08-19");
    EXPECT_EQ(rows.back().date, "2008-10-14");
    const standin::SampleMarket market(qrn::test::DataPath("."));
    const auto bars = market.DailyUpTo("GOOG", FarFuture(), kAll);
    // The loop indexes both lists with one counter, so unequal sizes must end the test here.
    ASSERT_EQ(bars.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].date);
        EXPECT_EQ(DateOf(bars[i].time), rows[i].date);
        // Prices are compared exactly, with no tolerance: any rounding or adjustment between the
        // file and the bar fails.
        EXPECT_EQ(bars[i].open, rows[i].open);
        EXPECT_EQ(bars[i].high, rows[i].high);
        EXPECT_EQ(bars[i].low, rows[i].low);
        EXPECT_EQ(bars[i].close, rows[i].close);
        EXPECT_EQ(bars[i].volume, rows[i].volume);
    }
}

TEST(SampleMarket, GeneratedHistoriesAreMadeFromTheSymbolAloneTheSameEveryTime)
{
    // Two separate markets are compared, so equal bars cannot come from one object handing out the
    // same stored history twice.
    const standin::SampleMarket first;  // no data folder: the generated symbols only
    const standin::SampleMarket second;
    EXPECT_FALSE(first.Knows("GOOG")) << "GOOG comes from the shipped file alone";
    for (const char* symbol : {"IBM", "MSFT", "AAPL", "QRNX", "EURUSD", "GBPUSD", "AUDUSD", "USDJPY", "USDCHF"}) {
        SCOPED_TRACE(symbol);
        const auto a = first.DailyUpTo(symbol, FarFuture(), kAll);
        const auto b = second.DailyUpTo(symbol, FarFuture(), kAll);
        // The minimum keeps the comparison from passing on two empty histories.
        ASSERT_GT(a.size(), 1000u);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // ASSERT stops at the first bar that differs, where EXPECT could report over a
            // thousand for one symbol.
            ASSERT_EQ(a[i].time.day, b[i].time.day) << i;
            ASSERT_EQ(a[i].open, b[i].open) << i;
            ASSERT_EQ(a[i].high, b[i].high) << i;
            ASSERT_EQ(a[i].low, b[i].low) << i;
            ASSERT_EQ(a[i].close, b[i].close) << i;
            ASSERT_EQ(a[i].volume, b[i].volume) << i;
        }
    }
}

} // namespace
