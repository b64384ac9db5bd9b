// kds-standin: runs the stand-in data server (and, with --web-port, the
// stand-in web finance service beside it) until it is stopped (SIGINT or
// SIGTERM).
//
//   kds-standin [--data FOLDER] [--host 127.0.0.1] [--stocks-ports 60185,60187,60188]
//               [--forex-port 60186] [--tick-ms 200] [--user NAME:PASSWORD]...
//               [--web-port PORT] [--start-at "YYYY-MM-DD HH:MM[:SS]"] [--ports-file FILE]
//               [--web-outage-file FILE] [--history-hold-file FILE] [--logon-faults LIST]
//               [--web-request-log FILE] [--web-split SYMBOL:YYYY-MM-DD:N:D[@HH:MM[:SS]]]...
//               [--web-stock SYMBOL,CODE,ZONE,HH:MM-HH:MM,DAY-DAY]...
//   kds-standin --help
//
// A port that another program holds is not fought over: the server (or the
// web service) then serves on free ports the system picks. Once both serve,
// --ports-file gets the ports they got as NAME=VALUE lines
// (QRN_KDS_STOCKS_PORTS, QRN_KDS_FOREX_PORT, QRN_YQ_HOST), the settings the
// program reads to reach them.
//
// --start-at sets the served market's clock (New York time) to that moment
// (to the minute, or to the second) at start; it then runs on with the real
// clock, so a test sees a market in session whatever the day. The served
// histories end by that clock, not by the computer's date.
//
// --web-request-log names a file each request the web service gets is
// appended to, one line each, as tab-separated fields: the served clock's New
// York time ("YYYY-MM-DD HH:MM:SS"), the path, and the query's period1 and
// period2 (empty when absent).
//
// --web-split has the web service name a split of the symbol, N new shares
// for D old ones from the morning of the date (the exchange's), in its chart
// answers whose days reach that date (or that end on it, before its day
// has a bar: stamped at its day's open); the prices served stay the symbol's
// own (the new scale throughout, as the service gives a history after a
// split). With "@HH:MM[:SS]" the service gives the split only from that New
// York moment of its date on: before, it names no split and serves the days
// up to the split's at the old scale (a service that learns of the split
// while its day trades).
//
// --web-stock lists a generated stock on the web service under an exchange
// code, on the clock of an IANA zone, with its regular session from the
// first time to the second (a close before the open: each day's session
// opens the evening before, as the CME's 19:00-17:00 does) and the days of
// the week its sessions close on ("Mon-Fri", "Sun-Thu"):
//   --web-stock QRNE,CME,America/Chicago,19:00-17:00,Mon-Fri
//   --web-stock QRNC.CA,CAI,Africa/Cairo,10:30-14:35,Sun-Thu
//
// --web-outage-file names a file that, while it exists, puts the web service
// out of order as its first word says: "refuse" (the port closed: connections
// are refused), "stall" (headers, then nothing), "502" (every request
// answered Bad Gateway), "500" (every request answered Internal Server
// Error), "history-500" (the daily history answered 500, all
// else as ever), "history-cut" (the daily history's answer cut half-way),
// "history-portal", "history-empty" or "history-json" (the daily history
// answered 200 with a network's log-in page, an empty body, or JSON of
// another shape), "history-half-lists" (the daily history answered with its
// price and volume lists half as long as its timestamps), "history-swapped-days"
// (the daily history answered with every 200th timestamp swapped with the
// next, its prices in place), "history-latin1-name" (the daily history's
// meta holding a company name written in Latin-1, a byte that is no UTF-8),
// "history-two-closes" (the daily history naming its "close" list twice,
// the second holding the opens), "names-control-byte" (the company names of
// the chart answers, histories and quotes alike, and of the autocomplete
// answers holding control characters written raw, a 0x01 and a tab),
// "lookup-two-results" (the autocomplete answers naming their "Result" list
// twice), "unlisted:SYMBOL" (the chart answers of the symbol, and of those
// whose symbol begins with it, histories and quotes alike, answered 404 with
// the service's "No data found, symbol may be delisted"), "lookup-none:SYMBOL" (the
// autocomplete look-ups of the symbol answered with no result, the symbol's
// chart answers as ever), "whole-history-reset" (a daily history
// asking more than a year met by a connection reset, the renewals of the
// last days and the quotes answered as ever), "trickle" (every
// answer's body sent at one byte a second)
// or "flap" (every other request answered 500). Once the file is gone the
// service answers again on the same port.
//
// --history-hold-file names a file that, while it exists, makes the data
// server hold every history request unanswered; once the file is gone the
// held requests are answered (a server that answers late).
//
// --logon-faults names what the data server does with its first logons, one
// word each in turn, before it accepts every logon as usual: "accept" (as
// usual), "quiet" (the logon answered, then nothing more on that connection:
// no answer, no tick) or "close" (the connection closed as soon as its logon
// request is in, unanswered). "quiet,close" is a server that falls silent
// after the first logon and drops the next connection at its logon.
#include "foundation/ExchangeCalendar.h"
#include "standin/KdsStandin.h"
#include "standin/StandinPorts.h"
#include "standin/WebStandin.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

// The words of --logon-faults; false when one is not known.
bool LogonFaults(const std::string& text, std::vector<standin::LogonOutcome>& faults)
{
    std::stringstream in(text);
    std::string word;
    while (std::getline(in, word, ',')) {
        if (word == "accept")
            faults.push_back(standin::LogonOutcome::Accept);
        else if (word == "quiet")
            faults.push_back(standin::LogonOutcome::AcceptThenQuiet);
        else if (word == "close")
            faults.push_back(standin::LogonOutcome::CloseUnanswered);
        else
            return false;
    }
    return true;
}

std::vector<int> Ports(const std::string& text)
{
    std::vector<int> ports;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        ports.push_back(std::atoi(item.c_str()));
    return ports;
}

// The outage the file names: its first word, or empty when there is no file.
std::string OutageOf(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    if (!in)
        return {};
    in >> word;
    return word.empty() ? "none" : word;
}

// The moment --start-at names (New York time, to the minute or to the
// second) as the stand-in counts UTC seconds (from its day 0); nothing when the text
// is not such a moment.
std::optional<std::int64_t> StartAtSeconds(const char* text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
    const int read = std::sscanf(text, "%d-%d-%d %d:%d%n:%d%n", &y, &mo, &d, &h, &mi, &used, &sec, &used);
    if (read < 5 || text[used] != '\0' || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || sec < 0 || sec > 59)
        return std::nullopt;
    // The zone conversion works in whole minutes: the seconds are added after.
    return standin::NewYorkToUtc(standin::Stamp::Of(y, mo, d, h, mi)).Seconds() + sec;
}

// The split --web-split names; nothing when the text is no such split.
std::optional<standin::ServedSplit> ServedSplitOf(const char* text)
{
    char symbol[64] = {};
    int y = 0, mo = 0, d = 0, numerator = 0, denominator = 0, used = 0;
    if (std::sscanf(text, "%63[^:]:%d-%d-%d:%d:%d%n", symbol, &y, &mo, &d, &numerator, &denominator, &used) != 6 ||
        mo < 1 || mo > 12 || d < 1 || d > 31 || numerator <= 0 || denominator <= 0)
        return std::nullopt;
    standin::ServedSplit split{symbol, standin::Stamp::Of(y, mo, d), numerator, denominator, std::nullopt};
    if (text[used] == '\0')
        return split;
    // "@HH:MM[:SS]": given from that moment of its day on.
    int h = 0, mi = 0, sec = 0, more = 0;
    const char* given = text + used;
    const int read = std::sscanf(given, "@%d:%d%n:%d%n", &h, &mi, &more, &sec, &more);
    if (read < 2 || given[more] != '\0' || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return std::nullopt;
    split.givenFrom = standin::Stamp::Of(y, mo, d, h, mi, sec);
    return split;
}

// A stock --web-stock lists.
struct ListedStock {
    std::string symbol;
    std::string code;
    standin::ExchangeSession session;
};

// The weekday a three-letter English name gives (0 Sunday ... 6 Saturday);
// -1 for another text.
int WeekdayNamed(const std::string& name)
{
    static const char* const kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int day = 0; day < 7; ++day)
        if (name == kNames[day])
            return day;
    return -1;
}

// The stock --web-stock names; nothing when the text is no such stock.
std::optional<ListedStock> ListedStockOf(const char* text)
{
    char symbol[64] = {}, code[16] = {}, zone[64] = {}, first[4] = {}, last[4] = {};
    int openHour = 0, openMinute = 0, closeHour = 0, closeMinute = 0, used = 0;
    if (std::sscanf(text, "%63[^,],%15[^,],%63[^,],%d:%d-%d:%d,%3[A-Za-z]-%3[A-Za-z]%n", symbol, code, zone, &openHour,
                    &openMinute, &closeHour, &closeMinute, first, last, &used) != 9 ||
        text[used] != '\0')
        return std::nullopt;
    const int from = WeekdayNamed(first), to = WeekdayNamed(last);
    const auto inDay = [](int hour, int minute) { return hour >= 0 && hour < 24 && minute >= 0 && minute < 60; };
    if (from < 0 || to < 0 || !inDay(openHour, openMinute) || !inDay(closeHour, closeMinute) ||
        (openHour == closeHour && openMinute == closeMinute) || !ExchangeCalendar::KnowsZone(zone))
        return std::nullopt;
    std::uint8_t days = 0;
    for (int day = from;; day = (day + 1) % 7) {
        days = static_cast<std::uint8_t>(days | (1U << day));
        if (day == to)
            break;
    }
    return ListedStock{symbol, code,
                       standin::ListedSession(zone, openHour * 3600 + openMinute * 60,
                                              closeHour * 3600 + closeMinute * 60, days)};
}

// The web service's daily history endpoint, and its autocomplete endpoint.
constexpr const char* kHistoryPath = "/v8/finance/chart/";
constexpr const char* kLookupPath = "/aq/autoc";
// The outage word naming a symbol the service no longer lists ("unlisted:AAPL").
constexpr const char* kUnlisted = "unlisted:";
// The outage word naming a symbol whose look-up finds nothing ("lookup-none:IBM").
constexpr const char* kLookupNone = "lookup-none:";

// Every answer as ever, but the company names of the chart and autocomplete
// answers holding control characters written raw.
standin::WebStep NamesWithControlBytes()
{
    standin::WebStep step = standin::WebStep::WithChartText(standin::ChartText::ControlByteName);
    step.lookupText = standin::LookupText::ControlByteNames;
    return step;
}
// A chart request asking more than a year asks a whole history.
constexpr std::int64_t kYearSeconds = 366 * 86400;

// Keeps the web service in the state the outage file names.
class WebOutageFile {
public:
    WebOutageFile(std::string path, std::unique_ptr<standin::WebStandin>& web, standin::WebStandin::Config config,
              std::shared_ptr<standin::SampleMarket> market)
        : m_path(std::move(path)), m_web(web), m_config(std::move(config)), m_market(std::move(market))
    {
        if (m_web)
            m_config.port = m_web->Port();
    }

    void Follow()
    {
        if (m_path.empty())
            return;
        const std::string outage = OutageOf(m_path);
        if (outage == m_applied)
            return;
        if (outage == "refuse") {
            if (m_web)
                m_web->Stop();
            m_web.reset();
        } else {
            if (!m_web) {
                auto web = std::make_unique<standin::WebStandin>(m_config, m_market);
                std::string error;
                if (!web->Start(&error)) {
                    std::fprintf(stderr, "kds-standin: web service: %s\n", error.c_str());
                    return;  // tried again at the next look
                }
                m_web = std::move(web);
            }
            if (outage == "stall")
                m_web->SetOutage(standin::WebStep::StallAfterHeaders(3600 * 1000));
            else if (outage == "502")
                m_web->SetOutage(standin::WebStep(502));
            else if (outage == "500")
                m_web->SetOutage(standin::WebStep(500));
            else if (outage == "history-500")
                m_web->SetPartialOutage({standin::WebStep(500), kHistoryPath});
            else if (outage == "history-cut")
                m_web->SetPartialOutage({standin::WebStep::CutHalfWay(), kHistoryPath});
            else if (outage == "history-portal")
                m_web->SetPartialOutage({standin::WebStep::PortalPage(), kHistoryPath});
            else if (outage == "history-empty")
                m_web->SetPartialOutage({standin::WebStep::EmptyAnswer(), kHistoryPath});
            else if (outage == "history-json")
                m_web->SetPartialOutage({standin::WebStep::ForeignJson(), kHistoryPath});
            else if (outage == "history-half-lists")
                m_web->SetPartialOutage({standin::WebStep::HalfPriceLists(), kHistoryPath});
            else if (outage == "history-swapped-days")
                m_web->SetPartialOutage({standin::WebStep::SwappedTimestamps(200), kHistoryPath});
            else if (outage == "history-latin1-name")
                m_web->SetPartialOutage({standin::WebStep::WithChartText(standin::ChartText::Latin1Name), kHistoryPath});
            else if (outage == "history-two-closes")
                m_web->SetPartialOutage(
                    {standin::WebStep::WithChartText(standin::ChartText::TwoCloseLists), kHistoryPath});
            else if (outage == "names-control-byte")
                m_web->SetOutage(NamesWithControlBytes());
            else if (outage == "lookup-two-results")
                m_web->SetPartialOutage(
                    {standin::WebStep::WithLookupText(standin::LookupText::TwoResultLists), kLookupPath});
            else if (outage.rfind(kUnlisted, 0) == 0)
                m_web->SetPartialOutage(
                    {standin::WebStep::NoDataFound(), kHistoryPath + outage.substr(std::strlen(kUnlisted))});
            else if (outage.rfind(kLookupNone, 0) == 0) {
                const std::string symbol = outage.substr(std::strlen(kLookupNone));
                standin::WebOutage none{standin::WebStep::NoLookupResult(symbol), kLookupPath};
                none.lookupQuery = symbol;
                m_web->SetPartialOutage(none);
            } else if (outage == "whole-history-reset")
                m_web->SetPartialOutage({standin::WebStep::ResetConnection(), kHistoryPath, 1, kYearSeconds});
            else if (outage == "trickle")
                m_web->SetOutage(standin::WebStep::Trickle(1));
            else if (outage == "flap")
                m_web->SetPartialOutage({standin::WebStep(500), {}, 2});
            else
                m_web->SetOutage(std::nullopt);
        }
        std::printf("kds-standin: web service outage: %s\n", outage.empty() ? "over" : outage.c_str());
        std::fflush(stdout);
        m_applied = outage;
    }

private:
    std::string m_path;
    std::unique_ptr<standin::WebStandin>& m_web;
    standin::WebStandin::Config m_config;
    std::shared_ptr<standin::SampleMarket> m_market;
    std::string m_applied;
};

int Usage()
{
    std::printf("usage: kds-standin [--data FOLDER] [--host 127.0.0.1] [--stocks-ports 60185,60187,60188]\n"
                "                   [--forex-port 60186] [--tick-ms 200] [--user NAME:PASSWORD]...\n"
                "                   [--web-port PORT] [--start-at \"YYYY-MM-DD HH:MM[:SS]\"] [--ports-file FILE]\n"
                "                   [--web-outage-file FILE] [--history-hold-file FILE]\n"
                "                   [--logon-faults accept|quiet|close,...] [--web-request-log FILE]\n"
                "                   [--web-split SYMBOL:YYYY-MM-DD:N:D[@HH:MM[:SS]]]...\n"
                "                   [--web-stock SYMBOL,CODE,ZONE,HH:MM-HH:MM,DAY-DAY]...\n"
                "Serves the stand-in data server (and with --web-port the stand-in web service) until\n"
                "SIGINT or SIGTERM. --ports-file gets the ports served as QRN_KDS_STOCKS_PORTS,\n"
                "QRN_KDS_FOREX_PORT and QRN_YQ_HOST lines; --start-at sets the market's clock (New York).\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    standin::KdsStandin::Config config;
#ifdef QRN_SAMPLE_DATA
    config.dataFolder = QRN_SAMPLE_DATA;
#endif
    standin::KdsScript script;
    int webPort = -1;
    std::string portsFile;
    std::string outageFile;
    std::string holdFile;
    std::string requestLog;
    std::vector<standin::ServedSplit> splits;
    std::vector<ListedStock> listed;
    std::int64_t clockOffset = 0;  // seconds the served clock runs ahead of the real one
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return Usage();
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            std::fprintf(stderr, "kds-standin: %s needs a value\n", arg.c_str());
            return 2;
        }
        ++i;
        if (arg == "--data") {
            config.dataFolder = value;
        } else if (arg == "--host") {
            config.host = value;
        } else if (arg == "--stocks-ports") {
            config.stocksPorts = Ports(value);
        } else if (arg == "--forex-port") {
            config.forexPorts = Ports(value);
        } else if (arg == "--web-port") {
            webPort = std::atoi(value);
        } else if (arg == "--history-hold-file") {
            holdFile = value;
        } else if (arg == "--logon-faults") {
            if (!LogonFaults(value, script.nextLogons)) {
                std::fprintf(stderr, "kds-standin: --logon-faults takes accept, quiet and close, separated by commas\n");
                return 2;
            }
        } else if (arg == "--web-outage-file") {
            outageFile = value;
        } else if (arg == "--web-request-log") {
            requestLog = value;
        } else if (arg == "--web-split") {
            const std::optional<standin::ServedSplit> split = ServedSplitOf(value);
            if (!split) {
                std::fprintf(stderr, "kds-standin: --web-split takes SYMBOL:YYYY-MM-DD:N:D[@HH:MM[:SS]]\n");
                return 2;
            }
            splits.push_back(*split);
        } else if (arg == "--web-stock") {
            const std::optional<ListedStock> stock = ListedStockOf(value);
            if (!stock) {
                std::fprintf(stderr, "kds-standin: --web-stock takes SYMBOL,CODE,ZONE,HH:MM-HH:MM,DAY-DAY with a zone "
                                     "the zone records know and days Sun to Sat\n");
                return 2;
            }
            listed.push_back(*stock);
        } else if (arg == "--ports-file") {
            portsFile = value;
        } else if (arg == "--start-at") {
            const std::optional<std::int64_t> utc = StartAtSeconds(value);
            if (!utc) {
                std::fprintf(stderr,
                             "kds-standin: --start-at takes \"YYYY-MM-DD HH:MM\" or \"YYYY-MM-DD HH:MM:SS\"\n");
                return 2;
            }
            clockOffset = *utc - standin::NowInUtc().Seconds();
        } else if (arg == "--tick-ms") {
            script.tickPeriodMs = std::atoi(value);
        } else if (arg == "--user") {
            const char* colon = std::strchr(value, ':');
            if (!colon) {
                std::fprintf(stderr, "kds-standin: --user takes NAME:PASSWORD\n");
                return 2;
            }
            config.users[std::string(value, colon)] = colon + 1;
        } else {
            std::fprintf(stderr, "kds-standin: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (config.users.empty())
        config.users[standin::KdsStandin::kDemoUser] = standin::KdsStandin::kDemoPassword;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    // The served clock: the computer's, moved by --start-at. Both servers and
    // the market's generated days keep it.
    const auto servedNewYork = [clockOffset] {
        return standin::UtcToNewYork(standin::Stamp::FromSeconds(standin::NowInUtc().Seconds() + clockOffset));
    };
    if (clockOffset != 0)
        config.clock = servedNewYork;
    auto market = std::make_shared<standin::SampleMarket>(config.dataFolder, servedNewYork());
    for (const standin::ServedSplit& split : splits)
        market->NameSplit(split);
    for (const ListedStock& stock : listed)
        market->AddListedStock(stock.symbol, "QRN SAMPLE " + stock.code + " LISTING", stock.code, stock.code,
                               stock.session);
    std::string error;
    std::string taken;
    const std::unique_ptr<standin::KdsStandin> server = standin::StartKdsStandin(config, market, script, &error, &taken);
    if (!server) {
        std::fprintf(stderr, "kds-standin: %s\n", error.c_str());
        return 1;
    }
    if (!taken.empty())
        std::fprintf(stderr, "kds-standin: %s; serving on free ports instead\n", taken.c_str());
    std::unique_ptr<standin::WebStandin> web;
    standin::WebStandin::Config webConfig;
    if (webPort >= 0) {
        webConfig.host = config.host;
        webConfig.port = webPort;
        webConfig.requestLog = requestLog;
        if (clockOffset != 0)
            webConfig.unixNow = [clockOffset] { return static_cast<std::int64_t>(std::time(nullptr)) + clockOffset; };
        taken.clear();
        web = standin::StartWebStandin(webConfig, market, &error, &taken);
        if (!web) {
            std::fprintf(stderr, "kds-standin: web service: %s\n", error.c_str());
            return 1;
        }
        if (!taken.empty())
            std::fprintf(stderr, "kds-standin: web service: %s; serving on a free port instead\n", taken.c_str());
        std::printf("kds-standin: web service on %s\n", web->BaseUrl().c_str());
    }
    std::printf("kds-standin: serving on %s (stocks", config.host.c_str());
    for (int p : server->StocksPorts())
        std::printf(" %d", p);
    std::printf(", forex %d)\n", server->ForexPort());
    if (!portsFile.empty() && !standin::WritePortAnnouncement(portsFile, standin::PortAnnouncement(*server, web.get()))) {
        std::fprintf(stderr, "kds-standin: cannot write %s: %s\n", portsFile.c_str(), std::strerror(errno));
        return 1;
    }
    std::fflush(stdout);
    if (!web)
        outageFile.clear();
    WebOutageFile outage(outageFile, web, webConfig, market);
    while (!g_stop) {
        outage.Follow();
        if (!holdFile.empty()) {
            const bool hold = std::ifstream(holdFile).good();
            standin::KdsScript now = server->Script();
            if (hold != !now.heldTypes.empty()) {
                now.heldTypes = hold ? std::set<int>{3, 6, 13, 14} : std::set<int>{};
                server->SetScript(now);
                std::printf("kds-standin: history requests %s\n", hold ? "held" : "answered");
                std::fflush(stdout);
            }
        }
        if (outageFile.empty() && holdFile.empty())
            ::pause();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (web)
        web->Stop();
    server->Stop();
    return 0;
}
