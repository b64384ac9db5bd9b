// The grid the book's charts are laid out in: its rows and columns, and the
// rules by which it grows (alternating a new row and a new column so it stays
// about square), compacts (empty rows and columns go) and swaps charts. The
// cells themselves are kept by the charts (CChart::GetGridCell), (-1,-1) for
// none; the grid works over the book's charts in id order.
#pragma once

#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CChart;

class ChartGrid {
public:
    using Charts = std::vector<std::shared_ptr<CChart>>;  // the book's charts in id order

    static int MakeGridKey(int column, int row) { return column * 65536 + row; }

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    bool IsEmpty() const { return m_rows == 0 && m_columns == 0; }
    void Clear();

    struct AddResult {
        bool first = false;  // the grid was empty: the chart is to be solo and active
        bool grew = false;   // the grid was empty or gained a row or column
    };
    // Gives the chart the first free cell (row by row), or a cell of a new row
    // (columns >= rows) or a new column; beforeNewColumn runs before the cell
    // of a new column is set.
    AddResult Add(CChart& chart, const Charts& charts, const std::function<void()>& beforeNewColumn = {});
    // Removes empty columns, then empty rows; true when anything went.
    bool Compact(const Charts& charts);
    void RemoveRow(int row, const Charts& charts);
    void RemoveColumn(int column, const Charts& charts);

    // The first chart (id order) whose cell is the given one.
    static std::shared_ptr<CChart> ChartAtCell(const Charts& charts, CPoint cell);
    // The cell under a client point of a view of the given size; (-1,-1) when
    // the point lies outside.
    CPoint CellAtPoint(int x, int y, int clientWidth, int clientHeight) const;

private:
    int m_rows = 0;
    int m_columns = 0;
};
