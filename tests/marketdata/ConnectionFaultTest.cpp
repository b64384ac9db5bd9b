// The data-server client against a server that breaks the connection in the
// ways a broken or hostile server can: a record cut short, a stop in the middle
// of a record or of an answer it owes, a close in the middle of a record, and a
// history answer that never ends. The client must notice each, say so in its
// status, and be logged on again soon after the server answers again.
#include "chart/ChartMessages.h"
#include "foundation/Log.h"
#include "marketdata/KDSMessages.h"
#include "marketdata_client/KDSResponseDispatcher.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <string>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The client is logged on again within this time of the server answering again.
constexpr auto kBackWithin = 10s;

class ConnectionFaultTest : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        SetMode(1);
        KDSClientConfig config = ConfigFor(*server);
        config.stallTimeout = 300ms;
        config.reconnectFirstDelay = 50ms;
        config.reconnectLongestDelay = 400ms;
        client->SetConfig(config);
    }
    void TearDown() override
    {
        CloseLogs();
        ClientFixture::TearDown();
    }

    // Status messages the main window has had, as (status, lParam).
    std::vector<std::pair<int, long>> Statuses() const
    {
        std::vector<std::pair<int, long>> out;
        for (const Posted& p : book.posted)
            if (p.id == RWM_KDS_RESPOND_LOGON)
                out.emplace_back(static_cast<int>(p.wParam), static_cast<long>(p.lParam));
        return out;
    }
    int CountStatus(int status, long lParam) const
    {
        const auto all = Statuses();
        return static_cast<int>(std::count(all.begin(), all.end(), std::make_pair(status, lParam)));
    }
    int CountLines(const std::string& path, const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : ReadFileLines(path))
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Logged on, with the logged-on message handled and the record of
    // messages emptied.
    bool LogOnAndSettle()
    {
        PumpFor(20ms);
        book.posted.clear();
        if (!LogOnDemo() || !PumpUntil([&] { return CountStatus(ONLINE_LOGGED_ON, 0) >= 1; }))
            return false;
        PumpFor(20ms);
        book.posted.clear();
        return true;
    }
    // Lines holding the text in the error log, or in the debug log for a
    // debug line (error lines go to both).
    int CountLogged(const std::string& text) const
    {
        const int errors = CountLines(folder.File("error.txt"), text);
        return errors > 0 ? errors : CountLines(folder.File("debug.txt"), text);
    }
    void OpenLogs()
    {
        std::remove(folder.File("error.txt").c_str());
        std::remove(folder.File("debug.txt").c_str());
        ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, folder.File("error.txt")));
        ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Debug, folder.File("debug.txt")));
    }
    void CloseLogs()
    {
        LogStreams::Instance().Close(LogLevel::Error);
        LogStreams::Instance().Close(LogLevel::Debug);
    }
    void SetStall(bool stall)
    {
        standin::KdsScript script = server->Script();
        script.stall = stall;
        server->SetScript(script);
    }
    // What the user sees is the connection's state: the status the client
    // gives and the main window's last status message say the same.
    void ExpectUserSeesTheState(KDSConnectionState expected)
    {
        PumpFor(20ms);
        const KDSConnectionStatus now = client->GetConnectionStatus();
        EXPECT_EQ(now.state, expected) << ConnectionStateWord(now.state);
        EXPECT_EQ(client->GetStatus(), OnlineStatusOf(now.state, now.online));
        const auto all = Statuses();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), std::make_pair(now.online, now.MessageParam()));
    }
    // A stand-in again on the ports of the one that was stopped.
    void RestartServer(const KDSClientConfig& ports)
    {
        standin::KdsStandin::Config again;
        again.stocksPorts.assign(ports.stocksPorts.begin(), ports.stocksPorts.end());
        again.forexPorts = {ports.forexPort};
        server = std::make_unique<standin::KdsStandin>(again, Market());
        ASSERT_TRUE(server->Start());
    }
};

struct Fault {
    const char* name;
    std::function<void(standin::KdsStandin&)> inject;
    bool serverStalls;       // the server answers nothing until the test lets it
    const char* errorLine;   // what the error log says once
};

TEST_F(ConnectionFaultTest, EachFaultEndsTheConnectionTellsItAndLogsOnAgain)
{
    const Fault faults[] = {
        {"truncated record",
         [](standin::KdsStandin& s) {
             s.InjectCutRecord(600);
             for (int i = 0; i < 200; ++i)
                 s.InjectHalvix(10 + i % 3);
         },
         false, "does not start with its marker"},
        {"stall mid-record",
         [](standin::KdsStandin& s) {
             standin::KdsScript script = s.Script();
             script.stall = true;
             s.SetScript(script);
             s.InjectCutRecord(600);
         },
         true, "in the middle of a record"},
        {"keep-alive unanswered",
         [this](standin::KdsStandin& s) {
             standin::KdsScript script = s.Script();
             script.stall = true;
             s.SetScript(script);
             EXPECT_TRUE(client->SendKeepAlive());
         },
         true, "while an answer is owed"},
        {"disconnect mid-record", [](standin::KdsStandin& s) { s.CloseMidRecord(); }, false, "Server connection lost"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        OpenLogs();
        ASSERT_TRUE(LogOnAndSettle());
        const int reconnects = client->AutomaticReconnects();

        fault.inject(*server);
        // The status says so: not connected, with the reconnect under way.
        ASSERT_TRUE(PumpUntil([&] { return CountStatus(ONLINE_NOT_CONNECTED, kStatusReconnecting) >= 1; }));
        // Down, unless the automatic reconnect already got back on (a server
        // that answers at once can be back before this line runs).
        EXPECT_TRUE(!client->IsLoggedOn() || client->AutomaticReconnects() > reconnects);
        if (fault.serverStalls) {
            // Attempts against the stalled server fail the same way and are
            // never taken for a logon.
            PumpFor(1s);
            EXPECT_FALSE(client->IsLoggedOn());
            EXPECT_TRUE(client->IsReconnecting());
            EXPECT_EQ(CountStatus(ONLINE_LOGGED_ON, 0), 0);
            SetStall(false);
        }
        const auto answering = std::chrono::steady_clock::now();
        ASSERT_TRUE(PumpUntil([&] { return client->IsLoggedOn() && CountStatus(ONLINE_LOGGED_ON, 0) >= 1; },
                              kBackWithin));
        EXPECT_LT(std::chrono::steady_clock::now() - answering, kBackWithin);
        EXPECT_GT(client->AutomaticReconnects(), reconnects);
        EXPECT_FALSE(client->IsReconnecting());
        // No question to the user while the client reconnects by itself.
        EXPECT_EQ(CountStatus(ONLINE_NOT_CONNECTED, 0), 0);
        CloseLogs();
        EXPECT_GE(CountLogged(fault.errorLine), 1);
        if (!fault.serverStalls) {
            EXPECT_EQ(CountLogged(fault.errorLine), 1) << "one line, not one per misread record";
        }
    }
}

TEST_F(ConnectionFaultTest, ReconnectingAgainAsksForEveryChartsDataThroughTheLoggedOnStatus)
{
    ASSERT_TRUE(LogOnAndSettle());
    server->CloseAll();
    ASSERT_TRUE(PumpUntil([&] { return CountStatus(ONLINE_LOGGED_ON, 0) == 1; }, kBackWithin));
    const auto all = Statuses();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.front(), std::make_pair(static_cast<int>(ONLINE_NOT_CONNECTED), kStatusReconnecting));
    EXPECT_EQ(all.back(), std::make_pair(static_cast<int>(ONLINE_LOGGED_ON), 0L));
    EXPECT_EQ(server->CountRequests(KDSRequest::LOGON), 2) << "logged on again with the remembered credentials";
    EXPECT_EQ(server->Requests().back().ident, "QRNKV-FX");
}

// A server that falls silent after the logon (a chart's history asked twice,
// nothing at all back) and then closes the next connection as soon as its
// logon request is in: the client goes on connecting again by itself and
// logs on, and the chart's history, asked again as the main window asks it
// once logged on, fills the chart. The main window hears "reconnecting",
// never the plain "not connected" that asks the user.
TEST_F(ConnectionFaultTest, ASilentServerThatClosesTheNextLogonIsLoggedOnAgainByItself)
{
    client->SetAnswerLimit(300ms);
    auto chart = book.AddChart("EURUSD");
    standin::KdsScript script = server->Script();
    script.nextLogons = {standin::LogonOutcome::AcceptThenQuiet, standin::LogonOutcome::CloseUnanswered};
    server->SetScript(script);
    ASSERT_TRUE(LogOnAndSettle());
    const auto bars = Market()->DailyUpTo("EURUSD", Market()->LastHistoryDayAt("EURUSD", standin::NowInNewYork()), 50);
    int y, m, d;
    bars.front().time.Civil(y, m, d);
    ASSERT_TRUE(PostDailyHistory("EURUSD", y, m, d));

    ASSERT_TRUE(PumpUntil([&] { return server->CountRequests(KDSRequest::LOGON) >= 3 && client->IsLoggedOn(); },
                          kBackWithin))
        << "logons: " << server->CountRequests(KDSRequest::LOGON) << ", status " << client->GetStatus();
    EXPECT_EQ(server->AcceptedConnections(), 3);
    EXPECT_EQ(server->CountRequests(KDSRequest::DAILYHISTORY_FX), 2) << "asked twice on the silent connection";
    PumpFor(20ms);
    EXPECT_GE(CountStatus(ONLINE_NOT_CONNECTED, kStatusReconnecting), 1);
    EXPECT_EQ(CountStatus(ONLINE_NOT_CONNECTED, 0), 0) << "the user is asked whether to reconnect";
    EXPECT_EQ(CountStatus(ONLINE_LOGGED_ON, 0), 1);

    ASSERT_TRUE(PostDailyHistory("EURUSD", y, m, d));
    EXPECT_TRUE(PumpUntil([&] { return chart->Daily()->size() >= bars.size(); }, 5s))
        << "the chart holds " << chart->Daily()->size() << " bars of the " << bars.size();
    EXPECT_TRUE(client->IsLoggedOn());
}

TEST_F(ConnectionFaultTest, TheClientGivesUpAfterItsAttemptsAndThenAsks)
{
    KDSClientConfig config = client->Config();
    config.reconnectAttempts = 3;
    client->SetConfig(config);
    ASSERT_TRUE(LogOnAndSettle());
    const int accepted = server->AcceptedConnections();
    SetStall(true);  // every attempt connects and is never answered
    server->CloseAll();
    ASSERT_TRUE(PumpUntil([&] { return CountStatus(ONLINE_NOT_CONNECTED, 0) == 1; }, kBackWithin));
    EXPECT_EQ(server->AcceptedConnections() - accepted, 3);
    PumpFor(1s);
    EXPECT_EQ(server->AcceptedConnections() - accepted, 3) << "no attempt after giving up";
    EXPECT_FALSE(client->IsReconnecting());
    EXPECT_EQ(client->GetStatus(), ONLINE_NOT_CONNECTED);
}

TEST_F(ConnectionFaultTest, NoReconnectAfterTheUsersLogoffOrTheServersRefusal)
{
    ASSERT_TRUE(LogOnDemo());
    client->LogoffKDS();
    PumpFor(600ms);
    EXPECT_EQ(client->AutomaticReconnects(), 0);
    EXPECT_EQ(client->GetStatus(), ONLINE_NOT_CONNECTED);

    ASSERT_TRUE(LogOnDemo());
    server->InjectError(KDSRequest::LOGOFF, 7);  // the same user logged on elsewhere
    ASSERT_TRUE(PumpUntil([&] { return client->GetStatus() == ONLINE_DUPLICATE; }));
    PumpFor(600ms);
    EXPECT_EQ(client->AutomaticReconnects(), 0);
    EXPECT_FALSE(client->IsReconnecting());
}

TEST_F(ConnectionFaultTest, AServerThatNeverAnswersTheLogonIsLeftAndTheStatusSaysSo)
{
    standin::KdsScript script = server->Script();
    script.logon = standin::LogonOutcome::NeverAnswer;
    server->SetScript(script);
    client->StatusChanged().ResetEvent();
    ASSERT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser,
                                 CMD5Checksum::GetMD5OfBuffer(std::string(standin::KdsStandin::kDemoPassword))));
    EXPECT_EQ(client->GetStatus(), ONLINE_CONNECTING);
    ASSERT_TRUE(PumpUntil([&] { return CountStatus(ONLINE_NOT_CONNECTED, 0) == 1; }));
    EXPECT_FALSE(client->IsReaderRunning());
    PumpFor(300ms);
    EXPECT_EQ(client->AutomaticReconnects(), 0) << "a logon the user is waiting for is not repeated by itself";
}

TEST_F(ConnectionFaultTest, AnEndlessHistoryGathersNoMoreThanItsLimitAndLogsOnce)
{
    auto chart = book.AddChart("EURUSD");
    ASSERT_TRUE(LogOnDemo());
    const std::size_t limit = KDSResponseDispatcher::DailyBarLimit(client->GetServerTime());
    ASSERT_GT(limit, 40000u);
    ASSERT_LT(limit, 60000u);
    standin::KdsScript script = server->Script();
    script.endlessHistoryRecords = static_cast<int>(limit / 21 + 600);  // some 12,000 bars too many
    server->SetScript(script);
    OpenLogs();

    ASSERT_TRUE(PostDailyHistory("EURUSD", 1700, 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return chart->PendingDaily()->size() == limit; }, 30s));
    // The rest of the answer arrives and is dropped.
    PumpFor(500ms);
    EXPECT_EQ(chart->PendingDaily()->size(), limit);
    EXPECT_TRUE(client->IsLoggedOn()) << "the records themselves are sound";
    EXPECT_EQ(server->CountRequests(KDSRequest::QUOTE_FX), 0) << "the answer never completed";
    CloseLogs();
    EXPECT_EQ(CountLines(folder.File("error.txt"), "further bars of this answer are dropped"), 1);
}

// A record cut short where the rest of the stream holds a 1 (the month of a
// January bar), so that the marker of every record read after it passes: the
// record checks still see the stream out of step at once, the connection is
// dropped with one log line, and the client logs on again.
TEST_F(ConnectionFaultTest, ACutOnAFieldHoldingOneIsCaughtAndTheClientLogsOnAgain)
{
    book.AddChart("EURUSD");
    ASSERT_TRUE(LogOnAndSettle());
    OpenLogs();
    std::vector<KDSDataRecord> bars(21 * 300);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i].year = static_cast<std::int16_t>(1800 + i % 200);
        bars[i].month = 1;
        bars[i].day = 3;  // read as a record type: daily history
        bars[i].open = bars[i].high = bars[i].low = bars[i].close = 1.0842 + 0.0001 * static_cast<double>(i % 50);
    }
    const std::vector<KDSResponse> answer = KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY_FX, "EURUSD", bars);
    std::vector<std::uint8_t> stream;
    const std::size_t kept = KDSResponse::kSize - (KDSResponse::kHistoryRecordsAt + 2);
    for (std::size_t r = 0; r < answer.size(); ++r) {
        const std::uint8_t* bytes = answer[r].Data();
        stream.insert(stream.end(), bytes, bytes + (r == 5 ? kept : KDSResponse::kSize));
    }
    const int reconnects = client->AutomaticReconnects();
    server->InjectRaw(stream);
    ASSERT_TRUE(PumpUntil([&] { return CountStatus(ONLINE_NOT_CONNECTED, kStatusReconnecting) >= 1; }));
    ASSERT_TRUE(PumpUntil([&] { return client->IsLoggedOn(); }, kBackWithin));
    EXPECT_GT(client->AutomaticReconnects(), reconnects);
    CloseLogs();
    EXPECT_EQ(CountLogged("the stream is out of step"), 1);
    ExpectUserSeesTheState(KDSConnectionState::LoggedOn);
}

// One odd record from a server that is otherwise in step: a record of a type
// no response has, among the records of a history answer (or five of them in
// a row: framed as every record is, they never count toward dropping the
// connection), or a history answer with a bar dated in month 13, or priced
// 0, among good bars. The odd record (or bar) is left out with one line in
// the log, the chart loads with every good bar, and the connection stays as
// it is.
TEST_F(ConnectionFaultTest, OneOddRecordCostsThatRecordNotTheConnection)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<KDSResponse>&)> spoil;
        const char* line;  // the line of the log, once for each odd record
        std::size_t barsLost;
        int oddRecords = 1;
    };
    const auto unknownTypes = [](int n) {
        return [n](std::vector<KDSResponse>& answer) {
            KDSResponse odd;
            odd.SetType(4);
            odd.SetSymbol("EURUSD");
            answer.insert(answer.begin() + 1, static_cast<std::size_t>(n), odd);
        };
    };
    const std::size_t bar5 = KDSResponse::kHistoryRecordsAt + 5 * KDSDataRecord::kSize;
    const Case cases[] = {
        {"a record of an unknown type", unknownTypes(1), "Unhandled respondType type 4", 0},
        {"five records of unknown types in a row", unknownTypes(5), "Unhandled respondType type 4", 0, 5},
        {"a bar of month 13",
         [bar5](std::vector<KDSResponse>& answer) { answer[1].Put<std::int16_t>(bar5 + 2, 13); },
         "bar(s) that cannot be (bar 5 dated outside the calendar (month 13)): skipped", 1},
        {"a bar priced 0",
         [bar5](std::vector<KDSResponse>& answer) {
             for (std::size_t price = 0; price < 4; ++price)
                 answer[1].Put<double>(bar5 + 12 + 8 * price, 0.0);
         },
         "bar(s) that cannot be (bar 5 priced 0, below 0 or out of bounds): skipped", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto chart = book.AddChart("EURUSD");
        ASSERT_TRUE(LogOnAndSettle());
        const int reconnects = client->AutomaticReconnects();
        OpenLogs();

        std::vector<KDSDataRecord> bars(50);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            bars[i].year = 2025;
            bars[i].month = static_cast<std::int16_t>(1 + i / 28);
            bars[i].day = static_cast<std::int16_t>(1 + i % 28);
            bars[i].open = bars[i].high = bars[i].low = bars[i].close = 1.0842 + 0.0001 * static_cast<double>(i);
        }
        std::vector<KDSResponse> answer = KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY_FX, "EURUSD", bars);
        k.spoil(answer);
        std::vector<std::uint8_t> stream;
        for (const KDSResponse& r : answer)
            stream.insert(stream.end(), r.Data(), r.Data() + KDSResponse::kSize);
        server->InjectRaw(stream);

        ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded(); }));
        EXPECT_EQ(chart->Daily()->size(), bars.size() - k.barsLost);
        PumpFor(300ms);
        EXPECT_TRUE(client->IsLoggedOn());
        EXPECT_EQ(client->AutomaticReconnects(), reconnects);
        EXPECT_EQ(CountStatus(ONLINE_NOT_CONNECTED, kStatusReconnecting), 0);
        CloseLogs();
        EXPECT_EQ(CountLogged(k.line), k.oddRecords);
        int errorLines = 0;  // the log's own heading aside
        for (const std::string& line : ReadFileLines(folder.File("error.txt")))
            errorLines += line.find("=====") == std::string::npos ? 1 : 0;
        EXPECT_EQ(errorLines, static_cast<int>(k.barsLost)) << "a skipped bar is an error of the server";
        EXPECT_EQ(CountLogged("out of step"), 0);
        book.ClearCharts();
    }
}

// An error code without a text of its own is logged as "(Error: Unknown) "
// and reaches the chart's window as the error it is; the connection stays.
TEST_F(ConnectionFaultTest, AnErrorCodeWithoutItsOwnTextReadsUnknown)
{
    auto chart = book.AddChart("EURUSD");
    ASSERT_TRUE(LogOnAndSettle());
    const int reconnects = client->AutomaticReconnects();
    OpenLogs();
    server->InjectError(KDSRequest::DAILYHISTORY_FX, 1234, "EURUSD");
    ASSERT_TRUE(PumpUntil([&] { return book.Count(RWM_DAILY_HIST_ERROR_MSG) == 1; }));
    for (const Posted& p : book.posted) {
        if (p.id == RWM_DAILY_HIST_ERROR_MSG) {
            EXPECT_EQ(p.wParam & 0xFFFF, 1234u);
        }
    }
    PumpFor(300ms);
    EXPECT_TRUE(client->IsLoggedOn());
    EXPECT_EQ(client->AutomaticReconnects(), reconnects);
    CloseLogs();
    EXPECT_EQ(CountLines(folder.File("error.txt"), "(Error: Unknown) "), 1);
    EXPECT_EQ(CountLogged("out of step"), 0);
}

// A logoff answer nobody asked for: with error 0 the session ends visibly
// (reconnecting) and the client logs on again by itself; with error 7 the
// user logged on elsewhere, the status says so and nothing reconnects.
TEST_F(ConnectionFaultTest, AnUnaskedLogoffEndsTheSessionVisibly)
{
    struct Case {
        std::int32_t error;
        int status;
        long lParam;
        KDSConnectionState finally;
    } cases[] = {
        {KDS_ERROR_OK, ONLINE_NOT_CONNECTED, kStatusReconnecting, KDSConnectionState::LoggedOn},
        {KDS_ERROR_DUPLICATE_USER, ONLINE_DUPLICATE, 0, KDSConnectionState::Disconnected},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.error);
        ASSERT_TRUE(LogOnAndSettle());
        const int reconnects = client->AutomaticReconnects();
        server->InjectError(KDSRequest::LOGOFF, k.error);
        ASSERT_TRUE(PumpUntil([&] { return CountStatus(k.status, k.lParam) == 1; }));
        // Down, unless the automatic reconnect already got back on (a server
        // that answers at once can be back before this line runs).
        EXPECT_TRUE(!client->IsLoggedOn() || client->AutomaticReconnects() > reconnects);
        PumpFor(600ms);
        EXPECT_EQ(client->AutomaticReconnects() > reconnects, k.finally == KDSConnectionState::LoggedOn);
        ExpectUserSeesTheState(k.finally);
    }
}

// "Work Offline" while the client connects again by itself stops it: no
// attempt reaches the server when it is back, and the status says offline.
TEST_F(ConnectionFaultTest, WorkOfflineWhileReconnectingStopsIt)
{
    ASSERT_TRUE(LogOnAndSettle());
    const KDSClientConfig ports = client->Config();
    server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return client->IsReconnecting(); }));
    ExpectUserSeesTheState(KDSConnectionState::Reconnecting);
    PumpFor(200ms);  // an attempt or two fail against the stopped server
    client->LogoffKDS();
    const int reconnects = client->AutomaticReconnects();
    RestartServer(ports);
    PumpFor(1s);
    EXPECT_EQ(server->AcceptedConnections(), 0) << "no attempt after the user chose to work offline";
    EXPECT_EQ(client->AutomaticReconnects(), reconnects);
    ExpectUserSeesTheState(KDSConnectionState::OfflineByChoice);
}

// A name that never resolves holds nothing: the logon returns at once, ends
// not connected at the look-up time-out (the logon dialog is woken, the main
// window gets no message), and the client stops within its second though the
// look-up still hangs.
TEST_F(ConnectionFaultTest, ANameThatNeverResolvesEndsAtTheLookUpTimeOut)
{
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    KDSClientConfig config = client->Config();
    config.host = "never.resolves.example";
    config.lookUpTimeout = 300ms;
    config.nameLookUp = [released](const std::string&, std::vector<std::string>&) {
        released.wait();
        return false;
    };
    client->SetConfig(config);
    client->StatusChanged().ResetEvent();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser, "0123456789abcdef0123456789abcdef"));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms) << "the caller is not held";
    EXPECT_EQ(client->GetConnectionState(), KDSConnectionState::Connecting);
    ASSERT_TRUE(client->StatusChanged().Wait(2s));
    EXPECT_GE(std::chrono::steady_clock::now() - before, config.lookUpTimeout);
    EXPECT_EQ(client->GetConnectionState(), KDSConnectionState::Disconnected);
    EXPECT_EQ(client->GetStatus(), ONLINE_NOT_CONNECTED);
    PumpFor(50ms);
    EXPECT_EQ(CountStatus(ONLINE_NOT_CONNECTED, 0), 0) << "the logon's caller reports it";
    EXPECT_EQ(server->AcceptedConnections(), 0);

    const auto stopping = std::chrono::steady_clock::now();
    client->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    release->set_value();  // the look-up's thread ends by itself
}

TEST(HistoryLimitTest, DailyBarsAreBoundedByTheCalendarAndIntradayByTheRequest)
{
    // One daily bar a day from 1 January 1900 to the day after the clock.
    EXPECT_EQ(KDSResponseDispatcher::DailyBarLimit(COleDateTime(1900, 1, 31, 15, 0, 0)), 32u);
    EXPECT_EQ(KDSResponseDispatcher::DailyBarLimit(COleDateTime(2026, 12, 14, 9, 30, 0)),
              static_cast<std::size_t>(COleDateTime(2026, 12, 14, 0, 0, 0).m_dt) - 2u + 2u);
    // A clock not set: the days to the end of 2099.
    EXPECT_EQ(KDSResponseDispatcher::DailyBarLimit(COleDateTime()), 73051u);

    CChart chart;
    chart.SetSymbol("EURUSD");
    // No request yet: a week of minutes and a day.
    EXPECT_EQ(KDSResponseDispatcher::IntradayBarLimit(chart), 8u * 1440u);
}

} // namespace
