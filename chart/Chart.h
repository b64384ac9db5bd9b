// One chart of one symbol: its security description, its four bar series and their
// locks, its time frame and look, its indicator windows and drawing tools,
// its notes and its screen state.
//
// Threads: the user-interface thread owns the chart; the market-data response
// worker writes the daily and intraday series, the pending maps, the quote,
// the last live update and the loaded flags. Each series has its own lock;
// where several are needed they are taken in the order source series (daily
// or intraday), displayed series, live tail. A thread that holds the
// displayed-series lock never waits for a source-series lock: the look-ups
// that need one only try it and report "no bar" when the worker holds it
// (the worker's change ends in a rebuild and a redraw anyway).
#pragma once

#include "studies/ChartBar.h"
#include "studies/SignalStore.h"
#include "chart/ChartDataFeed.h"
#include "chart/ChartGeometry.h"
#include "chart/ChartInteraction.h"
#include "chart/ChartRebuildLog.h"
#include "chart/ClosingQuotes.h"
#include "chart/ChartTextMetrics.h"
#include "chart/DayRecordMap.h"
#include "chart/LockedSeries.h"
#include "chart/TimeAxisCalendar.h"
#include "chart/TradingPreferences.h"
#include "foundation/ExchangeCalendar.h"
#include "foundation/PriceBar.h"
#include "foundation/PriceCurrency.h"
#include "foundation/SecurityInfo.h"
#include "foundation/SessionHours.h"
#include "marketdata/QuoteRecord.h"
#include "platform/core/CriticalSection.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"
#include "studies/ChartPreferences.h"
#include "studies/StudyChartSource.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CArchive;
class CDC;
class ChartToolMapping;
class ChartHost;
class ToolMapping;
class CP_IndSettings;
class DrawingTool;
class IndicatorWindow;
class TradingCalendar;

// Draws the next chart id: 1 for the first chart of the process, never reused.
int NextChartId();

// The default session of a stock whose security description carries no session
// times: 09:30 to 16:00 New York time.
// The bar spacing's bounds in pixels and the number of time frames.
inline constexpr int kMinSpacing = 1;
inline constexpr int kMaxSpacing = 70;
inline constexpr int kTimeFrameCount = 8;

constexpr int kDefaultOpenHour = 9;
constexpr int kDefaultOpenMinute = 30;
constexpr int kDefaultCloseHour = 16;
constexpr int kDefaultCloseMinute = 0;

// Time-frame codes.
enum ChartTimeFrame : int {
    TIMEFRAME_INTRADAY_LAST = 4,
    TIMEFRAME_DAILY = 5,
    TIMEFRAME_WEEKLY = 6,
    TIMEFRAME_MONTHLY = 7,
};

// Series codes of FindBarAtTime.
enum ChartSeries : int {
    SERIES_DAILY = 0,
    SERIES_INTRADAY = 1,
    SERIES_LIVE = 2,
    SERIES_DISPLAYED = 3,
};

// Field codes of the bar look-ups.
enum BarField : int {
    BAR_FIELD_OPEN = 0,
    BAR_FIELD_HIGH = 1,
    BAR_FIELD_LOW = 2,
    BAR_FIELD_CLOSE = 3,
    BAR_FIELD_VOLUME = 4,
    BAR_FIELD_OPEN_INTEREST = 5,
    BAR_FIELD_TIME = 7,
    BAR_FIELD_SPLIT_FACTOR = 8,  // the split factor divided by 10000
};

// One recent quote kept in the chart's tick list.
struct TickRecord {
    COleDateTime time;
    double price = 0.0;
    int32_t volume = 0;
};

class CChart : public StudyChartSource {
public:
    static constexpr int kMaxIndicatorWindows = 10;
    static constexpr int kMaxStudiesPerWindow = 4;
    static constexpr int kAreaCount = AREA_COUNT;
    static constexpr size_t kMaxTicks = 200;
    static constexpr int kAutoScrollTimerId = 2400;
    static constexpr int kAutoScrollPeriodMs = 200;
    static constexpr int kAutoScrollStep = 20;

    explicit CChart(bool fromArchive = false);
    ~CChart() override;
    CChart(const CChart&) = delete;
    CChart& operator=(const CChart&) = delete;

    // The chart's section of the book, in the layout of the book's version.
    // Storing at a version that cannot be laid out (older than 23, or newer
    // than the current one) writes nothing and returns false.
    virtual bool Serialize(CArchive& ar, int version);

    // Book section
    // Reads one study of a book section into a new instance: true to place it,
    // false to drop it (its block was read whole, so the section reads on);
    // throws CArchiveException when the section is damaged. The setter returns
    // the reader it replaces (tests stand in for studies that fail).
    using BookStudyReader = bool (*)(CP_IndSettings& study, CArchive& ar, int version);
    static BookStudyReader SetBookStudyReader(BookStudyReader reader);

    // ---- Chart defaults -------------------------------------------------------
    void SaveDefaults(bool chartOnly);
    void ResetDefaults(bool chartOnly);
    void LoadDefaults(bool chartOnly);

    // ---- Indicator windows ----------------------------------------------------
    bool AddIndicatorWindow(CP_IndSettings* study);
    bool RemoveIndicatorWindow(int index);
    void RemoveAllIndicatorWindows();
    int GetIndicatorWindowCount() const;
    IndicatorWindow* GetIndicatorWindow(int index) const;
    CP_IndSettings* GetIndicator(int window, int slot) const;
    bool SetIndicator(int window, int slot, CP_IndSettings* study);
    // Line height of the legends: the text height of the ruler font.
    bool HitTestIndicatorLegend(CPoint pt, int& slot, int& window) const;
    void RemovePaneTools(int window, int slot);
    int GetSelectedWindow() const { return m_selWindow; }
    void SetSelectedWindow(int window) { m_selWindow = window; }

    // ---- Drawing tools --------------------------------------------------------
    // Takes ownership of the tool.
    void AddTool(DrawingTool* tool);
    // Deletes the tool (and forgets it as the selected or new tool).
    bool RemoveTool(DrawingTool* tool);
    const std::vector<DrawingTool*>& GetTools() const { return m_tools; }
    DrawingTool* GetSelectedTool() const { return m_selTool; }
    DrawingTool* GetNewTool() const { return m_newTool.get(); }
    // Makes the tool the selected one (null: none), the only tool flagged selected.
    void SelectTool(DrawingTool* tool);
    // Moves a tool of the chart to the front of the list, beneath every other; false when not listed.
    bool SendToolToBack(DrawingTool* tool);
    // Deletes every tool, the selected one and the one under construction with them.
    void RemoveAllTools();
    void ReanchorTools(double ratio);

    // ---- Symbol, security description and plain values --------------------------------
    void GetSymbol(std::string& symbol) const { symbol = GetSymbolCopy(); }
    std::string GetSymbolCopy() const;
    void SetSymbol(const std::string& symbol);
    void SetSecurityName(const std::string& name);
    void GetSecurityName(std::string& name) const { name = GetSecurityNameCopy(); }
    std::string GetSecurityNameCopy() const;
    std::string GetExchange() const;
    // A copy of the whole security description, and its replacement.
    SecurityInfo GetSecurity() const;
    void SetSecurity(const SecurityInfo& info);
    // The currency of the chart's prices, as its description names it
    // (dollars when it names none).
    PriceCurrency GetPriceCurrency() const;
    // Whether GetPriceCurrency is dollars (read without the lock).
    bool PricedInDollars() const { return m_pricedInDollars.load(std::memory_order_acquire); }
    // Dollars a unit of the prices is worth on the trading day of a time on
    // the chart's clock: 1 for prices in dollars, else at the rate the
    // book's currency pair gives (PriceDollars); none while that is not known.
    std::optional<double> DollarsPerPriceUnitAt(const COleDateTime& chartTime) const;
    // The session of the security; a stock whose security description carries no
    // session, or one of no length, gets the default session 09:30 to 16:00. A
    // stock's session whose close comes earlier on the clock than its open
    // opens on the evening before the day it closes on (SessionHours).
    COleDateTime GetMarketOpenTime() const final;
    COleDateTime GetMarketCloseTime() const;
    bool HasDefaultSession() const;
    SessionHours GetSessionHours() const;
    // The clock of the security's exchange, which the chart's bars, its last
    // update and its quotes keep: the zone its description names, New York's
    // for forex pairs and for a zone it does not name or the zone table
    // lacks. Every time the chart hands the book is first taken to New
    // York's clock by it (ExchangeClock().ToNewYork), the book's times back
    // to the chart's by ExchangeClock().FromNewYork.
    ExchangeCalendar ExchangeClock() const;
    // Whether that clock is New York's (ExchangeClock().KeepsNewYorkTime()
    // without copying the calendar).
    bool KeepsNewYorkTime() const;
    // A time of the book on the chart's exchange clock, where its bars stand:
    // ExchangeClock().FromNewYork without copying the calendar.
    ExchangeTime ExchangeTimeOf(const BookTime& t) const;

    int GetTimeFrame() const final { return m_prefs.VAL_CHART_TYPE; }
    void GetTimeFrameOut(int& code) const { code = GetTimeFrame(); }
    bool IsIntradayTimeFrame() const { return GetTimeFrame() >= 0 && GetTimeFrame() <= TIMEFRAME_INTRADAY_LAST; }
    int GetBarMinutes() const;
    void GetTickWidth(int& width) const;
    int GetTickWidth() const;
    void SetTickWidth(int width);
    const int* GetCustomMinutes() const { return m_customMinutes; }
    const bool* GetShowTypes() const { return m_showType; }
    // The minutes and the tab of intraday slot 0 to 4 (the chart page edits them).
    void SetCustomMinutes(int slot, int minutes)
    {
        if (slot >= 0 && slot < 5)
            m_customMinutes[slot] = minutes;
    }
    void SetShowType(int slot, bool shown)
    {
        if (slot >= 0 && slot < 5)
            m_showType[slot] = shown;
    }

    void GetTopPrice(double& v) const { v = m_geometry.topPrice; }
    void GetBottomPrice(double& v) const { v = m_geometry.bottomPrice; }
    void GetPixelsPerPrice(double& v) const { v = m_geometry.pixelsPerPrice; }
    void SetPriceScale(double top, double bottom, double pixelsPerPrice);
    void InvalidateScale() { m_geometry.scaleValid = false; }
    bool IsScaleValid() const { return m_geometry.scaleValid; }

    int GetPriceDigits() const final { return m_priceDigits; }
    void SetPriceDigits(int digits) { m_priceDigits = digits; }
    int GetPipDigits() const final { return m_priceDigits - 1; }

    bool IsDataLoaded() const { return m_feed.IsDailyLoaded(); }
    void SetDataLoaded(bool v) { m_feed.SetDailyLoaded(v); }
    bool IsIntradayLoaded() const { return m_feed.IsIntradayLoaded(); }
    void SetIntradayLoaded(bool v) { m_feed.SetIntradayLoaded(v); }
    bool HasSymbolSpec() const { return m_feed.HasSymbolSpec(); }
    void SetHasSymbolSpec(bool v) { m_feed.SetHasSymbolSpec(v); }
    bool HasQuote() const final { return m_hasQuote.load(); }
    void SetHasQuote(bool v) { m_hasQuote.store(v); }
    bool IsHistoryRequested() const { return m_feed.IsHistoryRequested(); }
    void SetHistoryRequested(bool v) { m_feed.SetHistoryRequested(v); }

    // Index access kept for callers of the old word indexes: 0 the server's
    // split factor, 1 the split factor at the document's date, 2 the hold-redraw
    // word, 3 the chart id (read only), 7 days and 8 minutes requested. The
    // last live update (old indexes 4 to 6) has its own accessors.
    int GetInfo(int index) const;
    void SetInfo(int value, int index);
    int GetServerSplitFactor() const { return m_feed.GetServerSplitFactor(); }
    void SetServerSplitFactor(int v) { m_feed.SetServerSplitFactor(v); }
    int GetSplitFactorAtDate() const { return m_splitFactorAtDate; }
    void SetSplitFactorAtDate(int v) { m_splitFactorAtDate = v; }
    bool IsRedrawHeld() const { return m_holdRedraw; }
    void SetHoldRedraw(bool v) { m_holdRedraw = v; }
    int GetChartId() const { return m_chartId; }
    int GetDaysRequested() const { return m_feed.GetDaysRequested(); }
    void SetDaysRequested(int v) { m_feed.SetDaysRequested(v); }
    int GetMinutesRequested() const { return m_feed.GetMinutesRequested(); }
    void SetMinutesRequested(int v) { m_feed.SetMinutesRequested(v); }
    COleDateTime GetLastLiveUpdate() const;
    void SetLastLiveUpdate(const COleDateTime& t);

    // The last quote as received (guarded: written by the response worker).
    QuoteRecord GetQuote() const;
    void SetQuote(const QuoteRecord& quote);
    // The days' closing prices its quotes brought (the first quote of a day
    // traded at or after its close).
    const ClosingQuotes& ClosingPrices() const { return m_closingQuotes; }

    void SetGridCell(int column, int row) { m_gridCell = CPoint(column, row); }
    CPoint GetGridCell() const { return m_gridCell; }

    void GetNotes(std::string& notes) const { notes = m_notes; }
    std::string GetNotes() const { return m_notes; }
    void SetNotes(const std::string& notes) { m_notes = notes; }

    bool GetCurrentAndPriorClose(double& change, double& percent) const;
    void RedrawViews();

    // ---- Orders of the active document's account -----------------------------
    bool HasUnconfirmedOrder() const;
    bool HasTrailingStops() const;
    void ClearTrailingStops();
    double GetTrailingStopPrice(const std::string& symbol, const COleDateTime& time, int system,
                                double amount, bool above);

    // ---- Forex pairs, sessions, auto-scroll ----------------------------------
    bool IsForexSymbol() const final;
    static bool IsInLondonSession(const COleDateTime& t);
    static bool IsInNewYorkSession(const COleDateTime& t);
    static bool IsInSydneySession(const COleDateTime& t);
    static bool IsInTokyoSession(const COleDateTime& t);
    void SetAutoScrollButton(int index, bool on);
    bool GetAutoScrollButton(int index) const;
    int GetAutoScrollTicks() const { return m_autoScrollTicks; }
    void StartAutoScroll();
    void StopAutoScroll();
    // One tick of the auto-scroll timer: one step of the first held button.
    void AutoScrollStep();
    // The timer procedure: steps the active chart of the active document.
    static void AutoScrollTimerProc();

    // ---- Session steps -------------------------------------------------------
    void StepTimeForward(COleDateTime& t, const COleDateTimeSpan& step) const;
    void StepTimeBack(COleDateTime& t, const COleDateTimeSpan& step) const;
    bool IsMarketOpenAt(COleDateTime& t) const;

    // ---- Price cache file ------------------------------------------------------
    // The cache folder of the current data mode inside the data folder:
    // "Cache_Stocks", "Cache_FX", or "Cache" for any other mode; empty when the
    // data folder is not known.
    static std::string GetCacheFolder() { return ChartDataFeed::GetCacheFolder(); }
    // The chart's cache file; empty without a data folder or when the symbol
    // cannot name a file.
    std::string GetCacheFilePath() const { return m_feed.GetCacheFilePath(); }
    // Applies the chart's cache file: the security fields and the server's split
    // factor, then (version 10, or any version in forex mode) appends the daily
    // and intraday bars and rebuilds the split records. Called on a chart whose
    // series are empty. A missing file, or one that is damaged or cut short,
    // changes nothing (damage goes to the error log); true when applied.
    bool ReadCache() { return m_feed.ReadCache(); }
    // Writes the cache file of the current version: to a temporary file renamed
    // over the old one, so a failure leaves the previous file as it was.
    // Failures go to the logs; true when written.
    bool WriteCacheFile() const { return m_feed.WriteCacheFile(); }
    // The bytes of the chart's cache file, and their application to the chart
    // (all or nothing; false with a reason when the bytes are not a whole cache).
    std::vector<std::uint8_t> BuildCacheBytes() const { return m_feed.BuildCacheBytes(); }
    bool ApplyCacheBytes(const std::uint8_t* data, std::size_t size, std::string& error)
    {
        return m_feed.ApplyCacheBytes(data, size, error);
    }

    // ---- Intraday data file ----------------------------------------------------
    // The base address of the intraday data files (its path ends with "qrnkv/");
    // the symbol's file is base + symbol + ".bin".
    static void SetIntradayFileBaseUrl(const std::string& url) { ChartDataFeed::SetIntradayFileBaseUrl(url); }
    static std::string GetIntradayFileBaseUrl() { return ChartDataFeed::GetIntradayFileBaseUrl(); }
    // The address of the chart's intraday data file; empty when the symbol
    // cannot name a file.
    std::string GetIntradayFileUrl() const { return m_feed.GetIntradayFileUrl(); }
    // Called on the download's worker thread once the bars have been handed
    // over: true when the file held at least one bar.
    using IntraDownloadDone = ChartDataFeed::IntraDownloadDone;
    // Starts fetching the symbol's intraday data file on a worker thread. The
    // file is read there, deleted, and its bars handed over through
    // m_pendingIntraday and OnIntradayDataReady (which posts the usual
    // RWM_SET_CHART_TYPE); then done runs on the worker thread. False when
    // nothing was started: no active book, a symbol that cannot name a file,
    // or a download of this symbol's file still running.
    bool RequestIntraDownload(IntraDownloadDone done = {}) { return m_feed.RequestIntraDownload(std::move(done)); }
    bool IsIntraDownloadRunning() const { return m_feed.IsIntraDownloadRunning(); }
    // Waits for a running download (and its hand-over) to end; true when none runs.
    bool WaitIntraDownload(std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        return m_feed.WaitIntraDownload(timeout);
    }
    // Decodes an intraday data file into bars keyed by time (a later bar of
    // the same time replaces the earlier); false when the header is not the
    // file's magic. A partial record at the end is ignored.
    static bool DecodeIntradayFile(const std::uint8_t* data, std::size_t size, std::map<DATE, PriceBar>& bars)
    {
        return ChartDataFeed::DecodeIntradayFile(data, size, bars);
    }

    // ---- Live bar, percent change, signals ------------------------------------
    PriceBar GetLiveBar() const final;
    double GetPercentChangeAt(int x, DrawingTool* tool = nullptr);
    void ClearSignalBits(int bits, int unused1 = 0, int unused2 = 0);

    // ---- Bar look-ups (no lock unless said) -----------------------------------
    // Position in the series; the series' size when no bar qualifies. The
    // caller holds the lock of the series named; the typed forms below say
    // which, so the lock analysis checks their callers.
    size_t FindBarAtTime(int series, const COleDateTime& t) const QRN_NO_THREAD_SAFETY_ANALYSIS;
    // The bar at a time of the book (the play-to date, an order's time): the
    // time is taken to the chart's exchange clock first.
    size_t FindBarAtTime(int series, const BookTime& t) const QRN_NO_THREAD_SAFETY_ANALYSIS;
    size_t FindDailyBarAt(const COleDateTime& t) const QRN_REQUIRES(m_dailyLock);
    size_t FindIntradayBarAt(const COleDateTime& t) const QRN_REQUIRES(m_intradayLock);
    size_t FindLiveBarAt(const COleDateTime& t) const QRN_REQUIRES(m_liveLock);
    size_t FindDisplayedBarAt(const COleDateTime& t) const QRN_REQUIRES(m_barsLock);
    // Hold the source lock (or, while this thread holds the displayed lock, only
    // try it: -1 when the worker holds it).
    double GetDailyBarValue(int field, const COleDateTime& t) const;
    double GetIntradayBarValue(int field, const COleDateTime& t) const;
    bool FindDisplayedBar(const COleDateTime& t, PriceBar& bar) const QRN_REQUIRES(m_barsLock);
    // The number of displayed bars, read under the displayed-series lock.
    size_t GetDisplayedBarCount() const;
    static double GetBarField(const PriceBar& bar, int field);

    // ---- What the studies read (see StudyChartSource) --------------------------------
    void ReadDisplayedBars(const DisplayedBarsReader& read) final;
    bool ReadDisplayedVolume(int bar, std::int64_t& volume) const final;
    bool IsForexDataMode() const final { return IsForexAppMode(); }
    int GetPipSpread() const final;

    // Overlay calculators' sources
    // Copies of the daily series and the live tail, taken in the lock order
    // before the displayed-series lock. A thread that already holds the
    // displayed-series lock only tries the daily lock; a daily series whose
    // lock is busy comes back empty.
    void CopyOverlaySources(std::vector<PriceBar>& daily, std::vector<PriceBar>& liveTail) const final
    {
        daily.clear();
        if (LockSourceForLookup(m_dailyLock)) {
            CSingleLock held(&m_dailyLock, std::adopt_lock);
            daily = m_daily;
        }
        CSingleLock held(&m_liveLock, TRUE);
        liveTail = m_live;
    }

    // ---- Price scale and mapping -----------------------------------------------
    // The caller presets top to -DBL_MAX and bottom to +DBL_MAX.
    void CalcPriceScale(double& top, double& bottom, double& pixelsPerPrice, bool force);
    int PriceToPoint(double price);
    double PointToPrice(int x, int y);
    int TimeToPoint(const COleDateTime& t);
    int TimeToPoint(const BookTime& t) { return TimeToPoint(ExchangeTimeOf(t).Local()); }
    COleDateTime PointToTime(int x, int y = 0);
    COleDateTime BarIndexToTime(long index) const;
    bool IsLogScale() const;
    // Text height of the ruler font on the screen.
    int GetRulerTextHeight() const;
    const CRect& GetArea(int area) const { return m_geometry.areas[area]; }
    void SetArea(int area, const CRect& rect) { m_geometry.areas[area] = rect; }

    // ---- Scrolling and zooming steps -----------------------------------------
    void ZoomBy(int step);
    void ZoomOutStep(int x, int y, bool force);
    void ZoomInStep(int x, int y, bool force);
    void ScrollLeft(int pixels);
    void ScrollRight(int pixels);
    void ScrollPriceUp(int pixels);
    void ScrollPriceDown(int pixels);
    void StretchPriceScale(int pixels);
    void ShrinkPriceScale(int pixels);
    CPoint GetScroll() const { return m_geometry.scroll; }
    // The screen areas, the scroll and the price scale as one value.
    const ChartGeometry& GetGeometry() const { return m_geometry; }

    // ---- Layout and what lies under a point ----------------------------------
    static constexpr double kDefaultPaneShare = 0.3;
    // Cuts the chart rectangle into its numbered areas and gives every
    // indicator window its rectangle; alone reserves the period strip. The
    // fonts are measured on dc (a screen-compatible context when null).
    void LayoutPanes(bool alone, const CRect& chart, CDC* dc);
    // The indicator windows' share from the divider dragged to y.
    bool SetPricePaneShare(int y);
    double GetPaneShare() const;
    bool IsPointInArea(int x, int y, int area) const;
    // The lowest area number holding the point, -1 when none.
    int FindAreaAtPoint(int x, int y) const;
    int FindIndicatorWindowAtPoint(int x, int y) const;
    // The overlay whose tag lies under the point; -2 for the strip right of
    // the session band.
    bool HitTestOverlayTag(int x, int y, int& overlay) const;
    // Whether the margin handle (0 top, 1 bottom, 2 right) is being dragged.
    bool IsHotArea(int handle) const;
    // A field of the displayed bar at the time (the bar before it, or the
    // first bar for a time before every bar, unless exact); nothing when the
    // displayed series is empty, or when exact and no bar has the time.
    std::optional<double> FindBarValue(int field, const COleDateTime& t, bool exact) const;
    std::optional<double> FindBarValue(int field, const BookTime& t, bool exact) const
    {
        return FindBarValue(field, ExchangeTimeOf(t).Local(), exact);
    }
    // The same with -1 (kNoBarValue) for no bar: a value no price can have,
    // never one to show or to compute with.
    static constexpr double kNoBarValue = -1.0;
    double GetBarValue(int field, const COleDateTime& t, bool exact) const;
    const ChartTextSizes& GetTextSizes() const { return m_textMetrics.Current(m_prefs.FONT_RULER_FG, IsForexAppMode()); }
    static bool IsForexAppMode();
    // Stock data comes from the data server (one-minute bars), not the web
    // service (daily bars only): stock charts offer the intraday frames.
    static bool StocksFromDataServer();

    // ---- Zooming to rectangles and points, margins ---------------------------
    // Moves the margin the last press hit to the mouse.
    void DragMargin(int x, int y);
    void SetZoomRect(CPoint from, CPoint to);
    // Fits the pending zoom rectangle into the price pane.
    void ApplyZoomRect();
    void ZoomInAt(bool useTool, int x, int y);
    void ZoomOutAt(int x, int y);
    // The current time frame's bar spacing from the saved defaults.
    void ResetBarSpacing();

    // ---- Time frames and rebuilding (first forms) ------------------------------
    void SetTimeFrame(int code);
    int RebuildBars(const COleDateTime& from);
    // Every overlay and every study of the indicator windows computes again
    // from the first bar.
    void InvalidateStudies();
    // Every build of the displayed bars from a time, noted for readers of
    // the bars (the account's fill engine).
    const ChartRebuildLog& RebuildLog() const { return m_rebuildLog; }
    size_t GetChartBarCount() const { return m_chartBars.size(); }
    SignalStore::Bar GetChartBar(size_t index) { return m_chartBars[index]; }
    ChartBar GetChartBar(size_t index) const { return m_chartBars[index]; }


    // ---- Mouse, keyboard and tool creation --------------------------------------
    // The document's mouse messages, handled by the chart's interaction; each
    // returns non-zero when the document should report a change; -24 from
    // OnLButtonUp: the chart was deleted.
    int OnLButtonDown(UINT flags, int x, int y) { return m_interaction.OnLButtonDown(flags, x, y); }
    int OnLButtonUp(UINT flags, int x, int y) { return m_interaction.OnLButtonUp(flags, x, y); }
    int OnRButtonDown(UINT flags, int x, int y) { return m_interaction.OnRButtonDown(flags, x, y); }
    int OnLButtonDblClk(UINT flags, int x, int y) { return m_interaction.OnLButtonDblClk(flags, x, y); }
    int OnMButtonDown(UINT flags, int x, int y) { return m_interaction.OnMButtonDown(flags, x, y); }
    int OnMButtonUp(UINT flags, int x, int y) { return m_interaction.OnMButtonUp(flags, x, y); }
    int OnMouseWheel(UINT flags, short delta, int x, int y) { return m_interaction.OnMouseWheel(flags, delta, x, y); }
    int OnMouseMove(UINT flags, int x, int y) { return m_interaction.OnMouseMove(flags, x, y); }
    // The time frame (0 to 7) of the period button under the point, -1 none.
    int HitTestPeriodButton(int x, int y) const;
    void SelectPeriodButton(int timeFrame);
    // Selects the order, tool or indicator window under the point.
    void SelectToolAt(int x, int y);
    void DeselectAllTools();
    // Starts a tool of the document's tool command at the point, or adds the
    // click to the multi-click tool under construction. paneCode: 0 for the
    // price pane, ('A' + window) * 4 + slot for an indicator window.
    void CreateToolAtPoint(int x, int y, int paneCode) { m_interaction.CreateToolAtPoint(x, y, paneCode); }
    // The user leaves the tool under construction: it is placed when it
    // holds the points it needs, else taken off the chart.
    void SettleToolUnderConstruction() { m_interaction.SettleNewTool(); }
    // The tool kind a toolbar command makes; -1 for the order command and
    // for anything that is no tool command.
    static int ToolKindOfCommand(int command);
    void OnKeyDown(UINT virtualKey, UINT repeat, UINT flags) { m_interaction.OnKeyDown(virtualKey, repeat, flags); }
    void OnKeyUp(UINT virtualKey, UINT repeat, UINT flags) { m_interaction.OnKeyUp(virtualKey, repeat, flags); }
    // Types the text of the key into the Text tool in hand; false when nothing was typed.
    bool KeyToText(UINT virtualKey) { return m_interaction.KeyToText(virtualKey); }
    // The text a key types, from the chart's own key table; the "?(? n ?)?"
    // form for a key the table in use lacks.
    static std::string KeyText(int virtualKey, bool shifted) { return ChartInteraction::KeyText(virtualKey, shifted); }
    // The tool the keys act on: the selected tool, else the one under construction.
    DrawingTool* GetToolInHand() const { return m_selTool ? m_selTool : m_newTool.get(); }
    // The mapping the chart's tools use, and the hook-up of a tool to this chart.
    ToolMapping* GetToolMapping();
    void AttachTool(DrawingTool* tool);
    // The pan cursor (four-way size) the view shows over the chart.
    bool WantsSizeAllCursor() const { return m_interaction.Mouse().sizeAllCursor; }
    void SetSizeAllCursor(bool on) { m_interaction.Mouse().sizeAllCursor = on; }
    bool IsLeftDown() const { return m_interaction.Mouse().leftDown; }
    bool IsLegendPressed() const { return m_interaction.Mouse().legendPressed; }
    int GetSelectedSlot() const { return m_interaction.Mouse().selSlot; }
    bool IsDraggingScroll() const { return m_interaction.Mouse().dragScroll; }
    // An order of the chart picked up by the mouse, to be dropped at a new price.
    bool IsOrderGrabbed() const { return m_interaction.Mouse().orderGrabbed; }
    void SetOrderGrabbed(bool grabbed) { m_interaction.Mouse().orderGrabbed = grabbed; }
    // The last mouse point and the area (or margin handle) the last press hit.
    CPoint GetLastMouse() const { return m_interaction.Mouse().lastMouse; }
    void SetLastMouse(CPoint point) { m_interaction.Mouse().lastMouse = point; }
    int GetHitArea() const { return m_interaction.Mouse().hitArea; }
    void SetHitArea(int area) { m_interaction.Mouse().hitArea = area; }

    // ---- The chart's look and state, used by its painter, views and the other parts ----
    const ChartPreferences& Prefs() const { return m_prefs; }
    ChartPreferences& MutablePrefs() { return m_prefs; }
    // The trading preferences read from the settings when the chart was made.
    const TradingPreferences& GetTradingPreferences() const { return m_trading; }
    // The split records of the daily bars.
    const DayRecordMap& DayRecords() const { return m_dayRecords; }
    DayRecordMap& MutableDayRecords() { return m_dayRecords; }
    // The signal records, one per displayed bar.
    const SignalStore& ChartBars() const { return m_chartBars; }
    SignalStore& MutableChartBars() { return m_chartBars; }
    // The overlay selected for its settings page; -1 for none.
    int GetSelectedOverlay() const { return m_selOverlay; }
    void SetSelectedOverlay(int overlay) { m_selOverlay = overlay; }
    // Whether the views have drawn the chart's last scroll or zoom.
    bool IsViewSynced() const { return m_viewSynced; }
    void SetViewSynced(bool synced) { m_viewSynced = synced; }
    // The next paint brings the last bar back into view (set when new history is adopted).
    bool WantsScrollToEnd() const { return m_scrollToEnd.load(); }
    void SetScrollToEnd(bool on) { m_scrollToEnd.store(on); }
    // Auto trading and its system: 0 advantage lines, 1 Red Light Green Light,
    // 2 zig-zag, 4 Parabolic SAR, 5 and 6 studies; -1 for none.
    bool IsAutoTrading() const { return m_autoTrade; }
    void SetAutoTrade(bool on) { m_autoTrade = on; }
    int GetAutoTradeSystem() const { return m_autoTradeSystem; }
    void SetAutoTradeSystem(int system) { m_autoTradeSystem = system; }
    // Intraday pivot points are shown (intraday charts).
    bool ShowsIntradayPivots() const { return m_intradayPivots; }
    void SetIntradayPivots(bool shown) { m_intradayPivots = shown; }
    // The indicator windows' share of the chart as stored; GetPaneShare gives
    // the share in use.
    void SetPaneShare(double share) { m_paneShare = share; }

    // The four series, each reached only under its own lock (see LockedSeries):
    // the daily and intraday history, the displayed bars and the live tail.
    // Where several are held, take them in that order; the displayed and live
    // holders may be made while a source one is held, never the reverse.
    using BarSeries = std::vector<PriceBar>;
    using PendingBars = std::map<DATE, PriceBar>;
    LockedSeries<BarSeries> Daily() QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_daily, m_dailyLock}; }
    LockedSeries<const BarSeries> Daily() const QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_daily, m_dailyLock}; }
    LockedSeries<BarSeries> Intraday() QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_intraday, m_intradayLock}; }
    LockedSeries<const BarSeries> Intraday() const QRN_NO_THREAD_SAFETY_ANALYSIS
    {
        return {m_intraday, m_intradayLock};
    }
    LockedSeries<BarSeries> Bars() QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_bars, m_barsLock}; }
    LockedSeries<const BarSeries> Bars() const QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_bars, m_barsLock}; }
    LockedSeries<BarSeries> Live() QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_live, m_liveLock}; }
    LockedSeries<const BarSeries> Live() const QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_live, m_liveLock}; }
    // Bars received and not yet merged, under the lock of their series.
    LockedSeries<PendingBars> PendingDaily() QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_pendingDaily, m_dailyLock}; }
    LockedSeries<const PendingBars> PendingDaily() const QRN_NO_THREAD_SAFETY_ANALYSIS
    {
        return {m_pendingDaily, m_dailyLock};
    }
    LockedSeries<PendingBars> PendingIntraday() QRN_NO_THREAD_SAFETY_ANALYSIS
    {
        return {m_pendingIntraday, m_intradayLock};
    }
    LockedSeries<const PendingBars> PendingIntraday() const QRN_NO_THREAD_SAFETY_ANALYSIS
    {
        return {m_pendingIntraday, m_intradayLock};
    }
    // The recent quotes, newest last.
    LockedSeries<std::deque<TickRecord>> Ticks() QRN_NO_THREAD_SAFETY_ANALYSIS { return {m_ticks, m_ticksLock}; }
    LockedSeries<const std::deque<TickRecord>> Ticks() const QRN_NO_THREAD_SAFETY_ANALYSIS
    {
        return {m_ticks, m_ticksLock};
    }
    // True when the calling thread holds the lock of any of the four series
    // (nothing may wait on the user, e.g. in a message box, while it does).
    bool HoldsSeriesLock() const;

private:
    // Chart internals that take the series locks themselves, under the lock analysis.
    friend class BarSeriesIterator;
    friend class ChartAccountView;
    friend class ChartToolMapping;
    // The mouse and keyboard handling works on the chart's tools, windows and look.
    friend class ChartInteraction;
    friend class ChartDataFeed;
    friend class ChartBarBuilder;

    ChartPreferences m_prefs;
    TradingPreferences m_trading;
    DayRecordMap m_dayRecords;
    SignalStore m_chartBars;
    const int m_chartId;
    int m_selOverlay = -1;
    bool m_viewSynced = false;
    // Set by the data worker when new history is adopted, cleared by the paint.
    std::atomic<bool> m_scrollToEnd{true};
    bool m_autoTrade = false;
    int m_autoTradeSystem = -1;
    bool m_intradayPivots = false;
    double m_paneShare = kDefaultPaneShare;
    // The mouse and keyboard handling and its drag and button state.
    ChartInteraction m_interaction{*this};

    // The series behind the accessors above; each read or written only under its own lock.
    mutable CCriticalSection m_dailyLock;
    std::vector<PriceBar> m_daily QRN_GUARDED_BY(m_dailyLock);
    mutable CCriticalSection m_intradayLock;
    std::vector<PriceBar> m_intraday QRN_GUARDED_BY(m_intradayLock);
    mutable CCriticalSection m_barsLock;
    std::vector<PriceBar> m_bars QRN_GUARDED_BY(m_barsLock);
    mutable CCriticalSection m_liveLock;
    std::vector<PriceBar> m_live QRN_GUARDED_BY(m_liveLock);
    std::map<DATE, PriceBar> m_pendingDaily QRN_GUARDED_BY(m_dailyLock);
    std::map<DATE, PriceBar> m_pendingIntraday QRN_GUARDED_BY(m_intradayLock);
    mutable CCriticalSection m_ticksLock;
    std::deque<TickRecord> m_ticks QRN_GUARDED_BY(m_ticksLock);

    struct SessionUtc {
        long dayKey = -1;
        int openHour = 0, openMinute = 0, closeHour = 0, closeMinute = 0;
    };

    void ReadTradingPreferences();
    void EnsureScale();
    TradingCalendar MakeCalendar() const;
    // Mapping cache: the time axis's calendar, rebuilt when the data mode or
    // the security's session changes (the mapping runs on the chart's thread).
    struct MappingCalendar {
        TimeAxisCalendar calendar;
        int appMode = -1;
        std::uint32_t session = 0;
        bool valid = false;
    };
    const TimeAxisCalendar& AxisCalendar() const;
    mutable MappingCalendar m_mappingCalendar;
    std::atomic<std::uint32_t> m_sessionGeneration{0};
    ChartRebuildLog m_rebuildLog;
    ClosingQuotes m_closingQuotes;
    void ChangePriceRange(int pixels, bool stretch);
    void ClearIndicatorWindows();
    void CompactIndicatorWindows();
    int CountIndicatorWindows() const;
    bool LockSourceForLookup(CCriticalSection& lock) const QRN_TRY_ACQUIRE(true, lock);
    SessionUtc SessionInUtc(const COleDateTime& day) const QRN_REQUIRES(m_securityLock);
    static long SessionDayKey(const COleDateTime& day);
    void RefreshSessionCache() QRN_REQUIRES(m_securityLock);
    double ZigZagStopPrice(size_t i, bool above) QRN_REQUIRES(m_barsLock);

    // Book section
    friend class ChartBookSection;

    void LayoutIndicatorWindows();
    void LayoutOverlayTags(int textHeight, int boxHeight, int captionHeight);
    void DragTopMargin(int y);
    void DragBottomMargin(int y);
    void FitPriceRangeTo(int fromY, int toY);
    bool ToolZoomCorners(CPoint& from, CPoint& to);


    // Studies moved between indicator windows by a dropped legend; the hints sent to the document.
    int DropLegend(int window, int slot);
    void MoveWindowStudies(int from, int to);
    void SwapSlotsInWindow(int window, int slot);
    void MoveStudyToWindow(int from, int slot, int to, int toSlot);
    static void SendHint(ChartHost* doc, long hint, int value);
    static void SendHint(ChartHost* doc, long hint);
    std::shared_ptr<ChartToolMapping> m_toolMapping;

    // The screen areas, the scroll and the price scale.
    ChartGeometry m_geometry;
    int m_customMinutes[5] = {5, 10, 15, 30, 60};
    bool m_showType[5] = {false, false, false, false, false};
    std::unique_ptr<IndicatorWindow> m_indWindows[kMaxIndicatorWindows];
    int m_selWindow = -1;

    CPoint m_gridCell{-1, -1};
    std::atomic<bool> m_hasQuote{false};
    int m_priceDigits = 2;
    std::string m_notes;

    mutable CCriticalSection m_securityLock;  // guards m_security and the session cache
    SecurityInfo m_security QRN_GUARDED_BY(m_securityLock);
    bool m_defaultSession QRN_GUARDED_BY(m_securityLock) = true;
    SessionHours m_sessionHours QRN_GUARDED_BY(m_securityLock){
        COleDateTime(1899, 12, 30, kDefaultOpenHour, kDefaultOpenMinute, 0),
        COleDateTime(1899, 12, 30, kDefaultCloseHour, kDefaultCloseMinute, 0), false};
    bool m_isForex QRN_GUARDED_BY(m_securityLock) = false;
    PriceCurrency m_priceCurrency QRN_GUARDED_BY(m_securityLock);  // as m_security names it
    std::atomic<bool> m_pricedInDollars{true};                    // m_priceCurrency.IsDollar()
    // The exchange's clock (the process's kept calendar of its zone), read
    // without the lock.
    std::atomic<const ExchangeCalendar*> m_exchangeClock{&ExchangeCalendar::NewYork()};
    static constexpr size_t kSessionCacheSize = 4;
    mutable SessionUtc m_sessionCache[kSessionCacheSize] QRN_GUARDED_BY(m_securityLock);
    // The last next open asked for, and its New York time.
    mutable DATE m_lastNextUtc QRN_GUARDED_BY(m_securityLock) = -1.0e300;
    mutable COleDateTime m_lastNextNewYork QRN_GUARDED_BY(m_securityLock);

    mutable CCriticalSection m_quoteLock;  // guards m_quote and m_lastLiveUpdate
    QuoteRecord m_quote QRN_GUARDED_BY(m_quoteLock);
    COleDateTime m_lastLiveUpdate QRN_GUARDED_BY(m_quoteLock);

    // The chart's tools in drawing order, each owned by one entry of
    // m_ownedTools (kept in no order); ListTool and UnlistTool keep the two in step.
    std::vector<DrawingTool*> m_tools;
    std::vector<std::unique_ptr<DrawingTool>> m_ownedTools;
    // The tool under construction, not listed until it is complete.
    std::unique_ptr<DrawingTool> m_newTool;
    // The selected tool: a listed one, the one under construction, or none.
    DrawingTool* m_selTool = nullptr;
    void ListTool(std::unique_ptr<DrawingTool> tool);
    // Takes a listed tool off the list and hands back its ownership; null when not listed.
    std::unique_ptr<DrawingTool> UnlistTool(DrawingTool* tool);
    CPoint m_zoomFrom;
    CPoint m_zoomTo;

    int m_splitFactorAtDate = 0;
    // Changes of the split records (new history, the cache read), and the
    // change the account was last told of.
    std::atomic<unsigned> m_splitRecordsRevision{0};
    unsigned m_splitRecordsTold = 0;
    bool m_reserved = false;
    bool m_holdRedraw = false;

    bool m_autoScrollButton[8] = {};
    mutable ChartTextMetrics m_textMetrics;  // the sizes the last layout measured
    std::chrono::steady_clock::time_point m_autoScrollStart{};
    int m_autoScrollTicks = 0;

    // Bar building, history requests and live updates
public:
    bool IsOneMinuteChart() const;
    int BuildIntradayBars(const COleDateTime& from);
    int BuildPeriodBars(const COleDateTime& from);
    // Folds one one-minute bar into the displayed intraday series: 1 when it
    // was merged or started the series, the number of gap fillers when it
    // started a new bar, 0 when it was ignored.
    int AddMinuteBar(const PriceBar& minute);
    // Folds one daily bar into the displayed daily, weekly or monthly series.
    int AddDailyBar(PriceBar bar);
    // The split factor of the daily bar of the date; -1 without daily bars.
    int GetSplitFactorAt(const COleDateTime& date) const;
    int GetSplitFactorAt(const BookTime& date) const { return GetSplitFactorAt(ExchangeTimeOf(date).Local()); }
    // Follows a split that takes effect at the book's play-to date, and
    // tells the account of splits that new history brought.
    void CheckSplitAtDate();
    // The split records changed (new history, or the cache read): the
    // account is told of them at the next CheckSplitAtDate.
    void NoteSplitRecordsChanged() { ++m_splitRecordsRevision; }
    static void PreviousMonthStart(COleDateTime& date);
    static void NextMonthStart(COleDateTime& date);

    // History requests, the adoption of the bars delivered, quotes and live
    // minutes: the chart's data feed.
    bool RequestHistoryData() { return m_feed.RequestHistoryData(); }
    bool RequestIntraData() { return m_feed.RequestIntraData(); }
    bool OnDailyDataReady(bool skip) { return m_feed.OnDailyDataReady(skip); }
    bool OnIntradayDataReady(bool skip) { return m_feed.OnIntradayDataReady(skip); }
    // Merges the bars received so far into the history (the connection was
    // lost or made again) and writes the cache; true when any were pending.
    bool MergePendingBars() { return m_feed.MergePendingBars(); }
    // The chart is about to ask again for the history of its time frame (a
    // logon): that history counts as not loaded until the answer is in; an
    // intraday chart keeps its daily history, which it does not ask for.
    void AwaitHistoryAgain() { m_feed.AwaitHistoryAgain(); }
    // An error answer to the chart's daily or one-minute history request:
    // what the chart decided and did (see HistoryErrorDecision).
    HistoryErrorDecision OnDailyHistoryError(int code) { return m_feed.OnDailyHistoryError(code); }
    HistoryErrorDecision OnIntradayHistoryError(int code) { return m_feed.OnIntradayHistoryError(code); }
    // Builds the live quotes' bars into the display (RWM_REBUILD_CHART).
    LiveRebuildOutcome RebuildWithLiveUpdate() { return m_feed.RebuildWithLiveUpdate(); }
    void OnQuote(const QuoteRecord& quote) { m_feed.OnQuote(quote); }
    void OnLiveQuote(PriceBar bar) { m_feed.OnLiveQuote(bar); }
    void AddLiveMinute(PriceBar bar) { m_feed.AddLiveMinute(bar); }
    void StopWatching() { m_feed.StopWatching(); }
    // The forex display adjustment of the chart's prices (0 for none).
    double GetDisplayPriceShift() const;

private:
    bool ConfirmTimeFrameChange(int code);
    bool SwitchToIntraday(int previous);
    void RecomputePixelsPerPrice();
    enum class PriceMove { Fall, Rise };
    void ScalePriceRange(double ratio, PriceMove move);
    bool HasDisplayedBarBy(const COleDateTime& time) const;
    // Tells the account of the splits in force at the play-to date.
    void TellAccountOfSplits(ChartHost& doc, const COleDateTime& playTo);

private:
    // The data feed (declared last, so its running download is cancelled and
    // joined before any other member goes).
    ChartDataFeed m_feed{*this};
};

// Price cache file: writes the chart's cache file; a null chart does nothing.
void WriteCache(const CChart* chart);
// One bar record of the cache: the 60-byte form written, the 60- or 64-byte
// form of the given file version read (false at the end of the archive).
void WritePriceBar(CArchive& ar, const PriceBar& bar);
bool ReadPriceBar(CArchive& ar, PriceBar& bar, int version);
