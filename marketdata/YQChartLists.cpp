#include "marketdata/YQChartLists.h"

#include <algorithm>
#include <utility>

namespace api::YQ {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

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
    if (!value || value->size() < 2 || value->front() != '[')
        return std::nullopt;
    const std::string_view inside = value->substr(1, value->size() - 2);
    if (inside.find_first_of("\"{}[]") != std::string_view::npos)
        return std::nullopt;
    return inside;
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
        const std::size_t valueLength = ValueLength(text);
        if (valueLength == 0)
            return false;
        if (!member(key, text.substr(0, valueLength)))
            return true;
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
    const std::size_t length = ValueLength(text);
    if (length == 0 || text.front() == ']')
        return std::nullopt;
    return text.substr(0, length);
}

std::optional<std::string_view> StringText(std::optional<std::string_view> value)
{
    if (!value || value->size() < 2 || value->front() != '"' || StringLength(*value) != value->size())
        return std::nullopt;
    return value->substr(1, value->size() - 2);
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
    std::optional<std::string_view> meta, events, indicators;
    ForEachMember(*result, [&](std::string_view key, std::string_view value) {
        if (key == "meta" && !meta)
            meta = value;
        else if (key == "timestamp" && !lists.timestamp)
            lists.timestamp = PlainValues(value);
        else if (key == "events" && !events)
            events = value;
        else if (key == "indicators" && !indicators)
            indicators = value;
        return true;
    });
    lists.symbol = StringText(MemberValue(meta, "symbol")).value_or(std::string_view());
    lists.splits = MemberValue(events, "splits");
    const std::optional<std::string_view> quote = FirstElement(MemberValue(indicators, "quote"));
    lists.open = PlainValues(MemberValue(quote, "open"));
    lists.high = PlainValues(MemberValue(quote, "high"));
    lists.low = PlainValues(MemberValue(quote, "low"));
    lists.close = PlainValues(MemberValue(quote, "close"));
    lists.volume = PlainValues(MemberValue(quote, "volume"));
    lists.adjclose = PlainValues(MemberValue(FirstElement(MemberValue(indicators, "adjclose")), "adjclose"));
    return lists;
}

} // namespace api::YQ
