#include "marketdata/QRNWorkerThreads.h"

#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSRecordAssembler.h"
#include "marketdata/KDSResponse.h"
#include "marketdata/KDSResponseSink.h"
#include "platform/framework/MessageTarget.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kStocksClientId = "QRNKV-S";
constexpr const char* kForexClientId = "QRNKV-FX";
constexpr int kReaderPollMs = 100;
constexpr auto kWorkerPoll = std::chrono::milliseconds(100);
// Responses a batch buffer keeps room for between bursts (about 4.6 MB).
constexpr std::size_t kKeptBatchCapacity = 4096;
constexpr auto kWriterDrain = std::chrono::milliseconds(200);
// A connect is looked at this often for a cancel.
constexpr int kConnectSliceMs = 100;
// A connection logged on for this long was sound: its loss starts the
// reconnect delays from the first again.
constexpr auto kHealthyConnection = std::chrono::seconds(60);
constexpr std::int16_t kRecordMarker = 1;

std::int64_t SteadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

std::chrono::steady_clock::duration SinceSteady(std::int64_t then)
{
    return std::chrono::steady_clock::duration(SteadyNow() - then);
}

void CopyBytes(KDSRequest& to, const KDSRequest& from, std::size_t offset, std::size_t size)
{
    std::memcpy(to.Data() + offset, from.Data() + offset, size);
}

COleDateTime NowUtc()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return COleDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Connects within the time-out; the socket is blocking again on success.
// `cancelled` (may be empty) is asked between slices of the wait.
int ConnectWithin(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout, int& error,
                  const std::function<bool()>& cancelled)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        error = EHOSTUNREACH;
        return -1;
    }
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0) {
        error = errno;
        ::freeaddrinfo(found);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            const int slice = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, kConnectSliceMs));
            rc = ::poll(&p, 1, slice);
            if (rc != 0 || slice == 0 || (cancelled && cancelled()))
                break;
        }
        if (rc == 1) {
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            rc = soError == 0 ? 0 : -1;
            errno = soError;
        } else {
            errno = rc == 0 ? ETIMEDOUT : errno;
            rc = -1;
        }
    }
    if (rc != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool SendAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// ---- Free functions ---------------------------------------------------------

std::string GetWinsockErrorText(int code)
{
    switch (code) {
    case 0: return "No error.";
    case 10004: return "The (blocking) call was canceled through WSACancelBlockingCall. ";
    case 10014: return "The buf parameter is not completely contained in a valid part of the user address space. ";
    case 10022:
        return "The socket has not been bound with bind, or an unknown flag was specified, or MSG_OOB was specified "
               "for a socket with SO_OOBINLINE enabled or (for byte stream sockets only) len was zero or negative. ";
    case 10035: return "The socket is marked as nonblocking and the receive operation would block. ";
    case 10036:
        return "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a "
               "callback function. ";
    case 10038: return "The descriptor is not a socket. ";
    case 10040: return "The message was too large to fit into the specified buffer and was truncated. ";
    case 10045:
        return "MSG_OOB was specified, but the socket is not stream-style such as type SOCK_STREAM, OOB data is not "
               "supported in the communication domain associated with this socket, or the socket is unidirectional "
               "and supports only send operations. ";
    case 10050: return "The network subsystem has failed.";
    case 10052:
        return "The connection has been broken due to the keep-alive activity detecting a failure while the "
               "operation was in progress. ";
    case 10053:
        return "The virtual circuit was terminated due to a time-out or other failure. The application should close "
               "the socket as it is no longer usable. ";
    case 10054:
        return "The virtual circuit was reset by the remote side executing a hard or abortive close. The application "
               "should close the socket as it is no longer usable. On a UPD-datagram socket this error would "
               "indicate that a previous send operation resulted in an ICMP Port Unreachable message. ";
    case 10057: return "The socket is not connected. ";
    case 10058:
        return "The socket has been shut down; it is not possible to receive on a socket after shutdown has been "
               "invoked with how set to SD_RECEIVE or SD_BOTH. ";
    case 10060:
        return "The connection has been dropped because of a network failure or because the peer system failed to "
               "respond. ";
    case 10093: return "A successful WSAStartup call must occur before using this function.";
    default: return "Some other error on the server side.";
    }
}

int WinsockCodeOfErrno(int error)
{
    switch (error) {
    case 0: return 0;
    case EINTR: return 10004;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EAGAIN: return 10035;
    case EBADF:
    case ENOTSOCK: return 10038;
    case EMSGSIZE: return 10040;
    case EOPNOTSUPP: return 10045;
    case ENETDOWN: return 10050;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOTCONN: return 10057;
    case ESHUTDOWN:
    case EPIPE: return 10058;
    case ETIMEDOUT: return 10060;
    default: return -1;
    }
}

KDSRequest BuildWireRequest(int kind, const KDSRequest* posted, int appMode)
{
    KDSRequest wire;
    const std::string clientId = appMode == 1 ? kForexClientId : kStocksClientId;
    KDSRequest empty;
    const KDSRequest& from = posted ? *posted : empty;
    switch (kind) {
    case KDS_REQUEST_LOGON:
        wire.SetRequestType(KDSRequest::LOGON);
        wire.SetSymbol(clientId);
        CopyBytes(wire, from, KDSRequest::kUserNameAt, KDSRequest::kOpaqueAt + KDSRequest::kOpaqueWidth -
                                                           KDSRequest::kUserNameAt);
        // The user name field always ends in its terminator.
        wire.SetUserName(from.GetUserName());
        break;
    case KDS_REQUEST_LOGOFF:
        wire.SetRequestType(KDSRequest::LOGOFF);
        wire.SetSymbol(clientId);
        wire.SetUserName(clientId);
        break;
    case KDS_REQUEST_WATCH:
        wire.SetRequestType(appMode == 1 ? KDSRequest::QUOTE_FX : KDSRequest::QUOTE);
        wire.SetSymbol(from.GetSymbol());
        CopyBytes(wire, from, KDSRequest::kExchangeAt, 2);
        CopyBytes(wire, from, KDSRequest::kActionAt, 4);
        CopyBytes(wire, from, KDSRequest::kRecordTypeAt, 2);
        break;
    case KDS_REQUEST_DAILY:
    case KDS_REQUEST_INTRADAY:
        wire.SetRequestType(from.GetRequestType());
        wire.SetSymbol(from.GetSymbol());
        CopyBytes(wire, from, KDSRequest::kExchangeAt, 2);
        CopyBytes(wire, from, KDSRequest::kFieldsAt, 10);
        break;
    case KDS_REQUEST_SPEC:
        wire.SetRequestType(from.GetRequestType());
        wire.SetSymbol(from.GetSymbol());
        CopyBytes(wire, from, KDSRequest::kExchangeAt, 2);
        break;
    case KDS_REQUEST_LOOKUP:
        wire.SetRequestType(from.GetRequestType());
        wire.SetSymbol(from.GetSymbol());
        break;
    default:
        break;
    }
    return wire;
}

KDSClientConfig KDSClientConfig::FromSettings()
{
    KDSClientConfig config;
    std::string host;
    if (GetPrefString("KDS_SERVER_HOST", host) && !host.empty())
        config.host = host;
    else if (const char* env = std::getenv("QRN_KDS_HOST"); env && *env)
        config.host = env;
    // Ports of a server run beside the program (several stand-ins on one machine).
    if (const char* env = std::getenv("QRN_KDS_STOCKS_PORTS"); env && *env) {
        std::vector<std::uint16_t> ports = ParsePortList(env);
        if (!ports.empty())
            config.stocksPorts = std::move(ports);
    }
    if (const char* env = std::getenv("QRN_KDS_FOREX_PORT"); env && *env) {
        std::vector<std::uint16_t> ports = ParsePortList(env);
        if (ports.size() == 1)
            config.forexPort = ports.front();
    }
    return config;
}

std::vector<std::uint16_t> ParsePortList(const std::string& text)
{
    std::vector<std::uint16_t> ports;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(at, end - at);
        char* stop = nullptr;
        const long port = std::strtol(item.c_str(), &stop, 10);
        if (item.empty() || *stop != '\0' || port < 1 || port > 65535)
            return {};
        ports.push_back(static_cast<std::uint16_t>(port));
        at = end + 1;
    }
    return ports;
}

// ---- The connection ---------------------------------------------------------

struct QRNWorkerThreads::Connection {
    int fd = -1;
    std::thread reader;
    std::thread writer;
    std::atomic<bool> readerRunning{false};
    std::atomic<bool> writerRunning{false};
    std::atomic<bool> readerStop{false};
    std::atomic<clockid_t> readerClock{CLOCK_THREAD_CPUTIME_ID};
    std::atomic<bool> readerClockSet{false};
    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<Queued> queue;
    int packets = 0;
    std::uint64_t generation = 0;               // of the logon or logoff that made it
    std::atomic<std::int64_t> awaitingSince{0}; // steady time a logon or keep-alive went out unanswered; 0 none
    std::atomic<std::int64_t> loggedOnAt{0};    // steady time of the good logon answer; 0 none
};

QRNWorkerThreads::QRNWorkerThreads() : QRNWorkerThreads(KDSClientConfig{}) {}

QRNWorkerThreads::QRNWorkerThreads(KDSClientConfig config) : m_config(std::move(config)), m_serverTime(NowUtc()) {}

QRNWorkerThreads::~QRNWorkerThreads()
{
    Stop();
}

void QRNWorkerThreads::SetConfig(const KDSClientConfig& config)
{
    std::lock_guard lock(m_configLock);
    m_config = config;
}

KDSClientConfig QRNWorkerThreads::Config() const
{
    std::lock_guard lock(m_configLock);
    return m_config;
}

int QRNWorkerThreads::AppMode() const
{
    std::lock_guard lock(m_configLock);
    return m_config.appMode ? m_config.appMode() : GetSettingsAppMode();
}

COleDateTime QRNWorkerThreads::GetServerTime() const
{
    std::lock_guard lock(m_clockLock);
    return m_serverTime;
}

void QRNWorkerThreads::SetServerTime(const COleDateTime& time)
{
    std::lock_guard lock(m_clockLock);
    m_serverTime = time;
}

void QRNWorkerThreads::SetCredentials(const std::string& userName, const std::string& passwordDigest)
{
    std::lock_guard lock(m_connLock);
    m_userName = userName;
    m_digest = passwordDigest;
}

std::string QRNWorkerThreads::GetUserName() const
{
    std::lock_guard lock(m_connLock);
    return m_userName;
}

std::string QRNWorkerThreads::GetPasswordDigest() const
{
    std::lock_guard lock(m_connLock);
    return m_digest;
}

double QRNWorkerThreads::WorkerCpuSeconds() const
{
    timespec ts{};
    if (!m_workerClockSet || clock_gettime(m_workerClock, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double QRNWorkerThreads::ReaderCpuSeconds() const
{
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(m_connLock);
        c = m_conn;
    }
    timespec ts{};
    if (!c || !c->readerClockSet || !c->readerRunning || clock_gettime(c->readerClock, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::vector<std::uint8_t> QRNWorkerThreads::GetUpdatePayload() const
{
    std::lock_guard lock(m_connLock);
    return m_updatePayload;
}

bool QRNWorkerThreads::IsReaderRunning() const
{
    std::lock_guard lock(m_connLock);
    return m_conn && m_conn->readerRunning;
}

void QRNWorkerThreads::PostToMain(unsigned id, std::uintptr_t wParam, std::intptr_t lParam)
{
    TargetHandle main;
    {
        std::lock_guard lock(m_hostLock);
        if (m_host)
            main = m_host->MainWindow();
    }
    if (main)
        PostMessage(main, id, wParam, lParam);
}

int QRNWorkerThreads::SetOnlineStatus(int status)
{
    return AnnounceStatus(status, 0);
}

int QRNWorkerThreads::AnnounceStatus(int status, std::intptr_t lParam)
{
    m_status.store(status);
    QRN_LOG_DEBUG("Setting online status [ %s ]\n", OnlineStatusWord(status));
    if (status == ONLINE_DUPLICATE || (status >= ONLINE_DISABLED && status <= ONLINE_NOT_CONNECTED)) {
        std::shared_ptr<Connection> c;
        {
            std::lock_guard lock(m_connLock);
            c = m_conn;
        }
        if (c)
            PostToWriter(*c, KDS_REQUEST_LOGOFF, nullptr);
    }
    m_statusChanged.Set();
    PostToMain(RWM_KDS_RESPOND_LOGON, static_cast<std::uintptr_t>(status & 0xFFFF), lParam);
    return status;
}

std::uint16_t QRNWorkerThreads::ChoosePort()
{
    const KDSClientConfig config = Config();
    if (AppMode() == 1) {
        m_lastPort = config.forexPort;
        return config.forexPort;
    }
    const auto& ports = config.stocksPorts;
    if (ports.empty())
        return 0;
    const std::uint16_t last = m_lastPort.load();
    std::size_t next = 0;
    if (last == 0) {
        const std::time_t now = config.wallClock ? config.wallClock() : std::time(nullptr);
        next = static_cast<std::size_t>(now % static_cast<std::time_t>(ports.size()));
    } else {
        for (std::size_t i = 0; i < ports.size(); ++i)
            if (ports[i] == last)
                next = (i + 1) % ports.size();
    }
    m_lastPort = ports[next];
    return ports[next];
}

bool QRNWorkerThreads::LogonKDS(const std::string& userName, const std::string& passwordDigest)
{
    const std::uint64_t generation = ForgetReconnect();
    std::lock_guard logon(m_logonLock);
    return Connect(userName, passwordDigest, generation, {});
}

bool QRNWorkerThreads::Connect(const std::string& userName, const std::string& passwordDigest,
                               std::uint64_t generation, const std::function<bool()>& cancelled)
{
    SetStatus(ONLINE_CONNECTING);
    QRN_LOG_DEBUG("Setting online status [ %s ]\n", OnlineStatusWord(ONLINE_CONNECTING));
    EndConnection();

    const KDSClientConfig config = Config();
    const std::uint16_t port = ChoosePort();
    if (AppMode() != 1)
        QRN_LOG_DEBUG("Connecting to server %s:%u.\n", config.host.c_str(), static_cast<unsigned>(port));
    int error = 0;
    const int fd = port ? ConnectWithin(config.host, port, config.connectTimeout, error, cancelled) : -1;
    if (fd < 0) {
        SetStatus(ONLINE_NOT_CONNECTED);
        QRN_LOG_ERROR("QRNWorkerThreads::LogonKDS() Unable to complete login process.\n");
        QRN_LOG_DEBUG("Setting online status [ %s ]\n", OnlineStatusWord(ONLINE_NOT_CONNECTED));
        return false;
    }
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(config.sendTimeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>(config.sendTimeout.count() % 1000 * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

    auto c = std::make_shared<Connection>();
    c->fd = fd;
    c->generation = generation;
    c->readerRunning = true;
    c->writerRunning = true;
    {
        std::lock_guard lock(m_connLock);
        m_conn = c;
        m_userName = userName;
        m_digest = passwordDigest;
    }
    c->reader = std::thread([this, c] { ReaderLoop(c); });
    c->writer = std::thread([this, c] { WriterLoop(c); });

    auto logon = std::make_unique<KDSRequest>();
    logon->SetRequestType(KDSRequest::LOGON);
    logon->SetUserName(userName);
    logon->SetPasswordDigest(passwordDigest);
    logon->SetProgramVersion(config.programVersion);
    return PostToWriter(*c, KDS_REQUEST_LOGON, std::move(logon));
}

bool QRNWorkerThreads::Reconnect()
{
    return LogonKDS(GetUserName(), GetPasswordDigest());
}

void QRNWorkerThreads::LogoffKDS()
{
    QRN_LOG_DEBUG("QRNWorkerThreads::LogoffKDS disconnecting.\n");
    ForgetReconnect();
    SetOnlineStatus(ONLINE_NOT_CONNECTED);
}

// ---- Connecting again by itself -------------------------------------------------

std::uint64_t QRNWorkerThreads::ForgetReconnect()
{
    std::lock_guard lock(m_reconnectLock);
    ++m_generation;
    m_currentGeneration = m_generation;
    m_reconnectArmed = false;
    m_reconnectPending = false;
    m_reconnectActive = false;
    m_reconnectTries = 0;
    m_reconnectWake.notify_all();
    return m_generation;
}

void QRNWorkerThreads::ArmReconnect(const Connection& c)
{
    std::lock_guard lock(m_reconnectLock);
    if (c.generation == m_generation)
        m_reconnectArmed = true;
}

void QRNWorkerThreads::DisarmReconnect()
{
    std::lock_guard lock(m_reconnectLock);
    m_reconnectArmed = false;
    m_reconnectActive = false;
}

bool QRNWorkerThreads::IsReconnecting() const
{
    std::lock_guard lock(m_reconnectLock);
    return m_reconnectActive && !IsLoggedOn();
}

void QRNWorkerThreads::ConnectionFailed(Connection& c)
{
    PostToWriter(c, KDS_REQUEST_LOGOFF, nullptr);
    const KDSClientConfig config = Config();
    bool again = false;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(m_reconnectLock);
        if (m_reconnectArmed && !m_reconnectStop && c.generation == m_generation && config.reconnectAttempts > 0) {
            const std::int64_t loggedOnAt = c.loggedOnAt.load();
            const bool sound = loggedOnAt != 0 && SinceSteady(loggedOnAt) >= kHealthyConnection;
            if (!m_reconnectActive || sound) {
                m_reconnectTries = 0;
                m_reconnectDelay = config.reconnectFirstDelay;
            }
            if (m_reconnectTries < config.reconnectAttempts) {
                m_reconnectActive = true;
                m_reconnectPending = true;
                m_reconnectDue = std::chrono::steady_clock::now() + m_reconnectDelay;
                again = true;
                delay = m_reconnectDelay;
                if (!m_reconnectThread.joinable())
                    m_reconnectThread = std::thread([this] { ReconnectLoop(); });
                m_reconnectWake.notify_all();
            } else {
                m_reconnectArmed = false;
                m_reconnectActive = false;
            }
        }
    }
    if (again)
        QRN_LOG_DEBUG("The connection to the data server is lost; connecting again in %lld ms.\n",
                      static_cast<long long>(delay.count()));
    AnnounceStatus(ONLINE_NOT_CONNECTED, again ? kStatusReconnecting : 0);
}

void QRNWorkerThreads::ReconnectLoop()
{
    std::unique_lock lock(m_reconnectLock);
    for (;;) {
        m_reconnectWake.wait(lock, [this] { return m_reconnectStop || m_reconnectPending; });
        if (m_reconnectStop)
            return;
        if (std::chrono::steady_clock::now() < m_reconnectDue) {
            m_reconnectWake.wait_until(lock, m_reconnectDue);
            continue;
        }
        m_reconnectPending = false;
        ++m_reconnectTries;
        const std::uint64_t generation = m_generation;
        const KDSClientConfig config = Config();
        m_reconnectDelay = std::min(m_reconnectDelay * 2, config.reconnectLongestDelay);
        const int attempt = m_reconnectTries;
        lock.unlock();
        QRN_LOG_DEBUG("Connecting again to the data server (attempt %d).\n", attempt);
        const bool connected = AttemptReconnect(generation);
        lock.lock();
        if (connected || generation != m_generation || m_reconnectStop)
            continue;  // the logon answer, or the next loss, decides what follows
        if (m_reconnectTries < config.reconnectAttempts) {
            m_reconnectPending = true;
            m_reconnectDue = std::chrono::steady_clock::now() + m_reconnectDelay;
            continue;
        }
        m_reconnectArmed = false;
        m_reconnectActive = false;
        lock.unlock();
        QRN_LOG_ERROR("Gave up connecting again to the data server after %d attempts.\n", attempt);
        AnnounceStatus(ONLINE_NOT_CONNECTED, 0);
        lock.lock();
    }
}

bool QRNWorkerThreads::AttemptReconnect(std::uint64_t generation)
{
    std::lock_guard logon(m_logonLock);
    if (m_currentGeneration.load() != generation)
        return true;  // the user logged on or off meanwhile
    ++m_automaticReconnects;
    return Connect(GetUserName(), GetPasswordDigest(), generation,
                   [this, generation] { return m_currentGeneration.load() != generation; });
}

void QRNWorkerThreads::StopReconnect()
{
    {
        std::lock_guard lock(m_reconnectLock);
        m_reconnectStop = true;
        ++m_generation;
        m_currentGeneration = m_generation;
        m_reconnectPending = false;
        m_reconnectArmed = false;
        m_reconnectActive = false;
    }
    m_reconnectWake.notify_all();
    if (m_reconnectThread.joinable())
        m_reconnectThread.join();
}

void QRNWorkerThreads::EndConnection()
{
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(m_connLock);
        c.swap(m_conn);
    }
    if (!c)
        return;
    // The writer says goodbye if it can; a peer that does not read cannot
    // hold it longer than the send time-out.
    if (c->writerRunning) {
        PostToWriter(*c, KDS_REQUEST_LOGOFF, nullptr);
        std::unique_lock lock(c->queueLock);
        c->queueChanged.wait_for(lock, kWriterDrain, [&] { return !c->writerRunning.load(); });
    }
    c->readerStop = true;
    ::shutdown(c->fd, SHUT_RDWR);
    {
        std::lock_guard lock(c->queueLock);
        c->queue.clear();
        c->queue.push_back(Queued{KDS_REQUEST_LOGOFF, nullptr});
    }
    c->queueChanged.notify_all();
    QRN_LOG_DEBUG("QRNWorkerThreads::~QRNWorkerThreads Waiting for m_pTCPWriter\n");
    if (c->writer.joinable())
        c->writer.join();
    QRN_LOG_DEBUG("QRNWorkerThreads::~QRNWorkerThreads Done waiting for m_pTCPWriter\n");
    QRN_LOG_DEBUG("QRNWorkerThreads::~QRNWorkerThreads Waiting for m_pTCPReader\n");
    if (c->reader.joinable())
        c->reader.join();
    QRN_LOG_DEBUG("QRNWorkerThreads::~QRNWorkerThreads Done waiting for m_pTCPReader\n");
    ::close(c->fd);
    c->fd = -1;
}

bool QRNWorkerThreads::PostToWriter(Connection& c, int kind, std::unique_ptr<KDSRequest> request)
{
    {
        std::lock_guard lock(c.queueLock);
        if (!c.writerRunning)
            return false;
        c.queue.push_back(Queued{kind, std::move(request)});
    }
    c.queueChanged.notify_all();
    return true;
}

bool QRNWorkerThreads::PostKDSRequest(int kind, std::unique_ptr<KDSRequest> request)
{
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(m_connLock);
        c = m_conn;
    }
    return c && PostToWriter(*c, kind, std::move(request));
}

bool QRNWorkerThreads::SendKeepAlive()
{
    auto request = std::make_unique<KDSRequest>();
    request->SetRequestType(KDSRequest::USERINFO);
    return PostKDSRequest(KDS_REQUEST_SPEC, std::move(request));
}

void QRNWorkerThreads::WriterLoop(std::shared_ptr<Connection> c)
{
    QRN_LOG_DEBUG("TCPWriter started\n");
    for (;;) {
        Queued item;
        {
            std::unique_lock lock(c->queueLock);
            c->queueChanged.wait(lock, [&] { return !c->queue.empty(); });
            item = std::move(c->queue.front());
            c->queue.pop_front();
        }
        const KDSRequest wire = BuildWireRequest(item.kind, item.request.get(), AppMode());
        switch (item.kind) {
        case KDS_REQUEST_WATCH:
            QRN_LOG_DEBUG("QUOTE: Reader Sending KDSRequest::QUOTE request for %s\n", wire.GetSymbol().c_str());
            break;
        case KDS_REQUEST_DAILY:
        case KDS_REQUEST_INTRADAY:
            QRN_LOG_DEBUG("request %s history %d days\n", item.kind == KDS_REQUEST_DAILY ? "Daily" : "Intra day",
                          wire.GetInt32(KDSRequest::kDaysAt));
            break;
        case KDS_REQUEST_SPEC:
            QRN_LOG_DEBUG("request spec for %s\n", wire.GetSymbol().c_str());
            break;
        default:
            break;
        }
        // A logon and a keep-alive are answered: until a record arrives the
        // reader watches for a server that has stopped.
        const bool answered = item.kind == KDS_REQUEST_LOGON ||
                              (item.kind == KDS_REQUEST_SPEC && wire.GetRequestType() == KDSRequest::USERINFO);
        if (answered && c->awaitingSince.load() == 0)
            c->awaitingSince = SteadyNow();
        const bool sent = !c->readerStop && SendAll(c->fd, wire.Data(), KDSRequest::kSize);
        if (!sent && item.kind != KDS_REQUEST_LOGOFF) {
            QRN_LOG_ERROR("Unable to send a request to the server.\n");
            {
                std::lock_guard lock(c->queueLock);
                c->writerRunning = false;
            }
            c->queueChanged.notify_all();
            // The reader sees the connection end and reports it.
            ::shutdown(c->fd, SHUT_RDWR);
            return;
        }
        if (item.kind == KDS_REQUEST_LOGOFF)
            break;
    }
    {
        std::lock_guard lock(c->queueLock);
        c->writerRunning = false;
    }
    c->queueChanged.notify_all();
}

void QRNWorkerThreads::ReaderLoop(std::shared_ptr<Connection> c)
{
    QRN_LOG_DEBUG("TCPReader started\n");
    clockid_t cpu;
    if (pthread_getcpuclockid(pthread_self(), &cpu) == 0) {
        c->readerClock = cpu;
        c->readerClockSet = true;
    }
    const ReaderEnd end = ReadUntilEnd(*c);
    ::shutdown(c->fd, SHUT_RDWR);
    c->readerRunning = false;
    if (end != ReaderEnd::Stopped && end != ReaderEnd::LoggedOff && !c->readerStop)
        ConnectionFailed(*c);
}

QRNWorkerThreads::ReaderEnd QRNWorkerThreads::ReadUntilEnd(Connection& c)
{
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds stallTimeout = Config().stallTimeout;
    KDSRecordAssembler assembler;
    std::vector<std::uint8_t> buffer(64 * 1024);
    Clock::time_point recordBegun = Clock::now();  // first byte of the record held in part
    ReaderEnd end = ReaderEnd::Lost;
    for (;;) {
        const std::int64_t awaiting = c.awaitingSince.load();
        const bool halfRecord = assembler.Held() > 0 && Clock::now() - recordBegun >= stallTimeout;
        const bool noAnswer = awaiting != 0 && SinceSteady(awaiting) >= stallTimeout;
        if (halfRecord || noAnswer) {
            QRN_LOG_ERROR("The server has sent nothing for %lld ms %s; the connection is dropped.\n",
                          static_cast<long long>(stallTimeout.count()),
                          halfRecord ? "in the middle of a record" : "while an answer is owed");
            return ReaderEnd::Stalled;
        }
        pollfd p{c.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kReaderPollMs);
        if (c.readerStop)
            return ReaderEnd::Stopped;
        if (ready < 0) {
            if (errno != EINTR)
                QRN_LOG_ERROR("Socket Error on select!\n");
            continue;
        }
        if (ready == 0)
            continue;
        const ssize_t n = ::recv(c.fd, buffer.data(), buffer.size(), 0);
        if (c.readerStop)
            return ReaderEnd::Stopped;
        if (n <= 0) {
            // A server that closes the connection is no error; the reconnect
            // reports what follows.
            if (n == 0) {
                QRN_LOG_DEBUG("Server connection lost.\n");
            } else {
                const int error = errno;
                QRN_LOG_ERROR("Server Error recv from server.\n");
                QRN_LOG_ERROR("%s\n", GetWinsockErrorText(WinsockCodeOfErrno(error)).c_str());
            }
            return ReaderEnd::Lost;
        }
        const std::size_t heldBefore = assembler.Held();
        bool open = true;
        bool completed = false;
        assembler.Feed(buffer.data(), static_cast<std::size_t>(n), [&](const KDSResponse& record) {
            completed = true;
            if (open)
                open = OnRecord(c, record, end);
        });
        if (!open)
            return end;
        if (assembler.Held() > 0 && (heldBefore == 0 || completed))
            recordBegun = Clock::now();
    }
}

bool QRNWorkerThreads::OnRecord(Connection& c, const KDSResponse& record, ReaderEnd& end)
{
    // Every record starts with its marker: one that does not means the stream
    // has lost its step (a record was cut short), and every later record would
    // be read from the wrong place.
    if (record.Get<std::int16_t>(KDSResponse::kMarkerAt) != kRecordMarker) {
        QRN_LOG_ERROR("A record from the server does not start with its marker: the stream is out of step; "
                      "the connection is dropped.\n");
        end = ReaderEnd::Misaligned;
        return false;
    }
    c.awaitingSince = 0;
    ++c.packets;
    const std::int32_t type = record.GetType();
    const std::int32_t error = record.GetError();
    QRN_LOG_DEBUG("Received Packet %d: \n", c.packets);
    if (error == KDS_ERROR_OK)
        QRN_LOG_DEBUG("%s\n", KDSErrorText(error));
    else if (error != KDS_ERROR_RETRY_QUIETLY)
        QRN_LOG_ERROR("%s\n", KDSErrorText(error));
    if (const int status = StatusOfErrorCode(error)) {
        if (status != ONLINE_LOGGED_ON)
            DisarmReconnect();  // the server ends the session for a reason of its own
        SetOnlineStatus(status);
    }

    switch (type) {
    case KDSRequest::LOGON:
        QRN_LOG_DEBUG("Logon response\n");
        if (error == KDS_ERROR_OK) {
            c.loggedOnAt = SteadyNow();
            ArmReconnect(c);
        }
        RespondLogon(record);
        return true;
    case KDSRequest::LOGOFF:
        QRN_LOG_DEBUG("Logoff response\n");
        DisarmReconnect();
        if (const int status = StatusOfLogoffCode(error))
            SetOnlineStatus(status);
        PostToWriter(c, KDS_REQUEST_LOGOFF, nullptr);
        end = ReaderEnd::LoggedOff;
        return false;
    case KDSRequest::LOOKUP:
        QRN_LOG_DEBUG("Lookup response\n");
        ForwardLookupResponse(record);
        return true;
    case KDSRequest::HALVIX_STOCK:
    case KDSRequest::HALVIX_AVERAGES:
    case KDSRequest::HALVIX_STATISTICS: {
        static const char* const kNames[] = {"Halvix Stock response", "Halvix Averages response",
                                             "Halvix Statistics response"};
        std::uint16_t t[6];
        for (int i = 0; i < 6; ++i)
            t[i] = record.Get<std::uint16_t>(KDSResponse::kHalvixTimeAt + 2 * static_cast<std::size_t>(i));
        QRN_LOG_DEBUG("%s %u-%u-%u %u:%u:%u\n", kNames[type - KDSRequest::HALVIX_STOCK], t[0], t[1], t[2], t[3], t[4],
                      t[5]);
        return true;
    }
    default:
        break;
    }
    QRN_LOG_DEBUG("Data response\n");
    {
        std::lock_guard lock(m_queueLock);
        m_queue.push_back(record);
    }
    bool hosted;
    {
        std::lock_guard lock(m_hostLock);
        hosted = m_host != nullptr;
    }
    if (hosted)
        m_recordQueued.Set();
    return true;
}

void QRNWorkerThreads::RespondLogon(const KDSResponse& record)
{
    if (record.GetError() != KDS_ERROR_OK) {
        QRN_LOG_ERROR("Some unknown error in KDSRespondLogon.\n");
        return;
    }
    int parts[6];
    record.GetServerTime(parts);
    const COleDateTime serverTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    if (serverTime.GetStatus() == COleDateTime::valid)
        SetServerTime(serverTime);
    else
        QRN_LOG_ERROR("The server sent an invalid time %d-%d-%d %d:%d:%d.\n", parts[0], parts[1], parts[2], parts[3],
                      parts[4], parts[5]);
    StartClock();
    const bool update = record.Get<std::int16_t>(KDSResponse::kUpdateFlagAt) == 1;
    if (update) {
        std::lock_guard lock(m_connLock);
        m_updatePayload.assign(record.Data() + KDSResponse::kPayloadAt, record.Data() + KDSResponse::kSize);
    }
    SetOnlineStatus(update ? ONLINE_UPDATE_AVAILABLE : ONLINE_LOGGED_ON);
}

void QRNWorkerThreads::ForwardLookupResponse(const KDSResponse& record)
{
    TargetHandle dialog;
    {
        std::lock_guard lock(m_hostLock);
        if (m_host)
            dialog = m_host->LookupWindow();
    }
    if (dialog)
        PostMessage(dialog, RWM_KDS_RESPOND_SYMBOLLOOKUP, 0, 0, MessagePayload::Make<KDSResponse>(record));
}

// ---- The response worker ------------------------------------------------------

void QRNWorkerThreads::SetHost(KDSResponseSink* host)
{
    std::lock_guard batch(m_batchLock);
    {
        std::lock_guard lock(m_hostLock);
        m_host = host;
    }
    if (host)
        m_recordQueued.Set();  // records that came before the document
}

void QRNWorkerThreads::StartRespondWorker()
{
    if (m_worker.joinable())
        return;
    m_workerStop = false;
    try {
        m_worker = std::thread([this] { WorkerLoop(); });
    } catch (const std::exception&) {
        QRN_LOG_ERROR("Unable to start the KDSRespondWorker\n");
        throw std::runtime_error("Unable to start the KDSRespondWorker");
    }
}

void QRNWorkerThreads::WorkerLoop()
{
    QRN_LOG_DEBUG("QRNWorkerThreads::KDSRespondWorker() has started!\n");
    if (clockid_t cpu; pthread_getcpuclockid(pthread_self(), &cpu) == 0) {
        m_workerClock = cpu;
        m_workerClockSet = true;
    }
    std::vector<KDSResponse> batch;
    while (!m_workerStop) {
        m_recordQueued.Wait(kWorkerPoll);
        if (m_workerStop)
            break;
        std::lock_guard hold(m_batchLock);
        KDSResponseSink* host;
        {
            std::lock_guard lock(m_hostLock);
            host = m_host;
        }
        if (!host)
            continue;
        {
            std::lock_guard lock(m_queueLock);
            batch.swap(m_queue);
        }
        for (const KDSResponse& record : batch) {
            if (m_workerStop)
                break;
            host->HandleResponse(record);
        }
        batch.clear();
        if (batch.capacity() > kKeptBatchCapacity)
            std::vector<KDSResponse>().swap(batch);  // a rare large burst does not hold its room for ever
    }
    m_workerClockSet = false;
    QRN_LOG_DEBUG("QRNWorkerThreads::KDSRespondWorker() Exiting\n");
}

// ---- The minute clock -----------------------------------------------------------

void QRNWorkerThreads::StartClock()
{
    std::lock_guard lock(m_clockWaitLock);
    m_clockReset = true;
    if (!m_clock.joinable() && !m_clockStop) {
        try {
            m_clock = std::thread([this] { ClockLoop(); });
        } catch (const std::exception&) {
            QRN_LOG_ERROR("Unable to start the ServerSync\n");
            throw std::runtime_error("Unable to start the ServerSync");
        }
    }
    m_clockWake.notify_all();
}

void QRNWorkerThreads::ClockLoop()
{
    std::unique_lock lock(m_clockWaitLock);
    std::chrono::steady_clock::time_point next;
    bool armed = false;
    for (;;) {
        const auto wake = [this] { return m_clockStop || m_clockReset; };
        bool woken = true;
        if (armed)
            woken = m_clockWake.wait_until(lock, next, wake);
        else
            m_clockWake.wait(lock, wake);
        if (m_clockStop) {
            QRN_LOG_DEBUG("QRNWorkerThreads::ServerSync() Exiting\n");
            return;
        }
        const std::chrono::milliseconds minute = Config().minute;
        COleDateTime clock = GetServerTime();
        if (woken && m_clockReset) {
            m_clockReset = false;
            QRN_LOG_DEBUG("QRNWorkerThreads::ServerSync() Clock Thread restart at: %s\n",
                          clock.Format("%Y/%m/%d %H:%M:%S").c_str());
            const int seconds = clock.GetSecond();
            next = std::chrono::steady_clock::now() + minute - minute * seconds / 60;
            armed = true;
            clock = COleDateTime(clock.GetYear(), clock.GetMonth(), clock.GetDay(), clock.GetHour(),
                                 clock.GetMinute(), 0);
            SetServerTime(clock);
            continue;
        }
        clock += COleDateTimeSpan(0, 0, 1, 0);
        SetServerTime(clock);
        next += minute;
        if (IsKeepAliveMinute(clock.GetMinute(), Config().forgetful)) {
            ++m_keepAlives;
            lock.unlock();
            PostToMain(RWM_PXO_NOOP, 0, 0);
            lock.lock();
        }
    }
}

// ---- Stopping -----------------------------------------------------------------

void QRNWorkerThreads::Stop()
{
    StopReconnect();
    EndConnection();
    m_workerStop = true;
    m_recordQueued.Set();
    if (m_worker.joinable())
        m_worker.join();
    {
        std::lock_guard lock(m_clockWaitLock);
        m_clockStop = true;
    }
    m_clockWake.notify_all();
    if (m_clock.joinable())
        m_clock.join();
    {
        std::lock_guard lock(m_reconnectLock);
        m_reconnectStop = false;
    }
    std::lock_guard lock(m_clockWaitLock);
    m_clockStop = false;
}
