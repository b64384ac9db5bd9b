// How the web stand-in stamps the days of a chart answer, as the service
// does: a past day at its session's open (09:30 New York), the newest day at
// its last trade (the served moment while the session runs, the close's last
// print just past 16:00 once it has closed), and a "meta" that names the
// exchange's zone with its offset from UTC at the served moment and the time
// of the last trade. The history download and the quote poll ask the same
// endpoint, one from the first day, the other five days back.
#include "standin/WebStandin.h"
#include "tests/standin/ChartAnswerArray.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using qrn::test::ChartAnswerArray;

using standin::Stamp;

constexpr std::int64_t kDay1970 = 25569;
constexpr int kOpen = 9 * 3600 + 30 * 60;
constexpr int kClosePrint = 16 * 3600 + 2;

std::shared_ptr<standin::SampleMarket> Market()
{
    static auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    return market;
}

std::int64_t UnixOf(const Stamp& newYork)
{
    return standin::NewYorkToUtc(newYork).Seconds() - kDay1970 * 86400;
}

std::vector<std::int64_t> Timestamps(const std::string& answer)
{
    const std::vector<double> stamps = ChartAnswerArray(answer, "timestamp");
    return std::vector<std::int64_t>(stamps.begin(), stamps.end());
}

// The text of a meta value: a number as it stands, a string without its quotes.
std::string MetaValue(const std::string& answer, const std::string& key)
{
    const std::size_t meta = answer.find("\"meta\":{");
    const std::size_t metaEnd = answer.find('}', meta);
    const std::size_t at = answer.find("\"" + key + "\":", meta);
    if (meta == std::string::npos || at == std::string::npos || at > metaEnd)
        return "(missing)";
    std::size_t from = at + key.size() + 3;
    const bool text = answer[from] == '"';
    from += text ? 1 : 0;
    const std::size_t end = answer.find_first_of(text ? "\"" : ",}", from);
    return answer.substr(from, end - from);
}

struct Case {
    const char* when;
    Stamp served;    // New York
    Stamp lastDay;   // the newest day's date
    int lastSecond;  // its stamp's time of day (New York)
    int gmtOffset;
    const char* zone;
};

const Case kCases[] = {
    {"winter, in the session", Stamp::Of(2026, 12, 15, 11, 0, 17), Stamp::Of(2026, 12, 15), 11 * 3600 + 17, -18000,
     "EST"},
    {"winter, the session's last second", Stamp::Of(2026, 12, 15, 15, 59, 59), Stamp::Of(2026, 12, 15),
     16 * 3600 - 1, -18000, "EST"},
    {"winter, after the close", Stamp::Of(2026, 12, 15, 17, 30), Stamp::Of(2026, 12, 15), kClosePrint, -18000, "EST"},
    {"winter, before the open: Monday's close", Stamp::Of(2026, 12, 15, 8, 0), Stamp::Of(2026, 12, 14), kClosePrint,
     -18000, "EST"},
    {"a Saturday: Friday's close", Stamp::Of(2026, 12, 12, 12, 0), Stamp::Of(2026, 12, 11), kClosePrint, -18000,
     "EST"},
    {"summer, in the session", Stamp::Of(2026, 7, 14, 10, 5, 41), Stamp::Of(2026, 7, 14), 10 * 3600 + 5 * 60 + 41,
     -14400, "EDT"},
    {"summer, after the close", Stamp::Of(2026, 7, 14, 23, 0), Stamp::Of(2026, 7, 14), kClosePrint, -14400, "EDT"},
};

TEST(WebStandinStamps, TheNewestDayCarriesItsLastTradeAndTheMetaNamesTheExchangesZone)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.when);
        const std::int64_t now = UnixOf(c.served);
        standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, Market());
        const std::int64_t lastTrade = UnixOf(Stamp{c.lastDay.day, c.lastSecond});
        for (const std::int64_t period1 : {std::int64_t{0}, now - 5 * 86400}) {
            SCOPED_TRACE(period1 == 0 ? "the history" : "a quote poll");
            const std::string answer = web.ChartAnswer("IBM", period1, (now + 86400) * 1000);
            const std::vector<std::int64_t> stamps = Timestamps(answer);
            ASSERT_GE(stamps.size(), 2u) << answer.substr(0, 400);
            EXPECT_EQ(stamps.back(), lastTrade);
            // The day before the newest is a past day, stamped at its open.
            Stamp before{c.lastDay.day - 1, 0};
            while (!before.IsWeekday())
                --before.day;
            EXPECT_EQ(stamps[stamps.size() - 2], UnixOf(Stamp{before.day, kOpen}));
            EXPECT_EQ(MetaValue(answer, "exchangeTimezoneName"), "America/New_York");
            EXPECT_EQ(MetaValue(answer, "gmtoffset"), std::to_string(c.gmtOffset));
            EXPECT_EQ(MetaValue(answer, "timezone"), c.zone);
            EXPECT_EQ(MetaValue(answer, "regularMarketTime"), std::to_string(lastTrade));
        }
    }
}

// A poll whose clock runs a moment behind the served one (its period2 before
// the last trade) gets today's entry all the same, stamped at its last trade;
// a range that starts after the last trade gets no entry of that day.
TEST(WebStandinStamps, ARangeReachingIntoTodaysTradingGetsToday)
{
    const Stamp served = Stamp::Of(2026, 12, 15, 11, 0, 17);
    const std::int64_t now = UnixOf(served);
    standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, Market());
    const std::vector<std::int64_t> behind = Timestamps(web.ChartAnswer("IBM", now - 5 * 86400, (now - 7) * 1000));
    ASSERT_FALSE(behind.empty());
    EXPECT_EQ(behind.back(), now) << "today, at its last trade";
    const std::vector<std::int64_t> after = Timestamps(web.ChartAnswer("IBM", now + 60, (now + 120) * 1000));
    EXPECT_TRUE(after.empty()) << after.size() << " entries";
}

// The client finds each list by the first place its key's letters stand: the
// meta holds none of them, so each first place is the list's own.
TEST(WebStandinStamps, TheMetaHoldsNoKeyOfTheLists)
{
    const std::int64_t now = UnixOf(Stamp::Of(2026, 12, 15, 11, 0));
    standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, Market());
    const std::string answer = web.ChartAnswer("IBM", now - 5 * 86400, now * 1000);
    ASSERT_NE(answer.find("\"gmtoffset\""), std::string::npos) << "no meta to look at";
    for (const std::string key : {"open", "high", "low", "close", "volume", "timestamp"})
        EXPECT_EQ(answer.find(key), answer.find("\"" + key + "\":[") + 1) << key;
}

} // namespace
