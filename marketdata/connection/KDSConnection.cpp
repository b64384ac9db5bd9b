/*
 * Runs the session with the data server as a state machine driven by commands, transport events
 * and timers. An attempt goes from look-up to connect to Up, where the logon is sent; received
 * bytes become records that OnRecord sorts by error code and type. Each link ends in EndLink, and
 * after a loss LinkBroke chooses between connecting again and giving up. m_link tells how far the
 * socket has come and m_status how the session stands, and the two change separately. No lock is
 * taken, so commands and events must come one at a time.
 */
#include "marketdata/connection/KDSConnection.h"

#include "foundation/Log.h"
#include "marketdata/KDSResponse.h"
#include "marketdata/connection/KDSWireRequest.h"

#include <ctime>

namespace {

// Requests held while a link is being made.
constexpr std::size_t kMostWaiting = 4096;
constexpr int kForexMode = 1;

long long Milliseconds(std::chrono::steady_clock::duration d)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

} // namespace

KDSConnection::KDSConnection(KDSTransport& transport, KDSTimers& timers, KDSServerClock& clock, Effects effects,
                             std::uint64_t seed)
    : m_transport(transport), m_timers(timers), m_clock(clock), m_effects(std::move(effects)), m_policy(seed),
      m_published(KDSConnectionStatus{}.Pack())
{
    m_transport.SetListener(this);
    m_timers.SetListener(this);
    SetConfig(m_config);
}

KDSConnection::~KDSConnection()
{
    m_transport.SetListener(nullptr);
    m_timers.SetListener(nullptr);
}

void KDSConnection::SetConfig(const KDSClientConfig& config)
{
    m_config = config;
    KDSReconnectPolicy::Limits limits;
    limits.first = config.reconnectFirstDelay;
    limits.longest = config.reconnectLongestDelay;
    limits.attempts = config.reconnectAttempts;
    m_policy.SetLimits(limits);
    m_watchdog.SetLimits(WatchLimits());
}

KDSWatchdog::Limits KDSConnection::WatchLimits() const
{
    KDSWatchdog::Limits limits;
    limits.stall = m_config.stallTimeout;
    // One keep-alive period and the margin: with a period of 1 minute, 60000 ms * 1 + 30000 ms =
    // 90000 ms of silence.
    limits.idle = m_config.minute * KeepAliveEveryMinutes(m_config.forgetful) + m_config.keepAliveMargin;
    return limits;
}

int KDSConnection::AppMode() const
{
    return m_effects.appMode ? m_effects.appMode() : 0;
}

// ---- States ----------------------------------------------------------------------

void KDSConnection::Enter(KDSConnectionState state, int reason, Announce how)
{
    // The new status is stored and published before the callback runs, so a callback that reads it
    // back sees the new one.
    const int before = m_status.online;
    m_status = KDSConnectionStatus{state, OnlineStatusOf(state, reason)};
    m_published.store(m_status.Pack());
    UpdateAccepting();
    if (how != Announce::Quiet || m_status.online != before)
        QRN_LOG_DEBUG("Setting online status [ %s ]\n", OnlineStatusWord(m_status.online));
    if (m_effects.statusChanged)
        m_effects.statusChanged(m_status, how);
}

void KDSConnection::UpdateAccepting()
{
    m_accepting.store(m_link != Link::None);
}

// ---- Commands ------------------------------------------------------------------------

bool KDSConnection::Logon(const std::string& userName, const std::string& passwordDigest)
{
    SetCredentials(userName, passwordDigest);
    // The old link goes before the new attempt, and with it the requests still waiting for it. The
    // credentials stay stored, so that a later automatic reconnect can log on with them.
    EndLink(true);
    StopReconnecting();
    // Fails only when there is no port to try. Otherwise the attempt has just begun, and how it
    // ends comes through the status callback.
    if (!StartAttempt()) {
        QRN_LOG_ERROR("QRNWorkerThreads::LogonKDS() Unable to complete login process.\n");
        Enter(KDSConnectionState::Disconnected, ONLINE_NOT_CONNECTED, Announce::Settle);
        return false;
    }
    Enter(KDSConnectionState::Connecting, ONLINE_CONNECTING, Announce::Quiet);
    return true;
}

void KDSConnection::Logoff()
{
    QRN_LOG_DEBUG("QRNWorkerThreads::LogoffKDS disconnecting.\n");
    EndLink(true);
    StopReconnecting();
    Enter(KDSConnectionState::OfflineByChoice, ONLINE_NOT_CONNECTED, Announce::Message);
}

void KDSConnection::RemakeSilentLink()
{
    if (m_status.state != KDSConnectionState::LoggedOn || m_link != Link::Up)
        return;
    LinkBroke(true);
}

void KDSConnection::SetCredentials(const std::string& userName, const std::string& passwordDigest)
{
    m_userName = userName;
    m_digest = passwordDigest;
}

// A logoff becomes the command of that name. Other requests go out at once on a live link, wait
// while one is being made, and are dropped when there is no link or 4096 are waiting already.
void KDSConnection::Post(int kind, std::unique_ptr<KDSRequest> request)
{
    if (kind == KDS_REQUEST_LOGOFF) {
        Logoff();
        return;
    }
    if (m_link == Link::Up) {
        SendWire(kind, request.get());
    } else if (m_link != Link::None && m_waiting.size() < kMostWaiting) {
        m_waiting.push_back(Waiting{kind, std::move(request)});
    } else {
        QRN_LOG_DEBUG("A request of kind %d for the data server is dropped: there is no connection.\n", kind);
    }
}

// Forces a status on the session. Connecting and the logged-on statuses change the state alone and
// leave link and timers as they are; any other status also closes the link and stops reconnecting.
void KDSConnection::Impose(int status, bool announce)
{
    const Announce how = announce ? Announce::Message : Announce::Quiet;
    switch (status) {
    case ONLINE_CONNECTING: Enter(KDSConnectionState::Connecting, status, how); break;
    case ONLINE_LOGGED_ON:
    case ONLINE_UPDATE_AVAILABLE: Enter(KDSConnectionState::LoggedOn, status, how); break;
    default:
        EndLink(true);
        StopReconnecting();
        Enter(KDSConnectionState::Disconnected, status, how);
        break;
    }
}

void KDSConnection::Shutdown()
{
    EndLink(true);
    StopReconnecting();
    // The minute timer is stopped here and not in EndLink, so the server clock runs on while a
    // lost link is being remade.
    m_timers.Disarm(KDSTimer::Minute);
    if (m_status.IsOnlineByIntent())
        Enter(KDSConnectionState::Disconnected, ONLINE_NOT_CONNECTED, Announce::Quiet);
}

// Lifts a pause, or withdraws one that was asked for and has not taken effect. Reading, the
// watchdog and its timer resume together, as OnReceived stopped them together.
void KDSConnection::ReadAgain()
{
    m_pauseAsked = false;
    if (!m_readingPaused)
        return;
    m_readingPaused = false;
    if (m_link != Link::Up)
        return;
    m_transport.SetReading(true);
    m_watchdog.Pause(false, m_timers.Now());
    ArmWatch();
}

// ---- Making the link -------------------------------------------------------------------

std::uint16_t KDSConnection::ChoosePort()
{
    // Forex has one port. Stocks takes the port after the last one used: with 60185, 60187 and
    // 60188, a last port of 60187 gives index (1 + 1) % 3 = 2, so 60188, and then (2 + 1) % 3 = 0,
    // so 60185. A last port outside the list, such as the forex port, gives the first. With no
    // last port the clock picks: second 100 gives 100 % 3 = 1, so 60187.
    if (AppMode() == kForexMode) {
        m_lastPort = m_config.forexPort;
        return m_config.forexPort;
    }
    const auto& ports = m_config.stocksPorts;
    if (ports.empty())
        return 0;
    const std::uint16_t last = m_lastPort.load();
    std::size_t next = 0;
    if (last == 0) {
        const std::time_t now = m_config.wallClock ? m_config.wallClock() : std::time(nullptr);
        next = static_cast<std::size_t>(now % static_cast<std::time_t>(ports.size()));
    } else {
        for (std::size_t i = 0; i < ports.size(); ++i)
            if (ports[i] == last)
                next = (i + 1) % ports.size();
    }
    m_lastPort = ports[next];
    return ports[next];
}

bool KDSConnection::StartAttempt()
{
    const std::uint16_t port = ChoosePort();
    if (port == 0)
        return false;
    if (AppMode() != kForexMode)
        QRN_LOG_DEBUG("Connecting to server %s:%u.\n", m_config.host.c_str(), static_cast<unsigned>(port));
    // The link state and the time-out are set before Open, since the transport's events are
    // ignored unless the link state expects them.
    m_link = Link::LookingUp;
    UpdateAccepting();
    m_timers.Arm(KDSTimer::LookUp, m_timers.Now() + m_config.lookUpTimeout);
    m_transport.Open(m_config.host, port);
    return true;
}

void KDSConnection::OnLookedUp()
{
    if (m_link != Link::LookingUp)
        return;
    m_timers.Disarm(KDSTimer::LookUp);
    m_link = Link::Connecting;
    m_timers.Arm(KDSTimer::Connect, m_timers.Now() + m_config.connectTimeout);
}

void KDSConnection::OnConnected()
{
    if (m_link != Link::Connecting && m_link != Link::LookingUp)
        return;
    m_timers.Disarm(KDSTimer::LookUp);
    m_timers.Disarm(KDSTimer::Connect);
    m_link = Link::Up;
    m_assembler.Reset();
    m_streamCheck.Reset();
    m_packets = 0;
    m_pauseAsked = false;
    m_readingPaused = false;
    m_watchdog.SetLimits(WatchLimits());
    m_watchdog.Start(m_timers.Now());
    m_transport.SetReading(true);
    // The logon goes out first, then the requests held while the link was being made, in the order
    // they were posted.
    SendLogon();
    while (!m_waiting.empty()) {
        Waiting w = std::move(m_waiting.front());
        m_waiting.pop_front();
        SendWire(w.kind, w.request.get());
    }
    // A reconnect stays Reconnecting until the logon is answered, so that a link lost before then
    // leads to the next attempt instead of Disconnected.
    if (m_status.state == KDSConnectionState::Connecting)
        Enter(KDSConnectionState::LoggingOn, ONLINE_CONNECTING, Announce::Quiet);
    ArmWatch();
}

void KDSConnection::OnOpenFailed(int winsockCode, bool lookUp)
{
    if (m_link != Link::LookingUp && m_link != Link::Connecting)
        return;
    AttemptFailed(lookUp ? "The name of the data server cannot be looked up." : GetWinsockErrorText(winsockCode));
}

// No logoff is sent, as the link was not up yet. Within a reconnect series the next attempt is
// scheduled; otherwise the session settles as Disconnected.
void KDSConnection::AttemptFailed(const std::string& why)
{
    EndLink(false);
    QRN_LOG_ERROR("QRNWorkerThreads::LogonKDS() Unable to complete login process.\n");
    QRN_LOG_ERROR("%s\n", why.c_str());
    if (m_status.state == KDSConnectionState::Reconnecting) {
        ScheduleAttempt(false);
        return;
    }
    Enter(KDSConnectionState::Disconnected, ONLINE_NOT_CONNECTED, Announce::Settle);
}

// Puts all that belongs to the link back to rest, and does nothing when there is none. Waiting
// requests are dropped, not kept for the next link. The session's status is left for the caller to
// change.
void KDSConnection::EndLink(bool goodbye)
{
    if (m_link == Link::None)
        return;
    const bool up = m_link == Link::Up;
    // The logoff has to be queued before Close, which lets queued requests go out. Sending it may
    // arm the watch timer again, so that timer is disarmed further down.
    if (goodbye && up)
        SendWire(KDS_REQUEST_LOGOFF, nullptr);
    m_transport.Close(goodbye && up);
    m_link = Link::None;
    m_timers.Disarm(KDSTimer::LookUp);
    m_timers.Disarm(KDSTimer::Connect);
    m_timers.Disarm(KDSTimer::Watch);
    m_watchArmed = false;
    m_waiting.clear();
    m_assembler.Reset();
    m_pauseAsked = false;
    m_readingPaused = false;
    UpdateAccepting();
}

// A link lost during a reconnect counts as a failed attempt, and one lost from a session that the
// server had logged on starts a series. Any other loss, such as one before the logon was answered,
// ends as Disconnected.
void KDSConnection::LinkBroke(bool goodbye)
{
    EndLink(goodbye);
    if (m_status.state == KDSConnectionState::Reconnecting) {
        ScheduleAttempt(false);
    } else if (m_status.state == KDSConnectionState::LoggedOn && m_armed) {
        BeginReconnect();
    } else {
        StopReconnecting();
        Enter(KDSConnectionState::Disconnected, ONLINE_NOT_CONNECTED, Announce::Message);
    }
}

void KDSConnection::OnLinkLost(int winsockCode, bool sending)
{
    if (m_link != Link::Up)
        return;
    // A server that closes the connection is no error; the reconnect reports
    // what follows.
    if (!sending && winsockCode == 0) {
        QRN_LOG_DEBUG("Server connection lost.\n");
    } else {
        QRN_LOG_ERROR(sending ? "Unable to send a request to the server.\n" : "Server Error recv from server.\n");
        QRN_LOG_ERROR("%s\n", GetWinsockErrorText(winsockCode).c_str());
    }
    LinkBroke(false);
}

// ---- Connecting again by itself ---------------------------------------------------------

void KDSConnection::BeginReconnect()
{
    const bool healthy = m_timers.Now() - m_loggedOnAt >= m_policy.GetLimits().healthyAfter;
    m_policy.OnLost(healthy);
    ScheduleAttempt(true);
}

void KDSConnection::ScheduleAttempt(bool firstOfSeries)
{
    // Read before NextDelay, which may refuse another attempt. With none made yet, the message
    // about giving up is left out.
    const int tried = m_policy.Attempts();
    const std::optional<KDSReconnectPolicy::Duration> delay = m_policy.NextDelay();
    if (!delay) {
        if (tried > 0)
            QRN_LOG_ERROR("Gave up connecting again to the data server after %d attempts.\n", tried);
        StopReconnecting();
        Enter(KDSConnectionState::Disconnected, ONLINE_NOT_CONNECTED, Announce::Message);
        return;
    }
    m_timers.Arm(KDSTimer::Reconnect, m_timers.Now() + *delay);
    if (firstOfSeries || m_status.state != KDSConnectionState::Reconnecting) {
        QRN_LOG_DEBUG("The connection to the data server is lost; connecting again in %lld ms.\n",
                      static_cast<long long>(delay->count()));
        Enter(KDSConnectionState::Reconnecting, ONLINE_NOT_CONNECTED, Announce::Message);
    } else {
        QRN_LOG_DEBUG("Connecting again to the data server in %lld ms.\n", static_cast<long long>(delay->count()));
    }
}

// Clearing m_armed matters as much as the timer: until the server confirms a logon again,
// LinkBroke will not start a new series.
void KDSConnection::StopReconnecting()
{
    m_policy.Forget();
    m_timers.Disarm(KDSTimer::Reconnect);
    m_armed = false;
}

// For an end that the server gave a reason for: unlike LinkBroke it does not connect again, and
// the reason becomes the online status.
void KDSConnection::SessionEnded(int status)
{
    EndLink(true);
    StopReconnecting();
    Enter(KDSConnectionState::Disconnected, status, Announce::Message);
}

// ---- Timers ----------------------------------------------------------------------------

void KDSConnection::OnTimer(KDSTimer timer)
{
    // The look-up, connect, reconnect and watch cases look at the link again, so a timer that
    // fires after its step has passed leaves the session alone.
    switch (timer) {
    case KDSTimer::LookUp:
        if (m_link == Link::LookingUp)
            AttemptFailed("The name of the data server was not found within " +
                          std::to_string(m_config.lookUpTimeout.count()) + " ms.");
        break;
    case KDSTimer::Connect:
        if (m_link == Link::Connecting)
            AttemptFailed("The connection to the data server could not be made within " +
                          std::to_string(Milliseconds(m_config.connectTimeout)) + " ms.");
        break;
    case KDSTimer::Reconnect:
        if (m_status.state != KDSConnectionState::Reconnecting || m_link != Link::None)
            break;
        ++m_automaticReconnects;
        QRN_LOG_DEBUG("Connecting again to the data server (attempt %d).\n", m_policy.Attempts());
        if (!StartAttempt())
            ScheduleAttempt(false);
        break;
    case KDSTimer::Minute: {
        // The next minute is counted from the last due time and not from now, so lateness does not
        // add up: a tick due at 60.0 s and handled at 60.3 s is still followed by one at 120.0 s.
        m_nextMinute += m_config.minute;
        m_timers.Arm(KDSTimer::Minute, m_nextMinute);
        const COleDateTime now = m_clock.Tick();
        if (IsKeepAliveMinute(now.GetMinute(), m_config.forgetful)) {
            ++m_keepAlives;
            if (m_effects.keepAliveMinute)
                m_effects.keepAliveMinute();
        }
        break;
    }
    case KDSTimer::Watch: {
        // The timer has fired; left set, the flag would make ArmWatch believe that a check is
        // still coming.
        m_watchArmed = false;
        if (m_link != Link::Up)
            break;
        const auto limits = m_watchdog.GetLimits();
        switch (m_watchdog.Check(m_timers.Now())) {
        case KDSWatchdog::Verdict::None: break;
        case KDSWatchdog::Verdict::Probe: Probe(); break;
        case KDSWatchdog::Verdict::StalledInRecord:
            QRN_LOG_ERROR("The server has sent %zu bytes of a record and not finished it within %lld ms (it stopped "
                          "in the middle of a record, or sends too slowly); the connection is dropped.\n",
                          m_assembler.Held(), Milliseconds(limits.stall));
            // Comes after the message, since it empties the assembler whose byte count is printed.
            // The return then skips ArmWatch, as there is no link left to watch.
            LinkBroke(false);
            return;
        case KDSWatchdog::Verdict::StalledOwing:
            QRN_LOG_ERROR("The server has sent nothing for %lld ms while an answer is owed; the connection is "
                          "dropped.\n",
                          Milliseconds(limits.stall));
            LinkBroke(false);
            return;
        }
        ArmWatch();
        break;
    }
    case KDSTimer::Count: break;
    }
}

// Sets the watch timer for the watchdog's next check, or stops it when there is none (the greatest
// time point). With the timer armed for second 10 and the next check due at 30, it stays; with the
// next check due at 5, it is set again.
void KDSConnection::ArmWatch()
{
    const KDSTimers::TimePoint next = m_watchdog.NextCheck();
    if (next == KDSTimers::TimePoint::max()) {
        if (m_watchArmed)
            m_timers.Disarm(KDSTimer::Watch);
        m_watchArmed = false;
        return;
    }
    // A later check fires early, finds nothing due and arms the next one.
    if (m_watchArmed && m_watchDue <= next)
        return;
    m_watchArmed = true;
    m_watchDue = next;
    m_timers.Arm(KDSTimer::Watch, next);
}

// The request goes out as a keep-alive, which SendWire reports to the watchdog as owed an answer;
// further silence can then end the link as StalledOwing.
void KDSConnection::Probe()
{
    QRN_LOG_DEBUG("Nothing has come from the data server for %lld ms; asking it at once whether it is there.\n",
                  Milliseconds(m_watchdog.GetLimits().idle));
    KDSRequest request;
    request.SetRequestType(KDSRequest::USERINFO);
    SendWire(KDS_REQUEST_SPEC, &request);
}

void KDSConnection::StartMinuteClock()
{
    const COleDateTime time = m_clock.Get();
    QRN_LOG_DEBUG("QRNWorkerThreads::ServerSync() Clock Thread restart at: %s\n",
                  time.Format("%Y/%m/%d %H:%M:%S").c_str());
    m_nextMinute = m_timers.Now() + m_clock.Restart(m_config.minute);
    m_timers.Arm(KDSTimer::Minute, m_nextMinute);
}

// ---- Sending ----------------------------------------------------------------------------

void KDSConnection::SendLogon()
{
    KDSRequest logon;
    logon.SetRequestType(KDSRequest::LOGON);
    logon.SetUserName(m_userName);
    logon.SetPasswordDigest(m_digest);
    logon.SetProgramVersion(m_config.programVersion);
    SendWire(KDS_REQUEST_LOGON, &logon);
}

// The posted request may be null, as for the logoff that EndLink sends.
void KDSConnection::SendWire(int kind, const KDSRequest* posted)
{
    const KDSRequest wire = BuildWireRequest(kind, posted, AppMode());
    switch (kind) {
    case KDS_REQUEST_WATCH:
        QRN_LOG_DEBUG("QUOTE: Reader Sending KDSRequest::QUOTE request for %s\n", wire.GetSymbol().c_str());
        break;
    case KDS_REQUEST_DAILY:
    case KDS_REQUEST_INTRADAY:
        QRN_LOG_DEBUG("request %s history %d days\n", kind == KDS_REQUEST_DAILY ? "Daily" : "Intra day",
                      wire.GetInt32(KDSRequest::kDaysAt));
        break;
    case KDS_REQUEST_SPEC: QRN_LOG_DEBUG("request spec for %s\n", wire.GetSymbol().c_str()); break;
    default: break;
    }
    // A logon and a keep-alive are answered: until a record arrives the
    // watchdog waits for a server that has stopped.
    if (kind == KDS_REQUEST_LOGON || (kind == KDS_REQUEST_SPEC && wire.GetRequestType() == KDSRequest::USERINFO))
        m_watchdog.OnAnswerOwed(m_timers.Now());
    m_transport.Send(wire);
    if (m_link == Link::Up)
        ArmWatch();
}

// ---- Receiving ----------------------------------------------------------------------------

void KDSConnection::OnReceived(const std::uint8_t* data, std::size_t size)
{
    if (m_link != Link::Up)
        return;
    // One piece may finish several records. Once a record has ended the link, the rest of the
    // piece is still taken apart but no longer handled.
    bool open = true;
    bool completed = false;
    m_assembler.Feed(data, size, [&](const KDSResponse& record) {
        completed = true;
        if (open)
            open = OnRecord(record);
    });
    if (!open || m_link != Link::Up)
        return;
    const KDSTimers::TimePoint now = m_timers.Now();
    m_watchdog.OnBytes(now, m_assembler.Held(), completed);
    // A pause waits for the end of the piece, so the records in it are still delivered after one
    // of them has asked for it. The watchdog pauses too, since silence is then of our own making.
    if (m_pauseAsked && !m_readingPaused) {
        m_readingPaused = true;
        m_transport.SetReading(false);
        m_watchdog.Pause(true, now);
    }
    ArmWatch();
}

// Returns false when the record has ended the link, which makes OnReceived skip what follows. The
// error code is looked at before the type, because it can end the session whatever the record's
// type.
bool KDSConnection::OnRecord(const KDSResponse& received)
{
    switch (m_streamCheck.Next(received)) {
    case KDSStreamCheck::Action::Drop: LinkBroke(false); return false;
    case KDSStreamCheck::Action::Discard: m_watchdog.OnRecord(); return true;
    case KDSStreamCheck::Action::Use: break;
    }
    if (m_effects.arrived)
        m_effects.arrived(received);
    const KDSResponse& record = m_streamCheck.Usable();
    m_watchdog.OnRecord();
    ++m_packets;
    const std::int32_t type = record.GetType();
    QRN_LOG_DEBUG("Received Packet %d: \n", m_packets);
    if (type == KDSRequest::QUOTE)
        QRN_LOG_DEBUG("QUOTE: Reader Received KDSRequest::QUOTE response for %s\n", record.GetSymbol().c_str());
    if (!OnErrorCode(record))
        return false;

    switch (type) {
    case KDSRequest::LOGON:
        QRN_LOG_DEBUG("Logon response\n");
        OnLogonAnswer(record);
        return true;
    case KDSRequest::LOGOFF:
        QRN_LOG_DEBUG("Logoff response\n");
        OnLogoffAnswer(record);
        return false;
    case KDSRequest::LOOKUP:
        QRN_LOG_DEBUG("Lookup response\n");
        if (m_effects.lookUpAnswer)
            m_effects.lookUpAnswer(record);
        return true;
    case KDSRequest::HALVIX_STOCK:
    case KDSRequest::HALVIX_AVERAGES:
    case KDSRequest::HALVIX_STATISTICS: LogStatistics(record); return true;
    default: break;
    }
    QRN_LOG_DEBUG("Data response\n");
    // True from deliver asks for a pause in reading, which OnReceived carries out once it is done
    // with the piece.
    if (m_effects.deliver && m_effects.deliver(record))
        m_pauseAsked = true;
    return true;
}

// The error code of any record: logged, and for some the session's end.
bool KDSConnection::OnErrorCode(const KDSResponse& record)
{
    const std::int32_t error = record.GetError();
    if (error == KDS_ERROR_OK)
        QRN_LOG_DEBUG("%s\n", KDSErrorText(error));
    else if (error != KDS_ERROR_RETRY_QUIETLY)
        QRN_LOG_ERROR("%s\n", KDSErrorText(error));
    const int status = StatusOfErrorCode(error);
    if (status == 0)
        return true;
    if (status == ONLINE_LOGGED_ON) {
        // A reset: logged on afresh; the main window asks for every chart again.
        if (m_status.state != KDSConnectionState::LoggedOn)
            m_loggedOnAt = m_timers.Now();
        m_armed = true;
        m_watchdog.SetProbing(true);
        Enter(KDSConnectionState::LoggedOn, ONLINE_LOGGED_ON, Announce::Message);
        return true;
    }
    SessionEnded(status);
    return false;
}

void KDSConnection::OnLogonAnswer(const KDSResponse& record)
{
    if (record.GetError() != KDS_ERROR_OK) {
        QRN_LOG_ERROR("Some unknown error in KDSRespondLogon.\n");
        return;
    }
    int t[6];
    record.GetServerTime(t);
    // The clock is set before the minute timer starts, because StartMinuteClock takes its first
    // delay from it.
    m_clock.Set(COleDateTime(t[0], t[1], t[2], t[3], t[4], t[5]));
    StartMinuteClock();
    const bool update = record.Get<std::int16_t>(KDSResponse::kUpdateFlagAt) == 1;
    if (update && m_effects.updateOffered)
        m_effects.updateOffered(
            std::vector<std::uint8_t>(record.Data() + KDSResponse::kPayloadAt, record.Data() + KDSResponse::kSize));
    // A repeated logon does not restart the session's age, by which BeginReconnect judges whether
    // it was healthy.
    if (m_status.state != KDSConnectionState::LoggedOn)
        m_loggedOnAt = m_timers.Now();
    m_armed = true;
    m_watchdog.SetProbing(true);
    Enter(KDSConnectionState::LoggedOn, update ? ONLINE_UPDATE_AVAILABLE : ONLINE_LOGGED_ON, Announce::Message);
}

// A logoff answer ends the session. One with a reason (1, 2, 4, 404, 500 or
// another) ends it with that status; one with error 0 that nobody asked for
// (the user's own logoff closes the link before its answer) is the server
// dropping a sound session: the connection is made again.
void KDSConnection::OnLogoffAnswer(const KDSResponse& record)
{
    const std::int32_t error = record.GetError();
    const int status = StatusOfLogoffCode(error);
    if (status != 0) {
        SessionEnded(status);
        return;
    }
    QRN_LOG_ERROR("The server ended the session without being asked (logoff, error %d).\n", error);
    LinkBroke(true);
}

void KDSConnection::LogStatistics(const KDSResponse& record) const
{
    static const char* const kNames[] = {"Halvix Stock response", "Halvix Averages response",
                                         "Halvix Statistics response"};
    std::uint16_t t[6];
    for (int i = 0; i < 6; ++i)
        t[i] = record.Get<std::uint16_t>(KDSResponse::kHalvixTimeAt + 2 * static_cast<std::size_t>(i));
    // The name is found by the distance from HALVIX_STOCK, so the three types must have
    // consecutive values in the order of kNames.
    QRN_LOG_DEBUG("%s %u-%u-%u %u:%u:%u\n", kNames[record.GetType() - KDSRequest::HALVIX_STOCK], t[0], t[1], t[2],
                  t[3], t[4], t[5]);
}
