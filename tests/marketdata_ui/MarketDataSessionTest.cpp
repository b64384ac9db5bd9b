// The program's market-data wiring end to end against both stand-ins: a
// book's chart opened the user's way is filled through the real clients.
#include "account/Account.h"
#include "chart/ChartMessages.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/YQClient.h"
#include "marketdata_ui/DLG_Lookup_Keyword.h"
#include "marketdata/MarketClock.h"
#include "marketdata_ui/MarketDataSession.h"
#include "platform/framework/HttpClient.h"
#include "shell/QRNDoc.h"
#include "shell/RegisteredMessages.h"
#include "standin/WebStandin.h"
#include "tests/marketdata_ui/SessionFixture.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ctime>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class MarketDataSessionTest : public SessionFixture {
protected:
    static std::size_t DailyBars(CChart& chart)
    {
        const auto daily = chart.Daily();
        return daily->size();
    }

    // The main window's symbol and history errors, as the session posts them.
    void CatchErrors()
    {
        main.SetHandler(RWM_SYMBOL_ERROR, [this](Message& message) -> LRESULT {
            symbolErrors.push_back(message.wParam);
            return 0;
        });
        main.SetHandler(RWM_DAILY_HIST_ERROR_MSG, [this](Message& message) -> LRESULT {
            historyErrors.push_back(message.wParam);
            return 0;
        });
    }
    int HistoryRequests(const std::string& symbol) { return web.CountRequests("/v8/finance/chart/" + symbol); }
    // The requests of one symbol's details.
    int DetailsRequests(const std::string& symbol)
    {
        int count = 0;
        for (const standin::WebRequestRecord& request : web.Requests())
            if (request.path == "/aq/autoc" && request.query.count("query") && request.query.at("query") == symbol)
                ++count;
        return count;
    }
    // Lets the session run for a while, handling its messages.
    static void Pump(std::chrono::milliseconds period)
    {
        PumpUntil([] { return false; }, period);
    }

    std::vector<WPARAM> symbolErrors;
    std::vector<WPARAM> historyErrors;
};

TEST_F(MarketDataSessionTest, ForexChartOpenedInTheBookGetsItsDailyBarsFromTheDataServer)
{
    ASSERT_TRUE(LogOnDemo(1));
    std::shared_ptr<CChart> chart = book->OpenChart("EURUSD", false, false);
    ASSERT_TRUE(chart);
    ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && DailyBars(*chart) > 0; }, 10s));
    EXPECT_GE(server->CountRequests(KDSRequest::DAILYHISTORY_FX), 1);
    EXPECT_GT(DailyBars(*chart), 100u);
}

// An empty web history is "not found" only when the service answered. One
// no server answered (the service gone for a moment) says nothing against
// the symbol: the chart stays, and the main window hears only that the
// service cannot be reached.
TEST_F(MarketDataSessionTest, AnEmptyWebHistoryIsNotFoundOnlyWhenTheServiceAnswered)
{
    ASSERT_TRUE(LogOnDemo(0));
    std::shared_ptr<CChart> chart = book->OpenChart("IBM", false, false);
    ASSERT_TRUE(chart);
    ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded(); }, 10s));
    CatchErrors();
    const struct {
        bool unanswered;
        std::vector<WPARAM> history;
        std::vector<WPARAM> symbol;
    } cases[] = {{false, {404u}, {}}, {true, {}, {kChartErrorNoAnswer}}};
    for (const auto& c : cases) {
        historyErrors.clear();
        symbolErrors.clear();
        SendMessage(main.Handle(), UWM_YAHOO_DAILY_HIST_MSG, 0, 0,
                    MessagePayload::Make<api::YQ::YQHistoryResult>(api::YQ::YQHistoryResult{"IBM", {}, c.unanswered}));
        ASSERT_TRUE(PumpUntil([&] { return historyErrors.size() + symbolErrors.size() > 0; })) << c.unanswered;
        Pump(100ms);
        std::vector<WPARAM> codes;
        for (WPARAM error : historyErrors)
            codes.push_back(error & 0xFFFF);
        EXPECT_EQ(codes, c.history) << c.unanswered;
        codes.clear();
        for (WPARAM error : symbolErrors)
            codes.push_back(error & 0xFFFF);
        EXPECT_EQ(codes, c.symbol) << c.unanswered;
        for (WPARAM error : historyErrors)
            EXPECT_EQ((error >> 16) & 0xFFFF, static_cast<WPARAM>(chart->GetChartId() & 0xFFFF));
    }
    EXPECT_EQ(book->GetCharts().size(), 1u);
}

// The symbol details answered, the history not (a server error, an answer
// cut half-way): the charts stay, counted as loaded, the main window hears
// once that the service cannot be reached, the history is asked again after
// the retry period, and the charts fill once the service answers.
TEST_F(MarketDataSessionTest, AWebHistoryNoServerAnsweredKeepsTheChartsTellsOnceAndFillsLater)
{
    ASSERT_TRUE(LogOnDemo(0));
    CatchErrors();
    // A fetch tries again at once after an answer cut off, not after a server error.
    const struct {
        const char* what;
        standin::WebStep step;
        int triesAFetch;
    } cases[] = {{"500", standin::WebStep(500), 1},
                 {"cut half-way", standin::WebStep::CutHalfWay(), api::YQ::kMaxTries}};
    for (const auto& c : cases) {
        for (const std::shared_ptr<CChart>& chart : book->GetCharts())
            book->DeleteChart(chart->GetChartId(), 1);
        symbolErrors.clear();
        historyErrors.clear();
        web.ClearRequests();
        web.SetPartialOutage({c.step, "/v8/finance/chart/"});
        std::shared_ptr<CChart> ibm = book->OpenChart("IBM", false, false);
        std::shared_ptr<CChart> msft = book->OpenChart("MSFT", false, false);
        ASSERT_TRUE(ibm && msft);
        const int askedAgain = 2 * c.triesAFetch;
        ASSERT_TRUE(PumpUntil(
            [&] { return HistoryRequests("IBM") >= askedAgain && HistoryRequests("MSFT") >= askedAgain; }, 20s))
            << c.what << ": the histories asked, and asked again";
        // The client asks again on its own thread: the window may hear of
        // the failed answers a moment after the server saw the second request.
        PumpUntil([&] { return ibm->IsDataLoaded() && msft->IsDataLoaded(); }, 5s);
        EXPECT_TRUE(ibm->HasSymbolSpec()) << c.what;
        EXPECT_EQ(symbolErrors.size(), 1u) << c.what << ": told once";
        EXPECT_TRUE(historyErrors.empty()) << c.what << ": no chart called unavailable";
        EXPECT_EQ(book->GetCharts().size(), 2u) << c.what;
        EXPECT_TRUE(ibm->IsDataLoaded() && msft->IsDataLoaded()) << c.what << ": the account is not held";
        EXPECT_TRUE(book->GetAccount()->AreChartsLoaded()) << c.what;

        web.SetOutage(std::nullopt);
        ASSERT_TRUE(PumpUntil([&] { return DailyBars(*ibm) > 200 && DailyBars(*msft) > 200; }, 20s))
            << c.what << ": the charts fill once the service answers";
        EXPECT_EQ(symbolErrors.size(), 1u) << c.what;
        EXPECT_TRUE(historyErrors.empty()) << c.what;
    }
}

// A web service answering every other request with a server error: the user
// is told once for the whole outage, however the answers fall, and no chart
// is taken out of the book.
TEST_F(MarketDataSessionTest, AFlappingWebServiceTellsOnceAndLosesNoChart)
{
    ASSERT_TRUE(LogOnDemo(0));
    CatchErrors();
    web.SetPartialOutage({standin::WebStep(500), {}, 2});
    std::vector<std::shared_ptr<CChart>> charts;
    for (const char* symbol : {"IBM", "MSFT", "AAPL", "QRNX"})
        charts.push_back(book->OpenChart(symbol, false, false));
    auto filled = [&] {
        return std::all_of(charts.begin(), charts.end(), [](const auto& chart) { return DailyBars(*chart) > 200; });
    };
    ASSERT_TRUE(PumpUntil(filled, 30s)) << "every chart fills through the retries";
    EXPECT_LE(symbolErrors.size(), 1u) << "told once";
    for (WPARAM error : symbolErrors)
        EXPECT_EQ(PackedErrorCode(error), kChartErrorNoAnswer);
    EXPECT_TRUE(historyErrors.empty());
    EXPECT_EQ(book->GetCharts().size(), 4u);
}

// Unanswered details are asked again once a retry period has passed, never
// sooner; a retry waiting for a chart that has closed meanwhile is not made.
TEST_F(MarketDataSessionTest, TheRetryPeriodIsKeptAndARetryEndsWithItsChart)
{
    session.reset();
    constexpr auto kPeriod = 1500ms;
    MakeSession(kPeriod);
    ASSERT_TRUE(LogOnDemo(0));
    Pump(300ms);  // the logon's news handled: no chart to ask for yet
    CatchErrors();
    const struct {
        const char* what;
        const char* path;
        std::function<int()> count;
    } cases[] = {
        {"details", "/aq/autoc", [this] { return DetailsRequests("IBM"); }},
        {"history", "/v8/finance/chart/", [this] { return HistoryRequests("IBM"); }},
    };
    for (const auto& c : cases) {
        web.ClearRequests();
        web.SetPartialOutage({standin::WebStep(500), c.path});
        std::shared_ptr<CChart> ibm = book->OpenChart("IBM", false, false);
        ASSERT_TRUE(ibm);
        ASSERT_TRUE(PumpUntil([&] { return c.count() >= 1; }, 10s)) << c.what;
        // An outage as long as the period: the first request and at most one retry.
        Pump(kPeriod);
        EXPECT_LE(c.count(), 2) << c.what;
        ASSERT_TRUE(PumpUntil([&] { return c.count() >= 2; }, 10s)) << c.what << ": asked again";
        ASSERT_TRUE(book->DeleteChart(ibm->GetChartId(), 1));
        Pump(2 * kPeriod + 500ms);
        EXPECT_EQ(c.count(), 2) << c.what << ": the chart closed, nothing is asked again";
        web.SetOutage(std::nullopt);
    }
}

// A chart no web server answered for holds no account: the book's orders go
// on filling and stepping with the other charts' bars.
TEST_F(MarketDataSessionTest, AChartNoWebServerAnsweredDoesNotHoldTheAccount)
{
    ASSERT_TRUE(LogOnDemo(0));
    CatchErrors();
    web.SetOutage(standin::WebStep(500));
    std::shared_ptr<CChart> ibm = book->OpenChart("IBM", false, false);
    ASSERT_TRUE(ibm);
    ASSERT_TRUE(PumpUntil([&] { return !symbolErrors.empty(); }, 10s)) << "the details went unanswered";
    EXPECT_EQ(DailyBars(*ibm), 0u) << "no cache";
    EXPECT_TRUE(ibm->IsDataLoaded());
    Account& account = *book->GetAccount();
    EXPECT_TRUE(account.AreChartsLoaded());
    const COleDateTime playTo(2026, 3, 4, 16, 0, 0);
    account.Update(playTo, 1);
    EXPECT_EQ(account.GetStatistics().updated, playTo) << "the account stepped";
}

// A web service that gives no answer (here a front end answering 502) says
// nothing against the charts' symbols: they all stay, the main window hears
// once that the service cannot be reached, and once it answers again the
// charts fill. A symbol the service says it does not know is still invalid.
TEST_F(MarketDataSessionTest, WebDetailsNoServerAnsweredKeepTheChartsAndTellOnce)
{
    ASSERT_TRUE(LogOnDemo(0));
    std::vector<WPARAM> errors;
    main.SetHandler(RWM_SYMBOL_ERROR, [&](Message& message) -> LRESULT {
        errors.push_back(message.wParam);
        return 0;
    });
    web.SetOutage(standin::WebStep(502));
    std::shared_ptr<CChart> ibm = book->OpenChart("IBM", false, false);
    std::shared_ptr<CChart> msft = book->OpenChart("MSFT", false, false);
    ASSERT_TRUE(ibm && msft);
    ASSERT_TRUE(PumpUntil([&] { return web.CountRequests("/aq/autoc") >= 4 * api::YQ::kMaxTries; }, 20s))
        << "both charts' details asked, and asked again";
    ASSERT_EQ(errors.size(), 1u) << "told once";
    EXPECT_EQ(PackedErrorCode(errors[0]), kChartErrorNoAnswer);
    EXPECT_EQ(book->GetCharts().size(), 2u);
    EXPECT_FALSE(ibm->HasSymbolSpec());
    EXPECT_FALSE(msft->HasSymbolSpec());

    web.SetOutage(std::nullopt);
    ASSERT_TRUE(PumpUntil([&] { return DailyBars(*ibm) > 200 && DailyBars(*msft) > 200; }, 20s))
        << "the charts fill once the service answers";
    EXPECT_TRUE(ibm->HasSymbolSpec());
    EXPECT_EQ(errors.size(), 1u);

    std::shared_ptr<CChart> unknown = book->OpenChart("ZZQQX", false, false);
    ASSERT_TRUE(unknown);
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 2; }, 10s));
    EXPECT_EQ(PackedErrorCode(errors[1]), 404) << "an unknown symbol is still invalid";
    EXPECT_EQ((errors[1] >> 16) & 0xFFFF, static_cast<WPARAM>(unknown->GetChartId() & 0xFFFF));
}

TEST_F(MarketDataSessionTest, StockChartGetsItsDetailsAndDailyBarsFromTheWebServiceThenAQuote)
{
    ASSERT_TRUE(LogOnDemo(0));
    std::shared_ptr<CChart> chart = book->OpenChart("IBM", false, false);
    ASSERT_TRUE(chart);
    ASSERT_TRUE(PumpUntil([&] { return chart->HasSymbolSpec(); }, 10s));
    EXPECT_EQ(chart->GetSecurityNameCopy().empty(), false);
    ASSERT_TRUE(PumpUntil([&] { return DailyBars(*chart) > 200 && chart->HasQuote(); }, 10s));
    EXPECT_TRUE(chart->IsDataLoaded());
    ASSERT_FALSE(book->m_recentSymbols.empty());
    EXPECT_EQ(book->m_recentSymbols.front(), "IBM");
}

// The logon's answer handled a moment after a stock chart opened (the chart
// asked for its details once logged on, and the logon renews every chart):
// the chart's details and its history are each asked once, and the chart
// fills.
TEST_F(MarketDataSessionTest, AChartOpenedAsTheLogonIsAnsweredAsksForItsHistoryOnce)
{
    ASSERT_TRUE(LogOnDemo(0));
    Pump(200ms);  // the logon's own answer handled before the chart
    web.ClearRequests();
    std::shared_ptr<CChart> chart = book->OpenChart("IBM", false, false);
    ASSERT_TRUE(chart);
    SendMessage(main.Handle(), RWM_KDS_RESPOND_LOGON, KDS_STATUS_LOGGED_ON, 0);
    ASSERT_TRUE(PumpUntil([&] { return DailyBars(*chart) > 200 && chart->HasQuote(); }, 10s));
    Pump(500ms);
    EXPECT_EQ(DetailsRequests("IBM"), 1);
    int histories = 0;
    for (const standin::WebRequestRecord& request : web.Requests())
        if (request.path == "/v8/finance/chart/IBM" &&
            std::atoll(request.query.at("period2").c_str()) / 1000 - std::atoll(request.query.at("period1").c_str()) >
                5 * 86400)
            ++histories;
    EXPECT_EQ(histories, 1) << "the same history asked twice";
}

// Control held at the logon: the stock's details, daily bars and, in an
// intraday frame, one-minute bars all come from the data server; the web
// service is asked nothing.
TEST_F(MarketDataSessionTest, InTheSpecialStateAStockChartTakesEverythingFromTheDataServer)
{
    app->m_bStocksViaKDS = true;
    ASSERT_TRUE(LogOnDemo(0));
    std::shared_ptr<CChart> chart = book->OpenChart("IBM", false, false);
    ASSERT_TRUE(chart);
    ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && DailyBars(*chart) > 200; }, 10s));
    EXPECT_TRUE(chart->HasSymbolSpec());
    EXPECT_GE(server->CountRequests(KDSRequest::SYMBOLSPEC), 1);
    EXPECT_GE(server->CountRequests(KDSRequest::DAILYHISTORY), 1);
    for (int frame = 0; frame <= TIMEFRAME_INTRADAY_LAST; ++frame)
        EXPECT_TRUE(chart->GetShowTypes()[frame]) << "intraday frame " << frame << " offered";

    chart->SetTimeFrame(0);
    ASSERT_TRUE(PumpUntil([&] { return chart->IsIntradayLoaded() && chart->Intraday()->size() > 100; }, 10s));
    EXPECT_GE(server->CountRequests(KDSRequest::INTRAHISTORY), 1);
    {
        // One-minute bars: within a session each bar follows the one before by a minute.
        const auto minutes = chart->Intraday();
        std::size_t oneMinuteSteps = 0;
        for (std::size_t i = 1; i < minutes->size(); ++i) {
            const double step = ((*minutes)[i].GetTimeValue() - (*minutes)[i - 1].GetTimeValue()) * 1440.0;
            oneMinuteSteps += std::lround(step) == 1 ? 1 : 0;
        }
        EXPECT_GT(oneMinuteSteps, minutes->size() * 9 / 10);
    }
    EXPECT_EQ(chart->GetTimeFrame(), 0);
    EXPECT_TRUE(web.Requests().empty()) << "nothing asked of the web service";
}

// An unknown stock in the special state: the data server's details answer
// 404 reaches the main window as a symbol error, and the look-up that the
// question leads to goes to the data server as well.
TEST_F(MarketDataSessionTest, InTheSpecialStateAnUnknownStockTakesTheDataServersRoad)
{
    app->m_bStocksViaKDS = true;
    ASSERT_TRUE(LogOnDemo(0));
    std::vector<WPARAM> errors;
    main.SetHandler(RWM_SYMBOL_ERROR, [&](Message& message) -> LRESULT {
        errors.push_back(message.wParam);
        return 0;
    });
    std::shared_ptr<CChart> chart = book->OpenChart("ZZQQX", false, false);
    ASSERT_TRUE(chart);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }, 10s));
    EXPECT_EQ(errors.front() & 0xFFFF, 404u);
    EXPECT_EQ((errors.front() >> 16) & 0xFFFF, static_cast<WPARAM>(chart->GetChartId() & 0xFFFF));
    EXPECT_GE(server->CountRequests(KDSRequest::SYMBOLSPEC), 1);

    DLG_Lookup_Keyword lookup(app->m_bStocksViaKDS, [&](const std::string& keyword) {
        auto request = std::make_unique<KDSRequest>();
        request->SetRequestType(KDSRequest::LOOKUP);
        request->SetSymbol(keyword);
        return session->DataServer().PostKDSRequest(KDS_REQUEST_LOOKUP, std::move(request));
    });
    session->SetLookupWindow(lookup.Handle());
    lookup.SetKeyword("INTERNATIONAL");
    lookup.OnSearch();
    ASSERT_TRUE(PumpUntil([&] { return lookup.List()->rowCount() > 0; }, 10s));
    EXPECT_EQ(lookup.List()->item(0, 0)->text().toStdString().rfind("IBM", 0), 0u);
    session->SetLookupWindow(TargetHandle{});
    EXPECT_GE(server->CountRequests(KDSRequest::LOOKUP), 1);
    EXPECT_TRUE(web.Requests().empty()) << "nothing asked of the web service";
}

// Whether an exchange session is open the web quote poll judges by the
// market's clock: the data server's once logged on, else the system's.
TEST_F(MarketDataSessionTest, TheMarketClockIsTheDataServersOnceLoggedOn)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    const COleDateTime system(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    EXPECT_LT(std::abs(MarketClockUtc(&session->DataServer()).m_dt - system.m_dt) * 1440.0, 2.0) << "not logged on";

    session.reset();
    standin::KdsStandin::Config config;
    config.clock = [] { return standin::Stamp::Of(2026, 3, 4, 3, 0); };  // 03:00 New York (EST)
    StartServer(config);
    MakeSession();
    ASSERT_TRUE(LogOnDemo(0));
    EXPECT_EQ(MarketClockUtc(&session->DataServer()).Format("%Y-%m-%d %H:%M"), "2026-03-04 08:00");
}

TEST_F(MarketDataSessionTest, LoggingOnAsksForTheHistoryOfEveryOpenChart)
{
    app->SetAppMode(1);
    std::vector<std::shared_ptr<CChart>> charts;
    for (const char* symbol : {"EURUSD", "GBPUSD", "USDJPY"}) {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        book->AddChart(chart);
        charts.push_back(chart);
    }
    ASSERT_TRUE(LogOnDemo(1));
    for (const auto& chart : charts)
        EXPECT_TRUE(PumpUntil([&] { return chart->IsDataLoaded() && DailyBars(*chart) > 0; }, 10s))
            << chart->GetSymbolCopy();
}

TEST_F(MarketDataSessionTest, EndingTheSessionReturnsWithinASecondWhileTheServerStreams)
{
    ASSERT_TRUE(LogOnDemo(1));
    std::shared_ptr<CChart> chart = book->OpenChart("EURUSD", false, false);
    ASSERT_TRUE(PumpUntil([&] { return chart->IsDataLoaded(); }, 10s));
    const auto before = std::chrono::steady_clock::now();
    session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    auto request = std::make_unique<KDSRequest>();
    EXPECT_FALSE(app->PostKDSRequest(KDS_REQUEST_DAILY, request.get())) << "no route after the session";
}

} // namespace
