// The days the service's answers tell apart from a table exchange's hours,
// as the quote poll and a stock's details take them: Thanksgiving 2026 in
// New York (Thursday 26 November, no session: the answers tell Friday's
// period while the days show no trade on Thursday) and the day after it
// (Friday 27 November, a half day closing at 13:00). The poll asks no quote
// and no history on the holiday, stops 70 minutes after the half day's
// close and dates its quotes at that close; every other day keeps the
// table's 09:30 to 16:00.
#include "marketdata/AnswerSessions.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"

#include "tests/marketdata/ZoneMoments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace api::YQ;

using qrn::test::SecondsAt;
using qrn::test::UtcOf;

constexpr const char* kNy = "America/New_York";

// A chart answer of IBM on the New York exchange: one trade a day at the
// days' opens (the last one at `lastTrade`), and the regular trading period
// from `start` to `end`.
std::string Answer(const std::vector<long long>& trades, long long start, long long end)
{
    std::string stamps, prices;
    for (std::size_t i = 0; i < trades.size(); ++i) {
        if (i > 0) {
            stamps += ',';
            prices += ',';
        }
        stamps += std::to_string(trades[i]);
        prices += "10";
    }
    return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\",\"exchangeName\":\"NYQ\","
           "\"exchangeTimezoneName\":\"America/New_York\",\"regularMarketTime\":" +
           std::to_string(trades.back()) + ",\"currentTradingPeriod\":{\"regular\":{\"start\":" +
           std::to_string(start) + ",\"end\":" + std::to_string(end) + "}}},\"timestamp\":[" + stamps +
           "],\"indicators\":{\"quote\":[{\"open\":[" + prices + "],\"high\":[" + prices + "],\"low\":[" + prices +
           "],\"close\":[" + prices + "],\"volume\":[" + prices + "]}],\"adjclose\":[{\"adjclose\":[" + prices +
           "]}]}}],\"error\":null}}";
}

long long Ny(int day, int hour, int minute)
{
    return SecondsAt(kNy, 2026, 11, day, hour, minute);
}

// The days before Thanksgiving, each traded at its open.
std::vector<long long> DaysUpToWednesday()
{
    return {Ny(23, 9, 30), Ny(24, 9, 30), Ny(25, 9, 30)};
}

// One poll of IBM at a New York moment, answered with `answer`: whether its
// quote was asked, the quotes' times on New York's clock, and whether the
// history was asked (the opening minute).
struct PollSeen {
    int fetched = 0;
    std::vector<std::string> stamped;
    int histories = 0;
};

PollSeen PollAt(long long moment, const std::string& answer, AnswerSessions& sessions)
{
    PollSeen seen;
    PollServices s;
    s.chartHost = "h:1";
    s.nowUtc = [moment] { return UtcOf(moment); };
    s.fetch = [&](const std::string&, std::string& text) {
        ++seen.fetched;
        text = answer;
        return true;
    };
    s.post = [&](std::unique_ptr<QuoteBatch> batch) {
        for (const QuoteRecord& q : batch->quotes)
            seen.stamped.push_back(q.time.Format("%Y-%m-%d %H:%M"));
        return true;
    };
    s.requestHistory = [&](const QuoteSubscription&) { ++seen.histories; };
    s.sessions = &sessions;
    PollQuotes({{"IBM", "NYQ"}}, s);
    return seen;
}

// A poll at a moment and what it is to ask: the quote (dated `stamped` on
// New York's clock), and the history of the opening minute.
struct PollCase {
    const char* what;
    long long at;
    bool polled;
    const char* stamped;
    int histories;
};

void ExpectPolls(const std::vector<PollCase>& cases, const std::string& answer, AnswerSessions& sessions)
{
    for (const PollCase& p : cases) {
        const PollSeen seen = PollAt(p.at, answer, sessions);
        EXPECT_EQ(seen.fetched, p.polled ? 1 : 0) << p.what;
        EXPECT_EQ(seen.stamped, p.polled ? std::vector<std::string>{p.stamped} : std::vector<std::string>{})
            << p.what;
        EXPECT_EQ(seen.histories, p.histories) << p.what;
    }
}

// What the history answered at `moment` told.
void TellHistory(AnswerSessions& sessions, const std::string& answer, long long moment)
{
    const HistoryParse history = ParseHistoryAnswer(answer, DatingOf("NYQ", moment));
    ASSERT_FALSE(history.bars.empty());
    sessions.Tell("IBM", "NYQ", history.told);
}

} // namespace

// Told on Friday morning: the half day's period. The poll keeps it until
// 70 minutes after 13:00, dates the quotes at 13:00, and the stock's
// details carry the day; Monday keeps the table's hours.
TEST(ToldDaysPollTest, AHalfDayToldByTheServiceEndsAtItsClose)
{
    AnswerSessions sessions;
    std::vector<long long> trades = DaysUpToWednesday();
    trades.push_back(Ny(27, 9, 45));
    const std::string friday = Answer(trades, Ny(27, 9, 30), Ny(27, 13, 0));
    TellHistory(sessions, friday, Ny(27, 9, 50));

    ExpectPolls({{"Friday 12:00", Ny(27, 12, 0), true, "2026-11-27 13:00", 0},
                 {"Friday 14:05, 65 minutes after the early close", Ny(27, 14, 5), true, "2026-11-27 13:00", 0},
                 {"Friday 14:15, 75 minutes after the early close", Ny(27, 14, 15), false, "", 0},
                 {"Friday 16:30, in the table's hours", Ny(27, 16, 30), false, "", 0}},
                friday, sessions);
    // The details the chart takes hold the day.
    const std::optional<ExchangeDescription> described = sessions.Describe("IBM", "NYQ", UtcOf(Ny(27, 12, 0)));
    ASSERT_TRUE(described.has_value());
    ASSERT_TRUE(described->days);
    const auto half = described->days->find(DayNumberOf(COleDateTime(2026, 11, 27, 0, 0, 0)));
    ASSERT_NE(half, described->days->end());
    EXPECT_TRUE(half->second.trades);
    EXPECT_EQ(half->second.close, COleDateTime(2026, 11, 27, 13, 0, 0));

    // Monday's answers tell Monday's regular period: the table's hours.
    trades.push_back(Ny(30, 9, 40));
    const std::string monday = Answer(trades, Ny(30, 9, 30), Ny(30, 16, 0));
    ExpectPolls({{"Monday 15:00", Ny(30, 15, 0), true, "2026-11-30 16:00", 0},
                 {"Monday 17:00, 60 minutes after the table's close", Ny(30, 17, 0), true, "2026-11-30 16:00", 0}},
                monday, sessions);
}

// Told on Thanksgiving morning: Friday's period, and no trade on Thursday.
// No quote and no opening history is asked on Thursday; Friday is polled.
TEST(ToldDaysPollTest, ADayTheServiceTellsNoSessionForAsksNothing)
{
    AnswerSessions sessions;
    std::vector<long long> trades = DaysUpToWednesday();
    const std::string thursday = Answer(trades, Ny(27, 9, 30), Ny(27, 13, 0));
    TellHistory(sessions, thursday, Ny(26, 9, 0));

    ExpectPolls({{"Thursday 09:30, the table's opening minute", Ny(26, 9, 30), false, "", 0},
                 {"Thursday 12:00", Ny(26, 12, 0), false, "", 0},
                 {"Thursday 16:30", Ny(26, 16, 30), false, "", 0}},
                thursday, sessions);
    // Friday opens as told.
    trades.push_back(Ny(27, 9, 35));
    const std::string friday = Answer(trades, Ny(27, 9, 30), Ny(27, 13, 0));
    ExpectPolls({{"Friday 09:30, its opening minute", Ny(27, 9, 30), true, "2026-11-27 13:00", 1}}, friday, sessions);
    const std::optional<ExchangeDescription> described = sessions.Describe("IBM", "NYQ", UtcOf(Ny(27, 12, 0)));
    ASSERT_TRUE(described.has_value() && described->days);
    const auto holiday = described->days->find(DayNumberOf(COleDateTime(2026, 11, 26, 0, 0, 0)));
    ASSERT_NE(holiday, described->days->end());
    EXPECT_FALSE(holiday->second.trades);
}

// A day the answers show traded is no holiday, whatever period they tell;
// a told period longer than the table's day leaves the table's hours.
TEST(ToldDaysPollTest, ATradedDayAndALongerPeriodKeepTheTablesHours)
{
    AnswerSessions sessions;
    std::vector<long long> trades = DaysUpToWednesday();
    // Wednesday evening, after its close, the service already tells
    // Thursday's period (longer than the table's day).
    TellHistory(sessions, Answer(trades, Ny(26, 8, 0), Ny(26, 17, 0)), Ny(25, 18, 0));
    ExpectPolls({{"Wednesday's grace after its close", Ny(25, 16, 30), true, "2026-11-25 16:00", 0}},
                Answer(trades, Ny(26, 8, 0), Ny(26, 17, 0)), sessions);
    EXPECT_FALSE(sessions.DaysOf("IBM")) << "no day told apart";
    // A trade of Wednesday, dated at the table's close.
    ExpectPolls({{"Thursday 16:30", Ny(26, 16, 30), true, "2026-11-25 16:00", 0}},
                Answer(trades, Ny(26, 8, 0), Ny(26, 17, 0)), sessions);
}
