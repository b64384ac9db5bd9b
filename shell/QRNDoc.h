// The book document: its charts by id, the grid, the active and solo charts,
// the simulation clock and playback, the tool command and the account.
#pragma once

#include "chart/ChartHost.h"
#include "platform/core/OleDateTime.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class Account;
class CChart;
class DrawingTool;
class QRNDocView;

class QRNDoc : public ChartHost {
public:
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
    int m_gridRows = 1;
    int m_gridColumns = 1;
    int GetGridRows() const override { return m_gridRows; }
    int GetGridColumns() const override { return m_gridColumns; }

    // ---- Clock and playback -------------------------------------------------
    COleDateTime GetPlayToDate() const override;
    void SetPlayToDate(const COleDateTime& date) override;
    void PlayToLatestBar(const COleDateTime& date) override;
    COleDateTime GetSimulationTime() const override;
    int GetPlaybackCommand() const override { return m_playbackCommand; }
    void SetPlaybackCommand(int command) { m_playbackCommand = command; }
    // Scrolls the active chart, or every chart, so that its newest bar shows.
    void CenterCharts(bool ask) override;

    // ---- Account and tools --------------------------------------------------
    Account* GetAccount() const override { return m_account.get(); }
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
    void ShowChartsWindow() override {}

    void SetModifiedFlag(bool modified = true) override { m_modified = modified; }
    bool IsModified() const { return m_modified; }

    // ---- The program, for the charts (the application object's) ---------------
    int GetAppMode() const override;
    MessageTarget* GetMainWnd() const override;
    bool PostToMainWnd(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) override;
    bool SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc) override;
    bool KillMainWndTimer(UINT_PTR id) override;
    int GetPipSpread(const std::string& symbol) const override;
    QRNWorkerThreads* GetDataServer() const override;
    bool GetStocksViaKDS() const override;
    bool PostKDSRequest(int kind, KDSRequest* request) override;
    bool RouteRequestToYahoo(int kind, const std::string& symbol) override;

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
