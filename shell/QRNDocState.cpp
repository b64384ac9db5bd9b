// The document's own state: starting a book afresh, the active chart, the
// redraw road and its hold, the pending drawing tool, recent symbols, the
// chart-list sort keys and the progress text.
#include "shell/QRNDoc.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "foundation/Log.h"
#include "platform/core/CriticalSection.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/CacheFiles.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/WinMessages.h"
#include "shell/QRN.h"
#include "shell/QRNDocView.h"
#include "shell/SiteAddresses.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <cmath>

namespace {
constexpr UINT kShowWebWindowCommand = 34125;
// Slots run from SYBOLDROP_0 to SYBOLDROP_9, for loading and saving alike.
constexpr int kStoredRecentSymbols = 10;
constexpr char kShowHowToVideoKey[] = "SHOW_HOWTO_VIDEO";
constexpr char kLoadSpyOnceKey[] = "ONE_TIME_LOAD_SPY";
constexpr char kFirstChartSymbol[] = "SPY";
} // namespace

// Empties the document in a fixed order: account first, then layout and clock, then the charts.
// Whatever opens something new comes after the clearing. The result is true on every path.
bool QRNDoc::ResetBook(bool keepAccount)
{
    QRN_LOG_DEBUG("QRNDoc::OnNewDocument()\n");
    ResetAccount(keepAccount);
    UpdateAllViews(nullptr, HINT_ACCOUNT_CHANGED);
    m_title = "Book1";
    m_soloChartId = -1;
    m_grid.Clear();
    m_chartDragging = false;
    m_activeChartId = -1;
    m_toolCommand = ID_TOOL_POINTER;
    m_clock->Reset();
    // Must follow the clock's reset, so that the command shown is the one the reset left.
    if (m_showPlaybackCommand)
        m_showPlaybackCommand(m_clock->GetPlaybackCommand());
    // A hold left over from the previous book would make RedrawChart ignore the new book's charts.
    m_redrawHold = false;
    {
        // The lock covers only the clearing. The chart-list hint goes out later, when the lock is
        // free and the list is already empty.
        std::lock_guard lock(m_chartsLock);
        m_charts.clear();
    }
    m_skippedRecords.clear();
    m_keptCharts.clear();
    UpdateAllViews(nullptr, HINT_CHART_LIST);
    m_webUrl = GetWebHomeUrl();
    m_webLoginQuery = BuildWebLoginQuery();
    // The command is posted rather than sent, so it is handled from the message loop after the
    // reset, not in the middle of it.
    if (GetMainWnd()) {
        QRN_LOG_DEBUG("QRNDoc::OnNewDocument posting message\n");
        PostToMainWnd(WM_COMMAND, kShowWebWindowCommand, 0);
    }
    QRN_LOG_DEBUG("QRNDoc::OnNewDocument() returning TRUE\n");
    // Has to come after the chart list was cleared, or the chart it may open would be dropped
    // again.
    RunFirstBookExtras();
    WipeCachesOnce();
    return true;
}

// Only the program's first book, and only when the main window is up by
// then: the how-to video (unless the user turned it off) and, once per
// settings file, a chart of "SPY" (stocks only: it is no forex symbol).
void QRNDoc::RunFirstBookExtras()
{
    QRNApp* app = QRNApp::Get();
    if (!app || !app->TakeFirstBook() || !GetMainWnd())
        return;
    bool showVideo = true;
    GetPrefBool(showVideo, kShowHowToVideoKey);
    if (showVideo && m_showHowToVideo)
        m_showHowToVideo();
    bool loadSpy = true;
    GetPrefBool(loadSpy, kLoadSpyOnceKey);
    // In another mode neither the chart is opened nor the flag written, so the one-time load stays
    // due.
    if (loadSpy && QRNApp::GetAppMode() == 0) {
        OpenChart(kFirstChartSymbol, false, true);
        loadSpy = false;
        SetPrefBool(loadSpy, kLoadSpyOnceKey);
    }
}

// The price caches of the mode go once per settings file.
void QRNDoc::WipeCachesOnce()
{
    if (RunOneTimeCacheWipe(QRNApp::GetAppMode()))
        QRN_LOG_DEBUG("QRNDoc::OnNewDocument wiped the price caches once\n");
}

std::string QRNDoc::GetWebHomeUrl()
{
    return web::SiteAddress(web::Site::Product);
}

// The user name is encoded so that a character such as '&' cannot start a new parameter: in mode 1
// the name "A&B" gives "email=A%26B&server=FX". Without a data server the email value is empty.
std::string QRNDoc::BuildWebLoginQuery() const
{
    const QRNWorkerThreads* server = GetDataServer();
    const std::string user = server ? server->GetUserName() : std::string();
    return "email=" + web::PercentEncode(user) + "&server=" + (GetAppMode() == 1 ? "FX" : "STOCKS");
}

// Makes the chart active and, when a displayed bar is found for the book's time, moves that time
// to the bar. An id without a chart, such as -1, skips this but still becomes the active id and is
// announced to the views.
void QRNDoc::SetActiveChart(int chartId, int quiet)
{
    const int previous = m_activeChartId;
    // Unfinished tools are settled while m_activeChartId still names the old chart.
    if (previous != chartId)
        SettleToolsUnderConstruction();
    m_activeChartId = chartId;
    SetModifiedFlag();
    if (const std::shared_ptr<CChart> chart = GetChart(chartId)) {
        COleDateTime t = chart->ExchangeTimeOf(GetPlayToDate()).Local();
        // For stocks the search time becomes the midnight that ends the day: a serial date of
        // 45000.6 becomes 45001.0. The time of day thus plays no part in which bar is found.
        if (QRNApp::GetAppMode() == 0)
            t = COleDateTime(std::floor(t.m_dt) + 1.0);
        bool found = false;
        COleDateTime barTime;
        {
            // The bar's date is copied out so that the bars object is gone before the clock moves
            // and views are redrawn.
            const auto bars = chart->Bars();
            const std::size_t i = chart->FindBarAtTime(SERIES_DISPLAYED, t);
            if (i < bars->size()) {
                found = true;
                barTime = bars[i].GetDate();
            }
        }
        if (found) {
            // Under auto-follow the book's time is left alone when the focus changes. Otherwise
            // the bar's time, kept in the exchange's zone, is turned into New York time for the
            // clock.
            if (GetPlaybackCommand() != ID_PLAYBACK_AUTOFOLLOW_CMD)
                SetPlayToDate(chart->ExchangeClock().ToNewYork(barTime), 0);
            // The caption of the chart that lost the focus turns grey at once, the new one blue.
            if (previous != chartId) {
                RedrawChart(previous);
                RedrawChart(chartId);
            }
        } else {
            // No bar means no move of the clock, so both charts are painted here. When no chart
            // was active before, previous is -1 and RedrawChart paints them all.
            RedrawChart(previous);
            RedrawChart(chartId);
            // The quiet flag holds back only this hint; the hints below go out regardless.
            if (!quiet)
                UpdateAllViews(nullptr, HINT_CHART_LIST);
        }
    }
    if (previous != chartId) {
        // Views receive a pointer to this local, valid only during the call, so a view that needs
        // the id later must copy it.
        int active = chartId;
        UpdateAllViews(nullptr, HINT_ACTIVE_CHART, &active);
    }
    UpdateAllViews(nullptr, HINT_ACCOUNT_RELOAD);
}

// An id in the book paints that chart, -1 paints every chart, and another unknown id, such as that
// of a closed chart, does nothing. The document's hold comes before all three.
void QRNDoc::RedrawChart(int chartId)
{
    if (m_redrawHold)
        return;
    if (GetChart(chartId)) {
        DrawChartInViews(chartId);
        return;
    }
    if (chartId != -1)
        return;
    for (const std::shared_ptr<CChart>& chart : GetCharts())
        DrawChartInViews(chart->GetChartId());
}

// Without a chart the hold applies to the whole document. That hold is a flag and not a count, so
// one release ends it however often it was set.
void QRNDoc::HoldRedraw(CChart* chart, bool hold)
{
    if (chart)
        chart->SetHoldRedraw(hold);
    else
        m_redrawHold = hold;
}

// The document owns the pending tool through a raw pointer. It is nulled after the delete because
// OnToolSelected tests it, and a second call then does no harm.
void QRNDoc::DeletePendingTool()
{
    delete m_pendingTool;
    m_pendingTool = nullptr;
}

void QRNDoc::SettleToolsUnderConstruction()
{
    for (const std::shared_ptr<CChart>& chart : GetCharts())
        chart->SettleToolUnderConstruction();
}

void QRNDoc::OnToolSelected()
{
    SettleToolsUnderConstruction();
    // The old tool must go before m_pendingTool is assigned again, or it would leak.
    DeletePendingTool();
    const int kind = CChart::ToolKindOfCommand(m_toolCommand);
    if (kind >= 0) {
        if (std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, nullptr))
            m_pendingTool = tool.release();
    }
    // Views get -1 when no tool is pending, also when the factory returned none for a valid kind.
    int arg = m_pendingTool ? kind : -1;
    UpdateAllViews(nullptr, HINT_SELECTION, &arg);
}

void QRNDoc::LoadRecentSymbols()
{
    m_recentSymbols.clear();
    for (int n = 0; n < kStoredRecentSymbols; ++n) {
        std::string symbol;
        GetPrefString("SYBOLDROP_" + std::to_string(n), symbol);
        // Empty slots are skipped, so the list closes up and keeps the order of the slots.
        if (!symbol.empty())
            m_recentSymbols.push_back(symbol);
    }
}

void QRNDoc::SaveRecentSymbols() const
{
    const int count = std::min<int>(static_cast<int>(m_recentSymbols.size()), kStoredRecentSymbols);
    for (int n = 0; n < count; ++n)
        SetPrefString("SYBOLDROP_" + std::to_string(n), m_recentSymbols[static_cast<std::size_t>(n)]);
}

// Column -1 with direction 0 says that no key is set for this priority.
std::pair<int, int> QRNDoc::GetChartSortKey(int priority) const
{
    auto it = m_sortKeys.find(priority);
    return it == m_sortKeys.end() ? std::pair<int, int>(-1, 0) : it->second;
}

void QRNDoc::SetChartSortKey(int priority, int column, int direction)
{
    m_sortKeys.emplace(priority, std::pair<int, int>(column, direction));
}

void QRNDoc::ClearChartSortKeys(int priority)
{
    if (priority < 0)
        m_sortKeys.clear();
    else
        m_sortKeys.erase(priority);
}

// Stores the progress text and lets waiting paints run (user input waits, so
// nothing can change the book while it is read or written).
void QRNDoc::SetStatusText(const std::string& text)
{
    // Stored before the pump runs, so that the paints it lets through already find the new text.
    m_statusText = text;
    if (m_statusPump)
        m_statusPump();
}
