// The days of the web service's answers are the exchange's days, whatever
// zone the computer keeps: each history day and each quote, from the open to
// after the close, in computer zones from UTC-10 to UTC+14. Which days are
// real (none after the exchange's today), and the answers without adjusted
// closes.
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQText.h"
#include "foundation/Log.h"
#include "platform/core/ClassicNumbers.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TestData.h"

#include "tests/marketdata/ZoneMoments.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace api::YQ;

// What the computer keeps, from UTC-10 to UTC+14: the dating must not change.
const char* const kComputerZones[] = {"Pacific/Honolulu", "America/Los_Angeles", "America/New_York",
                                      "UTC",              "Europe/Moscow",       "Asia/Kolkata",
                                      "Asia/Tokyo",       "Australia/Sydney",    "Pacific/Auckland",
                                      "Pacific/Kiritimati"};

using qrn::test::SecondsAt;

// How an answer names the zone its days are dated by.
enum class Naming {
    Zone,     // its meta's "exchangeTimezoneName"
    Offset,   // its meta's "gmtoffset" alone
    Nothing,  // nothing: the exchange table's zone of the chart's exchange
};

const char* NamingText(Naming naming)
{
    return naming == Naming::Zone ? "zone" : naming == Naming::Offset ? "offset" : "nothing";
}

struct AnswerDay {
    long long stamp;
    double close;
    long long volume;
};

// A chart answer of the days in the service's shape; its meta names the
// zone (with its offset at the answer's time) as `naming` says.
// The answer names its exchange by `code`, as the service does.
std::string ChartAnswer(const std::vector<AnswerDay>& days, Naming naming, const char* zone, int offset,
                        const char* code = "NYQ")
{
    std::string meta = "\"currency\":\"USD\",\"symbol\":\"IBM\",\"exchangeName\":\"" + std::string(code) + "\"";
    if (naming == Naming::Zone)
        meta += ",\"exchangeTimezoneName\":\"" + std::string(zone) + "\",\"gmtoffset\":" + std::to_string(offset);
    else if (naming == Naming::Offset)
        meta += ",\"gmtoffset\":" + std::to_string(offset);
    std::string stamps, prices, volumes;
    for (const AnswerDay& day : days) {
        const std::string sep = stamps.empty() ? "" : ",";
        stamps += sep + std::to_string(day.stamp);
        prices += sep + qrn::ClassicFormat("%f", day.close);
        volumes += sep + std::to_string(day.volume);
    }
    return "{\"chart\":{\"result\":[{\"meta\":{" + meta + "},\"timestamp\":[" + stamps +
           "],\"indicators\":{\"quote\":[{\"open\":[" + prices + "],\"high\":[" + prices + "],\"low\":[" + prices +
           "],\"close\":[" + prices + "],\"volume\":[" + volumes + "]}],\"adjclose\":[{\"adjclose\":[" + prices +
           "]}]}}],\"error\":null}}";
}

std::vector<std::string> DaysOf(const std::vector<PriceBar>& bars)
{
    std::vector<std::string> days;
    for (const PriceBar& bar : bars)
        days.push_back(bar.GetDate().Format("%Y-%m-%d %H:%M:%S"));
    return days;
}

// The last trade's New York time of the current day, from the open to
// after the close (the service stamps the day's entry with it; after the
// close with a time past 16:00).
struct TradeTime {
    int hour, minute;
};
const TradeTime kTradeTimes[] = {{9, 30}, {10, 0}, {13, 29}, {13, 30}, {15, 59}, {16, 0}, {16, 1}, {17, 10}, {20, 0}};

// New York's Friday 11, Monday 14 and Tuesday 15 December 2026 (UTC-5):
// the two days before stamped at their open, as the service stamps past
// days, Tuesday with its last trade. Every day of the history and the quote
// are New York's, in every zone the computer keeps, however the answer
// names its zone; the quote's time is New York's time of the trade.
TEST(ExchangeDatingTest, EveryDayIsTheExchangesFromTheOpenToAfterTheCloseInEveryZone)
{
    const std::vector<std::string> expected{"2026-12-11 00:00:00", "2026-12-14 00:00:00", "2026-12-15 00:00:00"};
    const ExchangeCalendar nyse = ExchangeTable::Instance().CalendarOf("NYQ");
    for (const char* computer : kComputerZones) {
        qrn::test::ScopedTimeZone zone(computer);
        for (const TradeTime& trade : kTradeTimes) {
            const long long last = SecondsAt("America/New_York", 2026, 12, 15, trade.hour, trade.minute);
            const std::vector<AnswerDay> days{{SecondsAt("America/New_York", 2026, 12, 11, 9, 30), 45.10, 1000},
                                              {SecondsAt("America/New_York", 2026, 12, 14, 9, 30), 46.20, 2000},
                                              {last, 46.79, 1372705}};
            for (const Naming naming : {Naming::Zone, Naming::Offset, Naming::Nothing}) {
                const std::string answer = ChartAnswer(days, naming, "America/New_York", -5 * 3600);
                const std::string what = std::string(computer) + " " + std::to_string(trade.hour) + ":" +
                                         std::to_string(trade.minute) + " " + NamingText(naming);
                // The market's now: a minute after the last trade.
                const AnswerDating dating{nyse, last + 60};
                const HistoryParse parsed = ParseHistoryAnswer(answer, dating);
                EXPECT_EQ(parsed.malformed, "") << what;
                EXPECT_EQ(DaysOf(parsed.bars), expected) << what;
                EXPECT_TRUE(parsed.afterToday.empty()) << what;
                EXPECT_EQ(parsed.bars.back().GetVolumeValue(), 1372705) << what << ": the day's own volume";
                const QuoteRecord quote = ParseChartQuote(answer, dating);
                ASSERT_EQ(quote.valid, 1) << what;
                EXPECT_DOUBLE_EQ(quote.last, 46.79) << what;
                EXPECT_EQ(quote.time, COleDateTime(2026, 12, 15, trade.hour, trade.minute, 0)) << what;
            }
        }
    }
}

// An answer that names its zone is dated by it even without the chart's
// exchange (the reader's fallback is New York's): the computer's zone never.
TEST(ExchangeDatingTest, AnAnswerNamingItsZoneIsDatedByItWithoutTheChartsExchange)
{
    for (const char* computer : kComputerZones) {
        qrn::test::ScopedTimeZone zone(computer);
        for (const TradeTime& trade : kTradeTimes) {
            const long long last = SecondsAt("America/New_York", 2026, 12, 15, trade.hour, trade.minute);
            const std::string answer = ChartAnswer(
                {{SecondsAt("America/New_York", 2026, 12, 14, 9, 30), 46.20, 2000}, {last, 46.79, 1372705}},
                Naming::Zone, "America/New_York", -5 * 3600);
            const std::string what = std::string(computer) + " " + std::to_string(trade.hour) + ":" +
                                     std::to_string(trade.minute);
            EXPECT_EQ(DaysOf(ParseHistoryAnswer(answer).bars),
                      (std::vector<std::string>{"2026-12-14 00:00:00", "2026-12-15 00:00:00"}))
                << what;
            const QuoteRecord quote = ParseChartQuote(answer);
            EXPECT_EQ(quote.time.Format("%Y-%m-%d %H:%M"), COleDateTime(2026, 12, 15, trade.hour, trade.minute, 0)
                                                              .Format("%Y-%m-%d %H:%M"))
                << what;
        }
    }
}

// Exchanges away from New York: the days are the exchange's own, by the
// zone the answer names or, naming none, by the exchange table's zone of
// the chart's exchange; the computer's zone plays no part.
TEST(ExchangeDatingTest, AnExchangeAwayFromNewYorkDatesByItsOwnZone)
{
    const struct {
        const char* code;  // the chart's exchange
        const char* zone;  // its zone
        int offset;        // seconds east of UTC in December
        TradeTime open, close;
    } exchanges[] = {
        {"OSA", "Asia/Tokyo", 9 * 3600, {9, 0}, {15, 10}},
        {"NSI", "Asia/Kolkata", 19800, {9, 15}, {15, 30}},
        {"ASX", "Australia/Sydney", 11 * 3600, {10, 0}, {16, 0}},
        {"LSE", "Europe/London", 0, {8, 0}, {16, 30}},
        {"MEX", "America/Mexico_City", -6 * 3600, {8, 30}, {15, 0}},
    };
    for (const auto& exchange : exchanges) {
        const ExchangeCalendar calendar = ExchangeTable::Instance().CalendarOf(exchange.code);
        for (const char* computer : kComputerZones) {
            qrn::test::ScopedTimeZone zone(computer);
            for (const TradeTime& trade : {exchange.open, exchange.close, TradeTime{23, 50}}) {
                const long long last = SecondsAt(exchange.zone, 2026, 12, 15, trade.hour, trade.minute);
                const std::vector<AnswerDay> days{
                    {SecondsAt(exchange.zone, 2026, 12, 14, exchange.open.hour, exchange.open.minute), 10.0, 1},
                    {last, 11.0, 2}};
                for (const Naming naming : {Naming::Zone, Naming::Offset, Naming::Nothing}) {
                    const std::string answer = ChartAnswer(days, naming, exchange.zone, exchange.offset, exchange.code);
                    const std::string what = std::string(exchange.code) + " in " + computer + " " +
                                             std::to_string(trade.hour) + ":" + std::to_string(trade.minute) + " " +
                                             NamingText(naming);
                    const AnswerDating dating{calendar, last + 60};
                    EXPECT_EQ(DaysOf(ParseHistoryAnswer(answer, dating).bars),
                              (std::vector<std::string>{"2026-12-14 00:00:00", "2026-12-15 00:00:00"}))
                        << what;
                    const QuoteRecord quote = ParseChartQuote(answer, dating);
                    EXPECT_EQ(quote.time, COleDateTime(2026, 12, 15, trade.hour, trade.minute, 0)) << what;
                }
            }
        }
    }
}

// Every zone of the exchange table is one the calendar knows: no exchange
// is dated by New York's calendar for want of its own.
TEST(ExchangeDatingTest, EveryExchangeOfTheTableHasItsOwnCalendar)
{
    const char* keys[] = {"CBT", "WCB", "CME", "NMS", "NYQ", "PNK", "TOR", "VAN", "MEX", "BUE", "SAO", "SGO",
                          "LSE", "ISE", "PRA", "PAR", "VIE", "BRU", "CPH", "STU", "FRA", "LIS", "MIL", "AMS",
                          "OSL", "MAD", "STO", "EBS", "VTX", "ZRH", "ATH", "CAI", "TLV", "BSE", "NSI", "JKT",
                          "SHH", "HKG", "KLS", "SES", "TAI", "OSA", "KSC", "ASX", "NZE"};
    for (const char* key : keys) {
        const std::string zone = ExchangeTable::Instance().Find(key).timeZone;
        EXPECT_EQ(ExchangeTable::Instance().CalendarOf(key).ZoneName(), zone) << key;
    }
    EXPECT_EQ(ExchangeTable::Instance().CalendarOf("AllDay").ZoneName(), ExchangeCalendar::kNewYorkZone)
        << "no exchange: New York";
    EXPECT_EQ(ExchangeTable::Instance().CalendarOf("XXX").ZoneName(), ExchangeCalendar::kNewYorkZone);
}

// A day after the exchange's today has not been traded: a history leaves it
// out (and names it), a quote is the newest day before it; a day of today
// stays, in every zone the computer keeps.
TEST(ExchangeDatingTest, ADayAfterTheExchangesTodayIsLeftOut)
{
    const ExchangeCalendar nyse = ExchangeTable::Instance().CalendarOf("NYQ");
    const std::vector<AnswerDay> days{{SecondsAt("America/New_York", 2026, 12, 15, 9, 30), 10.00, 100},
                                      {SecondsAt("America/New_York", 2026, 12, 16, 12, 0), 10.69, 200},
                                      {SecondsAt("America/New_York", 2026, 12, 17, 9, 30), 11.75, 300}};
    const std::string answer = ChartAnswer(days, Naming::Zone, "America/New_York", -5 * 3600);
    for (const char* computer : kComputerZones) {
        qrn::test::ScopedTimeZone zone(computer);
        // New York's Wednesday 16, late in the evening and at its first minute.
        for (const long long now : {SecondsAt("America/New_York", 2026, 12, 16, 23, 59),
                                    SecondsAt("America/New_York", 2026, 12, 16, 0, 0)}) {
            const HistoryParse parsed = ParseHistoryAnswer(answer, AnswerDating{nyse, now});
            EXPECT_EQ(DaysOf(parsed.bars), (std::vector<std::string>{"2026-12-15 00:00:00", "2026-12-16 00:00:00"}))
                << computer;
            EXPECT_EQ(parsed.afterToday, std::vector<std::string>{"2026-12-17"}) << computer;
            EXPECT_EQ(parsed.today, "2026-12-16") << computer;
            const QuoteRecord quote = ParseChartQuote(answer, AnswerDating{nyse, now});
            ASSERT_EQ(quote.valid, 1) << computer;
            EXPECT_DOUBLE_EQ(quote.last, 10.69) << computer << ": the 16th's, not the 17th's";
            EXPECT_EQ(quote.time, COleDateTime(2026, 12, 16, 12, 0, 0)) << computer;
        }
        // On the 17th every day is real.
        const long long later = SecondsAt("America/New_York", 2026, 12, 17, 9, 31);
        EXPECT_EQ(ParseHistoryAnswer(answer, AnswerDating{nyse, later}).bars.size(), 3u) << computer;
        EXPECT_DOUBLE_EQ(ParseChartQuote(answer, AnswerDating{nyse, later}).last, 11.75) << computer;
    }
    // An answer of future days alone gives no quote.
    const std::string tomorrowOnly = ChartAnswer({days.back()}, Naming::Zone, "America/New_York", -5 * 3600);
    EXPECT_EQ(ParseChartQuote(tomorrowOnly, AnswerDating{nyse, SecondsAt("America/New_York", 2026, 12, 16, 15, 0)}).valid,
              0);
}

// The service's answer without its adjusted closes (no "adjclose" list, or
// an empty one): the closes are read as they stand, and said so; other
// lists must still add up. An adjusted-close list of another length is no
// such answer: it is refused as ever.
TEST(ExchangeDatingTest, AHistoryWithoutAdjustedClosesIsReadAtItsCloses)
{
    const std::string stamps = "1765809000,1765895400,1765981800";  // 15, 16, 17 Dec 2025 at 09:30 New York
    const std::string quote = "\"quote\":[{\"open\":[10,11,12],\"high\":[10.5,11.5,12.5],\"low\":[9.5,10.5,11.5],"
                              "\"close\":[10.2,11.2,12.2],\"volume\":[1,2,3]}]";
    const auto answer = [&](const std::string& indicators) {
        return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\",\"exchangeTimezoneName\":\"America/New_York\"},"
               "\"timestamp\":[" + stamps + "],\"indicators\":{" + indicators + "}}],\"error\":null}}";
    };
    for (const std::string& without : {answer(quote), answer(quote + ",\"adjclose\":[{\"adjclose\":[]}]"),
                                       answer(quote + ",\"adjclose\":[{}]")}) {
        const HistoryParse parsed = ParseHistoryAnswer(without);
        EXPECT_EQ(parsed.malformed, "") << without;
        EXPECT_TRUE(parsed.unadjusted) << without;
        ASSERT_EQ(parsed.bars.size(), 3u) << without;
        EXPECT_EQ(parsed.bars[0].GetDate().Format("%Y-%m-%d"), "2025-12-15");
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(parsed.bars[i].GetOpenValue(), 10.0 + i) << without;
            EXPECT_DOUBLE_EQ(parsed.bars[i].GetHighValue(), 10.5 + i) << without;
            EXPECT_DOUBLE_EQ(parsed.bars[i].GetLowValue(), 9.5 + i) << without;
            EXPECT_DOUBLE_EQ(parsed.bars[i].GetCloseValue(), 10.2 + i) << without;
        }
    }
    const HistoryParse adjusted =
        ParseHistoryAnswer(answer(quote + ",\"adjclose\":[{\"adjclose\":[5.1,5.6,6.1]}]"));
    EXPECT_FALSE(adjusted.unadjusted);
    ASSERT_EQ(adjusted.bars.size(), 3u);
    EXPECT_DOUBLE_EQ(adjusted.bars[0].GetCloseValue(), 5.1) << "the adjusted close";
    EXPECT_DOUBLE_EQ(adjusted.bars[0].GetOpenValue(), 5.0) << "scaled by it";
    const HistoryParse shortAdjusted = ParseHistoryAnswer(answer(quote + ",\"adjclose\":[{\"adjclose\":[5.1,5.6]}]"));
    EXPECT_TRUE(shortAdjusted.bars.empty());
    EXPECT_NE(shortAdjusted.malformed.find("adjclose 2"), std::string::npos) << shortAdjusted.malformed;
    // Without adjusted closes, a short price list still spoils the answer.
    const HistoryParse shortClose = ParseHistoryAnswer(
        answer("\"quote\":[{\"open\":[10,11,12],\"high\":[10.5,11.5,12.5],\"low\":[9.5,10.5,11.5],"
               "\"close\":[10.2,11.2],\"volume\":[1,2,3]}]"));
    EXPECT_TRUE(shortClose.bars.empty());
    EXPECT_EQ(shortClose.malformed, "its lists differ in length (timestamp 3, open 3, high 3, low 3, close 2, volume 3)");
}

} // namespace
