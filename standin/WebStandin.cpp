/*
 * Runs a small HTTP server on a thread of its own and answers chart, autocomplete, quote page and
 * intraday file requests from a SampleMarket, or from files handed to Publish. The accept loop
 * starts one worker thread per connection; the worker parses the request, records it, picks a step
 * under m_lock and then builds and sends the answer without holding it. A step comes from the
 * outage in force or from the path's script, and can replace the body, delay it, cut it, slow it
 * or spoil its text. Requests, scripts, outage, published files and the quote are shared between
 * workers and callers and guarded by m_lock. Start must come before requests are made, and Stop
 * ends and joins the threads.
 */
#include "standin/WebStandin.h"

#include "foundation/TimeZoneConverter.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/core/OleDateTime.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace standin {

namespace {

// The number of 1970-01-01 in the day count Stamp uses. Adding kDay1970 * 86400 turns seconds
// since 1970 into a Stamp's seconds, and subtracting it turns them back.
constexpr std::int64_t kDay1970 = 25569;

// Percent-decoded; in a query (a form's fields) a "+" is a blank too.
std::string Decode(const std::string& s, bool plusIsBlank = true)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits are checked before std::stoi sees them, so it cannot throw, and an
        // incomplete or malformed escape such as the "%" of "100%" is copied as it stands. The
        // casts matter because isxdigit is undefined for a negative char.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            // Skips the two digits; the loop's own step skips the "%".
            i += 2;
        } else if (s[i] == '+' && plusIsBlank) {
            out.push_back(' ');
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The segments of a path as sent, as a server reads them: split at "/",
// the dot segments resolved ("." dropped, ".." dropping the segment before
// it), then each segment decoded on its own.
std::vector<std::string> PathSegments(const std::string& path)
{
    // Splitting comes before decoding, so an encoded slash stays inside its segment: "/a%2Fb/c"
    // gives "a/b" and "c". An encoded "%2E%2E" is likewise not taken for a dot segment.
    std::vector<std::string> raw;
    // The leading slash opens the first segment rather than ending an empty one. "/" still gives
    // one empty segment, and "/a/" gives "a" and an empty one, so a trailing slash survives in the
    // joined path.
    std::size_t from = path.empty() || path[0] != '/' ? 0 : 1;
    for (;;) {
        const std::size_t slash = path.find('/', from);
        const std::string segment = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (segment == "..") {
            // A ".." with nothing before it is dropped, so a path cannot climb above its root.
            if (!raw.empty())
                raw.pop_back();
        } else if (segment != ".") {
            raw.push_back(segment);
        }
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    std::vector<std::string> decoded;
    for (const std::string& segment : raw)
        decoded.push_back(Decode(segment, false));
    return decoded;
}

// Builds the path that scripts, outages, published files and request counts are matched against. A
// slash decoded inside a segment looks like a separator here, so code that cares for the
// difference has to look at the segments.
std::string JoinedPath(const std::vector<std::string>& segments)
{
    std::string path;
    for (const std::string& segment : segments)
        path += "/" + segment;
    // The list is empty when dot segments have cancelled everything, as in "/a/..".
    return path.empty() ? "/" : path;
}

// The symbol of a request of the chart endpoint ("/v8/finance/chart/SYMBOL",
// the symbol one segment); nothing for another path.
std::optional<std::string> ChartSymbolOf(const std::vector<std::string>& segments)
{
    // Works on segments, not on the joined path, so a symbol holding an encoded slash still counts
    // as one. A trailing slash adds a fifth, empty segment and the path no longer matches.
    if (segments.size() != 4 || segments[0] != "v8" || segments[1] != "finance" || segments[2] != "chart" ||
        segments[3].empty())
        return std::nullopt;
    return segments[3];
}

// A text as a JSON string's contents, as the service writes it: quotes,
// backslashes and control characters escaped, UTF-8 as it stands.
std::string JsonText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Six significant digits, not six decimals: 1234.567 becomes "1234.57", and from a million up the
// exponent form appears, 1234567 becoming "1.23457e+06".
std::string Number(double v)
{
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The time of a closed session's last trade, as the service stamps it: the
// closing auction's print, a moment past the close.
constexpr int kLastTradeAfterClose = 2;

// A moment on the exchange's clock, in seconds since 1970 UTC.
std::int64_t UnixAt(const ExchangeSession& session, const Stamp& local)
{
    // ToUtc gives a Stamp, which counts from its own day zero; taking off the days before 1970
    // leaves Unix time. Midnight UTC of day 25570 comes out as 86400.
    return session.ToUtc(local).Seconds() - kDay1970 * 86400;
}

// One of the periods of the exchange's trading day, as the service writes it.
std::string PeriodJson(const std::string& zone, std::int64_t start, std::int64_t end, int gmtOffset)
{
    return "{\"timezone\":\"" + zone + "\",\"start\":" + std::to_string(start) + ",\"end\":" + std::to_string(end) +
           ",\"gmtoffset\":" + std::to_string(gmtOffset) + "}";
}

// The exchange's clock as the answer's "meta" tells it: its zone, the
// offset from UTC (seconds east) and the zone's short name at the served
// moment, the time of the last trade, and the current trading day's
// periods (its pre-market, regular session and after hours).
struct ExchangeClock {
    // In seconds since 1970 UTC; ChartAnswer passes 0 when it has no day to serve.
    std::int64_t lastTrade = 0;
    int gmtOffset = 0;
    std::string zone;         // "EST", "EDT", "JST"
    std::string zoneName;     // "America/New_York"
    std::string tradingPeriod;  // the "currentTradingPeriod" object
};

// The zone's short name at an offset from UTC (seconds east): "GMT+2" and
// the like for a zone without names.
std::string ZoneNameOf(const ExchangeSession& session, int gmtOffset)
{
    if (session.standardName.empty()) {
        const int hours = gmtOffset / 3600;
        // The sign is written by hand because std::to_string gives no "+": 7200 becomes "GMT+2"
        // and -18000 "GMT-5".
        return "GMT" + std::string(hours < 0 ? "-" : "+") + std::to_string(hours < 0 ? -hours : hours);
    }
    // An offset other than the standard one takes the daylight name, unless the zone has none.
    return gmtOffset == session.standardOffset || session.daylightName.empty() ? session.standardName
                                                                               : session.daylightName;
}

ExchangeClock ClockAt(const ExchangeSession& session, std::int64_t unixNow, std::int64_t lastTrade)
{
    const Stamp utc = Stamp::FromSeconds(unixNow + kDay1970 * 86400);
    const Stamp local = session.FromUtc(utc);
    ExchangeClock clock;
    clock.lastTrade = lastTrade;
    clock.zoneName = session.zone;
    // Local less UTC, so east is positive: 12:00 UTC read as 07:00 on the exchange's clock gives
    // -18000.
    clock.gmtOffset = static_cast<int>(local.Seconds() - utc.Seconds());
    clock.zone = ZoneNameOf(session, clock.gmtOffset);
    // The trading day: today's (the session day of the moment) on a day the
    // exchange trades; on a holiday the coming session's; else (a weekend)
    // the last such day's.
    Stamp day = session.SessionDayOf(local);
    // After the walk forward the day is one the exchange trades, so the backward loop below leaves
    // it alone. Only a day that is closed without being a holiday is moved back.
    if (session.IsHoliday(day)) {
        while (!session.TradesOn(day))
            ++day.day;
    }
    while (!session.TradesOn(day))
        --day.day;
    const int closesAt = session.ClosesOn(day);
    const std::int64_t preOpens = UnixAt(session, session.At(day, session.preOpens));
    const std::int64_t opens = UnixAt(session, session.At(day, session.opens));
    const std::int64_t closes = UnixAt(session, session.At(day, closesAt));
    // The maximum keeps the after-hours period from ending before it starts when the day's close
    // lies later than postCloses.
    const std::int64_t postCloses = UnixAt(session, session.At(day, std::max(session.postCloses, closesAt)));
    // The day's own offset and zone name (a weekend's last weekday may lie
    // before a change of the clocks).
    const int dayOffset =
        static_cast<int>(session.At(day, session.opens).Seconds() - (opens + kDay1970 * 86400));
    const std::string dayZone = ZoneNameOf(session, dayOffset);
    clock.tradingPeriod = "{\"pre\":" + PeriodJson(dayZone, preOpens, opens, dayOffset) +
                          ",\"regular\":" + PeriodJson(dayZone, opens, closes, dayOffset) +
                          ",\"post\":" + PeriodJson(dayZone, closes, postCloses, dayOffset) + "}";
    return clock;
}

// The chart answer of the bars at the stamps; the price and volume lists
// hold the first `priced` bars only (all of them when there are fewer).
std::string ChartJson(const std::string& symbol, const std::string& exchange, const ExchangeClock& clock,
                      const std::vector<Bar>& bars, const std::vector<std::int64_t>& stamps,
                      std::size_t priced = SIZE_MAX, const std::string& splits = "{}",
                      const std::string& currency = "USD")
{
    // The symbol and currency are escaped, while the exchange, the zone names and the splits go in
    // as they are, so the splits must already be a valid JSON object. Entries at the same index of
    // bars and stamps belong together, which makes equal lengths the caller's duty.
    std::string out;
    // A guess at the final size that saves reallocations; it limits nothing.
    out.reserve(bars.size() * 120 + 512);
    out += "{\"chart\":{\"result\":[{\"meta\":{\"currency\":\"" + JsonText(currency) + "\",\"symbol\":\"" + JsonText(symbol) +
           "\",\"exchangeName\":\"" + exchange + "\",\"regularMarketTime\":" + std::to_string(clock.lastTrade) +
           ",\"gmtoffset\":" + std::to_string(clock.gmtOffset) + ",\"timezone\":\"" + clock.zone +
           "\",\"exchangeTimezoneName\":\"" + clock.zoneName + "\",\"currentTradingPeriod\":" + clock.tradingPeriod +
           "},\"timestamp\":[";
    // The stamps are written in full whatever `priced` says, so a smaller `priced` yields price
    // lists shorter than the timestamp list.
    for (std::size_t i = 0; i < stamps.size(); ++i)
        out += (i ? "," : "") + std::to_string(stamps[i]);
    out += "],\"events\":{\"splits\":" + splits + "},\"indicators\":{\"quote\":[{";
    // Writes one named list, with `field` turning a bar into its text. The lists share the same
    // bound, so they come out equally long.
    auto array = [&](const char* key, auto field) {
        out += std::string("\"") + key + "\":[";
        for (std::size_t i = 0; i < std::min(bars.size(), priced); ++i)
            out += (i ? "," : "") + field(bars[i]);
        out += "]";
    };
    array("open", [](const Bar& b) { return Number(b.open); });
    out += ",";
    array("high", [](const Bar& b) { return Number(b.high); });
    out += ",";
    array("low", [](const Bar& b) { return Number(b.low); });
    out += ",";
    array("close", [](const Bar& b) { return Number(b.close); });
    out += ",";
    array("volume", [](const Bar& b) { return std::to_string(b.volume); });
    out += "}],\"adjclose\":[{";
    // The adjusted close repeats the plain close.
    array("adjclose", [](const Bar& b) { return Number(b.close); });
    out += "}]}}],\"error\":null}}\n";
    return out;
}

// The "splits" object of the events: each split as the service writes it,
// keyed and dated by its stamp.
std::string SplitsJson(const std::vector<std::pair<std::int64_t, ServedSplit>>& splits)
{
    std::string out = "{";
    for (const auto& [stamp, split] : splits) {
        const std::string date = std::to_string(stamp);
        const std::string ratio = std::to_string(split.numerator) + ":" + std::to_string(split.denominator);
        // More than the opening brace means a split has been written already, so a comma is due.
        if (out.size() > 1)
            out += ',';
        out += '"';
        out += date;
        out += "\":{\"date\":";
        out += date;
        out += ",\"numerator\":";
        out += std::to_string(split.numerator);
        out += ",\"denominator\":";
        out += std::to_string(split.denominator);
        out += ",\"splitRatio\":\"";
        out += ratio;
        out += "\"}";
    }
    return out + "}";
}

// The chart answer with the text `text` names (see ChartText).
std::string WithChartText(std::string answer, ChartText text)
{
    // The name is put in as the first member of "meta", hence its trailing comma. One variant
    // holds bytes that are not valid UTF-8, the other a raw control byte and tab, which JSON does
    // not allow unescaped in a string. An answer without "meta" comes back unchanged.
    if (text == ChartText::Latin1Name || text == ChartText::ControlByteName) {
        const std::string meta = "\"meta\":{";
        const std::size_t at = answer.find(meta);
        if (at != std::string::npos)
            answer.insert(at + meta.size(), text == ChartText::Latin1Name
                                                ? "\"longName\":\"Soci\xE9t\xE9 G\xE9n\xE9rale\","
                                                : "\"longName\":\"Acme\x01" "Corp\tInc\",");
    } else if (text == ChartText::TwoCloseLists) {
        // Gives the quote object a second "close" member holding the opening prices, placed
        // straight after the real one. The quote before the key keeps "adjclose" from matching.
        const std::size_t open = answer.find("\"open\":[");
        const std::size_t close = answer.find("\"close\":[");
        if (open != std::string::npos && close != std::string::npos) {
            const std::size_t opensEnd = answer.find(']', open);
            // The 7 is the length of "open" with its quotes and colon, so the copy starts at the
            // bracket: from "open":[1,2] it takes [1,2].
            const std::string opens = answer.substr(open + 7, opensEnd + 1 - (open + 7));  // "[...]"
            answer.insert(answer.find(']', close) + 1, ",\"close\":" + opens);
        }
    }
    return answer;
}

// The autocomplete answer with the text `text` names (see LookupText).
std::string WithLookupText(std::string answer, LookupText text)
{
    if (text == LookupText::ControlByteNames) {
        const std::string name = "\"name\":\"";
        // The search resumes just past the last key found, so the loop moves on although the text
        // grows with each insertion.
        for (std::size_t at = answer.find(name); at != std::string::npos; at = answer.find(name, at + 1)) {
            const std::size_t start = at + name.size();
            const std::size_t space = answer.find(' ', start);
            // A space beyond the closing quote belongs to later text and is left alone. The
            // replacement comes before the insertion, which would shift `space` by one. "A B" ends
            // up as byte 1, "A", a tab and "B".
            if (space != std::string::npos && space < answer.find('"', start))
                answer[space] = '\t';
            answer.insert(start, 1, '\x01');
        }
    } else if (text == LookupText::TwoResultLists) {
        const std::string result = "\"Result\":[";
        const std::size_t at = answer.find(result);
        // Searching from the end finds the bracket that closes the result list, even if a name
        // happens to contain the same two characters.
        const std::size_t end = answer.rfind("]}");
        if (at != std::string::npos && end != std::string::npos && end > at)
            answer.insert(end + 1, "," + answer.substr(at, end + 1 - at));
    }
    return answer;
}

// Whether a request on the outage's paths is one the outage reaches: a
// chart request of a range longer than it names, when it names one.
bool ReachesOutage(const WebOutage& outage, const WebRequestRecord& record)
{
    // With a lookup query set, a request must carry exactly that decoded query; the range
    // condition below applies on top of it.
    if (!outage.lookupQuery.empty()) {
        const auto query = record.query.find("query");
        if (query == record.query.end() || query->second != outage.lookupQuery)
            return false;
    }
    if (outage.longerThanSeconds <= 0)
        return true;
    // A missing or non-numeric field counts as 0.
    const auto field = [&](const char* key) {
        const auto it = record.query.find(key);
        return it == record.query.end() ? 0LL : std::atoll(it->second.c_str());
    };
    // period2 is in milliseconds and period1 in seconds. With period1=1000 and period2=90000000
    // the range is 90000 - 1000 = 89000 seconds, which a limit of 86400 lets through to the outage
    // and a limit of 89000 does not.
    return field("period2") / 1000 - field("period1") > outage.longerThanSeconds;
}

} // namespace

// The status and body match what Serve answers for a symbol the market does not know, so a known
// symbol can be made to look unknown.
WebStep WebStep::NoDataFound()
{
    return WebStep(404, 0, false, kChartNotFoundAnswer);
}

// The same callback wrapping and escaping as AutocompleteAnswer, with an empty result list: a
// successful lookup that found nothing.
WebStep WebStep::NoLookupResult(const std::string& query)
{
    return WebStep(200, 0, false,
                   "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"" + JsonText(query) +
                       "\",\"Result\":[]}});\n");
}

// An HTML page under status 200, so a client can tell it from a real answer only by looking at the
// body.
WebStep WebStep::PortalPage()
{
    return WebStep(200, 0, false,
                   "<!DOCTYPE html>\n<html><head><title>Welcome</title></head>\n"
                   "<body><form action=\"/login\" method=\"post\"><p>Please sign in to use the Internet.</p>"
                   "<input name=\"room\"><button>Connect</button></form></body></html>\n");
}

// Valid JSON under status 200 but without the "chart" member, so parsing succeeds and only the
// expected structure is absent.
WebStep WebStep::ForeignJson()
{
    return WebStep(200, 0, false,
                   "{\"finance\":{\"result\":null,\"error\":{\"code\":\"Unauthorized\","
                   "\"description\":\"Invalid Crumb\"}}}\n");
}

// The default market is created from NewYorkNow, which reads m_config. Members are initialised in
// the order the class declares them, so m_config has to stay declared ahead of m_market.
WebStandin::WebStandin(Config config, std::shared_ptr<SampleMarket> market)
    : m_config(std::move(config)),
      m_market(market ? std::move(market) : std::make_shared<SampleMarket>(std::string(), NewYorkNow()))
{
}

WebStandin::~WebStandin()
{
    // The threads use this object, and destroying a std::thread that is still joinable ends the
    // program, so they are joined first.
    Stop();
}

// A unixNow from the config replaces the system clock for the chart, the intraday file and the
// log. Workers call it at the same time without m_lock, so the function given must bear concurrent
// calls.
std::int64_t WebStandin::Now() const
{
    return m_config.unixNow ? m_config.unixNow() : static_cast<std::int64_t>(std::time(nullptr));
}

Stamp WebStandin::NewYorkNow() const
{
    // The zone conversion works in whole minutes: the seconds are put back.
    const Stamp utcNow = Stamp::FromSeconds(Now() + kDay1970 * 86400);
    // Second() is the part within the minute: 14:30:45 is converted as 14:30:00 and the 45 added
    // afterwards.
    Stamp now = UtcToNewYork(Stamp{utcNow.day, utcNow.second - utcNow.Second()});
    now.second += utcNow.Second();
    return now;
}

// Serve calls this with m_lock held, which keeps the lines of different workers from mixing.
void WebStandin::LogRequest(const WebRequestRecord& record) const
{
    if (m_config.requestLog.empty())
        return;
    const Stamp now = NewYorkNow();
    int year = 0, month = 0, day = 0;
    now.Civil(year, month, day);
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, now.Hour(), now.Minute(),
                  now.Second());
    // A missing field is written as an empty column, so the tab-separated columns keep their
    // places.
    auto field = [&](const char* key) {
        const auto it = record.query.find(key);
        return it == record.query.end() ? std::string() : it->second;
    };
    // Opened for each request and closed on return, so a line is handed to the file as soon as its
    // request is logged.
    std::ofstream log(m_config.requestLog, std::ios::app);
    log << when << '\t' << record.path << '\t' << field("period1") << '\t' << field("period2") << '\n';
}

bool WebStandin::Start(std::string* error)
{
    // Close-on-exec keeps a program started by this process from inheriting the socket and holding
    // the port.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Allows binding again to a port whose earlier connections are still in TIME_WAIT, as after a
    // quick Stop and Start.
    const int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    // The host has to be a numeric IPv4 address, since inet_pton resolves no names.
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(m_config.port));
    ::inet_pton(AF_INET, m_config.host.c_str(), &addr.sin_addr);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listener, 64) != 0) {
        // errno is turned into text before ::close can overwrite it.
        if (error)
            *error = "port " + std::to_string(m_config.port) + ": " + std::strerror(errno);
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    // With port 0 in the config the system picks a free one, so the port really bound is read back
    // into m_port.
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Cleared before the thread starts; left set by an earlier Stop, it would end the accept loop
    // at once.
    m_stop = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

// The order matters: once the accept thread is joined no new worker can appear, then the open
// connections are shut down, and only then are the workers joined. The listener is closed last,
// when nobody polls it any more.
void WebStandin::Stop()
{
    // Not started or already stopped: a second call, such as the destructor's, does nothing.
    if (!m_acceptThread.joinable())
        return;
    m_stop = true;
    m_acceptThread.join();
    std::vector<Worker> threads;
    {
        std::lock_guard lock(m_lock);
        // Wakes a worker blocked in a send or receive. Descriptors in m_open are still open,
        // because a worker removes and closes its own under this same lock.
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
        // The workers are moved out so they can be joined without the lock, which each of them
        // needs in order to finish.
        threads.swap(m_threads);
    }
    for (auto& t : threads)
        t.thread.join();
    ::close(m_listener);
    m_listener = -1;
}

void WebStandin::AcceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The 50 ms limit is what lets the loop notice m_stop when no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_lock);
        // Collects ended workers on each new connection, so the list does not grow with the number
        // of requests served.
        JoinFinished();
        // Listed before its thread starts, so that Stop can find the connection.
        m_open.push_back(fd);
        // Shared by the thread and its list entry: Worker objects move when the vector grows or is
        // partitioned, while the flag stays at one address.
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_threads.push_back(Worker{std::thread([this, fd, done] {
                                       Serve(fd);
                                       // Set after Serve has returned, so a worker marked done no
                                       // longer needs m_lock and can be joined by someone holding
                                       // it.
                                       done->store(true);
                                   }),
                                   done});
    }
}

// Runs with m_lock held. Partitioning reads each flag, then joins just the entries found done; a
// worker that ends in the meantime waits for the next call. The order of m_threads is not kept and
// nothing depends on it.
void WebStandin::JoinFinished()
{
    auto finished = std::partition(m_threads.begin(), m_threads.end(), [](const Worker& w) { return !w.done->load(); });
    for (auto it = finished; it != m_threads.end(); ++it)
        it->thread.join();
    m_threads.erase(finished, m_threads.end());
}

// Handles one connection with one request and owns `fd`, so each way out has to go through
// `finish`.
void WebStandin::Serve(int fd)
{
    std::string head;
    char buffer[4096];
    // Reads up to the blank line that ends the headers, 64 KB or so, the peer's close, or Stop.
    // What has arrived by then is parsed, and a request body is not waited for.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // Removing and closing happen under one lock. If the descriptor were closed first, the system
    // could give its number to a new connection while the old entry was still in m_open.
    auto finish = [&] {
        std::lock_guard lock(m_lock);
        m_open.erase(std::remove(m_open.begin(), m_open.end(), fd), m_open.end());
        ::close(fd);
    };
    std::istringstream in(head);
    std::string method, target, version;
    in >> method >> target >> version;
    // A connection closed without sending a request is neither recorded nor given a scripted step.
    if (method.empty()) {
        finish();
        return;
    }
    WebRequestRecord record;
    record.target = target;
    const std::size_t q = target.find('?');
    record.segments = PathSegments(target.substr(0, q));
    record.path = JoinedPath(record.segments);
    if (q != std::string::npos) {
        std::stringstream query(target.substr(q + 1));
        std::string pair;
        while (std::getline(query, pair, '&')) {
            const std::size_t eq = pair.find('=');
            // Fields are split at "&" and "=" before decoding, so encoded ones stay part of the
            // value. A field without "=" gets an empty value, and of repeated names the last one
            // wins.
            record.query[Decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
        }
    }
    std::string line;
    // The extraction above stops before the line end of the request line; this takes the rest of
    // it, which would otherwise read as the blank line ending the headers.
    std::getline(in, line);
    while (std::getline(in, line) && line != "\r" && !line.empty()) {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            // For a value of blanks alone find_first_not_of gives npos, and the whole value is
            // erased.
            value.erase(0, value.find_first_not_of(' '));
            if (!value.empty() && value.back() == '\r')
                value.pop_back();
            record.headers.emplace_back(line.substr(0, colon), value);
        }
    }
    WebStep step;
    {
        // Recording the request and taking its step happen under one lock, so with parallel
        // connections the order of m_requests is the order in which the steps were dealt out.
        std::lock_guard lock(m_lock);
        m_requests.push_back(record);
        LogRequest(record);
        auto it = m_scripts.find(record.path);
        // An outage is looked at before the script, and a request it reaches uses up no scripted
        // step; the script goes on where it stood. An empty path prefix matches every path.
        const bool onOutagePath = m_outage && record.path.rfind(m_outage->pathPrefix, 0) == 0 &&
                                  ReachesOutage(*m_outage, record);
        // With `every` at 3, the third, sixth and ninth requests reached get the outage's step and
        // the others the default one. The maximum keeps a zero out of the modulo.
        if (onOutagePath) {
            // The requests the outage passes over are answered as ever.
            if (++m_outageReached % std::max(1, m_outage->every) == 0)
                step = m_outage->step;
        } else if (it != m_scripts.end() && !it->second.empty()) {
            step = it->second.front();
            it->second.pop_front();
        }
    }
    // Done without the lock, so a delayed answer does not hold up the others.
    Pause(step.delayMs);
    if (step.reset) {
        const linger now{1, 0};  // closed at once: a reset, not a goodbye
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    if (step.closeSilently || step.reset || m_stop) {
        finish();
        return;
    }
    std::string body = step.body;
    int status = step.status;
    // A step with a body or a status other than 200 is sent as it stands; emptyBody marks a 200
    // whose body is meant to be empty, which would otherwise be filled in here.
    if (body.empty() && status == 200 && !step.emptyBody) {
        if (const std::optional<std::string> charted = ChartSymbolOf(record.segments)) {
            const std::string& symbol = *charted;
            // A missing period becomes 0. The [] access may add an empty entry to this local
            // record, but the copy in m_requests was made before and is not touched.
            const std::int64_t p1 = std::atoll(record.query["period1"].c_str());
            const std::int64_t p2 = std::atoll(record.query["period2"].c_str());
            // Forex symbols get no chart although the market knows them; their data goes out
            // through the intraday file.
            if (m_market->Knows(symbol) && !m_market->IsForex(symbol))
                body = WithChartText(ChartAnswer(symbol, p1, p2,
                                                 step.halfPriceLists ? PriceLists::FirstHalf : PriceLists::Whole,
                                                 step.swapTimestampsEvery),
                                     step.chartText);
            else {
                status = 404;
                body = kChartNotFoundAnswer;
            }
        } else if (record.path == "/aq/autoc") {
            body = WithLookupText(AutocompleteAnswer(record.query["query"]), step.lookupText);
        } else if (record.path == "/q") {
            body = DowPage();
        } else if (std::optional<std::string> file = IntradayFileOf(record.path)) {
            body = std::move(*file);
        } else if (std::optional<std::string> file = PublishedFile(record.path)) {
            // Published files come last, so they cannot replace a chart, the lookup or the quote
            // page. An intraday path is free for them when it names no forex symbol of the market.
            body = std::move(*file);
        } else {
            status = 404;
            body = "not found\n";
        }
    }
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 502 ? "Bad Gateway" : "Error";
    // Content-Length gives the size of the whole body even if SendAnswer sends only half, which is
    // how the client can tell the answer was cut.
    const std::string statusHead = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                                   "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n";
    SendAnswer(fd, statusHead, body, step);
    ::shutdown(fd, SHUT_WR);
    finish();
}

namespace {

// One send may take only part of the bytes, so the rest is offered again until nothing is left.
// MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE, which by default
// ends the process.
bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

// Sleeps in short naps so that Stop is not held up by a long delay. The steady clock is not
// affected by changes of the system time, and zero or less returns at once.
void WebStandin::Pause(int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool WebStandin::SendAnswer(int fd, const std::string& head, const std::string& body, const WebStep& step) const
{
    // Cutting takes precedence over stalling and pacing. Of a 101-byte body the first 50 bytes are
    // sent.
    if (step.cutHalfWay) {
        SendAll(fd, head + body.substr(0, body.size() / 2));
        return false;  // the rest never comes
    }
    const int bytesPerSecond = step.bytesPerSecond;
    if (bytesPerSecond <= 0 && step.stallAfterHeadersMs <= 0)
        return SendAll(fd, head + body);
    if (!SendAll(fd, head))
        return false;
    Pause(step.stallAfterHeadersMs);
    if (bytesPerSecond <= 0)
        return !m_stop && SendAll(fd, body);
    // A tenth of a second's bytes ten times a second (below ten bytes a
    // second, one byte at a time), on the clock, so the pace holds however
    // long each send takes.
    const auto tick = std::chrono::milliseconds(bytesPerSecond >= 10 ? 100 : 1000 / bytesPerSecond);
    // At 2500 bytes a second this is 250 bytes every 100 ms; at 4 a second the quotient is 0,
    // raised to one byte every 250 ms. A piece of 0 would keep the loop from advancing.
    const std::size_t piece = std::max<std::size_t>(1, static_cast<std::size_t>(bytesPerSecond) / 10);
    auto next = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < body.size(); at += piece) {
        if (m_stop || !SendAll(fd, std::string_view(body).substr(at, piece)))
            return false;
        // Counted from the previous due time rather than from now, so delays do not add up.
        next += tick;
        while (!m_stop && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Replaces what is left of the path's earlier script; an empty list removes it. Each request takes
// one step from the front, and after the last one the normal answers return. The path must be in
// its decoded form without the query, as JoinedPath builds it.
void WebStandin::Script(const std::string& path, std::vector<WebStep> steps)
{
    std::lock_guard lock(m_lock);
    auto& queue = m_scripts[path];
    queue.assign(steps.begin(), steps.end());
}

void WebStandin::SetOutage(std::optional<WebStep> step)
{
    // SetPartialOutage takes m_lock itself, so this call comes before the lock below.
    if (step)
        return SetPartialOutage(WebOutage{std::move(*step), {}, 1});
    std::lock_guard lock(m_lock);
    m_outage.reset();
}

void WebStandin::SetPartialOutage(WebOutage outage)
{
    std::lock_guard lock(m_lock);
    m_outage = std::move(outage);
    // The count starts anew, so `every` is measured from this call and not from requests an
    // earlier outage reached.
    m_outageReached = 0;
}

// A second body for the same path replaces the first. Lookup is by the exact decoded path, without
// the query.
void WebStandin::Publish(const std::string& path, std::string body)
{
    std::lock_guard lock(m_lock);
    m_published[path] = std::move(body);
}

std::optional<std::string> WebStandin::PublishedFile(const std::string& path) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_published.find(path);
    if (it == m_published.end())
        return std::nullopt;
    // Returns a copy, so the caller can send it without the lock while another thread publishes
    // anew.
    return it->second;
}

// The four values are stored in the order DowPage prints them, under one lock, so a page never
// mixes two quotes.
void WebStandin::SetDowQuote(double last, double open, double low, double high)
{
    std::lock_guard lock(m_lock);
    m_dow[0] = last;
    m_dow[1] = open;
    m_dow[2] = low;
    m_dow[3] = high;
}

std::vector<WebRequestRecord> WebStandin::Requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

int WebStandin::CountRequests(const std::string& path) const
{
    std::lock_guard lock(m_lock);
    // Compares decoded paths, so requests that differ only in their query count together.
    return static_cast<int>(std::count_if(m_requests.begin(), m_requests.end(),
                                          [&](const WebRequestRecord& r) { return r.path == path; }));
}

// Forgets the recorded requests only; scripts, the outage's count and the log file stay as they
// are.
void WebStandin::ClearRequests()
{
    std::lock_guard lock(m_lock);
    m_requests.clear();
}

namespace {

// The type T decides how many bytes are written, so callers cast or name the type to get the field
// width the file needs.
template <typename T>
void PutLittleEndian(std::string& out, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(std::begin(bytes), std::end(bytes));
    out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

} // namespace

std::optional<std::string> WebStandin::IntradayFileOf(const std::string& path) const
{
    const std::string prefix = kIntradayFilePath;
    const std::string suffix = ".bin";
    // Requiring more than the prefix and suffix together guarantees a symbol of at least one
    // character and keeps the length computed below from wrapping around.
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    return IntradayFileAnswer(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
}

std::optional<std::string> WebStandin::IntradayFileAnswer(const std::string& symbol) const
{
    if (!m_market || !m_market->Knows(symbol) || !m_market->IsForex(symbol))
        return std::nullopt;
    static constexpr unsigned char kMagic[22] = {0x92, 'V', 'M', 'R', 0x0D, 0x0A, 'K', 'D', 'S', 'D', 'a',
                                                 't',  'a', 'R', 'e', 'c',  'o',  'r', 'd', 0x1A, 0x0A, 0x00};
    // The file works in UTC, unlike the chart, which uses the exchange's clock. It runs from
    // midnight kIntradayFileDays before today up to now.
    const Stamp now = Stamp::FromSeconds(Now() + kDay1970 * 86400);
    const std::vector<Bar> bars = m_market->ForexMinutes(symbol, Stamp{now.day - kIntradayFileDays, 0}, now);
    // Built with an explicit length because the header contains a zero byte, where a plain C
    // string would end.
    std::string file(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    PutLittleEndian<std::int16_t>(file, 1);
    // A record takes 52 bytes: six 16-bit date and time fields (12), four doubles (32) and two
    // 32-bit integers (8).
    file.reserve(file.size() + bars.size() * 52);
    for (const Bar& bar : bars) {
        int year = 0, month = 0, day = 0;
        bar.time.Civil(year, month, day);
        for (int field : {year, month, day, bar.time.Hour(), bar.time.Minute(), bar.time.Second()})
            PutLittleEndian(file, static_cast<std::int16_t>(field));
        for (double price : {bar.open, bar.high, bar.low, bar.close})
            PutLittleEndian(file, price);
        // Capped rather than wrapped, as the field has only 32 bits.
        PutLittleEndian(file, static_cast<std::int32_t>(std::min<std::int64_t>(bar.volume, INT32_MAX)));
        PutLittleEndian<std::int32_t>(file, 0);  // open interest
    }
    return file;
}

// Loads the days with ServedDays, puts them on the scale of the moment, filters them by the range
// and stamps them. The newest day must be the last of `days`, since it alone is stamped with the
// last trade.
std::string WebStandin::ChartAnswer(const std::string& symbol, std::int64_t period1, std::int64_t period2Ms,
                                    PriceLists lists, int swapTimestampsEvery) const
{
    const std::int64_t now = Now();
    const Stamp newYorkNow = NewYorkNow();
    const ExchangeSession& session = m_market->SessionOf(symbol);
    // period2 comes in milliseconds; it never reaches past now.
    const std::int64_t end = std::min(period2Ms / 1000, now);
    // The days from the one before period1's (on the exchange's clock) on:
    // a day's stamp lies on its own date.
    const Stamp firstAsked = Stamp::FromSeconds(std::max<std::int64_t>(period1, 0) + kDay1970 * 86400);
    std::vector<Bar> days = ServedDays(symbol, Stamp{session.FromUtc(firstAsked).day - 1, 0}, newYorkNow);
    AtTheScaleServed(symbol, newYorkNow, days);
    // Past days are stamped at their session's open, the newest day at its
    // last trade. A day is held when the range reaches into its trading,
    // from its open to its stamp: a client whose clock runs a moment behind
    // the served one still gets today's bar.
    const std::int64_t lastTrade =
        days.empty() ? 0 : LastTradeOf(session, days.back(), m_market->ExchangeTimeAt(symbol, newYorkNow));
    std::vector<Bar> bars;
    std::vector<std::int64_t> stamps;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const std::int64_t opens = UnixAt(session, session.At(days[i].time, session.opens));
        const std::int64_t stamp = i + 1 == days.size() ? lastTrade : opens;
        // With hours from 9:30 to 16:00, a period1 at noon drops a past day, stamped 9:30, but
        // keeps the newest one, stamped at its last trade in the afternoon.
        if (stamp < period1 || opens > end)
            continue;
        bars.push_back(days[i]);
        stamps.push_back(stamp);
    }
    // Swaps neighbouring stamps and leaves the prices in place. With 3, the entries at index 2 and
    // 3 change places, then 5 and 6; the bound stops before a partner would be missing.
    if (swapTimestampsEvery > 0)
        for (std::size_t i = static_cast<std::size_t>(swapTimestampsEvery) - 1; i + 1 < stamps.size();
             i += static_cast<std::size_t>(swapTimestampsEvery))
            std::swap(stamps[i], stamps[i + 1]);
    const SymbolDetails* d = m_market->Details(symbol);
    // Five bars in half mode give two prices each but still five stamps.
    const std::size_t priced = lists == PriceLists::FirstHalf ? bars.size() / 2 : bars.size();
    // An answerExchangeCode takes precedence over the ordinary code; a symbol without details
    // falls back to "NYQ", and to "USD" below.
    const std::string exchange = !d ? "NYQ" : d->answerExchangeCode.empty() ? d->exchangeCode : d->answerExchangeCode;
    return ChartJson(symbol, exchange, ClockAt(session, now, lastTrade), bars, stamps, priced,
                     SplitsJson(SplitsAmong(symbol, bars, newYorkNow, end)), d ? d->currency : std::string("USD"));
}

// Rescales the days up to and including the day of a split that has not been given yet: prices
// times the ratio, volume divided by it. For a pending 2:1 split a close of 50 with volume 1000
// becomes 100 with 500. Several pending splits multiply. SplitsAmong lists just the splits skipped
// here, so scale and events agree.
void WebStandin::AtTheScaleServed(const std::string& symbol, const Stamp& newYorkNow, std::vector<Bar>& days) const
{
    for (const ServedSplit& split : m_market->SplitsOf(symbol)) {
        if (split.GivenAt(newYorkNow))
            continue;
        // The cast makes this a floating division; in integers a 3:2 split would give 1 instead of
        // 1.5.
        const double ratio = static_cast<double>(split.numerator) / split.denominator;
        for (Bar& day : days) {
            if (day.time.day > split.day.day)
                continue;
            day.open *= ratio;
            day.high *= ratio;
            day.low *= ratio;
            day.close *= ratio;
            day.volume = static_cast<std::int64_t>(static_cast<double>(day.volume) / ratio);
        }
    }
}

std::vector<std::pair<std::int64_t, ServedSplit>> WebStandin::SplitsAmong(const std::string& symbol,
                                                                                 const std::vector<Bar>& bars,
                                                                                 const Stamp& newYorkNow,
                                                                                 std::int64_t end) const
{
    std::vector<std::pair<std::int64_t, ServedSplit>> splits;
    // The range below is taken from the first and last bar, so there has to be one.
    if (bars.empty())
        return splits;
    const ExchangeSession& session = m_market->SessionOf(symbol);
    const Stamp endsOn = session.FromUtc(Stamp::FromSeconds(end + kDay1970 * 86400));
    // The later of the last bar's day and the day the range ends, so a split given today is listed
    // even while the newest bar is still yesterday's.
    const std::int64_t lastDay = std::max(bars.back().time.day, endsOn.day);
    for (const ServedSplit& split : m_market->SplitsOf(symbol))
        if (split.GivenAt(newYorkNow) && split.day.day >= bars.front().time.day && split.day.day <= lastDay)
            splits.emplace_back(UnixAt(session, session.At(split.day, session.opens)), split);
    return splits;
}

// Today (the exchange's) has no finished bar before the close: while the
// session runs the days end with the bar its minutes have formed so far, so
// that every poll brings a new last price, high, low and volume; after the
// close with the day's finished bar, and before the open with yesterday's.
std::vector<Bar> WebStandin::ServedDays(const std::string& symbol, const Stamp& from, const Stamp& newYorkNow) const
{
    const Stamp lastPast = m_market->LastHistoryDayAt(symbol, newYorkNow);
    std::vector<Bar> days = m_market->DailyBetween(symbol, from, lastPast);
    if (days.empty())
        days = m_market->DailyUpTo(symbol, lastPast, 1);  // the newest, wherever `from` lies
    // Appended after the past days, which keeps the newest bar last, as ChartAnswer relies on.
    if (const std::optional<Bar> today = m_market->StockDayAt(symbol, newYorkNow))
        days.push_back(*today);
    return days;
}

// With a 16:00 close, the exchange's current day at 11:00 gives 11:00, and from 16:00 on it gives
// 16:00:02. A past day always takes its own close, which ClosesOn determines for that date.
std::int64_t WebStandin::LastTradeOf(const ExchangeSession& session, const Bar& day, const Stamp& exchangeNow)
{
    const int closes = session.ClosesOn(day.time);
    if (day.time.day == session.SessionDayOf(exchangeNow).day && exchangeNow < session.At(day.time, closes))
        return UnixAt(session, exchangeNow);  // the session runs: this moment's trade
    return UnixAt(session, session.At(day.time, closes)) + kLastTradeAfterClose;
}

// Makes bars by arithmetic alone, without the market or a clock, so the same arguments give the
// same answer. Stamps lie exactly 86400 seconds apart, weekends included.
std::string WebStandin::SyntheticChartAnswer(const std::string& symbol, int days)
{
    std::vector<Bar> bars;
    std::vector<std::int64_t> stamps;
    double price = 50.0;
    for (int i = 0; i < days; ++i) {
        Bar b;
        b.open = price;
        // The remainder lies between 0 and 200, so a day moves by at most one percent either way.
        // Day 0 gives -100, taking 50 to 49.5; day 1 gives 80 - 100 = -20, a factor of 0.998.
        price *= 1.0 + ((i * 7919) % 201 - 100) / 10000.0;
        b.close = price;
        b.high = std::max(b.open, b.close) * 1.01;
        b.low = std::min(b.open, b.close) * 0.99;
        b.volume = 1000000 + i;
        bars.push_back(b);
        stamps.push_back(946738800LL + static_cast<std::int64_t>(i) * 86400);
    }
    // back() is undefined on an empty list, which a `days` of zero or less produces.
    const std::int64_t last = stamps.empty() ? 0 : stamps.back();
    return ChartJson(symbol, "NYQ", ClockAt(ExchangeSession{}, last, last), bars, stamps);
}

// Lists the market's matches first and the fixed entries after them, with forex symbols left out.
std::string WebStandin::AutocompleteAnswer(const std::string& query) const
{
    struct Hit {
        std::string symbol, name, exch, type, exchDisp, typeDisp;
    };
    std::vector<Hit> hits;
    for (const SymbolDetails& d : m_market->Lookup(query)) {
        if (!d.forex)
            hits.push_back({d.symbol, d.name, d.exchangeCode, "S", d.exchangeName, "Equity"});
    }
    // Entries served beside the market's own. They include a name with UTF-8 characters and one
    // with a twice-escaped ampersand, both of which JsonText passes on unchanged.
    const std::vector<Hit> fixtures = {
        {"BMO.TO", "BANK OF MONTREAL", "TOR", "S", "Toronto", "Equity"},
        {"IBM.F", "INTL BUSINESS MACHINES", "FRA", "F", "Frankfurt", "Futures"},
        {"NSRGY", "Nestl\xc3\xa9 S.A.", "PNK", "S", "OTC Markets", "Equity"},
        {"ATT.X", "AT&amp;amp;T TEST", "XXX", "S", "Unknown", "Equity"},
    };
    for (const Hit& h : fixtures) {
        // Matches the start of the symbol or any part of the name, with case respected: "IBM"
        // finds IBM.F and "MONTREAL" finds BMO.TO. The check for an empty query is needed because
        // an empty text would match every entry.
        if (!query.empty() && (h.symbol.rfind(query, 0) == 0 || h.name.find(query) != std::string::npos))
            hits.push_back(h);
    }
    std::string out = "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"" + JsonText(query) +
                      "\",\"Result\":[";
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const Hit& h = hits[i];
        // The two type fields are written unescaped, as they come from constants in this method.
        out += (i ? "," : "") + std::string("{\"symbol\":\"") + JsonText(h.symbol) + "\",\"name\":\"" +
               JsonText(h.name) + "\",\"exch\":\"" + JsonText(h.exch) + "\",\"type\":\"" + h.type +
               "\",\"exchDisp\":\"" + JsonText(h.exchDisp) + "\",\"typeDisp\":\"" + h.typeDisp + "\"}";
    }
    out += "]}});\n";
    return out;
}

std::string WebStandin::DowPage() const
{
    // Copied under the lock and formatted afterwards, so the lock is held only briefly.
    double d[4];
    {
        std::lock_guard lock(m_lock);
        std::copy(std::begin(m_dow), std::end(m_dow), d);
    }
    // Only the four prices vary; the time of day in the text is fixed and does not follow Now.
    char line[512];
    qrn::ClassicSnprintf(line, sizeof line,
                         "<div id=\"yfi_broker_buttons\"></div><span>DJI</span><span>%.2f</span>"
                         "<span>Open:</span><span>%.2f</span><span>Day&apos;s Range:</span><span>%.2f</span>"
                         "<span>-</span><span>%.2f</span><span>4:00PM EST</span>",
                         d[0], d[1], d[2], d[3]);
    return std::string("<html><body>\n") + line + "\n</body></html>\n";
}

} // namespace standin
