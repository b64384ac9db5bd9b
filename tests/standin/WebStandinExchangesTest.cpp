// The web stand-in's stocks of other exchanges than New York's: a New York
// fund the service lists under "BTS" and a Tokyo stock under "JPX", neither
// a code of the program's exchange table. Each chart answer dates the days by
// the exchange's own clock (Tokyo's past days at 09:00 Tokyo), stamps the
// newest day at its last trade in the exchange's session, and names the
// exchange's zone and its current trading day's periods in its "meta", as the
// service does for every stock (New York's included); the look-up gives
// each its exchange code.
#include "standin/WebStandin.h"
#include "tests/standin/ChartAnswerArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using qrn::test::ChartAnswerArray;

using standin::Stamp;

constexpr std::int64_t kDay1970 = 25569;
constexpr int kTokyoOffset = 9 * 3600;
constexpr const char* kTokyoStock = "9999.T";
constexpr const char* kFund = "QRNF";

// A market made on Monday 2026-12-21, so that every day asked lies in its
// generated history whatever the computer's date.
std::shared_ptr<standin::SampleMarket> Market()
{
    static auto market = std::make_shared<standin::SampleMarket>(std::string(), Stamp::Of(2026, 12, 21, 12, 0));
    return market;
}

std::int64_t UnixOfNewYork(const Stamp& newYork)
{
    return standin::NewYorkToUtc(newYork).Seconds() - kDay1970 * 86400;
}

// Tokyo keeps UTC+9 all year.
std::int64_t UnixOfTokyo(const Stamp& tokyo)
{
    return tokyo.Seconds() - kTokyoOffset - kDay1970 * 86400;
}

// The text of the first value of `key` from `from` on: a number as it
// stands, a string without its quotes.
std::string ValueAfter(const std::string& answer, std::size_t from, const std::string& key)
{
    const std::size_t at = from == std::string::npos ? from : answer.find("\"" + key + "\":", from);
    if (at == std::string::npos)
        return "(missing)";
    std::size_t begin = at + key.size() + 3;
    const bool text = answer[begin] == '"';
    begin += text ? 1 : 0;
    const std::size_t end = answer.find_first_of(text ? "\"" : ",}", begin);
    return answer.substr(begin, end - begin);
}

std::string MetaValue(const std::string& answer, const std::string& key)
{
    return ValueAfter(answer, answer.find("\"meta\":{"), key);
}

// A value of one of the periods of "currentTradingPeriod" ("pre", "regular", "post").
std::string PeriodValue(const std::string& answer, const std::string& period, const std::string& key)
{
    const std::size_t trading = answer.find("\"currentTradingPeriod\":{");
    const std::size_t at = trading == std::string::npos ? trading : answer.find("\"" + period + "\":{", trading);
    return ValueAfter(answer, at, key);
}

std::string Text(std::int64_t n)
{
    return std::to_string(n);
}

struct Case {
    const char* when;
    const char* symbol;
    Stamp served;          // New York
    std::int64_t lastStamp;  // the newest day's stamp
    std::int64_t pastStamp;  // the day before it, stamped at its open
    const char* zoneName;
    int gmtOffset;
    const char* zone;
    std::int64_t regularStart, regularEnd;  // the current trading day's session
};

// Tuesday 2026-12-15 22:30 New York is Wednesday 12:30 in Tokyo.
const Case kCases[] = {
    {"Tokyo in its session", kTokyoStock, Stamp::Of(2026, 12, 15, 22, 30, 17),
     UnixOfTokyo(Stamp::Of(2026, 12, 16, 12, 30, 17)), UnixOfTokyo(Stamp::Of(2026, 12, 15, 9, 0)), "Asia/Tokyo",
     32400, "JST", UnixOfTokyo(Stamp::Of(2026, 12, 16, 9, 0)), UnixOfTokyo(Stamp::Of(2026, 12, 16, 15, 30))},
    {"Tokyo before its open: yesterday's close", kTokyoStock, Stamp::Of(2026, 12, 15, 11, 0),
     UnixOfTokyo(Stamp::Of(2026, 12, 15, 15, 30, 2)), UnixOfTokyo(Stamp::Of(2026, 12, 14, 9, 0)), "Asia/Tokyo",
     32400, "JST", UnixOfTokyo(Stamp::Of(2026, 12, 16, 9, 0)), UnixOfTokyo(Stamp::Of(2026, 12, 16, 15, 30))},
    {"Tokyo's Saturday: Friday's close and session", kTokyoStock, Stamp::Of(2026, 12, 18, 12, 0),
     UnixOfTokyo(Stamp::Of(2026, 12, 18, 15, 30, 2)), UnixOfTokyo(Stamp::Of(2026, 12, 17, 9, 0)), "Asia/Tokyo",
     32400, "JST", UnixOfTokyo(Stamp::Of(2026, 12, 18, 9, 0)), UnixOfTokyo(Stamp::Of(2026, 12, 18, 15, 30))},
    {"Tokyo in its session in New York's summer", kTokyoStock, Stamp::Of(2026, 7, 14, 21, 0),
     UnixOfTokyo(Stamp::Of(2026, 7, 15, 10, 0)), UnixOfTokyo(Stamp::Of(2026, 7, 14, 9, 0)), "Asia/Tokyo", 32400,
     "JST", UnixOfTokyo(Stamp::Of(2026, 7, 15, 9, 0)), UnixOfTokyo(Stamp::Of(2026, 7, 15, 15, 30))},
    {"the BTS fund in New York's session", kFund, Stamp::Of(2026, 12, 15, 11, 0, 17),
     UnixOfNewYork(Stamp::Of(2026, 12, 15, 11, 0, 17)), UnixOfNewYork(Stamp::Of(2026, 12, 14, 9, 30)),
     "America/New_York", -18000, "EST", UnixOfNewYork(Stamp::Of(2026, 12, 15, 9, 30)),
     UnixOfNewYork(Stamp::Of(2026, 12, 15, 16, 0))},
    {"a New York stock after a summer close", "IBM", Stamp::Of(2026, 7, 14, 23, 0),
     UnixOfNewYork(Stamp::Of(2026, 7, 14, 16, 0, 2)), UnixOfNewYork(Stamp::Of(2026, 7, 13, 9, 30)),
     "America/New_York", -14400, "EDT", UnixOfNewYork(Stamp::Of(2026, 7, 14, 9, 30)),
     UnixOfNewYork(Stamp::Of(2026, 7, 14, 16, 0))},
};

TEST(WebStandinExchanges, EachAnswerIsDatedAndItsMetaFilledByItsExchangesClock)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.when);
        const std::int64_t now = UnixOfNewYork(c.served);
        standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, Market());
        for (const std::int64_t period1 : {std::int64_t{0}, now - 5 * 86400}) {
            SCOPED_TRACE(period1 == 0 ? "the history" : "a quote poll");
            const std::string answer = web.ChartAnswer(c.symbol, period1, (now + 86400) * 1000);
            const std::vector<double> stamps = ChartAnswerArray(answer, "timestamp");
            ASSERT_GE(stamps.size(), 2u) << answer.substr(0, 600);
            EXPECT_EQ(static_cast<std::int64_t>(stamps.back()), c.lastStamp);
            EXPECT_EQ(static_cast<std::int64_t>(stamps[stamps.size() - 2]), c.pastStamp);
            EXPECT_EQ(MetaValue(answer, "exchangeTimezoneName"), c.zoneName);
            EXPECT_EQ(MetaValue(answer, "gmtoffset"), Text(c.gmtOffset));
            EXPECT_EQ(MetaValue(answer, "timezone"), c.zone);
            EXPECT_EQ(MetaValue(answer, "regularMarketTime"), Text(c.lastStamp));
            EXPECT_EQ(PeriodValue(answer, "regular", "start"), Text(c.regularStart));
            EXPECT_EQ(PeriodValue(answer, "regular", "end"), Text(c.regularEnd));
            EXPECT_EQ(PeriodValue(answer, "regular", "timezone"), c.zone);
            EXPECT_EQ(PeriodValue(answer, "regular", "gmtoffset"), Text(c.gmtOffset));
            // The pre-market ends and the after hours begin with the session.
            EXPECT_EQ(PeriodValue(answer, "pre", "end"), Text(c.regularStart));
            EXPECT_EQ(PeriodValue(answer, "post", "start"), Text(c.regularEnd));
        }
    }
}

// Tokyo's newest day forms while Tokyo's session runs, and stands still in
// its night (New York's day).
TEST(WebStandinExchanges, TheTokyoStocksDayMovesInTokyosSessionOnly)
{
    struct Poll {
        const char* when;
        Stamp served;  // New York
        bool moves;
    };
    const Poll polls[] = {
        {"Tokyo's morning", Stamp::Of(2026, 12, 15, 20, 30), true},
        {"Tokyo's afternoon", Stamp::Of(2026, 12, 16, 0, 10), true},
        {"New York's session, Tokyo's night", Stamp::Of(2026, 12, 15, 11, 0), false},
    };
    for (const Poll& p : polls) {
        SCOPED_TRACE(p.when);
        std::vector<double> volumes;
        for (const int later : {0, 120}) {
            const std::int64_t now = UnixOfNewYork(p.served) + later;
            standin::WebStandin web({"127.0.0.1", 0, [now] { return now; }, {}}, Market());
            const std::vector<double> volume =
                ChartAnswerArray(web.ChartAnswer(kTokyoStock, now - 5 * 86400, now * 1000), "volume");
            ASSERT_FALSE(volume.empty()) << "no day";
            volumes.push_back(volume.back());
        }
        if (p.moves) {
            EXPECT_GT(volumes[1], volumes[0]) << "the day's volume grows with its minutes";
        } else {
            EXPECT_EQ(volumes[1], volumes[0]);
        }
    }
}

// The look-up (the program's symbol details on the web) names each stock's
// exchange code.
TEST(WebStandinExchanges, TheLookUpGivesEachStockItsExchangeCode)
{
    standin::WebStandin web({"127.0.0.1", 0, {}, {}}, Market());
    const std::pair<const char*, const char*> codes[] = {{kTokyoStock, "JPX"}, {kFund, "BTS"}, {"IBM", "NYQ"}};
    for (const auto& [symbol, code] : codes) {
        const std::string answer = web.AutocompleteAnswer(symbol);
        const std::size_t hit = answer.find(std::string("{\"symbol\":\"") + symbol + "\"");
        ASSERT_NE(hit, std::string::npos) << answer;
        EXPECT_EQ(ValueAfter(answer, hit, "exch"), code) << symbol;
    }
}

} // namespace
