// The book's simulation clock: the document lends its charts, views and
// account to the playback clock it owns.
#include "shell/QRNDoc.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "marketdata/MarketClock.h"
#include "shell/QRN.h"

// Adapter through which the playback clock reaches the book. Each call asks the document or QRNApp
// anew and nothing is cached here, so the clock sees charts and an account that were replaced
// since its last step. Being nested in QRNDoc, it can use the document's private callbacks.
class QRNDoc::ClockHost : public PlaybackHost {
public:
    explicit ClockHost(QRNDoc& doc) : m_doc(doc) {}

    bool HasApplication() const override { return QRNApp::Get() != nullptr; }
    int GetAppMode() const override { return QRNApp::GetAppMode(); }
    std::shared_ptr<CChart> GetActiveChart() const override { return m_doc.GetActiveChart(); }
    // The list is returned by value, and its shared pointers keep the charts alive while the clock
    // walks it, even if the book drops one meanwhile.
    std::vector<std::shared_ptr<CChart>> GetChartsSnapshot() const override { return m_doc.GetCharts(); }
    int GetSoloChartId() const override { return m_doc.GetSoloChartId(); }
    COleDateTime GetServerTime() const override { return QRNApp::GetServerTime(); }
    // Both times come from one MarketInstant, so New York and UTC describe the same moment; two
    // separate readings could fall on either side of a tick.
    PlayToTime GetServerClock() const override
    {
        const QRNApp* app = QRNApp::Get();
        const MarketInstant now = MarketClockInstant(app ? app->GetDataServer() : nullptr);
        return {now.newYork, now.utc};
    }
    void RefreshChartData(CChart& chart) override { chart.CheckSplitAtDate(); }
    // The account steps under its own rules: not while charts load, not for
    // a move that asks for none, and under its update lock.
    void UpdateAccount(const COleDateTime& time, int mode) override
    {
        if (Account* account = m_doc.GetAccount())
            account->Update(time, mode);
    }
    void UpdateAllViews(long hint, int* arg) override { m_doc.UpdateAllViews(nullptr, hint, arg); }
    void RedrawChart(int chartId) override { m_doc.RedrawChart(chartId); }
    void ShowPlaybackCommand(int command) override
    {
        if (m_doc.m_showPlaybackCommand)
            m_doc.m_showPlaybackCommand(command);
    }
    std::optional<COleDateTime> PickPlayToDate(const COleDateTime& current) override
    {
        // Without an installed picker the answer is an empty optional, so the caller must be ready
        // for no date at all.
        return m_doc.m_pickPlayToDate ? m_doc.m_pickPlayToDate(current) : std::nullopt;
    }

private:
    QRNDoc& m_doc;
};

// The host keeps a reference to this document, so whoever owns it must not outlive the document.
std::unique_ptr<PlaybackHost> QRNDoc::MakeClockHost()
{
    return std::make_unique<ClockHost>(*this);
}

// The orders changed are part of the book: the account tells the book, which
// is saved with them.
void QRNDoc::ApplySplitToAccount(const std::string& symbol, const BookTime& splitMoment, double ratio, double close,
                                 bool justLearned)
{
    // A book without an account has no orders to adjust, and the split is passed over here.
    if (m_account)
        m_account->AdjustForSplit(symbol, splitMoment, ratio, close, justLearned);
}

// From here on the document only forwards. The clock pointer is used untested, so the clock must
// exist before these methods are called. The forms without an account mode pass 0.
BookTime QRNDoc::GetPlayToDate() const { return BookTime(m_clock->GetPlayToDate()); }
void QRNDoc::SetPlayToDate(const COleDateTime& date) { m_clock->SetPlayToDate(date, 0); }
void QRNDoc::SetPlayToDate(const COleDateTime& date, int accountMode) { m_clock->SetPlayToDate(date, accountMode); }
void QRNDoc::PlayToLatestBar(const COleDateTime& date) { m_clock->PlayToLatestBar(date, 0); }
void QRNDoc::PlayToLatestBar(const COleDateTime& date, int accountMode) { m_clock->PlayToLatestBar(date, accountMode); }
BookTime QRNDoc::GetSimulationTime() const { return BookTime(m_clock->GetSimulationTime()); }
int QRNDoc::GetPlaybackCommand() const { return m_clock->GetPlaybackCommand(); }
void QRNDoc::PlaybackCommand(int command) { m_clock->PlaybackCommand(command); }
void QRNDoc::OnPlaybackTimer() { m_clock->OnPlaybackTimer(); }
void QRNDoc::StepPlayback(int bars) { m_clock->StepPlayback(bars); }
void QRNDoc::InvalidateCharts() { m_clock->InvalidateCharts(); }
void QRNDoc::CenterCharts(bool activeOnly) { m_clock->CenterCharts(activeOnly); }
