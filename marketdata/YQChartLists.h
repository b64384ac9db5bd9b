// The lists of a chart answer, each found by its own key in its own object,
// whatever order the members come in:
//
//   {"chart":{"result":[{"meta":{"symbol":"IBM","exchangeTimezoneName":"America/New_York",
//                                "gmtoffset":-18000,...},
//                        "timestamp":[...],
//                        "events":{"splits":{"<date>":{"date":<date>,"splitRatio":"2:1",...},...}},
//                        "indicators":{"quote":[{"open":[...],"high":[...],"low":[...],
//                                                "close":[...],"volume":[...]}],
//                                      "adjclose":[{"adjclose":[...]}]}}],
//            "error":null}}
//
// The answer is read as text: each object's members are walked one by one,
// strings and nested values stepped over whole, and a key is a whole key
// ("close" is not found inside "adjclose", nor a list of one object in
// another's). No value is copied: the texts point into the answer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace api::YQ {

// The value text of an object or an array begins at the value and runs on
// to the end of the text it was found in: its readers stop at the value's
// own end, and no value is read twice to find where it ends. A string or a
// plain value (a number, null) is its text alone.
//
// Calls `member` with the key and the value text of each member of the JSON
// object that `object` begins with (blanks before it allowed), in order,
// until it returns false. False when the object is no object or breaks off
// before its end.
bool ForEachMember(std::string_view object,
                   const std::function<bool(std::string_view key, std::string_view value)>& member);

// The value text of the member `key` of that object (its own members only,
// not those of an object inside it; the first when the key comes twice);
// nothing when it has none.
std::optional<std::string_view> MemberValue(std::optional<std::string_view> object, std::string_view key);

// The value text of the first element of the JSON array that `array` begins
// with; nothing when it is empty or no array.
std::optional<std::string_view> FirstElement(std::optional<std::string_view> array);

// A JSON string's text without its quotes (escapes left as they are);
// nothing when `value` does not begin with a whole string.
std::optional<std::string_view> StringText(std::optional<std::string_view> value);

// The lists of one chart answer. Each list is the text between its array's
// brackets (its values, cut at commas by AnswerValues); nothing when the
// answer has no such member, or its value is no array of plain values
// (numbers or null), as "open":null or "open":[[1],[2]].
struct ChartLists {
    std::optional<std::string_view> timestamp, open, high, low, close, volume, adjclose;
    // The splits object of the answer's events.
    std::optional<std::string_view> splits;
    // The symbol the answer names (its meta's); empty when it names none.
    std::string symbol;
    // The zone the answer dates its days by (its meta's
    // "exchangeTimezoneName", an IANA name); empty when it names none.
    std::string zoneName;
    // The exchange's offset from UTC (its meta's "gmtoffset", seconds east
    // of UTC); none when it gives no whole number.
    std::optional<int> gmtOffset;
    // The moment of the last regular trade (its meta's "regularMarketTime",
    // seconds since 1970 UTC); none when it gives no whole number.
    std::optional<long long> regularMarketTime;
    // The day's regular session (its meta's currentTradingPeriod's
    // "regular" "start" and "end", seconds since 1970 UTC); none when it
    // gives no whole number.
    std::optional<long long> regularStart, regularEnd;

    // The list of a key ("timestamp", "open", "high", "low", "close",
    // "volume", "adjclose"); nothing for another key.
    std::optional<std::string_view> Of(std::string_view key) const;
};
ChartLists FindChartLists(std::string_view answer);

} // namespace api::YQ
