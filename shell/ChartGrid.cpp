/*
 * Places charts in a grid that stays about square and closes up when charts leave it. Only the row
 * and column counts are kept here; the taken cells are worked out afresh from the charts
 * themselves, so counts and cells have to change together. Adding fills a gap before it grows the
 * grid, and compacting drops empty lines through the same two removal methods that shift the
 * remaining charts.
 */
#include "shell/ChartGrid.h"

#include "chart/Chart.h"

#include <set>

namespace {

std::set<int> OccupiedKeys(const ChartGrid::Charts& charts)
{
    std::set<int> keys;
    for (const std::shared_ptr<CChart>& chart : charts) {
        const CPoint cell = chart->GetGridCell();
        // Charts outside the grid carry negative cells and must not take up a key.
        if (cell.x >= 0 && cell.y >= 0)
            keys.insert(ChartGrid::MakeGridKey(cell.x, cell.y));
    }
    return keys;
}

} // namespace

void ChartGrid::Clear()
{
    m_rows = 0;
    m_columns = 0;
}

ChartGrid::AddResult ChartGrid::Add(CChart& chart, const Charts& charts, const std::function<void()>& beforeNewColumn)
{
    AddResult result;
    if (IsEmpty()) {
        m_rows = m_columns = 1;
        chart.SetGridCell(0, 0);
        result.first = result.grew = true;
        return result;
    }
    const std::set<int> occupied = OccupiedKeys(charts);
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (!occupied.count(MakeGridKey(column, row))) {
                chart.SetGridCell(column, row);
                return result;
            }
        }
    }
    result.grew = true;
    // A full grid of one cell gains a row and the chart goes to (0,1). With 2 rows and 1 column
    // full, the next chart opens a column at (1,0), the one after fills (1,1), and a fifth starts
    // a third row at (0,2).
    if (m_columns >= m_rows) {
        chart.SetGridCell(0, m_rows);
        ++m_rows;
    } else {
        const int column = m_columns++;
        // The column count is already raised when the callback runs, but the chart still has its
        // former cell.
        if (beforeNewColumn)
            beforeNewColumn();
        chart.SetGridCell(column, 0);
    }
    return result;
}

void ChartGrid::RemoveColumn(int column, const Charts& charts)
{
    m_columns = std::max(0, m_columns - 1);
    for (const std::shared_ptr<CChart>& chart : charts) {
        const CPoint cell = chart->GetGridCell();
        // Charts from this column on step left by one, so they keep their order; charts without a
        // cell stay as they are.
        if (cell.x >= column && cell.x >= 0 && cell.y >= 0)
            chart->SetGridCell(cell.x - 1, cell.y);
    }
}

void ChartGrid::RemoveRow(int row, const Charts& charts)
{
    m_rows = std::max(0, m_rows - 1);
    for (const std::shared_ptr<CChart>& chart : charts) {
        const CPoint cell = chart->GetGridCell();
        if (cell.y >= row && cell.x >= 0 && cell.y >= 0)
            chart->SetGridCell(cell.x, cell.y - 1);
    }
}

bool ChartGrid::Compact(const Charts& charts)
{
    bool removed = false;
    std::set<int> occupied = OccupiedKeys(charts);
    for (int column = 0; column < m_columns;) {
        bool used = false;
        for (int row = 0; row < m_rows && !used; ++row)
            used = occupied.count(MakeGridKey(column, row)) > 0;
        if (used) {
            ++column;
            continue;
        }
        // The next column slides into this index, so the index stays put. The taken cells are read
        // again because the charts behind it have just moved.
        RemoveColumn(column, charts);
        occupied = OccupiedKeys(charts);
        removed = true;
    }
    occupied = OccupiedKeys(charts);
    for (int row = 0; row < m_rows;) {
        bool used = false;
        for (int column = 0; column < m_columns && !used; ++column)
            used = occupied.count(MakeGridKey(column, row)) > 0;
        if (used) {
            ++row;
            continue;
        }
        RemoveRow(row, charts);
        occupied = OccupiedKeys(charts);
        removed = true;
    }
    // IsEmpty needs both counts at zero, and only then does the next Add start again from a single
    // cell.
    if (m_columns == 0 || m_rows == 0)
        m_rows = m_columns = 0;
    return removed;
}

std::shared_ptr<CChart> ChartGrid::ChartAtCell(const Charts& charts, CPoint cell)
{
    for (const std::shared_ptr<CChart>& chart : charts) {
        if (chart->GetGridCell() == cell)
            return chart;
    }
    return nullptr;
}

CPoint ChartGrid::CellAtPoint(int x, int y, int clientWidth, int clientHeight) const
{
    if (x < 0 || y < 0 || x >= clientWidth || y >= clientHeight)
        return CPoint(-1, -1);
    // The max keeps an empty grid from dividing by zero. In an 800 by 600 view with 2 columns and
    // 2 rows, the point (450,100) gives cell (1,0). A view with fewer pixels than columns has
    // width 0 and falls back to column 0.
    const int width = clientWidth / std::max(1, m_columns);
    const int height = clientHeight / std::max(1, m_rows);
    const int column = m_columns > 0 && width > 0 ? x / width : 0;
    const int row = m_rows > 0 && height > 0 ? y / height : 0;
    return CPoint(column, row);
}
