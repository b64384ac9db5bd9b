// The data-server client: the connection (one state machine on one event
// loop, see connection/KDSConnection.h), the response worker that hands data
// responses to the charts, the server's clock, and the status the rest of
// the program sees.
//
// Use:
//   QRNWorkerThreads client(config);          // one per process
//   client.StartRespondWorker();              // once, when the main window exists
//   client.LogonKDS(user, digest);            // returns at once; the result arrives as a status change
//   KDSChartFeed feed(client, document);      // the charts and the main window (SetHost)
//   client.PostKDSRequest(kind, std::move(request));
//   client.Stop();                            // also the destructor; returns within a second
//
// Nothing here waits for the network: the name look-up, the connect, reads
// and writes run on the connection's loop, and the calls below only hand it
// work (LogonKDS, LogoffKDS and the status setters wait for the loop to
// have taken it, which it does at once).
//
// The status (GetStatus, GetConnectionStatus) is always the connection's
// state. Every change of it is announced with RWM_KDS_RESPOND_LOGON to the
// host's main window and the status-changed event, except the first steps of
// the user's own logon (101, quiet) and a logon that could not connect (100,
// the event only: the caller reports it). A logged-on connection that fails
// (the server closes it, sends a record that cannot be what it says, stops
// in the middle of a record or of an answer it owes, or ends the session
// without being asked, or falls silent while answers are owed) is announced
// as 100 with lParam kStatusReconnecting; the client then connects again by
// itself after full-jitter delays and logs on with the remembered
// credentials, an attempt that fails (no connection, or one lost before the
// logon is answered) being followed by the next, until it is logged on, the
// user logs on or off, or it gives up when its configuration limits the
// attempts (100 announced again, lParam 0).
#pragma once

#include "marketdata/KDSAnswerDeadlines.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/KDSStatus.h"
#include "marketdata/connection/KDSClientConfig.h"
#include "marketdata/connection/KDSConnectionState.h"
#include "marketdata/connection/KDSResponseQueue.h"
#include "marketdata/connection/KDSServerClock.h"
#include "marketdata/connection/KDSWireRequest.h"
#include "platform/core/OleDateTime.h"
#include "platform/framework/SyncEvent.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class KDSAsioLoop;
class KDSConnection;
class KDSResponse;
class KDSResponseSink;

// Connection states the rest of the program reads (see OnlineStatus).
enum KDSStatus : int {
    KDS_STATUS_OFFLINE = ONLINE_NOT_CONNECTED,
    KDS_STATUS_LOGGED_ON = ONLINE_LOGGED_ON,
    KDS_STATUS_LOGGED_ON_UPDATE = ONLINE_UPDATE_AVAILABLE,
};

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
    KDSConnectionStatus GetConnectionStatus() const;
    KDSConnectionState GetConnectionState() const { return GetConnectionStatus().state; }
    int GetStatus() const { return GetConnectionStatus().online; }
    bool IsLoggedOn() const { return GetConnectionStatus().IsLoggedOn(); }
    // Puts the client in the state a status names without a connection
    // being made, without announcing it (tests and tools).
    void SetStatus(int status);
    // The same, announced; 95 to 100 also end the connection with a logoff
    // request. Returns the status.
    int SetOnlineStatus(int status);
    // Set by every announced status change and by a logon that could not
    // connect (auto-reset).
    SyncEvent& StatusChanged() { return m_statusChanged; }

    // The server clock in New York time: set by the logon answer, advanced every minute.
    COleDateTime GetServerTime() const { return m_clock.Get(); }
    void SetServerTime(const COleDateTime& time) { m_clock.Set(time); }
    // Whether a logon answer has set the server clock (before one it holds the computer's).
    bool HasServerTime() const { return m_clock.IsSet(); }

    // ---- Connection ----------------------------------------------------------
    // Starts connecting and logging on and returns at once: true while the
    // attempt runs (status 101, quiet); false (status 100) when no port is
    // configured. A connection that cannot be made ends in status 100 with
    // the status-changed event and no message.
    bool LogonKDS(const std::string& userName, const std::string& passwordDigest);
    // The user's reconnect (the online switch, the "Lost Connection"
    // question): LogonKDS with the remembered credentials, its outcome told
    // as the user's logon's is.
    bool Reconnect();
    // The user's "Work Offline": ends the connection, or the reconnecting.
    void LogoffKDS();
    // The user name and digest of the last logon (an offline logon stores them
    // for a later reconnect).
    void SetCredentials(const std::string& userName, const std::string& passwordDigest);
    std::string GetUserName() const;
    std::string GetPasswordDigest() const;
    std::uint16_t GetLastPort() const;
    // A connection is open or being made.
    bool IsReaderRunning() const;
    // True from a lost connection until the client has logged on again by
    // itself or given up.
    bool IsReconnecting() const { return GetConnectionState() == KDSConnectionState::Reconnecting; }
    // Connections this client has started by itself after a lost one.
    int AutomaticReconnects() const;
    // True while the connection's reader handles received data, and while
    // the response worker handles a batch of responses (from the end of its
    // wait until it waits again). Flags for the status bar: any thread reads
    // them without a lock.
    bool IsReaderBusy() const;
    bool IsWorkerBusy() const { return m_workerBusy.load(std::memory_order_relaxed); }
    // Called on the client's own threads each time what the status bar
    // shows of it may change: the connection's state changes, the reader or
    // the worker starts on data. It runs under a lock, so it should only
    // pass the word on (post); null stops it, and once that returns it is
    // not called any more.
    void SetActivityListener(std::function<void()> listener);
    // CPU time the connection's loop thread has used, in seconds.
    double ReaderCpuSeconds() const;
    // CPU time the response worker has used, in seconds (0 when it does not run).
    double WorkerCpuSeconds() const;
    // The times the response worker woke from its wait (records came, an
    // answer fell due, a sooner one was asked for, or it was stopped).
    std::uint64_t WorkerWakeUps() const { return m_workerWakeUps.load(std::memory_order_relaxed); }
    // The 1101 payload bytes of the last logon answer that announced an update.
    std::vector<std::uint8_t> GetUpdatePayload() const;

    // Hands a request to the connection, which owns it from then on; false
    // (the record is freed) when no connection is open or being made. A
    // request about one symbol (details, history) gets the answer time
    // limit, which runs while logged on (a request asked while the
    // connection is made and the logon answered has its limit start at the
    // logon) and until its answer is whole, each record of it giving the
    // rest the whole limit again: when it passes, the host is handed an
    // answer of the request's type with KDS_ERROR_NO_ANSWER and the request
    // is asked once more; when that one passes its limit with nothing at all
    // received since, the connection is made again by itself (as a lost
    // one is: see above).
    bool PostKDSRequest(int kind, std::unique_ptr<KDSRequest> request);
    // The answer time limit (by default the settings' "KDS_ANSWER_MS", else
    // QRN_KDS_ANSWER_MS, else a minute).
    void SetAnswerLimit(KDSAnswerDeadlines::Duration limit);
    std::size_t OwedAnswers() const;
    // The keep-alive request (user info), for the main window's RWM_PXO_NOOP.
    bool SendKeepAlive();

    // ---- Responses -------------------------------------------------------------
    // Registers where answers go (null unregisters; waits for a batch in hand).
    void SetHost(KDSResponseSink* host);
    void StartRespondWorker();
    // Keep-alive messages posted so far.
    int KeepAliveCount() const;
    // The most data responses that waited for the worker at once.
    std::size_t PeakQueuedRecords() const { return m_queue.PeakDepth(); }

    // Ends the connection and every thread; returns within about a second
    // whatever the peer does.
    void Stop();

private:
    // Runs `work` on the connection's loop; with `start` the loop is started
    // for it, else `work` runs here when the loop does not run.
    void OnLoop(const std::function<void()>& work, bool start);
    void WorkerLoop();
    // Takes the queued responses, hands them to the host and checks the
    // answers still owed; true when the connection is to be remade.
    bool HandleBatch(std::vector<KDSResponse>& batch, bool arrived);
    void PostToMain(unsigned id, std::uintptr_t wParam, std::intptr_t lParam);
    void ForwardLookupResponse(const KDSResponse& record);
    void ConfigureLoop(const KDSClientConfig& config);
    // Hands a request to the connection; `again` when an overdue one is
    // asked once more.
    bool Send(int kind, const std::shared_ptr<KDSRequest>& request, bool again);
    void OnStatusForDeadlines(const KDSConnectionStatus& status, bool announced);
    void NoteActivity();
    // Changes the answers owed, waking the worker when the earliest falls
    // due sooner than before.
    void ChangeDeadlines(const std::function<void(KDSAnswerDeadlines&)>& change);
    // When the worker next has answers to check; the end of time when none
    // are owed or their limits do not run.
    KDSAnswerDeadlines::TimePoint NextAnswerDue() const;
    // Tells the host of the answers overdue and asks them again (worker
    // thread); true when the connection is to be made again.
    bool CheckAnswerDeadlines(KDSResponseSink& host);

    mutable std::mutex m_configLock;
    KDSClientConfig m_config;
    KDSServerClock m_clock;
    SyncEvent m_statusChanged{SyncEvent::Reset::Auto};

    mutable std::mutex m_credentialsLock;  // credentials and the update offer
    std::string m_userName;
    std::string m_digest;
    std::vector<std::uint8_t> m_updatePayload;

    mutable std::mutex m_deadlineLock;
    KDSAnswerDeadlines m_deadlines;

    // Data responses waiting for the worker.
    KDSResponseQueue m_queue;
    std::mutex m_hostLock;   // the host pointer
    std::mutex m_batchLock;  // held while the worker hands a batch to the host
    KDSResponseSink* m_host = nullptr;
    std::thread m_worker;
    std::atomic<clockid_t> m_workerClock{CLOCK_THREAD_CPUTIME_ID};
    std::atomic<bool> m_workerClockSet{false};
    std::atomic<bool> m_workerStop{false};
    std::atomic<bool> m_workerBusy{false};
    std::atomic<std::uint64_t> m_workerWakeUps{0};
    std::mutex m_activityLock;
    std::function<void()> m_activityListener;

    // The loop and the connection on it. m_loopLock orders starting and
    // stopping the loop's thread with the calls that hand it work.
    std::mutex m_loopLock;
    std::unique_ptr<KDSAsioLoop> m_loop;
    std::unique_ptr<KDSConnection> m_connection;
};
