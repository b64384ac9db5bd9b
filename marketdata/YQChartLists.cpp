#include "marketdata/YQChartLists.h"

#include "marketdata/YQJsonAnswer.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace api::YQ {

namespace {

enum class ListKey { Timestamp, Open, High, Low, Close, Volume, Adjclose };

constexpr std::array<std::pair<std::string_view, ListKey>, 7> kListKeys = {{{"timestamp", ListKey::Timestamp},
                                                                            {"open", ListKey::Open},
                                                                            {"high", ListKey::High},
                                                                            {"low", ListKey::Low},
                                                                            {"close", ListKey::Close},
                                                                            {"volume", ListKey::Volume},
                                                                            {"adjclose", ListKey::Adjclose}}};

std::optional<ListKey> ListKeyOf(std::string_view key)
{
    for (const auto& [name, list] : kListKeys)
        if (name == key)
            return list;
    return std::nullopt;
}

// What reading a value as a list came to.
enum class ListRead {
    Read,      // an array of plain values
    NotPlain,  // no array, or one holding a string, an object or an array
    Broken,    // the answer's structure breaks inside it: nothing after it can be read
};

// Hands each value of the array `value` to `each` (the value, and whether
// it is a JSON number, null or neither: text that is no JSON value, true,
// false), after `count` with the number of values.
template <class Count, class Each>
ListRead ReadPlainList(json::value value, Count count, Each each)
{
    json::array array;
    if (value.get_array().get(array))
        return ListRead::NotPlain;
    // The count walks the array to its end: an array that does not end
    // there breaks the answer (the walk over it would stop early, as if it
    // had ended).
    std::size_t values = 0;
    if (array.count_elements().get(values))
        return ListRead::Broken;
    count(values);
    for (auto element : array) {
        json::value item;
        if (std::move(element).get(item))
            return ListRead::Broken;
        json::json_type type = json::json_type::boolean;
        if (item.type().get(type))
            type = json::json_type::boolean;  // text that is no JSON value ("abc")
        else if (type == json::json_type::string || type == json::json_type::object || type == json::json_type::array)
            return ListRead::NotPlain;
        bool isNull = false;
        if (type == json::json_type::null && (item.is_null().get(isNull) || !isNull))
            type = json::json_type::boolean;  // "nul", "none": no JSON value
        each(item, type);
    }
    return ListRead::Read;
}

// Calls `first` with the first value of the array `value`; true when there
// is none or it is no array.
template <class First>
bool WithFirstElement(json::value value, First first)
{
    json::array array;
    if (value.get_array().get(array))
        return true;
    for (auto element : array) {
        json::value item;
        if (std::move(element).get(item))
            return false;
        return first(item);
    }
    return true;
}

// The walk down a chart answer to its lists: `list` gets each list's key
// and value (the first of a key in its object), `meta` and `events` the
// result's meta and events objects; each returns false to end the walk.
// False when the answer's structure breaks on the way (or a walk ended),
// or when a key on the way to the lists comes twice in its object (it is
// put in `twice`).
template <class List, class Meta, class Events>
bool WalkChart(JsonAnswer& answer, std::string& twice, List list, Meta meta, Events events)
{
    json::value root;
    if (answer.Root().get(root))
        return false;
    const auto walkResult = [&](json::value result) {
        return ForEachFirstMember(
            result, {"meta", "timestamp", "events", "indicators"},
            [&](std::string_view key, json::value value) {
                if (key == "meta")
                    return meta(value);
                if (key == "events")
                    return events(value);
                if (key == "timestamp")
                    return list(ListKey::Timestamp, value);
                return ForEachFirstMember(
                    value, {"quote", "adjclose"},
                    [&](std::string_view group, json::value v) {
                        return WithFirstElement(v, [&](json::value lists) {
                            if (group == "adjclose")
                                return ForEachFirstMember(
                                    lists, {"adjclose"},
                                    [&](std::string_view, json::value l) { return list(ListKey::Adjclose, l); },
                                    &twice);
                            return ForEachFirstMember(
                                lists, {"open", "high", "low", "close", "volume"},
                                [&](std::string_view name, json::value l) { return list(*ListKeyOf(name), l); },
                                &twice);
                        });
                    },
                    &twice);
            },
            &twice);
    };
    return ForEachFirstMember(
        root, {"chart"},
        [&](std::string_view, json::value chart) {
            return ForEachFirstMember(
                chart, {"result"},
                [&](std::string_view, json::value results) { return WithFirstElement(results, walkResult); },
                &twice);
        },
        &twice);
}

constexpr std::size_t kLongestNoTimeShown = 24;

double PriceOf(json::value& value, json::json_type type)
{
    double price = 0.0;
    if (type != json::json_type::number || value.get_double().get(price) || !std::isfinite(price))
        return std::numeric_limits<double>::quiet_NaN();
    return price;
}

long long VolumeOf(json::value& value, json::json_type type)
{
    if (type != json::json_type::number)
        return 0;
    std::int64_t whole = 0;
    if (!value.get_int64().get(whole))
        return whole;
    double number = 0.0;
    constexpr double kLimit = 9.2e18;
    if (value.get_double().get(number) || !(std::fabs(number) < kLimit))
        return 0;
    return static_cast<long long>(number);
}

// The values of the list read, as written, when asked for.
struct ListTextsWanted {
    std::optional<ListKey> key;
    std::vector<std::string_view> texts;
};

// Reads one list into `lists` (and its texts into `wanted`, when it is the
// list asked for); false when the structure breaks inside it.
bool ReadList(JsonAnswer& answer, ChartLists& lists, ListTextsWanted& wanted, ListKey key, json::value value)
{
    const bool textsToo = wanted.key == key;
    const auto count = [&](std::size_t n) {
        if (textsToo)
            wanted.texts.reserve(n);
    };
    const auto text = [&](json::value& item) {
        if (textsToo)
            wanted.texts.push_back(answer.TextOf(item));
    };
    // Reads the list into `out`, each item made a value by `valueOf`; a list
    // not read whole leaves `out` empty.
    const auto readInto = [&](auto& out, auto valueOf) {
        const ListRead read = ReadPlainList(
            value,
            [&](std::size_t n) {
                out.reserve(n);
                count(n);
            },
            [&](json::value& item, json::json_type type) {
                text(item);
                out.push_back(valueOf(item, type));
            });
        if (read != ListRead::Read)
            out.clear();
        return read;
    };
    ListRead read = ListRead::Read;
    if (key == ListKey::Timestamp) {
        read = readInto(lists.timestamp, [&](json::value& item, json::json_type type) {
            std::optional<long long> seconds;
            if (type == json::json_type::number)
                seconds = WholeNumberOf(item);
            if (!seconds && lists.firstNoTime.empty())
                lists.firstNoTime = std::string(answer.TextOf(item).substr(0, kLongestNoTimeShown));
            return seconds.value_or(kNoTime);
        });
        if (read != ListRead::Read)
            lists.firstNoTime.clear();
    } else if (key == ListKey::Volume) {
        read = readInto(lists.volume, VolumeOf);
    } else {
        std::vector<double>& out = key == ListKey::Open    ? lists.open
                                   : key == ListKey::High  ? lists.high
                                   : key == ListKey::Low   ? lists.low
                                   : key == ListKey::Close ? lists.close
                                                           : lists.adjclose;
        read = readInto(out, PriceOf);
    }
    if (textsToo && read != ListRead::Read)
        wanted.texts.clear();
    return read != ListRead::Broken;
}

std::optional<int> SecondsEastOfUtc(std::optional<long long> number)
{
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

bool ReadMeta(JsonAnswer& answer, ChartLists& lists, json::value meta)
{
    return ForEachFirstMember(
        meta,
        {"symbol", "currency", "exchangeName", "exchangeTimezoneName", "gmtoffset", "regularMarketTime",
         "currentTradingPeriod"},
        [&](std::string_view key, json::value value) {
            if (key == "symbol")
                lists.symbol = StringOf(value).value_or(std::string());
            else if (key == "currency")
                lists.currency = StringOf(value).value_or(std::string());
            else if (key == "exchangeName")
                lists.exchangeCode = StringOf(value).value_or(std::string());
            else if (key == "exchangeTimezoneName")
                lists.zoneName = StringOf(value).value_or(std::string());
            else if (key == "gmtoffset")
                lists.gmtOffset = SecondsEastOfUtc(WholeNumberOf(value));
            else if (key == "regularMarketTime") {
                lists.regularMarketTime = WholeNumberOf(value);
                if (!lists.regularMarketTime)
                    lists.regularMarketTimeRefused = std::string(answer.TextOf(value).substr(0, kLongestNoTimeShown));
            }
            else
                return ForEachFirstMember(value, {"regular"}, [&](std::string_view, json::value regular) {
                    return ForEachFirstMember(regular, {"start", "end"}, [&](std::string_view end, json::value at) {
                        (end == "start" ? lists.regularStart : lists.regularEnd) = WholeNumberOf(at);
                        return true;
                    });
                });
            return true;
        });
}

// The splits object of the events: each member an object with its "date"
// and its "splitRatio".
bool ReadSplits(JsonAnswer& answer, ChartLists& lists, json::value events)
{
    return ForEachFirstMember(events, {"splits"}, [&](std::string_view, json::value splits) {
        json::object all;
        if (splits.get_object().get(all))
            return true;
        for (auto field : all) {
            json::field split;
            if (std::move(field).get(split))
                return false;
            std::optional<std::string> date, ratio;
            if (!ForEachFirstMember(split.value(), {"date", "splitRatio"}, [&](std::string_view key, json::value v) {
                    json::json_type type;
                    if (key == "splitRatio")
                        ratio = StringOf(v);
                    else if (!v.type().get(type) && type == json::json_type::number)
                        date = std::string(answer.TextOf(v));
                    return true;
                }))
                return false;
            if (date && ratio)
                lists.splits[*date] = *ratio;
        }
        return true;
    });
}

// Leaves the lists of an answer that is refused empty.
void ClearLists(ChartLists& lists, ListTextsWanted& wanted)
{
    for (std::vector<double>* prices : {&lists.open, &lists.high, &lists.low, &lists.close, &lists.adjclose})
        prices->clear();
    lists.timestamp.clear();
    lists.volume.clear();
    lists.firstNoTime.clear();
    wanted.texts.clear();
}

// The lists of the answer, and the texts of the list `wanted` names.
ChartLists ReadChart(const std::string& text, ListTextsWanted& wanted)
{
    ChartLists lists;
    JsonAnswer answer(text);
    const bool whole = WalkChart(
        answer, lists.twice,
        [&](ListKey key, json::value value) { return ReadList(answer, lists, wanted, key, value); },
        [&](json::value meta) { return ReadMeta(answer, lists, meta); },
        [&](json::value events) { return ReadSplits(answer, lists, events); });
    // Two lists of one key do not say which is the answer's: none is read.
    if (!lists.twice.empty()) {
        ClearLists(lists, wanted);
    } else if (!whole && OpensAsObjectOf(text, "chart")) {
        // The service's answer, broken: what was read of it before the break
        // may not be all it holds.
        const std::string refusal = answer.Refusal();
        lists.unreadable = refusal.empty() ? "its JSON breaks" : "its JSON breaks (" + refusal + ")";
        ClearLists(lists, wanted);
    }
    return lists;
}

} // namespace

ChartLists FindChartLists(const std::string& text)
{
    ListTextsWanted none;
    return ReadChart(text, none);
}

std::vector<std::string_view> ListTexts(const std::string& text, std::string_view key)
{
    ListTextsWanted wanted{ListKeyOf(key), {}};
    if (wanted.key)
        ReadChart(text, wanted);
    return std::move(wanted.texts);
}

} // namespace api::YQ
