// The book document: its charts by id, the grid, the active and solo charts,
// the simulation clock and playback, the tool command and the account.
#pragma once

#include "platform/core/OleDateTime.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class Account;
class CChart;
class DrawingTool;
class QRNDocView;

// The document's update hints: one bit per call of UpdateAllViews.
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
    HINT_SHOW_TAB = 0x40000,
    HINT_FOCUS_ACCOUNT = 0x80000,
};

// Tool commands of the toolbar.
constexpr int ID_TOOL_POINTER = 32833;
constexpr int ID_TOOL_PAN = 32834;
constexpr int ID_TOOL_FIRST = 32835;
constexpr int ID_TOOL_ORDER = 32856;
constexpr int ID_TOOL_LAST = 32862;
constexpr int ID_PLAYBACK_AUTOFOLLOW = 32881;

class QRNDoc {
public:
    QRNDoc();
    virtual ~QRNDoc();
    QRNDoc(const QRNDoc&) = delete;
    QRNDoc& operator=(const QRNDoc&) = delete;

    // The active book of the program; null when none.
    static void SetActiveDocument(QRNDoc* doc);

    // ---- Charts ------------------------------------------------------------
    // Adds a chart to the book under its id; returns the id.
    int AddChart(const std::shared_ptr<CChart>& chart);
    std::shared_ptr<CChart> GetChart(int chartId) const;
    std::vector<std::shared_ptr<CChart>> GetCharts() const;
    bool DeleteChart(int chartId, int ask);
    void RemoveChartFromGrid(int chartId);
    int GetActiveChartIndex() const { return m_activeChartId; }
    std::shared_ptr<CChart> GetActiveChart() const { return GetChart(m_activeChartId); }
    void SetActiveChart(int chartId, int flags);
    int GetSoloChartId() const { return m_soloChartId; }
    void SetSoloChartId(int chartId) { m_soloChartId = chartId; }
    int m_gridRows = 1;
    int m_gridColumns = 1;

    // ---- Clock and playback -------------------------------------------------
    COleDateTime GetPlayToDate() const;
    void SetPlayToDate(const COleDateTime& date);
    void PlayToLatestBar(const COleDateTime& date);
    COleDateTime GetSimulationTime() const;
    int GetPlaybackCommand() const { return m_playbackCommand; }
    void SetPlaybackCommand(int command) { m_playbackCommand = command; }
    // Scrolls the active chart, or every chart, so that its newest bar shows.
    void CenterCharts(bool ask);

    // ---- Account and tools --------------------------------------------------
    Account* GetAccount() const { return m_account.get(); }
    // Replaces the book's account (null: none).
    void SetAccount(std::unique_ptr<Account> account);
    int m_toolCommand = ID_TOOL_POINTER;
    DrawingTool* m_pendingTool = nullptr;

    // ---- Views ---------------------------------------------------------------
    void AddView(QRNDocView* view);
    void RemoveView(QRNDocView* view);
    void UpdateAllViews(QRNDocView* sender, long hint, void* arg = nullptr);
    // Has every view draw the chart.
    void DrawChartInViews(int chartId);
    // Redraws one chart, or every chart for -1.
    void RedrawChart(int chartId);
    void ShowChartsWindow() {}

    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }

private:
    void ReleaseCharts();

    mutable std::recursive_mutex m_chartsLock;
    std::map<int, std::shared_ptr<CChart>> m_charts;
    int m_activeChartId = -1;
    int m_soloChartId = -1;
    mutable std::mutex m_clockLock;
    COleDateTime m_playToDate;
    int m_playbackCommand = 0;
    std::unique_ptr<Account> m_account;
    std::vector<QRNDocView*> m_views;
    bool m_modified = false;
};

// The active book; null (and an error-log line) when there is none.
QRNDoc* GetSafeActiveDocument();
