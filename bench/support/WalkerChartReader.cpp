#include "bench/support/WalkerChartReader.h"

#include "foundation/ExchangeCalendar.h"
#include "marketdata/AnswerZone.h"
#include "platform/core/OleDateTime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace bench::walker {

using api::YQ::SanitizeBar;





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

// A plain value that is a whole number in the range of `Number` ("-18000").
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







AnswerValues::AnswerValues(std::string_view answer, std::string_view key)
    : AnswerValues(FindChartLists(answer).Of(key))
{
}

AnswerValues::AnswerValues(std::optional<std::string_view> list) : m_text(list.value_or(std::string_view())) {}

std::string_view AnswerValues::Peek() const
{
    const std::size_t first = m_text.find_first_not_of(',');
    if (first == std::string_view::npos)
        return {};
    return m_text.substr(first, m_text.find(',', first) - first);
}

std::string_view AnswerValues::Next()
{
    const std::string_view value = Peek();
    if (value.empty()) {
        m_text = {};
        return value;
    }
    m_text.remove_prefix(static_cast<std::size_t>(value.data() + value.size() - m_text.data()));
    return value;
}

std::size_t AnswerValues::Left() const
{
    std::size_t count = 0;
    bool inValue = false;
    for (const char c : m_text) {
        if (c == ',')
            inValue = false;
        else if (!inValue) {
            inValue = true;
            ++count;
        }
    }
    return count;
}



namespace {

// The number's text without the blanks and the plus sign JSON writers may put before it.
std::string_view NumberText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

bool ParseDouble(std::string_view text, double& out)
{
    text = NumberText(text);
    double v = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end == text.data() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool ParseInt64(std::string_view text, long long& out)
{
    text = NumberText(text);
    long long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end == text.data())
        return false;
    out = v;
    return true;
}

// Whether a value is JSON's null (blanks around it allowed).
bool IsNull(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return false;
    text.remove_prefix(first);
    return text.substr(0, text.find_last_not_of(" \t\r\n") + 1) == "null";
}

double PriceOr(std::string_view text, double fallback)
{
    double v = fallback;
    if (!IsNull(text))
        ParseDouble(text, v);
    return v;
}


// The latest timestamp a day is read from (the largest 32-bit count of seconds).
constexpr long long kLatestStamp = 0x7FFFFFFFLL;

// The day of a timestamp in the calendar; false for one that is no time.
bool DayOfStamp(const ExchangeCalendar& calendar, long long seconds, COleDateTime& day)
{
    if (seconds < 0 || seconds > kLatestStamp)
        return false;
    day = calendar.DayOf(seconds);
    return day.GetStatus() == COleDateTime::valid;
}

std::string DayText(const COleDateTime& day)
{
    return day.Format("%Y-%m-%d");
}

// The calendar an answer's days are dated by (see AnswerDating), chosen as
// the client chooses it from what the answer says of its zone.
ExchangeCalendar CalendarOf(const ChartLists& found, const AnswerDating& dating)
{
    api::YQ::ChartLists said;
    said.symbol = std::string(found.symbol);
    said.zoneName = std::string(found.zoneName);
    said.gmtOffset = found.gmtOffset;
    said.regularMarketTime = found.regularMarketTime;
    const std::optional<ExchangeCalendar> tableZone =
        dating.tableHasExchange ? std::optional<ExchangeCalendar>(dating.exchange) : std::nullopt;
    return api::YQ::ChooseAnswerZone(said, tableZone, dating.exchange, dating.now).calendar;
}

// Whether a day falls after the exchange's today (the calendar's day of the
// market's now); never when there is no now.
class ExchangeToday {
public:
    ExchangeToday(const ExchangeCalendar& calendar, std::optional<long long> now)
    {
        if (now)
            m_today = calendar.DayOf(*now);
    }
    bool Known() const { return m_today.GetStatus() == COleDateTime::valid && m_today.m_dt != 0.0; }
    bool After(const COleDateTime& day) const { return Known() && day.m_dt > m_today.m_dt; }
    std::string Text() const { return Known() ? DayText(m_today) : std::string(); }

private:
    COleDateTime m_today{0.0};
};

} // namespace

namespace {


} // namespace


namespace {

// The split table of an answer's splits object: each member an object with
// its "date" and its "splitRatio".
SplitTableMap SplitTableOf(std::optional<std::string_view> splits)
{
    SplitTableMap table;
    if (!splits)
        return table;
    ForEachMember(*splits, [&](std::string_view, std::string_view split) {
        const std::optional<std::string_view> date = MemberValue(split, "date");
        const std::optional<std::string_view> ratio = StringText(MemberValue(split, "splitRatio"));
        if (date && ratio)
            table[std::string(*date)] = std::string(*ratio);
        return true;
    });
    return table;
}

} // namespace


namespace {

// A list's length as the lists are compared: the number of values its array
// holds, where a list that is absent counts as an empty one.
struct NamedList {
    const char* name;
    std::size_t length;
};


std::size_t ComparedLength(const AnswerValues& list)
{
    return list.Left();
}

// Whether the lists hold the same number of values.
bool SameLengths(const std::vector<NamedList>& lists)
{
    const std::size_t first = lists.front().length;
    return std::all_of(lists.begin(), lists.end(), [&](const NamedList& list) { return list.length == first; });
}

// "its lists differ in length (timestamp 20, open 10, ...)".
std::string LengthMismatch(const std::vector<NamedList>& lists)
{
    std::string text = "its lists differ in length (";
    for (const NamedList& list : lists) {
        if (&list != &lists.front())
            text += ", ";
        text += list.name;
        text += ' ';
        text += std::to_string(list.length);
    }
    return text + ")";
}

// A date as the reader forms it ("2007-05-30"); the seconds themselves when
// they give none.
std::string DateText(const ExchangeCalendar& calendar, long long seconds)
{
    COleDateTime day;
    if (!DayOfStamp(calendar, seconds, day))
        return std::to_string(seconds);
    return DayText(day);
}

// "its timestamps go back at timestamp 201 (2007-05-30 after 2007-05-31)":
// `position` counts the answer's timestamps from 1.
std::string OrderBreak(const ExchangeCalendar& calendar, std::size_t position, long long seconds, long long before)
{
    return "its timestamps go back at timestamp " + std::to_string(position) + " (" + DateText(calendar, seconds) +
           " after " + DateText(calendar, before) + ")";
}

// Empty, or why the timestamps do not date the days: one that is no time
// (a null among them), or one that goes back.
std::string TimestampFault(std::optional<std::string_view> list, const ExchangeCalendar& calendar)
{
    constexpr std::size_t kLongestShown = 24;
    AnswerValues stamps(list);
    long long before = LLONG_MIN;
    for (std::size_t position = 1;; ++position) {
        const std::string_view stamp = stamps.Next();
        if (stamp.empty())
            return {};
        long long seconds = 0;
        if (!ParseInt64(stamp, seconds) || seconds < 0 || seconds > kLatestStamp)
            return "its timestamp " + std::to_string(position) + " is no time (" +
                   std::string(stamp.substr(0, kLongestShown)) + ")";
        if (seconds < before)
            return OrderBreak(calendar, position, seconds, before);
        before = seconds;
    }
}

} // namespace

namespace {

// Whether an answer holds days but no adjusted closes: no "adjclose" list,
// or an empty one.
bool WithoutAdjustedCloses(const AnswerValues& adjclose, const AnswerValues& open)
{
    return adjclose.Left() == 0 && open.Left() != 0;
}

} // namespace

HistoryParse ParseHistoryAnswer(const std::string& answer, const AnswerDating& dating)
{
    // Each list is walked beside the others, a day at a time: a long history
    // costs its bars and nothing more.
    HistoryParse result;
    const ChartLists found = FindChartLists(answer);
    const ExchangeCalendar calendar = CalendarOf(found, dating);
    const ExchangeToday today(calendar, dating.now);
    result.today = today.Text();
    AnswerValues open(found.open), high(found.high), low(found.low), close(found.close);
    AnswerValues adjclose(found.adjclose), volume(found.volume), timestamp(found.timestamp);
    // Without adjusted closes the closes stand as they are; the other lists
    // still have to add up.
    result.unadjusted = WithoutAdjustedCloses(adjclose, open);
    std::vector<NamedList> lists = {
        {"timestamp", ComparedLength(timestamp)}, {"open", ComparedLength(open)},   {"high", ComparedLength(high)},
        {"low", ComparedLength(low)},             {"close", ComparedLength(close)}, {"adjclose", ComparedLength(adjclose)},
        {"volume", ComparedLength(volume)}};
    if (result.unadjusted)
        std::erase_if(lists, [](const NamedList& list) { return std::string_view(list.name) == "adjclose"; });
    // Lists of unequal length do not say which price is whose day.
    if (!SameLengths(lists)) {
        result.malformed = LengthMismatch(lists);
        result.unadjusted = false;
        return result;
    }
    // Nor do timestamps that go back, or a day without its time. An equal
    // one is the same day again.
    result.malformed = TimestampFault(found.timestamp, calendar);
    if (!result.malformed.empty()) {
        result.unadjusted = false;
        return result;
    }
    const auto splits = SplitTableOf(found.splits);
    const std::size_t days = open.Left();
    if (days == 0)
        return result;
    result.bars.reserve(days);
    double rawClose = 0.0, lastGood = 0.0;
    COleDateTime lastDay(0.0);  // the day of the last bar
    PriceBar bar;
    bar.SetSplitFactor(PriceBar::kNoSplit);
    for (std::size_t i = 0; i < days; ++i) {
        const std::string_view openText = open.Next(), highText = high.Next(), lowText = low.Next();
        const std::string_view closeText = close.Next(), adjText = adjclose.Next(), volumeText = volume.Next();
        long long seconds = 0;
        COleDateTime day;
        if (!ParseInt64(timestamp.Next(), seconds) || !DayOfStamp(calendar, seconds, day))
            continue;  // not met: every timestamp was read above
        // A day after the exchange's today has not been traded: no real day.
        if (today.After(day)) {
            result.afterToday.push_back(DayText(day));
            continue;
        }
        bar.SetDate(day.GetYear(), day.GetMonth(), day.GetDay());
        double h = PriceOr(highText, 0.0), l = PriceOr(lowText, 0.0), c = PriceOr(closeText, 0.0);
        double o = PriceOr(openText, rawClose), adj = result.unadjusted ? c : PriceOr(adjText, rawClose);
        long long v = 0;
        if (!IsNull(volumeText))
            ParseInt64(volumeText, v);
        rawClose = c;
        if (c != 0.0) {
            lastGood = c;
            const double scale = adj / c;
            o *= scale;
            h *= scale;
            l *= scale;
        } else {
            o = h = l = c = adj = lastGood;
            ++result.zeroCloseDays;
        }
        // An adjusted close far from the close can scale a price past the
        // largest double: such a day is no bar.
        if (!std::isfinite(o) || !std::isfinite(h) || !std::isfinite(l) || !std::isfinite(adj))
            continue;
        if (!SanitizeBar(o, h, l, adj))
            continue;
        bar.SetOpen(o).SetHigh(h).SetLow(l).SetClose(adj).SetVolume(v);
        auto split = splits.find(timestamp.Peek());
        int a = 0, b = 0;
        char sep = 0;
        if (split != splits.end() && std::sscanf(split->second.c_str(), "%d%c%d", &a, &sep, &b) == 3 && a > 0 && b > 0)
            bar.SetSplitFactor(static_cast<int>(static_cast<long long>(a) * 10000 / b));
        // The same day again (an equal timestamp, or a later time of the
        // same day): the later bar, the service's newer word, replaces the
        // earlier one, as the chart takes them (MarketDataSession).
        if (!result.bars.empty() && day == lastDay)
            result.bars.back() = bar;
        else
            result.bars.push_back(bar);
        lastDay = day;
        bar.SetSplitFactor(PriceBar::kNoSplit);
    }
    return result;
}


} // namespace bench::walker
