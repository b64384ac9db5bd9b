#include "marketdata_ui/MarketDataSession.h"

#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "foundation/Log.h"
#include "marketdata/CredentialVault.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSRequestWriter.h"
#include "marketdata/MarketClock.h"
#include "marketdata_client/KDSChartFeed.h"
#include "marketdata_client/KDSClientHost.h"
#include "marketdata_ui/DLG_LoginStocks.h"
#include "platform/framework/MessageTarget.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <utility>

namespace {

constexpr int kNotFound = 404;
constexpr int kNoBook = -1;
constexpr int kNoChart = -2;
constexpr int kNoApp = -3;
constexpr int kStocksViaServer = -9;
constexpr int kRejected = -10;
constexpr long kHintSymbolSpec = 0x10;

// Whether a quote is of a day before the chart's newest daily bar: the chart
// would not take it (its bars discard a day older than their last), so it is
// no price to show either.
bool OlderThanTheChart(const CChart& chart, const QuoteRecord& quote)
{
    const auto daily = chart.Daily();
    return !daily->empty() && std::floor(quote.time.m_dt) < std::floor(daily->back().GetDate().m_dt);
}

} // namespace

// The book as the data-server client sees it. Called on the response
// worker's thread: the recent-symbol list is changed on the user-interface
// thread.
class MarketDataSession::BookHost : public KDSClientHost {
public:
    explicit BookHost(QRNDoc& book) : m_book(book) {}

    std::shared_ptr<CChart> FindChartForSymbol(const std::string& symbol) override
    {
        for (const std::shared_ptr<CChart>& chart : m_book.GetCharts())  // ascending chart id
            if (chart && chart->GetSymbolCopy() == symbol)
                return chart;
        return nullptr;
    }
    TargetHandle MainWindow() override
    {
        QRNApp* app = QRNApp::Get();
        return app ? app->GetMainWndHandle() : TargetHandle{};
    }
    TargetHandle LookupWindow() override { return TargetHandle{m_lookup.load()}; }
    BookTime PlayToDate() override { return m_book.GetPlayToDate(); }
    void AddRecentSymbol(const std::string& symbol) override
    {
        QMetaObject::invokeMethod(&m_context, [this, symbol] { AddRecent(m_book, symbol); }, Qt::QueuedConnection);
    }

    static void AddRecent(QRNDoc& book, const std::string& symbol)
    {
        auto& list = book.m_recentSymbols;
        if (std::find(list.begin(), list.end(), symbol) != list.end())
            return;
        list.insert(list.begin(), symbol);
        book.SaveRecentSymbols();
    }

    std::atomic<std::uint64_t> m_lookup{0};

private:
    QRNDoc& m_book;
    QObject m_context;  // queued calls die with the host
};

MarketDataSession::Config MarketDataSession::Defaults()
{
    return Config{KDSClientConfig::FromSettings(), api::YQ::ClientConfig::FromSettings()};
}

MarketDataSession::MarketDataSession(QRNApp& app, QRNDoc& book, MessageTarget& mainWindow, Config config)
    : m_app(app), m_book(book), m_main(mainWindow), m_host(std::make_unique<BookHost>(book))
{
    if (!config.server.appMode)
        config.server.appMode = [] { return QRNApp::GetAppMode(); };
    QRNWorkerThreads& server = DataServer();
    server.SetConfig(config.server);
    if (!config.web.nowUtc)
        config.web.nowUtc = [&server] { return MarketClockUtc(&server); };
    // A request asked again ends with its chart.
    if (!config.web.wanted)
        config.web.wanted = [&book](const std::string& symbol) { return book.FindDataChart(symbol) != nullptr; };
    m_feed = std::make_unique<KDSChartFeed>(server, *m_host);
    // The charts post records they keep when refused; the writer frees what it takes.
    m_app.SetKDSRequestSink([&server](int kind, KDSRequest* request) {
        if (!server.PostKDSRequest(kind, std::make_unique<KDSRequest>(*request)))
            return false;
        delete request;
        return true;
    });
    InstallHandlers();
    server.StartRespondWorker();

    m_web = std::make_unique<api::YQ::Client>(std::move(config.web));
    m_web->SetMainWindow(m_main.Handle());
    m_web->Start();
    m_web->InstallHandlers();
}

MarketDataSession::~MarketDataSession()
{
    m_app.SetKDSRequestSink({});
    m_web.reset();  // stops its threads and takes its handlers back
    DataServer().Stop();
    m_feed.reset();
    RemoveHandlers();
}

QRNWorkerThreads& MarketDataSession::DataServer() const
{
    return *m_app.GetDataServer();
}

void MarketDataSession::SetLookupWindow(TargetHandle window)
{
    m_host->m_lookup.store(window.value);
}

bool MarketDataSession::LogOn(QWidget* parent, std::optional<int> presetMode)
{
    if (!m_vault)
        m_vault = MakeDefaultCredentialVault();
    DLG_LoginStocks dialog(DataServer(), *m_vault, [this](int mode) { m_app.SetAppMode(mode); }, parent);
    if (presetMode)
        dialog.SetInitialMode(*presetMode);
    return dialog.exec() == QDialog::Accepted;
}

void MarketDataSession::InstallHandlers()
{
    auto on = [this](UINT id, auto handler) {
        m_main.SetHandler(id, [this, handler](Message& m) -> LRESULT { return (this->*handler)(m); });
    };
    // The main frame answers the log-on status itself when it has a handler.
    m_ownsLogonHandler = !m_main.HasHandler(RWM_KDS_RESPOND_LOGON);
    if (m_ownsLogonHandler)
        m_main.SetHandler(RWM_KDS_RESPOND_LOGON, [this](Message& m) -> LRESULT {
            OnKDSLogonResponse(m);
            return 0;
        });
    m_main.SetHandler(RWM_KDS_RESPOND_SYMBOLSPEC, [this](Message& m) -> LRESULT {
        OnKDSSymbolSpec(m);
        return 0;
    });
    m_main.SetHandler(RWM_PXO_NOOP, [this](Message& m) -> LRESULT {
        OnPXONoop(m);
        return 0;
    });
    on(UWM_YAHOO_DAILY_HIST_MSG, &MarketDataSession::OnYahooDailyHistory);
    on(UWM_YAHOO_QUOTES_MSG, &MarketDataSession::OnYahooQuotes);
    on(UWM_YAHOO_SYMBOL_SPECS_MSG, &MarketDataSession::OnYahooSymbolSpecs);
    on(UWM_YAHOO_SYMBOL_LOOKUP_MSG, &MarketDataSession::OnYahooSymbolLookup);
}

void MarketDataSession::RemoveHandlers()
{
    if (m_ownsLogonHandler)
        m_main.RemoveHandler(RWM_KDS_RESPOND_LOGON);
    for (UINT id : {RWM_KDS_RESPOND_SYMBOLSPEC, RWM_PXO_NOOP, UWM_YAHOO_DAILY_HIST_MSG,
                    UWM_YAHOO_QUOTES_MSG, UWM_YAHOO_SYMBOL_SPECS_MSG, UWM_YAHOO_SYMBOL_LOOKUP_MSG})
        m_main.RemoveHandler(id);
}

// Logged on (102): every chart of the book asks again for what it lacks.
void MarketDataSession::OnKDSLogonResponse(const Message& message)
{
    const int status = static_cast<int>(message.wParam & 0xFFFF);
    QRN_LOG_DEBUG("Data server status %d\n", status);
    if (status == KDS_STATUS_LOGGED_ON)
        RequestEveryChart();
}

void MarketDataSession::RequestEveryChart()
{
    for (const std::shared_ptr<CChart>& chart : m_book.GetCharts())
        if (chart)
            m_book.RequestSymbolData(chart->GetSymbolCopy(), chart.get());
}

// The chart's symbol details are in: it asks for its history.
void MarketDataSession::OnKDSSymbolSpec(const Message& message)
{
    const int chartId = static_cast<int>(message.lParam & 0xFFFF);
    std::shared_ptr<CChart> chart = m_book.GetChart(chartId);
    if (!chart)
        return;
    int hint = -999;
    m_book.UpdateAllViews(nullptr, kHintSymbolSpec, &hint);
    if (chart->GetTimeFrame() < TIMEFRAME_DAILY)
        chart->RequestIntraData();
    else
        chart->RequestHistoryData();
}

void MarketDataSession::OnPXONoop(const Message&)
{
    auto request = std::make_unique<KDSRequest>(kds::UserInfoRequest());
    if (m_app.PostKDSRequest(KDS_REQUEST_SPEC, request.get()))
        request.release();  // the writer frees it
    QRN_LOG_DEBUG("Sent KDSRequest::USERINFO as NOOP to avoid TCP NAT timeout\n");
}

int MarketDataSession::OnYahooDailyHistory(Message& message)
{
    std::unique_ptr<api::YQ::YQHistoryResult> result = message.payload.Take<api::YQ::YQHistoryResult>();
    if (!result)
        return kNoBook;
    std::shared_ptr<CChart> chart = m_book.FindDataChart(result->symbol);
    if (!chart) {
        WebServiceAnswered(result->symbol);
        return kNoChart;
    }
    if (m_book.IsRateChart(chart->GetChartId()))
        return TakeRateHistory(*chart, *result);
    if (result->bars.empty() && result->unreadable) {
        // The service answered, but with what cannot be read: nothing is
        // known against the symbol, the chart keeps what it has, and the
        // client asks again.
        QRN_LOG_ERROR("  *** YQ Daily History of %s Could Not Be Read ***\n", result->symbol.c_str());
        chart->OnDailyHistoryError(kNoAnswerCode);
        WebServiceAnswered(result->symbol);
        TellOnce(m_toldUnreadable, *chart, kChartErrorUnreadable);
        return kRejected;
    }
    if (result->bars.empty() && result->unanswered) {
        // A service that did not answer has not said the symbol is unknown:
        // the client asks again.
        QRN_LOG_ERROR("  *** YQ Did Not Answer the Daily History of %s ***\n", result->symbol.c_str());
        chart->OnDailyHistoryError(kNoAnswerCode);
        AwaitWebService(*chart);
        return kRejected;
    }
    WebServiceAnswered(result->symbol);
    const bool kept = m_book.IsChartKept(chart->GetChartId());
    if (result->bars.empty() && result->awaitsListing && (kept || !chart->Daily()->empty()) &&
        !m_app.m_bStocksViaKDS) {
        // The service has no data for a stock whose chart the book keeps or
        // that holds days (one it no longer lists, for now): the chart stays
        // with what it has, the user is told once, and its quote is asked
        // again once its market next opens.
        QRN_LOG_ERROR("  *** YQ Has No Data for %s, which the service may no longer list ***\n",
                      result->symbol.c_str());
        m_web->SubscribeQuotes(*result->awaitsListing, true);
        if (chart->OnDailyHistoryError(kNotFound) == HistoryErrorDecision::RemoveNoData)
            chart->OnDailyDataReady(false);
        TellNoLongerListed(result->symbol);
        return kRejected;
    }
    if (result->bars.empty() && m_toldUnlisted.contains(result->symbol) && (kept || !chart->Daily()->empty())) {
        // The user knows the service may no longer list the symbol: the
        // chart keeps its days (a chart the book keeps, even none), and
        // nothing more is said.
        QRN_LOG_ERROR("  *** YQ Returned No Records for %s, which the service may no longer list ***\n",
                      result->symbol.c_str());
        if (chart->OnDailyHistoryError(kNotFound) == HistoryErrorDecision::RemoveNoData)
            chart->OnDailyDataReady(false);
        return kRejected;
    }
    if (result->bars.empty()) {
        PostMessage(m_main.Handle(), RWM_DAILY_HIST_ERROR_MSG, ChartErrorParam(chart->GetChartId(), kNotFound), 0);
        QRN_LOG_ERROR("  *** YQ Returned No Records ***\n");
        return kRejected;
    }
    if (m_app.m_bStocksViaKDS)
        return 0;
    if (result->described)
        DescribeByTheAnswers(*chart, *result->described);
    m_toldUnreadable.erase(result->symbol);
    m_toldUnlisted.erase(result->symbol);
    m_book.KeepChart(chart->GetChartId());  // it shows data: an answer no longer takes it out
    {
        // In the answer's order: a day that comes again replaces the earlier
        // bar of that day (the later one is the service's newer word).
        const auto daily = chart->Daily();
        for (const PriceBar& bar : result->bars)
            chart->PendingDaily()[bar.GetTimeValue()] = bar;
    }
    chart->OnDailyDataReady(false);
    return 0;
}

int MarketDataSession::OnYahooQuotes(Message& message)
{
    std::unique_ptr<api::YQ::QuoteBatch> batch = message.payload.Take<api::YQ::QuoteBatch>();
    if (!batch || batch->subscriptions.size() != batch->quotes.size())
        return kNoApp;
    for (std::size_t i = 0; i < batch->quotes.size(); ++i) {
        std::shared_ptr<CChart> chart = m_book.FindDataChart(batch->subscriptions[i].symbol);
        if (!chart || m_app.m_bStocksViaKDS)
            continue;
        // The quote stands on the clock of the exchange the answers tell.
        if (const auto described = batch->described.find(batch->subscriptions[i].symbol);
            described != batch->described.end())
            DescribeByTheAnswers(*chart, described->second);
        const QuoteRecord& quote = batch->quotes[i];
        if (OlderThanTheChart(*chart, quote)) {
            QRN_LOG_DEBUG("Quote of %s for %s DISCARDED: the chart's history is newer\n",
                          batch->subscriptions[i].symbol.c_str(), quote.time.Format("%Y-%m-%d").c_str());
            continue;
        }
        m_toldUnlisted.erase(batch->subscriptions[i].symbol);
        chart->SetHasQuote(true);
        if (m_book.IsRateChart(chart->GetChartId()))
            m_book.NoteRateAnswered(*chart);
        chart->OnQuote(batch->quotes[i]);
    }
    for (const std::string& symbol : batch->unlisted)
        TellNoLongerListed(symbol);
    return 0;
}

void MarketDataSession::TellNoLongerListed(const std::string& symbol)
{
    const std::shared_ptr<CChart> chart = m_book.FindChartOfSymbol(symbol);
    if (!chart || m_app.m_bStocksViaKDS)
        return;
    if (TellOnce(m_toldUnlisted, *chart, kChartErrorNoLongerListed))
        QRN_LOG_ERROR("No data for %s: the service may no longer list it\n", symbol.c_str());
}

int MarketDataSession::OnYahooSymbolSpecs(Message& message)
{
    std::unique_ptr<SecurityInfo> info = message.payload.Take<SecurityInfo>();
    if (!info)
        return kNoBook;
    std::shared_ptr<CChart> chart = m_book.FindChartOfSymbol(info->m_symbol);
    if (!chart)
        return kNoChart;
    if (m_app.m_bStocksViaKDS)
        return kStocksViaServer;
    if (message.wParam == api::YQ::kSpecsUnreadable) {
        // The service answered, with what cannot be read: the client asks
        // again. The first time, the user is told, and the chart goes on
        // with the details it has: its history tells whether the symbol has
        // data, and its quotes follow it.
        QRN_LOG_ERROR("  *** YQ Symbol Spec of %s Could Not Be Read ***\n", info->m_symbol.c_str());
        WebServiceAnswered(info->m_symbol);
        if (TellOnce(m_toldDetailsUnreadable, *chart, kChartErrorDetailsUnreadable) && !chart->RequestHistoryData() &&
            !chart->IsDataLoaded())
            chart->OnDailyDataReady(false);
        return kRejected;
    }
    if (message.wParam == api::YQ::kSpecsUnanswered) {
        // Nothing is known about the symbol: the client asks again.
        QRN_LOG_ERROR("  *** YQ Did Not Answer the Symbol Spec of %s ***\n", info->m_symbol.c_str());
        if (!chart->IsDataLoaded())
            chart->OnDailyDataReady(false);
        AwaitWebService(*chart);
        return kRejected;
    }
    if (!info->m_specValid && m_book.IsChartKept(chart->GetChartId())) {
        // A chart the book keeps is not taken out by one answer (a symbol
        // no longer listed, or a look-up that failed for a moment): the user
        // is told once, and the chart goes on with what it has and asks for
        // its history.
        QRN_LOG_ERROR("  *** YQ Found No Details of %s: the book keeps its chart ***\n", info->m_symbol.c_str());
        WebServiceAnswered(info->m_symbol);
        if (!m_toldUnlisted.contains(info->m_symbol))
            TellOnce(m_toldNotFound, *chart, kChartErrorDetailsNotFound);
        // Told: a history without days says nothing more.
        m_toldUnlisted.insert(info->m_symbol);
        if (!chart->RequestHistoryData() && !chart->IsDataLoaded())
            chart->OnDailyDataReady(false);
        return kRejected;
    }
    if (!info->m_specValid) {
        WebServiceAnswered(info->m_symbol);
        PostMessage(m_main.Handle(), RWM_SYMBOL_ERROR, ChartErrorParam(chart->GetChartId(), kNotFound), 0);
        QRN_LOG_ERROR("  *** YQ Returned Invalid Symbol Spec ***\n");
        return kRejected;
    }
    m_toldDetailsUnreadable.erase(info->m_symbol);
    m_toldNotFound.erase(info->m_symbol);
    SecurityInfo merged = *info;
    const SecurityInfo own = chart->GetSecurity();
    std::copy(std::begin(own.m_sicNames), std::end(own.m_sicNames), std::begin(merged.m_sicNames));
    std::fill(std::begin(merged.m_startDate), std::end(merged.m_startDate), 0);
    std::fill(std::begin(merged.m_startTime), std::end(merged.m_startTime), 0);
    chart->SetSecurity(merged);
    chart->SetHasSymbolSpec(true);
    if (!chart->IsForexSymbol())
        BookHost::AddRecent(m_book, chart->GetSymbolCopy());
    int hint = -999;
    m_book.UpdateAllViews(nullptr, kHintSymbolSpec, &hint);
    // A history that cannot be asked brings no answer: the chart shows what
    // it holds rather than wait for one.
    if (!chart->RequestHistoryData() && !chart->IsDataLoaded())
        chart->OnDailyDataReady(false);
    return 0;
}

void MarketDataSession::DescribeByTheAnswers(CChart& chart, const ExchangeDescription& described)
{
    SecurityInfo info = chart.GetSecurity();
    if (!chart.HasSymbolSpec() || described.Describes(info))
        return;
    described.WriteInto(info);
    chart.SetSecurity(info);
    // A stock priced in another currency: its rate is fetched ahead of its fills.
    m_book.NeedRateOf(chart);
    int hint = -999;
    m_book.UpdateAllViews(nullptr, kHintSymbolSpec, &hint);
}

// A currency pair kept for the account's rates takes its history as a
// chart does; a history that does not come leaves it with what its cache
// held (the client asks again for one no server answered), and the account
// learns either way whether the rates it waits for are there.
int MarketDataSession::TakeRateHistory(CChart& chart, const api::YQ::YQHistoryResult& result)
{
    if (result.bars.empty()) {
        QRN_LOG_ERROR("  *** YQ Gave No Daily History of the Rate %s ***\n", result.symbol.c_str());
        chart.OnDailyHistoryError(result.unanswered ? kNoAnswerCode : kNotFound);
        chart.SetDataLoaded(true);
        m_book.OnRateDataChanged();
        return kRejected;
    }
    {
        const auto daily = chart.Daily();
        for (const PriceBar& bar : result.bars)
            chart.PendingDaily()[bar.GetTimeValue()] = bar;
    }
    m_book.NoteRateAnswered(chart);
    chart.OnDailyDataReady(false);
    return 0;
}

void MarketDataSession::AwaitWebService(CChart& chart)
{
    m_waitingForWeb.insert(chart.GetSymbolCopy());
    if (std::exchange(m_toldWebUnreachable, true))
        return;
    PostMessage(m_main.Handle(), RWM_SYMBOL_ERROR, ChartErrorParam(chart.GetChartId(), kChartErrorNoAnswer), 0);
}

bool MarketDataSession::TellOnce(std::set<std::string>& told, const CChart& chart, int code)
{
    // A chart closed since it was told of is told of afresh when opened again.
    std::erase_if(told, [this](const std::string& symbol) { return !m_book.FindDataChart(symbol); });
    if (!told.insert(chart.GetSymbolCopy()).second)
        return false;
    PostMessage(m_main.Handle(), RWM_SYMBOL_ERROR, ChartErrorParam(chart.GetChartId(), code), 0);
    return true;
}

void MarketDataSession::WebServiceAnswered(const std::string& symbol)
{
    m_waitingForWeb.erase(symbol);
    // A chart closed while it waited waits no more.
    std::erase_if(m_waitingForWeb, [this](const std::string& waiting) { return !m_book.FindDataChart(waiting); });
    if (m_waitingForWeb.empty())
        m_toldWebUnreachable = false;
}

int MarketDataSession::OnYahooSymbolLookup(Message& message)
{
    const TargetHandle lookup = m_host->LookupWindow();
    if (m_app.m_bStocksViaKDS || !lookup)
        return 0;  // the payload frees the results
    PostMessage(lookup, UWM_YAHOO_SYMBOL_LOOKUP_MSG, message.wParam, 0, std::move(message.payload));
    return 0;
}
