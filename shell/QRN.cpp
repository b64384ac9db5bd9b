/*
 * Keeps the program-wide state and passes work between the main window, the market-data router and
 * the data server. The object publishes itself through an atomic pointer, so the static queries
 * can still answer when no object exists. Requests from the router come back through
 * PostKDSRequest to a replaceable sink, and WM_TIMER messages are turned into calls of procedures
 * kept by timer id. Pip spreads sit in a table under their own lock, filled from the defaults
 * first and from the stored preference second.
 */
#include "shell/QRN.h"

#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/MarketClock.h"
#include "marketdata/MarketDataRouter.h"
#include "marketdata/QRNWorkerThreads.h"
#include "shell/PipSpreads.h"

namespace {
std::atomic<QRNApp*> g_app{nullptr};
}

std::atomic<int> QRNApp::s_appMode{0};

QRNApp::QRNApp() : m_dataServer(std::make_unique<QRNWorkerThreads>())
{
    MarketDataRouter::Services services;
    // The router reaches the application through these callbacks, so the mode and the stock flag
    // are read when it asks, not fixed here. Two of them capture this; the router is a member and
    // cannot outlive the object.
    services.post = MarketDataRouter::PostingTo([this](int kind, KDSRequest* r) { return PostKDSRequest(kind, r); });
    services.appMode = [] { return GetAppMode(); };
    services.stocksViaDataServer = [this] { return m_bStocksViaKDS; };
    m_marketData = std::make_unique<MarketDataRouter>(*m_dataServer, std::move(services));
    s_appMode.store(0);
    // Published only once the router is built and the mode is 0, so Get() does not hand out an
    // object without its market data.
    g_app.store(this);
    SetAppModeSource([] { return QRNApp::GetAppMode(); });
}

QRNApp::~QRNApp()
{
    if (m_mainWnd) {
        // Kills the timers directly, because KillMainWndTimer erases from m_timerProcs and would
        // invalidate this loop's iterator.
        for (const auto& [id, proc] : m_timerProcs)
            m_mainWnd->KillTimer(id);
    }
    SetAppModeSource(nullptr);
    QRNApp* self = this;
    // Clears the pointer only while it still names this object; one published later stays in
    // place.
    g_app.compare_exchange_strong(self, nullptr);
    s_appMode.store(0);
}

QRNApp* QRNApp::Get()
{
    return g_app.load();
}

int QRNApp::GetAppMode()
{
    return g_app.load() ? s_appMode.load() : 0;
}

COleDateTime QRNApp::GetServerTime()
{
    const QRNApp* app = Get();
    return MarketClockNow(app ? app->GetDataServer() : nullptr);
}

bool QRNApp::OffersIntradayFrames()
{
    const QRNApp* app = Get();
    return app && (GetAppMode() == 1 || app->m_bStocksViaKDS);
}

void QRNApp::SetAppMode(int mode)
{
    s_appMode.store(mode);
}

void QRNApp::SetMainWnd(MessageTarget* target)
{
    m_mainWnd = target;
    if (m_mainWnd) {
        m_mainWnd->SetHandler(WM_TIMER, [this](Message& m) -> LRESULT {
            OnTimerMessage(static_cast<UINT_PTR>(m.wParam));
            return 0;
        });
    }
}

TargetHandle QRNApp::GetMainWndHandle() const
{
    return m_mainWnd ? m_mainWnd->Handle() : TargetHandle{};
}

bool QRNApp::PostToMainWnd(UINT id, WPARAM wParam, LPARAM lParam)
{
    if (!m_mainWnd)
        return false;
    return PostMessage(m_mainWnd->Handle(), id, wParam, lParam);
}

bool QRNApp::SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc)
{
    if (!m_mainWnd)
        return false;
    // Stored before the timer starts, so the first tick finds its procedure. Using an id again
    // replaces the earlier procedure.
    m_timerProcs[id] = proc;
    return m_mainWnd->SetTimer(id, periodMs);
}

bool QRNApp::KillMainWndTimer(UINT_PTR id)
{
    // Erased even without a window. A WM_TIMER still queued for this id then finds no entry in
    // OnTimerMessage and does nothing.
    m_timerProcs.erase(id);
    return m_mainWnd && m_mainWnd->KillTimer(id);
}

bool QRNApp::IsMainWndTimerActive(UINT_PTR id) const
{
    return m_mainWnd && m_mainWnd->IsTimerActive(id);
}

void QRNApp::OnTimerMessage(UINT_PTR id)
{
    auto it = m_timerProcs.find(id);
    // The iterator is not used after the call, so a procedure may kill its own timer.
    if (it != m_timerProcs.end() && it->second)
        it->second();
}

int QRNApp::GetPipSpread(std::string symbol) const
{
    std::lock_guard lock(m_spreadLock);
    auto it = m_pipSpreads.find(symbol);
    return it == m_pipSpreads.end() ? 0 : it->second;
}

void QRNApp::SetPipSpread(const std::string& symbol, int pips)
{
    std::lock_guard lock(m_spreadLock);
    m_pipSpreads[symbol] = pips;
}

std::map<std::string, int> QRNApp::GetPipSpreadTable() const
{
    std::lock_guard lock(m_spreadLock);
    return m_pipSpreads;
}

bool QRNApp::SavePipSpreads() const
{
    // GetPipSpreadTable copies under the lock, so formatting and writing the preference do not
    // hold up threads that read spreads.
    const std::string stored = FormatPipSpreads(GetPipSpreadTable());
    // An empty table writes an empty text, which the store reports as nothing written.
    return SetPrefString(kPipSpreadsKey, stored) == 1 || stored.empty();
}

void QRNApp::LoadPipSpreads()
{
    std::string stored;
    GetPrefString(kPipSpreadsKey, stored);
    std::lock_guard lock(m_spreadLock);
    ApplyStoredPipSpreads(stored, m_pipSpreads);
}

void QRNApp::InitPipSpreads()
{
    {
        // The inner scope must end before LoadPipSpreads, which takes the same non-recursive mutex
        // and would otherwise deadlock.
        std::lock_guard lock(m_spreadLock);
        m_pipSpreads = DefaultPipSpreads();
    }
    LoadPipSpreads();
}

bool QRNApp::PostKDSRequest(int kind, KDSRequest* request)
{
    // No writer thread runs until the data-server connection exists.
    KDSRequestSink sink;
    {
        // The sink is copied under the lock and called outside it, so a sink may itself post or
        // call SetKDSRequestSink without blocking on m_sinkLock.
        std::lock_guard lock(m_sinkLock);
        sink = m_kdsSink;
    }
    return sink && request ? sink(kind, request) : false;
}

MarketDataRequests& QRNApp::MarketData() const
{
    return *m_marketData;
}

void QRNApp::SetKDSRequestSink(KDSRequestSink sink)
{
    std::lock_guard lock(m_sinkLock);
    m_kdsSink = std::move(sink);
}

