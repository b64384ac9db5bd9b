// The quote poll of a symbol whose exchange code the exchange table lacks,
// against the regular trading periods its answers tell: a session of about
// 23 hours, one whose 70 minutes after the close pass midnight, one across
// midnight on its own clock, and periods that are no session (negative,
// shifted by a year, absurd, the 64-bit extremes), which are not taken and
// are told once in the error log; the exchange's weekend on its own clock,
// a session that opens the evening before counting as the next day's; the
// coming session's period, told before the open, taken whatever the last
// trade's time; and a period that changes with every answer, told once.
#include "foundation/Log.h"
#include "marketdata/AnswerSessions.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"
#include "tests/support/TestData.h"

#include "tests/marketdata/AnsweringPoll.h"
#include "tests/marketdata/ZoneMoments.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace api::YQ;

using qrn::test::SecondsAt;
using qrn::test::ServicesAnswering;

// A chart answer of one trade at `trade` whose meta names the zone, the
// last trade's time (the trade, unless written otherwise), and the regular
// trading period as written.
std::string Answer(const std::string& symbol, const char* zone, long long trade, const std::string& start,
                   const std::string& end, const std::string& lastTrade = {})
{
    return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"" + symbol + "\",\"exchangeName\":\"XFT\"," +
           "\"exchangeTimezoneName\":\"" + zone +
           "\",\"regularMarketTime\":" + (lastTrade.empty() ? std::to_string(trade) : lastTrade) +
           ",\"currentTradingPeriod\":{\"regular\":{\"start\":" + start + ",\"end\":" + end +
           "}}},\"timestamp\":[" + std::to_string(trade) +
           "],\"indicators\":{\"quote\":[{\"open\":[10],\"high\":[11],\"low\":[9],\"close\":[10.5],\"volume\":[7]}],"
           "\"adjclose\":[{\"adjclose\":[10.5]}]}}],\"error\":null}}";
}

constexpr const char* kNy = "America/New_York";
// Tuesday 3 March 2026 in New York.
constexpr int kTuesday = 3;

struct ToldCase {
    const char* what;
    // The period as the answer writes it: times of a day on New York's clock
    // (the day given, March 2026), or literal text when `literal` is set.
    int startDay, startHour, startMinute, endDay, endHour, endMinute;
    const char* literalStart;
    const char* literalEnd;
    int tradeDay, tradeHour, tradeMinute;  // the last trade (the answer's time), New York
    int pollDay, pollHour, pollMinute;     // the poll's moment, New York
    bool polled;
    const char* stamped;  // the quote's time on New York's clock ("" when not polled)
    bool toldNotTaken;    // the period is told in the error log as not taken
};

const ToldCase kCases[] = {
    // A session of 23 hours (17:00 to 16:00): its 70 minutes after the
    // close reach past the next open, so every minute of a weekday is polled.
    {"23 hours, in its night", 2, 17, 0, 3, 16, 0, nullptr, nullptr, kTuesday, 10, 0, kTuesday, 3, 0, true,
     "2026-03-03 16:00", false},
    {"23 hours, its hour's pause", 2, 17, 0, 3, 16, 0, nullptr, nullptr, kTuesday, 10, 0, kTuesday, 16, 30, true,
     "2026-03-03 16:00", false},
    {"23 hours from 18:00, at 17:30", 2, 18, 0, 3, 17, 0, nullptr, nullptr, kTuesday, 10, 0, kTuesday, 17, 30, true,
     "2026-03-03 17:00", false},
    {"23 hours, a trade after its open closes the next day", 3, 18, 0, 4, 17, 0, nullptr, nullptr, kTuesday, 19, 0,
     kTuesday, 20, 0, true, "2026-03-04 17:00", false},
    // A close at 23:30: its 70 minutes end at 00:40 the next day.
    {"a close at 23:30, polled at 00:20", 3, 15, 0, 3, 23, 30, nullptr, nullptr, kTuesday, 16, 0, 4, 0, 20, true,
     "2026-03-03 23:30", false},
    {"a close at 23:30, not at 00:45", 3, 15, 0, 3, 23, 30, nullptr, nullptr, kTuesday, 16, 0, 4, 0, 45, false, "",
     false},
    // A session across midnight (20:00 to 04:00): a trade of its evening
    // closes the next morning, after the trade.
    {"across midnight, its evening", 3, 20, 0, 4, 4, 0, nullptr, nullptr, kTuesday, 21, 0, kTuesday, 22, 0, true,
     "2026-03-04 04:00", false},
    {"across midnight, its morning", 3, 20, 0, 4, 4, 0, nullptr, nullptr, 4, 2, 0, 4, 3, 0, true,
     "2026-03-04 04:00", false},
    {"across midnight, at noon", 3, 20, 0, 4, 4, 0, nullptr, nullptr, kTuesday, 21, 0, 4, 12, 0, false, "", false},
    // Periods that are no session: not taken (the poll keeps any hour, with
    // no session told), told in the error log.
    {"negative", 0, 0, 0, 0, 0, 0, "-3600", "-1", kTuesday, 10, 0, kTuesday, 12, 0, true, "2026-03-03 23:59", true},
    {"a year away at another time", 0, 0, 0, 0, 0, 0, "1804136400", "1804140000", kTuesday, 10, 0, kTuesday, 12, 0,
     true, "2026-03-03 23:59", true},
    {"absurd", 0, 0, 0, 0, 0, 0, "-4000000000", "1772550000", kTuesday, 10, 0, kTuesday, 12, 0, true,
     "2026-03-03 23:59", true},
    {"64-bit extremes", 0, 0, 0, 0, 0, 0, "-9223372036854775808", "9223372036854775807", kTuesday, 10, 0, kTuesday,
     12, 0, true, "2026-03-03 23:59", true},
    {"ends before it starts", 3, 16, 0, 3, 9, 30, nullptr, nullptr, kTuesday, 10, 0, kTuesday, 12, 0, true,
     "2026-03-03 23:59", true},
    // The exchange's weekend: Saturday 7 March, within the session's hours.
    {"a Saturday", 6, 9, 30, 6, 16, 0, nullptr, nullptr, 6, 15, 0, 7, 11, 0, false, "", false},
    // A session that opens the evening before belongs to the day it closes
    // on: Friday evening's is Saturday's, Sunday evening's Monday's.
    {"Friday evening's session is Saturday's", 6, 20, 0, 7, 4, 0, nullptr, nullptr, 5, 21, 0, 7, 3, 0, false, "",
     false},
    {"Sunday evening's session is Monday's", 8, 20, 0, 9, 4, 0, nullptr, nullptr, 8, 21, 0, 8, 22, 0, true,
     "2026-03-09 04:00", false},
};

std::string PeriodEnd(const ToldCase& c, bool start)
{
    if (start && c.literalStart)
        return c.literalStart;
    if (!start && c.literalEnd)
        return c.literalEnd;
    return std::to_string(start ? SecondsAt(kNy, 2026, 3, c.startDay, c.startHour, c.startMinute)
                                : SecondsAt(kNy, 2026, 3, c.endDay, c.endHour, c.endMinute));
}

TEST(ToldSessionPollTest, APollFollowsTheToldSessionWholeAndTakesOnlyARealOne)
{
    static int run = 0;  // the symbols are new in each run: each is told once a run
    ++run;
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const ToldCase& c = kCases[i];
        const std::string symbol = "T" + std::to_string(run) + "-" + std::to_string(i);
        symbols.push_back(symbol);
        const long long trade = SecondsAt(kNy, 2026, 3, c.tradeDay, c.tradeHour, c.tradeMinute);
        const long long moment = SecondsAt(kNy, 2026, 3, c.pollDay, c.pollHour, c.pollMinute);
        const std::string answer = Answer(symbol, kNy, trade, PeriodEnd(c, true), PeriodEnd(c, false));
        AnswerSessions sessions;
        const HistoryParse history = ParseHistoryAnswer(answer, DatingOf("XFT", trade + 60));
        ASSERT_EQ(history.bars.size(), 1u) << c.what;
        EXPECT_EQ(history.told.session.has_value(), !c.toldNotTaken) << c.what;
        sessions.Tell(symbol, "XFT", history.told);

        int fetched = 0;
        std::vector<std::unique_ptr<QuoteBatch>> batches;
        PollServices s = ServicesAnswering(answer, moment, fetched, sessions);
        s.post = [&](std::unique_ptr<QuoteBatch> batch) {
            batches.push_back(std::move(batch));
            return true;
        };
        PollQuotes({{symbol, "XFT"}}, s);
        EXPECT_EQ(fetched, c.polled ? 1 : 0) << c.what;
        if (!c.polled || batches.size() != 1 || batches[0]->quotes.size() != 1) {
            EXPECT_FALSE(c.polled) << c.what << ": no quote";
            continue;
        }
        // The quote's day at the close of its session (the "AllDay" row's
        // 23:59 for a symbol polled at any hour).
        EXPECT_EQ(batches[0]->quotes[0].time.Format("%Y-%m-%d %H:%M"), c.stamped) << c.what;
        // A period not taken leaves the session as it was: none told.
        EXPECT_EQ(sessions.Find(symbol).has_value(), !c.toldNotTaken) << c.what;
    }
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(log);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const std::string told = "Session of " + symbols[i] + ": the answer's regular trading period ";
        const std::size_t first = text.find(told);
        if (!kCases[i].toldNotTaken) {
            EXPECT_EQ(first, std::string::npos) << kCases[i].what;
            continue;
        }
        ASSERT_NE(first, std::string::npos) << kCases[i].what << "\n" << text;
        EXPECT_EQ(text.find(told, first + 1), std::string::npos) << kCases[i].what << ": told once";
    }
}

// A told session once taken is kept when a later answer tells a period
// that is no session: the quotes go on in it.
TEST(ToldSessionPollTest, APeriodNotTakenKeepsTheSessionToldBefore)
{
    const long long trade = SecondsAt(kNy, 2026, 3, kTuesday, 10, 0);
    const std::string good = Answer("KEEP", kNy, trade, std::to_string(SecondsAt(kNy, 2026, 3, kTuesday, 9, 30)),
                                    std::to_string(SecondsAt(kNy, 2026, 3, kTuesday, 16, 0)));
    const std::string bad = Answer("KEEP", kNy, trade, "-3600", "-1");
    AnswerSessions sessions;
    int fetched = 0;
    long long moment = SecondsAt(kNy, 2026, 3, kTuesday, 11, 0);
    std::string answer = good;
    const PollServices s = ServicesAnswering(answer, moment, fetched, sessions);
    PollQuotes({{"KEEP", "XFT"}}, s);
    ASSERT_TRUE(sessions.Find("KEEP").has_value());
    answer = bad;
    moment = SecondsAt(kNy, 2026, 3, kTuesday, 11, 2);
    PollQuotes({{"KEEP", "XFT"}}, s);
    EXPECT_EQ(fetched, 2) << "the session's quotes go on";
    moment = SecondsAt(kNy, 2026, 3, kTuesday, 11, 4);
    PollQuotes({{"KEEP", "XFT"}}, s);
    EXPECT_EQ(fetched, 3) << "the session's quotes go on";
    moment = SecondsAt(kNy, 2026, 3, kTuesday, 20, 0);
    PollQuotes({{"KEEP", "XFT"}}, s);
    EXPECT_EQ(fetched, 3) << "the session told before still holds";
}

// The chart answer's own exchange code chooses the table's row over the one
// the chart was looked up under: a look-up naming New York's exchange and an
// answer naming Tokyo's (by a code the table lacks, with Tokyo's zone, or
// by Osaka's row) date the days by Tokyo.
TEST(ToldSessionPollTest, TheAnswersOwnExchangeCodeDatesItsDays)
{
    struct Case {
        const char* answerCode;
        const char* askedCode;
        const char* dated;
    };
    const Case cases[] = {
        {"JPX", "NYQ", "2026-03-02"},  // a code the table lacks: the answer's zone
        {"OSA", "NYQ", "2026-03-02"},  // a code the table has: its row's zone
        {"NYQ", "OSA", "2026-03-01"},  // New York's row: Sunday evening in New York
        {"", "NYQ", "2026-03-01"},     // no code named: the look-up's
    };
    // Monday 2 March 2026 09:05 in Tokyo: Sunday 19:05 in New York.
    const long long trade = SecondsAt("Asia/Tokyo", 2026, 3, 2, 9, 5);
    for (const Case& c : cases) {
        std::string answer = Answer("7777.T", "Asia/Tokyo", trade, std::to_string(trade - 300),
                                    std::to_string(trade + 6 * 3600));
        const std::string named = std::string("\"exchangeName\":\"") + c.answerCode + "\",";
        answer.replace(answer.find("\"exchangeName\":\"XFT\","), std::string("\"exchangeName\":\"XFT\",").size(),
                       *c.answerCode ? named : std::string());
        const HistoryParse history = ParseHistoryAnswer(answer, DatingOf(c.askedCode, trade + 60));
        ASSERT_EQ(history.bars.size(), 1u) << c.answerCode;
        EXPECT_EQ(history.bars[0].GetDate().Format("%Y-%m-%d"), c.dated) << c.answerCode << " asked " << c.askedCode;
        const QuoteRecord quote = ParseChartQuote(answer, DatingOf(c.askedCode, trade + 60));
        ASSERT_EQ(quote.valid, 1) << c.answerCode;
        EXPECT_EQ(quote.time.Format("%Y-%m-%d"), c.dated) << c.answerCode << " asked " << c.askedCode;
    }
}

// The period of the coming session, told before its open, is taken: it
// lies within the longest closure of the market's now, whatever the last
// trade's time, which may be the Friday before or a day before a holiday.
// A last trade's time that is no real moment is itself told, not followed:
// a period of 1970 is no session of these days.
TEST(ToldSessionPollTest, TheComingSessionsPeriodIsTakenWhateverTheLastTradesTime)
{
    static int run = 0;
    ++run;
    struct Case {
        const char* what;
        int startDay, startHour, startMinute, endDay, endHour, endMinute;  // March 2026, New York
        const char* literalStart;  // or the period as written
        const char* literalEnd;
        const char* lastTrade;     // regularMarketTime as written; empty: Friday 6 March 16:00
        int nowDay, nowHour, nowMinute;  // the market's now, New York
        bool taken;
        bool polledNow;
        const char* told;  // what the error log tells of the symbol, "" nothing
    };
    const Case cases[] = {
        {"Monday's period before its open", 9, 9, 30, 9, 16, 0, nullptr, nullptr, "", 9, 8, 0, true, false, ""},
        {"Monday's period in its session", 9, 9, 30, 9, 16, 0, nullptr, nullptr, "", 9, 11, 0, true, true, ""},
        {"Tuesday's after Monday's holiday", 10, 9, 30, 10, 16, 0, nullptr, nullptr, "", 10, 7, 0, true, false, ""},
        {"the last session's through a closure of nine days", 6, 9, 30, 6, 16, 0, nullptr, nullptr, "", 15, 12, 0,
         true, false, ""},
        {"a period three weeks away", 30, 9, 30, 30, 16, 0, nullptr, nullptr, "", 9, 8, 0, false, true,
         "is not taken: it starts more than 14 days from the market's now"},
        {"a last trade at -1 and a period of 1970", 0, 0, 0, 0, 0, 0, "10800", "14400", "-1", 9, 8, 0, false, true,
         "the answer's regularMarketTime -1 is no real moment"},
        {"a last trade at -4e9", 9, 9, 30, 9, 16, 0, nullptr, nullptr, "-4000000000", 9, 8, 0, true, false,
         "the answer's regularMarketTime -4000000000 is no real moment"},
        {"a last trade at 2^31", 9, 9, 30, 9, 16, 0, nullptr, nullptr, "2147483648", 9, 8, 0, true, false,
         "the answer's regularMarketTime 2147483648 is no real moment"},
        // A last trade's time that is no number of seconds is refused and told.
        {"a last trade written as text", 9, 9, 30, 9, 16, 0, nullptr, nullptr, "\"1772830800\"", 9, 8, 0, true,
         false, "the answer's regularMarketTime \"1772830800\" is no number of seconds"},
        {"a last trade with a fraction", 9, 9, 30, 9, 16, 0, nullptr, nullptr, "1772830800.5", 9, 8, 0, true, false,
         "the answer's regularMarketTime 1772830800.5 is no number of seconds"},
        {"a last trade of null", 9, 9, 30, 9, 16, 0, nullptr, nullptr, "null", 9, 8, 0, true, false,
         "the answer's regularMarketTime null is no number of seconds"},
    };
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    std::vector<std::string> symbols;
    for (const Case& c : cases) {
        const std::string symbol = "C" + std::to_string(run) + "-" + std::to_string(symbols.size());
        symbols.push_back(symbol);
        const std::string start = c.literalStart
                                      ? c.literalStart
                                      : std::to_string(SecondsAt(kNy, 2026, 3, c.startDay, c.startHour, c.startMinute));
        const std::string end =
            c.literalEnd ? c.literalEnd : std::to_string(SecondsAt(kNy, 2026, 3, c.endDay, c.endHour, c.endMinute));
        const long long friday = SecondsAt(kNy, 2026, 3, 6, 16, 0);
        const std::string answer = Answer(symbol, kNy, friday, start, end, c.lastTrade);
        const long long now = SecondsAt(kNy, 2026, 3, c.nowDay, c.nowHour, c.nowMinute);
        const HistoryParse history = ParseHistoryAnswer(answer, DatingOf("XFT", now));
        ASSERT_EQ(history.bars.size(), 1u) << c.what;
        EXPECT_EQ(history.told.session.has_value(), c.taken) << c.what;
        AnswerSessions sessions;
        sessions.Tell(symbol, "XFT", history.told);
        int fetched = 0;
        PollQuotes({{symbol, "XFT"}}, ServicesAnswering(answer, now, fetched, sessions));
        EXPECT_EQ(fetched, c.polledNow ? 1 : 0) << c.what;
    }
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(log);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string about = "Session of " + symbols[i] + ": ";
        if (!*cases[i].told) {
            EXPECT_EQ(text.find(about), std::string::npos) << cases[i].what << "\n" << text;
            continue;
        }
        const std::size_t at = text.find(about + "the answer");
        ASSERT_NE(at, std::string::npos) << cases[i].what << "\n" << text;
        EXPECT_NE(text.find(cases[i].told, at), std::string::npos) << cases[i].what << "\n" << text;
    }
}

// A period that moves with every answer (half an hour later each time) is
// told once, and the session held stays, so the quotes go on; hours told by
// two answers in a row (an early close) are taken.
TEST(ToldSessionPollTest, APeriodThatChangesWithEveryAnswerIsToldOnceAndTheSessionKept)
{
    static int run = 0;
    const std::string symbol = "MOVE" + std::to_string(++run);
    const long long trade = SecondsAt(kNy, 2026, 3, kTuesday, 10, 0);
    auto answerOpeningAt = [&](int minutesAfterNineThirty, int closeHour, int closeMinute) {
        const long long start = SecondsAt(kNy, 2026, 3, kTuesday, 9, 30) + minutesAfterNineThirty * 60LL;
        return Answer(symbol, kNy, trade, std::to_string(start),
                      std::to_string(SecondsAt(kNy, 2026, 3, kTuesday, closeHour, closeMinute)));
    };
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    AnswerSessions sessions;
    const HistoryParse history =
        ParseHistoryAnswer(answerOpeningAt(0, 16, 0), DatingOf("XFT", SecondsAt(kNy, 2026, 3, kTuesday, 9, 58)));
    sessions.Tell(symbol, "XFT", history.told);
    int fetched = 0, answers = 0;
    long long moment = 0;
    std::string answer;
    const PollServices s = ServicesAnswering(answer, moment, fetched, sessions);
    // Ten polls two minutes apart, each answer's period half an hour later.
    for (int poll = 0; poll < 10; ++poll) {
        moment = SecondsAt(kNy, 2026, 3, kTuesday, 10, 2 * poll);
        ++answers;
        answer = answerOpeningAt(30 * answers, 16 + (30 * answers) / 60, (30 * answers) % 60);
        PollQuotes({{symbol, "XFT"}}, s);
    }
    EXPECT_EQ(fetched, 10) << "the quotes go on in the session held";
    ASSERT_TRUE(sessions.Find(symbol).has_value());
    EXPECT_EQ(sessions.Find(symbol)->open.Format("%H:%M"), "09:30");
    // An early close told by two answers in a row is taken.
    answer = answerOpeningAt(0, 13, 0);
    moment = SecondsAt(kNy, 2026, 3, kTuesday, 10, 30);
    PollQuotes({{symbol, "XFT"}}, s);
    moment = SecondsAt(kNy, 2026, 3, kTuesday, 10, 32);
    PollQuotes({{symbol, "XFT"}}, s);
    EXPECT_EQ(sessions.Find(symbol)->close.Format("%H:%M"), "13:00");
    moment = SecondsAt(kNy, 2026, 3, kTuesday, 14, 20);
    const int before = fetched;
    PollQuotes({{symbol, "XFT"}}, s);
    EXPECT_EQ(fetched, before) << "70 minutes after the early close";
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(log);
    const std::string told = "Session of " + symbol + ": the answers' regular trading period changes with every answer";
    const std::size_t first = text.find(told);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(told, first + 1), std::string::npos) << "told once\n" << text;
}

} // namespace
