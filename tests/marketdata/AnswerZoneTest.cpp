// The zone an answer's days are dated by, the answer's word checked against
// what the program knows: for an exchange code the exchange table has, the
// table's zone (what the answer names beside it is told once a symbol, not
// followed); for a code it lacks, the zone the answer names when known and
// agreeing with its offset, else a real offset, else New York's.
#include "marketdata/YQText.h"
#include "foundation/Log.h"
#include "tests/support/TestData.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace api::YQ;

// 2026-07-15 20:00 UTC: 16:00 in New York, 05:00 on the 16th in Tokyo.
long long TradeMoment()
{
    return QDateTime(QDate(2026, 7, 15), QTime(20, 0), QTimeZone("UTC")).toSecsSinceEpoch();
}

std::string Answer(const std::string& symbol, const char* zone, std::optional<int> offset)
{
    std::string meta = "\"symbol\":\"" + symbol + "\",\"regularMarketTime\":" + std::to_string(TradeMoment());
    if (zone)
        meta += ",\"exchangeTimezoneName\":\"" + std::string(zone) + "\"";
    if (offset)
        meta += ",\"gmtoffset\":" + std::to_string(*offset);
    const std::string stamp = std::to_string(TradeMoment());
    return "{\"chart\":{\"result\":[{\"meta\":{" + meta + "},\"timestamp\":[" + stamp +
           "],\"indicators\":{\"quote\":[{\"open\":[10],\"high\":[11],\"low\":[9],\"close\":[10.5],\"volume\":[7]}],"
           "\"adjclose\":[{\"adjclose\":[10.5]}]}}],\"error\":null}}";
}

int Count(const std::string& text, const std::string& line)
{
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

struct ZoneCase {
    const char* code;         // the chart's exchange code
    const char* zone;         // the answer's "exchangeTimezoneName"; null: none
    std::optional<int> offset;  // its "gmtoffset"
    const char* dated;        // the exchange's time of the trade the days are dated by
    const char* told;         // what the error log tells (once), empty: nothing
};

const ZoneCase kCases[] = {
    // A code the table has: its zone, whatever the answer names.
    {"NYQ", "Australia/Sydney", 36000, "2026-07-15 16:00",
     "the answer names the zone Australia/Sydney, not the exchange's America/New_York: its days are dated by "
     "America/New_York"},
    {"NYQ", nullptr, 14 * 3600, "2026-07-15 16:00",
     "the answer gives the offset UTC+14:00, not the exchange's UTC-04:00: its days are dated by America/New_York"},
    {"NYQ", nullptr, -14 * 3600, "2026-07-15 16:00", "the answer gives the offset UTC-14:00, not the exchange's"},
    {"NYQ", "America/New_York", -4 * 3600, "2026-07-15 16:00", ""},
    {"OSA", "Asia/Tokyo", 9 * 3600, "2026-07-16 05:00", ""},
    {"OSA", "Asia/Kolkata", 19800, "2026-07-16 05:00",
     "the answer names the zone Asia/Kolkata, not the exchange's Asia/Tokyo"},
    // A code the table lacks: the zone the answer names, when it agrees with its offset.
    {"JPX", "Asia/Tokyo", 9 * 3600, "2026-07-16 05:00", ""},
    {"JPX", "Asia/Tokyo", std::nullopt, "2026-07-16 05:00", ""},
    {"JPX", "Asia/Tokyo", -4 * 3600, "2026-07-15 16:00",
     "the answer names the zone Asia/Tokyo, whose offset then is UTC+09:00, not the answer's UTC-04:00: its days are "
     "dated by UTC-04:00"},
    // Else a real offset, else New York's.
    {"BTS", nullptr, 14 * 3600, "2026-07-16 10:00", ""},
    {"BTS", nullptr, 20700, "2026-07-16 01:45", ""},  // UTC+05:45
    {"BTS", nullptr, -14 * 3600, "2026-07-15 16:00",
     "the answer gives the offset UTC-14:00, which no zone keeps: its days are dated by America/New_York"},
    {"BTS", nullptr, 16 * 3600, "2026-07-15 16:00", "the answer gives the offset UTC+16:00, which no zone keeps"},
    {"BTS", nullptr, 20400, "2026-07-15 16:00", "the answer gives the offset UTC+05:40, which no zone keeps"},
    {"BTS", "Mars/Olympus", 3600, "2026-07-15 21:00",
     "the answer names the zone Mars/Olympus, which the zone table does not know: its days are dated by UTC+01:00"},
    {"BTS", "Mars/Olympus", std::nullopt, "2026-07-15 16:00",
     "the answer names the zone Mars/Olympus, which the zone table does not know: its days are dated by "
     "America/New_York"},
    {"BTS", nullptr, std::nullopt, "2026-07-15 16:00", ""},
    {"", "Asia/Tokyo", 9 * 3600, "2026-07-16 05:00", ""},
};

TEST(AnswerZoneTest, AnAnswersZoneIsCheckedAgainstWhatTheProgramKnows)
{
    static int run = 0;  // the symbols are new in each run of the test: each is told once a run
    ++run;
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const ZoneCase& c = kCases[i];
        std::string symbol = std::to_string(run);
        symbol.insert(0, 1, 'Z').append(1, '-').append(std::to_string(i));
        symbols.push_back(symbol);
        const std::string answer = Answer(symbol, c.zone, c.offset);
        std::string what = symbol;
        what.append(1, ' ').append(c.code).append(1, ' ').append(c.zone ? c.zone : "-");
        for (int again = 0; again < 2; ++again) {
            const AnswerDating dating = DatingOf(c.code, TradeMoment() + 60);
            const HistoryParse parsed = ParseHistoryAnswer(answer, dating);
            ASSERT_EQ(parsed.bars.size(), 1u) << what;
            EXPECT_EQ(parsed.bars[0].GetDate().Format("%Y-%m-%d"), std::string(c.dated).substr(0, 10)) << what;
            const QuoteRecord quote = ParseChartQuote(answer, dating);
            ASSERT_EQ(quote.valid, 1) << what;
            EXPECT_EQ(quote.time.Format("%Y-%m-%d %H:%M"), c.dated) << what;
        }
    }
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(log);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const std::string told = std::string("Zone of ").append(symbols[i]).append(": ");
        if (*kCases[i].told == '\0') {
            EXPECT_EQ(Count(text, told), 0) << symbols[i] << "\n" << text;
            continue;
        }
        EXPECT_EQ(Count(text, told), 1) << symbols[i] << ": told once, for the history and the quote, twice each\n"
                                         << text;
        EXPECT_EQ(Count(text, std::string(told).append(kCases[i].told)), 1) << symbols[i] << "\n" << text;
    }
}

} // namespace
