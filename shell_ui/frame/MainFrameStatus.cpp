// The main frame's status panes: the quote read-out and the data server's state.
#include "controls/CStatusBarACT.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/StringTable.h"
#include "platform/widgets/IdleRefresh.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/StatusReadout.h"

#include <QCursor>
#include <QLabel>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace frame;

namespace {

// A pane keeps its set width unless its text would be cut: fonts wider than
// the set width was made for (and the on-line pane's longer states) widen the
// pane to fit the text.
int PaneFit(CStatusBarACT& bar, int index, int width)
{
    const QLabel* label = bar.PaneLabel(index);
    if (!label)
        return width;
    constexpr int kMargin = 8;
    return std::max(width, label->fontMetrics().horizontalAdvance(label->text()) + kMargin);
}

// The width the pane's own string asks for, as the bar first gave it.
int OwnWidth(CStatusBarACT& bar, UINT pane)
{
    return bar.fontMetrics().horizontalAdvance(QString::fromStdString(SplitPaneText(LoadString(pane)).first));
}

}  // namespace

void MainFrame::UpdateStatusPanes(std::optional<QPoint> chartPanePoint)
{
    CStatusBarACT& bar = *m_statusBar;
    auto set = [&bar](UINT pane, const std::string& text) { bar.SetPaneText(bar.CommandToIndex(pane), text); };
    const int dateIndex = bar.CommandToIndex(ID_PANE_DATE);
    QRNDoc* doc = GetSafeActiveDocument();
    if (!doc) {
        for (UINT pane : {ID_PANE_DATE, ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE, ID_PANE_INDICATOR})
            set(pane, {});
        bar.SetPaneWidth(dateIndex, readout::DatePaneWidth(readout::DateKind::Other, Dpi()));
    } else {
        readout::Quote quote;
        bool hasView = GetChartPaneView() == m_chartView;
        if (hasView) {
            const QPoint point = chartPanePoint.value_or(m_chartView->mapFromGlobal(QCursor::pos()));
            quote = readout::FindQuote(*doc, CPoint(point.x(), point.y()), m_quoteMode);
        }
        set(ID_PANE_DATE, hasView ? readout::DatePaneText(quote) : std::string());
        for (UINT pane : {ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE})
            set(pane, readout::PricePaneText(pane, quote));
        set(ID_PANE_INDICATOR, readout::IndicatorPaneText(quote));
        // A price or a volume longer than the pane's own string widens its pane.
        for (UINT pane : {ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE, ID_PANE_INDICATOR}) {
            const int index = bar.CommandToIndex(pane);
            bar.SetPaneWidth(index, PaneFit(bar, index, OwnWidth(bar, pane)));
        }
        bar.SetPaneWidth(dateIndex,
                         PaneFit(bar, dateIndex, readout::DatePaneWidth(readout::DatePaneKind(quote), Dpi())));
    }
    QRNApp* app = QRNApp::Get();
    QRNWorkerThreads* server = app ? app->GetDataServer() : nullptr;
    if (!server)
        return;
    if (const auto online = readout::OnlinePaneText(server->GetConnectionStatus())) {
        set(ID_PANE_ONLINE, online->first);
        bar.SetPaneTooltipByID(ID_PANE_ONLINE, online->second);
        const int onlineIndex = bar.CommandToIndex(ID_PANE_ONLINE);
        bar.SetPaneWidth(onlineIndex, PaneFit(bar, onlineIndex, OwnWidth(bar, ID_PANE_ONLINE)));
    }
    // "P" while the response worker handles responses, "D" while the reader
    // handles received data; empty otherwise.
    auto own = [](UINT pane) { return SplitPaneText(LoadString(pane)).first; };
    set(ID_PANE_WORKER, server->IsWorkerBusy() ? own(ID_PANE_WORKER) : std::string());
    set(ID_PANE_READER, server->IsReaderBusy() ? own(ID_PANE_READER) : std::string());
}

// A worker or reader pane that shows busy is looked at again until it is
// not: the client tells when they start, not when they end.
void MainFrame::RefreshStatusPanes()
{
    UpdateStatusPanes();
    QRNApp* app = QRNApp::Get();
    const QRNWorkerThreads* server = app ? app->GetDataServer() : nullptr;
    if (server && (server->IsWorkerBusy() || server->IsReaderBusy()))
        m_statusRefresh->Request();
}

// The word is passed to this thread as a queued call (at most one on its
// way at a time), which the idle updates take as news.
void MainFrame::WatchDataServer(bool watch)
{
    QRNApp* app = QRNApp::Get();
    QRNWorkerThreads* server = app ? app->GetDataServer() : nullptr;
    if (!server)
        return;
    if (!watch) {
        server->SetActivityListener(nullptr);
        return;
    }
    auto onItsWay = std::make_shared<std::atomic<bool>>(false);
    server->SetActivityListener([refresh = m_statusRefresh.get(), onItsWay] {
        if (!onItsWay->exchange(true))
            QMetaObject::invokeMethod(refresh, [onItsWay] { onItsWay->store(false); }, Qt::QueuedConnection);
    });
}

int MainFrame::StatusRefreshes() const
{
    return m_statusRefresh->Runs();
}
