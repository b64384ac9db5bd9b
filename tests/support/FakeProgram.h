// A small stand-in for the program around a book, for the model tests: the
// data mode, a main window that receives posted messages and timers, the pip
// spreads, the data-server client, the sink its requests go to and the
// market data that writes them. It holds
// all of it itself; no application object, window or book is made.
#pragma once

#include "foundation/DataFolder.h"
#include "marketdata/KDSRequest.h"
#include "marketdata/MarketDataRouter.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/MessageTarget.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qrn::test {

class FakeProgram {
public:
    using TimerProc = void (*)();
    using KDSRequestSink = std::function<bool(int kind, KDSRequest* request)>;

    // While it lives, the data folders follow its data mode.
    FakeProgram() : m_dataServer(std::make_unique<QRNWorkerThreads>())
    {
        SetAppModeSource([this] { return GetAppMode(); });
        MarketDataRouter::Services services;
        services.post =
            MarketDataRouter::PostingTo([this](int kind, KDSRequest* r) { return PostKDSRequest(kind, r); });
        services.appMode = [this] { return GetAppMode(); };
        services.stocksViaDataServer = [this] { return m_bStocksViaKDS; };
        m_marketData = std::make_unique<MarketDataRouter>(*m_dataServer, std::move(services));
    }
    ~FakeProgram()
    {
        if (m_mainWnd) {
            for (const auto& [id, proc] : m_timerProcs)
                m_mainWnd->KillTimer(id);
            m_mainWnd->RemoveHandler(WM_TIMER);
        }
        SetAppModeSource(nullptr);
    }
    FakeProgram(const FakeProgram&) = delete;
    FakeProgram& operator=(const FakeProgram&) = delete;

    // ---- Data mode: 0 stocks, 1 forex ---------------------------------------
    int GetAppMode() const { return m_appMode.load(); }
    void SetAppMode(int mode) { m_appMode.store(mode); }

    // ---- Main window: posted messages and timers ------------------------------
    void SetMainWnd(MessageTarget* target)
    {
        m_mainWnd = target;
        if (m_mainWnd) {
            m_mainWnd->SetHandler(WM_TIMER, [this](Message& m) -> LRESULT {
                OnTimerMessage(static_cast<UINT_PTR>(m.wParam));
                return 0;
            });
        }
    }
    MessageTarget* GetMainWnd() const { return m_mainWnd; }
    bool PostToMainWnd(UINT id, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return m_mainWnd && PostMessage(m_mainWnd->Handle(), id, wParam, lParam);
    }
    bool SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc)
    {
        if (!m_mainWnd)
            return false;
        m_timerProcs[id] = proc;
        return m_mainWnd->SetTimer(id, periodMs);
    }
    bool KillMainWndTimer(UINT_PTR id)
    {
        m_timerProcs.erase(id);
        return m_mainWnd && m_mainWnd->KillTimer(id);
    }
    bool IsMainWndTimerActive(UINT_PTR id) const { return m_mainWnd && m_mainWnd->IsTimerActive(id); }

    // ---- Pip spreads of the forex pairs -------------------------------------
    int GetPipSpread(const std::string& symbol) const
    {
        std::lock_guard lock(m_spreadLock);
        auto it = m_pipSpreads.find(symbol);
        return it == m_pipSpreads.end() ? 0 : it->second;
    }
    void SetPipSpread(const std::string& symbol, int pips)
    {
        std::lock_guard lock(m_spreadLock);
        m_pipSpreads[symbol] = pips;
    }

    // ---- Data requests --------------------------------------------------------
    bool m_bStocksViaKDS = false;
    QRNWorkerThreads* GetDataServer() const { return m_dataServer.get(); }
    // Hands the request to the sink, which frees it; false (the caller keeps
    // the record) without a sink.
    bool PostKDSRequest(int kind, KDSRequest* request)
    {
        KDSRequestSink sink;
        {
            std::lock_guard lock(m_sinkLock);
            sink = m_kdsSink;
        }
        return sink && request ? sink(kind, request) : false;
    }
    void SetKDSRequestSink(KDSRequestSink sink)
    {
        std::lock_guard lock(m_sinkLock);
        m_kdsSink = std::move(sink);
    }
    // The market data the charts ask, as the program's: the data server's
    // requests go to the sink, the web client's to its installed handlers.
    MarketDataRequests* MarketData() const { return m_marketData.get(); }

private:
    void OnTimerMessage(UINT_PTR id)
    {
        auto it = m_timerProcs.find(id);
        if (it != m_timerProcs.end() && it->second)
            it->second();
    }

    std::atomic<int> m_appMode{0};
    MessageTarget* m_mainWnd = nullptr;
    std::map<UINT_PTR, TimerProc> m_timerProcs;
    mutable std::mutex m_spreadLock;
    std::map<std::string, int> m_pipSpreads;
    std::unique_ptr<QRNWorkerThreads> m_dataServer;
    std::mutex m_sinkLock;
    KDSRequestSink m_kdsSink;
    std::unique_ptr<MarketDataRouter> m_marketData;
};

} // namespace qrn::test
