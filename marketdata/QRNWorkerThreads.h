// The data-server client: the TCP connection with its reader and writer
// threads, the response worker that hands responses to the charts, the
// server's minute clock, and the online status.
//
// Use:
//   QRNWorkerThreads client(config);          // one per process
//   client.StartRespondWorker();              // once, when the main window exists
//   client.LogonKDS(user, digest);            // result arrives as a status change
//   KDSChartFeed feed(client, document);      // the charts and the main window (SetHost)
//   client.PostKDSRequest(kind, std::move(request));
//   client.Stop();                            // also the destructor; returns within a second
//
// Every status change made through SetOnlineStatus sets the status-changed
// event and posts RWM_KDS_RESPOND_LOGON to the host's main window.
//
// A connection that was logged on and then fails (the server closes it, sends
// a record without its marker, or stops in the middle of a record or of an
// answer it owes) ends with status 100 announced with lParam
// kStatusReconnecting; the client then connects again by itself after a
// growing delay and logs on with the remembered credentials, until it is
// logged on, the user logs on or off, or it gives up (100 announced again,
// lParam 0).
#pragma once

#include "marketdata/KDSRequest.h"
#include "marketdata/KDSStatus.h"
#include "platform/core/OleDateTime.h"
#include "platform/framework/SyncEvent.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class KDSResponse;
class KDSResponseSink;

// Connection states the rest of the program reads (see OnlineStatus).
enum KDSStatus : int {
    KDS_STATUS_OFFLINE = ONLINE_NOT_CONNECTED,
    KDS_STATUS_LOGGED_ON = ONLINE_LOGGED_ON,
    KDS_STATUS_LOGGED_ON_UPDATE = ONLINE_UPDATE_AVAILABLE,
};

struct KDSClientConfig {
    static constexpr const char* kDefaultHost = "127.0.0.1";

    std::string host = kDefaultHost;
    std::vector<std::uint16_t> stocksPorts{60185, 60187, 60188};
    std::uint16_t forexPort = 60186;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds sendTimeout{500};      // a peer that stops reading cannot hold the writer
    std::chrono::milliseconds minute{60000};         // one minute of the server clock (tests shorten it)
    // No byte for this long while a record is half read, or while the answer
    // to a logon or keep-alive is owed, ends the connection as stalled.
    std::chrono::milliseconds stallTimeout{30000};
    // Connecting again after a lost connection: the first delay, doubled at
    // every failed attempt up to the longest; attempts before giving up (0:
    // never reconnect by itself).
    std::chrono::milliseconds reconnectFirstDelay{1000};
    std::chrono::milliseconds reconnectLongestDelay{8000};
    int reconnectAttempts = 100;
    bool forgetful = false;                          // "/forgetful": keep-alive every minute
    std::function<int()> appMode;                    // 0 stocks, 1 forex; empty: the settings' mode
    std::function<std::time_t()> wallClock;          // picks the first stocks port; empty: time()
    std::uint32_t programVersion = 0;

    // The host named by the settings ("KDS_SERVER_HOST"), else the environment
    // (QRN_KDS_HOST), else the local stand-in; the environment may move the
    // ports (QRN_KDS_STOCKS_PORTS, QRN_KDS_FOREX_PORT).
    static KDSClientConfig FromSettings();
};

// "60185,60187": the ports of a comma-separated list; empty when any item is
// not a port number.
std::vector<std::uint16_t> ParsePortList(const std::string& text);

// The text of a socket error code as the log shows it.
std::string GetWinsockErrorText(int winsockCode);
// The socket error code of an errno value.
int WinsockCodeOfErrno(int error);

// The 512-byte record the writer sends for a posted request of `kind`: only
// the fields of that kind are copied; the client id is set for logon and
// logoff, and the quote type follows the mode.
KDSRequest BuildWireRequest(int kind, const KDSRequest* posted, int appMode);

// Whether the keep-alive goes out at this minute of the server clock.
inline bool IsKeepAliveMinute(int minute, bool forgetful)
{
    return forgetful || minute % 8 == 0;
}

class QRNWorkerThreads {
public:
    QRNWorkerThreads();
    explicit QRNWorkerThreads(KDSClientConfig config);
    virtual ~QRNWorkerThreads();
    QRNWorkerThreads(const QRNWorkerThreads&) = delete;
    QRNWorkerThreads& operator=(const QRNWorkerThreads&) = delete;

    void SetConfig(const KDSClientConfig& config);
    // 0 stocks, 1 forex: the configured source, else the settings' mode.
    int AppMode() const;
    KDSClientConfig Config() const;

    // ---- Status ------------------------------------------------------------
    int GetStatus() const { return m_status.load(); }
    // Stores the status without announcing it.
    void SetStatus(int status) { m_status.store(status); }
    bool IsLoggedOn() const
    {
        const int s = GetStatus();
        return s == KDS_STATUS_LOGGED_ON || s == KDS_STATUS_LOGGED_ON_UPDATE;
    }
    // Stores and announces a status; 95, 97, 98, 99 and 100 also end the
    // writer with a logoff request. Returns the status.
    int SetOnlineStatus(int status);
    // Set by every SetOnlineStatus (auto-reset).
    SyncEvent& StatusChanged() { return m_statusChanged; }

    // The server clock in New York time: set by the logon answer, advanced every minute.
    COleDateTime GetServerTime() const;
    void SetServerTime(const COleDateTime& time);

    // ---- Connection ----------------------------------------------------------
    // Connects and sends the logon request; false (status 100, nothing
    // announced) when the connection cannot be made.
    bool LogonKDS(const std::string& userName, const std::string& passwordDigest);
    bool Reconnect();
    void LogoffKDS();
    // The user name and digest of the last logon (an offline logon stores them
    // for a later reconnect).
    void SetCredentials(const std::string& userName, const std::string& passwordDigest);
    std::string GetUserName() const;
    std::string GetPasswordDigest() const;
    std::uint16_t GetLastPort() const { return m_lastPort.load(); }
    bool IsReaderRunning() const;
    // True from a lost connection until the client has logged on again by
    // itself or given up.
    bool IsReconnecting() const;
    // Connections this client has made by itself after a lost one.
    int AutomaticReconnects() const { return m_automaticReconnects.load(); }
    // CPU time the current connection's reader thread has used, in seconds.
    double ReaderCpuSeconds() const;
    // CPU time the response worker has used, in seconds (0 when it does not run).
    double WorkerCpuSeconds() const;
    // The 1101 payload bytes of the last logon answer that announced an update.
    std::vector<std::uint8_t> GetUpdatePayload() const;

    // Hands a request to the writer, which owns it from then on; false (the
    // record is freed) when no writer runs.
    bool PostKDSRequest(int kind, std::unique_ptr<KDSRequest> request);
    // The keep-alive request (user info), for the main window's RWM_PXO_NOOP.
    bool SendKeepAlive();

    // ---- Responses -------------------------------------------------------------
    // Registers where answers go (null unregisters; waits for a batch in hand).
    void SetHost(KDSResponseSink* host);
    void StartRespondWorker();
    // Keep-alive messages posted so far.
    int KeepAliveCount() const { return m_keepAlives.load(); }

    // Ends the connection and every thread; returns within about a second
    // whatever the peer does.
    void Stop();

private:
    struct Connection;
    struct Queued {
        int kind;
        std::unique_ptr<KDSRequest> request;
    };

    // Why a reader ended.
    enum class ReaderEnd { Stopped, LoggedOff, Lost, Misaligned, Stalled };

    std::uint16_t ChoosePort();
    // Connects and logs on; `cancelled` (may be empty) ends a connect that is
    // under way. `generation` tags the connection for the reconnect logic.
    bool Connect(const std::string& userName, const std::string& passwordDigest, std::uint64_t generation,
                 const std::function<bool()>& cancelled);
    void EndConnection();
    // Announces a status; lParam of the message is `lParam`.
    int AnnounceStatus(int status, std::intptr_t lParam);
    // The connection failed by itself: tells the writer to end, schedules a
    // reconnect when the connection had been logged on, announces 100.
    void ConnectionFailed(Connection& c);
    // A new user-made logon or logoff: no reconnect runs any more.
    std::uint64_t ForgetReconnect();
    void ArmReconnect(const Connection& c);
    void DisarmReconnect();
    void ReconnectLoop();
    bool AttemptReconnect(std::uint64_t generation);
    void StopReconnect();
    void ReaderLoop(std::shared_ptr<Connection> c);
    void WriterLoop(std::shared_ptr<Connection> c);
    void WorkerLoop();
    void ClockLoop();
    // One record on the reader thread; false ends the connection (`end` says why).
    bool OnRecord(Connection& c, const KDSResponse& record, ReaderEnd& end);
    ReaderEnd ReadUntilEnd(Connection& c);
    void RespondLogon(const KDSResponse& record);
    void ForwardLookupResponse(const KDSResponse& record);
    bool PostToWriter(Connection& c, int kind, std::unique_ptr<KDSRequest> request);
    void PostToMain(unsigned id, std::uintptr_t wParam, std::intptr_t lParam);
    void StartClock();

    mutable std::mutex m_configLock;
    KDSClientConfig m_config;
    std::atomic<int> m_status{ONLINE_NOT_CONNECTED};
    SyncEvent m_statusChanged{SyncEvent::Reset::Auto};
    mutable std::mutex m_clockLock;
    COleDateTime m_serverTime;

    mutable std::mutex m_connLock;  // m_conn, credentials, update payload
    std::shared_ptr<Connection> m_conn;
    std::string m_userName;
    std::string m_digest;
    std::vector<std::uint8_t> m_updatePayload;
    std::atomic<std::uint16_t> m_lastPort{0};

    // Responses waiting for the worker. The worker swaps its emptied batch in,
    // so the two buffers take turns and keep their room between bursts.
    std::mutex m_queueLock;
    std::vector<KDSResponse> m_queue;
    SyncEvent m_recordQueued{SyncEvent::Reset::Auto};
    std::mutex m_hostLock;    // the host pointer
    std::mutex m_batchLock;   // held while the worker hands a batch to the host
    KDSResponseSink* m_host = nullptr;
    std::thread m_worker;
    std::atomic<clockid_t> m_workerClock{CLOCK_THREAD_CPUTIME_ID};
    std::atomic<bool> m_workerClockSet{false};
    std::atomic<bool> m_workerStop{false};

    // The minute clock.
    std::thread m_clock;
    std::mutex m_clockWaitLock;
    std::condition_variable m_clockWake;
    bool m_clockStop = false;
    bool m_clockReset = false;
    std::atomic<int> m_keepAlives{0};

    // Connecting again by itself. m_logonLock is held for a whole connect
    // (user-made or automatic); m_reconnectLock guards the fields below it.
    std::mutex m_logonLock;
    mutable std::mutex m_reconnectLock;
    std::condition_variable m_reconnectWake;
    std::thread m_reconnectThread;
    std::uint64_t m_generation = 1;  // changed by every user-made logon, logoff and stop
    bool m_reconnectArmed = false;   // the current connection was logged on
    bool m_reconnectPending = false;
    bool m_reconnectActive = false;  // from a lost connection to logged on again or giving up
    bool m_reconnectStop = false;
    std::chrono::steady_clock::time_point m_reconnectDue;
    std::chrono::milliseconds m_reconnectDelay{0};
    int m_reconnectTries = 0;
    std::atomic<std::uint64_t> m_currentGeneration{1};
    std::atomic<int> m_automaticReconnects{0};
};
