// The web quote client: request threads (daily history, symbol details,
// look-ups; up to kRequestWorkers at once, those of one symbol and the
// look-ups one at a time in the order asked, so a slow symbol holds up no
// other) and a quote thread (the two-minute poll of the subscribed symbols).
// Results go to the main window as registered messages whose payload the
// receiver owns:
//   UWM_YAHOO_DAILY_HIST_MSG     YQHistoryResult (symbol and bars; no bars when none came;
//                                unanswered when no server answered: the history
//                                is asked again after the retry period)
//   UWM_YAHOO_QUOTES_MSG         QuoteBatch (subscriptions and quotes, at most 200, and
//                                the symbols the service said it has no data for)
//   UWM_YAHOO_SYMBOL_SPECS_MSG   SecurityInfo (validity flag clear when not found;
//                                wParam kSpecsUnanswered when no server answered,
//                                kSpecsUnreadable when the service's answer cannot
//                                be read: the details are asked again after the
//                                retry period)
//   UWM_YAHOO_SYMBOL_LOOKUP_MSG  std::vector<SymbolLookupResult>
//
//   api::YQ::Client client(api::YQ::ClientConfig::FromSettings());
//   client.SetMainWindow(mainFrame.Handle());
//   client.Start();
//   client.InstallHandlers();   // the charts' RequestHistory and the request router reach it
//   ...
//   client.Stop();              // returns within a second, whatever a fetch or the poll is doing
#pragma once

#include "foundation/PriceBar.h"
#include "marketdata/AnswerSessions.h"
#include "marketdata/ExchangeDescription.h"
#include "marketdata/OpeningHistoryLedger.h"
#include "marketdata/YQLookup.h"
#include "marketdata/YQPoll.h"
#include "marketdata/YQText.h"
#include "platform/framework/MessageTarget.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class IHttpClient;

extern const UINT UWM_YAHOO_DAILY_HIST_MSG;
extern const UINT UWM_YAHOO_QUOTES_MSG;
extern const UINT UWM_YAHOO_SYMBOL_SPECS_MSG;
extern const UINT UWM_YAHOO_SYMBOL_LOOKUP_MSG;

namespace api::YQ {

struct YQHistoryRequest {
    std::string symbol;
    COleDateTime start;
    COleDateTime end;
    int genSplitFactor = 10000;
    std::string exchange;
};

struct YQHistoryResult {
    std::string symbol;
    std::vector<PriceBar> bars;
    // No server answered the request (refused, unreachable, timed out, a
    // server error, an answer that is not the service's own chart answer, or
    // one whose lists differ in length): an empty list then says nothing
    // about the symbol.
    bool unanswered = false;
    // Of those, the service's own answer that could not be read (its lists
    // differ in length, its timestamps go back or one is no time): the
    // service answered, though nothing came of it.
    bool unreadable = false;
    // The exchange the symbol goes by as its answers tell it (its code and
    // names, its zone "Asia/Tokyo (UTC + 9)" and its hours), for its
    // details; none when no answer told anything of it.
    std::optional<ExchangeDescription> described = std::nullopt;
    // The service answered that it has no data for the symbol (a stock it no
    // longer lists): the subscription under which its quote is asked again
    // at the first poll after its session's next opening, for a chart that
    // keeps its days (none otherwise).
    std::optional<QuoteSubscription> awaitsListing = std::nullopt;
};

// wParam of UWM_YAHOO_SYMBOL_SPECS_MSG when no server answered (refused,
// unreachable, timed out, a server error or a page that is not the
// service's answer):
// the record then says nothing about the symbol.
inline constexpr WPARAM kSpecsUnanswered = 1;
// wParam of UWM_YAHOO_SYMBOL_SPECS_MSG when the service answered with its own
// answer that cannot be read (its JSON breaks, or it names its result list
// twice): the record says nothing about the symbol either.
inline constexpr WPARAM kSpecsUnreadable = 2;

struct ClientConfig {
    static constexpr const char* kDefaultHost = "127.0.0.1:60190";
    std::string host = kDefaultHost;  // chart, autocomplete and quote-page host ("host:port")
    FetchLimits limits;
    std::chrono::milliseconds pollPeriod{120000};
    // The pause before symbol details or a history no server answered are
    // asked again.
    std::chrono::milliseconds retryPeriod{60000};
    // Whether a symbol is still wanted (on the user-interface thread's
    // charts; called on a request thread, with no lock of the client
    // held): a retry of one no longer wanted is dropped. Empty: every symbol.
    std::function<bool(const std::string& symbol)> wanted;
    // The market's now in UTC (MarketDataSession gives the market's clock);
    // empty: the platform clock.
    std::function<COleDateTime()> nowUtc;
    IHttpClient* http = nullptr;           // empty: the platform's client

    // The host named by the settings ("YQ_SERVER_HOST"), else the environment
    // (QRN_YQ_HOST), else the local stand-in; the quote poll's period from
    // the setting "YQ_QUOTE_POLL_MS", else the environment
    // (QRN_YQ_QUOTE_POLL_MS), else two minutes; the time one fetch may take
    // (to connect, between two bytes, and in all, its tries included) from
    // "YQ_TIMEOUT_MS", else QRN_YQ_TIMEOUT_MS, else a minute; the retry
    // period from "YQ_RETRY_MS", else
    // QRN_YQ_RETRY_MS, else a minute.
    static ClientConfig FromSettings();
};

inline constexpr char kPollPeriodKey[] = "YQ_QUOTE_POLL_MS";
inline constexpr char kPollPeriodVariable[] = "QRN_YQ_QUOTE_POLL_MS";
// The poll period a setting's text names, in milliseconds, kept between one
// second and one hour; two minutes for a text that is no whole number.
std::chrono::milliseconds PollPeriodFromText(const std::string& text);
inline constexpr char kTimeoutKey[] = "YQ_TIMEOUT_MS";
inline constexpr char kTimeoutVariable[] = "QRN_YQ_TIMEOUT_MS";
inline constexpr char kRetryPeriodKey[] = "YQ_RETRY_MS";
inline constexpr char kRetryPeriodVariable[] = "QRN_YQ_RETRY_MS";
// A period a setting's text names, in milliseconds, kept between 100 ms and
// one hour; `fallback` for a text that is no whole number.
std::chrono::milliseconds PeriodFromText(const std::string& text, std::chrono::milliseconds fallback);

// The requests that may run at once.
inline constexpr int kRequestWorkers = 4;

class Client {
public:
    explicit Client(ClientConfig config = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void SetMainWindow(TargetHandle window);
    void Start();
    void Stop();
    // Makes api::YQ::RequestHistory and api::YQ::Route reach this client
    // (and takes them back in the destructor).
    void InstallHandlers();

    // Checks and corrects the request in place (dates in order, a usable
    // split factor) and queues it; false when refused.
    bool RequestHistory(YQHistoryRequest& request);
    bool SubscribeQuotes(const QuoteSubscription& subscription, bool add);
    bool SubscribeSymbol(const std::string& symbol, bool add);
    bool RequestSymbolSpecs(const std::string& symbol);
    bool LookupSymbol(const std::string& keyword);

    // One history download on the calling thread (public for tests).
    void DownloadHistory(const YQHistoryRequest& request);
    // The "^DJI" quote from the quote page; an unchanged quote gets the zero date.
    QuoteRecord ScrapeDowQuote();
    std::size_t SubscriptionCount() const;

private:
    struct Job;
    void RequestLoop();
    // Queues a request, unless the same is queued or running (true either way).
    bool Queue(std::unique_ptr<Job> job);
    // Whether the same request is queued or running (under m_requestLock).
    bool IsOnItsWay(const Job& job) const;
    // The first queued request whose lane no other thread runs (under
    // m_requestLock); its lane is then busy. Empty when there is none.
    std::unique_ptr<Job> TakeNextJob();
    void RunJob(const Job& job);
    void QuoteLoop();
    // GETs an answer of at most `maxBytes` (one of the caps of YQText.h).
    bool Fetch(const std::string& url, std::size_t maxBytes, std::string& answer, long* status = nullptr,
               int tries = kMaxTries);
    COleDateTime NowUtc() const;
    PollServices MakePollServices();
    bool Post(UINT id, MessagePayload payload, WPARAM wParam = 0);
    void FetchSymbolSpecs(const std::string& symbol);
    // The details describe the exchange the symbol goes by (see AnswerSessions).
    void DescribeByTheAnswers(SecurityInfo& info) const;
    // The request asked again once the retry period has passed; one retry
    // of a kind waits per symbol.
    void RetryLater(std::unique_ptr<Job> job);
    // Moves the retries that are due into the queue (under m_requestLock);
    // the time the next one falls due.
    std::chrono::steady_clock::time_point QueueDueRetries();
    // A retry whose symbol no chart wants any more is dropped.
    bool StillWanted(const Job& job) const;
    void Poll(const std::vector<QuoteSubscription>& list);
    // Logs the days a history left out, and once a symbol that it held no
    // adjusted closes.
    void TellHowTheDaysWereRead(const std::string& symbol, const HistoryParse& parsed);

    ClientConfig m_config;
    std::atomic<std::uint64_t> m_mainWindow{0};
    std::atomic<bool> m_stop{false};
    bool m_installed = false;

    std::mutex m_requestLock;
    std::condition_variable m_requestWake;
    std::deque<std::unique_ptr<Job>> m_requests;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::unique_ptr<Job>>> m_retries;
    std::set<std::string> m_busyLanes;  // the lanes a request thread runs now
    std::vector<const Job*> m_running;  // the requests the request threads run now
    std::vector<std::thread> m_requestThreads;

    mutable std::mutex m_quoteLock;
    std::condition_variable m_quoteWake;
    std::vector<QuoteSubscription> m_subscriptions;
    std::thread m_quoteThread;

    std::mutex m_dowLock;
    QuoteRecord m_lastDow;

    // The symbols whose history the polls asked at their session's opening, by day.
    OpeningHistoryLedger m_openings;
    // What the answers told of each symbol's exchange, and the exchange,
    // zone and session each goes by.
    AnswerSessions m_sessions;
    // The symbols the service had no data for when their quotes were asked.
    UnlistedQuotes m_unlisted;

    // The symbols whose history was told to hold no adjusted closes.
    std::mutex m_toldLock;
    std::set<std::string> m_toldUnadjusted;
};

} // namespace api::YQ
