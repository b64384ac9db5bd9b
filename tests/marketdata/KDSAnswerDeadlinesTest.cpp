// The time limits of the answers the data server owes: arithmetic on a
// clock the test gives, and the client against a stand-in that holds its
// history answers.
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
            deadlines.Received(t0 + 15s);
        late = deadlines.TakeOverdue(t0 + 21s);
        ASSERT_EQ(late.size(), 1u) << c.what;
        EXPECT_TRUE(late[0].askedAgain) << c.what;
        EXPECT_EQ(late[0].silent, c.silent) << c.what;
        EXPECT_EQ(deadlines.Count(), 0u) << "then forgotten";
    }
}

TEST(KDSAnswerDeadlinesTest, AnyRecordOfTheAnswerEndsTheWait)
{
    KDSAnswerDeadlines deadlines;
    deadlines.SetLimit(10s);
    const auto t0 = Clock::now();
    deadlines.Asked(KDS_REQUEST_DAILY, RequestOf(KDSRequest::DAILYHISTORY, "IBM"), t0);
    deadlines.Asked(KDS_REQUEST_SPEC, RequestOf(KDSRequest::SYMBOLSPEC, "IBM"), t0);
    deadlines.Asked(KDS_REQUEST_DAILY, RequestOf(KDSRequest::DAILYHISTORY, "MSFT"), t0);
    deadlines.Answered(KDSRequest::DAILYHISTORY, "IBM");
    deadlines.Answered(KDSRequest::QUOTE, "MSFT");
    const auto late = deadlines.TakeOverdue(t0 + 10s);
    ASSERT_EQ(late.size(), 2u);
    for (const auto& l : late)
        EXPECT_FALSE(l.request.GetRequestType() == KDSRequest::DAILYHISTORY && l.request.GetSymbol() == "IBM");
    deadlines.Asked(KDS_REQUEST_DAILY, RequestOf(KDSRequest::DAILYHISTORY, "IBM"), t0);
    deadlines.Clear();
    EXPECT_EQ(deadlines.NextDue(), KDSAnswerDeadlines::TimePoint::max());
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

    const auto bars = Market()->DailyUpTo("EURUSD", standin::ForexSessionDay(standin::NowInNewYork()), 50);
    int y, m, d;
    bars.front().time.Civil(y, m, d);
    auto request = std::make_unique<KDSRequest>();
    request->SetRequestType(KDSRequest::DAILYHISTORY_FX);
    request->SetSymbol("EURUSD");
    request->SetDate(y, m, d);
    ASSERT_TRUE(client->PostKDSRequest(KDS_REQUEST_DAILY, std::move(request)));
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
    auto request = std::make_unique<KDSRequest>();
    request->SetRequestType(KDSRequest::DAILYHISTORY_FX);
    request->SetSymbol("EURUSD");
    request->SetDate(2026, 1, 5);
    ASSERT_TRUE(client->PostKDSRequest(KDS_REQUEST_DAILY, std::move(request)));
    ASSERT_TRUE(server->WaitForRequests(KDSRequest::LOGON, 1, 10s)) << "no new logon";
    EXPECT_EQ(server->CountRequests(KDSRequest::DAILYHISTORY_FX), 2);
}

} // namespace
