/*
 * Plays a market data server over TCP, answering fixed-size requests from a SampleMarket and
 * misbehaving where the current KdsScript says so. AcceptLoop takes connections on one thread, and
 * Admit gives each a thread of its own running Serve, which gathers a request, records it, passes
 * it to Handle and sends ticks for watched symbols in between. Other threads change the script,
 * inject bytes or close connections; m_lock guards the shared lists and counters they use, and a
 * connection's sendLock keeps replies whole. Start comes first, and Stop ends the accept thread
 * before the serving ones.
 */
#include "standin/KdsStandin.h"

#include "foundation/MD5Checksum.h"
#include "standin/StandinWire.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace standin {

using namespace wire;

namespace {

// The same numbers mark requests and their answers. kWatch is used for the ticks the server
// pushes; as a request it falls to the default case and gets no answer.
enum : int {
    kLogon = 0, kLogoff = 1, kWatch = 2, kDaily = 3, kIntra = 6, kSpec = 7, kLookup = 8, kQuote = 9,
    kDailyFx = 13, kIntraFx = 14, kQuoteFx = 15, kUserInfo = 17,
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Makes the head that the answers share; the caller then fills in the fields belonging to its
// type.
Packet Response(int type, int error, const std::string& symbol)
{
    Packet p(kResponseBytes);
    p.I16(rsp::marker, 1);
    p.I32(rsp::type, type);
    p.I32(rsp::error, error);
    p.Text(rsp::symbol, rsp::symbolWidth, symbol);
    return p;
}

// Lays a bar out in 52 bytes: six 16-bit date and time parts, four doubles from offset 12, the
// volume at 44 and the split factor at 48. Without the date, year, month and day go out as 0.
void PutBar(Packet& p, std::size_t at, const Bar& bar, bool withDate)
{
    int y = 0, m = 0, d = 0;
    if (withDate)
        bar.time.Civil(y, m, d);
    p.I16(at + 0, y);
    p.I16(at + 2, m);
    p.I16(at + 4, d);
    p.I16(at + 6, bar.time.Hour());
    p.I16(at + 8, bar.time.Minute());
    p.I16(at + 10, bar.time.Second());
    p.F64(at + 12, bar.open);
    p.F64(at + 20, bar.high);
    p.F64(at + 28, bar.low);
    p.F64(at + 36, bar.close);
    // A volume too large for 32 bits is sent as INT32_MAX instead of wrapping to a wrong or
    // negative number.
    p.I32(at + 44, static_cast<std::int32_t>(std::min<std::int64_t>(bar.volume, INT32_MAX)));
    p.I32(at + 48, bar.splitFactor);
}

void Append(std::vector<std::uint8_t>& out, const Packet& p)
{
    out.insert(out.end(), p.Bytes().begin(), p.Bytes().end());
}

// Returns a listening descriptor that the caller must close, or -1 with the reason in error and
// nothing left open.
int Listen(const std::string& host, int port, int& boundPort, std::string& error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    // Lets a new run bind a port on which connections of the last run still linger in TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + host;
        ::close(fd);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        // The text is built before the close, which could change errno.
        error = "port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // Asked for port 0, the system picks a free one, so the real number has to be read back.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = ntohs(addr.sin_port);
    return fd;
}

} // namespace

// A connection is served by its own thread; Stop and CloseAll shut it down
// from others. Its socket is closed (fd set to -1) only by its thread while
// holding both locks, so a holder of either sees a socket that is still open:
// sendLock is held for a whole reply, fdLock only to shut the socket down
// (which ends a reply blocked in send).
struct KdsStandin::Connection {
    int fd = -1;
    int port = 0;
    bool forexPort = false;
    std::atomic<bool> loggedOn{false};
    std::atomic<bool> quiet{false};  // logged on, and answers nothing more (LogonOutcome::AcceptThenQuiet)
    // When its last whole request arrived (steady clock).
    std::atomic<std::chrono::steady_clock::rep> lastRequest{std::chrono::steady_clock::now().time_since_epoch().count()};
    // Touched only by the connection's own thread, in Handle and SendTicks, and so needs no lock.
    std::set<std::string> watched;
    std::mutex sendLock;
    std::mutex fdLock;
    // Cleared by whichever thread wants the connection gone. The serving thread may run on for a
    // moment after that, which is why ended is a separate flag.
    std::atomic<bool> open{true};
    std::atomic<bool> ended{false};  // its thread has finished and may be joined

    // Ends both directions of the socket, unless it is closed already.
    void ShutDown()
    {
        std::lock_guard lock(fdLock);
        if (fd >= 0)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Closes the socket (the serving thread only).
    void Close()
    {
        // Takes both locks with deadlock avoidance, since CloseAll holds sendLock while ShutDown
        // asks for fdLock.
        std::scoped_lock lock(sendLock, fdLock);
        ::close(fd);
        fd = -1;
    }
};

// The default market is built from m_config and from Now(), which reads m_config too, so m_config
// has to be initialised before m_market.
KdsStandin::KdsStandin(Config config, std::shared_ptr<SampleMarket> market)
    : m_config(std::move(config)),
      m_market(market ? std::move(market) : std::make_shared<SampleMarket>(m_config.dataFolder, Now()))
{
    if (m_config.users.empty())
        m_config.users[kDemoUser] = kDemoPassword;
}

KdsStandin::~KdsStandin()
{
    Stop();
}

// Opens all the configured ports or none: at the first failure the listeners opened so far are
// closed, the bound ports forgotten, and the reason handed to the caller if it gave a place for
// it.
bool KdsStandin::Start(std::string* error)
{
    std::string why;
    auto bindAll = [&](const std::vector<int>& ports, std::vector<int>& bound) {
        for (int port : ports) {
            int actual = 0;
            const int fd = Listen(m_config.host, port, actual, why);
            if (fd < 0)
                return false;
            m_listeners.push_back(fd);
            bound.push_back(actual);
        }
        return true;
    };
    // Stock ports are bound before forex ports, and Admit depends on that order to tell from the
    // listener's index which kind a client reached.
    if (!bindAll(m_config.stocksPorts, m_boundStocks) || !bindAll(m_config.forexPorts, m_boundForex)) {
        for (int fd : m_listeners)
            ::close(fd);
        m_listeners.clear();
        m_boundStocks.clear();
        m_boundForex.clear();
        if (error)
            *error = why;
        return false;
    }
    m_stop = false;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

// The accept thread is joined first, so no connection can be added while the live ones are shut
// down. The shutdown wakes threads waiting in poll or send, which lets Reap(true) join them. A
// second call finds no thread to join and returns.
void KdsStandin::Stop()
{
    if (!m_acceptThread.joinable())
        return;
    m_stop = true;
    m_acceptThread.join();
    for (const auto& c : Live())
        c->ShutDown();
    Reap(true);
    for (int fd : m_listeners)
        ::close(fd);
    m_listeners.clear();
    std::lock_guard lock(m_lock);
    m_connections.clear();
}

void KdsStandin::AcceptLoop()
{
    std::vector<pollfd> fds;
    for (int fd : m_listeners)
        fds.push_back(pollfd{fd, POLLIN, 0});
    while (!m_stop) {
        Reap(false);
        // Waits 50 ms at most, so that m_stop is noticed and finished threads are joined even when
        // nobody connects.
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        // The poll list keeps the order of m_listeners, which makes i the listener index Admit
        // expects.
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                Admit(fd, i);
        }
    }
}

// Serves a new connection on its own thread, or closes it at once when as
// many as allowed are served already.
void KdsStandin::Admit(int fd, std::size_t listener)
{
    constexpr std::size_t kKeptPorts = 4096;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A client that stops reading cannot hold its thread in a send.
    const auto limit = m_config.stallTimeout;
    // The limit in milliseconds is split into seconds and microseconds: 2500 becomes 2 s and
    // 500000 us.
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>(limit.count() % 1000 * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    // With two stock ports, listener 1 is the second of them and listener 2 is the first forex
    // port.
    c->forexPort = listener >= m_boundStocks.size();
    c->port = c->forexPort ? m_boundForex[listener - m_boundStocks.size()] : m_boundStocks[listener];
    std::lock_guard lock(m_lock);
    // Counted before the limit is tested, so clients that are then refused are included.
    ++m_acceptedCount;
    // The list of ports stops growing at its bound, while m_acceptedCount goes on.
    if (m_acceptedPorts.size() < kKeptPorts)
        m_acceptedPorts.push_back(c->port);
    // A connection whose thread has ended stays listed until the next Reap, but must not take up a
    // place.
    const auto served = std::count_if(m_connections.begin(), m_connections.end(),
                                      [](const std::shared_ptr<Connection>& o) { return !o->ended.load(); });
    if (served >= std::max(1, m_config.maxConnections)) {
        const std::shared_ptr<Connection> idle = OldestIdle();
        if (!idle) {
            ++m_refusedCount;
            ::close(fd);
            m_changed.notify_all();
            return;
        }
        // Its thread ends within a poll; the new client is served meanwhile.
        idle->open = false;
        idle->ShutDown();
        ++m_evictedCount;
    }
    m_connections.push_back(c);
    // The thread holds its own shared_ptr, so the connection outlives its removal from the lists.
    // It is started under m_lock and waits for that lock at its first Script call.
    m_threads.emplace_back(c, std::thread([this, c] { Serve(c); }));
    m_changed.notify_all();
}

// Picks the logged-on connection with the oldest last request, provided that request is at least
// evictIdleAfter old; otherwise returns null. Reads m_connections without locking, so the caller
// must hold m_lock, as Admit does.
std::shared_ptr<KdsStandin::Connection> KdsStandin::OldestIdle() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto idleSince = (now - m_config.evictIdleAfter).count();
    std::shared_ptr<Connection> oldest;
    for (const auto& c : m_connections) {
        if (c->ended || !c->open || !c->loggedOn || c->lastRequest.load() > idleSince)
            continue;
        if (!oldest || c->lastRequest.load() < oldest->lastRequest.load())
            oldest = c;
    }
    return oldest;
}

int KdsStandin::EvictedConnections() const
{
    std::lock_guard lock(m_lock);
    return m_evictedCount;
}

// Moves the finished threads, or with all set every thread, out of m_threads under the lock and
// joins them after releasing it.
void KdsStandin::Reap(bool all)
{
    std::vector<std::thread> done;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (all || it->first->ended) {
                done.push_back(std::move(it->second));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(m_connections, [](const std::shared_ptr<Connection>& c) { return c->ended.load(); });
    }
    // A thread that is still running needs m_lock in Script and Record, so joining it with the
    // lock held could wait for ever.
    for (std::thread& t : done)
        t.join();
}

// Counts threads not yet collected, so one that has finished is included until the next Reap.
int KdsStandin::ServingThreads() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_threads.size());
}

int KdsStandin::RefusedConnections() const
{
    std::lock_guard lock(m_lock);
    return m_refusedCount;
}

// Hands out a copy, so callers can send or shut down without holding m_lock, and the shared
// pointers keep the connections alive meanwhile.
std::vector<std::shared_ptr<KdsStandin::Connection>> KdsStandin::Live() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::shared_ptr<Connection>> out;
    for (const auto& c : m_connections)
        if (c->open)
            out.push_back(c);
    return out;
}

// Gives the time used in answers and ticks. The connection timeouts run on the steady clock, so a
// configured clock does not affect them.
Stamp KdsStandin::Now() const
{
    return m_config.clock ? m_config.clock() : NowInNewYork();
}

// Each round answers released requests, waits for input, adds to the request being received,
// checks the time limits and sends ticks when they are due. The loop ends on Stop, a cleared open
// flag, a closed or failing socket, or a passed limit.
void KdsStandin::Serve(std::shared_ptr<Connection> c)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::uint8_t> buffer;
    buffer.reserve(kRequestBytes);
    const Clock::time_point begun = Clock::now();
    auto lastTick = begun;
    Clock::time_point lastRequest = begun;  // the last whole request
    Clock::time_point partBegun = begun;    // the first byte of the request held in part
    bool anyRequest = false;
    std::vector<std::vector<std::uint8_t>> held;  // requests held unanswered, in order
    const auto typeOf = [](const std::vector<std::uint8_t>& request) {
        Packet rq(kRequestBytes);
        rq.Bytes() = request;
        return rq.I32At(req::type);
    };
    while (!m_stop && c->open) {
        const KdsScript script = Script();
        // Requests whose type the script no longer holds are answered now in order of arrival; on
        // a quiet connection they are dropped unanswered.
        for (auto it = held.begin(); it != held.end();) {
            if (script.heldTypes.count(typeOf(*it))) {
                ++it;
                continue;
            }
            if (!c->quiet)
                Handle(*c, *it);
            it = held.erase(it);
        }
        const int period = std::max(1, script.tickPeriodMs);
        pollfd p{c->fd, POLLIN, 0};
        // Capped at 50 ms even for a long tick period, so a stop, a cleared flag or a changed
        // script is noticed soon.
        const int ready = ::poll(&p, 1, std::min(period, 50));
        if (ready > 0) {
            std::uint8_t chunk[4096];
            // Reads no further than the end of the current request, so the next one waits in the
            // socket and the buffer never holds parts of two.
            const ssize_t n = ::recv(c->fd, chunk, std::min<std::size_t>(sizeof chunk, kRequestBytes - buffer.size()), 0);
            if (n <= 0)
                break;
            // Set by the first byte only; a client that trickles bytes in cannot extend the time
            // allowed for one request.
            if (buffer.empty())
                partBegun = Clock::now();
            buffer.insert(buffer.end(), chunk, chunk + n);
            if (buffer.size() == kRequestBytes) {
                // Recorded before the script is consulted, so requests that are held or never
                // answered still show in Requests and the counts.
                Record(c->port, buffer);
                // Busy from the moment its request is in, not only once it is
                // answered: a client that has just asked is never the one a
                // newcomer takes the place of.
                c->lastRequest = Clock::now().time_since_epoch().count();
                const KdsScript now = Script();  // as the script is now, not as it was before the wait
                // A held request is kept for a later round, whereas one that arrives during a
                // stall is dropped for good.
                if (now.heldTypes.count(typeOf(buffer)))
                    held.push_back(buffer);
                else if (!now.stall && !c->quiet)
                    Handle(*c, buffer);
                buffer.clear();
                anyRequest = true;
                // Taken again after the answer, so the time spent sending it does not count as
                // idle.
                lastRequest = Clock::now();
                c->lastRequest = lastRequest.time_since_epoch().count();
            }
        }
        const auto now = Clock::now();
        // A client that says nothing, or stops in the middle of a request,
        // gives its place to others.
        const bool stalled = (!buffer.empty() && now - partBegun >= m_config.stallTimeout) ||
                             (!anyRequest && now - begun >= m_config.stallTimeout) ||
                             (anyRequest && now - lastRequest >= m_config.idleTimeout);
        if (stalled)
            break;
        // The next period counts from now, so ticks missed during a long answer are skipped and
        // not sent in a burst.
        if (now - lastTick >= std::chrono::milliseconds(period)) {
            lastTick = now;
            if (c->loggedOn && !script.stall && !c->quiet)
                SendTicks(*c);
        }
    }
    // The order matters: open goes first so that Live leaves the connection out, and ended comes
    // last because Reap takes it as leave to join the thread and drop the connection.
    c->open = false;
    c->ShutDown();
    c->Close();
    c->ended = true;
    m_changed.notify_all();
}

// Writes the bytes as one unit under sendLock, so answers, ticks and records injected from other
// threads do not mix. On failure it clears open, and Serve then ends the connection.
void KdsStandin::Send(Connection& c, const std::vector<std::uint8_t>& bytes)
{
    // Fetched before sendLock is taken, so this function never asks for m_lock while holding it.
    const KdsScript script = Script();
    std::lock_guard lock(c.sendLock);
    if (c.fd < 0)
        return;
    // With splitWrites 3, ten bytes go out as 3, 3, 3 and 1; 0 means one piece.
    const std::size_t piece = script.splitWrites ? script.splitWrites : bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        std::size_t sent = 0;
        while (sent < n) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error where SIGPIPE would
            // end the process. The send timeout set in Admit also arrives here as a failure.
            const ssize_t r = ::send(c.fd, bytes.data() + at + sent, n - sent, MSG_NOSIGNAL);
            if (r <= 0) {
                c.open = false;  // a client that does not read (or has gone) is let go
                return;
            }
            sent += static_cast<std::size_t>(r);
        }
        if (script.writeDelayMs > 0 && at + n < bytes.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(script.writeDelayMs));
    }
}

void KdsStandin::Record(int port, const std::vector<std::uint8_t>& bytes)
{
    Packet p(kRequestBytes);
    p.Bytes() = bytes;
    std::lock_guard lock(m_lock);
    const int type = p.I32At(req::type);
    m_requests.push_back(KdsRequestRecord{port, type, p.TextAt(req::ident, req::identWidth), bytes});
    // Keeps only the newest requests, at least one. The counts below are not reduced, so
    // CountRequests can exceed what Requests returns.
    while (m_requests.size() > std::max<std::size_t>(1, m_config.keptRequests))
        m_requests.pop_front();
    ++m_requestCounts[type];
    m_changed.notify_all();
}

// Decodes one whole request and gathers the answer in out, which the end of the function sends.
// Cases that refuse, log off or stay silent return on their own instead, and an unknown type gets
// no answer.
void KdsStandin::Handle(Connection& c, const std::vector<std::uint8_t>& bytes)
{
    Packet rq(kRequestBytes);
    rq.Bytes() = bytes;
    const int type = rq.I32At(req::type);
    const std::string ident = rq.TextAt(req::ident, req::identWidth);
    const KdsScript script = Script();
    const Stamp now = Now();
    // The answer's bytes, in a buffer this connection's thread keeps between
    // answers (a whole history is some hundred kilobytes).
    thread_local std::vector<std::uint8_t> out;
    out.clear();

    auto symbolText = [&](Packet& p, const std::string& symbol) {
        if (script.unterminatedTexts)
            p.Unterminated(rsp::symbol, rsp::symbolWidth);
        else
            p.Text(rsp::symbol, rsp::symbolWidth, symbol);
    };
    // Spreads the bars over records of up to kBarsPerRecord. Each repeats the total, and histMore
    // is 1 on all but the last. One bar more than a record holds gives two records, the second
    // with a count of 1. The do-while makes an empty history one record with count 0.
    auto history = [&](int answerType, const std::string& symbol, const std::vector<Bar>& bars, bool withDate) {
        const int total = static_cast<int>(bars.size());
        out.reserve(out.size() + (bars.size() / kBarsPerRecord + 1) * kResponseBytes);
        std::size_t at = 0;
        do {
            const int count = static_cast<int>(std::min<std::size_t>(kBarsPerRecord, bars.size() - at));
            Packet p = Response(answerType, 0, symbol);
            symbolText(p, symbol);
            p.I32(rsp::histTotal, total);
            // INT_MIN means no override. Any other value is sent as the count, while the bars
            // written remain the real ones.
            p.I32(rsp::histCount, script.historyCountOverride != INT_MIN ? script.historyCountOverride : count);
            for (int i = 0; i < count; ++i)
                PutBar(p, rsp::histBars + static_cast<std::size_t>(i) * kBarBytes, bars[at + i], withDate);
            at += static_cast<std::size_t>(count);
            p.U8(rsp::histMore, at < bars.size() ? 1 : 0);
            Append(out, p);
        } while (at < bars.size());
    };

    switch (type) {
    case kLogon: {
        const std::string user = Lower(rq.TextAt(req::user, req::userWidth));
        // The digest is raw bytes that may include zeros, so it is copied by its width and not
        // read as text.
        std::string digest(reinterpret_cast<const char*>(bytes.data() + req::digest), req::digestWidth);
        auto known = m_config.users.find(user);
        const bool idFits = c.forexPort ? ident == "QRNKV-FX" : ident == "QRNKV-S";
        // Taken before the checks, so a queued outcome is used up even when the password is wrong.
        // A failed password or an ident that does not fit the port then replaces it.
        LogonOutcome outcome = TakeLogonOutcome();
        if (known == m_config.users.end() || CMD5Checksum::GetMD5OfBuffer(known->second) != digest)
            outcome = LogonOutcome::BadPassword;
        else if (!idFits)
            outcome = LogonOutcome::NotAuthorized;
        // A negative logonError leaves out the logon record; the logoff record goes out in each
        // case. Disabled sends both with code 2, BadPassword only the logoff with 404.
        auto refuse = [&](int logonError, int logoffError) {
            if (logonError >= 0)
                Append(out, Response(kLogon, logonError, {}));
            Append(out, Response(kLogoff, logoffError, {}));
            Send(c, out);
            c.open = false;
            c.ShutDown();
        };
        switch (outcome) {
        case LogonOutcome::Accept:
        case LogonOutcome::AcceptWithUpdate:
        case LogonOutcome::AcceptThenQuiet: {
            Packet p = Response(kLogon, 0, {});
            int y, m, d;
            now.Civil(y, m, d);
            const int parts[6] = {y, m, d, now.Hour(), now.Minute(), now.Second()};
            for (int i = 0; i < 6; ++i)
                p.I16(rsp::serverTime + 2 * static_cast<std::size_t>(i), parts[i]);
            if (outcome == LogonOutcome::AcceptWithUpdate) {
                p.I16(rsp::updateFlag, 1);
                p.I32(rsp::updateVersion, script.updateVersion);
                p.F32(rsp::updateSizeKb, 2048.0f);
                p.U8(rsp::updateMandatory, script.updateMandatory ? 1 : 0);
                if (script.unterminatedTexts) {
                    p.Unterminated(rsp::updateUrl, rsp::updateUrlWidth);
                    p.Unterminated(rsp::updateText, rsp::updateTextWidth);
                } else {
                    p.Text(rsp::updateUrl, rsp::updateUrlWidth, script.updateUrl);
                    p.Text(rsp::updateText, rsp::updateTextWidth, "Version 2.0.1 of the stand-in.");
                }
            }
            c.loggedOn = true;
            // Takes effect after this answer: Serve tests quiet before it calls Handle, so the
            // logon itself is still answered.
            c.quiet = outcome == LogonOutcome::AcceptThenQuiet;
            Append(out, p);
            break;
        }
        case LogonOutcome::BadPassword: refuse(-1, 404); return;
        case LogonOutcome::NotAuthorized: refuse(-1, 4); return;
        case LogonOutcome::Disabled: refuse(2, 2); return;
        case LogonOutcome::TryLater: refuse(-1, 1); return;
        // The connection stays open without an answer; having made a request, the client now falls
        // under idleTimeout.
        case LogonOutcome::NeverAnswer: return;
        case LogonOutcome::CloseUnanswered:
            c.open = false;
            c.ShutDown();
            return;
        }
        break;
    }
    case kLogoff:
        if (script.answerLogoff)
            Append(out, Response(kLogoff, 0, {}));
        // Without answerLogoff the buffer is empty and nothing is written, but the connection ends
        // all the same.
        Send(c, out);
        c.open = false;
        c.ShutDown();
        return;
    case kSpec: {
        // A symbol that is unknown and one outside the New York session are both answered with
        // 404.
        const SymbolDetails* d = Serves(ident) ? m_market->Details(ident) : nullptr;
        if (!d) {
            Append(out, Response(kSpec, 404, ident));
            break;
        }
        Packet p = Response(kSpec, 0, ident);
        symbolText(p, ident);
        p.U8(rsp::specRecordType, static_cast<std::uint8_t>(d->recordType));
        if (script.unterminatedTexts)
            p.Unterminated(rsp::specName, rsp::specNameWidth);
        else
            p.Text(rsp::specName, rsp::specNameWidth, "  " + d->name + "  ");
        p.Text(rsp::specCusip, 12, d->cusip, true);
        p.Text(rsp::specIndustry, 6, "IND001", true);
        p.I16(rsp::specStart, d->startYear);
        p.I16(rsp::specStart + 2, script.specMonthZero.count(ident) ? 0 : d->startMonth);
        p.I16(rsp::specStart + 4, d->startDay);
        p.U8(rsp::specExchange, static_cast<std::uint8_t>(d->exchange));
        p.I32(rsp::specShares, d->shares);
        // The float is simply half the shares; the volume, short interest and lot size around it
        // are fixed figures, the same for each symbol.
        p.I32(rsp::specFloat, d->shares / 2);
        p.I32(rsp::specAvgVolume, 5000000);
        p.I32(rsp::specShortInterest, 100000);
        p.U8(rsp::specLotSize, 100);
        p.I32(rsp::specSic, d->sic);
        p.I32(rsp::specDataVersion, d->dataVersion);
        Append(out, p);
        break;
    }
    case kDaily:
    case kDailyFx: {
        // Comes before the symbol check, so any symbol asked for gets these days.
        if (script.endlessHistoryRecords > 0) {
            // A broken server: new days without end, each record saying more follow.
            const std::int64_t first = Stamp::Of(1700, 1, 1).day;
            const std::size_t bars = static_cast<std::size_t>(script.endlessHistoryRecords) * kBarsPerRecord;
            std::vector<Bar> endless(bars);
            for (std::size_t i = 0; i < bars; ++i) {
                endless[i].time.day = first + static_cast<std::int64_t>(i);
                endless[i].open = endless[i].high = endless[i].low = endless[i].close = 100.0;
            }
            history(type, ident, endless, true);
            // The last record starts kResponseBytes before the end of out. history has set its
            // histMore to 0, and the 1 written here promises records that never come.
            const std::size_t last = out.size() - kResponseBytes + rsp::histMore;
            out[last] = 1;
            break;
        }
        if (!Serves(ident)) {
            Append(out, Response(type, 404, ident));
            break;
        }
        // No day after the served clock's: a stock's days before today, a
        // forex pair's up to the one in session.
        const Stamp lastServed = m_market->LastHistoryDayAt(ident, now);
        std::vector<Bar> bars;
        // A stock request names the last day wanted, cut back to lastServed; a forex request names
        // the start and runs up to lastServed.
        if (type == kDaily) {
            const Stamp asked = Stamp::Of(rq.I16At(req::word0), rq.I16At(req::word1), rq.I16At(req::word2));
            bars = m_market->DailyUpTo(ident, std::min(asked, lastServed), rq.I32At(req::word3));
        } else {
            const Stamp from = Stamp::Of(rq.I16At(req::word0), rq.I16At(req::word1), rq.I16At(req::word2),
                                         rq.I16At(req::word3), rq.I16At(req::word4));
            bars = m_market->DailyBetween(ident, from, lastServed);
        }
        history(type, ident, bars, true);
        // Works once per listed symbol. An answer of a single record disappears entirely, because
        // nothing is then left to send.
        if (TakeFirstRecordLost(ident))
            out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kResponseBytes));
        break;
    }
    case kIntra:
    case kIntraFx: {
        if (!Serves(ident)) {
            Append(out, Response(type, 404, ident));
            break;
        }
        std::vector<Bar> bars;
        if (type == kIntra) {
            // Keeps the requested number within 1 to 6: 0 becomes 1 and 10 becomes 6.
            bars = m_market->StockMinutes(ident, now, std::clamp(rq.I32At(req::word3), 1, 6));
        } else {
            const Stamp from = Stamp::Of(rq.I16At(req::word0), rq.I16At(req::word1), rq.I16At(req::word2),
                                         rq.I16At(req::word3), rq.I16At(req::word4));
            bars = m_market->ForexMinutes(ident, from, NewYorkToUtc(now));
        }
        // A copy of the first bar is put in front, and only that copy gets the impossible date
        // below, so the real bars still arrive intact.
        if (script.badIntradayDate && !bars.empty()) {
            Bar bad = bars.front();
            bars.insert(bars.begin(), bad);
        }
        history(type, ident, bars, true);
        if (script.badIntradayDate && !bars.empty()) {
            // The first bar of the first record becomes 31 February.
            const std::size_t at = rsp::histBars;
            Packet p(kResponseBytes);
            // The finished first record is copied out, patched at the month and day offsets PutBar
            // uses, and copied back.
            p.Bytes().assign(out.begin(), out.begin() + kResponseBytes);
            p.I16(at + 2, 2);
            p.I16(at + 4, 31);
            std::copy(p.Bytes().begin(), p.Bytes().end(), out.begin());
        }
        // Runs after the date patch, so with both set the record that is lost is the one carrying
        // the bad date.
        if (TakeFirstRecordLost(ident))
            out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kResponseBytes));
        break;
    }
    case kQuote:
    case kQuoteFx: {
        const int action = rq.I32At(req::word0);
        // Action 2 ends the watch without an answer; any other value starts it and is answered
        // with a quote.
        if (action == 2) {
            c.watched.erase(ident);
            return;
        }
        if (!Serves(ident)) {
            Append(out, Response(type, 404, ident));
            break;
        }
        // Only served symbols get here, so SendTicks need not check them again.
        c.watched.insert(ident);
        const double price = m_market->PriceAt(ident, now.Seconds());
        const std::vector<Bar> day = m_market->DailyUpTo(ident, m_market->LastHistoryDayAt(ident, now), 1);
        const double last = script.zeroPricedQuotes ? 0.0 : price;
        // The close of the last served day is used as the open, or the current price when there is
        // no history.
        const double open = script.zeroPricedQuotes ? 0.0 : (day.empty() ? last : day.back().close);
        Packet p = Response(type, 0, ident);
        symbolText(p, ident);
        p.F64(rsp::quoteOpen, open);
        // An open of 100 and a last of 101 give a high of 101.202 and a low of 99.8, so both
        // prices always lie within the range.
        p.F64(rsp::quoteHigh, std::max(open, last) * 1.002);
        p.F64(rsp::quoteLow, std::min(open, last) * 0.998);
        p.F64(rsp::quoteLast, last);
        p.F64(rsp::quoteExtra1, last);
        p.F64(rsp::quoteExtra2, last);
        p.I32(rsp::quoteVolume, 12345);
        p.I32(rsp::quoteVolume2, 678);
        p.I16(rsp::quoteMultiplier, 100);
        p.I16(rsp::quoteHour, now.Hour());
        p.I16(rsp::quoteMinute, now.Minute());
        int y, m, d;
        now.Civil(y, m, d);
        // The year travels in one byte as its distance from 2000: 2030 is sent as 30.
        p.U8(rsp::quoteFxDate, static_cast<std::uint8_t>(y - 2000));
        p.U8(rsp::quoteFxDate + 1, static_cast<std::uint8_t>(m));
        p.U8(rsp::quoteFxDate + 2, static_cast<std::uint8_t>(d));
        Append(out, p);
        break;
    }
    case kLookup: {
        std::vector<SymbolDetails> hits = m_market->Lookup(ident);
        // Drops symbols of other sessions, which Serves would refuse in the requests that follow a
        // lookup.
        std::erase_if(hits, [](const SymbolDetails& h) { return !h.session.IsNewYork(); });
        std::size_t at = 0;
        // As with histories, no hits still give one record with count 0, so the client gets an
        // answer.
        do {
            const int count = static_cast<int>(std::min<std::size_t>(kLookupPerRecord, hits.size() - at));
            Packet p = Response(kLookup, 0, ident);
            p.I32(rsp::lookupCount, script.lookupCountOverride != INT_MIN ? script.lookupCountOverride : count);
            for (int i = 0; i < count; ++i) {
                const SymbolDetails& h = hits[at + static_cast<std::size_t>(i)];
                // The text begins one byte into its entry; the byte before it is not set here.
                const std::size_t entry = rsp::lookupEntries + static_cast<std::size_t>(i) * rsp::lookupEntryBytes + 1;
                if (script.unterminatedTexts)
                    p.Unterminated(entry, 80);
                else
                    p.Text(entry, 80, h.symbol + " " + h.name + " (" + h.exchangeLetter + ")");
            }
            at += static_cast<std::size_t>(count);
            p.U8(rsp::lookupMore, at < hits.size() ? 1 : 0);
            Append(out, p);
        } while (at < hits.size());
        break;
    }
    case kUserInfo:
        if (script.answerUserInfo)
            Append(out, Response(kUserInfo, 0, {}));
        break;
    default:
        break;
    }
    if (!out.empty())
        Send(c, out);
}

// Knows is asked first, so SessionOf is not called for a symbol the market lacks.
bool KdsStandin::Serves(const std::string& symbol) const
{
    return m_market->Knows(symbol) && m_market->SessionOf(symbol).IsNewYork();
}

// Builds the ticks for all watched symbols and sends them as one block. It runs on the
// connection's own thread, which also changes the watch list.
void KdsStandin::SendTicks(Connection& c)
{
    const KdsScript script = Script();
    const Stamp now = Now();
    std::vector<std::uint8_t> out;
    for (const std::string& symbol : c.watched) {
        for (int k = 0; k < std::max(1, script.ticksPerPeriod); ++k) {
            // Further ticks of a batch take the price k seconds ahead, although they all carry the
            // same time.
            const double price = m_market->PriceAt(symbol, now.Seconds() + k);
            Bar bar;
            bar.time = now;
            bar.open = bar.high = bar.low = bar.close = price;
            bar.high = price * 1.0001;
            bar.low = price * 0.9999;
            bar.volume = m_market->IsForex(symbol) ? 0 : 10;
            bar.splitFactor = 0;
            // The number runs across symbols and connections: with zeroPricedTickEvery 5, the
            // server's 5th, 10th and 15th ticks have zero prices, whoever receives them.
            const int sent = ++m_ticksSent;
            if (script.zeroPricedTickEvery > 0 && sent % script.zeroPricedTickEvery == 0) {
                bar.open = bar.high = bar.low = bar.close = 0.0;
                ++m_zeroTicksSent;
            }
            Packet p = Response(kWatch, 0, symbol);
            PutBar(p, rsp::watchBar, bar, false);
            Append(out, p);
        }
    }
    if (!out.empty())
        Send(c, out);
}

// Replaces the whole script, including the queued logon outcomes and the list of records still to
// be lost. A thread sees the change at its next Script call.
void KdsStandin::SetScript(const KdsScript& script)
{
    std::lock_guard lock(m_lock);
    m_script = script;
}

KdsScript KdsStandin::Script() const
{
    std::lock_guard lock(m_lock);
    return m_script;
}

// Tests and removes the symbol under one lock, so two connections asking for it at once cannot
// both lose a record.
bool KdsStandin::TakeFirstRecordLost(const std::string& symbol)
{
    std::lock_guard lock(m_lock);
    return m_script.firstRecordLost.erase(symbol) > 0;
}

LogonOutcome KdsStandin::TakeLogonOutcome()
{
    std::lock_guard lock(m_lock);
    if (m_script.nextLogons.empty())
        return m_script.logon;
    const LogonOutcome next = m_script.nextLogons.front();
    m_script.nextLogons.erase(m_script.nextLogons.begin());
    return next;
}

std::vector<KdsRequestRecord> KdsStandin::Requests() const
{
    std::lock_guard lock(m_lock);
    return {m_requests.begin(), m_requests.end()};
}

int KdsStandin::CountRequests(int type) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_requestCounts.find(type);
    return it == m_requestCounts.end() ? 0 : it->second;
}

// Returns at once when enough requests are counted already, else sleeps until Record signals a new
// one or the time runs out, which gives false.
bool KdsStandin::WaitForRequests(int type, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] {
        const auto it = m_requestCounts.find(type);
        return it != m_requestCounts.end() && it->second >= count;
    });
}

// Clears the records and the counts together, so a later WaitForRequests counts from zero.
void KdsStandin::ClearRequests()
{
    std::lock_guard lock(m_lock);
    m_requests.clear();
    m_requestCounts.clear();
}

int KdsStandin::OpenConnections() const
{
    return static_cast<int>(Live().size());
}

int KdsStandin::AcceptedConnections() const
{
    std::lock_guard lock(m_lock);
    return m_acceptedCount;
}

// Refused clients help to reach the count too, since Admit counts them before it tests the limit.
bool KdsStandin::WaitForAccepted(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_acceptedCount >= count; });
}

std::vector<int> KdsStandin::AcceptedPorts() const
{
    std::lock_guard lock(m_lock);
    return m_acceptedPorts;
}

// Pushes an unrequested record with the server's time to the open connections, from the caller's
// thread; sendLock in Send keeps it from splitting an answer.
void KdsStandin::InjectHalvix(int type)
{
    Packet p = Response(type, 0, {});
    const Stamp now = Now();
    int y, m, d;
    now.Civil(y, m, d);
    const int parts[6] = {y, m, d, now.Hour(), now.Minute(), now.Second()};
    for (int i = 0; i < 6; ++i)
        p.I16(rsp::halvixTime + 2 * static_cast<std::size_t>(i), parts[i]);
    for (const auto& c : Live())
        Send(*c, p.Bytes());
}

void KdsStandin::InjectError(int type, int code, const std::string& symbol)
{
    const Packet p = Response(type, code, symbol);
    for (const auto& c : Live())
        Send(*c, p.Bytes());
}

void KdsStandin::InjectGarbage(std::size_t bytes)
{
    std::vector<std::uint8_t> junk(bytes);
    // A fixed non-zero seed makes the bytes the same on each run; from zero, the shifts and xors
    // below would yield only zeros.
    std::uint32_t x = 2463534242u;
    for (auto& b : junk) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    InjectRaw(junk);
}

// Reaches connections that have not logged on as well, as Live tests only the open flag.
void KdsStandin::InjectRaw(const std::vector<std::uint8_t>& bytes)
{
    for (const auto& c : Live())
        Send(*c, bytes);
}

void KdsStandin::CloseAll()
{
    for (const auto& c : Live()) {
        // Cleared before the wait for sendLock, so that Serve begins no further round. The serving
        // threads close the sockets themselves afterwards.
        c->open = false;
        std::lock_guard send(c->sendLock);  // a reply under way is sent whole
        c->ShutDown();
    }
}

void KdsStandin::InjectCutRecord(std::size_t bytes)
{
    Packet p = Response(kWatch, 0, "EURUSD");
    // A size beyond the record's length sends it whole. The connection stays open, so whatever is
    // sent next follows directly on the cut record.
    const std::size_t kept = std::min(bytes, p.Bytes().size());
    InjectRaw(std::vector<std::uint8_t>(p.Bytes().begin(), p.Bytes().begin() + static_cast<std::ptrdiff_t>(kept)));
}

// Sends the first half of a tick record and then ends the connections, so the rest never follows;
// InjectCutRecord, by contrast, leaves them open.
void KdsStandin::CloseMidRecord()
{
    Packet p = Response(kWatch, 0, "EURUSD");
    std::vector<std::uint8_t> half(p.Bytes().begin(), p.Bytes().begin() + kResponseBytes / 2);
    for (const auto& c : Live())
        Send(*c, half);
    CloseAll();
}

} // namespace standin
