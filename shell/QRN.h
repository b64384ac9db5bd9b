// The application object: the data mode, the two data clients, the pip-spread
// table, the special state and the main window that receives the registered
// messages of the other parts.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/framework/MessageTarget.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class KDSRequest;
class MarketDataRequests;
class MarketDataRouter;
class QRNWorkerThreads;

class QRNApp {
public:
    QRNApp();
    virtual ~QRNApp();
    QRNApp(const QRNApp&) = delete;
    QRNApp& operator=(const QRNApp&) = delete;

    // The one application object; null before it is built and after it is gone.
    static QRNApp* Get();

    // Data mode: 0 stocks, 1 forex; 0 without an application object.
    static int GetAppMode();
    void SetAppMode(int mode);
    // Charts offer the five intraday frames: in forex, and in stocks while
    // the data server serves the stocks (it has one-minute bars, the web
    // service only daily ones).
    static bool OffersIntradayFrames();

    // The main window: target of the registered messages of every part.
    void SetMainWnd(MessageTarget* target);
    MessageTarget* GetMainWnd() const { return m_mainWnd; }
    TargetHandle GetMainWndHandle() const;
    // Posts a message to the main window; false when there is none.
    bool PostToMainWnd(UINT id, WPARAM wParam = 0, LPARAM lParam = 0);

    // Timers on the main window that call a procedure (user-interface thread).
    using TimerProc = void (*)();
    bool SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc);
    bool KillMainWndTimer(UINT_PTR id);
    bool IsMainWndTimerActive(UINT_PTR id) const;

    // Pip spreads of the forex pairs; 0 for a symbol without an entry.
    int GetPipSpread(std::string symbol) const;
    void SetPipSpread(const std::string& symbol, int pips);
    // A copy of the whole table.
    std::map<std::string, int> GetPipSpreadTable() const;
    // Writes the whole table to the text preference "FX_PIP_SPREADS"; false
    // when the settings file could not be written.
    bool SavePipSpreads() const;
    // Applies the stored entries over the table.
    void LoadPipSpreads();
    // The 22 default spreads, then the stored ones over them.
    void InitPipSpreads();

    // Stock requests go to the data server instead of the web client (the
    // special state: Control held at the logon).
    bool m_bStocksViaKDS = false;
    // "/forgetful": the data server's keep-alive goes every minute.
    bool m_forgetful = false;

    // The data-server client.
    QRNWorkerThreads* GetDataServer() const { return m_dataServer.get(); }
    // The market's clock in New York time, as the bars are: the data
    // server's once a logon has set it, else the system clock (MarketClock.h);
    // the system clock in New York time without an application object.
    static COleDateTime GetServerTime();
    // Hands a request to the data server's writer thread, which frees it; false
    // (nothing posted, the caller keeps the record) when the writer is not running.
    bool PostKDSRequest(int kind, KDSRequest* request);
    // Where requests go while no writer thread runs (a stand-in server or a
    // test); the sink owns the record when it returns true.
    using KDSRequestSink = std::function<bool(int kind, KDSRequest* request)>;
    void SetKDSRequestSink(KDSRequestSink sink);
    // The market data the charts, the book and the main window ask: it picks
    // the service of each request (the data server through PostKDSRequest,
    // or the web client) and writes the request.
    MarketDataRequests& MarketData() const;

    // True only the first time it is asked: the first book of the program
    // (the application object lives as long as the process).
    bool TakeFirstBook() { return std::exchange(m_firstBook, false); }

private:
    void OnTimerMessage(UINT_PTR id);

    static std::atomic<int> s_appMode;
    MessageTarget* m_mainWnd = nullptr;
    std::map<UINT_PTR, TimerProc> m_timerProcs;
    mutable std::mutex m_spreadLock;
    std::map<std::string, int> m_pipSpreads;
    std::unique_ptr<QRNWorkerThreads> m_dataServer;
    std::mutex m_sinkLock;
    KDSRequestSink m_kdsSink;
    std::unique_ptr<MarketDataRouter> m_marketData;
    bool m_firstBook = true;
};
