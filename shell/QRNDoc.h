// The book document: its charts by id, the grid, the active and solo charts,
// the simulation clock and playback, the tool command and the account.
#pragma once

#include "account/AccountHost.h"
#include "chart/ChartHost.h"
#include "platform/core/OleDateTime.h"
#include "shell/BookFile.h"
#include "shell/BookQuestions.h"
#include "shell/ChartGrid.h"
#include "shell/PlaybackClock.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Account;
class DocAccountHost;
class CChart;
class DrawingTool;
class QRNDocView;
class QRNWorkerThreads;
class RateCharts;

class QRNDoc : public ChartHost {
public:
    // The frame's command that shows the chart list, sent when a book opens or changes charts.
    static constexpr UINT kChartWindowCommand = 34124;
    // The help context of the book's questions.
    static constexpr int kHelpContextQuestions = 101;

    QRNDoc();
    ~QRNDoc() override;
    QRNDoc(const QRNDoc&) = delete;
    QRNDoc& operator=(const QRNDoc&) = delete;

    // The active book of the program; null when none.
    static void SetActiveDocument(QRNDoc* doc);

    // ---- Charts ------------------------------------------------------------
    // Adds a chart to the book under its id; returns the id.
    int AddChart(const std::shared_ptr<CChart>& chart);
    std::shared_ptr<CChart> GetChart(int chartId) const override;
    std::vector<std::shared_ptr<CChart>> GetCharts() const;
    bool DeleteChart(int chartId, int ask) override;
    void RemoveChartFromGrid(int chartId) override;
    int GetActiveChartIndex() const override { return m_activeChartId; }
    std::shared_ptr<CChart> GetActiveChart() const { return GetChart(m_activeChartId); }
    void SetActiveChart(int chartId, int flags) override;
    int GetSoloChartId() const override { return m_soloChartId; }
    void SetSoloChartId(int chartId) override { m_soloChartId = chartId; }
    int GetGridRows() const override { return m_grid.Rows(); }
    int GetGridColumns() const override { return m_grid.Columns(); }

    // ---- Clock and playback -------------------------------------------------
    BookTime GetPlayToDate() const override;
    void SetPlayToDate(const COleDateTime& date) override;
    void PlayToLatestBar(const COleDateTime& date) override;
    BookTime GetSimulationTime() const override;
    int GetPlaybackCommand() const override;
    // The command field only (no timer, no redraw).
    void SetPlaybackCommand(int command) { m_clock->SetPlaybackCommand(command); }
    // Sets the re-position flag and the automatic price scale of the active
    // chart (solo mode, Ctrl held, or asked), else of every chart.
    void CenterCharts(bool activeOnly) override;
    void SetPlayToDate(const COleDateTime& date, int accountMode);
    void PlayToLatestBar(const COleDateTime& date, int accountMode) override;
    void PlaybackCommand(int command);
    void OnPlaybackTimer();
    void StepPlayback(int bars);
    void InvalidateCharts();
    PlaybackClock& Clock() { return *m_clock; }
    // The main frame's Autofollow buttons and the date picker (widget floor).
    std::function<void(int)> m_showPlaybackCommand;
    std::function<std::optional<COleDateTime>(const COleDateTime&)> m_pickPlayToDate;

    // ---- Grid -----------------------------------------------------------------
    static int MakeGridKey(int column, int row);
    bool AddChartToGrid(int chartId);
    void CompactGrid();
    bool IsChartInGrid(int chartId) const;
    std::shared_ptr<CChart> GetChartAtCell(int column, int row) const;
    // The chart under a client point of the chart view: the solo chart in solo
    // mode, else the chart of the grid cell; empty outside the view or without one.
    std::shared_ptr<CChart> GetChartAtPoint(int x, int y) const;
    // The symbols of the charts with a cell, in id order, each followed by ",".
    std::string GetGridSymbolList() const;

    // Mouse event kinds of the chart view.
    enum MouseEventKind {
        kMouseLeftDown = 0,
        kMouseLeftUp = 1,
        kMouseRightDown = 2,
        kMouseDoubleClick = 3,
        kMouseMiddleDown = 4,
        kMouseMiddleUp = 5,
        kMouseWheel = 6,
        kMouseMove = 7,
    };
    // Routes a mouse event of the chart view to the chart of the cell (the
    // solo chart in solo mode); a press on a title bar drags the chart, and
    // its release on another cell swaps the two. True: the view repaints.
    bool OnChartMouseEvent(CPoint cell, int kind, UINT flags, CPoint point, short wheel = 0);
    bool IsChartDragging() const { return m_chartDragging; }
    // What the chart's handler answered to the last routed event (0 when no
    // chart took it): non-zero when the chart used the event.
    int GetLastChartResult() const { return m_lastChartResult; }

    // ---- Opening and deleting charts --------------------------------------------
    std::shared_ptr<CChart> OpenChart(std::string symbol, bool fromBook, bool inGrid);
    std::shared_ptr<CChart> openSymbol(const std::string& symbol, bool fromBook, bool inGrid);
    // A symbol the user typed or picked: refused with a box when it cannot
    // be opened (see TypedSymbol.h), before any chart exists; otherwise
    // opened as OpenChart opens it, into the grid and made active.
    std::shared_ptr<CChart> OpenTypedSymbol(const std::string& typed);
    bool RequestSymbolData(const std::string& symbol, CChart* chart);
    // The first chart whose symbol is the text; when none is, the first
    // whose symbol is the text without its '/' (a pair written "EUR/USD").
    std::shared_ptr<CChart> FindChartBySymbol(std::string text) const;
    // The first chart whose symbol is exactly the text: the chart an answer
    // to a request for that symbol is for.
    std::shared_ptr<CChart> FindChartOfSymbol(const std::string& symbol) const;
    // Whether the book keeps the chart whatever a data source answers about
    // its symbol: a chart the book held when it was read, or one that has
    // since shown data. Any other chart was just opened (typed, picked):
    // an answer that its symbol is not known, or has no data, takes it out.
    bool IsChartKept(int chartId) const { return m_keptCharts.count(chartId) > 0; }
    void KeepChart(int chartId) { m_keptCharts.insert(chartId); }
    void ShowWrongPlatformMessage();
    // Questions with a remembered answer; null: the ones installed for every
    // book (InstallBookQuestions: the widget floor's template box).
    BookQuestions* m_questions = nullptr;
    // Reconnects the data server; unset or false: no connection.
    std::function<bool()> m_reconnectDataServer;
    // Whether the data server is connecting again by itself (it asks for
    // every chart's data again once logged on); unset: it is not.
    std::function<bool()> m_dataServerReconnecting;

    // ---- Rates of the stocks priced in other currencies ---------------------------
    // Where a symbol's data go: the book's chart of it (FindChartOfSymbol),
    // else the chart of a currency pair kept for the account's rates (any
    // thread); empty when none.
    std::shared_ptr<CChart> FindDataChart(const std::string& symbol) const;
    // Whether the chart is a currency pair's kept for the account's rates.
    bool IsRateChart(int chartId) const;
    // The close of the pair on a day (its date): from the book's chart of the
    // pair where the user opened one, else from the one kept for the rates,
    // opened when first asked for.
    PairClose GetPairClose(const std::string& pair, const COleDateTime& day);
    // Opens the pair of the chart's currency ahead of its stock's first fill.
    void NeedRateOf(const CChart& chart);
    // A kept pair's chart took an answer of the web service (its quotes follow).
    void NoteRateAnswered(const CChart& chart);
    // A kept pair's data came: the account steps again at the play-to date
    // (a fill that waited for the rate goes in) and the account's views
    // show it.
    void OnRateDataChanged();

    // ---- The book ---------------------------------------------------------------
    // A fresh book: charts, grid, clock state and tool go; the account is
    // emptied (keepAccount) or started afresh with its opening deposit.
    bool ResetBook(bool keepAccount);
    // Reads the book; a file that is no book or is damaged shows "Invalid File
    // Type!" and leaves the document and its path as they were. Charts the
    // book holds and does not open are saved with it unchanged; where they
    // cannot be (a book of an older version) the book is left without its
    // path, so that Save asks for a name and the file keeps them.
    bool OpenBook(const std::string& path);
    bool SaveBook(const std::string& path);
    const std::string& GetPathName() const { return m_pathName; }
    // "Book1" for a new book; the file's name once it is read or saved.
    const std::string& GetTitle() const { return m_title; }
    // Told the path of each book read or saved, as the recent-file list
    // learns of it (widget floor; unset: nobody).
    std::function<void(const std::string&)> m_onPathNamed;
    // The folder Save As starts in for a book without a path (the main
    // window gives the user's books folder); empty: the dialog's own.
    std::function<std::string()> m_bookFolder;
    // The first book of the program with its main window up: the how-to
    // video window (widget floor; unset: none).
    std::function<void()> m_showHowToVideo;

    // ---- File commands ----------------------------------------------------------
    // A new book: refused with a message while the charts are switching time
    // frames; else the path goes and the book is reset with a fresh account.
    bool OnNewDocument();
    // Before the book is closed or replaced: a modified book asks whether to
    // save it (Yes, No, Cancel). False when the user cancels or the save
    // fails; the close-allowed flag then clears.
    bool SaveModified();
    // File > New, Open (the open dialog, then the book read), Save (Save As
    // for a book without a path) and Save As (the save dialog). True when the
    // command did what it set out to do.
    bool OnFileNew();
    bool OnFileOpen();
    bool OpenDocumentFile(const std::string& path);
    bool OnFileSave();
    bool OnFileSaveAs();
    bool IsCloseAllowed() const { return m_closeAllowed; }
    // Set while the control panel switches every chart to one time frame.
    void SetChartsLoading(bool loading) { m_chartsLoading = loading; }
    bool AreChartsLoading() const { return m_chartsLoading; }
    bool IsBookFromFile() const { return m_bookFromFile; }
    // While a book is read, written or reset; nested reads and writes are refused.
    bool IsBusy() const { return m_busy; }
    const std::vector<std::string>& GetAccountSymbols() const { return m_accountSymbols; }
    // The progress text; the pump lets waiting paints run (never user input).
    void SetStatusText(const std::string& text);
    const std::string& GetStatusText() const { return m_statusText; }
    std::function<void()> m_statusPump;

    // ---- Redraw hold, tools, recent symbols, sort keys --------------------------
    void HoldRedraw(CChart* chart, bool hold);
    bool IsRedrawHeld() const { return m_redrawHold; }
    void DeletePendingTool();
    // Prepares the pending tool of the tool command; hint 0x10 with its kind or -1.
    // A tool still under construction is settled first.
    void OnToolSelected();
    // The user leaves the tools under construction (another tool command,
    // another chart, the book written): each is placed when it holds the
    // points it needs, else taken off its chart.
    void SettleToolsUnderConstruction();
    void LoadRecentSymbols();
    void SaveRecentSymbols() const;
    std::vector<std::string> m_recentSymbols;
    // (column, direction) of a priority; (-1, 0) when it has none.
    std::pair<int, int> GetChartSortKey(int priority) const;
    void SetChartSortKey(int priority, int column, int direction);
    void ClearChartSortKeys(int priority);

    // ---- Web window ---------------------------------------------------------------
    // The product site's address, where the web window starts.
    static std::string GetWebHomeUrl();
    // "email=" the logged-on user name (empty without a data-server client),
    // percent-encoded so that no name can add keys of its own, then "&server="
    // "STOCKS" or "FX" by the data mode. Never written to a log.
    std::string BuildWebLoginQuery() const;
    // Where the web window goes next (also the last address it reached) and
    // the log-in query it sends with it; a new book sets both afresh.
    const std::string& GetWebUrl() const { return m_webUrl; }
    void SetWebUrl(const std::string& url) { m_webUrl = url; }
    const std::string& GetWebLoginQuery() const { return m_webLoginQuery; }
    void SetWebLoginQuery(const std::string& query) { m_webLoginQuery = query; }

    // ---- Account and tools --------------------------------------------------
    Account* GetAccount() const override { return m_account.get(); }
    void ApplySplitToAccount(const std::string& symbol, const BookTime& splitMoment, double ratio, double close,
                             bool justLearned) override;
    // Asked as the account's own questions are (DocAccountHost::ShowMessage).
    int AskUser(const std::string& text, const std::string& caption, UINT type,
                const std::string& rememberKey) override;
    // The questions the book asks: its own, else the ones installed for every book.
    BookQuestions& Questions();
    // Replaces the book's account (null: none).
    void SetAccount(std::unique_ptr<Account> account);
    int m_toolCommand = ID_TOOL_POINTER;
    DrawingTool* m_pendingTool = nullptr;
    int GetToolCommand() const override { return m_toolCommand; }
    void SetToolCommand(int command) override { m_toolCommand = command; }
    DrawingTool* GetPendingTool() const override { return m_pendingTool; }
    void SetPendingTool(DrawingTool* tool) override { m_pendingTool = tool; }

    // ---- Views ---------------------------------------------------------------
    void AddView(QRNDocView* view);
    void RemoveView(QRNDocView* view);
    void UpdateAllViews(QRNDocView* sender, long hint, void* arg = nullptr);
    void UpdateAllViews(long hint, void* arg = nullptr) override { UpdateAllViews(nullptr, hint, arg); }
    // Has every view draw the chart.
    void DrawChartInViews(int chartId) override;
    // Redraws one chart, or every chart for -1.
    void RedrawChart(int chartId) override;
    // Asks the main window for the Charts window; in solo mode the panels
    // are told that no chart is selected (hint 0x10000 with -1).
    void ShowChartsWindow() override;

    // ---- Time-frame commands ("5 Minute" 32889 to "Monthly" 32896) -------------
    // The active chart's time-frame code; 1 without an active chart.
    int GetActiveTimeFrame() const;
    // Switches the active chart to the command's time frame (code 0 to 7 in
    // command order) and sends hint 0x20; nothing without an active chart or
    // for a command outside the range.
    void OnChartTimeFrame(UINT command);
    // The command's check mark: the active chart shows that time frame.
    bool IsTimeFrameChecked(UINT command) const;

    void SetModifiedFlag(bool modified = true) override { m_modified = modified; }
    bool IsModified() const { return m_modified; }

    // ---- The program, for the charts (the application object's) ---------------
    int GetAppMode() const override;
    MessageTarget* GetMainWnd() const override;
    bool PostToMainWnd(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) override;
    bool SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc) override;
    bool KillMainWndTimer(UINT_PTR id) override;
    int GetPipSpread(const std::string& symbol) const override;
    MarketDataRequests* GetMarketData() const override;
    // The data-server client; null without an application object.
    QRNWorkerThreads* GetDataServer() const;

private:
    class ClockHost;
    class BusyScope;

    void ReleaseCharts();
    std::unique_ptr<PlaybackHost> MakeClockHost();
    void BringChartForward(CChart& chart);
    void FillFromCache(CChart& chart);
    void EnterChart(const std::shared_ptr<CChart>& chart, bool fromBook, bool inGrid);
    void TakeCachedDataAsLoaded(CChart& chart);
    bool OfferToConnect(CChart& chart);
    void OfferToConnectOnce();
    bool ReconnectDataServer() { return m_reconnectDataServer && m_reconnectDataServer(); }
    bool DataServerReconnecting() const { return m_dataServerReconnecting && m_dataServerReconnecting(); }
    void RedrawShownCharts();
    void KeepChartRightEdge(CChart& chart);
    void ApplyStagedBook(StagedBook& book);
    std::shared_ptr<CChart> AdoptBookChart(StagedBook::Chart& staged);
    void RestoreSoloAndActive(const StagedBook& book, const std::vector<std::shared_ptr<CChart>>& opened);
    void ResetAccount(bool keep);
    void WatchAccountChanges();
    void RunFirstBookExtras();
    void WipeCachesOnce();
    bool RefusedWhileBusy(const char* command) const;
    void SwapCells(CPoint from, CPoint to);

    mutable std::recursive_mutex m_chartsLock;
    std::map<int, std::shared_ptr<CChart>> m_charts;
    int m_activeChartId = -1;
    int m_soloChartId = -1;
    std::unique_ptr<PlaybackHost> m_clockHost;
    std::unique_ptr<PlaybackClock> m_clock;
    ChartGrid m_grid;
    std::string m_pathName;
    std::string m_title = "Book1";
    std::string m_statusText;
    std::string m_webUrl;
    std::string m_webLoginQuery;
    bool m_bookFromFile = false;
    bool m_closeAllowed = true;
    bool m_chartsLoading = false;
    bool m_busy = false;
    bool m_offlineWhileReading = false;
    bool m_redrawHold = false;
    bool m_chartDragging = false;
    CPoint m_dragSourceCell{-1, -1};
    CPoint m_lastMouseCell{-1, -1};
    int m_lastChartResult = 0;
    int m_wrongPlatformCount = 0;
    std::set<int> m_keptCharts;  // see IsChartKept
    // The records of the charts the book holds and did not open, written
    // back with it unchanged.
    std::vector<BookRecord> m_skippedRecords;
    std::vector<std::string> m_accountSymbols;
    std::map<int, std::pair<int, int>> m_sortKeys{{0, {0, 1}}};
    std::unique_ptr<Account> m_account;
    std::unique_ptr<DocAccountHost> m_accountHost;
    std::unique_ptr<RateCharts> m_rateCharts;
    std::vector<QRNDocView*> m_views;
    bool m_modified = false;
};

// The active book; null (and an error-log line) when there is none.
QRNDoc* GetSafeActiveDocument();
