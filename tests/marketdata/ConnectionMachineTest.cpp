// The data-server connection against a scripted server that breaks it, in
// simulated time: a record cut where the stream holds a 1, a logoff nobody
// asked for, a server that falls silent (noticed by the connection, or by the
// answers it owes), a minute-long flood, a hundred clients losing one server
// at once, "Work Offline" while reconnecting, a name that never resolves, and
// what the log says of a server that sends too slowly and of a connect never
// answered. Each case ends with the status the user sees (what the connection
// published last, and the main window's last status message) equal to the
// connection's state.
#include "foundation/Log.h"
#include "marketdata/connection/KDSRecordCheck.h"
#include "tests/marketdata/SimulatedDataServer.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <functional>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define QRN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QRN_TEST_ASAN 1
#endif
#endif
#if defined(QRN_TEST_ASAN)
// The sanitizer's allocator replaces malloc; it counts what it holds.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace qrn::test::sim;
using namespace std::chrono_literals;
using State = KDSConnectionState;

// Bytes the process has allocated and not freed.
std::size_t HeapInUse()
{
#if defined(QRN_TEST_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

KDSClientConfig SimConfig()
{
    KDSClientConfig config;
    config.host = "kds.example";
    config.appMode = [] { return 1; };
    return config;
}

// A world, its server and its clients.
struct Scene {
    World world;
    Server server{world};
    std::vector<std::unique_ptr<Client>> clients;

    Client& NewClient(const KDSClientConfig& config = SimConfig())
    {
        clients.push_back(std::make_unique<Client>(world, server, config));
        return *clients.back();
    }
    // Logged on, every message of it handled.
    bool LogOn(Client& c)
    {
        c.LogOn();
        return world.RunUntil([&] { return c.State() == State::LoggedOn; }, 5s);
    }
    bool RunUntilState(Client& c, State state, Clock::duration limit)
    {
        return world.RunUntil([&] { return c.State() == state; }, limit);
    }
};

// What the user sees is the connection's state: the last change it published
// is its state now, and when that change was announced, the main window's
// last status message says the same.
void ExpectUserSeesTheState(const Client& c, State expected)
{
    const KDSConnectionStatus now = c.connection->Status();
    EXPECT_EQ(now.state, expected) << ConnectionStateWord(now.state) << " instead of " << ConnectionStateWord(expected);
    EXPECT_EQ(now.online, OnlineStatusOf(now.state, now.online));
    ASSERT_FALSE(c.changes.empty());
    EXPECT_EQ(c.changes.back().status, now) << "the last change published is the state";
    const std::vector<KDSConnectionStatus> messages = c.Messages();
    if (c.changes.back().how == KDSConnection::Announce::Message) {
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().online, now.online);
        EXPECT_EQ(messages.back().MessageParam(), now.MessageParam());
    }
}

int CountMessages(const Client& c, State state)
{
    int n = 0;
    for (const KDSConnectionStatus& s : c.Messages())
        n += s.state == state ? 1 : 0;
    return n;
}

Bytes BytesOf(const KDSResponse& r)
{
    return Bytes(r.Data(), r.Data() + KDSResponse::kSize);
}

// Lines of the error (or another) log holding `text` while the scope lives.
class ErrorLog {
public:
    explicit ErrorLog(LogLevel level = LogLevel::Error) : m_level(level), m_path(m_folder.File("log.txt"))
    {
        EXPECT_TRUE(LogStreams::Instance().Open(m_level, m_path));
    }
    ~ErrorLog() { LogStreams::Instance().Close(m_level); }
    int Count(const std::string& text)
    {
        LogStreams::Instance().Close(m_level);
        int n = 0;
        for (const std::string& line : qrn::test::ReadFileLines(m_path))
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    LogLevel m_level;
    qrn::test::TempDir m_folder;
    std::string m_path;
};

// ---- A cut on a 1 ---------------------------------------------------------------------------

// The server sends whole records, then one cut short where the stream after
// it holds a 1 (the month of a January bar): the marker of the record the
// client reads next passes, and so does its type (the bar's day, 3, is the
// daily-history type). The record's other fields cannot be what that type
// allows, so the connection is dropped once, nothing read out of step
// reaches the charts, and the client logs on again.
TEST(ConnectionMachineTest, ACutOnAFieldHoldingOneIsCaughtOnceAndTheConnectionMadeAgain)
{
    Scene s;
    Client& c = s.NewClient();
    ASSERT_TRUE(s.LogOn(c));
    ErrorLog log;

    constexpr int kWhole = 5;
    constexpr int kAfter = 300;  // some 6,300 bars that would be misread
    const std::size_t monthOfFirstBar = KDSResponse::kHistoryRecordsAt + 2;
    const std::size_t kept = KDSResponse::kSize - monthOfFirstBar;
    Bytes stream;
    for (int i = 0; i < kWhole; ++i) {
        const Bytes whole = BytesOf(HistoryRecord("EURUSD", 1, 3, i, true));
        stream.insert(stream.end(), whole.begin(), whole.end());
    }
    const Bytes cut = BytesOf(HistoryRecord("EURUSD", 1, 3, kWhole, true));
    stream.insert(stream.end(), cut.begin(), cut.begin() + static_cast<std::ptrdiff_t>(kept));
    for (int i = kWhole + 1; i <= kWhole + kAfter; ++i) {
        const Bytes whole = BytesOf(HistoryRecord("EURUSD", 1, 3, i, i < kWhole + kAfter));
        stream.insert(stream.end(), whole.begin(), whole.end());
    }
    // The two records the client reads after the whole ones: the cut one
    // with the start of the next, then one that begins at that next record's
    // first month.
    KDSResponse joined, misread;
    std::memcpy(joined.Data(), stream.data() + kWhole * KDSResponse::kSize, KDSResponse::kSize);
    std::memcpy(misread.Data(), stream.data() + (kWhole + 1) * KDSResponse::kSize, KDSResponse::kSize);
    ASSERT_EQ(misread.GetMarker(), 1) << "the cut lands on a 1";
    ASSERT_EQ(misread.GetType(), KDSRequest::DAILYHISTORY) << "and on a type that exists";
    ASSERT_EQ(misread.GetError(), 0);
    EXPECT_NE(KDSRecordCheck::Problem(misread), "");
    const bool joinedPasses = KDSRecordCheck::Problem(joined).empty();

    s.server.Write(*c.transport.Current(), stream);
    ASSERT_TRUE(s.RunUntilState(c, State::Reconnecting, 5s));
    ExpectUserSeesTheState(c, State::Reconnecting);
    std::vector<KDSResponse> delivered = c.TakeDelivered();
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(kWhole + (joinedPasses ? 1 : 0)));
    for (int i = 0; i < kWhole; ++i)
        EXPECT_EQ(MarkOf(delivered[static_cast<std::size_t>(i)]), i);

    ASSERT_TRUE(s.RunUntilState(c, State::LoggedOn, 10s));
    EXPECT_EQ(s.server.Logons(), 2);
    EXPECT_TRUE(c.TakeDelivered().empty()) << "nothing of the rest of the old stream";
    EXPECT_EQ(log.Count("the stream is out of step"), 1);
    ExpectUserSeesTheState(c, State::LoggedOn);
}

// ---- A logoff nobody asked for ---------------------------------------------------------------

// A logoff answer with error 0 that the user did not ask for ends the session
// visibly and the client logs on again; one with error 7 (the user logged on
// elsewhere) ends it as a duplicate logon: the user is asked, and the client
// does not log on by itself (two sessions of one user would throw each other
// off for ever). Nothing sent after the logoff is read.
TEST(ConnectionMachineTest, AnUnaskedLogoffEndsTheSessionVisibly)
{
    struct Case {
        std::int32_t error;
        State after;
        int status;
        State finally;
        int logons;
    } cases[] = {
        {KDS_ERROR_OK, State::Reconnecting, ONLINE_NOT_CONNECTED, State::LoggedOn, 2},
        {KDS_ERROR_DUPLICATE_USER, State::Disconnected, ONLINE_DUPLICATE, State::Disconnected, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.error);
        Scene s;
        Client& c = s.NewClient();
        ASSERT_TRUE(s.LogOn(c));
        KDSResponse logoff;
        logoff.SetType(KDSRequest::LOGOFF);
        logoff.SetError(k.error);
        Bytes bytes = BytesOf(logoff);
        const Bytes after = BytesOf(HistoryRecord("EURUSD", 1, 5, 1, false));
        bytes.insert(bytes.end(), after.begin(), after.end());
        s.server.Write(*c.transport.Current(), bytes);

        ASSERT_TRUE(s.world.RunUntil([&] { return c.State() != State::LoggedOn; }, 1s));
        EXPECT_EQ(c.State(), k.after);
        EXPECT_EQ(c.connection->Status().online, k.status);
        ExpectUserSeesTheState(c, k.after);
        EXPECT_TRUE(c.TakeDelivered().empty());

        s.world.RunFor(10min);
        EXPECT_EQ(s.server.Logons(), k.logons);
        ExpectUserSeesTheState(c, k.finally);
    }
}

// ---- A silent server --------------------------------------------------------------------------

// A server that keeps the connection and falls silent is asked at once when
// nothing has come for the keep-alive period and its margin (not at the next
// minute of the server clock), and dropped when that goes unanswered too;
// with the main window's keep-alives the silence is noticed no later.
TEST(ConnectionMachineTest, ASilentServerIsProbedAtOnceAndDroppedWhenItStaysSilent)
{
    const KDSClientConfig config = SimConfig();
    const Clock::duration idle = config.minute * KeepAliveEveryMinutes(false) + config.keepAliveMargin;
    for (const bool keepAlives : {false, true}) {
        SCOPED_TRACE(keepAlives ? "with the main window's keep-alives" : "the connection's own probe");
        Scene s;
        Client& c = s.NewClient(config);
        c.sendsKeepAlive = keepAlives;
        ASSERT_TRUE(s.LogOn(c));
        const TimePoint lastHeard = s.world.Now();
        const std::size_t sentBefore = c.transport.sent.size();
        s.server.silent = true;

        ASSERT_TRUE(s.RunUntilState(c, State::Reconnecting, 20min));
        const Clock::duration noticed = s.world.Now() - lastHeard;
        EXPECT_LE(noticed, idle + config.stallTimeout + 1ms);
        ExpectUserSeesTheState(c, State::Reconnecting);
        if (!keepAlives) {
            ASSERT_EQ(c.transport.sent.size(), sentBefore + 1) << "one probe";
            EXPECT_EQ(c.transport.sent.back().GetRequestType(), KDSRequest::USERINFO);
            EXPECT_EQ(c.transport.sentTimes.back(), lastHeard + idle) << "asked at once, not at a minute's tick";
            EXPECT_EQ(s.world.Now(), c.transport.sentTimes.back() + config.stallTimeout);
        }

        s.server.silent = false;
        ASSERT_TRUE(s.RunUntilState(c, State::LoggedOn, 20s));
        ExpectUserSeesTheState(c, State::LoggedOn);
    }
}

// The client finds the server silent while answers are owed (asked twice,
// nothing at all back) and drops the link: it connects again by itself, and
// an attempt whose connection the server closes at the logon request is
// followed by the next until one logs on. The main window hears only
// "reconnecting" and then "logged on": nothing that asks the user.
TEST(ConnectionMachineTest, ASilentLinkIsMadeAgainByItselfPastAttemptsClosedAtTheirLogon)
{
    Scene s;
    Client& c = s.NewClient();
    ASSERT_TRUE(s.LogOn(c));
    const std::size_t toldBefore = c.Messages().size();
    s.server.closeAtLogons = 2;

    c.connection->RemakeSilentLink();
    ASSERT_TRUE(s.RunUntilState(c, State::LoggedOn, 1min));
    EXPECT_EQ(c.transport.openTimes.size(), 4u) << "the user's logon, two attempts closed at their logon, one more";
    EXPECT_EQ(s.server.Logons(), 2);
    const std::vector<KDSConnectionStatus> all = c.Messages();
    const std::vector<KDSConnectionStatus> told(all.begin() + static_cast<std::ptrdiff_t>(toldBefore), all.end());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.front().state, State::Reconnecting);
    ExpectUserSeesTheState(c, State::LoggedOn);
}

// A silent link found when the connection is no longer logged on (the user
// went offline, or it is being made again already) leaves it as it is.
TEST(ConnectionMachineTest, ASilentLinkFoundWhenNoLongerLoggedOnChangesNothing)
{
    const struct {
        const char* what;
        std::function<void(Scene&, Client&)> meanwhile;
        State state;
    } cases[] = {
        {"offline by choice", [](Scene&, Client& c) { c.connection->Logoff(); }, State::OfflineByChoice},
        {"reconnecting",
         [](Scene& s, Client& c) {
             s.server.silent = true;  // its attempts connect and are never answered
             s.server.CloseAll();
             ASSERT_TRUE(s.RunUntilState(c, State::Reconnecting, 1s));
             ASSERT_TRUE(s.world.RunUntil([&] { return c.transport.Current() != nullptr; }, 10s));
         },
         State::Reconnecting},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Scene s;
        Client& c = s.NewClient();
        ASSERT_TRUE(s.LogOn(c));
        k.meanwhile(s, c);
        const std::size_t changes = c.changes.size();
        const std::size_t opened = c.transport.openTimes.size();
        const bool linked = c.transport.Current() != nullptr;

        c.connection->RemakeSilentLink();
        EXPECT_EQ(c.changes.size(), changes);
        EXPECT_EQ(c.transport.openTimes.size(), opened);
        EXPECT_EQ(c.transport.Current() != nullptr, linked) << "the attempt under way goes on";
        ExpectUserSeesTheState(c, k.state);
    }
}

// ---- A flood ------------------------------------------------------------------------------------

// A server floods history records for a minute, far faster than the response
// worker takes them. The connection stops reading while the worker is behind
// by its limit, so the client holds a bounded number of records (the server's
// socket buffer holds the rest, and the server waits); every record of a
// well-behaved server arrives, in order; and the connection stays logged on
// (a client that does not read is not a server that stalls).
TEST(ConnectionMachineTest, AMinuteLongFloodKeepsTheClientsMemoryBoundedAndLosesNothing)
{
    constexpr auto kFlood = 60s;
    constexpr auto kPerRecord = 500us;  // the worker takes 2,000 records a second
    constexpr std::size_t kMemoryBound = 100u << 20;
    Scene s;
    KDSClientConfig config = SimConfig();
    Client& c = s.NewClient(config);
    ASSERT_TRUE(s.LogOn(c));

    std::int32_t produced = 0;
    const TimePoint floodEnds = s.world.Now() + kFlood;
    s.server.onRequest = [&](Link& link, const KDSRequest& request) {
        if (request.GetRequestType() != KDSRequest::DAILYHISTORY_FX)
            return;
        link.producer = [&](Bytes& out) {
            const bool more = s.world.Now() < floodEnds;
            const Bytes record = BytesOf(HistoryRecord("EURUSD", 2, 10, produced++, more));
            out.insert(out.end(), record.begin(), record.end());
            return more;
        };
        s.server.Pump(link);
    };
    auto request = std::make_unique<KDSRequest>();
    request->SetRequestType(KDSRequest::DAILYHISTORY_FX);
    request->SetSymbol("EURUSD");
    request->SetDate(2026, 1, 1);

    const std::size_t heapBefore = HeapInUse();
    std::size_t heapPeak = heapBefore;
    std::int32_t expected = 0;
    bool inOrder = true;
    bool lastSeen = false;
    bool paused = false;
    std::function<void()> worker = [&] {
        paused = paused || c.connection->ReadingPaused();
        const std::vector<KDSResponse> batch = c.TakeDelivered();
        for (const KDSResponse& r : batch) {
            inOrder = inOrder && MarkOf(r) == expected++;
            lastSeen = !r.GetHistoryMore();
        }
        heapPeak = std::max(heapPeak, HeapInUse());
        s.world.After(std::max<Clock::duration>(kPerRecord * batch.size(), 1ms), worker);
    };
    s.world.After(1ms, worker);
    c.connection->Post(KDS_REQUEST_DAILY, std::move(request));

    ASSERT_TRUE(s.world.RunUntil([&] { return lastSeen; }, kFlood + 10min));
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, produced) << "every record the server sent";
    EXPECT_GE(produced, 100000) << "the flood lasted the minute at the worker's pace";
    EXPECT_TRUE(paused) << "the reader stopped while the worker was behind";
    const std::size_t readPiece = Server::kReadPiece / KDSResponse::kSize + 1;
    EXPECT_LE(c.queue.PeakDepth(), config.queuedRecordLimit + readPiece);
    EXPECT_LT(heapPeak - heapBefore, kMemoryBound);
    EXPECT_EQ(CountMessages(c, State::Reconnecting), 0);
    ExpectUserSeesTheState(c, State::LoggedOn);
}

// ---- A hundred clients --------------------------------------------------------------------------

// A hundred clients lose one server at the same instant. Their delays before
// connecting again are drawn with full jitter, each client from its own
// random source, so they come back spread over the whole first window
// instead of all at the same moment; all are logged on again once the server
// answers.
TEST(ConnectionMachineTest, AHundredClientsLosingOneServerComeBackSpread)
{
    constexpr int kClients = 100;
    constexpr auto kWindow = 100ms;
    Scene s;
    for (int i = 0; i < kClients; ++i)
        ASSERT_TRUE(s.LogOn(s.NewClient()));
    // The opens each client made before the loss: its first attempt after it
    // is the next one, whenever it falls (a full-jitter delay may be zero).
    std::vector<std::size_t> opensBefore;
    for (const auto& c : s.clients)
        opensBefore.push_back(c->transport.openTimes.size());
    const TimePoint lost = s.world.Now();
    s.server.CloseAll();
    s.server.accepting = false;
    s.world.After(20s, [&] { s.server.accepting = true; });
    s.world.RunFor(2min);

    std::vector<Clock::duration> firstDelay;
    for (std::size_t i = 0; i < s.clients.size(); ++i) {
        const auto& c = s.clients[i];
        ASSERT_GT(c->transport.openTimes.size(), opensBefore[i]);
        firstDelay.push_back(c->transport.openTimes[opensBefore[i]] - lost);
        ExpectUserSeesTheState(*c, State::LoggedOn);
    }
    std::sort(firstDelay.begin(), firstDelay.end());
    std::size_t crowded = 0;
    for (std::size_t i = 0, j = 0; i < firstDelay.size(); ++i) {
        while (firstDelay[i] - firstDelay[j] >= kWindow)
            ++j;
        crowded = std::max(crowded, i - j + 1);
    }
    // Evenly spread, about 10 fall in any 100 ms; in lock-step all 100 would.
    EXPECT_LE(crowded, 30u) << "clients crowded into " << kWindow.count() << " ms";
    EXPECT_GE(firstDelay.back() - firstDelay.front(), 500ms);
    EXPECT_LE(firstDelay.back(), SimConfig().reconnectFirstDelay + 1ms);
}

// ---- Work Offline while reconnecting --------------------------------------------------------------

// "Work Offline" while the client connects again by itself stops it, between
// two attempts and during one: no further attempt is made, and the status
// says offline by choice.
TEST(ConnectionMachineTest, WorkOfflineWhileReconnectingStopsIt)
{
    for (const bool duringAnAttempt : {false, true}) {
        SCOPED_TRACE(duringAnAttempt ? "during an attempt" : "between attempts");
        Scene s;
        Client& c = s.NewClient();
        ASSERT_TRUE(s.LogOn(c));
        s.server.CloseAll();
        s.server.silent = duringAnAttempt;  // attempts connect and are never answered
        ASSERT_TRUE(s.RunUntilState(c, State::Reconnecting, 1s));
        if (duringAnAttempt) {
            ASSERT_TRUE(s.world.RunUntil([&] { return c.transport.Current() != nullptr; }, 10s));
        }
        const std::size_t opened = c.transport.openTimes.size();

        c.connection->Logoff();
        s.server.silent = false;
        s.world.RunFor(10min);
        EXPECT_EQ(c.transport.openTimes.size(), opened) << "no attempt after the user chose to work offline";
        EXPECT_EQ(c.transport.Current(), nullptr);
        EXPECT_EQ(s.server.Logons(), 1);
        EXPECT_EQ(c.Messages().back().MessageParam(), 0) << "not announced as reconnecting";
        ExpectUserSeesTheState(c, State::OfflineByChoice);
    }
}

// ---- A name that never resolves ------------------------------------------------------------------

// A look-up that never answers ends at the look-up time-out: the user's
// logon then ends not connected (the logon dialog reports it, so no status
// message goes to the main window); a reconnect series keeps trying, each
// attempt ending at the time-out, and logs on once the name resolves again.
TEST(ConnectionMachineTest, ANameThatNeverResolvesEndsEachAttemptAtTheLookUpTimeOut)
{
    const KDSClientConfig config = SimConfig();
    {
        SCOPED_TRACE("the user's logon");
        Scene s;
        Client& c = s.NewClient(config);
        s.server.nameResolves = false;
        ErrorLog debugLog(LogLevel::Debug);
        const TimePoint asked = s.world.Now();
        ASSERT_TRUE(c.LogOn());
        EXPECT_EQ(c.State(), State::Connecting);
        ASSERT_TRUE(s.RunUntilState(c, State::Disconnected, 1min));
        EXPECT_EQ(s.world.Now() - asked, config.lookUpTimeout);
        EXPECT_TRUE(c.Messages().empty());
        EXPECT_EQ(c.changes.back().how, KDSConnection::Announce::Settle);
        ExpectUserSeesTheState(c, State::Disconnected);
        EXPECT_EQ(debugLog.Count("Setting online status [ NOT CONNECTED ]"), 1) << "one line per change";
    }
    {
        SCOPED_TRACE("reconnecting");
        Scene s;
        Client& c = s.NewClient(config);
        ASSERT_TRUE(s.LogOn(c));
        s.server.nameResolves = false;
        s.server.CloseAll();
        s.world.RunFor(5min);
        EXPECT_EQ(c.State(), State::Reconnecting);
        EXPECT_GE(c.transport.openTimes.size(), 10u) << "attempts go on, each ending at the time-out";
        EXPECT_EQ(CountMessages(c, State::Reconnecting), 1) << "announced once";
        ExpectUserSeesTheState(c, State::Reconnecting);

        s.server.nameResolves = true;
        ASSERT_TRUE(s.RunUntilState(c, State::LoggedOn, config.reconnectLongestDelay + config.lookUpTimeout + 1s));
        ExpectUserSeesTheState(c, State::LoggedOn);
    }
}

// ---- What the log says ------------------------------------------------------------------------

// A logon answer that comes one byte every two seconds is logged as a server
// that sends too slowly, with the bytes that came, not as one that sent
// nothing; a connect that is never answered is logged as a connection that
// could not be made within the connect time-out, not as one dropped.
TEST(ConnectionMachineTest, TheLogSaysWhatHappened)
{
    const KDSClientConfig config = SimConfig();
    const struct {
        const char* name;
        std::function<void(Server&)> fault;
        std::string said;
        std::string notSaid;
    } cases[] = {
        {"a logon answer one byte every two seconds",
         [](Server& server) {
             server.readPiece = 1;
             server.bytesPerSecond = 0.5;
         },
         "The server has sent 14 bytes of a record and not finished it within 30000 ms (it stopped in the middle "
         "of a record, or sends too slowly)",
         "has sent nothing"},
        {"a connect never answered", [](Server& server) { server.answersConnects = false; },
         "The connection to the data server could not be made within 5000 ms.", "has been dropped"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s;
        Client& c = s.NewClient(config);
        k.fault(s.server);
        ErrorLog log;
        ASSERT_TRUE(c.LogOn());
        ASSERT_TRUE(s.RunUntilState(c, State::Disconnected, 2min));
        EXPECT_EQ(log.Count(k.said), 1);
        EXPECT_EQ(log.Count(k.notSaid), 0);
    }
}

} // namespace
