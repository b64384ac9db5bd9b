// Mouse events of the chart view, routed to the chart under them; a press on
// a chart's title bar drags the chart to another cell, swapping it with the
// chart there.
#include "shell/QRNDoc.h"

#include "chart/Chart.h"
#include "chart/ChartAreas.h"

namespace {

constexpr int kChartDeleted = -24;
const CPoint kNoCell(-1, -1);

bool InTitleBar(const CChart& chart, CPoint point)
{
    return chart.GetArea(AREA_TITLE).PtInRect(point);
}

} // namespace

// Tells the caller whether to repaint; what the chart itself answered is kept in
// m_lastChartResult. A drag in progress takes the events before the chart sees them.
bool QRNDoc::OnChartMouseEvent(CPoint cell, int kind, UINT flags, CPoint point, short wheel)
{
    // A solo chart receives the event whatever cell was passed.
    const std::shared_ptr<CChart> target =
        m_soloChartId >= 0 ? GetChart(m_soloChartId) : ChartGrid::ChartAtCell(GetCharts(), cell);
    m_lastChartResult = 0;
    // A press on the title bar starts a drag and is not passed to the chart.
    if (kind == kMouseLeftDown && target && InTitleBar(*target, point)) {
        m_chartDragging = true;
        m_dragSourceCell = cell;
        m_lastMouseCell = cell;
        return false;
    }
    if (m_chartDragging) {
        // Until the left button is released, all other events are swallowed.
        if (kind != kMouseLeftUp)
            return false;
        bool repaint = false;
        // A release over another cell swaps the two. Over the same cell it counts as a click: on a
        // solo chart's title it opens the Charts window, otherwise the chart gets the release.
        if (cell != m_dragSourceCell) {
            SwapCells(m_dragSourceCell, cell);
            repaint = true;
        } else if (target && InTitleBar(*target, point) && m_soloChartId >= 0) {
            ShowChartsWindow();
            UpdateAllViews(nullptr, HINT_BARS_CHANGED);
        } else if (target) {
            target->OnLButtonUp(flags, point.x, point.y);
        }
        // The drag state is cleared on each path of the release, or later events would still be
        // taken for a drag.
        m_dragSourceCell = kNoCell;
        m_chartDragging = false;
        m_lastMouseCell = cell;
        return repaint;
    }
    // When the pointer changes cells, both the chart it entered and the one it left are redrawn. A
    // solo chart has no neighbours on show, so this is skipped.
    if (kind == kMouseMove && m_soloChartId < 0 && cell != m_lastMouseCell) {
        for (const CPoint& hovered : {cell, m_lastMouseCell}) {
            if (hovered == kNoCell)
                continue;  // charts outside the grid are not shown
            if (const std::shared_ptr<CChart> chart = ChartGrid::ChartAtCell(GetCharts(), hovered))
                RedrawChart(chart->GetChartId());
        }
    }
    bool repaint = false;
    if (target) {
        int result = 0;
        switch (kind) {
        case kMouseLeftDown: result = target->OnLButtonDown(flags, point.x, point.y); break;
        case kMouseLeftUp: result = target->OnLButtonUp(flags, point.x, point.y); break;
        case kMouseRightDown: result = target->OnRButtonDown(flags, point.x, point.y); break;
        case kMouseDoubleClick: result = target->OnLButtonDblClk(flags, point.x, point.y); break;
        case kMouseMiddleDown: result = target->OnMButtonDown(flags, point.x, point.y); break;
        case kMouseMiddleUp: result = target->OnMButtonUp(flags, point.x, point.y); break;
        case kMouseWheel: result = target->OnMouseWheel(flags, wheel, point.x, point.y); break;
        case kMouseMove: result = target->OnMouseMove(flags, point.x, point.y); break;
        default: break;
        }
        m_lastChartResult = result;
        // Leaves before the cell bookkeeping and the sync flag below, which are meant for a chart
        // still in the book.
        if (kind == kMouseLeftUp && result == kChartDeleted)
            return false;  // the chart is gone: touch nothing more
        // A result other than 0 records the cell, yet starts no title drag, since m_chartDragging
        // stays false.
        m_dragSourceCell = result != 0 ? cell : kNoCell;
        // The flag is set as the repaint is asked for, so the next event does not ask for it
        // again.
        if (!target->IsViewSynced()) {
            target->SetViewSynced(true);
            repaint = true;
        }
    }
    m_lastMouseCell = cell;
    return repaint;
}

// The chart of the first cell moves to the second, the chart there (if any)
// to the first.
void QRNDoc::SwapCells(CPoint from, CPoint to)
{
    const ChartGrid::Charts charts = GetCharts();
    const std::shared_ptr<CChart> moving = ChartGrid::ChartAtCell(charts, from);
    // Both charts are looked up before either moves. After the first move two charts would share
    // the target cell, and the lookup could find the wrong one.
    const std::shared_ptr<CChart> other = ChartGrid::ChartAtCell(charts, to);
    if (moving) {
        moving->SetGridCell(to.x, to.y);
        RedrawChart(moving->GetChartId());
    }
    if (other) {
        other->SetGridCell(from.x, from.y);
        RedrawChart(other->GetChartId());
    }
    // A drop on a free cell leaves the old cell empty, so the grid may need closing up.
    CompactGrid();
}
