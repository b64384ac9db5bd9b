// The data-server client against the stand-in server on loopback.
#include "foundation/Log.h"
#include "marketdata/KDSMessages.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <sys/socket.h>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class DataServerClientTest : public ClientFixture {};

// LogonKDS takes the MD5 checksum of a password, not the password itself.
std::string Demo()
{
    return CMD5Checksum::GetMD5OfBuffer(std::string(standin::KdsStandin::kDemoPassword));
}

TEST_F(DataServerClientTest, LogonGoesFromConnectingToLoggedOnWithOneStatusMessage)
{
    // In mode 1 the logon goes to the forex port, as the last check shows; the tests in mode 0
    // find theirs among the stocks ports.
    SetMode(1);
    client->StatusChanged().ResetEvent();
    ASSERT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser, Demo()));
    // The connect and the answer run on the connection's loop, which may be
    // through both before this thread looks again.
    const int early = client->GetStatus();
    EXPECT_TRUE(early == ONLINE_CONNECTING || early == ONLINE_LOGGED_ON) << early;
    ASSERT_TRUE(PumpUntil([&] { return client->GetStatus() == ONLINE_LOGGED_ON; }));
    EXPECT_EQ(client->GetStatus(), ONLINE_LOGGED_ON);
    ASSERT_TRUE(PumpUntil([&] { return book.Count(RWM_KDS_RESPOND_LOGON) >= 1; }));
    // The wait above ends at the first message. Pumping on gives a second one time to arrive, and
    // the exact count then rules it out.
    PumpFor(100ms);
    ASSERT_EQ(book.Count(RWM_KDS_RESPOND_LOGON), 1);
    EXPECT_EQ(book.posted[0].wParam, static_cast<WPARAM>(ONLINE_LOGGED_ON));
    EXPECT_EQ(client->GetLastPort(), server->ForexPort());
}

TEST_F(DataServerClientTest, StocksLogonsRotateThroughTheThreePorts)
{
    SetMode(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(LogOnDemo()) << i;
    const std::vector<int> stocks = server->StocksPorts();
    const std::vector<int> used = server->AcceptedPorts();
    ASSERT_EQ(used.size(), 3u);
    // Which port comes first depends on the clock, so only the steps from it are checked. If the
    // first is at index 2, the next must be at (2 + 1) % 3 = 0 and the last at (2 + 2) % 3 = 1.
    auto index = [&](int port) { return std::find(stocks.begin(), stocks.end(), port) - stocks.begin(); };
    EXPECT_EQ(index(used[1]), (index(used[0]) + 1) % 3);
    EXPECT_EQ(index(used[2]), (index(used[0]) + 2) % 3);
}

TEST_F(DataServerClientTest, FirstStocksPortFollowsTheClock)
{
    SetMode(0);
    KDSClientConfig config = ConfigFor(*server);
    // The seconds 30, 31 and 32 leave 0, 1 and 2 when divided by 3, so each of the three ports is
    // expected once.
    for (std::time_t t : {30, 31, 32}) {
        config.wallClock = [t] { return t; };
        // A new client each time, because a client that has logged on before moves on to the next
        // port and would hide the clock's choice.
        QRNWorkerThreads fresh(config);
        ASSERT_TRUE(fresh.LogonKDS(standin::KdsStandin::kDemoUser, Demo()));
        // Read without waiting for the connect: the port is already chosen when LogonKDS returns.
        EXPECT_EQ(fresh.GetLastPort(), server->StocksPorts()[static_cast<std::size_t>(t % 3)]);
    }
}

// The connect runs on the connection's loop: the logon returns at once, and
// the refusal ends in status 100 with the status-changed event (the logon
// dialog waits for it) and no message to the main window.
TEST_F(DataServerClientTest, RefusedConnectionLeavesNotConnectedAtOnceWithoutAMessage)
{
    SetMode(1);
    // Taken while the server still runs, so it names ports that were in use until Stop.
    KDSClientConfig config = ConfigFor(*server);
    server->Stop();  // nobody listens on the port any more
    client->SetConfig(config);
    // An earlier signal would satisfy the Wait below before this attempt has ended.
    client->StatusChanged().ResetEvent();
    // One starting time serves two bounds: LogonKDS must return within 100 ms, and the refusal
    // must be known within a second.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser, Demo())) << "the attempt runs";
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms) << "the caller is not held";
    ASSERT_TRUE(client->StatusChanged().Wait(1s));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(client->GetStatus(), ONLINE_NOT_CONNECTED);
    EXPECT_EQ(client->GetConnectionState(), KDSConnectionState::Disconnected);
    PumpFor(50ms);
    EXPECT_EQ(book.Count(RWM_KDS_RESPOND_LOGON), 0);
}

TEST_F(DataServerClientTest, ClosedSocketLogsConnectionLostAndGoesOffline)
{
    SetMode(1);
    const std::string log = folder.File("debug.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Debug, log));
    ASSERT_TRUE(LogOnDemo());
    server->CloseAll();
    EXPECT_TRUE(PumpUntil([&] { return client->GetStatus() == ONLINE_NOT_CONNECTED; }));
    // Closed before the file is read, so that the logged text is in it.
    LogStreams::Instance().Close(LogLevel::Debug);
    EXPECT_NE(ReadFileBytes(log).find("Server connection lost."), std::string::npos);
    // The first message came from the logon and the second from the loss, so the newest one must
    // carry the offline status.
    ASSERT_TRUE(PumpUntil([&] { return book.Count(RWM_KDS_RESPOND_LOGON) == 2; }));
    EXPECT_EQ(book.posted.back().wParam, static_cast<WPARAM>(ONLINE_NOT_CONNECTED));
}

TEST_F(DataServerClientTest, RefusedLogonsEndInTheirStatuses)
{
    SetMode(1);
    // The first case leaves the server accepting and fails on the password alone. The others send
    // the right password and get their status from the scripted outcome.
    struct Case {
        standin::LogonOutcome outcome;
        std::string password;
        int status;
    } cases[] = {
        {standin::LogonOutcome::Accept, "wrong", ONLINE_BAD_LOGIN},
        {standin::LogonOutcome::NotAuthorized, standin::KdsStandin::kDemoPassword, ONLINE_UNKNOWN},
        {standin::LogonOutcome::Disabled, standin::KdsStandin::kDemoPassword, ONLINE_DISABLED},
        {standin::LogonOutcome::TryLater, standin::KdsStandin::kDemoPassword, ONLINE_LATER},
        {standin::LogonOutcome::AcceptWithUpdate, standin::KdsStandin::kDemoPassword, ONLINE_UPDATE_AVAILABLE},
    };
    for (const Case& k : cases) {
        // Changes a copy of the current script, so its other settings stay as they were.
        standin::KdsScript script = server->Script();
        script.logon = k.outcome;
        server->SetScript(script);
        ASSERT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser, CMD5Checksum::GetMD5OfBuffer(k.password)));
        EXPECT_TRUE(PumpUntil([&] { return client->GetStatus() == k.status; })) << k.status;
    }
    // The update case is the last in the table, so the payload is looked at right after the answer
    // that brings it.
    EXPECT_EQ(client->GetUpdatePayload().size(), 1101u);
}

TEST_F(DataServerClientTest, DailyHistoryFillsTheChartAndAsksForQuotesOnce)
{
    SetMode(1);
    auto chart = book.AddChart("EURUSD");
    // The same history is loaded once for each setting of splitWrites and must end in the same
    // state every time.
    for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{700}}) {
        ASSERT_TRUE(LogOnDemo());
        standin::KdsScript script = server->Script();
        script.splitWrites = split;
        server->SetScript(script);
        // Without this the second round would count the first round's quote request too and find 2
        // instead of 1.
        server->ClearRequests();
        {
            const auto daily = chart->Daily();
            daily->clear();
        }
        const auto bars =
            Market()->DailyUpTo("EURUSD", Market()->LastHistoryDayAt("EURUSD", standin::NowInNewYork()), 300);
        ASSERT_EQ(bars.size(), 300u);
        int y, m, d;
        // The request starts at the date of the oldest of the 300 bars, so the answer should hold
        // at least those.
        bars.front().time.Civil(y, m, d);
        ASSERT_TRUE(PostDailyHistory("EURUSD", y, m, d));
        // The quote request follows the history, so its arrival at the server marks the history as
        // taken in. Pumping on then gives a wrong second request time to appear.
        ASSERT_TRUE(server->WaitForRequests(KDSRequest::QUOTE_FX, 1, 5s)) << "split " << split;
        PumpFor(100ms);
        EXPECT_EQ(server->CountRequests(KDSRequest::QUOTE_FX), 1);
        const auto daily = chart->Daily();
        EXPECT_GE(daily->size(), 300u) << "split " << split;
        EXPECT_TRUE(chart->PendingDaily()->empty());
    }
    const COleDateTime open = chart->GetMarketOpenTime();
    const auto daily = chart->Daily();
    EXPECT_EQ(daily->back().GetDate().GetHour(), open.GetHour());
}

TEST_F(DataServerClientTest, OnlyTheLowerChartIdOfASymbolGetsItsBars)
{
    SetMode(1);
    auto first = book.AddChart("GBPUSD");
    auto second = book.AddChart("GBPUSD");
    // The test rests on the first chart having the lower id, so this is checked before anything is
    // sent.
    ASSERT_LT(first->GetChartId(), second->GetChartId());
    ASSERT_TRUE(LogOnDemo());
    ASSERT_TRUE(PostDailyHistory("GBPUSD", 2026, 1, 5));
    ASSERT_TRUE(server->WaitForRequests(KDSRequest::QUOTE_FX, 1, 5s));
    ASSERT_TRUE(PumpUntil([&] { return first->IsDataLoaded(); }));
    // Looked at only after the first chart has loaded; earlier, an empty second chart would prove
    // nothing.
    EXPECT_FALSE(second->IsDataLoaded());
    const auto daily = second->Daily();
    EXPECT_TRUE(daily->empty());
}

TEST_F(DataServerClientTest, WatchTicksReachTheChartsLiveTail)
{
    SetMode(1);
    auto chart = book.AddChart("EURUSD");
    ASSERT_TRUE(LogOnDemo());
    auto request = std::make_unique<KDSRequest>();
    request->SetRequestType(KDSRequest::WATCH);
    request->SetSymbol("EURUSD");
    request->PutInt32(KDSRequest::kActionAt, 1);
    // The request is moved into the client, so it must be filled in completely before this call.
    ASSERT_TRUE(client->PostKDSRequest(KDS_REQUEST_WATCH, std::move(request)));
    EXPECT_TRUE(PumpUntil([&] { return chart->HasQuote() && chart->GetQuote().valid != 0; }));
    EXPECT_GT(chart->GetQuote().last, 0.0);
}

// With stock data routed to the data server, a stock's history is followed by
// its quote and a stream of watch ticks from the server (without that routing,
// stocks take their prices from the web service's poll).
TEST_F(DataServerClientTest, AStockHistoryFromTheServerIsFollowedByItsLivePrices)
{
    SetMode(0);
    auto chart = book.AddChart("MSFT");
    ASSERT_TRUE(LogOnDemo());
    const COleDateTime today = COleDateTime::GetCurrentTime();
    auto request = std::make_unique<KDSRequest>();
    request->SetRequestType(KDSRequest::DAILYHISTORY);
    request->SetSymbol("MSFT");
    request->SetDate(today.GetYear(), today.GetMonth(), today.GetDay());
    request->SetDays(300);
    ASSERT_TRUE(client->PostKDSRequest(KDS_REQUEST_DAILY, std::move(request)));
    // A stock must be followed by QUOTE, and the next line checks that the forex form of the
    // request was not sent.
    ASSERT_TRUE(server->WaitForRequests(KDSRequest::QUOTE, 1, 5s));
    EXPECT_EQ(server->CountRequests(KDSRequest::QUOTE_FX), 0);
    EXPECT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && chart->GetQuote().valid != 0; }));
    EXPECT_GT(chart->GetQuote().last, 0.0);
    EXPECT_TRUE(chart->HasQuote());
}

TEST_F(DataServerClientTest, FaultsNeverCrashOrHangAndTheClientReconnects)
{
    SetMode(1);
    book.AddChart("EURUSD");
    using Fault = std::function<void(standin::KdsStandin&)>;
    // Each fault has a name for the failure messages and is applied to a link that has just logged
    // on.
    const std::vector<std::pair<std::string, Fault>> faults = {
        {"garbage", [](standin::KdsStandin& s) { s.InjectGarbage(5000); }},
        {"drop mid-record", [](standin::KdsStandin& s) { s.CloseMidRecord(); }},
        {"halvix", [](standin::KdsStandin& s) { s.InjectHalvix(10); }},
        {"error 3", [](standin::KdsStandin& s) { s.InjectError(2, 3, "EURUSD"); }},
        {"error 7", [](standin::KdsStandin& s) { s.InjectError(2, 7); }},
        {"bad counts", [](standin::KdsStandin& s) {
             // This fault only changes the script, so it shows in the answer to the history
             // request that follows it.
             standin::KdsScript script = s.Script();
             script.historyCountOverride = 9999;
             script.unterminatedTexts = true;
             s.SetScript(script);
         }},
    };
    for (const auto& [name, fault] : faults) {
        // A new logon opens every round, so from the second round on it also proves that the
        // client recovered from the fault before.
        ASSERT_TRUE(LogOnDemo()) << name;
        fault(*server);
        // The result is not checked, since a fault may already have ended the connection.
        PostDailyHistory("EURUSD", 2026, 1, 5);
        PumpFor(150ms);
        // Puts back the default script, so one fault's settings do not reach the next round.
        server->SetScript(standin::KdsScript{});
    }
    // A stalled server, then a restart on the same ports.
    standin::KdsScript stall;
    stall.stall = true;
    server->SetScript(stall);
    EXPECT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser, Demo()));
    PumpFor(100ms);
    // The stalled server does not answer the logon, so the client must still be waiting.
    EXPECT_EQ(client->GetStatus(), ONLINE_CONNECTING);
    // The ports are noted before the server stops, because its successor has to listen on the same
    // ones for the client to find it.
    const KDSClientConfig config = ConfigFor(*server);
    server->Stop();
    EXPECT_TRUE(PumpUntil([&] { return client->GetStatus() == ONLINE_NOT_CONNECTED; }));
    standin::KdsStandin::Config again;
    again.stocksPorts.assign(config.stocksPorts.begin(), config.stocksPorts.end());
    again.forexPorts = {config.forexPort};
    server = std::make_unique<standin::KdsStandin>(again, Market());
    ASSERT_TRUE(server->Start());
    // Reconnect is given no user or password, so the client has to use what it kept from the last
    // logon.
    EXPECT_TRUE(client->Reconnect());
    EXPECT_TRUE(PumpUntil([&] { return client->IsLoggedOn(); }));
}

TEST_F(DataServerClientTest, StopReturnsWithinASecondWhateverThePeerDoes)
{
    SetMode(1);
    standin::KdsScript script;
    script.logon = standin::LogonOutcome::NeverAnswer;
    server->SetScript(script);
    ASSERT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser, Demo()));
    // Flood the writer while the peer reads nothing.
    script.stall = true;
    server->SetScript(script);
    // The results are not checked: whether or not a request is taken, only the time Stop needs
    // counts here.
    for (int i = 0; i < 2000; ++i) {
        auto r = std::make_unique<KDSRequest>();
        r->SetRequestType(KDSRequest::SYMBOLSPEC);
        r->SetSymbol("EURUSD");
        client->PostKDSRequest(KDS_REQUEST_SPEC, std::move(r));
    }
    // Started after the flood, so the second allowed is for Stop alone.
    const auto before = std::chrono::steady_clock::now();
    client->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

TEST_F(DataServerClientTest, KeepAliveGoesOutEveryMinuteWhenForgetful)
{
    SetMode(1);
    KDSClientConfig config = ConfigFor(*server);
    // Shortens the client's minute to 20 ms, so the three messages waited for below take about 60
    // ms.
    config.minute = 20ms;
    config.forgetful = true;
    client->SetConfig(config);
    ASSERT_TRUE(LogOnDemo());
    EXPECT_TRUE(PumpUntil([&] { return book.Count(RWM_PXO_NOOP) >= 3; }));
    // The test makes this call itself, and the USERINFO request reaching the server shows what a
    // keep-alive sends.
    EXPECT_TRUE(client->SendKeepAlive());
    EXPECT_TRUE(server->WaitForRequests(KDSRequest::USERINFO, 1, 2s));
}

TEST(KeepAliveMinuteTest, EighthMinutesOnlyUnlessForgetful)
{
    int sent = 0, forgetful = 0;
    // Goes through the minutes of one hour. The count starts again with each hour, so after minute
    // 56 the next one is minute 0, only four minutes later.
    for (int minute = 0; minute < 60; ++minute) {
        sent += IsKeepAliveMinute(minute, false) ? 1 : 0;
        forgetful += IsKeepAliveMinute(minute, true) ? 1 : 0;
    }
    EXPECT_EQ(sent, 8);  // 0, 8, ..., 56
    EXPECT_EQ(forgetful, 60);
    EXPECT_TRUE(IsKeepAliveMinute(56, false));
    EXPECT_FALSE(IsKeepAliveMinute(57, false));
}

} // namespace

TEST(DataServerPorts, PortListsOfTheEnvironment)
{
    struct Case {
        const char* text;
        std::vector<std::uint16_t> ports;
    };
    // One bad item empties the whole list: "60185," gives no ports, not just 60185. Ports run from
    // 1 to 65535, so 65536 is refused and not wrapped to 0, and a trailing space is not trimmed.
    const Case cases[] = {
        {"60185", {60185}},
        {"60185,60187,60188", {60185, 60187, 60188}},
        {"1,65535", {1, 65535}},
        {"", {}},
        {"0", {}},
        {"65536", {}},
        {"60185,", {}},
        {"60185,x", {}},
        {"60185 ", {}},
        {"-1", {}},
    };
    // The text is printed in quotes so that the empty case and the trailing space can be seen in a
    // failure.
    for (const Case& c : cases)
        EXPECT_EQ(ParsePortList(c.text), c.ports) << '"' << c.text << '"';
}
