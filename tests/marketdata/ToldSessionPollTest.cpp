// The quote poll of a symbol whose exchange code the exchange table lacks,
// against the regular trading periods its answers tell: a session of about
// 23 hours, one whose 70 minutes after the close pass midnight, one across
// midnight on its own clock, and periods that are no session (negative,
// shifted by a year, absurd, the 64-bit extremes), which are not taken and
// are told once in the error log; and the exchange's weekend on its own
// clock.
#include "foundation/Log.h"
#include "marketdata/AnswerSessions.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"
#include "tests/support/TestData.h"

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
using qrn::test::UtcOf;

// A chart answer of one trade at `trade` whose meta names the zone, the
// trade as its last, and the regular trading period as written.
std::string Answer(const std::string& symbol, const char* zone, long long trade, const std::string& start,
                   const std::string& end)
{
    return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"" + symbol + "\",\"exchangeName\":\"XFT\"," +
           "\"exchangeTimezoneName\":\"" + zone + "\",\"regularMarketTime\":" + std::to_string(trade) +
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
    {"a Friday's night session on Saturday morning", 6, 20, 0, 7, 4, 0, nullptr, nullptr, 6, 21, 0, 7, 3, 0, true,
     "2026-03-07 04:00", false},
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
        EXPECT_EQ(history.session.has_value(), !c.toldNotTaken) << c.what;
        if (history.session)
            sessions.Remember(symbol, *history.session);

        int fetched = 0;
        std::vector<std::unique_ptr<QuoteBatch>> batches;
        PollServices s;
        s.chartHost = "h:1";
        s.nowUtc = [moment] { return UtcOf(moment); };
        s.fetch = [&](const std::string&, std::string& text) {
            ++fetched;
            text = answer;
            return true;
        };
        s.post = [&](std::unique_ptr<QuoteBatch> batch) {
            batches.push_back(std::move(batch));
            return true;
        };
        s.sessions = &sessions;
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
    const std::string* answer = &good;
    PollServices s;
    s.chartHost = "h:1";
    s.nowUtc = [&moment] { return UtcOf(moment); };
    s.fetch = [&](const std::string&, std::string& text) {
        ++fetched;
        text = *answer;
        return true;
    };
    s.post = [](std::unique_ptr<QuoteBatch>) { return true; };
    s.sessions = &sessions;
    PollQuotes({{"KEEP", "XFT"}}, s);
    ASSERT_TRUE(sessions.Find("KEEP").has_value());
    answer = &bad;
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

} // namespace
