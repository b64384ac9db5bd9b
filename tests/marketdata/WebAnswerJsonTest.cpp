// The web service's answers read as JSON means them: strings with their
// escapes decoded (\/, \", \\, \uXXXX and surrogate pairs), UTF-8 kept,
// keys decoded too; the look-up's callback wrapper stripped first; the
// names shown as the service gives them, without the registered-mark,
// copyright and trade-mark signs.
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQChartLists.h"
#include "marketdata/YQLookup.h"
#include "marketdata/YQText.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace api::YQ;

// A one-day chart answer whose meta holds `meta` (JSON members, written as
// the service may write them).
std::string AnswerWithMeta(const std::string& meta, long long stamp = 1784000000)
{
    return "{\"chart\":{\"result\":[{\"meta\":{" + meta + "},\"timestamp\":[" + std::to_string(stamp) +
           "],\"indicators\":{\"quote\":[{\"open\":[10],\"high\":[11],\"low\":[9],\"close\":[10.5],"
           "\"volume\":[100]}],\"adjclose\":[{\"adjclose\":[10.5]}]}}],\"error\":null}}";
}

// Each JSON string of the meta is the text it means.
TEST(WebAnswerJsonTest, TheMetasStringsAreReadAsJsonMeansThem)
{
    const struct {
        const char* what;
        std::string written;  // the JSON string, quotes included
        std::string meant;
    } cases[] = {
        {"plain", "\"IBM\"", "IBM"},
        {"an escaped solidus", "\"Europe\\/London\"", "Europe/London"},
        {"an escaped quote", "\"BRK \\\"B\\\" shares\"", "BRK \"B\" shares"},
        {"an escaped backslash", "\"A\\\\B\"", "A\\B"},
        {"blanks escaped", "\"a\\tb\\nc\"", "a\tb\nc"},
        {"\\u of a Latin letter", "\"Soci\\u00e9t\\u00E9\"", "Soci\xC3\xA9t\xC3\xA9"},
        {"\\u of a sign", "\"\\u20ac 5\"", "\xE2\x82\xAC 5"},
        {"a surrogate pair", "\"\\ud83d\\ude00!\"", "\xF0\x9F\x98\x80!"},
        {"UTF-8 as it stands", "\"M\xC3\xBCnchener R\xC3\xBC\xC3\x9F\"", "M\xC3\xBCnchener R\xC3\xBC\xC3\x9F"},
        {"braces and brackets in the text", "\"a{b}[c],d:e\"", "a{b}[c],d:e"},
    };
    for (const auto& c : cases) {
        const std::string answer =
            AnswerWithMeta("\"symbol\":" + c.written + ",\"exchangeTimezoneName\":" + c.written + ",\"gmtoffset\":0");
        const ChartLists lists = FindChartLists(answer);
        EXPECT_EQ(lists.symbol, c.meant) << c.what;
        EXPECT_EQ(lists.zoneName, c.meant) << c.what;
        EXPECT_EQ(lists.gmtOffset, 0) << c.what;
        const HistoryParse parsed = ParseHistoryAnswer(answer);
        ASSERT_EQ(parsed.bars.size(), 1u) << c.what << ": the lists after the meta are read";
        EXPECT_DOUBLE_EQ(parsed.bars.front().GetCloseValue(), 10.5) << c.what;
    }
}

// The meta's session and times: the last trade, the regular trading
// period's start and end, the offset, each a whole number; a key written
// with escapes is the key it means.
TEST(WebAnswerJsonTest, TheMetasTimesAndSessionAreRead)
{
    const ChartLists lists = FindChartLists(AnswerWithMeta(
        "\"symbol\":\"7203.T\",\"exchange\\u0054imezoneName\":\"Asia\\/Tokyo\",\"gmtoffset\":32400,"
        "\"regularMarketTime\":1767312000,\"currentTradingPeriod\":{\"pre\":{\"start\":1,\"end\":2},"
        "\"regular\":{\"timezone\":\"JST\",\"start\":1767312000,\"end\":1767333600,\"gmtoffset\":32400},"
        "\"post\":{\"start\":3,\"end\":4}}"));
    EXPECT_EQ(lists.symbol, "7203.T");
    EXPECT_EQ(lists.zoneName, "Asia/Tokyo");
    EXPECT_EQ(lists.gmtOffset, 32400);
    EXPECT_EQ(lists.regularMarketTime, 1767312000);
    EXPECT_EQ(lists.regularStart, 1767312000);
    EXPECT_EQ(lists.regularEnd, 1767333600);

    const ChartLists none = FindChartLists(
        AnswerWithMeta("\"gmtoffset\":-18000.5,\"regularMarketTime\":\"soon\",\"currentTradingPeriod\":{\"regular\":"
                       "{\"start\":null}}"));
    EXPECT_EQ(none.symbol, "");
    EXPECT_EQ(none.zoneName, "");
    EXPECT_FALSE(none.gmtOffset.has_value()) << "no whole number";
    EXPECT_FALSE(none.regularMarketTime.has_value());
    EXPECT_FALSE(none.regularStart.has_value());
    EXPECT_FALSE(none.regularEnd.has_value());
}

// A London stock's summer day stamped at 23:30 UTC is the next day in
// London (00:30 BST): the zone written "Europe\/London" is London's, known
// to the zone table, not an unknown name that leaves the days to New York's
// calendar.
TEST(WebAnswerJsonTest, AZoneWrittenWithAnEscapedSolidusDatesTheDays)
{
    const long long stamp = QDateTime(QDate(2026, 7, 14), QTime(23, 30), Qt::UTC).toSecsSinceEpoch();
    const std::string answer =
        AnswerWithMeta("\"symbol\":\"VOD.L\",\"exchangeTimezoneName\":\"Europe\\/London\"", stamp);
    const AnswerDating dating{ExchangeTable::Instance().CalendarOf("NYQ"), stamp + 60};
    const HistoryParse parsed = ParseHistoryAnswer(answer, dating);
    ASSERT_EQ(parsed.bars.size(), 1u) << parsed.malformed;
    EXPECT_EQ(parsed.bars.front().GetDate().Format("%Y-%m-%d"), "2026-07-15");
    const QuoteRecord quote = ParseChartQuote(answer, dating);
    ASSERT_EQ(quote.valid, 1);
    EXPECT_EQ(quote.time.Format("%Y-%m-%d %H:%M"), "2026-07-15 00:30") << "London's wall clock";
}

// A look-up answer (in the callback the request names) of one hit.
std::string LookupAnswer(const std::string& symbol, const std::string& name)
{
    return "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"X\",\"Result\":[{\"symbol\":\"" +
           symbol + "\",\"name\":\"" + name +
           "\",\"exch\":\"PAR\",\"type\":\"S\",\"exchDisp\":\"Paris\",\"typeDisp\":\"Equity\"}]}});\n";
}

// Each name is read whole and shown as the service gives it, in the
// look-up's hits and in the symbol's details; the details leave out the
// registered-mark, copyright and trade-mark signs (as whole characters).
TEST(WebAnswerJsonTest, LookupNamesAreShownAsTheServiceGivesThem)
{
    const struct {
        const char* written;  // the name as the answer writes it
        const char* hit;      // the look-up's name
        const char* details;  // the symbol's details' name
    } cases[] = {
        {"Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale", "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale",
         "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale"},
        {"Soci\\u00e9t\\u00e9 G\\u00e9n\\u00e9rale", "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale",
         "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale"},
        {"M\xC3\xBCnchener R\xC3\xBC" "ck \xC2\xA0" "AG", "M\xC3\xBCnchener R\xC3\xBC" "ck \xC2\xA0" "AG",
         "M\xC3\xBCnchener R\xC3\xBC" "ck \xC2\xA0" "AG"},
        {"The \\\"Best\\\" Company", "The \"Best\" Company", "The \"Best\" Company"},
        {"Alpha {Beta} [Gamma]", "Alpha {Beta} [Gamma]", "Alpha {Beta} [Gamma]"},
        {"A\\/B \\\\ C", "A/B \\ C", "A/B \\ C"},
        {"Acme\xC2\xAE Corp\xE2\x84\xA2 \xC2\xA9", "Acme\xC2\xAE Corp\xE2\x84\xA2 \xC2\xA9", "Acme Corp "},
        {"Acme\\u00ae \\u2122\\u00a9", "Acme\xC2\xAE \xE2\x84\xA2\xC2\xA9", "Acme "},
        {"Fun \\ud83d\\ude00 Ltd", "Fun \xF0\x9F\x98\x80 Ltd", "Fun \xF0\x9F\x98\x80 Ltd"},
        {"AT&amp;amp;T", "AT&T", "AT&T"},
    };
    const COleDateTime winter(2026, 1, 15, 12, 0, 0);
    for (const auto& c : cases) {
        const std::string answer = LookupAnswer("GLE.PA", c.written);
        const std::vector<SymbolLookupResult> hits = ParseLookup(answer);
        ASSERT_EQ(hits.size(), 1u) << c.written;
        EXPECT_EQ(hits[0].symbol, "GLE.PA") << c.written;
        EXPECT_EQ(hits[0].name, c.hit) << c.written;
        EXPECT_EQ(hits[0].exch, "PAR") << c.written;
        const SecurityInfo info = ParseSymbolSpecs(answer, "GLE.PA", winter);
        EXPECT_TRUE(info.m_specValid) << c.written;
        EXPECT_EQ(info.m_name, c.details) << c.written;
    }
}

// A symbol written with escapes is the symbol it means: its details are found.
TEST(WebAnswerJsonTest, ASymbolWrittenWithEscapesIsFound)
{
    const std::string answer = LookupAnswer("BRK\\/B", "Berkshire \\\"B\\\"");
    const SecurityInfo info = ParseSymbolSpecs(answer, "BRK/B", COleDateTime(2026, 1, 15, 12, 0, 0));
    EXPECT_TRUE(info.m_specValid);
    EXPECT_EQ(info.m_name, "Berkshire \"B\"");
    EXPECT_EQ(info.m_exchangeCode, "PAR");
}

} // namespace
