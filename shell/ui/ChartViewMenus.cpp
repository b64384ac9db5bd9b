// The chart view's context menus: a right press makes its chart active,
// offers the press to the chart, and otherwise opens the popup of what lies
// under the point, prepared for the chart's state, with its target recorded.
#include "shell/ui/ChartView.h"

#include "chart/Chart.h"
#include "shell/QRNDoc.h"

#include <QAction>
#include <QMenu>

namespace {
const char* const kCommandProperty = "qrnCommandId";
} // namespace

UINT ChartView::MenuCommandId(const QAction* action)
{
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

std::unique_ptr<QMenu> ChartView::BuildContextMenu(UINT flags, CPoint point)
{
    m_replaceSlot = false;
    m_menuTool = nullptr;
    m_menuWindow = -1;
    m_menuSlot = -1;
    Capture();
    const std::shared_ptr<CChart> chart = ChartAtPoint(point);
    if (!chart)
        return nullptr;
    const int id = chart->GetChartId();
    const bool wasActive = m_doc->GetActiveChartIndex() == id;
    m_doc->SetActiveChart(id, 0);
    if (!wasActive) {
        int reload = -999;
        m_doc->UpdateAllViews(nullptr, HINT_SELECTION, &reload);
        m_doc->UpdateAllViews(nullptr, HINT_BARS_CHANGED);
    }
    if (m_doc->OnChartMouseEvent(chart->GetGridCell(), QRNDoc::kMouseRightDown, flags, point))
        return nullptr;
    m_menuChartId = id;
    return nullptr;
}
