// A simulated world for the data-server connection: a clock that jumps from
// event to event, the connection's timers on it, and a scripted server behind
// the connection's transport interface. Bytes travel at a set bandwidth in
// pieces of at most 64 KB; a server's link holds at most a socket buffer's
// worth of unread bytes, so a flooding server is held back by a client that
// stops reading, as TCP holds it back. Minutes of traffic take milliseconds.
//
//   World world;
//   Server server(world);
//   Client client(world, server, config);
//   client.LogOn();
//   world.RunFor(60s);
#pragma once

#include "marketdata/KDSResponse.h"
#include "marketdata/connection/KDSConnection.h"
#include "marketdata/connection/KDSResponseQueue.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace qrn::test::sim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Bytes = std::vector<std::uint8_t>;

class World {
public:
    TimePoint Now() const { return m_now; }
    void At(TimePoint when, std::function<void()> what)
    {
        m_events.push(Event{std::max(when, m_now), m_sequence++, std::move(what)});
    }
    void After(Clock::duration delay, std::function<void()> what) { At(m_now + delay, std::move(what)); }

    // Runs every event due up to `until`; the clock then stands there.
    void RunUntil(TimePoint until)
    {
        while (!m_events.empty() && m_events.top().when <= until)
            RunNext();
        m_now = std::max(m_now, until);
    }
    void RunFor(Clock::duration span) { RunUntil(m_now + span); }
    // Runs events until `done` holds (looked at after each) or `limit` has passed.
    bool RunUntil(const std::function<bool()>& done, Clock::duration limit)
    {
        const TimePoint end = m_now + limit;
        while (!done()) {
            if (m_events.empty() || m_events.top().when > end) {
                m_now = end;
                return done();
            }
            RunNext();
        }
        return true;
    }

private:
    struct Event {
        TimePoint when;
        std::uint64_t sequence;
        std::function<void()> what;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const
        {
            return a.when != b.when ? a.when > b.when : a.sequence > b.sequence;
        }
    };
    void RunNext()
    {
        Event e = m_events.top();
        m_events.pop();
        m_now = e.when;
        e.what();
    }

    std::priority_queue<Event, std::vector<Event>, Later> m_events;
    TimePoint m_now{std::chrono::hours(1000)};
    std::uint64_t m_sequence = 0;
};

class Timers : public KDSTimers {
public:
    explicit Timers(World& world) : m_world(world) {}
    TimePoint Now() const override { return m_world.Now(); }
    void Arm(KDSTimer timer, TimePoint due) override
    {
        const std::size_t i = static_cast<std::size_t>(timer);
        const std::uint64_t arming = ++m_arming[i];
        m_world.At(due, [this, timer, i, arming] {
            if (m_arming[i] == arming && m_listener)
                m_listener->OnTimer(timer);
        });
    }
    void Disarm(KDSTimer timer) override { ++m_arming[static_cast<std::size_t>(timer)]; }

private:
    World& m_world;
    std::array<std::uint64_t, static_cast<std::size_t>(KDSTimer::Count)> m_arming{};
};

class Server;

// One connection between a client's transport and the server.
struct Link : std::enable_shared_from_this<Link> {
    KDSTransport::Listener* client = nullptr;
    bool up = false;
    bool closed = false;         // by the client
    bool closedByServer = false;
    bool reading = false;
    bool pumping = false;
    std::deque<std::uint8_t> toClient;  // sent by the server, not yet read
    // Makes more bytes for the client while its buffer has room (a flood):
    // appends them and says whether more may come.
    std::function<bool(Bytes& out)> producer;
    std::vector<KDSRequest> requests;  // received by the server
    bool loggedOn = false;
};

class Server {
public:
    static constexpr std::size_t kSocketBuffer = 256 * 1024;
    static constexpr std::size_t kReadPiece = 64 * 1024;

    explicit Server(World& world) : m_world(world) {}

    // What the server does; tests change it while the world runs.
    bool nameResolves = true;    // the host name can be looked up
    bool accepting = true;       // connections are accepted
    bool answersConnects = true; // false: a connect is neither accepted nor refused
    bool silent = false;         // requests are read and nothing is answered
    int closeAtLogons = 0;       // the next this many logon requests are answered by closing the connection
    double bytesPerSecond = 100e6;
    std::size_t readPiece = kReadPiece;  // the most bytes the client reads at once
    Clock::duration latency = std::chrono::microseconds(200);
    COleDateTime startTime{2026, 3, 4, 10, 0, 17};  // the server clock at the world's start
    // Requests other than logon and keep-alive; may answer through Write.
    std::function<void(Link&, const KDSRequest&)> onRequest;

    int Logons() const { return m_logons; }
    std::vector<std::shared_ptr<Link>> Links() const { return {m_links.begin(), m_links.end()}; }

    // Bytes to one client.
    void Write(Link& link, const Bytes& bytes)
    {
        if (link.closed || link.closedByServer)
            return;
        link.toClient.insert(link.toClient.end(), bytes.begin(), bytes.end());
        Pump(link);
    }
    void Write(Link& link, const KDSResponse& record)
    {
        Write(link, Bytes(record.Data(), record.Data() + KDSResponse::kSize));
    }
    void WriteAll(const KDSResponse& record)
    {
        for (const auto& link : Links())
            Write(*link, record);
    }
    // Closes every connection after the bytes already written.
    void CloseAll()
    {
        for (const auto& link : Links()) {
            link->closedByServer = true;
            Pump(*link);
        }
        m_links.clear();
    }

    KDSResponse LogonAnswer() const
    {
        KDSResponse r;
        r.SetType(KDSRequest::LOGON);
        const COleDateTime now = ServerNow();
        const int parts[6] = {now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                              now.GetSecond()};
        r.SetServerTime(parts);
        return r;
    }
    COleDateTime ServerNow() const
    {
        const double days = std::chrono::duration<double>(m_world.Now() - m_begun).count() / 86400.0;
        return COleDateTime(startTime.m_dt + days);
    }

    // ---- The transport's side ----------------------------------------------------
    std::shared_ptr<Link> Connect(KDSTransport::Listener* client)
    {
        auto link = std::make_shared<Link>();
        link->client = client;
        link->up = true;
        m_links.insert(link);
        return link;
    }
    void Disconnect(const std::shared_ptr<Link>& link)
    {
        link->closed = true;
        m_links.erase(link);
    }
    void Receive(const std::shared_ptr<Link>& link, const KDSRequest& request)
    {
        if (link->closed || link->closedByServer)
            return;
        link->requests.push_back(request);
        if (silent)
            return;
        switch (request.GetRequestType()) {
        case KDSRequest::LOGON:
            if (closeAtLogons > 0) {
                --closeAtLogons;
                link->closedByServer = true;
                Pump(*link);
                m_links.erase(link);
                return;
            }
            ++m_logons;
            link->loggedOn = true;
            Write(*link, LogonAnswer());
            return;
        case KDSRequest::USERINFO: {
            KDSResponse r;
            r.SetType(KDSRequest::USERINFO);
            Write(*link, r);
            return;
        }
        default:
            if (onRequest)
                onRequest(*link, request);
        }
    }
    // Hands the client what it may read now, a piece at a time at the
    // link's bandwidth; tells it when the server has closed and all is read.
    void Pump(Link& link)
    {
        if (link.pumping || link.closed || !link.reading)
            return;
        Refill(link);
        if (link.toClient.empty()) {
            if (link.closedByServer) {
                link.closed = true;
                link.client->OnLinkLost(0, false);
            }
            return;
        }
        const std::size_t n = std::min(readPiece, link.toClient.size());
        link.pumping = true;
        const auto transfer = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(n) / bytesPerSecond));
        m_world.After(transfer + latency, [this, self = link.shared_from_this(), n] {
            self->pumping = false;
            if (self->closed || !self->reading)
                return;
            Bytes piece(self->toClient.begin(), self->toClient.begin() + static_cast<std::ptrdiff_t>(n));
            self->toClient.erase(self->toClient.begin(), self->toClient.begin() + static_cast<std::ptrdiff_t>(n));
            self->client->OnReceived(piece.data(), piece.size());
            Pump(*self);
        });
    }

private:
    void Refill(Link& link)
    {
        Bytes more;
        while (link.producer && link.toClient.size() < kSocketBuffer && !link.closedByServer) {
            more.clear();
            const bool again = link.producer(more);
            link.toClient.insert(link.toClient.end(), more.begin(), more.end());
            if (!again)
                link.producer = nullptr;
        }
    }

    World& m_world;
    TimePoint m_begun = m_world.Now();
    std::set<std::shared_ptr<Link>> m_links;
    int m_logons = 0;
};

// The client's end of the links: opens them on the server after the
// look-up and connect take their latency; a name that does not resolve is
// never answered, a server that does not accept refuses.
class Transport : public KDSTransport {
public:
    Transport(World& world, Server& server) : m_world(world), m_server(server) {}
    ~Transport() override { Close(false); }

    void Open(const std::string&, std::uint16_t) override
    {
        Close(false);
        openTimes.push_back(m_world.Now());
        const std::uint64_t attempt = ++m_attempt;
        m_world.After(m_server.latency, [this, attempt] {
            if (attempt != m_attempt || !m_server.nameResolves)
                return;  // a look-up that never ends
            m_listener->OnLookedUp();
            m_world.After(m_server.latency, [this, attempt] {
                if (attempt != m_attempt || !m_server.answersConnects)
                    return;  // a connect that is never answered
                if (!m_server.accepting) {
                    m_attempt++;
                    m_listener->OnOpenFailed(10061, false);
                    return;
                }
                m_link = m_server.Connect(m_listener);
                m_listener->OnConnected();
            });
        });
    }
    void Send(const KDSRequest& record) override
    {
        if (!m_link)
            return;
        sent.push_back(record);
        sentTimes.push_back(m_world.Now());
        std::shared_ptr<Link> link = m_link;
        m_world.After(m_server.latency, [this, link, record] { m_server.Receive(link, record); });
    }
    void SetReading(bool reading) override
    {
        if (!m_link)
            return;
        m_link->reading = reading;
        m_server.Pump(*m_link);
    }
    void Close(bool) override
    {
        ++m_attempt;
        if (m_link)
            m_server.Disconnect(m_link);
        m_link.reset();
    }

    Link* Current() const { return m_link.get(); }

    std::vector<TimePoint> openTimes;
    std::vector<KDSRequest> sent;
    std::vector<TimePoint> sentTimes;

private:
    World& m_world;
    Server& m_server;
    std::shared_ptr<Link> m_link;
    std::uint64_t m_attempt = 0;
};

// One client: the connection with its parts, what it announced, and the
// records it handed to the worker.
class Client {
public:
    Client(World& world, Server& server, const KDSClientConfig& config, std::uint64_t seed = 0)
        : timers(world), transport(world, server), clock(COleDateTime(2000, 1, 1, 0, 0, 0)),
          queue(config.queuedRecordLimit), m_world(world)
    {
        KDSConnection::Effects effects;
        effects.statusChanged = [this](const KDSConnectionStatus& s, KDSConnection::Announce how) {
            changes.push_back({s, how, m_world.Now()});
        };
        effects.deliver = [this](const KDSResponse& r) { return queue.Push(r); };
        effects.keepAliveMinute = [this] {
            ++keepAliveMinutes;
            if (sendsKeepAlive) {
                KDSRequest request;
                request.SetRequestType(KDSRequest::USERINFO);
                connection->Post(KDS_REQUEST_SPEC, std::make_unique<KDSRequest>(request));
            }
        };
        effects.appMode = [] { return 1; };
        connection = std::make_unique<KDSConnection>(transport, timers, clock, std::move(effects), seed);
        connection->SetConfig(config);
    }

    struct Change {
        KDSConnectionStatus status;
        KDSConnection::Announce how;
        TimePoint at;
    };

    bool LogOn() { return connection->Logon("demo@qrnkv.example", "0123456789abcdef0123456789abcdef"); }
    // The response worker's turn: takes every waiting record.
    std::vector<KDSResponse> TakeDelivered()
    {
        std::vector<KDSResponse> batch;
        if (queue.TakeAll(batch))
            connection->ReadAgain();
        return batch;
    }
    // The status messages the main window got.
    std::vector<KDSConnectionStatus> Messages() const
    {
        std::vector<KDSConnectionStatus> out;
        for (const Change& c : changes)
            if (c.how == KDSConnection::Announce::Message)
                out.push_back(c.status);
        return out;
    }
    int CountSent(int type) const
    {
        return static_cast<int>(std::count_if(transport.sent.begin(), transport.sent.end(),
                                              [type](const KDSRequest& r) { return r.GetRequestType() == type; }));
    }
    KDSConnectionState State() const { return connection->Status().state; }

    Timers timers;
    Transport transport;
    KDSServerClock clock;
    KDSResponseQueue queue;
    std::unique_ptr<KDSConnection> connection;
    std::vector<Change> changes;
    int keepAliveMinutes = 0;
    bool sendsKeepAlive = true;  // the main window answers the keep-alive minute with a request

private:
    World& m_world;
};

// Records of a daily history answer for `symbol`, with `count` bars each
// (all dated `month`/`day`), the first record's first bar carrying `first`
// as its volume so that records can be told apart.
inline KDSResponse HistoryRecord(const std::string& symbol, int month, int day, std::int32_t mark, bool more,
                                 int count = KDSResponse::kHistoryRecordCapacity)
{
    std::vector<KDSDataRecord> bars(static_cast<std::size_t>(count));
    for (KDSDataRecord& bar : bars) {
        bar.year = 2026;
        bar.month = static_cast<std::int16_t>(month);
        bar.day = static_cast<std::int16_t>(day);
        bar.open = 1.0842;
        bar.high = 1.0871;
        bar.low = 1.0815;
        bar.close = 1.0853;
        bar.volume = 1000;
        bar.splitFactor = 10000;
    }
    if (!bars.empty())
        bars.front().volume = mark;
    KDSResponse r;
    r.SetType(KDSRequest::DAILYHISTORY_FX);
    r.SetSymbol(symbol);
    r.SetHistory(1000000000, bars.data(), count, more);
    return r;
}

inline std::int32_t MarkOf(const KDSResponse& record)
{
    return record.GetHistoryRecord(0).volume;
}

} // namespace qrn::test::sim
