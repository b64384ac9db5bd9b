// What a chart asks of the book and the program around it: the clock, the
// data mode, the book's account and charts, the tool in use, redraws and
// view hints, the main window's messages and timers, and the market data its
// requests go to. The book document implements it; the chart sits below the
// book and sees it only through this. The host of the active book is the
// one every chart talks to; with none, the chart does nothing that needs one.
#pragma once

#include "account/SimulationClock.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"
#include "platform/framework/WinMessages.h"

#include <memory>
#include <string>

class Account;
class CChart;
class DrawingTool;
class MarketDataRequests;
class MessageTarget;

// The book's update hints: one bit per call of UpdateAllViews.
enum UpdateHint : long {
    HINT_TIMEFRAME = 0x1,
    HINT_CHART_DELETED = 0x2,
    HINT_GRID_LAYOUT = 0x4,
    HINT_ORDER_ENTRY = 0x8,
    HINT_SELECTION = 0x10,
    HINT_REDRAW_LAYOUT = 0x20,
    HINT_SHOW_TOOL_PAGE = 0x40,
    HINT_BARS_CHANGED = 0x80,
    HINT_ORDERS_EDITED = 0x100,
    HINT_ACCOUNT_VIEW = 0x200,
    HINT_ACCOUNT_CHANGED = 0x400,
    HINT_CHART_LIST = 0x800,
    HINT_ACCOUNT_RELOAD = 0x1000,
    HINT_SHOW_SETTINGS_PAGE = 0x2000,
    HINT_SHOW_OVERLAY_PAGE = 0x8000,
    HINT_SELECT_CHART = 0x10000,
    // The active chart changed (by any means); the argument is its id.
    HINT_ACTIVE_CHART = 0x20000,
    HINT_SHOW_TAB = 0x40000,
    HINT_FOCUS_ACCOUNT = 0x80000,
};

// The number HINT_SELECTION carries to have the page shown loaded again from
// its object (any other number shows the page of that object).
constexpr int kReloadShownPage = -999;

// Tool commands of the toolbar.
constexpr int ID_TOOL_POINTER = 32833;
constexpr int ID_TOOL_PAN = 32834;
constexpr int ID_TOOL_FIRST = 32835;
constexpr int ID_TOOL_ORDER = 32856;
constexpr int ID_TOOL_LAST = 32862;
constexpr int ID_PLAYBACK_AUTOFOLLOW = 32881;

class ChartHost : public SimulationClock {
public:
    ~ChartHost() override = default;

    // The host of the active book; null while none is open.
    static ChartHost* Active();
    static void SetActive(ChartHost* host);
    // The data mode of the active host: 0 stocks, 1 forex; 0 without a host.
    static int DataMode();

    // ---- Clock and playback -------------------------------------------------
    // The book's times are New York's; a chart takes them to its exchange's
    // clock (CChart::ExchangeTimeOf) before it reads its bars at them.
    virtual BookTime GetPlayToDate() const = 0;
    virtual void SetPlayToDate(const COleDateTime& date) = 0;
    virtual void PlayToLatestBar(const COleDateTime& date) = 0;
    // The same with the account's step as the account takes it: 0 only when
    // the clock moved, 2 even when it stood still.
    virtual void PlayToLatestBar(const COleDateTime& date, int accountMode) = 0;
    virtual int GetPlaybackCommand() const = 0;

    // ---- The book's charts ----------------------------------------------------
    virtual std::shared_ptr<CChart> GetChart(int chartId) const = 0;
    virtual int GetActiveChartIndex() const = 0;
    virtual void SetActiveChart(int chartId, int flags) = 0;
    virtual bool DeleteChart(int chartId, int ask) = 0;
    virtual void RemoveChartFromGrid(int chartId) = 0;
    virtual int GetSoloChartId() const = 0;
    virtual void SetSoloChartId(int chartId) = 0;
    virtual int GetGridRows() const = 0;
    virtual int GetGridColumns() const = 0;
    virtual void ShowChartsWindow() = 0;
    // Scrolls the active chart, or every chart, so that its newest bar shows.
    virtual void CenterCharts(bool ask) = 0;
    virtual void SetModifiedFlag(bool modified = true) = 0;

    // ---- Account and tools --------------------------------------------------
    // The book's account (the orders of each symbol); null when none.
    virtual Account* GetAccount() const = 0;
    // A split of the symbol took effect at the moment, the start of its day
    // on the exchange's clock told on the book's: the account rescales the
    // orders and positions that still stand in the old terms (close: the
    // split day's close in the new terms). Told again, it changes nothing.
    // `justLearned`: the chart's days hold the split only now (a quote named
    // it while its day traded), so the orders dated on its day and after it
    // were placed against the old scale too.
    virtual void ApplySplitToAccount(const std::string& symbol, const BookTime& splitMoment, double ratio,
                                     double close, bool justLearned) = 0;
    // A message box for what the account answered an order change: a notice,
    // or a question whose answer may be remembered under the settings key
    // (then given again without showing anything). The button pressed.
    virtual int AskUser(const std::string& text, const std::string& caption, UINT type,
                        const std::string& rememberKey);
    virtual int GetToolCommand() const = 0;
    virtual void SetToolCommand(int command) = 0;
    // A tool made ahead of its first click (the host owns it until taken).
    virtual DrawingTool* GetPendingTool() const = 0;
    virtual void SetPendingTool(DrawingTool* tool) = 0;

    // ---- Redraws and view hints -----------------------------------------------
    virtual void UpdateAllViews(long hint, void* arg = nullptr) = 0;
    // Has every view draw the chart.
    virtual void DrawChartInViews(int chartId) = 0;
    // Redraws one chart, or every chart for -1.
    virtual void RedrawChart(int chartId) = 0;

    // ---- The program: data mode, main window, data requests -------------------
    virtual int GetAppMode() const = 0;
    // The window that receives the registered messages; null when none.
    virtual MessageTarget* GetMainWnd() const = 0;
    virtual bool PostToMainWnd(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
    using TimerProc = void (*)();
    virtual bool SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc) = 0;
    virtual bool KillMainWndTimer(UINT_PTR id) = 0;
    // Pip spreads of the forex pairs; 0 for a symbol without an entry.
    virtual int GetPipSpread(const std::string& symbol) const = 0;
    // Where the chart's history and quote requests go: the market data,
    // which knows the service of each symbol; null when there is none.
    virtual MarketDataRequests* GetMarketData() const = 0;
};
