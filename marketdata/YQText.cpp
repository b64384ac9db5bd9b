#include "marketdata/YQText.h"

#include "foundation/Log.h"
#include "foundation/PriceCurrency.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/AnswerZone.h"
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQChartLists.h"
#include "marketdata/YQJsonAnswer.h"
#include "platform/core/Cp1252.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/Services.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace api::YQ {

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A price of the answer, or `fallback` for a null or a value that is no number.
double PriceOr(double price, double fallback)
{
    return std::isnan(price) ? fallback : price;
}

// The latest timestamp a day is read from (the largest 32-bit count of seconds).
constexpr long long kLatestStamp = 0x7FFFFFFFLL;
constexpr long long kSecondsPerDay = 86400;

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

// The calendar an answer's days are dated by (see AnswerDating); what the
// answer says of its zone and is not followed is told once a symbol.
// The answer's own exchange code, where it names one, chooses the table's
// row over the one the chart was looked up under.
ExchangeCalendar CalendarOf(const ChartLists& found, const AnswerDating& asked)
{
    const AnswerDating dating = found.exchangeCode.empty() ? asked : DatingOf(found.exchangeCode, asked.now);
    const std::optional<ExchangeCalendar> tableZone =
        dating.tableHasExchange ? std::optional<ExchangeCalendar>(dating.exchange) : std::nullopt;
    const ZoneChoice choice = ChooseAnswerZone(found, tableZone, dating.exchange, dating.now);
    if (!choice.unfollowed.empty())
        TellOncePerSymbol(found.symbol.empty() ? "(no symbol)" : found.symbol, choice.unfollowed);
    return choice.calendar;
}

// What an answer tells of its exchange: the code it names, the regular
// session it tells, on the clock its days are dated by, judged against the
// market's now (a period not taken, and a last trade's time that is no real
// moment, are told once a symbol), and the days it traded, none after the
// market's now: its newest weeks, the ones a stock's week is read from.
ToldExchange ToldBy(const ChartLists& found, const ExchangeCalendar& calendar, std::optional<long long> now)
{
    const std::string symbol = found.symbol.empty() ? "(no symbol)" : found.symbol;
    if (found.regularMarketTime && !IsRealMoment(*found.regularMarketTime))
        TellOncePerSymbol(symbol,
                          "the answer's regularMarketTime " + std::to_string(*found.regularMarketTime) +
                              " is no real moment: it is not taken",
                          "Session");
    else if (!found.regularMarketTimeRefused.empty())
        TellOncePerSymbol(symbol,
                          "the answer's regularMarketTime " + found.regularMarketTimeRefused +
                              " is no number of seconds: it is not taken",
                          "Session");
    ToldExchange told;
    told.exchangeCode = found.exchangeCode;
    if (PriceCurrency::IsCode(found.currency))
        told.currency = found.currency;
    else if (!found.currency.empty())
        TellOncePerSymbol(symbol,
                          "the answer's currency \"" + found.currency.substr(0, 16) +
                              "\" names no currency: the one told before stands",
                          "Currency");
    std::string why;
    told.session = SessionBetween(calendar, found.regularStart, found.regularEnd, now, &why);
    if (told.session) {
        told.periodStart = found.regularStart;
        told.periodEnd = found.regularEnd;
        told.now = now;
    }
    if (!why.empty())
        TellOncePerSymbol(symbol, why, "Session");
    std::optional<long long> newest;
    for (auto it = found.timestamp.rbegin(); it != found.timestamp.rend(); ++it) {
        const long long seconds = *it;
        if (!IsRealMoment(seconds) || (now && seconds > *now))
            continue;
        if (!newest)
            newest = seconds;
        else if (seconds < *newest - (TradingWeek::kDaysRead + 1) * kSecondsPerDay)
            break;
        const COleDateTime traded = calendar.TimeOf(seconds);
        if (traded.GetStatus() != COleDateTime::valid)
            continue;
        const COleDateTime day = told.session ? CloseOfTradeAt(*told.session, traded) : traded;
        told.tradedDays.push_back(DayNumberOf(day));
    }
    return told;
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

AnswerDating DatingOf(const std::string& exchangeCode, std::optional<long long> now)
{
    const ExchangeTable& table = ExchangeTable::Instance();
    const bool hasExchange = table.Contains(exchangeCode) && exchangeCode != ExchangeTable::kAllDay;
    return AnswerDating{table.CalendarOf(exchangeCode), now, hasExchange};
}

long long UnixSecondsOf(const COleDateTime& utc)
{
    constexpr double kDayNumberOf1970 = 25569.0;
    return static_cast<long long>(std::llround((utc.m_dt - kDayNumberOf1970) * 86400.0));
}

long long EndOfTheExchangesToday(const ExchangeCalendar& exchange, long long now)
{
    const COleDateTime today = exchange.DayOf(now);
    if (today.GetStatus() != COleDateTime::valid)
        return now;
    return exchange.SecondsAt(today + COleDateTimeSpan(1, 0, 0, 0));
}

bool SanitizeBar(double& open, double& high, double& low, double& close)
{
    if (open == 0.0 && close == 0.0)
        return false;
    if (close == 0.0)
        close = open;
    if (open == 0.0)
        open = close;
    if (high == 0.0)
        high = open;
    if (low == 0.0)
        low = close;
    if (high == low) {
        high = open;
        low = close;
    }
    high = std::max({open, high, low, close});
    low = std::min({open, high, low, close});
    return true;
}

std::string CleanAnswerLine(std::string line)
{
    ReplaceAll(line, "N/A", "0");
    ReplaceAll(line, "&amp;", "&");
    ReplaceAll(line, "&apos;", "'");
    return line;
}

namespace {

// Replaces every `from` (left to right, none overlapping) with the shorter
// or equal `to`, in place: no second buffer, however long the text.
void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to)
{
    char* const data = text.data();
    std::size_t write = 0, read = 0;  // write never passes read: `to` is no longer than `from`
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, read)) {
        std::memmove(data + write, data + read, at - read);
        write += at - read;
        std::memcpy(data + write, to.data(), to.size());
        write += to.size();
        read = at + from.size();
    }
    std::memmove(data + write, data + read, text.size() - read);
    text.resize(write + text.size() - read);
}

} // namespace

void CleanAnswer(std::string& answer)
{
    // A line's clean-up never reaches across a line break, so the whole text
    // is cleaned as its lines would be one by one.
    ReplaceAllInPlace(answer, "N/A", "0");
    ReplaceAllInPlace(answer, "&amp;", "&");
    ReplaceAllInPlace(answer, "&apos;", "'");
}

std::string PercentEncode(const std::string& text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '^') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::string PercentEncodePathSegment(const std::string& text)
{
    if (text == "." || text == "..")
        return text == "." ? "%2E" : "%2E%2E";
    return PercentEncode(text);
}

std::string ChartAnswerUrl(const std::string& host, const std::string& symbol, long long period1Seconds,
                           long long period2Ms)
{
    return "http://" + host + "/v8/finance/chart/" + PercentEncodePathSegment(symbol) + "?formatted=true&crumb=" +
           kCrumb + "&lang=en-IN&region=IN&period1=" + std::to_string(period1Seconds) +
           "&period2=" + std::to_string(period2Ms) + "&interval=1d&events=div|split&corsDomain=" + host;
}

void ReleaseAnswer(std::string& answer)
{
    std::string().swap(answer);
}

bool HttpGetText(const std::string& url, std::string& answer, IHttpClient* client, const FetchLimits& limits,
                 long* answered)
{
    long ignored = 0;
    long& status = answered ? *answered : ignored;
    status = 0;
    std::string().swap(answer);
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::size_t slash = url.find('/', scheme.size());
    if (slash == std::string::npos || slash == scheme.size() || slash + 1 > url.size())
        return false;
    try {
        IHttpClient& http = client ? *client : Services::Http();
        HttpRequest request;
        request.url = url;
        request.headers = {{"Accept", "text/plain"}};
        request.retries = 0;
        request.cancel = limits.cancel;
        request.maxBodyBytes = limits.maxAnswerBytes;
        // One deadline for the whole request, its tries included: an answer
        // that trickles in ends there like one that never comes.
        const auto deadline = std::chrono::steady_clock::now() + limits.totalTimeout;
        HttpResponse response;
        const int tries = std::clamp(limits.tries, 1, kMaxTries);
        for (int attempt = 1; attempt <= tries; ++attempt) {
            if (limits.cancel && limits.cancel->load())
                return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // A try with less than a tenth of a second left could not end in an answer.
            if (attempt > 1 && left < kShortestTry) {
                QRN_LOG_ERROR("Request ended: no answer within %lld ms\n",
                              static_cast<long long>(limits.totalTimeout.count()));
                break;
            }
            request.connectTimeout = std::min(limits.connectTimeout, left);
            request.totalTimeout = left;
            request.stallTimeout = std::min(limits.stallTimeout, left);
            response = http.Get(request);
            // Only an answer that came whole counts: headers followed by a
            // stall or a cut say nothing more than no answer at all.
            const bool whole = response.status == HttpStatus::Ok || response.status == HttpStatus::HttpError;
            status = whole ? response.httpCode : 0;
            if (response.status == HttpStatus::TooLarge) {
                // Asked again, the service would send the same answer.
                QRN_LOG_ERROR("Request refused: the answer is larger than the %zu bytes allowed\n",
                              limits.maxAnswerBytes);
                ReleaseAnswer(response.body);
                break;
            }
            if (status == 0) {
                QRN_LOG_ERROR("Failed to get the %d request: context 1 and error %s%s%s\n", attempt,
                              HttpStatusText(response.status), response.error.empty() ? "" : ": ",
                              response.error.c_str());
                continue;
            }
            if (status == 502) {
                QRN_LOG_ERROR("Request response with status code %ld. Re-requesting!\n", status);
                std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kRetryPause, left));
                continue;
            }
            break;
        }
        const bool ok = status == 200 && response.Ok();
        if (!ok)
            QRN_LOG_ERROR("Request response with status code %ld\n", status);
        else
            QRN_LOG_DEBUG("Request response with status code %ld = OK\n", status);
        // The body of a whole answer of another status goes out too, so that
        // the caller can read what the service said about it.
        if (status != 0) {
            answer = std::move(response.body);
            CleanAnswer(answer);
        }
        return ok;
    } catch (const std::exception& e) {
        QRN_LOG_ERROR("Request failed: %s\n", e.what());
    } catch (...) {
        QRN_LOG_ERROR("Request failed.\n");
    }
    return false;
}

bool ServiceAnswered(long status)
{
    return status >= 200 && status < 500;
}

namespace {

// Whether a value is JSON's null.
bool IsNull(json::value value)
{
    bool isNull = false;
    return !value.is_null().get(isNull) && isNull;
}

bool IsObject(json::value value)
{
    json::json_type type;
    return !value.type().get(type) && type == json::json_type::object;
}

// Whether the document's root object holds the object `outer` holding a
// list `inner` (or null, where `nullToo`), each once, and is whole: every
// member read to the object's end.
bool HoldsList(JsonAnswer& answer, std::string_view outer, std::string_view inner, bool nullToo)
{
    json::value root;
    if (answer.Root().get(root) || !IsObject(root))
        return false;
    bool holds = false;
    std::string twice;
    const bool whole = ForEachFirstMember(
        root, {outer},
        [&](std::string_view, json::value object) {
            if (!IsObject(object))
                return false;
            return ForEachFirstMember(
                object, {inner},
                [&](std::string_view, json::value list) {
                    json::json_type type;
                    if (list.type().get(type))
                        return false;
                    // A list that does not end (its count walks it to its
                    // end) is no list the answer holds.
                    json::array array;
                    std::size_t count = 0;
                    if (type == json::json_type::array &&
                        (list.get_array().get(array) || array.count_elements().get(count)))
                        return false;
                    holds = type == json::json_type::array || (nullToo && IsNull(list));
                    return holds;
                },
                &twice);
        },
        &twice);
    return whole && holds;
}

} // namespace

bool IsChartAnswer(const std::string& answer)
{
    JsonAnswer json(answer);
    return HoldsList(json, "chart", "result", true);
}

bool IsNoDataAnswer(const std::string& answer)
{
    JsonAnswer json(answer);
    json::value root;
    if (json.Root().get(root))
        return false;
    bool noResult = false, notFound = false;
    std::string twice;
    const auto readChart = [&](std::string_view, json::value chart) {
        return ForEachFirstMember(
            chart, {"result", "error"},
            [&](std::string_view key, json::value value) {
                if (key == "result")
                    noResult = IsNull(value);
                else
                    return ForEachFirstMember(value, {"code"}, [&](std::string_view, json::value code) {
                        notFound = StringOf(code) == "Not Found";
                        return true;
                    });
                return true;
            },
            &twice);
    };
    const bool whole = ForEachFirstMember(root, {"chart"}, readChart, &twice);
    return whole && noResult && notFound;
}

bool IsLookupAnswer(const std::string& answer)
{
    const std::string_view text = UnwrappedJson(answer);
    if (text.empty())
        return false;
    JsonAnswer json(answer, text);
    return HoldsList(json, "ResultSet", "Result", false);
}

bool OpensAsLookupAnswer(const std::string& answer)
{
    return OpensAsObjectOf(UnwrappedJson(answer), "ResultSet");
}

namespace {

// The character of one entity's name ("amp", "#38", "#x26") as UTF-8; empty
// when the name is no entity.
std::string EntityText(std::string_view name)
{
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    for (const auto& [entity, text] : kNamed)
        if (name == entity)
            return std::string(text);
    if (name.size() < 2 || name.front() != '#')
        return {};
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    unsigned long code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
        code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    std::string out;
    qrn::AppendUtf8(out, static_cast<char32_t>(code));
    return out;
}

// One pass over the text; true when an entity was decoded.
bool DecodeEntitiesOnce(std::string& text)
{
    constexpr std::size_t kLongestName = 10;  // "#x10FFFF" and the named ones fit
    std::string out;
    bool decoded = false;
    std::size_t from = 0;
    for (std::size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&', amp + 1)) {
        const std::size_t semicolon = text.find(';', amp + 1);
        if (semicolon == std::string::npos || semicolon - amp - 1 > kLongestName)
            continue;
        const std::string character = EntityText(std::string_view(text).substr(amp + 1, semicolon - amp - 1));
        if (character.empty())
            continue;
        out.append(text, from, amp - from);
        out += character;
        from = semicolon + 1;
        amp = semicolon;
        decoded = true;
    }
    if (!decoded)
        return false;
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return true;
}

} // namespace

std::string DecodeEntities(std::string text)
{
    // Every pass that decodes shortens the text, so this ends.
    while (DecodeEntitiesOnce(text)) {
    }
    return text;
}

bool IsMarketOpen(const COleDateTime& t, const COleDateTime& open, const COleDateTime& close)
{
    if (t.GetStatus() != COleDateTime::valid || open.GetStatus() != COleDateTime::valid ||
        close.GetStatus() != COleDateTime::valid)
        return false;
    double time = t.m_dt;
    if (time > 1.0)
        time -= std::floor(time);
    if (open.m_dt < close.m_dt)
        return time >= open.m_dt && time <= close.m_dt;
    if (open.m_dt > close.m_dt)
        return time >= open.m_dt || time <= close.m_dt;
    return false;
}

namespace {

// "America/New_York (UTC - 5)": the zone and its whole hours from UTC.
std::string ZoneText(const std::string& zoneName, int minutesEastOfUtc)
{
    const int hours = static_cast<int>(std::trunc(minutesEastOfUtc / 60.0));
    return zoneName + " (UTC " + (hours >= 0 ? "+ " : "- ") + std::to_string(std::abs(hours)) + ")";
}

} // namespace

void DescribeExchange(SecurityInfo& info, const std::string& exchangeCode, const COleDateTime& nowUtc)
{
    const ExchangeTable& table = ExchangeTable::Instance();
    ExchangeInfo row = table.Find(exchangeCode);
    TradingWeek week = row.week;
    if (exchangeCode.empty() || !table.Contains(exchangeCode) || (row.open.m_dt == 0.0 && row.close.m_dt == 0.0)) {
        row = table.Find(ExchangeTable::kAllDay);
        week = TradingWeek::EveryDay();
    }
    TimeZoneConverter converter("UTC", row.timeZone);
    info.m_timeZone = ZoneText(row.timeZone, converter.GetOffsetMinutes(nowUtc));
    info.m_marketOpen = row.open;
    info.m_marketClose = row.close;
    info.m_tradingWeek = week;
}

void DescribeSession(SecurityInfo& info, const TradingSession& session, const COleDateTime& nowUtc)
{
    info.m_timeZone = ZoneText(session.calendar.ZoneName(), session.calendar.OffsetAt(UnixSecondsOf(nowUtc)) / 60);
    info.m_marketOpen = session.open;
    info.m_marketClose = session.close;
    info.m_tradingWeek = session.week;
}

std::vector<std::string_view> ValueList(const std::string& answer, const std::string& key)
{
    std::vector<std::string_view> list = ListTexts(answer, key);
    list.emplace_back();  // the closing empty entry
    return list;
}

SplitTableMap SplitTable(const std::string& answer)
{
    return FindChartLists(answer).splits;
}

namespace {

// A list's length as the lists are compared: the number of values its array
// holds, where a list that is absent counts as an empty one.
struct NamedList {
    const char* name;
    std::size_t length;
};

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

// "it names \"close\" twice".
std::string NamedTwice(const ChartLists& found)
{
    return "it names \"" + found.twice + "\" twice";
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
std::string TimestampFault(const ChartLists& found, const ExchangeCalendar& calendar)
{
    long long before = LLONG_MIN;
    for (std::size_t i = 0; i < found.timestamp.size(); ++i) {
        const long long seconds = found.timestamp[i];
        const std::size_t position = i + 1;
        if (seconds == kNoTime)
            return "its timestamp " + std::to_string(position) + " is no time (" + found.firstNoTime + ")";
        if (seconds < 0 || seconds > kLatestStamp)
            return "its timestamp " + std::to_string(position) + " is no time (" + std::to_string(seconds) + ")";
        if (seconds < before)
            return OrderBreak(calendar, position, seconds, before);
        before = seconds;
    }
    return {};
}

// The factor of a split's ratio ("2:1" gives 20000); none for a ratio that
// is not two whole numbers above 0.
std::optional<long long> SplitFactorOf(const std::string& ratio)
{
    int a = 0, b = 0;
    char sep = 0;
    if (std::sscanf(ratio.c_str(), "%d%c%d", &a, &sep, &b) != 3 || a <= 0 || b <= 0)
        return std::nullopt;
    return static_cast<long long>(a) * PriceBar::kNoSplit / b;
}

// The splits of the table by their days on the exchange's calendar (a
// split's stamp is a moment of its day, whatever moment the service names:
// the day in progress is stamped with its last trade, its split with the
// session's open), each with its factor; splits of one day multiply.
std::map<DATE, long long> SplitsByDay(const SplitTableMap& splits, const ExchangeCalendar& calendar)
{
    std::map<DATE, long long> days;
    for (const auto& [stamp, ratio] : splits) {
        long long seconds = 0;
        const auto [end, error] = std::from_chars(stamp.data(), stamp.data() + stamp.size(), seconds);
        COleDateTime day;
        const std::optional<long long> factor = SplitFactorOf(ratio);
        if (error != std::errc() || end != stamp.data() + stamp.size() || !factor || !DayOfStamp(calendar, seconds, day))
            continue;
        auto [it, added] = days.emplace(day.m_dt, *factor);
        if (!added)
            it->second = it->second * *factor / PriceBar::kNoSplit;
    }
    return days;
}

// The split factor of the bar of `day` whose next bar is of `next`: the
// splits after its day up to the next bar's (10000 for 1:1); none when no
// split falls between them.
std::optional<int> SplitFactorBefore(const std::map<DATE, long long>& splits, DATE day, DATE next)
{
    long long factor = PriceBar::kNoSplit;
    bool found = false;
    for (auto it = splits.upper_bound(day); it != splits.end() && it->first <= next; ++it) {
        factor = std::clamp<long long>(factor * it->second / PriceBar::kNoSplit, 1, 0x7FFFFFFF);
        found = true;
    }
    if (!found)
        return std::nullopt;
    return static_cast<int>(factor);
}

} // namespace

HistoryParse ParseHistoryAnswer(const std::string& answer, const AnswerDating& dating)
{
    HistoryParse result;
    const ChartLists found = FindChartLists(answer);
    const ExchangeCalendar calendar = CalendarOf(found, dating);
    const ExchangeToday today(calendar, dating.now);
    result.today = today.Text();
    result.told = ToldBy(found, calendar, dating.now);
    // Two lists of one key: which is the service's is not known.
    if (!found.twice.empty()) {
        result.malformed = NamedTwice(found);
        return result;
    }
    if (!found.unreadable.empty()) {
        result.malformed = found.unreadable;
        return result;
    }
    // Without adjusted closes (no "adjclose" list, or an empty one, beside
    // days) the closes stand as they are; the other lists still have to add up.
    result.unadjusted = found.adjclose.empty() && !found.open.empty();
    std::vector<NamedList> lists = {{"timestamp", found.timestamp.size()}, {"open", found.open.size()},
                                    {"high", found.high.size()},           {"low", found.low.size()},
                                    {"close", found.close.size()},         {"adjclose", found.adjclose.size()},
                                    {"volume", found.volume.size()}};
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
    result.malformed = TimestampFault(found, calendar);
    if (!result.malformed.empty()) {
        result.unadjusted = false;
        return result;
    }
    const std::size_t days = found.open.size();
    if (days == 0)
        return result;
    result.bars.reserve(days);
    const std::map<DATE, long long> splits = SplitsByDay(found.splits, calendar);
    double rawClose = 0.0, lastGood = 0.0;
    COleDateTime lastDay(0.0);  // the day of the last bar
    PriceBar bar;
    bar.SetSplitFactor(PriceBar::kNoSplit);
    for (std::size_t i = 0; i < days; ++i) {
        const long long seconds = found.timestamp[i];
        COleDateTime day;
        if (!DayOfStamp(calendar, seconds, day))
            continue;  // not met: every timestamp was read above
        // A day after the exchange's today has not been traded: no real day.
        if (today.After(day)) {
            result.afterToday.push_back(DayText(day));
            continue;
        }
        bar.SetDate(day.GetYear(), day.GetMonth(), day.GetDay());
        double h = PriceOr(found.high[i], 0.0), l = PriceOr(found.low[i], 0.0), c = PriceOr(found.close[i], 0.0);
        double o = PriceOr(found.open[i], rawClose);
        double adj = result.unadjusted ? c : PriceOr(found.adjclose[i], rawClose);
        const long long v = found.volume[i];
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
        // A split's factor stands on the bar before the split's day.
        COleDateTime next;
        if (i + 1 < days && !splits.empty() && DayOfStamp(calendar, found.timestamp[i + 1], next))
            if (const std::optional<int> factor = SplitFactorBefore(splits, day.m_dt, next.m_dt))
                bar.SetSplitFactor(*factor);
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
    // A split after the newest day stands on it too: the service names a
    // split stamped at the open of its day before that day has a bar (and
    // the days before it at the new scale), so the answer's split is kept
    // whatever the day of its stamp.
    if (!result.bars.empty())
        if (const std::optional<int> factor =
                SplitFactorBefore(splits, lastDay.m_dt, std::numeric_limits<DATE>::max()))
            result.bars.back().SetSplitFactor(*factor);
    return result;
}

void ApplyCumulativeSplits(std::vector<PriceBar>& bars, int genSplitFactor)
{
    long long f = genSplitFactor;
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        const int own = it->GetSplitFactorValue();
        if (own != PriceBar::kNoSplit)
            f = static_cast<long long>(std::trunc(static_cast<double>(f) * own / 10000.0));
        f = std::clamp<long long>(f, 1, 0x7FFFFFFF);
        it->SetSplitFactor(static_cast<int>(f));
    }
}

namespace {

// The newest split the answer names on or before the quote's day: a quote
// of the day a split takes effect on stands at the new scale.
void TellNewestSplit(const ChartLists& found, const ExchangeCalendar& calendar, QuoteRecord& q)
{
    const std::map<DATE, long long> splits = SplitsByDay(found.splits, calendar);
    const double quoteDay = std::floor(q.time.m_dt);
    for (auto it = splits.rbegin(); it != splits.rend(); ++it) {
        if (std::floor(it->first) > quoteDay)
            continue;
        q.splitDay = COleDateTime(it->first);
        q.splitRatio = static_cast<double>(it->second) / PriceBar::kNoSplit;
        return;
    }
}

void LogUnreadableQuote(const ChartLists& found, const std::string& why)
{
    QRN_LOG_ERROR("Quote of %s: the web service's answer cannot be read: %s\n",
                  found.symbol.empty() ? "(no symbol)" : found.symbol.c_str(), why.c_str());
}

} // namespace

QuoteRecord ParseChartQuote(const std::string& answer, const AnswerDating& dating, ToldExchange* told)
{
    QuoteRecord q;
    const ChartLists found = FindChartLists(answer);
    if (told)
        *told = ToldBy(found, CalendarOf(found, dating), dating.now);
    if (!found.twice.empty() || !found.unreadable.empty()) {
        LogUnreadableQuote(found, found.twice.empty() ? found.unreadable : NamedTwice(found));
        return q;
    }
    if (found.open.empty())
        return q;
    // Lists of unequal length do not describe one day: no quote.
    const std::vector<NamedList> lists = {{"timestamp", found.timestamp.size()}, {"open", found.open.size()},
                                          {"high", found.high.size()},           {"low", found.low.size()},
                                          {"close", found.close.size()},         {"volume", found.volume.size()}};
    if (!SameLengths(lists)) {
        LogUnreadableQuote(found, LengthMismatch(lists));
        return q;
    }
    // The quote is the newest day, the last: timestamps that go back (lists
    // written newest first among them) do not say which day that is, and
    // the answer is refused as a history would be.
    const ExchangeCalendar calendar = CalendarOf(found, dating);
    if (const std::string fault = TimestampFault(found, calendar); !fault.empty()) {
        LogUnreadableQuote(found, fault);
        return q;
    }
    // The newest day not after the exchange's today: a later one has not
    // been traded.
    const ExchangeToday today(calendar, dating.now);
    std::size_t i = found.open.size();  // past the last value
    long long seconds = 0;
    while (i-- > 0) {
        COleDateTime day;
        seconds = found.timestamp[i];
        if (!DayOfStamp(calendar, seconds, day))
            return q;
        if (!today.After(day))
            break;
        QRN_LOG_ERROR("Quote of %s: the day %s is after the exchange's today %s: left out\n",
                      found.symbol.empty() ? "(no symbol)" : found.symbol.c_str(), DayText(day).c_str(),
                      today.Text().c_str());
        if (i == 0)
            return q;
    }
    double o = PriceOr(found.open[i], 0.0), h = PriceOr(found.high[i], 0.0), l = PriceOr(found.low[i], 0.0);
    double c = PriceOr(found.close[i], 0.0);
    const long long v = found.volume[i];
    if (!SanitizeBar(o, h, l, c))
        return q;
    q.open = o;
    q.high = h;
    q.low = l;
    q.last = c;
    q.volume = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    q.time = calendar.TimeOf(seconds);
    q.valid = q.time.GetStatus() == COleDateTime::valid ? 1 : 0;
    // The newest day's stamp is its last trade.
    if (q.valid)
        q.tradeTime = q.time;
    TellNewestSplit(found, calendar, q);
    return q;
}

} // namespace api::YQ
