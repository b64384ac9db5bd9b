// The web quote client's text rules, tables and answer readers.
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQLookup.h"
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"
#include "tests/support/TestData.h"
#include "foundation/Log.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <map>
#include <sstream>

#include <cstdlib>
#include <ctime>

namespace {

using namespace api::YQ;

TEST(SanitizeBarTest, RepairsOrRefusesEachBar)
{
    struct Case {
        double in[4];
        bool ok;
        double out[4];
    } cases[] = {
        {{0, 12, 12, 10}, true, {10, 10, 10, 10}},
        {{10, 11, 9, 0}, true, {10, 11, 9, 10}},
        {{10, 0, 0, 12}, true, {10, 12, 10, 12}},
        {{0, 5, 3, 0}, false, {0, 5, 3, 0}},
        {{10, 9, 11, 10.5}, true, {10, 11, 10, 10.5}},  // the low is taken after the high moved
    };
    for (const Case& k : cases) {
        double o = k.in[0], h = k.in[1], l = k.in[2], c = k.in[3];
        EXPECT_EQ(SanitizeBar(o, h, l, c), k.ok);
        EXPECT_EQ(o, k.out[0]);
        EXPECT_EQ(h, k.out[1]);
        EXPECT_EQ(l, k.out[2]);
        EXPECT_EQ(c, k.out[3]);
    }
}

TEST(ExchangeTableTest, RowsLookupsAndSessions)
{
    const ExchangeTable& t = ExchangeTable::Instance();
    EXPECT_EQ(t.Size(), 77u);
    EXPECT_EQ(t.Find("NYQ").shortName, "NYSE");
    EXPECT_EQ(t.Find("NYQ").name, "New York Stock Exchange");
    EXPECT_EQ(t.Find("ASE").shortName, "AMEX");
    EXPECT_EQ(t.Find("nyq").name, "") << "keys are case-sensitive";
    EXPECT_FALSE(t.Contains("nyq"));
    EXPECT_EQ(t.Size(), 77u) << "a lookup never adds a row";
    EXPECT_EQ(t.Find("ZRH").timeZone, "Europe/Zurich");
    const ExchangeInfo cme = t.Find("CME");
    EXPECT_TRUE(IsSessionOpenAt(cme.open, cme.close, 23 * 60));
    EXPECT_TRUE(IsSessionOpenAt(cme.open, cme.close, 8 * 60));
    EXPECT_FALSE(IsSessionOpenAt(cme.open, cme.close, 18 * 60));
    EXPECT_EQ(TsxNameTable::Instance().Size(), 24u);
    EXPECT_EQ(TsxNameTable::Instance().Find("BMO.TO"), "Bank Of Montreal");
    EXPECT_FALSE(TsxNameTable::Instance().Find("RRX.TO").has_value());
}

TEST(ExchangeTableTest, EveryZoneIsAKnownIanaName)
{
    const char* keys[] = {"CBT", "NYQ", "TOR", "MEX", "BUE", "SAO", "SGO", "LSE", "ISE", "PRA", "PAR", "VIE",
                          "BRU", "CPH", "STU", "LIS", "MIL", "AMS", "OSL", "MAD", "STO", "EBS", "VTX", "ZRH",
                          "ATH", "CAI", "TLV", "BSE", "JKT", "SHH", "HKG", "KLS", "TAI", "OSA", "KSC", "ASX",
                          "NZE", "AllDay"};
    for (const char* key : keys) {
        const std::string zone = ExchangeTable::Instance().Find(key).timeZone;
        EXPECT_TRUE(QTimeZone(QByteArray::fromStdString(zone)).isValid()) << key << " " << zone;
    }
}

TEST(DescribeExchangeTest, ZoneTextAndSession)
{
    SecurityInfo info;
    DescribeExchange(info, "", COleDateTime(2026, 1, 15, 12, 0, 0));
    EXPECT_EQ(info.m_timeZone, "UTC (UTC + 0)");
    EXPECT_EQ(info.m_marketOpen.GetHour(), 0);
    EXPECT_EQ(info.m_marketClose.GetHour(), 23);
    EXPECT_EQ(info.m_marketClose.GetMinute(), 59);
    DescribeExchange(info, "NYQ", COleDateTime(2026, 1, 15, 12, 0, 0));
    EXPECT_EQ(info.m_timeZone, "America/New_York (UTC - 5)");
    DescribeExchange(info, "nyq", COleDateTime(2026, 1, 15, 12, 0, 0));
    EXPECT_EQ(info.m_timeZone, "UTC (UTC + 0)");
}

TEST(MarketOpenTest, SessionEndPlusSeventyMinutes)
{
    COleDateTime open, close;
    open.SetTime(9, 30, 0);
    close.SetTime(17, 10, 0);  // 16:00 plus 70 minutes
    EXPECT_TRUE(IsMarketOpen(COleDateTime(2026, 3, 2, 17, 9, 0), open, close));
    EXPECT_FALSE(IsMarketOpen(COleDateTime(2026, 3, 2, 17, 11, 0), open, close));
    EXPECT_FALSE(IsMarketOpen(COleDateTime(2026, 3, 2, 9, 0, 0), open, open));
}

TEST(AnswerTextTest, LinesAndUrlsAreCleanedAndEncoded)
{
    EXPECT_EQ(CleanAnswerLine("a N/A &amp; &apos;"), "a 0 & '");
    EXPECT_EQ(PercentEncode("AT&T S P"), "AT%26T%20S%20P");
    EXPECT_EQ(PercentEncode("^DJI"), "^DJI");
}

// A symbol is one segment of the chart endpoint's path: every character a
// path segment does not keep as it stands is encoded, and a symbol that
// would read as a dot segment is encoded whole.
TEST(AnswerTextTest, ASymbolIsEncodedAsOnePathSegment)
{
    const struct {
        std::string symbol, segment;
    } cases[] = {
        {"IBM", "IBM"},
        {"BRK.B", "BRK.B"},
        {"BRK-B", "BRK-B"},
        {"^GSPC", "^GSPC"},
        {"EURUSD=X", "EURUSD%3DX"},
        {"BRK B", "BRK%20B"},
        {"A/B", "A%2FB"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
        {"..A", "..A"},
        {"../x", "..%2Fx"},
        {"A+B", "A%2BB"},
        {"A?B#C", "A%3FB%23C"},
        {"%2F", "%252F"},
        {"\xC9", "%C9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentEncodePathSegment(c.symbol), c.segment) << c.symbol;
        EXPECT_EQ(ChartAnswerUrl("h:1", c.symbol, 1, 2000),
                  "http://h:1/v8/finance/chart/" + c.segment +
                      "?formatted=true&crumb=3kQzvbTX.7e&lang=en-IN&region=IN&period1=1&period2=2000"
                      "&interval=1d&events=div|split&corsDomain=h:1")
            << c.symbol;
    }
}

// Every day of the answer is a bar, its first day too.
TEST(ChartAnswerTest, ElevenTimestampsGiveElevenBars)
{
    const std::string answer = standin::WebStandin::SyntheticChartAnswer("IBM", 11);
    EXPECT_EQ(ValueList(answer, "timestamp").size(), 12u) << "eleven values and the closing empty entry";
    EXPECT_EQ(ValueList(answer, "timestamp").front(), "946738800") << "the first value is read";
    const HistoryParse parsed = ParseHistoryAnswer(answer);
    ASSERT_EQ(parsed.bars.size(), 11u);
    EXPECT_EQ(parsed.zeroCloseDays, 0);
    EXPECT_EQ(parsed.bars.front().GetDate().Format("%Y-%m-%d"), "2000-01-01") << "the answer's first day";
    EXPECT_DOUBLE_EQ(parsed.bars.front().GetOpenValue(), 50.0) << "the first day's own open";
}

TEST(ChartAnswerTest, EverySplitObjectIsReadAndFactorsAccumulate)
{
    // Days 1..5; a 2:1 split on day 3 and a 3:2 split on day 5.
    const std::string answer =
        "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"X\"},\"timestamp\":[86400,172800,259200,345600,432000],"
        "\"events\":{\"splits\":{\"259200\":{\"date\":259200,\"numerator\":2,\"denominator\":1,\"splitRatio\":\"2:1\"},"
        "\"432000\":{\"date\":432000,\"numerator\":3,\"denominator\":2,\"splitRatio\":\"3:2\"}}},"
        "\"indicators\":{\"quote\":[{\"open\":[1,10,10,10,10],\"high\":[1,11,11,11,11],\"low\":[1,9,9,9,9],"
        "\"close\":[1,10,10,10,10],\"volume\":[1,5,5,5,5]}],\"adjclose\":[{\"adjclose\":[1,10,10,10,10]}]}}]}}";
    EXPECT_EQ(SplitTable(answer).size(), 2u) << "the first split object counts too";
    HistoryParse parsed = ParseHistoryAnswer(answer);
    ASSERT_EQ(parsed.bars.size(), 5u);
    EXPECT_EQ(parsed.bars[0].GetSplitFactorValue(), 10000);
    EXPECT_EQ(parsed.bars[1].GetSplitFactorValue(), 20000) << "the bar before the 2:1 day";
    EXPECT_EQ(parsed.bars[3].GetSplitFactorValue(), 15000) << "the bar before the 3:2 day";
    ApplyCumulativeSplits(parsed.bars, 10000);
    EXPECT_EQ(parsed.bars[4].GetSplitFactorValue(), 10000);
    EXPECT_EQ(parsed.bars[3].GetSplitFactorValue(), 15000);
    EXPECT_EQ(parsed.bars[2].GetSplitFactorValue(), 15000);
    EXPECT_EQ(parsed.bars[1].GetSplitFactorValue(), 30000);
    EXPECT_EQ(parsed.bars[0].GetSplitFactorValue(), 30000);
}

// The orders a chart answer's members may come in (JSON's members have no order).
enum class MemberOrder {
    Service,        // as the service writes them
    AdjcloseFirst,  // the adjusted closes before the quote's lists
    // the error before the result, a meta holding lists of its own
    // ("open", "close") first, the quote's lists last to first after the
    // adjusted closes, the timestamps last
    Scrambled,
};

// The zone the answers below name: their days are UTC's.
const std::string kUtcZone = "\"exchangeTimezoneName\":\"UTC\",\"gmtoffset\":0";

// A chart answer in the service's shape, each list's values as written
// ("86400,172800"), its members in the order given.
std::string ServiceAnswer(const std::string& timestamp, const std::string& open, const std::string& high,
                          const std::string& low, const std::string& close, const std::string& volume,
                          const std::string& adjclose, MemberOrder order = MemberOrder::Service)
{
    const auto list = [](const char* key, const std::string& values) {
        std::string text = "\"";
        text.append(key).append("\":[").append(values).append("]");
        return text;
    };
    const std::string quote =
        order == MemberOrder::Scrambled
            ? "\"quote\":[{" + list("volume", volume) + "," + list("close", close) + "," + list("low", low) + "," +
                  list("high", high) + "," + list("open", open) + "}]"
            : "\"quote\":[{" + list("open", open) + "," + list("high", high) + "," + list("low", low) + "," +
                  list("close", close) + "," + list("volume", volume) + "}]";
    const std::string adjusted = "\"adjclose\":[{" + list("adjclose", adjclose) + "}]";
    const std::string indicators =
        "\"indicators\":{" + (order == MemberOrder::Service ? quote + "," + adjusted : adjusted + "," + quote) + "}";
    const std::string stamps = list("timestamp", timestamp);
    if (order != MemberOrder::Scrambled)
        return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"X\"," + kUtcZone + "}," + stamps + "," + indicators +
               "}],\"error\":null}}";
    const std::string meta = "\"meta\":{\"symbol\":\"X\"," + kUtcZone + ",\"currentTradingPeriod\":{\"regular\":{" +
                             list("open", "1,2") + "," + list("close", "3,4") + "}},\"validRanges\":[\"1d\",\"5d\"]}";
    return "{\"chart\":{\"error\":null,\"result\":[{" + meta + "," + indicators + "," + stamps + "}]}}";
}

// A split is matched to its day by the exchange's calendar, not by the text
// of the next day's stamp: the day in progress is stamped with its last
// trade while the service stamps its split at the session's open; a split
// stamped at another moment of its day, or on a day without a bar (the
// first bar after it is its day), falls on the bar before all the same. A
// split after the newest day (named before its day has a bar) falls on the
// newest bar.
TEST(ChartAnswerTest, ASplitFallsOnTheBarBeforeItsDayWhateverItsStamp)
{
    constexpr long long kDay = 86400, kOpens = 34200;  // 09:30 on the answer's UTC clock
    // Days 1, 2, 3 stamped at the open, day 6 (the day in progress) at 13:53:20.
    const std::string stamps = std::to_string(kDay + kOpens) + "," + std::to_string(2 * kDay + kOpens) + "," +
                               std::to_string(3 * kDay + kOpens) + "," + std::to_string(6 * kDay + 50000);
    struct Case {
        const char* what;
        long long splitStamp;
        std::size_t barBefore;  // the bar that carries the factor
    } cases[] = {
        {"at the open of a past day", 3 * kDay + kOpens, 1},
        {"at the open of the day in progress", 6 * kDay + kOpens, 2},
        {"at midnight of the day in progress", 6 * kDay, 2},
        {"on a day without a bar", 5 * kDay + kOpens, 2},
        {"at the open of the day after the newest, which has no bar yet", 7 * kDay + kOpens, 3},
        {"days after the newest", 9 * kDay + kOpens, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string split = std::to_string(c.splitStamp);
        std::string answer = ServiceAnswer(stamps, "1,10,10,5", "1,11,11,6", "1,9,9,4", "1,10,10,5", "1,5,5,10",
                                           "1,10,10,5");
        const std::string events = "\"events\":{\"splits\":{\"" + split + "\":{\"date\":" + split +
                                   ",\"numerator\":2,\"denominator\":1,\"splitRatio\":\"2:1\"}}},";
        answer.insert(answer.find("\"indicators\""), events);
        const HistoryParse parsed = ParseHistoryAnswer(answer);
        ASSERT_EQ(parsed.bars.size(), 4u) << parsed.malformed;
        for (std::size_t i = 0; i < parsed.bars.size(); ++i)
            EXPECT_EQ(parsed.bars[i].GetSplitFactorValue(), i == c.barBefore ? 20000 : 10000) << "bar " << i;
    }
}

// A quote's answer names its splits as a history's does: the quote tells
// the newest split on or before its own day (the day in progress stamped
// with its last trade, its split at the open), so that the chart sees the
// quote stands at the new scale; a split after its day, or none, is none.
TEST(ChartAnswerTest, AQuoteTellsTheNewestSplitOfItsDays)
{
    constexpr long long kDay = 86400, kOpens = 34200;  // 09:30 on the answer's UTC clock
    const std::string stamps = std::to_string(kDay + kOpens) + "," + std::to_string(2 * kDay + kOpens) + "," +
                               std::to_string(3 * kDay + 50000);
    const auto split = [](long long stamp, const char* ratio) {
        const std::string at = std::to_string(stamp);
        return "\"" + at + "\":{\"date\":" + at + ",\"splitRatio\":\"" + ratio + "\"}";
    };
    struct Case {
        const char* what;
        std::string splits;
        int day;  // of January 1970; 0: no split told
        double ratio;
    } cases[] = {
        {"a split on the day in progress", split(3 * kDay + kOpens, "2:1"), 4, 2.0},
        {"a reverse split of a past day", split(2 * kDay + kOpens, "1:10"), 3, 0.1},
        {"two splits: the newer", split(kDay + kOpens, "3:2") + "," + split(3 * kDay + kOpens, "2:1"), 4, 2.0},
        {"a split after the quote's day", split(5 * kDay + kOpens, "2:1"), 0, 0.0},
        {"no split", "", 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer = ServiceAnswer(stamps, "10,10,5", "11,11,6", "9,9,4", "10,10,5", "5,5,10", "10,10,5");
        answer.insert(answer.find("\"indicators\""), "\"events\":{\"splits\":{" + c.splits + "}},");
        const QuoteRecord quote = ParseChartQuote(answer);
        ASSERT_EQ(quote.valid, 1);
        EXPECT_DOUBLE_EQ(quote.last, 5.0);
        EXPECT_DOUBLE_EQ(quote.splitRatio, c.ratio);
        if (c.day > 0) {
            EXPECT_EQ(quote.splitDay, COleDateTime(1970, 1, c.day, 0, 0, 0));
        }
    }
}

TEST(ChartAnswerTest, ZeroCloseDaysCarryTheLastGoodClose)
{
    const std::string answer = ServiceAnswer("86400,172800,259200", "10,null,12", "11,null,13", "9,null,11",
                                             "10,null,12", "1,null,3", "5,null,6");
    const HistoryParse parsed = ParseHistoryAnswer(answer);
    ASSERT_EQ(parsed.bars.size(), 3u);
    EXPECT_EQ(parsed.zeroCloseDays, 1);
    EXPECT_DOUBLE_EQ(parsed.bars[0].GetCloseValue(), 5.0) << "the close is the adjusted close";
    EXPECT_DOUBLE_EQ(parsed.bars[0].GetOpenValue(), 5.0) << "scaled by adjclose / close";
    EXPECT_DOUBLE_EQ(parsed.bars[1].GetCloseValue(), 10.0) << "the last good raw close";
}

TEST(ChartAnswerTest, ADayScaledPastTheLargestDoubleIsNoBar)
{
    // Day 2's adjusted close is 1e300 times its close: its prices would be
    // infinite.
    const std::string answer =
        ServiceAnswer("86400,172800,259200", "10,1e10,12", "11,1e10,13", "9,1e10,11", "10,1e-300,12", "1,2,3", "10,1,12");
    const HistoryParse parsed = ParseHistoryAnswer(answer);
    ASSERT_EQ(parsed.bars.size(), 2u);
    for (const PriceBar& bar : parsed.bars) {
        EXPECT_TRUE(std::isfinite(bar.GetHighValue()) && std::isfinite(bar.GetLowValue()));
        EXPECT_GE(bar.GetHighValue(), bar.GetLowValue());
    }
    EXPECT_DOUBLE_EQ(parsed.bars[1].GetCloseValue(), 12.0);
}

// The timestamps of FourDayAnswer's days, one a day from 1 January 1970 UTC.
const std::vector<std::string> kFourDays{"0", "86400", "172800", "259200"};

// A chart answer of four days, as the service writes its lists; the list
// named `shortList` lacks its last value, and `withNull` puts a null in
// place of the third day's value of each price list. `stamps` are its
// timestamps; `reversed` writes the price and volume lists last day first.
std::string FourDayAnswer(const std::string& shortList, bool withNull = false,
                          const std::vector<std::string>& stamps = kFourDays, bool reversed = false)
{
    const std::pair<const char*, std::vector<std::string>> lists[] = {
        {"timestamp", stamps},
        {"open", {"10", "10", "11", "12"}},
        {"high", {"11", "11", "12", "13"}},
        {"low", {"9", "9", "10", "11"}},
        {"close", {"10", "10", "11", "12"}},
        {"volume", {"1", "2", "3", "4"}},
        {"adjclose", {"10", "10", "11", "12"}},
    };
    std::map<std::string, std::string> written;
    for (const auto& [key, all] : lists) {
        std::vector<std::string> values = all;
        if (key == shortList)
            values.pop_back();
        if (withNull && key != std::string("timestamp"))
            values[2] = "null";
        if (reversed && key != std::string("timestamp"))
            std::reverse(values.begin(), values.end());
        for (std::size_t i = 0; i < values.size(); ++i)
            written[key] += (i ? "," : "") + values[i];
    }
    return ServiceAnswer(written["timestamp"], written["open"], written["high"], written["low"], written["close"],
                         written["volume"], written["adjclose"]);
}

// Lists of unequal length are a malformed answer: no bar is read from it,
// and the lists are named with their lengths. So are timestamps that go
// back anywhere (two days swapped, the first two among them, the timestamps
// alone reversed, every list reversed), named where the order breaks, and a
// timestamp that is no time (null), named with its place; an equal
// timestamp (the same day again) is no malformed answer. A null price is a
// value like any other, and the service's answers without days are no
// malformed answers.
TEST(ChartAnswerTest, ListsOfUnequalLengthGiveNoBar)
{
    const std::string reversed = "its timestamps go back at timestamp 2 (1970-01-03 after 1970-01-04)";
    const struct {
        std::string answer;
        std::size_t bars;
        const char* shortList;  // named in the reason; null: the answer is not malformed
        std::string orderBreak = {};  // else the reason: where the timestamps go back
    } cases[] = {
        {FourDayAnswer("", false, {"0", "172800", "86400", "259200"}), 0, nullptr,
         "its timestamps go back at timestamp 3 (1970-01-02 after 1970-01-03)"},
        {FourDayAnswer("", false, {"86400", "0", "172800", "259200"}), 0, nullptr,
         "its timestamps go back at timestamp 2 (1970-01-01 after 1970-01-02)"},
        {FourDayAnswer("", false, {"259200", "172800", "86400", "0"}), 0, nullptr, reversed},
        {FourDayAnswer("", false, {"259200", "172800", "86400", "0"}, true), 0, nullptr, reversed},
        {FourDayAnswer("", true, {"0", "172800", "null", "86400"}), 0, nullptr, "its timestamp 3 is no time (null)"},
        {FourDayAnswer("", false, {"0", "86400", "86400", "259200"}), 3, nullptr},
        {FourDayAnswer("", false, {"0", "86400", "null", "259200"}), 0, nullptr, "its timestamp 3 is no time (null)"},
        {FourDayAnswer("", false, {"null", "86400", "172800", "259200"}), 0, nullptr,
         "its timestamp 1 is no time (null)"},
        {FourDayAnswer("", false, {"0", "86400", "172800", "abc"}), 0, nullptr, "its timestamp 4 is no time (abc)"},
        {FourDayAnswer(""), 4, nullptr},
        {FourDayAnswer("", true), 4, nullptr},
        {FourDayAnswer("timestamp"), 0, "timestamp"},
        {FourDayAnswer("open"), 0, "open"},
        {FourDayAnswer("high"), 0, "high"},
        {FourDayAnswer("low"), 0, "low"},
        {FourDayAnswer("close"), 0, "close"},
        {FourDayAnswer("adjclose"), 0, "adjclose"},
        {FourDayAnswer("volume"), 0, "volume"},
        {FourDayAnswer("open", true), 0, "open"},
        {standin::kChartNotFoundAnswer, 0, nullptr},
        {"{\"chart\":{\"result\":[{\"meta\":{},\"indicators\":{\"quote\":[{}]}}],\"error\":null}}", 0, nullptr},
        {"{\"chart\":{\"result\":[{\"meta\":{},\"indicators\":{\"quote\":[{}],\"adjclose\":[{}]}}],"
         "\"error\":null}}",
         0, nullptr},
    };
    for (const auto& c : cases) {
        const HistoryParse parsed = ParseHistoryAnswer(c.answer);
        EXPECT_EQ(parsed.bars.size(), c.bars) << c.answer;
        if (!c.orderBreak.empty()) {
            EXPECT_EQ(parsed.malformed, c.orderBreak) << c.answer;
            continue;
        }
        if (!c.shortList) {
            EXPECT_EQ(parsed.malformed, "") << c.answer;
            continue;
        }
        EXPECT_EQ(parsed.malformed.rfind("its lists differ in length (timestamp ", 0), 0u) << parsed.malformed;
        const std::string named = std::string(c.shortList) + " 3";
        EXPECT_TRUE(parsed.malformed.find(" " + named) != std::string::npos ||
                    parsed.malformed.find("(" + named) != std::string::npos)
            << "the short list is named with its length: " << parsed.malformed;
    }
}

// One day served as O 16.535, H 16.565, L 16.44, C 16.47: its raw prices
// scaled by the adjusted close over the close (one half). Written in every
// order the answer's members may come in, each list is read by its own key
// in its own object ("close" is not "adjclose", nor the meta's "close"), and
// every answer gives the same bars and the same quote.
TEST(ChartAnswerTest, EachListIsReadByItsOwnKeyWhateverTheOrderOfTheMembers)
{
    for (const MemberOrder order : {MemberOrder::Service, MemberOrder::AdjcloseFirst, MemberOrder::Scrambled}) {
        const std::string answer = ServiceAnswer("86400,172800,259200", "33.07,34,35", "33.13,34.5,35.5",
                                                 "32.88,33.5,34.5", "32.94,34.2,35.2", "100,200,300",
                                                 "16.47,17.1,17.6", order);
        const int row = static_cast<int>(order);
        EXPECT_EQ(ValueList(answer, "close"), (std::vector<std::string_view>{"32.94", "34.2", "35.2", ""})) << row;
        EXPECT_EQ(ValueList(answer, "adjclose"), (std::vector<std::string_view>{"16.47", "17.1", "17.6", ""})) << row;
        EXPECT_EQ(ValueList(answer, "open"), (std::vector<std::string_view>{"33.07", "34", "35", ""})) << row;
        const HistoryParse parsed = ParseHistoryAnswer(answer);
        EXPECT_EQ(parsed.malformed, "") << row;
        ASSERT_EQ(parsed.bars.size(), 3u) << row;
        const PriceBar& first = parsed.bars.front();
        EXPECT_DOUBLE_EQ(first.GetOpenValue(), 16.535) << row;
        EXPECT_DOUBLE_EQ(first.GetHighValue(), 16.565) << row;
        EXPECT_DOUBLE_EQ(first.GetLowValue(), 16.44) << row;
        EXPECT_DOUBLE_EQ(first.GetCloseValue(), 16.47) << row;
        EXPECT_EQ(first.GetVolumeValue(), 100) << row;
        EXPECT_EQ(first.GetDate().Format("%Y-%m-%d"), "1970-01-02") << row;
        EXPECT_DOUBLE_EQ(parsed.bars.back().GetCloseValue(), 17.6) << row;
        const QuoteRecord quote = ParseChartQuote(answer);
        EXPECT_EQ(quote.valid, 1) << row;
        EXPECT_DOUBLE_EQ(quote.last, 35.2) << row << ": the quote is the newest day's own close";
        EXPECT_DOUBLE_EQ(quote.open, 35) << row;
        EXPECT_EQ(quote.volume, 300) << row;
    }
}

// A day that comes again (an equal timestamp, or a later time of the same
// day) is one bar: the later one, the service's newer word.
TEST(ChartAnswerTest, TheLaterBarOfADayThatComesAgainStays)
{
    for (const char* again : {"86400", "90000"}) {
        const HistoryParse parsed = ParseHistoryAnswer(FourDayAnswer("", false, {"0", "86400", again, "259200"}));
        EXPECT_EQ(parsed.malformed, "") << again;
        ASSERT_EQ(parsed.bars.size(), 3u) << again;
        EXPECT_EQ(parsed.bars[1].GetDate().Format("%Y-%m-%d"), "1970-01-02") << again;
        EXPECT_DOUBLE_EQ(parsed.bars[1].GetCloseValue(), 11.0) << again << ": the later bar's close";
        EXPECT_DOUBLE_EQ(parsed.bars[1].GetOpenValue(), 11.0) << again;
        EXPECT_EQ(parsed.bars[1].GetVolumeValue(), 3) << again;
    }
}

// The quote is the newest day. An answer whose timestamps go back (its lists
// written newest first, or its timestamps alone), or hold one that is no
// time, gives no quote, as it gives no history; the last day written twice
// is read by its later entry.
TEST(ChartAnswerTest, AQuoteIsTheNewestDayOrNoneWhenTheTimestampsGoBack)
{
    const std::vector<std::string> newestFirst{"259200", "172800", "86400", "0"};
    const struct {
        const char* what;
        std::string answer;
        bool valid;
        double last = 0.0;
        const char* day = "";
    } cases[] = {
        {"in order", FourDayAnswer(""), true, 12.0, "1970-01-04"},
        {"every list newest first", FourDayAnswer("", false, newestFirst, true), false},
        {"the timestamps alone newest first", FourDayAnswer("", false, newestFirst), false},
        {"two days swapped", FourDayAnswer("", false, {"0", "172800", "86400", "259200"}), false},
        {"a null timestamp", FourDayAnswer("", false, {"0", "86400", "null", "259200"}), false},
        {"the last day twice", FourDayAnswer("", false, {"0", "86400", "259200", "259200"}), true, 12.0,
         "1970-01-04"},
        {"the lists of another length", FourDayAnswer("close"), false},
    };
    for (const auto& c : cases) {
        const QuoteRecord quote = ParseChartQuote(c.answer);
        EXPECT_EQ(quote.valid, c.valid ? 1 : 0) << c.what;
        if (!c.valid)
            continue;
        EXPECT_DOUBLE_EQ(quote.last, c.last) << c.what;
        EXPECT_EQ(quote.time.Format("%Y-%m-%d"), c.day) << c.what;
    }
}

// The stand-in's answer with its price lists cut to half: the timestamps
// are twice as many as the prices, and the answer gives no bar.
TEST(ChartAnswerTest, TheStandInsAnswerWithHalfItsPriceListsGivesNoBar)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    const standin::WebStandin web({}, market);
    const std::string whole = web.ChartAnswer("GOOG", 1092873600, 1095465600000);
    const std::string half = web.ChartAnswer("GOOG", 1092873600, 1095465600000, standin::PriceLists::FirstHalf);
    ASSERT_GE(ValueList(whole, "timestamp").size(), 15u);
    EXPECT_EQ(ValueList(half, "timestamp").size(), ValueList(whole, "timestamp").size());
    for (const char* key : {"open", "high", "low", "close", "adjclose", "volume"})
        EXPECT_EQ(ValueList(half, key).size() - 1, (ValueList(whole, key).size() - 1) / 2) << key;
    EXPECT_FALSE(ParseHistoryAnswer(whole).bars.empty());
    const HistoryParse parsed = ParseHistoryAnswer(half);
    EXPECT_TRUE(parsed.bars.empty());
    EXPECT_NE(parsed.malformed, "");
}

// The stand-in's answer with every fifth timestamp swapped with the next:
// the prices stay in place, and the answer gives no bar but names the first
// timestamp that goes back and the two days.
TEST(ChartAnswerTest, TheStandInsAnswerWithSwappedTimestampsGivesNoBar)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    const standin::WebStandin web({}, market);
    const std::string whole = web.ChartAnswer("GOOG", 1092873600, 1095465600000);
    const std::string swapped =
        web.ChartAnswer("GOOG", 1092873600, 1095465600000, standin::PriceLists::Whole, 5);
    const std::vector<PriceBar> days = ParseHistoryAnswer(whole).bars;
    ASSERT_GE(days.size(), 15u);
    ASSERT_EQ(ValueList(swapped, "timestamp").size(), ValueList(whole, "timestamp").size());
    for (const char* key : {"open", "high", "low", "close", "adjclose", "volume"})
        EXPECT_EQ(ValueList(swapped, key), ValueList(whole, key)) << key;
    const HistoryParse parsed = ParseHistoryAnswer(swapped);
    EXPECT_TRUE(parsed.bars.empty());
    // The fifth and sixth timestamps swapped: the sixth is the fifth day's.
    EXPECT_EQ(parsed.malformed, "its timestamps go back at timestamp 6 (" + days[4].GetDate().Format("%Y-%m-%d") +
                                    " after " + days[5].GetDate().Format("%Y-%m-%d") + ")");
}

TEST(ChartAnswerTest, QuoteIsTheLastDayAndBadAnswersGiveNone)
{
    const QuoteRecord q = ParseChartQuote(standin::WebStandin::SyntheticChartAnswer("IBM", 3));
    EXPECT_EQ(q.valid, 1);
    EXPECT_GT(q.last, 0.0);
    // An answer of one day: that day is the quote.
    const QuoteRecord one = ParseChartQuote(ServiceAnswer("86400", "5", "6", "4", "5.5", "7", "5.5"));
    EXPECT_EQ(one.valid, 1);
    EXPECT_DOUBLE_EQ(one.last, 5.5);
    EXPECT_EQ(one.time.GetDay(), 2);
    for (const std::string& bad : {std::string(), std::string("<html>error</html>"),
                                  std::string("{\"open\":[1],\"close\":[1],\"timestamp\":[1]}"),
                                  std::string("{\"open\":[1,2,3],\"close\":[1],\"timestamp\":[1,2,3]}")})
        EXPECT_EQ(ParseChartQuote(bad).valid, 0) << bad;
}

TEST(HttpGetTextTest, TriesAndTextRulesAgainstTheWebStandIn)
{
    standin::WebStandin web({});
    ASSERT_TRUE(web.Start());
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    CurlHttpClient http;
    web.Script("/t", {{502}, {502}, {200, 0, false, "a N/A &amp; &apos;\nline 2\n"}});
    std::string out;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(HttpGetText(web.BaseUrl() + "/t", out, &http));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
    EXPECT_EQ(out, "a 0 & '\nline 2\n");
    EXPECT_EQ(web.CountRequests("/t"), 3);
    const auto headers = web.Requests().front().headers;
    EXPECT_NE(std::find(headers.begin(), headers.end(), std::pair<std::string, std::string>{"Accept", "text/plain"}),
              headers.end());

    web.Script("/five", {{502}, {502}, {502}, {502}, {502}, {200}});
    std::string none;
    EXPECT_FALSE(HttpGetText(web.BaseUrl() + "/five", none, &http));
    EXPECT_EQ(web.CountRequests("/five"), 5);
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(log);
    std::size_t retries = 0;
    for (std::size_t at = text.find("Re-requesting!"); at != std::string::npos; at = text.find("Re-requesting!", at + 1))
        ++retries;
    EXPECT_EQ(retries, 7u) << "two for the first address, five for the second";
    EXPECT_NE(text.find("Request response with status code 502\n"), std::string::npos);

    const std::size_t before2 = web.Requests().size();
    for (const std::string& bad : {std::string("https://127.0.0.1/x"), std::string("http:///x"), std::string("http://host")})
        EXPECT_FALSE(HttpGetText(bad, none, &http)) << bad;
    EXPECT_EQ(web.Requests().size(), before2) << "no request for an address that is not plain http";
}

TEST(HttpGetTextTest, ASlowAnswerEndsAtTheTotalTimeOut)
{
    standin::WebStandin web({});
    ASSERT_TRUE(web.Start());
    web.Script("/slow", {{200, 3000}});
    CurlHttpClient http;
    std::string out;
    FetchLimits limits;
    limits.totalTimeout = std::chrono::milliseconds(300);
    EXPECT_FALSE(HttpGetText(web.BaseUrl() + "/slow", out, &http, limits));
}

// One deadline bounds the whole request, its tries included: an answer that
// trickles in (faster than the stall limit, slower than the deadline) ends
// with its first try, as one that never comes would.
TEST(HttpGetTextTest, ATricklingAnswerEndsAtTheWholeRequestDeadline)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    standin::WebStandin web({}, market);
    ASSERT_TRUE(web.Start());
    const std::string path = "/v8/finance/chart/GOOG";
    web.Script(path, std::vector<standin::WebStep>(kMaxTries, standin::WebStep::Trickle(20)));
    CurlHttpClient http;
    std::string out;
    FetchLimits limits;
    limits.stallTimeout = std::chrono::seconds(5);
    limits.totalTimeout = std::chrono::milliseconds(700);
    long status = -1;
    EXPECT_FALSE(HttpGetText(web.BaseUrl() + path + "?period1=1092873600&period2=1095465600000", out, &http, limits,
                             &status));
    EXPECT_EQ(status, 0) << "no whole answer";
    EXPECT_EQ(web.CountRequests(path), 1) << "no try after the deadline";
}

// A daily history's answer says a symbol has no bars only when it is the
// service's own chart answer; anything else says nothing about the symbol.
TEST(ChartAnswerTest, OnlyTheServicesOwnAnswerIsAChartAnswer)
{
    const struct {
        const char* what;
        std::string answer;
        bool chart;
    } cases[] = {
        {"the service's not-found answer", standin::kChartNotFoundAnswer, true},
        {"a chart answer with no days",
         "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\"},\"indicators\":{\"quote\":[{}]}}],"
         "\"error\":null}}\n",
         true},
        {"a chart answer with days", standin::WebStandin::SyntheticChartAnswer("IBM", 3), true},
        {"blanks between the tokens", " { \"chart\" : { \"result\" : null , \"error\" : {} } } \r\n", true},
        {"a log-in page", standin::WebStep::PortalPage().body, false},
        {"an empty body", "", false},
        {"blank lines", "\n\n", false},
        {"JSON of another shape", standin::WebStep::ForeignJson().body, false},
        {"a chart object without its result", "{\"chart\":{\"error\":null}}", false},
        {"a result of another kind", "{\"chart\":{\"result\":\"none\"}}", false},
        {"an answer cut off", "{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\"}", false},
        {"the chart key inside another object", "{\"data\":{\"chart\":{\"result\":null}}}", false},
        {"a list", "[{\"chart\":{\"result\":null}}]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsChartAnswer(c.answer), c.chart) << c.what;
}

TEST(LookupAnswerTest, OnlyTheServicesOwnAnswerIsALookupAnswer)
{
    const standin::WebStandin web({});
    const struct {
        const char* what;
        std::string answer;
        bool lookup;
    } cases[] = {
        {"the service's answer in its callback", web.AutocompleteAnswer("IBM"), true},
        {"no hits", "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"ZZ\",\"Result\":[]}});",
         true},
        {"without its callback", "{\"ResultSet\":{\"Query\":\"ZZ\",\"Result\":[]}}", true},
        {"without the semicolon, blanks between", " cb ( { \"ResultSet\" : { \"Result\" : [ ] } } ) \n", true},
        {"a log-in page", standin::WebStep::PortalPage().body, false},
        {"an empty body", "", false},
        {"JSON of another shape", standin::WebStep::ForeignJson().body, false},
        {"JSON of another shape holding a list", "{\"items\":[\"IBM\"]}", false},
        {"a result set without its result", "cb({\"ResultSet\":{\"Query\":\"IBM\"}});", false},
        {"a result of another kind", "cb({\"ResultSet\":{\"Result\":\"none\"}});", false},
        {"an answer cut off", "cb({\"ResultSet\":{\"Result\":[{\"symbol\":\"IBM\"", false},
        {"a callback name that is no name", "alert(1)+cb({\"ResultSet\":{\"Result\":[]}});", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLookupAnswer(c.answer), c.lookup) << c.what;
}

// A name's entities are decoded until none is left, however often the
// service escaped them; what only looks like an entity stays.
TEST(AnswerTextTest, EntitiesAreDecodedUntilNoneIsLeft)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"AT&amp;T", "AT&T"},
        {"AT&amp;amp;T TEST", "AT&T TEST"},
        {"AT&amp;amp;amp;T", "AT&T"},
        {"Johnson &amp;amp; Johnson", "Johnson & Johnson"},
        {"O&apos;Reilly &quot;Auto&quot;", "O'Reilly \"Auto\""},
        {"R&amp;lt;D&gt;", "R<D>"},
        {"Nestl&#233; &#x26;amp; Co", "Nestl\xC3\xA9 & Co"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"AT&T", "AT&T"},
        {"Champ;ion & Sons;", "Champ;ion & Sons;"},
        {"&unknown; &#; &#xZZ; &#0; &#55296;", "&unknown; &#; &#xZZ; &#0; &#55296;"},
        {"&amp", "&amp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeEntities(c.in), c.out) << c.in;
}

TEST(WebStandinTest, AnswersTheThreeEndpointsInTheirShapes)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    standin::WebStandin web({}, market);
    ASSERT_TRUE(web.Start());
    CurlHttpClient http;
    std::string chart, lookup, dow;
    ASSERT_TRUE(HttpGetText(web.BaseUrl() + "/v8/finance/chart/GOOG?period1=1092873600&period2=1095465600000", chart,
                            &http));
    const HistoryParse parsed = ParseHistoryAnswer(chart);
    EXPECT_GE(parsed.bars.size(), 15u);
    ASSERT_TRUE(HttpGetText(web.BaseUrl() + "/aq/autoc?query=BMO&region=US", lookup, &http));
    EXPECT_EQ(lookup.rfind("YAHOO.util.ScriptNodeDataSource.callbacks(", 0), 0u);
    EXPECT_NE(lookup.find("\"symbol\":\"BMO.TO\""), std::string::npos);
    ASSERT_TRUE(HttpGetText(web.BaseUrl() + "/q?s=%5EDJI", dow, &http));
    EXPECT_NE(dow.find("yfi_broker_buttons"), std::string::npos);
    EXPECT_NE(dow.find("Day's Range:"), std::string::npos) << "&apos; is cleaned on the way";
    EXPECT_EQ(web.Requests().back().path, "/q");
    EXPECT_EQ(web.Requests().back().query.at("s"), "^DJI");
}

// The stand-in reads a request's path as a server does (its segments split
// at "/", then each decoded on its own): every symbol the client asks for
// is served under its own name; a "/" sent as it stands makes two segments,
// which name no chart, and a "+" in a path is a plus.
TEST(WebStandinTest, EachSymbolAskedIsServedUnderItsOwnName)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    const std::vector<std::string> symbols = {"BRK B", "A/B", "..", ".", "A+B", "IBM"};
    for (const std::string& symbol : symbols)
        if (!market->Knows(symbol))
            market->AddGeneratedStock(symbol, "QRN SAMPLE OF A SYMBOL");
    standin::WebStandin web({}, market);
    ASSERT_TRUE(web.Start());
    CurlHttpClient http;
    const std::string host = web.BaseUrl().substr(std::string("http://").size());
    const long long now = static_cast<long long>(std::time(nullptr));
    auto status = [&](const std::string& url, std::string& answer) {
        long answered = 0;
        HttpGetText(url, answer, &http, FetchLimits{}, &answered);
        return answered;
    };
    for (const std::string& symbol : symbols) {
        std::string answer;
        EXPECT_EQ(status(ChartAnswerUrl(host, symbol, now - 30 * 86400, now * 1000), answer), 200) << symbol;
        EXPECT_GE(ParseHistoryAnswer(answer).bars.size(), 15u) << symbol;
        const standin::WebRequestRecord asked = web.Requests().back();
        EXPECT_EQ(asked.segments, (std::vector<std::string>{"v8", "finance", "chart", symbol})) << symbol;
        EXPECT_EQ(asked.path, "/v8/finance/chart/" + symbol) << symbol;
    }
    std::string answer;
    EXPECT_EQ(status(web.BaseUrl() + "/v8/finance/chart/A/B?period1=0&period2=1", answer), 404);
    EXPECT_EQ(web.Requests().back().segments, (std::vector<std::string>{"v8", "finance", "chart", "A", "B"}));
    EXPECT_EQ(status(web.BaseUrl() + "/v8/finance/chart/A+B?period1=0&period2=1", answer), 200);
    EXPECT_EQ(web.Requests().back().segments.back(), "A+B");
}

// An outage that reaches some requests: only the paths it names, and of
// those every n-th; a step cut half-way leaves the answer unfinished.
TEST(WebStandinTest, APartialOutageReachesOnlyItsPathsAndItsShareOfRequests)
{
    auto market = std::make_shared<standin::SampleMarket>(qrn::test::DataPath("."));
    standin::WebStandin web({}, market);
    ASSERT_TRUE(web.Start());
    CurlHttpClient http;
    const std::string chart = web.BaseUrl() + "/v8/finance/chart/GOOG?period1=1092873600&period2=1095465600000";
    const std::string details = web.BaseUrl() + "/aq/autoc?query=IBM";
    auto status = [&](const std::string& url) {
        std::string out;
        long answered = 0;
        HttpGetText(url, out, &http, FetchLimits{}, &answered);
        return answered;
    };
    web.SetPartialOutage({standin::WebStep(500), "/v8/finance/chart/"});
    EXPECT_EQ(status(chart), 500);
    EXPECT_EQ(status(details), 200) << "another path answers as ever";
    EXPECT_EQ(status(chart), 500);

    web.SetPartialOutage({standin::WebStep(500), {}, 2});
    std::vector<long> every;
    for (int i = 0; i < 4; ++i)
        every.push_back(status(i % 2 ? chart : details));
    EXPECT_EQ(every, (std::vector<long>{200, 500, 200, 500})) << "every other request";

    web.SetPartialOutage({standin::WebStep::CutHalfWay(), "/v8/finance/chart/"});
    web.ClearRequests();
    EXPECT_EQ(status(chart), 0) << "an answer cut off is no answer";
    EXPECT_EQ(web.CountRequests("/v8/finance/chart/GOOG"), kMaxTries) << "each try cut off";

    web.SetOutage(std::nullopt);
    EXPECT_EQ(status(chart), 200);
}

} // namespace

namespace {

TEST(LookupTest, HitsNamesExchangesAndFutures)
{
    using namespace api::YQ;
    EXPECT_NE(BuildAutocompleteUrl("h", "ibm").find("query=IBM&"), std::string::npos);
    EXPECT_NE(BuildAutocompleteUrl("h", "at&t").find("query=AT%26T&"), std::string::npos);
    const std::string answer =
        "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"IBM\",\"Result\":["
        "{\"symbol\":\"IBM\",\"name\":\"International Business Machines\",\"exch\":\"NYQ\",\"type\":\"S\","
        "\"exchDisp\":\"NYSE\",\"typeDisp\":\"Equity\"},"
        "{\"symbol\":\"IBM.F\",\"name\":\"IBM future\",\"exch\":\"FRA\",\"type\":\"F\",\"typeDisp\":\"Futures\"},"
        "{\"symbol\":\"BMO.TO\",\"name\":\"BANK OF MONTREAL\",\"exch\":\"TOR\",\"type\":\"S\",\"typeDisp\":\"Equity\"},"
        "{\"symbol\":\"ZZZ\",\"name\":\"Nowhere\",\"exch\":\"XXX\",\"type\":\"\",\"typeDisp\":\"\"}]}});";
    auto hits = ParseLookup(answer);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].exchName, "New York Stock Exchange");
    EXPECT_EQ(hits[2].name, "Bank Of Montreal");
    EXPECT_EQ(hits[3].exchShortName, "");
    RemoveFutures(hits);
    EXPECT_EQ(hits.size(), 3u);
    const COleDateTime winter(2026, 1, 15, 12, 0, 0);
    const SecurityInfo ibm = ParseSymbolSpecs(answer, "IBM", winter);
    EXPECT_TRUE(ibm.m_specValid);
    EXPECT_EQ(ibm.m_timeZone, "America/New_York (UTC - 5)");
    EXPECT_EQ(ibm.m_marketOpen.GetHour(), 9);
    EXPECT_FALSE(ParseSymbolSpecs(answer, "IBM.F", winter).m_specValid) << "a future";
    EXPECT_FALSE(ParseSymbolSpecs(answer, "ZZZ", winter).m_specValid) << "no exchange and no type";
    EXPECT_TRUE(ParseLookup("cb({\"ResultSet\":{\"Result\":[ ]}})").empty());
}

// A name escaped twice comes out plain, in the look-up's hits and in the
// symbol's details alike (the answer's lines are cleaned once on the way in).
TEST(LookupTest, ANameEscapedTwiceComesOutPlain)
{
    using namespace api::YQ;
    const struct {
        const char* name;  // as the service sends it
        const char* shown;
    } cases[] = {
        {"AT&amp;amp;T TEST", "AT&T TEST"},
        {"AT&amp;T", "AT&T"},
        {"Procter &amp;amp;amp; Gamble", "Procter & Gamble"},
        {"O&amp;apos;Neil", "O'Neil"},
        {"Plain Name", "Plain Name"},
    };
    for (const auto& c : cases) {
        const std::string answer = CleanAnswerLine(
            std::string("cb({\"ResultSet\":{\"Result\":[{\"symbol\":\"ATT.X\",\"name\":\"") + c.name +
            "\",\"exch\":\"NYQ\",\"type\":\"S\",\"typeDisp\":\"Equity\"}]}})");
        const auto hits = ParseLookup(answer);
        ASSERT_EQ(hits.size(), 1u) << c.name;
        EXPECT_EQ(hits[0].name, c.shown) << "look-up: " << c.name;
        EXPECT_EQ(ParseSymbolSpecs(answer, "ATT.X", COleDateTime(2026, 1, 15, 12, 0, 0)).m_name, c.shown)
            << "details: " << c.name;
    }
}

} // namespace
