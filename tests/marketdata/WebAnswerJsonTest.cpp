// The web service's answers read as JSON means them: strings with their
// escapes decoded (\/, \", \\, \uXXXX and surrogate pairs), UTF-8 kept,
// keys decoded too; the look-up's callback wrapper stripped first; the
// names shown as the service gives them, without the registered-mark,
// copyright and trade-mark signs; bytes that are no UTF-8, broken escapes,
// lone surrogates, NULs and control characters written raw in strings each
// one U+FFFD, the rest of the answer read; an answer that names one of its
// lists twice, or whose JSON breaks, refused.
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQJsonAnswer.h"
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
    EXPECT_EQ(none.regularMarketTimeRefused, "\"soon\"") << "a time given as text is kept to be told";
    EXPECT_EQ(lists.regularMarketTimeRefused, "");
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
// look-up's hits and in the symbol's details; both leave out the
// registered-mark, copyright and trade-mark signs (as whole characters),
// and a space a sign leaves beside another or at an end.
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
        {"Acme\xC2\xAE Corp\xE2\x84\xA2 \xC2\xA9", "Acme Corp", "Acme Corp"},
        {"Acme\\u00ae \\u2122\\u00a9", "Acme", "Acme"},
        {"Acme Widgets \xC2\xA9 Co", "Acme Widgets Co", "Acme Widgets Co"},
        {"\xC2\xAE Acme \xE2\x84\xA2 \xC2\xA9 Co", "Acme Co", "Acme Co"},
        {"Acme &#169; Co", "Acme Co", "Acme Co"},
        {"Two  spaces\xC2\xAE kept", "Two  spaces kept", "Two  spaces kept"},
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

constexpr const char* kFFFD = "\xEF\xBF\xBD";

// Each ill-formed part of the text is one U+FFFD, as Unicode recommends:
// the longest start of a character that could still have come whole; and
// inside a string each control character written raw (JSON wants it
// escaped), whatever escapes stand before it, while the blanks between the
// tokens stay.
TEST(WebAnswerJsonTest, BytesThatAreNoUtf8AreEachReplacedOnce)
{
    const std::string r = kFFFD;
    const struct {
        const char* what;
        std::string written;
        std::string repaired;
    } cases[] = {
        {"Latin-1", "Soci\xE9t\xE9", "Soci" + r + "t" + r},
        {"Latin-1 twice in a row", "a\xE9\xE8z", "a" + r + r + "z"},
        {"a character cut short", "\xE2\x82 5", r + " 5"},
        {"a four-byte character cut short", "\xF0\x9F\x98!", r + "!"},
        {"an over-long form", "\xC0\xAF", r + r},
        {"an encoded surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a lone continuation byte", "x\x80y", "x" + r + "y"},
        {"0xFF at the end", "abc\xFF", "abc" + r},
        {"UTF-8 kept", "\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9", "\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9"},
        {"a tab in a string", "{\"a\":\"x\ty\"}", "{\"a\":\"x" + r + "y\"}"},
        {"blanks between the tokens", "{\t\"a\" :\r\n\"xy\"\n}", "{\t\"a\" :\r\n\"xy\"\n}"},
        {"each control character of a run", "\"\x01\x02\x1F\"", "\"" + r + r + r + "\""},
        {"after an escaped quote", "\"a\\\"\tb\"", "\"a\\\"" + r + "b\""},
        {"after an escaped backslash, the string ended", "[\"a\\\\\",\t\"b\"]", "[\"a\\\\\",\t\"b\"]"},
        {"escaped by a backslash", "\"a\\\nb\"", "\"a\\" + r + "b\""},
        {"in a key", "{\"k\x01\":1}", "{\"k" + r + "\":1}"},
        {"beside a byte that is no UTF-8", "\"\xE9\x01\"", "\"" + r + r + "\""},
        {"DEL is no control character", "\"a\x7F\"", "\"a\x7F\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithTextRepaired(c.written), c.repaired) << c.what;
}

// A chart answer of three days whose meta holds `meta`, after `prefix`.
std::string ThreeDays(const std::string& meta, const std::string& prefix = {})
{
    return prefix + "{\"chart\":{\"result\":[{\"meta\":{" + meta +
           "},\"timestamp\":[1783954800,1784041200,1784127600],"
           "\"indicators\":{\"quote\":[{\"open\":[10,11,12],\"high\":[11,12,13],\"low\":[9,10,11],"
           "\"close\":[10.5,11.5,12.5],\"volume\":[100,200,300]}],\"adjclose\":[{\"adjclose\":[10.5,11.5,12.5]}]}}],"
           "\"error\":null}}";
}

// The texts the service may write in a name: each answer is read whole (a
// history's three days, its quote, a look-up's hit), the name with each
// byte that is no UTF-8, each escape that cannot be decoded, each lone
// surrogate and each NUL one U+FFFD, the rest of the name kept; a
// byte-order mark before the answer is skipped.
TEST(WebAnswerJsonTest, EveryAnswerIsReadWholeWhateverTextItsNamesHold)
{
    const std::string r = kFFFD;
    const struct {
        const char* what;
        std::string prefix;   // before the answer
        std::string written;  // the name as the answer writes it, between its quotes
        std::string meant;    // the name read
    } cases[] = {
        {"a Latin-1 byte", "", "Soci\xE9t\xE9 G\xE9n\xE9rale", "Soci" + r + "t" + r + " G" + r + "n" + r + "rale"},
        {"a byte-order mark", "\xEF\xBB\xBF", "Acme", "Acme"},
        {"a byte-order mark and a Latin-1 byte", "\xEF\xBB\xBF", "Caf\xE9", "Caf" + r},
        {"an unknown escape", "", "Acme \\q Co", "Acme " + r + " Co"},
        {"an escape of a Latin-1 byte", "", "Acme \\\xE9 Co", "Acme " + r + " Co"},
        {"a \\u of too few hex digits", "", "Acme \\u12G4 Co", "Acme " + r + "G4 Co"},
        {"a \\u cut off", "", "Acme \\u00e", "Acme " + r},
        {"a lone high surrogate", "", "Acme \\ud83d Co", "Acme " + r + " Co"},
        {"a high surrogate before a letter", "", "Acme \\ud83d\\u0041", "Acme " + r + "A"},
        {"a lone low surrogate", "", "\\ude00Acme", r + "Acme"},
        {"two high surrogates, then a pair", "", "\\ud83d\\ud83d\\ude00", r + "\xF0\x9F\x98\x80"},
        {"\\u0000", "", "Acme\\u0000 Co", "Acme" + r + " Co"},
        {"a broken escape beside an escaped quote", "", "\\\"Acme\\\" \\x", "\"Acme\" " + r},
        {"a control byte written raw", "", "Acme\x01" "Corp", "Acme" + r + "Corp"},
        {"a tab and a line break written raw", "", "Acme\tCorp\r\nInc", "Acme" + r + "Corp" + r + r + "Inc"},
        {"a NUL written raw", "", std::string("Acme\0Corp", 9), "Acme" + r + "Corp"},
        {"a control byte escaped by a backslash", "", "Acme \\\x01 Co", "Acme " + r + " Co"},
        {"a control byte after an escaped quote", "", "\\\"Acme\\\"\t", "\"Acme\"" + r},
        {"a control byte beside a Latin-1 byte", "", "Caf\xE9\x1F", "Caf" + r + r},
        {"blanks around the answer and a raw tab", " \t\r\n", "Acme\tCorp", "Acme" + r + "Corp"},
    };
    const COleDateTime winter(2026, 1, 15, 12, 0, 0);
    for (const auto& c : cases) {
        // A history and a quote: the meta's names, the days after them.
        const std::string chart =
            ThreeDays("\"symbol\":\"GLE.PA\",\"longName\":\"" + c.written + "\",\"exchangeTimezoneName\":\"" +
                          c.written + "\",\"gmtoffset\":3600",
                      c.prefix);
        const ChartLists lists = FindChartLists(chart);
        EXPECT_EQ(lists.symbol, "GLE.PA") << c.what;
        EXPECT_EQ(lists.zoneName, c.meant) << c.what;
        EXPECT_EQ(lists.gmtOffset, 3600) << c.what;
        EXPECT_TRUE(IsChartAnswer(chart)) << c.what;
        const HistoryParse parsed = ParseHistoryAnswer(chart);
        EXPECT_EQ(parsed.malformed, "") << c.what;
        ASSERT_EQ(parsed.bars.size(), 3u) << c.what;
        EXPECT_DOUBLE_EQ(parsed.bars.back().GetCloseValue(), 12.5) << c.what;
        const QuoteRecord quote = ParseChartQuote(chart);
        EXPECT_EQ(quote.valid, 1) << c.what;
        EXPECT_DOUBLE_EQ(quote.last, 12.5) << c.what;
        // A list's texts are the answer's own, also where the answer was
        // read from a copy with its bytes replaced.
        const std::vector<std::string_view> closes = ValueList(chart, "close");
        ASSERT_EQ(closes.size(), 4u) << c.what;
        EXPECT_EQ(closes[2], "12.5") << c.what;
        EXPECT_TRUE(closes[2].data() > chart.data() && closes[2].data() < chart.data() + chart.size()) << c.what;

        // A look-up and a symbol's details.
        const std::string lookup = c.prefix + LookupAnswer("GLE.PA", c.written);
        EXPECT_TRUE(IsLookupAnswer(lookup)) << c.what;
        const std::vector<SymbolLookupResult> hits = ParseLookup(lookup);
        ASSERT_EQ(hits.size(), 1u) << c.what;
        EXPECT_EQ(hits[0].name, c.meant) << c.what;
        EXPECT_EQ(hits[0].exch, "PAR") << c.what;
        EXPECT_EQ(hits[0].typeDisp, "Equity") << c.what << ": the hit's keys after its name are read";
        const SecurityInfo info = ParseSymbolSpecs(lookup, "GLE.PA", winter);
        EXPECT_TRUE(info.m_specValid) << c.what;
        EXPECT_EQ(info.m_name, c.meant) << c.what;
    }
}

// An answer that names one of its lists (or what holds them) twice does
// not say which is the service's: a history is refused as unreadable, a
// quote is none, a look-up has no hit; an answer that names each once is
// read.
TEST(WebAnswerJsonTest, AnAnswerNamingAListTwiceIsRefused)
{
    const std::string days = "\"timestamp\":[1783954800,1784041200]";
    const std::string quote = "\"quote\":[{\"open\":[10,11],\"high\":[11,12],\"low\":[9,10],\"close\":[10.5,11.5],"
                              "\"volume\":[100,200]}]";
    const std::string adjclose = "\"adjclose\":[{\"adjclose\":[10.5,11.5]}]";
    const auto chart = [](const std::string& result) {
        return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"AAPL\"}," + result + "}],\"error\":null}}";
    };
    const struct {
        const char* what;
        std::string answer;
        std::string twice;  // the key named twice; empty: read
    } cases[] = {
        {"each once", chart(days + ",\"indicators\":{" + quote + "," + adjclose + "}"), ""},
        {"two close lists",
         chart(days + ",\"indicators\":{\"quote\":[{\"open\":[10,11],\"high\":[11,12],\"low\":[9,10],"
                      "\"close\":[10.5,11.5],\"volume\":[100,200],\"close\":[7,7.5]}]," +
               adjclose + "}"),
         "close"},
        {"two close lists, one written with an escape",
         chart(days + ",\"indicators\":{\"quote\":[{\"open\":[10,11],\"high\":[11,12],\"low\":[9,10],"
                      "\"close\":[10.5,11.5],\"volume\":[100,200],\"clos\\u0065\":[7,7.5]}]," +
               adjclose + "}"),
         "close"},
        {"two adjusted-close lists",
         chart(days + ",\"indicators\":{" + quote + ",\"adjclose\":[{\"adjclose\":[10.5,11.5],\"adjclose\":[1,2]}]}"),
         "adjclose"},
        {"two adjusted-close groups", chart(days + ",\"indicators\":{" + quote + "," + adjclose + "," + adjclose + "}"),
         "adjclose"},
        {"two quote groups", chart(days + ",\"indicators\":{" + quote + "," + quote + "," + adjclose + "}"), "quote"},
        {"two timestamp lists", chart(days + "," + days + ",\"indicators\":{" + quote + "," + adjclose + "}"),
         "timestamp"},
        {"two indicators",
         chart(days + ",\"indicators\":{" + quote + "," + adjclose + "},\"indicators\":{" + quote + "}"),
         "indicators"},
        {"two result lists",
         "{\"chart\":{\"result\":[{" + days + ",\"indicators\":{" + quote + "," + adjclose +
             "}}],\"result\":[],\"error\":null}}",
         "result"},
    };
    for (const auto& c : cases) {
        const HistoryParse parsed = ParseHistoryAnswer(c.answer);
        const QuoteRecord q = ParseChartQuote(c.answer);
        if (c.twice.empty()) {
            EXPECT_EQ(parsed.malformed, "") << c.what;
            EXPECT_EQ(parsed.bars.size(), 2u) << c.what;
            EXPECT_EQ(q.valid, 1) << c.what;
            EXPECT_DOUBLE_EQ(q.last, 11.5) << c.what;
            continue;
        }
        EXPECT_EQ(parsed.malformed, "it names \"" + c.twice + "\" twice") << c.what;
        EXPECT_TRUE(parsed.bars.empty()) << c.what;
        EXPECT_EQ(q.valid, 0) << c.what;
        EXPECT_EQ(FindChartLists(c.answer).twice, c.twice) << c.what;
        EXPECT_EQ(ValueList(c.answer, "close").size(), 1u) << c.what << ": no list read";
    }

    // A look-up's result list, or its result set, named twice.
    const std::string hit = "{\"symbol\":\"AAPL\",\"name\":\"Apple\",\"exch\":\"NMS\",\"type\":\"S\",\"typeDisp\":\"Equity\"}";
    const std::string other = "{\"symbol\":\"AAPL\",\"name\":\"Pineapple\",\"exch\":\"PAR\",\"type\":\"S\"}";
    const struct {
        const char* what;
        std::string answer;
        bool read;
    } lookups[] = {
        {"each once", "{\"ResultSet\":{\"Query\":\"AAPL\",\"Result\":[" + hit + "]}}", true},
        {"two result lists", "{\"ResultSet\":{\"Result\":[" + hit + "],\"Result\":[" + other + "]}}", false},
        {"two result sets",
         "cb({\"ResultSet\":{\"Result\":[" + hit + "]},\"ResultSet\":{\"Result\":[" + other + "]}});", false},
    };
    for (const auto& c : lookups) {
        EXPECT_EQ(IsLookupAnswer(c.answer), c.read) << c.what;
        EXPECT_TRUE(OpensAsLookupAnswer(c.answer)) << c.what << ": the service's answer, read or not";
        EXPECT_EQ(ParseLookup(c.answer).size(), c.read ? 1u : 0u) << c.what;
        EXPECT_EQ(ParseSymbolSpecs(c.answer, "AAPL", COleDateTime(2026, 1, 15, 12, 0, 0)).m_specValid, c.read)
            << c.what;
    }
}

// An answer that opens as the service's own but whose JSON breaks is the
// service's answer that cannot be read: a history is refused as unreadable
// (why, in its fault), a quote is none, a look-up has no hit; a page of
// another kind or JSON of another shape is not the service's answer at all.
TEST(WebAnswerJsonTest, AnAnswerWhoseJsonBreaksIsTheServicesAnswerThatCannotBeRead)
{
    const std::string whole = ThreeDays("\"symbol\":\"IBM\"");
    const struct {
        const char* what;
        std::string answer;
        std::string fault;  // of the history; empty: none (read, or no chart answer)
    } charts[] = {
        {"read", whole, ""},
        {"cut off", whole.substr(0, whole.find("\"close\"")), "its JSON breaks"},
        {"a string never closed", "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM}}]}}", "its JSON breaks ("},
        {"a comma missing", "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\"}\"timestamp\":[1]}]}}",
         "its JSON breaks"},
        {"after blanks and a byte-order mark", "\xEF\xBB\xBF \n{ \"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\"}",
         "its JSON breaks"},
        {"a log-in page", "<!DOCTYPE html>\n<html><body><form action=\"/login\">Sign in</form></body></html>\n", ""},
        {"an empty body", "", ""},
        {"JSON of another shape, broken", "{\"finance\":{\"result\":[", ""},
        {"JSON of another shape", "{\"finance\":{\"result\":null}}", ""},
    };
    for (const auto& c : charts) {
        const HistoryParse parsed = ParseHistoryAnswer(c.answer);
        EXPECT_EQ(parsed.malformed.substr(0, c.fault.size()), c.fault) << c.what << ": " << parsed.malformed;
        EXPECT_EQ(parsed.malformed.empty(), c.fault.empty()) << c.what << ": " << parsed.malformed;
        EXPECT_EQ(parsed.bars.empty(), c.what != std::string("read")) << c.what;
        EXPECT_EQ(ParseChartQuote(c.answer).valid, c.what == std::string("read") ? 1 : 0) << c.what;
    }

    const struct {
        const char* what;
        std::string answer;
        bool servicesOwn;
    } lookups[] = {
        {"cut off", "cb({\"ResultSet\":{\"Query\":\"IBM\",\"Result\":[{\"symbol\":\"IBM\"});", true},
        {"bare, a string never closed", "{\"ResultSet\":{\"Result\":[{\"symbol\":\"IBM}]}}", true},
        {"a log-in page", "<html><body>Sign in</body></html>", false},
        {"JSON of another shape", "{\"items\":[\"IBM\"]}", false},
        {"its callback broken", "cb({\"ResultSet\":{\"Result\":[]}}", false},
    };
    for (const auto& c : lookups) {
        EXPECT_FALSE(IsLookupAnswer(c.answer)) << c.what;
        EXPECT_EQ(OpensAsLookupAnswer(c.answer), c.servicesOwn) << c.what;
        EXPECT_TRUE(ParseLookup(c.answer).empty()) << c.what;
    }
}

// Only the service's not-found answer says it has no data for a symbol; a
// server error's answer of the same shape, or an answer with days, does not.
TEST(WebAnswerJsonTest, TheServicesNotFoundAnswerSaysItHasNoData)
{
    const struct {
        const char* what;
        std::string answer;
        bool noData;
    } cases[] = {
        {"not found", "{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\","
                      "\"description\":\"No data found, symbol may be delisted\"}}}\n",
         true},
        {"its members the other way round", "{\"chart\":{\"error\":{\"code\":\"Not Found\"},\"result\":null}}", true},
        {"a server error", "{\"chart\":{\"result\":null,\"error\":{\"code\":\"Internal Server Error\"}}}", false},
        {"no error", "{\"chart\":{\"result\":null,\"error\":null}}", false},
        {"days", ThreeDays("\"symbol\":\"IBM\""), false},
        {"its result named twice",
         "{\"chart\":{\"result\":null,\"result\":[],\"error\":{\"code\":\"Not Found\"}}}", false},
        {"a page", "<html>Not Found</html>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNoDataAnswer(c.answer), c.noData) << c.what;
}

// A chart answer's "chart" or "result" named twice is no answer of the
// service's own: it says nothing about the symbol.
TEST(WebAnswerJsonTest, AChartAnswerNamingItsResultTwiceIsNotTheServicesOwn)
{
    EXPECT_TRUE(IsChartAnswer("{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\"}}}"));
    EXPECT_FALSE(IsChartAnswer("{\"chart\":{\"result\":null,\"result\":[],\"error\":null}}"));
    EXPECT_FALSE(IsChartAnswer("{\"chart\":{\"result\":null},\"chart\":{\"result\":[]}}"));
    EXPECT_TRUE(IsChartAnswer("\xEF\xBB\xBF{\"chart\":{\"result\":null,\"error\":null}}")) << "after a byte-order mark";
}

} // namespace
