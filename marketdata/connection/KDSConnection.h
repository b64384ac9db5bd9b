// The connection to the data server as one state machine on one event loop.
//
// States (KDSConnectionState): Disconnected, Connecting, LoggingOn, LoggedOn,
// Reconnecting, OfflineByChoice. The user's logon goes Connecting ->
// LoggingOn -> LoggedOn (or back to Disconnected with the server's reason);
// a logged-on connection that is lost, or dropped because the server fell
// silent, goes Reconnecting (waiting a full-jitter delay, connecting and
// logging on again by itself, attempt after attempt, whether an attempt
// fails to connect or loses its link before the logon is answered) and back
// to LoggedOn, or to Disconnected when it gives up; "Work Offline" goes
// OfflineByChoice from any state. The state is the status the rest of the
// program sees: every change is published at once (Status(), readable from
// any thread) and, unless the caller waits for it itself, announced to the
// main window.
//
// Everything here runs on the loop's thread and never waits: the link
// (KDSTransport), the timers (KDSTimers) and the parts each event touches:
// the record framing with its checks (KDSRecordAssembler, KDSStreamCheck),
// the stall and silence checks (KDSWatchdog), the reconnect delays
// (KDSReconnectPolicy) and the server clock (KDSServerClock). Data responses
// go to the response worker through `deliver`, which says when the worker is
// behind: reading then stops until ReadAgain.
//
// The wire format is the data server's: 512-byte requests built by
// BuildWireRequest, 1127-byte responses.
#pragma once

#include "marketdata/KDSRecordAssembler.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/connection/KDSClientConfig.h"
#include "marketdata/connection/KDSConnectionState.h"
#include "marketdata/connection/KDSReconnectPolicy.h"
#include "marketdata/connection/KDSServerClock.h"
#include "marketdata/connection/KDSStreamCheck.h"
#include "marketdata/connection/KDSTimers.h"
#include "marketdata/connection/KDSTransport.h"
#include "marketdata/connection/KDSWatchdog.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KDSResponse;

class KDSConnection : private KDSTransport::Listener, private KDSTimers::Listener {
public:
    // How a change of state reaches the rest of the program.
    enum class Announce {
        Quiet,    // published only (the first steps of the user's own logon)
        Settle,   // also wakes who waits for the outcome (a logon that could not connect)
        Message,  // also the status message to the main window
    };

    // What the connection does to the rest of the program; each runs on the
    // loop's thread.
    struct Effects {
        std::function<void(const KDSConnectionStatus&, Announce)> statusChanged;
        // Every record that passed its checks, as the server sent it (before
        // bars that cannot be are left out for `deliver`).
        std::function<void(const KDSResponse&)> arrived;
        // A data response for the worker; true when the worker is behind and
        // reading should stop until ReadAgain.
        std::function<bool(const KDSResponse&)> deliver;
        std::function<void(const KDSResponse&)> lookUpAnswer;
        std::function<void()> keepAliveMinute;
        std::function<void(std::vector<std::uint8_t>)> updateOffered;
        std::function<int()> appMode;  // 0 stocks, 1 forex
    };

    KDSConnection(KDSTransport& transport, KDSTimers& timers, KDSServerClock& clock, Effects effects,
                  std::uint64_t seed = 0);
    ~KDSConnection() override;
    KDSConnection(const KDSConnection&) = delete;
    KDSConnection& operator=(const KDSConnection&) = delete;

    // ---- Commands (loop thread) -------------------------------------------
    void SetConfig(const KDSClientConfig& config);
    // The user's logon: ends the connection there is and starts a new one;
    // false (Disconnected, settled) when no port is configured.
    bool Logon(const std::string& userName, const std::string& passwordDigest);
    // The user's "Work Offline": ends the connection or the reconnecting.
    void Logoff();
    // The server owes answers and has sent nothing at all since they were
    // asked again: the logged-on link is dropped and made again by itself,
    // as one the server closed. A connection not logged on (being made
    // again already, or ended by the user meanwhile) stays as it is.
    void RemakeSilentLink();
    // The credentials a later logon or reconnect uses.
    void SetCredentials(const std::string& userName, const std::string& passwordDigest);
    // A request for the server: sent on an open link, held while one is
    // being made, dropped otherwise.
    void Post(int kind, std::unique_ptr<KDSRequest> request);
    // Puts the machine in the state a status code names, without a
    // connection being made (tests and tools).
    void Impose(int status, bool announce);
    // Ends everything quietly (the client stops).
    void Shutdown();
    // The response worker has caught up: read again.
    void ReadAgain();

    // ---- Read by any thread ----------------------------------------------------
    KDSConnectionStatus Status() const { return KDSConnectionStatus::Unpack(m_published.load()); }
    // Requests are taken (a link is open or being made).
    bool Accepting() const { return m_accepting.load(); }
    std::uint16_t LastPort() const { return m_lastPort.load(); }
    int AutomaticReconnects() const { return m_automaticReconnects.load(); }
    int KeepAlives() const { return m_keepAlives.load(); }

    // The loop's view, for tests (loop thread).
    bool ReadingPaused() const { return m_readingPaused; }
    const KDSReconnectPolicy& Policy() const { return m_policy; }

private:
    enum class Link { None, LookingUp, Connecting, Up };
    struct Waiting {
        int kind;
        std::unique_ptr<KDSRequest> request;
    };

    // KDSTransport::Listener
    void OnLookedUp() override;
    void OnConnected() override;
    void OnOpenFailed(int winsockCode, bool lookUp) override;
    void OnReceived(const std::uint8_t* data, std::size_t size) override;
    void OnLinkLost(int winsockCode, bool sending) override;
    // KDSTimers::Listener
    void OnTimer(KDSTimer timer) override;

    void Enter(KDSConnectionState state, int reason, Announce how);
    std::uint16_t ChoosePort();
    bool StartAttempt();
    void AttemptFailed(const std::string& why);
    // Ends the link; `goodbye` sends the logoff request first when it is up.
    void EndLink(bool goodbye);
    // The link broke (or the server dropped the session) after it was up:
    // reconnect when logged on, else disconnected.
    void LinkBroke(bool goodbye);
    void BeginReconnect();
    void ScheduleAttempt(bool firstOfSeries);
    // The server ended the session for a reason of its own: no reconnect.
    void SessionEnded(int status);
    void StopReconnecting();
    // One whole record; false when it ended the link.
    bool OnRecord(const KDSResponse& record);
    bool OnErrorCode(const KDSResponse& record);
    void OnLogonAnswer(const KDSResponse& record);
    void OnLogoffAnswer(const KDSResponse& record);
    void LogStatistics(const KDSResponse& record) const;
    void SendWire(int kind, const KDSRequest* posted);
    void SendLogon();
    void Probe();
    void StartMinuteClock();
    void ArmWatch();
    void UpdateAccepting();
    int AppMode() const;
    KDSWatchdog::Limits WatchLimits() const;

    KDSTransport& m_transport;
    KDSTimers& m_timers;
    KDSServerClock& m_clock;
    Effects m_effects;
    KDSClientConfig m_config;

    KDSConnectionStatus m_status;
    Link m_link = Link::None;
    bool m_armed = false;  // logged on since the user's last logon: a loss reconnects
    KDSTimers::TimePoint m_loggedOnAt{};
    std::string m_userName;
    std::string m_digest;
    std::deque<Waiting> m_waiting;  // posted while the link is being made

    KDSRecordAssembler m_assembler;
    KDSStreamCheck m_streamCheck;
    KDSWatchdog m_watchdog;
    KDSReconnectPolicy m_policy;
    bool m_watchArmed = false;
    KDSTimers::TimePoint m_watchDue{};
    bool m_pauseAsked = false;
    bool m_readingPaused = false;
    KDSTimers::TimePoint m_nextMinute{};
    int m_packets = 0;

    std::atomic<std::uint32_t> m_published;
    std::atomic<bool> m_accepting{false};
    std::atomic<std::uint16_t> m_lastPort{0};
    std::atomic<int> m_automaticReconnects{0};
    std::atomic<int> m_keepAlives{0};
};
