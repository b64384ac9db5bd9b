#include "marketdata/YQChartLists.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <utility>

namespace api::YQ {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The characters that shape a value: quotes and brackets.
constexpr std::array<bool, 256> kStructural = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("\"{}[]"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

std::string_view SkipBlanks(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text;
}

// The length of the JSON string that `text` begins with, its quotes
// included; 0 when it does not end.
std::size_t StringLength(std::string_view text)
{
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return 0;
}

// The length of the JSON value that `text` begins with (an object or an
// array up to its closing bracket, strings inside stepped over; a string;
// else a plain value up to the next separator); 0 when there is none or it
// does not end.
std::size_t ValueLength(std::string_view text)
{
    if (text.empty())
        return 0;
    if (text.front() == '"')
        return StringLength(text);
    if (text.front() != '{' && text.front() != '[')
        return std::min(text.find_first_of(",:}] \t\r\n"), text.size());
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (i < text.size() && !kStructural[static_cast<unsigned char>(text[i])])
            ++i;  // the values between: numbers, separators, blanks
        if (i == text.size())
            break;
        const char c = text[i];
        if (c == '"') {
            const std::size_t length = StringLength(text.substr(i));
            if (length == 0)
                return 0;
            i += length - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return 0;
}

// The text between an array's brackets when it holds plain values only
// (no string, object or array).
std::optional<std::string_view> PlainValues(std::optional<std::string_view> value)
{
    if (!value || value->empty() || value->front() != '[')
        return std::nullopt;
    const std::size_t end = value->find(']');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view inside = value->substr(1, end - 1);
    if (std::any_of(inside.begin(), inside.end(), [](char c) { return kStructural[static_cast<unsigned char>(c)]; }))
        return std::nullopt;
    return inside;
}

// A plain value that is a whole number of the type's range ("-18000").
template <typename Number = int>
std::optional<Number> WholeNumber(std::optional<std::string_view> value)
{
    if (!value)
        return std::nullopt;
    Number number = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, number);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

} // namespace

bool ForEachMember(std::string_view object,
                   const std::function<bool(std::string_view key, std::string_view value)>& member)
{
    std::string_view text = SkipBlanks(object);
    if (text.empty() || text.front() != '{')
        return false;
    text = SkipBlanks(text.substr(1));
    if (!text.empty() && text.front() == '}')
        return true;
    for (;;) {
        const std::size_t keyLength = text.empty() || text.front() != '"' ? 0 : StringLength(text);
        if (keyLength == 0)
            return false;
        const std::string_view key = text.substr(1, keyLength - 2);
        text = SkipBlanks(text.substr(keyLength));
        if (text.empty() || text.front() != ':')
            return false;
        text = SkipBlanks(text.substr(1));
        if (text.empty())
            return false;
        // An object or an array is handed on whole to its end unread; a
        // string or a plain value, short, as it stands.
        const bool nested = text.front() == '{' || text.front() == '[';
        std::size_t valueLength = nested ? 0 : ValueLength(text);
        if (!nested && valueLength == 0)
            return false;
        if (!member(key, nested ? text : text.substr(0, valueLength)))
            return true;
        if (nested && (valueLength = ValueLength(text)) == 0)
            return false;
        text = SkipBlanks(text.substr(valueLength));
        if (!text.empty() && text.front() == '}')
            return true;
        if (text.empty() || text.front() != ',')
            return false;
        text = SkipBlanks(text.substr(1));
    }
}

std::optional<std::string_view> MemberValue(std::optional<std::string_view> object, std::string_view key)
{
    if (!object)
        return std::nullopt;
    std::optional<std::string_view> found;
    ForEachMember(*object, [&](std::string_view name, std::string_view value) {
        if (name != key)
            return true;
        found = value;
        return false;
    });
    return found;
}

std::optional<std::string_view> FirstElement(std::optional<std::string_view> array)
{
    if (!array)
        return std::nullopt;
    std::string_view text = SkipBlanks(*array);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    text = SkipBlanks(text.substr(1));
    if (text.empty() || text.front() == ']')
        return std::nullopt;
    return text;
}

std::optional<std::string_view> StringText(std::optional<std::string_view> value)
{
    const std::size_t length = value && !value->empty() && value->front() == '"' ? StringLength(*value) : 0;
    if (length == 0)
        return std::nullopt;
    return value->substr(1, length - 2);
}

std::optional<std::string_view> ChartLists::Of(std::string_view key) const
{
    const std::pair<std::string_view, const std::optional<std::string_view>*> lists[] = {
        {"timestamp", &timestamp}, {"open", &open},     {"high", &high},        {"low", &low},
        {"close", &close},         {"volume", &volume}, {"adjclose", &adjclose}};
    for (const auto& [name, list] : lists)
        if (name == key)
            return *list;
    return std::nullopt;
}

ChartLists FindChartLists(std::string_view answer)
{
    ChartLists lists;
    const std::optional<std::string_view> result = FirstElement(MemberValue(MemberValue(answer, "chart"), "result"));
    if (!result)
        return lists;
    std::optional<std::string_view> meta, timestamp, events, indicators;
    ForEachMember(*result, [&](std::string_view key, std::string_view value) {
        if (key == "meta" && !meta)
            meta = value;
        else if (key == "timestamp" && !timestamp)
            timestamp = value;
        else if (key == "events" && !events)
            events = value;
        else if (key == "indicators" && !indicators)
            indicators = value;
        return true;
    });
    lists.timestamp = PlainValues(timestamp);
    lists.symbol = StringText(MemberValue(meta, "symbol")).value_or(std::string_view());
    lists.zoneName = StringText(MemberValue(meta, "exchangeTimezoneName")).value_or(std::string_view());
    lists.gmtOffset = WholeNumber(MemberValue(meta, "gmtoffset"));
    lists.regularMarketTime = WholeNumber<long long>(MemberValue(meta, "regularMarketTime"));
    const auto regular = MemberValue(MemberValue(meta, "currentTradingPeriod"), "regular");
    lists.regularStart = WholeNumber<long long>(MemberValue(regular, "start"));
    lists.regularEnd = WholeNumber<long long>(MemberValue(regular, "end"));
    lists.splits = MemberValue(events, "splits");
    if (const std::optional<std::string_view> quote = FirstElement(MemberValue(indicators, "quote"))) {
        const std::pair<std::string_view, std::optional<std::string_view>*> prices[] = {
            {"open", &lists.open}, {"high", &lists.high}, {"low", &lists.low}, {"close", &lists.close},
            {"volume", &lists.volume}};
        std::optional<std::string_view> seen[std::size(prices)];
        ForEachMember(*quote, [&](std::string_view key, std::string_view value) {
            for (std::size_t i = 0; i < std::size(prices); ++i)
                if (key == prices[i].first && !seen[i])
                    seen[i] = value;
            return true;
        });
        for (std::size_t i = 0; i < std::size(prices); ++i)
            *prices[i].second = PlainValues(seen[i]);
    }
    lists.adjclose = PlainValues(MemberValue(FirstElement(MemberValue(indicators, "adjclose")), "adjclose"));
    return lists;
}

} // namespace api::YQ
