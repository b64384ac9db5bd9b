// A stand-in for the market-data server: a real TCP server on loopback that
// speaks the data server's protocol (512-byte requests, 1127-byte responses),
// serves the sample market's history, details, look-ups and quotes, streams
// watch ticks like a live market, records every request it receives, and can
// be scripted to misbehave in every way the client must survive.
//
//   standin::KdsStandin server({.stocksPorts = {0, 0, 0}, .forexPorts = {0}});
//   server.Start();                        // ports 0: the system picks free ones
//   ... point the client at server.StocksPorts() / server.ForexPort() ...
//   server.Stop();                         // also done by the destructor
#pragma once

#include "standin/SampleMarket.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace standin {

// How the server answers a logon whose user and password it knows.
enum class LogonOutcome {
    Accept,            // logon response, error 0
    AcceptWithUpdate,  // logon response announcing a newer program version
    BadPassword,       // logoff response with error 404, then close
    NotAuthorized,     // logoff response with error 4, then close
    Disabled,          // logon response with error 2, logoff error 2, close
    TryLater,          // logoff response with error 1, then close
    NeverAnswer,       // keeps the connection and says nothing
    AcceptThenQuiet,   // logon response, error 0; then nothing more on that connection
    CloseUnanswered,   // closes the connection as soon as the logon request is in
};

// Behaviour that tests change while the server runs; read at every use.
struct KdsScript {
    LogonOutcome logon = LogonOutcome::Accept;
    // The outcomes of the next logons, one each in turn, before `logon`
    // applies again (a server that fails one connection and then another).
    std::vector<LogonOutcome> nextLogons;
    std::size_t splitWrites = 0;  // bytes per write (0: each answer in one write)
    int writeDelayMs = 0;         // pause between the pieces of a split answer
    int tickPeriodMs = 200;       // watch ticks per watched symbol
    int ticksPerPeriod = 1;       // ticks sent for each watched symbol per period
    bool badIntradayDate = false; // every intraday answer carries a bar dated 31 February
    // > 0: every n-th watch tick (1: each one) is sent priced 0, as a data
    // server sends a symbol it has no price for yet; its volume is kept.
    int zeroPricedTickEvery = 0;
    bool zeroPricedQuotes = false;  // quotes are answered with every price 0
    std::set<std::string> specMonthZero;  // details of these symbols have start month 0
    int historyCountOverride = INT_MIN;   // count field written into history records
    int lookupCountOverride = INT_MIN;    // count field written into look-up records
    bool unterminatedTexts = false;       // symbol, name and address fields without NUL
    bool answerLogoff = true;
    bool answerUserInfo = true;   // the keep-alive is answered, as the data server does
    bool stall = false;           // reads requests and answers nothing
    // Requests of these types are read and held unanswered; once the script
    // no longer names their type they are answered (a server that answers
    // late, or, never released, one that never answers them).
    std::set<int> heldTypes;
    int endlessHistoryRecords = 0;  // > 0: a daily history answer is this many records, all saying more follow
    // The next history answer for each of these symbols is sent without its
    // first record (lost on the way); the symbol is then taken out.
    std::set<std::string> firstRecordLost;
    std::string updateUrl = "http://127.0.0.1/update.bin";  // where an announced update lies
    std::uint32_t updateVersion = 0x02000100;                // the announced version (2.0.1.0)
    bool updateMandatory = false;                            // announced as mandatory
};

struct KdsRequestRecord {
    int port = 0;
    int type = 0;
    std::string ident;  // client id, symbol or keyword
    std::vector<std::uint8_t> bytes;
};

class KdsStandin {
public:
    static constexpr const char* kDemoUser = "demo@qrnkv.example";
    static constexpr const char* kDemoPassword = "qrnkv-demo";

    struct Config {
        std::string host = "127.0.0.1";
        std::vector<int> stocksPorts{60185, 60187, 60188};  // 0: any free port
        std::vector<int> forexPorts{60186};
        std::string dataFolder;                          // "*-daily.csv" files
        std::map<std::string, std::string> users;        // user (lower case) -> password; empty: the demo user
        std::function<Stamp()> clock;                    // New York time; empty: the real clock
        // Served at once. A client that comes when as many are served takes
        // the place of the logged-on connection idle longest (no request
        // for evictIdleAfter at least), which is closed; when there is none
        // it is closed itself.
        int maxConnections = 64;
        std::chrono::milliseconds evictIdleAfter{30000};
        // A client that has sent no whole request this long after connecting,
        // or has sent part of one and then nothing, is closed; so is one that
        // has sent nothing for idleTimeout after its last request.
        std::chrono::milliseconds stallTimeout{30000};
        std::chrono::milliseconds idleTimeout{600000};
        std::size_t keptRequests = 4096;                 // requests kept for Requests(), newest
    };

    explicit KdsStandin(Config config, std::shared_ptr<SampleMarket> market = nullptr);
    ~KdsStandin();
    KdsStandin(const KdsStandin&) = delete;
    KdsStandin& operator=(const KdsStandin&) = delete;

    // Binds every port and starts serving; false (and nothing runs) when a
    // port cannot be bound.
    bool Start(std::string* error = nullptr);
    // Closes every connection and listener and joins every thread.
    void Stop();

    std::vector<int> StocksPorts() const { return m_boundStocks; }
    int ForexPort() const { return m_boundForex.empty() ? 0 : m_boundForex.front(); }
    const SampleMarket& Market() const { return *m_market; }

    void SetScript(const KdsScript& script);
    KdsScript Script() const;

    // Requests received, oldest first (the newest Config::keptRequests).
    std::vector<KdsRequestRecord> Requests() const;
    int CountRequests(int type) const;
    bool WaitForRequests(int type, int count, std::chrono::milliseconds timeout) const;
    void ClearRequests();
    // Connections that are open now, and all connections accepted so far.
    int OpenConnections() const;
    int AcceptedConnections() const;
    bool WaitForAccepted(int count, std::chrono::milliseconds timeout) const;
    // Ports of the accepted connections, in order (the first 4096).
    std::vector<int> AcceptedPorts() const;
    // Threads serving connections now (ended ones are joined as they end),
    // and connections closed at once because as many as allowed were served.
    int ServingThreads() const;
    int RefusedConnections() const;
    // Watch ticks sent so far, and of them those priced 0.
    int TicksSent() const { return m_ticksSent.load(); }
    int ZeroPricedTicksSent() const { return m_zeroTicksSent.load(); }
    // Idle logged-on connections closed to make room for a new client.
    int EvictedConnections() const;

    // Injections into every open connection.
    void InjectHalvix(int type);
    void InjectError(int type, int code, const std::string& symbol = {});
    void InjectGarbage(std::size_t bytes);
    void InjectRaw(const std::vector<std::uint8_t>& bytes);
    void CloseAll();          // abrupt close
    void CloseMidRecord();    // half a record, then close
    void InjectCutRecord(std::size_t bytes);  // the first bytes of a record only; the connection stays

private:
    struct Connection;
    void AcceptLoop();
    void Admit(int fd, std::size_t listener);
    // The logged-on connection that has sent no request for the longest
    // time, at least evictIdleAfter; null when there is none (m_lock held).
    std::shared_ptr<Connection> OldestIdle() const;
    // Joins the threads of connections that have ended; all of them with `all`.
    void Reap(bool all);
    void Serve(std::shared_ptr<Connection> connection);
    void Handle(Connection& c, const std::vector<std::uint8_t>& request);
    void Send(Connection& c, const std::vector<std::uint8_t>& bytes);
    void SendTicks(Connection& c);
    // Whether the script loses the first record of this symbol's next
    // history answer; it is lost once.
    bool TakeFirstRecordLost(const std::string& symbol);
    // The outcome of a logon: the first of the script's next logons (taken
    // out), else its `logon`.
    LogonOutcome TakeLogonOutcome();
    Stamp Now() const;
    // Whether the server serves the symbol: the sample market's symbols on
    // New York's clock (its protocol's times are New York's); a stock of
    // another zone's exchange is the web service's alone.
    bool Serves(const std::string& symbol) const;
    std::vector<std::shared_ptr<Connection>> Live() const;
    void Record(int port, const std::vector<std::uint8_t>& bytes);

    Config m_config;
    std::shared_ptr<SampleMarket> m_market;
    std::vector<int> m_boundStocks;
    std::vector<int> m_boundForex;
    std::vector<int> m_listeners;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_ticksSent{0};
    std::atomic<int> m_zeroTicksSent{0};
    std::thread m_acceptThread;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    KdsScript m_script;
    std::deque<KdsRequestRecord> m_requests;
    std::map<int, int> m_requestCounts;  // by type, since the last ClearRequests
    std::vector<std::shared_ptr<Connection>> m_connections;  // served now
    std::vector<std::pair<std::shared_ptr<Connection>, std::thread>> m_threads;
    std::vector<int> m_acceptedPorts;
    int m_acceptedCount = 0;
    int m_refusedCount = 0;
    int m_evictedCount = 0;
};

} // namespace standin
