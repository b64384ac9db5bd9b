// A small stand-in for the book around a chart: the clock, the charts, the
// account, the tool in use and the views' hints, kept in memory; what the
// program provides (data mode, main window, data requests) comes from a fake
// program it owns. No application object, window or book document.
#pragma once

#include "account/Account.h"
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "tests/support/FakeProgram.h"
#include "tools/DrawingTool.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qrn::test {

// A view of the fake book: told of its update hints, asked to draw a chart.
class FakeView {
public:
    virtual ~FakeView() = default;
    // The host passes a null sender, so a view cannot tell from it who caused the update.
    virtual void OnUpdate(FakeView* sender, long hint, void* arg) = 0;
    virtual void DrawChart(int chartId) = 0;
};

class FakeChartHost : public ChartHost {
public:
    FakeChartHost()
        : m_playToDate(COleDateTime::GetCurrentTime()), m_account(std::make_unique<Account>())
    {
    }
    ~FakeChartHost() override
    {
        // Tests may make a second host active before this one ends; the check keeps this
        // destructor from clearing the other host's registration.
        if (ChartHost::Active() == this)
            SetActiveDocument(nullptr);
        // A tool still pending when the host ends belongs to the host. SetPendingTool only swaps
        // the pointer, so a tool taken out or replaced earlier is not freed here.
        delete m_pendingTool;
    }
    FakeChartHost(const FakeChartHost&) = delete;
    FakeChartHost& operator=(const FakeChartHost&) = delete;

    // Makes the host the active one (null: no book open).
    static void SetActiveDocument(FakeChartHost* host)
    {
        // The host serves as both the chart host and the simulation clock, so the two
        // registrations change together; otherwise charts would read the time of one book and the
        // state of another.
        ChartHost::SetActive(host);
        SimulationClock::SetActive(host);
    }
    // The program around the book: data mode, main window, data requests.
    FakeProgram& Program() { return m_program; }

    // ---- Clock and playback -------------------------------------------------
    BookTime GetPlayToDate() const override
    {
        // The value is copied while the lock is held, so a reader never sees a date half written
        // by SetPlayToDate on another thread.
        std::lock_guard lock(m_clockLock);
        return BookTime(m_playToDate);
    }
    void SetPlayToDate(const COleDateTime& date) override
    {
        std::lock_guard lock(m_clockLock);
        m_playToDate = date;
    }
    BookTime GetSimulationTime() const override { return GetPlayToDate(); }
    void PlayToLatestBar(const COleDateTime& date) override
    {
        // Starting from the date asked for means the clock never lands before it. With a date of 5
        // March and charts ending on 3 and 8 March, the result is 8 March; with no charts or only
        // empty ones it stays 5 March.
        COleDateTime latest = date;
        for (const std::shared_ptr<CChart>& chart : GetCharts()) {
            // The holder keeps the series locked until this pass of the loop ends, so the
            // emptiness check and both reads of the last bar see the same bars.
            const auto bars = chart->Bars();
            if (!bars->empty() && bars->back().GetDate() > latest)
                latest = bars->back().GetDate();
        }
        // Set after the loop, when no series lock is held any more, so the clock's lock is not
        // taken inside one.
        SetPlayToDate(latest);
    }
    void PlayToLatestBar(const COleDateTime& date, int accountMode) override
    {
        PlayToLatestBar(date);
        // Only this overload records a mode, so a test can tell a move that named an account mode
        // from a plain one.
        m_accountModes.push_back(accountMode);
    }
    // The account modes of the moves to the latest bar that asked for one.
    std::vector<int> m_accountModes;
    int GetPlaybackCommand() const override { return m_playbackCommand; }
    void SetPlaybackCommand(int command) { m_playbackCommand = command; }

    // ---- Charts ------------------------------------------------------------
    int AddChart(const std::shared_ptr<CChart>& chart)
    {
        // A null chart is refused with -1, the same value that stands for no chart in the active
        // and solo ids.
        if (!chart)
            return -1;
        std::lock_guard lock(m_chartsLock);
        // A chart with an id already present replaces the earlier one, and the active id stays as
        // it was. Only a chart added while none is active becomes active.
        m_charts[chart->GetChartId()] = chart;
        if (m_activeChartId < 0)
            m_activeChartId = chart->GetChartId();
        return chart->GetChartId();
    }
    std::shared_ptr<CChart> GetChart(int chartId) const override
    {
        std::lock_guard lock(m_chartsLock);
        auto it = m_charts.find(chartId);
        return it == m_charts.end() ? nullptr : it->second;
    }
    // Returns a snapshot in ascending id order. Callers loop over it without the charts' lock, so
    // they can call into a chart, or back into the host, without blocking on that lock; the shared
    // pointers keep the charts alive meanwhile.
    std::vector<std::shared_ptr<CChart>> GetCharts() const
    {
        std::lock_guard lock(m_chartsLock);
        std::vector<std::shared_ptr<CChart>> charts;
        for (const auto& [id, chart] : m_charts)
            charts.push_back(chart);
        return charts;
    }
    int GetActiveChartIndex() const override { return m_activeChartId; }
    void SetActiveChart(int chartId, int) override
    {
        // An unknown id leaves the active chart unchanged.
        if (GetChart(chartId))
            m_activeChartId = chartId;
    }
    bool DeleteChart(int chartId, int) override
    {
        // Declared outside the locked block so that, if the map held the last reference, the chart
        // is destroyed after the lock is released. A chart's destructor that called back into the
        // host would otherwise block on it.
        std::shared_ptr<CChart> doomed;
        {
            std::lock_guard lock(m_chartsLock);
            auto it = m_charts.find(chartId);
            if (it == m_charts.end())
                return false;
            doomed = it->second;
            m_charts.erase(it);
            // The lowest remaining id takes over: deleting active chart 4 out of 1, 2 and 4 makes
            // 1 active. Deleting a chart that is not active changes nothing here.
            if (m_activeChartId == chartId)
                m_activeChartId = m_charts.empty() ? -1 : m_charts.begin()->first;
            if (m_soloChartId == chartId)
                m_soloChartId = -1;
        }
        SetModifiedFlag();
        return true;
    }
    void RemoveChartFromGrid(int chartId) override
    {
        // The chart stays in the map and loses only its cell; DeleteChart is what drops it.
        if (std::shared_ptr<CChart> chart = GetChart(chartId))
            chart->SetGridCell(-1, -1);
    }
    int GetSoloChartId() const override { return m_soloChartId; }
    void SetSoloChartId(int chartId) override { m_soloChartId = chartId; }
    int GetGridRows() const override { return m_gridRows; }
    int GetGridColumns() const override { return m_gridColumns; }
    void ShowChartsWindow() override {}
    void CenterCharts(bool) override
    {
        for (const std::shared_ptr<CChart>& chart : GetCharts())
            chart->SetScrollToEnd(true);
    }
    void SetModifiedFlag(bool modified = true) override { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    int m_gridRows = 1;
    int m_gridColumns = 1;

    // ---- Account and tools --------------------------------------------------
    Account* GetAccount() const override { return m_account.get(); }
    void SetAccount(std::unique_ptr<Account> account) { m_account = std::move(account); }
    // The splits told, in order; the account rescales its orders as the book's does.
    struct SplitTold {
        std::string symbol;
        BookTime splitMoment;
        double ratio = 0.0;
        double close = 0.0;
        bool justLearned = false;
    };
    void ApplySplitToAccount(const std::string& symbol, const BookTime& splitMoment, double ratio, double close,
                             bool justLearned) override
    {
        // Recorded before the account is asked, so a split shows up here even when there is no
        // account or nothing in it changes.
        m_splitsTold.push_back({symbol, splitMoment, ratio, close, justLearned});
        // The book counts as modified only when the account reports that it adjusted something.
        if (m_account && m_account->AdjustForSplit(symbol, splitMoment, ratio, close, justLearned))
            SetModifiedFlag();
    }
    std::vector<SplitTold> m_splitsTold;
    int GetToolCommand() const override { return m_toolCommand; }
    void SetToolCommand(int command) override { m_toolCommand = command; }
    DrawingTool* GetPendingTool() const override { return m_pendingTool; }
    void SetPendingTool(DrawingTool* tool) override { m_pendingTool = tool; }
    int m_toolCommand = ID_TOOL_POINTER;
    DrawingTool* m_pendingTool = nullptr;

    // ---- Views ---------------------------------------------------------------
    void AddView(FakeView* view)
    {
        // Null and repeated views are ignored, so a view added twice is still told once per
        // update. The list does not own its views; they must be removed before they are destroyed.
        if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            m_views.push_back(view);
    }
    void RemoveView(FakeView* view) { m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end()); }
    void UpdateAllViews(long hint, void* arg = nullptr) override
    {
        // Walks a copy of the list, so a view may add or remove views from inside OnUpdate without
        // upsetting the loop. A view removed during the round is still called if its turn has not
        // come, so it must live until the round ends.
        for (FakeView* view : std::vector<FakeView*>(m_views))
            view->OnUpdate(nullptr, hint, arg);
    }
    void DrawChartInViews(int chartId) override
    {
        for (FakeView* view : std::vector<FakeView*>(m_views))
            view->DrawChart(chartId);
    }
    void RedrawChart(int chartId) override
    {
        // A negative id stands for all charts: each is drawn in turn in every view, so 2 charts
        // and 3 views make 6 calls.
        if (chartId >= 0) {
            DrawChartInViews(chartId);
            return;
        }
        for (const std::shared_ptr<CChart>& chart : GetCharts())
            DrawChartInViews(chart->GetChartId());
    }

    // ---- The program --------------------------------------------------------
    int GetAppMode() const override { return m_program.GetAppMode(); }
    MessageTarget* GetMainWnd() const override { return m_program.GetMainWnd(); }
    bool PostToMainWnd(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) override
    {
        return m_program.PostToMainWnd(id, wParam, lParam);
    }
    // Without a main window this returns false and stores nothing, so a test that relies on timers
    // first gives Program() a window through SetMainWnd.
    bool SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc) override
    {
        return m_program.SetMainWndTimer(id, periodMs, proc);
    }
    bool KillMainWndTimer(UINT_PTR id) override { return m_program.KillMainWndTimer(id); }
    int GetPipSpread(const std::string& symbol) const override { return m_program.GetPipSpread(symbol); }
    MarketDataRequests* GetMarketData() const override { return m_program.MarketData(); }

private:
    // Declared before the charts and the account, so it is destroyed after them and its market
    // data is still there while they go.
    FakeProgram m_program;
    mutable std::mutex m_clockLock;
    COleDateTime m_playToDate;
    int m_playbackCommand = 0;
    mutable std::mutex m_chartsLock;
    // Ordered by id, which fixes the order of GetCharts and makes begin() the lowest id when
    // DeleteChart picks a new active chart.
    std::map<int, std::shared_ptr<CChart>> m_charts;
    int m_activeChartId = -1;
    int m_soloChartId = -1;
    std::unique_ptr<Account> m_account;
    std::vector<FakeView*> m_views;
    bool m_modified = false;
};

} // namespace qrn::test
