// The time limits of the answers the data server owes: arithmetic on a
// clock the test gives, and the client against a stand-in that holds its
// history answers, loses a record of one, or holds its logon answer.
#include "chart/ChartMessages.h"
#include "marketdata/KDSAnswerDeadlines.h"
#include "marketdata/KDSMessages.h"
#include "tests/marketdata/ClientTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;
using Clock = KDSAnswerDeadlines::Clock;

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) { ::setenv(name, value, 1); }
    ~ScopedVariable() { ::unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
};

KDSResponse Response(std::int32_t type, const std::string& symbol)
{
    KDSResponse response;
    response.SetType(type);
    response.SetSymbol(symbol);
    return response;
}

KDSRequest RequestOf(std::int32_t type, const std::string& symbol)
{
    KDSRequest request;
    request.SetRequestType(type);
    request.SetSymbol(symbol);
    return request;
}

TEST(KDSAnswerDeadlinesTest, OnlyRequestsAboutASymbolAreOwedAnAnswer)
{
    const struct {
        std::int32_t type;
        bool owed;
    } cases[] = {
        {KDSRequest::SYMBOLSPEC, true},      {KDSRequest::DAILYHISTORY, true},  {KDSRequest::DAILYHISTORY_FX, true},
        {KDSRequest::INTRAHISTORY, true},    {KDSRequest::INTRAHISTORY_FX, true}, {KDSRequest::QUOTE, false},
        {KDSRequest::USERINFO, false},       {KDSRequest::LOOKUP, false},       {KDSRequest::LOGON, false},
    };
    for (const auto& c : cases) {
        KDSAnswerDeadlines deadlines;
        deadlines.Asked(KDS_REQUEST_DAILY, RequestOf(c.type, "IBM"), Clock::now());
        EXPECT_EQ(deadlines.Count(), c.owed ? 1u : 0u) << c.type;
    }
}

// Overdue once, asked again; overdue again: silent when nothing at all came
// since it was asked again (the connection is then made again).
TEST(KDSAnswerDeadlinesTest, ARequestIsOverdueOnceThenOnceMoreAfterItIsAskedAgain)
{
    const struct {
        const char* what;
        bool receivedSince;
        bool silent;
    } cases[] = {{"nothing came", false, true}, {"other records came", true, false}};
    for (const auto& c : cases) {
        KDSAnswerDeadlines deadlines;
        deadlines.SetLimit(10s);
        const auto t0 = Clock::now();
        const KDSRequest daily = RequestOf(KDSRequest::DAILYHISTORY, "IBM");
        deadlines.Asked(KDS_REQUEST_DAILY, daily, t0);
        EXPECT_EQ(deadlines.NextDue(), t0 + 10s);
        EXPECT_TRUE(deadlines.TakeOverdue(t0 + 9s).empty()) << c.what;
        auto late = deadlines.TakeOverdue(t0 + 10s);
        ASSERT_EQ(late.size(), 1u) << c.what;
        EXPECT_FALSE(late[0].askedAgain);
        EXPECT_EQ(late[0].kind, KDS_REQUEST_DAILY);
        EXPECT_EQ(late[0].request, daily);
        EXPECT_TRUE(deadlines.TakeOverdue(t0 + 11s).empty()) << "told once";

        deadlines.AskedAgain(late[0].kind, late[0].request, t0 + 11s);
        if (c.receivedSince)
            deadlines.Answered(Response(KDSRequest::WATCH, "MSFT"), t0 + 15s);
        late = deadlines.TakeOverdue(t0 + 21s);
        ASSERT_EQ(late.size(), 1u) << c.what;
        EXPECT_TRUE(late[0].askedAgain) << c.what;
        EXPECT_EQ(late[0].silent, c.silent) << c.what;
        EXPECT_EQ(deadlines.Count(), 0u) << "then forgotten";
    }
}

// The records of a history answer of 50 bars, as the server sends them: 21,
// 21 and 8 bars, each with the total.
std::vector<KDSResponse> AnswerOfFifty(const std::string& symbol)
{
    std::vector<KDSDataRecord> bars(50);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i].year = 2026;
        bars[i].month = static_cast<std::int16_t>(1 + i / 28);
        bars[i].day = static_cast<std::int16_t>(1 + i % 28);
        bars[i].open = bars[i].high = bars[i].low = bars[i].close = 100.0;
    }
    return KDSResponse::MakeHistoryAnswer(KDSRequest::DAILYHISTORY, symbol, bars);
}

// An answer ends the wait when it is whole: details or an error in their one
// record; a history once its records have brought the bars of its total and
// the last says no more follow. Each record of it restarts the limit; one
// that ends short (a record lost) passes its limit from its last record.
TEST(KDSAnswerDeadlinesTest, TheWaitEndsWhenTheAnswerIsWhole)
{
    const std::vector<KDSResponse> fifty = AnswerOfFifty("IBM");
    ASSERT_EQ(fifty.size(), 3u);
    KDSResponse notFound = Response(KDSRequest::DAILYHISTORY, "IBM");
    notFound.SetError(KDS_ERROR_NOT_FOUND);
    const struct {
        const char* what;
        std::int32_t asked;
        std::vector<KDSResponse> records;  // one a second from t0 + 1s on
        bool whole;
    } cases[] = {
        {"details", KDSRequest::SYMBOLSPEC, {Response(KDSRequest::SYMBOLSPEC, "IBM")}, true},
        {"a whole history", KDSRequest::DAILYHISTORY, fifty, true},
        {"an error answer", KDSRequest::DAILYHISTORY, {notFound}, true},
        {"a history without its first record", KDSRequest::DAILYHISTORY, {fifty[1], fifty[2]}, false},
        {"a history that stops", KDSRequest::DAILYHISTORY, {fifty[0], fifty[1]}, false},
        {"records of another symbol", KDSRequest::DAILYHISTORY, AnswerOfFifty("MSFT"), false},
        {"details of the same symbol", KDSRequest::DAILYHISTORY, {Response(KDSRequest::SYMBOLSPEC, "IBM")}, false},
    };
    for (const auto& c : cases) {
        KDSAnswerDeadlines deadlines;
        deadlines.SetLimit(10s);
        const auto t0 = Clock::now();
        deadlines.Asked(KDS_REQUEST_DAILY, RequestOf(c.asked, "IBM"), t0);
        auto at = t0;
        for (const KDSResponse& record : c.records) {
            at += 1s;
            deadlines.Answered(record, at);
        }
        EXPECT_EQ(deadlines.Count(), c.whole ? 0u : 1u) << c.what;
        if (c.whole)
            continue;
        const bool ofThisAnswer = c.records.front().GetSymbol() == "IBM" && c.records.front().GetType() == c.asked;
        const auto due = (ofThisAnswer ? at : t0) + 10s;
        EXPECT_EQ(deadlines.NextDue(), due) << c.what;
        EXPECT_TRUE(deadlines.TakeOverdue(due - 1ms).empty()) << c.what;
        EXPECT_EQ(deadlines.TakeOverdue(due).size(), 1u) << c.what;
    }
    KDSAnswerDeadlines deadlines;
    deadlines.Asked(KDS_REQUEST_DAILY, RequestOf(KDSRequest::DAILYHISTORY, "IBM"), Clock::now());
    deadlines.Clear();
    EXPECT_EQ(deadlines.NextDue(), KDSAnswerDeadlines::TimePoint::max());
}

// While held (not logged on) no limit passes; a request asked meanwhile has
// its limit start when the limits run again.
TEST(KDSAnswerDeadlinesTest, LimitsRunOnlyWhileLoggedOn)
{
    KDSAnswerDeadlines deadlines;
    deadlines.SetLimit(10s);
    const auto t0 = Clock::now();
    deadlines.Hold();
    deadlines.Asked(KDS_REQUEST_DAILY, RequestOf(KDSRequest::DAILYHISTORY, "IBM"), t0);
    EXPECT_EQ(deadlines.NextDue(), KDSAnswerDeadlines::TimePoint::max());
    EXPECT_TRUE(deadlines.TakeOverdue(t0 + 1h).empty());
    deadlines.Run(t0 + 1h);
    deadlines.Run(t0 + 2h);  // running already: nothing moves
    EXPECT_EQ(deadlines.NextDue(), t0 + 1h + 10s);
    EXPECT_TRUE(deadlines.TakeOverdue(t0 + 1h + 9s).empty());
    EXPECT_EQ(deadlines.TakeOverdue(t0 + 1h + 10s).size(), 1u);
}

TEST(KDSAnswerDeadlinesTest, TheLimitComesFromTheEnvironment)
{
    const struct {
        const char* text;
        std::chrono::milliseconds limit;
    } cases[] = {{"2500", 2500ms}, {"5", 100ms}, {"soon", std::chrono::duration_cast<std::chrono::milliseconds>(
                                                              KDSAnswerDeadlines::kDefaultLimit)}};
    for (const auto& c : cases) {
        ScopedVariable limit("QRN_KDS_ANSWER_MS", c.text);
        EXPECT_EQ(KDSAnswerLimitFromSettings(), c.limit) << c.text;
    }
}

class AnswerDeadlineClientTest : public ClientFixture {};

// A server that answers the logon and the keep-alive but holds a history
// request: within the limit the chart hears "no answer" (and shows what it
// has), the request goes out once more, and the late answer fills the chart.
TEST_F(AnswerDeadlineClientTest, AHistoryTheServerHoldsIsToldAskedAgainAndFillsTheChartWhenAnswered)
{
    SetMode(1);
    client->SetAnswerLimit(300ms);
    auto chart = book.AddChart("EURUSD");
    ASSERT_TRUE(LogOnDemo());
    standin::KdsScript script = server->Script();
    script.heldTypes = {KDSRequest::DAILYHISTORY_FX};
    server->SetScript(script);
    server->ClearRequests();

    const auto bars = Market()->DailyUpTo("EURUSD", Market()->LastHistoryDayAt("EURUSD", standin::NowInNewYork()), 50);
    int y, m, d;
    bars.front().time.Civil(y, m, d);
    ASSERT_TRUE(PostDailyHistory("EURUSD", y, m, d));
    ASSERT_TRUE(PumpUntil([&] { return book.Count(RWM_DAILY_HIST_ERROR_MSG) == 1; }, 5s)) << "no word within the limit";
    const auto error = std::find_if(book.posted.begin(), book.posted.end(),
                                    [](const Posted& p) { return p.id == RWM_DAILY_HIST_ERROR_MSG; });
    EXPECT_EQ(error->wParam & 0xFFFF, static_cast<WPARAM>(kChartErrorNoAnswer));
    EXPECT_EQ((error->wParam >> 16) & 0xFFFF, static_cast<WPARAM>(chart->GetChartId() & 0xFFFF));
    ASSERT_TRUE(server->WaitForRequests(KDSRequest::DAILYHISTORY_FX, 2, 5s)) << "asked again";
    EXPECT_TRUE(client->IsLoggedOn());

    script.heldTypes.clear();
    server->SetScript(script);
    ASSERT_TRUE(PumpUntil([&] { return chart->Daily()->size() >= 50; }, 5s)) << "the late answer fills the chart";
    PumpFor(500ms);
    EXPECT_EQ(book.Count(RWM_DAILY_HIST_ERROR_MSG), 1) << "the answer came: nothing more is said";
    EXPECT_EQ(client->OwedAnswers(), 0u);
}

// The request asked again is not answered either, and nothing at all comes
// from the server: the connection is made again.
TEST_F(AnswerDeadlineClientTest, AServerSilentAfterTheSecondAskIsConnectedToAgain)
{
    SetMode(1);
    client->SetAnswerLimit(300ms);
    book.AddChart("EURUSD");
    ASSERT_TRUE(LogOnDemo());
    standin::KdsScript script = server->Script();
    script.heldTypes = {KDSRequest::DAILYHISTORY_FX};
    script.tickPeriodMs = 60000;  // no ticks: nothing at all comes
    server->SetScript(script);
    server->ClearRequests();
    ASSERT_TRUE(PostDailyHistory("EURUSD", 2026, 1, 5));
    ASSERT_TRUE(server->WaitForRequests(KDSRequest::LOGON, 1, 10s)) << "no new logon";
    EXPECT_EQ(server->CountRequests(KDSRequest::DAILYHISTORY_FX), 2);
}

// A history answer whose first record is lost on the way while the rest
// come: what came is not the whole answer, so when its limit passes the
// chart is told and the request asked again, and the whole answer then fills
// the chart.
TEST_F(AnswerDeadlineClientTest, AHistoryWithoutItsFirstRecordIsAskedAgainAndFillsTheChart)
{
    SetMode(1);
    client->SetAnswerLimit(300ms);
    auto chart = book.AddChart("EURUSD");
    ASSERT_TRUE(LogOnDemo());
    standin::KdsScript script = server->Script();
    script.firstRecordLost = {"EURUSD"};
    server->SetScript(script);
    server->ClearRequests();

    const auto bars = Market()->DailyUpTo("EURUSD", Market()->LastHistoryDayAt("EURUSD", standin::NowInNewYork()), 50);
    ASSERT_EQ(bars.size(), 50u);
    int y, m, d;
    bars.front().time.Civil(y, m, d);
    ASSERT_TRUE(PostDailyHistory("EURUSD", y, m, d));
    const bool askedAgain = server->WaitForRequests(KDSRequest::DAILYHISTORY_FX, 2, 5s);
    EXPECT_TRUE(askedAgain) << "the chart holds " << chart->Daily()->size() << " bars of the 50";
    ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && chart->Daily()->size() == bars.size(); }, 5s))
        << "the chart holds " << chart->Daily()->size() << " bars of the 50";
    const auto daily = chart->Daily();
    EXPECT_EQ(daily->front().GetDate().GetYear(), y);
    EXPECT_EQ(daily->front().GetDate().GetMonth(), m);
    EXPECT_EQ(daily->front().GetDate().GetDay(), d);
    // The word posted before the request was asked again.
    EXPECT_TRUE(PumpUntil([&] { return book.Count(RWM_DAILY_HIST_ERROR_MSG) >= 1; }));
    PumpFor(100ms);
    EXPECT_EQ(book.Count(RWM_DAILY_HIST_ERROR_MSG), 1) << "told once";
    EXPECT_EQ(client->OwedAnswers(), 0u);
    EXPECT_TRUE(client->IsLoggedOn());
}

// Logged on, with no answer owed and nothing coming, the response worker
// sleeps: nothing wakes it (it used to look at the answers owed every tenth
// of a second). An answer owed wakes it when it falls due.
TEST_F(AnswerDeadlineClientTest, TheWorkerSleepsUntilSomethingComesOrFallsDue)
{
    SetMode(1);
    standin::KdsScript script = server->Script();
    script.tickPeriodMs = 60000;  // no ticks: nothing at all comes
    server->SetScript(script);
    ASSERT_TRUE(LogOnDemo());
    // Once the logon's answers are in: no wake-up over a fifth of a second.
    bool quiet = false;
    for (int i = 0; i < 15 && !quiet; ++i) {
        const std::uint64_t before = client->WorkerWakeUps();
        PumpFor(200ms);
        quiet = client->WorkerWakeUps() == before;
    }
    EXPECT_TRUE(quiet) << "the worker woke " << client->WorkerWakeUps() << " times";
    EXPECT_EQ(client->OwedAnswers(), 0u);

    client->SetAnswerLimit(300ms);
    script.heldTypes = {KDSRequest::DAILYHISTORY_FX};
    server->SetScript(script);
    book.AddChart("EURUSD");
    ASSERT_TRUE(PostDailyHistory("EURUSD", 2026, 1, 5));
    EXPECT_TRUE(PumpUntil([&] { return book.Count(RWM_DAILY_HIST_ERROR_MSG) == 1; }, 5s)) << "no word when it fell due";
}

// A server that holds its logon answer, and everything after it: a request
// asked meanwhile starts no clock, so the chart is not told "no answer", the
// request is not asked again and the connection is not made again; the
// status stays "connecting" until the logon's own time-out drops it.
TEST_F(AnswerDeadlineClientTest, ARequestAskedWhileTheLogonIsHeldStartsNoClock)
{
    SetMode(1);
    KDSClientConfig config = client->Config();
    config.stallTimeout = 2s;
    client->SetConfig(config);
    client->SetAnswerLimit(100ms);
    book.AddChart("EURUSD");
    standin::KdsScript script = server->Script();
    script.stall = true;
    server->SetScript(script);

    ASSERT_TRUE(client->LogonKDS(standin::KdsStandin::kDemoUser,
                                 CMD5Checksum::GetMD5OfBuffer(std::string(standin::KdsStandin::kDemoPassword))));
    ASSERT_TRUE(server->WaitForRequests(KDSRequest::LOGON, 1, 5s));
    ASSERT_TRUE(PostDailyHistory("EURUSD", 2026, 1, 5));
    ASSERT_TRUE(server->WaitForRequests(KDSRequest::DAILYHISTORY_FX, 1, 5s));
    EXPECT_EQ(client->GetStatus(), ONLINE_CONNECTING);

    ASSERT_TRUE(PumpUntil([&] { return client->GetStatus() == ONLINE_NOT_CONNECTED; }, 10s));
    PumpFor(50ms);
    EXPECT_EQ(server->AcceptedConnections(), 1) << "not connected to again";
    EXPECT_EQ(server->CountRequests(KDSRequest::LOGON), 1);
    EXPECT_EQ(server->CountRequests(KDSRequest::DAILYHISTORY_FX), 1) << "not asked again";
    EXPECT_EQ(book.Count(RWM_DAILY_HIST_ERROR_MSG), 0) << "not told: nothing was owed yet";
    EXPECT_EQ(client->OwedAnswers(), 0u) << "the dropped connection owes nothing";
}

} // namespace
