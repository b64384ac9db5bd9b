// The book's chart grid as the document keeps it: charts into and out of
// cells, compaction, and the charts the grid shows.
#include "shell/QRNDoc.h"

#include "chart/Chart.h"
#include "shell/QRNDocView.h"
#include "chart/ChartAreas.h"

#include <cmath>

int QRNDoc::MakeGridKey(int column, int row)
{
    return ChartGrid::MakeGridKey(column, row);
}

// False means that the id is unknown. The first chart of the grid also becomes the solo and active
// one, and the views lay out anew only if the grid grew.
bool QRNDoc::AddChartToGrid(int chartId)
{
    const std::shared_ptr<CChart> chart = GetChart(chartId);
    if (!chart)
        return false;
    // The grid gets the right-edge step as a callback, so that it can run it in the course of
    // adding the chart.
    const ChartGrid::AddResult result = m_grid.Add(*chart, GetCharts(), [&] { KeepChartRightEdge(*chart); });
    if (result.first) {
        m_soloChartId = chartId;
        SetActiveChart(chartId, false);
    }
    if (result.grew)
        UpdateAllViews(nullptr, HINT_GRID_LAYOUT);
    return true;
}

// The chart leaves its cell but stays in the book. If the grid shrinks to a single cell, the chart
// left there becomes solo and active.
void QRNDoc::RemoveChartFromGrid(int chartId)
{
    const std::shared_ptr<CChart> chart = GetChart(chartId);
    if (!chart)
        return;
    // The cell has to be given up before CompactGrid, which works from the cells the charts
    // report.
    chart->SetGridCell(-1, -1);
    CompactGrid();
    if (m_grid.Rows() == 1 && m_grid.Columns() == 1) {
        if (const std::shared_ptr<CChart> last = ChartGrid::ChartAtCell(GetCharts(), CPoint(0, 0))) {
            m_soloChartId = last->GetChartId();
            SetActiveChart(last->GetChartId(), false);
            last->RedrawViews();
        }
    }
}

void QRNDoc::CompactGrid()
{
    // If nothing moved, the views are spared a new layout and a redraw.
    if (!m_grid.Compact(GetCharts()))
        return;
    UpdateAllViews(nullptr, HINT_GRID_LAYOUT);
    RedrawChart(m_soloChartId >= 0 ? m_soloChartId : -1);
}

bool QRNDoc::IsChartInGrid(int chartId) const
{
    const std::shared_ptr<CChart> chart = GetChart(chartId);
    return chart && chart->GetGridCell() != CPoint(-1, -1);
}

std::shared_ptr<CChart> QRNDoc::GetChartAtCell(int column, int row) const
{
    return ChartGrid::ChartAtCell(GetCharts(), CPoint(column, row));
}

std::shared_ptr<CChart> QRNDoc::GetChartAtPoint(int x, int y) const
{
    CRect client;
    // The first view with a grid rectangle that is not empty decides. If there is none, the
    // rectangle stays empty and no chart is found.
    for (const QRNDocView* view : m_views) {
        client = view->GetGridClientRect();
        if (!client.IsRectEmpty())
            break;
    }
    client.NormalizeRect();
    if (client.IsRectEmpty() || !client.PtInRect(CPoint(x, y)))
        return nullptr;
    // A solo chart is the answer for each point inside the rectangle, so the cells are not
    // consulted.
    if (m_soloChartId >= 0)
        return GetChart(m_soloChartId);
    // The grid counts from its own corner, hence the offset: x 250 in a rectangle starting at 50
    // becomes 200.
    const CPoint cell = m_grid.CellAtPoint(x - client.left, y - client.top, client.Width(), client.Height());
    return ChartGrid::ChartAtCell(GetCharts(), cell);
}

// Each symbol is followed by a comma, the last one too: two charts may give "EURUSD,USDJPY,". An
// empty grid gives an empty string.
std::string QRNDoc::GetGridSymbolList() const
{
    std::string list;
    for (const std::shared_ptr<CChart>& chart : GetCharts()) {
        if (chart->GetGridCell() != CPoint(-1, -1))
            list += chart->GetSymbolCopy() + ",";
    }
    return list;
}

// Keeps the chart's newest bars where they were when a new column narrows it.
void QRNDoc::KeepChartRightEdge(CChart& chart)
{
    auto position = [&chart] {
        const CRect& pane = chart.GetArea(AREA_PRICE_PANE);
        const CRect& plot = chart.GetArea(AREA_TIME_AXIS);
        const int width = pane.Width();
        const double margin = chart.Prefs().FLT_CHART_MARGINS[kRightMarginIndex];
        // Distance from the end of the bars to the plot's right edge. With pane and plot 800 wide
        // from 0 and a margin of 10 percent it is 800 - (800 - 80 + 0) = 80; at width 400 it is
        // 40.
        return plot.right - (width - static_cast<int>(std::trunc(width * margin / 100.0)) + plot.left);
    };
    const int before = position();
    // The redraw stands between the two measurements, so the difference is the shift it caused.
    // Going from 80 to 40 scrolls right by 40.
    if (m_soloChartId < 0)
        chart.RedrawViews();
    const int after = position();
    if (before > after)
        chart.ScrollRight(before - after);
    else if (after > before)
        chart.ScrollLeft(after - before);
}
