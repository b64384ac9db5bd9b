// A stand-in for the web finance service: a plain HTTP/1.1 server on loopback
// serving the chart, autocomplete and index-quote endpoints in the shapes the
// web quote client reads, from the same sample market as the data-server
// stand-in. Each path can be scripted (status sequences, late or slowly
// trickling answers, closes without an answer); every request line and its headers are recorded.
#pragma once

#include "standin/SampleMarket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace standin {

// What the text of a chart answer holds beside its days: the service's
// text as ever; a company name ("longName" in the meta) written in
// Latin-1, "Soci\xE9t\xE9 G\xE9n\xE9rale", a byte that is no UTF-8; a
// company name holding control characters written raw, as JSON does not
// allow, "Acme\x01Corp\tInc"; or a second "close" list after the first,
// holding the opens.
enum class ChartText { AsEver, Latin1Name, ControlByteName, TwoCloseLists };

// What the text of an autocomplete answer holds: the service's text as ever;
// each hit's name with control characters written raw in it (a 0x01 before
// it and a tab in place of its first space); or the "Result" list named a
// second time after the first, holding the same hits.
enum class LookupText { AsEver, ControlByteNames, TwoResultLists };

struct WebStep {
    WebStep(int status_ = 200, int delayMs_ = 0, bool closeSilently_ = false, std::string body_ = {},
            int bytesPerSecond_ = 0, int stallAfterHeadersMs_ = 0)
        : status(status_), delayMs(delayMs_), closeSilently(closeSilently_), body(std::move(body_)),
          bytesPerSecond(bytesPerSecond_), stallAfterHeadersMs(stallAfterHeadersMs_)
    {
    }
    // A step that sends its headers, then nothing for `ms` before the body.
    static WebStep StallAfterHeaders(int ms) { return WebStep(200, 0, false, {}, 0, ms); }
    // A step that sends its headers (the whole body's length) and the first
    // half of the body, then closes: a line cut half-way.
    static WebStep CutHalfWay()
    {
        WebStep step;
        step.cutHalfWay = true;
        return step;
    }
    // A step whose answer is the endpoint's own, its body sent at this pace
    // (below ten bytes a second, one byte at a time).
    static WebStep Trickle(int bytesPerSecond) { return WebStep(200, 0, false, {}, bytesPerSecond); }
    // Answers 200 that are not the service's: a network's log-in page (what
    // a hotel's or a train's network gives before its user has signed in),
    // an empty body, and JSON of another shape (the service's answer to a
    // request it refuses).
    static WebStep PortalPage();
    static WebStep EmptyAnswer()
    {
        WebStep step;
        step.emptyBody = true;
        return step;
    }
    static WebStep ForeignJson();
    // A step whose answer is the endpoint's own chart answer with its price
    // and volume lists cut to half their length (the first half kept), its
    // timestamps whole: an answer whose lists do not add up.
    static WebStep HalfPriceLists()
    {
        WebStep step;
        step.halfPriceLists = true;
        return step;
    }
    // A step whose answer is the endpoint's own chart answer with every
    // n-th timestamp (the n-th, the 2n-th, ...) swapped with the one after
    // it, the prices left in place: an answer whose timestamps go back.
    static WebStep SwappedTimestamps(int every)
    {
        WebStep step;
        step.swapTimestampsEvery = every;
        return step;
    }
    // A step whose answer is the endpoint's own chart answer with this text.
    static WebStep WithChartText(ChartText text)
    {
        WebStep step;
        step.chartText = text;
        return step;
    }
    // A step whose answer is the endpoint's own autocomplete answer with this text.
    static WebStep WithLookupText(LookupText text)
    {
        WebStep step;
        step.lookupText = text;
        return step;
    }
    // A step whose answer is the service's not-found answer (status 404, "No
    // data found, symbol may be delisted"), as for a stock it no longer lists.
    static WebStep NoDataFound();
    // A step whose answer is the autocomplete answer of `query` with no
    // result, as for a symbol the service no longer lists.
    static WebStep NoLookupResult(const std::string& query);
    // A step that reads the request and resets the connection (a reset
    // where the answer should be, as a network in trouble gives).
    static WebStep ResetConnection()
    {
        WebStep step;
        step.reset = true;
        return step;
    }
    int status = 200;
    int delayMs = 0;        // pause before answering
    bool closeSilently = false;
    std::string body;       // empty: the endpoint's own answer (for status 200)
    int bytesPerSecond = 0; // > 0: the body trickles out at this pace (a slow line)
    int stallAfterHeadersMs = 0; // > 0: the headers go out, then a pause this long before the body
    bool cutHalfWay = false;     // the connection closes half-way through the body
    bool emptyBody = false;      // a 200 answer with no body at all
    bool halfPriceLists = false; // a chart answer whose price lists are half as long as its timestamps
    int swapTimestampsEvery = 0; // > 0: a chart answer with every n-th timestamp swapped with the next
    ChartText chartText = ChartText::AsEver;
    LookupText lookupText = LookupText::AsEver;
    bool reset = false;          // the connection reset, no answer
};

// How much of a chart answer's price and volume lists is written.
enum class PriceLists { Whole, FirstHalf };

// The service's answer (status 404) for a symbol it does not know.
inline constexpr const char* kChartNotFoundAnswer =
    "{\"chart\":{\"result\":null,\"error\":{\"code\":\"Not Found\","
    "\"description\":\"No data found, symbol may be delisted\"}}}\n";

// A service in trouble: the requests it reaches are answered by `step`.
struct WebOutage {
    WebStep step;
    std::string pathPrefix;  // the paths it reaches; empty: every path
    int every = 1;           // of those, every n-th request (the first is the n-th); 1: each one
    // > 0: only the chart requests whose range (period1 to period2) is
    // longer than this many seconds (a whole history, not a renewal of the
    // last days or a quote).
    std::int64_t longerThanSeconds = 0;
    // Not empty: only the requests whose query field "query" is this text
    // (the autocomplete look-ups of one symbol).
    std::string lookupQuery{};
};

struct WebRequestRecord {
    std::string target;     // path and query as sent
    // The path without the query as a server reads it: its dot segments
    // resolved as sent, then each segment percent-decoded on its own (so a
    // symbol's "/" sent as %2F stays within its segment).
    std::vector<std::string> segments;
    std::string path;       // the decoded segments, each after a "/"
    std::map<std::string, std::string> query;  // decoded
    std::vector<std::pair<std::string, std::string>> headers;
};

class WebStandin {
public:
    struct Config {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        std::function<std::int64_t()> unixNow;  // seconds since 1970; empty: the real clock
        // A file each request is appended to as it comes, as one line of
        // tab-separated fields: the served clock's New York time
        // ("YYYY-MM-DD HH:MM:SS"), the decoded path, and the query's period1
        // and period2 as sent (empty when absent). Empty: no such file.
        std::string requestLog;
    };

    explicit WebStandin(Config config, std::shared_ptr<SampleMarket> market = nullptr);
    ~WebStandin();
    WebStandin(const WebStandin&) = delete;
    WebStandin& operator=(const WebStandin&) = delete;

    bool Start(std::string* error = nullptr);
    void Stop();
    int Port() const { return m_port; }
    std::string BaseUrl() const { return "http://" + m_config.host + ":" + std::to_string(m_port); }

    // The next answers for a path (without the query), in order; once used
    // up the endpoint answers normally again.
    void Script(const std::string& path, std::vector<WebStep> steps);
    // Every request, whatever its path, answered by `step` from now on (a
    // front end in trouble); nothing: the endpoints answer again.
    void SetOutage(std::optional<WebStep> step);
    // An outage that reaches some requests only (see WebOutage); the
    // others are answered as ever.
    void SetPartialOutage(WebOutage outage);
    // A file served at a path (without the query) from now on, under any
    // scripted answers of the path (see standin/UpdatePackage.h).
    void Publish(const std::string& path, std::string body);
    // The Dow quote page's prices (last, open, low, high).
    void SetDowQuote(double last, double open, double low, double high);

    std::vector<WebRequestRecord> Requests() const;
    int CountRequests(const std::string& path) const;
    void ClearRequests();

    // The answers of the endpoints (public for tests and benchmarks).
    // A chart answer holds the days whose trading the range from period1
    // (seconds) to period2 (milliseconds, never past the served clock)
    // reaches, each on its exchange's date, stamped as the service stamps
    // them: a past day at its session's open (09:30 New York, 09:00 Tokyo),
    // the newest day at its last trade (the served moment while its session
    // runs, two seconds past the close once it has closed). Its "meta" names
    // the exchange's zone ("exchangeTimezoneName", and "gmtoffset" and
    // "timezone" at the served moment), the last trade's time
    // ("regularMarketTime") and the current trading day's periods
    // ("currentTradingPeriod": "pre", "regular" and "post", each with its
    // "timezone", "start", "end" and "gmtoffset"; the day is today on a
    // weekday, else the last weekday).
    // `swapTimestampsEvery` > 0: every n-th timestamp swapped with the next.
    std::string ChartAnswer(const std::string& symbol, std::int64_t period1, std::int64_t period2Ms,
                            PriceLists lists = PriceLists::Whole, int swapTimestampsEvery = 0) const;
    std::string AutocompleteAnswer(const std::string& query) const;
    std::string DowPage() const;
    // The intraday data file of a forex pair (path "/qrnkv/<PAIR>.bin"): the
    // file's 22-byte magic and an unused 16-bit word, then the pair's
    // one-minute bars of the last kIntradayFileDays days as 52-byte
    // little-endian bar records; nothing for a symbol that is no pair.
    std::optional<std::string> IntradayFileAnswer(const std::string& symbol) const;
    static constexpr int kIntradayFileDays = 10;
    static constexpr const char* kIntradayFilePath = "/qrnkv/";
    // A chart answer of `days` generated days (for parse benchmarks).
    static std::string SyntheticChartAnswer(const std::string& symbol, int days);

private:
    void AcceptLoop();
    // Joins the connection threads that have ended (under m_lock).
    void JoinFinished();
    void Serve(int fd);
    // Sends the answer, its body at the step's pace (after the step's stall);
    // false when the peer left.
    bool SendAnswer(int fd, const std::string& head, const std::string& body, const WebStep& step) const;
    // Waits, ending early when the stand-in stops.
    void Pause(int ms) const;
    std::int64_t Now() const;
    // The served clock in New York time, to the second.
    Stamp NewYorkNow() const;
    // The request's line in the request log (under m_lock).
    void LogRequest(const WebRequestRecord& record) const;
    std::optional<std::string> PublishedFile(const std::string& path) const;
    // The intraday data file a path names, if it names one.
    std::optional<std::string> IntradayFileOf(const std::string& path) const;
    // The symbol's days from `from` on that an answer at `newYorkNow` holds,
    // oldest first: its history before today (its newest past day at least),
    // then today's bar as its minutes have formed it.
    std::vector<Bar> ServedDays(const std::string& symbol, const Stamp& from, const Stamp& newYorkNow) const;
    // The time of a day's last trade (seconds since 1970): this moment (on
    // the exchange's clock) while its session runs, else the close's last
    // print, just past the close.
    static std::int64_t LastTradeOf(const ExchangeSession& session, const Bar& day, const Stamp& exchangeNow);
    // The market's splits of the symbol (SampleMarket::NameSplit) that the
    // service gives at the served moment, on the days from the first of the
    // bars to the last, or to the day of the answer's end (`end`, Unix
    // seconds) when that is later (a split of today is named before the
    // open, while today has no bar yet), each with its stamp: the session's
    // open of its day, as the service stamps a split.
    std::vector<std::pair<std::int64_t, ServedSplit>> SplitsAmong(const std::string& symbol,
                                                                         const std::vector<Bar>& bars,
                                                                         const Stamp& newYorkNow,
                                                                         std::int64_t end) const;
    // The days at the scale the service gives them at the served moment: up
    // to the day of each split it does not give yet, at the old scale.
    void AtTheScaleServed(const std::string& symbol, const Stamp& newYorkNow, std::vector<Bar>& days) const;

    Config m_config;
    std::shared_ptr<SampleMarket> m_market;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    mutable std::mutex m_lock;
    // One thread per connection; finished ones are joined as new ones come.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> m_threads;
    std::vector<int> m_open;
    std::map<std::string, std::deque<WebStep>> m_scripts;
    std::optional<WebOutage> m_outage;
    int m_outageReached = 0;  // requests on the outage's paths since it began
    std::map<std::string, std::string> m_published;
    std::vector<WebRequestRecord> m_requests;
    double m_dow[4] = {17123.45, 17000.00, 16950.10, 17200.55};
};

} // namespace standin
