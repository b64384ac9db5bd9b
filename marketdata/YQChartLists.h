// The lists of a chart answer, read by the JSON library (see YQJsonAnswer.h),
// each found by its own key in its own object, whatever order the members
// come in:
//
//   {"chart":{"result":[{"meta":{"currency":"USD","symbol":"IBM","exchangeName":"NYQ",
//                                "exchangeTimezoneName":"America/New_York",
//                                "gmtoffset":-18000,"regularMarketTime":1767387600,
//                                "currentTradingPeriod":{"regular":{"start":...,"end":...},...},...},
//                        "timestamp":[...],
//                        "events":{"splits":{"<date>":{"date":<date>,"splitRatio":"2:1",...},...}},
//                        "indicators":{"quote":[{"open":[...],"high":[...],"low":[...],
//                                                "close":[...],"volume":[...]}],
//                                      "adjclose":[{"adjclose":[...]}]}}],
//            "error":null}}
//
// A key is the whole key as JSON means it ("close" is not found inside
// "adjclose", nor a list of one object in another's). An answer that names
// a key on the way to its lists twice in one object (two "close" lists, two
// "indicators") does not say which is meant: its lists are not read (see
// ChartLists::twice); elsewhere (the meta's members) the first value counts.
#pragma once

#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace api::YQ {

// A chart answer's splits: the date of each split object as written
// ("259200") mapped to its ratio ("2:1").
using SplitTableMap = std::map<std::string, std::string, std::less<>>;

// A timestamp that is no whole number (null, text that is no JSON value).
inline constexpr long long kNoTime = LLONG_MIN;

// The lists of one chart answer, their values in the answer's order. A list
// the answer lacks, or whose value is no array of plain values (numbers,
// null, or text that is no JSON value) is empty, as "open":null or
// "open":[[1],[2]].
struct ChartLists {
    // The timestamps (seconds since 1970 UTC); kNoTime for a value that is
    // no whole number.
    std::vector<long long> timestamp;
    // The first timestamp that is no whole number, as written (its first
    // 24 characters).
    std::string firstNoTime;
    // The prices; NaN for a null or a value that is no number.
    std::vector<double> open, high, low, close, adjclose;
    // The volumes; 0 for a null or a value that is no number (a fraction is
    // cut off).
    std::vector<long long> volume;
    // The key the answer names twice in one object on the way to its lists
    // ("close"); its lists are then left empty, and the answer is refused.
    // Empty when none comes twice.
    std::string twice;
    // Why an answer that opens as the service's chart answer ({"chart":...)
    // cannot be read ("its JSON breaks"): the JSON library refuses its text,
    // or its structure breaks on the way to its lists. Its lists are then
    // left empty, and the answer is refused. Empty when it was read, and for
    // a text of another kind (a page that is no JSON, JSON of another shape).
    std::string unreadable;
    // The splits of the answer's events.
    SplitTableMap splits;
    // The symbol the answer names (its meta's "symbol"); empty when it
    // names none.
    std::string symbol;
    // The exchange code the answer names (its meta's "exchangeName", "JPX");
    // empty when it names none.
    std::string exchangeCode;
    // The currency of its prices (its meta's "currency": "JPY", "GBp"); empty
    // when it names none.
    std::string currency;
    // The zone the answer dates its days by (its meta's
    // "exchangeTimezoneName", an IANA name); empty when it names none.
    std::string zoneName;
    // The exchange's offset from UTC (its meta's "gmtoffset", seconds east
    // of UTC); none when it gives no whole number.
    std::optional<int> gmtOffset;
    // The last trade (its meta's "regularMarketTime", seconds since 1970 UTC).
    std::optional<long long> regularMarketTime;
    // A "regularMarketTime" the answer gives as no whole number of seconds
    // (a string, a fraction, null), as written (its first 24 characters);
    // empty when it gives none or a whole number.
    std::string regularMarketTimeRefused;
    // The exchange's regular session of the answer's day (its meta's
    // "currentTradingPeriod" -> "regular" -> "start" and "end", seconds
    // since 1970 UTC).
    std::optional<long long> regularStart, regularEnd;
};
ChartLists FindChartLists(const std::string& answer);

// The values of the list of `key` ("timestamp", "open", "high", "low",
// "close", "volume", "adjclose") as the answer writes them, in order, each
// in the answer's own text; empty when ChartLists would hold that list empty.
std::vector<std::string_view> ListTexts(const std::string& answer, std::string_view key);

} // namespace api::YQ
