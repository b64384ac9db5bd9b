// The quote poll of a symbol whose exchange code the exchange table lacks:
// it is polled in the session its answers tell (their meta's zone and
// regular trading period), else at any hour; its opening-minute history
// request and its quote's time follow that session.
#include "marketdata/AnswerSessions.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"

#include "tests/marketdata/AnsweringPoll.h"
#include "tests/marketdata/ZoneMoments.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace api::YQ;

using qrn::test::SecondsAt;
using qrn::test::ServicesAnswering;

// A chart answer of one day (Monday 2 March 2026 at the session's open),
// its meta naming the zone and, when given, the regular trading period of
// Tuesday 3 March from `open` to `close` on that zone's clock.
struct TradingDay {
    int openHour, openMinute, closeHour, closeMinute;
};
std::string Answer(const std::string& symbol, const char* zone, int offset, std::optional<TradingDay> period)
{
    std::string meta = "\"symbol\":\"" + symbol + "\",\"exchangeTimezoneName\":\"" + zone +
                       "\",\"gmtoffset\":" + std::to_string(offset);
    long long stamp = SecondsAt(zone, 2026, 3, 2, 10, 0);
    if (period) {
        const long long start = SecondsAt(zone, 2026, 3, 3, period->openHour, period->openMinute);
        const long long end = SecondsAt(zone, 2026, 3, 3, period->closeHour, period->closeMinute);
        meta += ",\"currentTradingPeriod\":{\"pre\":{\"start\":" + std::to_string(start - 3600) +
                ",\"end\":" + std::to_string(start) + "},\"regular\":{\"start\":" +
                std::to_string(start) + ",\"end\":" + std::to_string(end) + ",\"gmtoffset\":" +
                std::to_string(offset) + "}}";
        stamp = SecondsAt(zone, 2026, 3, 2, period->openHour, period->openMinute);
    }
    return "{\"chart\":{\"result\":[{\"meta\":{" + meta + "},\"timestamp\":[" + std::to_string(stamp) +
           "],\"indicators\":{\"quote\":[{\"open\":[10],\"high\":[11],\"low\":[9],\"close\":[10.5],\"volume\":[7]}],"
           "\"adjclose\":[{\"adjclose\":[10.5]}]}}],\"error\":null}}";
}

struct PollCase {
    const char* what;
    const char* symbol;
    const char* code;       // the subscription's exchange code
    const char* zone;       // the answer's zone
    int offset;             // its "gmtoffset" in March
    std::optional<TradingDay> period;
    const char* pollZone;   // the zone the poll's moment is given in
    int day, hour, minute;  // the poll's moment on that clock, March 2026
    bool polled;
    bool historyAsked;
    int quoteHour, quoteMinute;  // the quote's time of day
};

const TradingDay kTokyo{9, 0, 15, 30};
const TradingDay kNewYork{9, 30, 16, 0};

const PollCase kCases[] = {
    {"Tokyo's morning", "7203.T", "JPX", "Asia/Tokyo", 32400, kTokyo, "America/New_York", 2, 22, 30, true, false, 15,
     30},
    {"New York's noon", "7203.T", "JPX", "Asia/Tokyo", 32400, kTokyo, "America/New_York", 2, 12, 0, false, false, 0, 0},
    {"Tokyo's open", "7203.T", "JPX", "Asia/Tokyo", 32400, kTokyo, "Asia/Tokyo", 3, 9, 0, true, true, 15, 30},
    {"Tokyo's close and 69 minutes", "7203.T", "JPX", "Asia/Tokyo", 32400, kTokyo, "Asia/Tokyo", 3, 16, 39, true,
     false, 15, 30},
    {"a minute later", "7203.T", "JPX", "Asia/Tokyo", 32400, kTokyo, "Asia/Tokyo", 3, 16, 41, false, false, 0, 0},
    {"New York's open", "FUND", "BTS", "America/New_York", -18000, kNewYork, "America/New_York", 2, 9, 30, true,
     true, 16, 0},
    {"New York's afternoon", "FUND", "BTS", "America/New_York", -18000, kNewYork, "America/New_York", 2, 14, 0,
     true, false, 16, 0},
    {"New York's night", "FUND", "BTS", "America/New_York", -18000, kNewYork, "America/New_York", 2, 22, 0, false,
     false, 0, 0},
    {"no period: noon UTC", "ODD", "XYZ", "Europe/London", 0, std::nullopt, "UTC", 2, 12, 0, true, false, 23, 59},
    {"no period: 03:30 UTC", "ODD", "XYZ", "Europe/London", 0, std::nullopt, "UTC", 3, 3, 30, true, false, 23, 59},
};

// The session comes from the symbol's history answer (as the client
// remembers it when the history arrives); the poll then decides by it.
TEST(AnswerSessionPollTest, ACodeTheTableLacksIsPolledInTheSessionItsAnswerTells)
{
    for (const PollCase& c : kCases) {
        const std::string answer = Answer(c.symbol, c.zone, c.offset, c.period);
        const long long moment = SecondsAt(c.pollZone, 2026, 3, c.day, c.hour, c.minute);
        AnswerSessions sessions;
        const HistoryParse history = ParseHistoryAnswer(answer, DatingOf(c.code, moment));
        ASSERT_EQ(history.bars.size(), 1u) << c.what;
        sessions.Tell(c.symbol, c.code, history.told);
        EXPECT_EQ(history.told.session.has_value(), c.period.has_value()) << c.what;

        std::vector<std::unique_ptr<QuoteBatch>> batches;
        int fetched = 0, historyAsked = 0;
        PollServices s = ServicesAnswering(answer, moment, fetched, sessions);
        s.post = [&](std::unique_ptr<QuoteBatch> batch) {
            batches.push_back(std::move(batch));
            return true;
        };
        s.requestHistory = [&](const QuoteSubscription&) { ++historyAsked; };
        PollQuotes({{c.symbol, c.code}}, s);
        EXPECT_EQ(fetched, c.polled ? 1 : 0) << c.what;
        EXPECT_EQ(historyAsked, c.historyAsked ? 1 : 0) << c.what;
        ASSERT_EQ(batches.size(), c.polled ? 1u : 0u) << c.what;
        if (!c.polled)
            continue;
        ASSERT_EQ(batches[0]->quotes.size(), 1u) << c.what;
        EXPECT_EQ(batches[0]->quotes[0].time.GetHour(), c.quoteHour) << c.what << ": the session's close";
        EXPECT_EQ(batches[0]->quotes[0].time.GetMinute(), c.quoteMinute) << c.what << ": the session's close";
    }
}

// Each quote's answer tells the session again: a symbol first polled at any
// hour (no session told yet) keeps to the session its quote's answer tells.
TEST(AnswerSessionPollTest, AQuotesAnswerTellsTheSessionAgain)
{
    const std::string answer = Answer("7203.T", "Asia/Tokyo", 32400, kTokyo);
    AnswerSessions sessions;
    int fetched = 0;
    long long moment = SecondsAt("Asia/Tokyo", 2026, 3, 3, 12, 0);
    PollServices s = ServicesAnswering(answer, moment, fetched, sessions);
    PollQuotes({{"7203.T", "JPX"}}, s);
    EXPECT_EQ(fetched, 1) << "no session told yet: any hour";
    ASSERT_TRUE(sessions.Find("7203.T").has_value());
    moment = SecondsAt("Asia/Tokyo", 2026, 3, 3, 20, 0);
    PollQuotes({{"7203.T", "JPX"}}, s);
    EXPECT_EQ(fetched, 1) << "Tokyo's evening: outside the told session";
}

} // namespace
