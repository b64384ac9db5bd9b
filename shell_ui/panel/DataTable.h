// What the Data tab shows of the book's active chart, without any window: the
// columns and the row count of the last rebuild, every cell's text computed
// when it is asked for (row 0 is the newest bar; bars after the book's
// play-to date are blank), the CSV export, the clipboard text of chosen rows
// and the correction of one bar value typed into a cell.
#pragma once

#include "shell_ui/panel/DataColumns.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CChart;
class PriceBar;
class QRNDoc;

namespace panel {

// What became of a typed correction.
struct BarEditResult {
    enum Status {
        Unchanged,  // nothing to do: the text is what the cell shows, or no chart, row or column
        Refused,    // not a valid value; nothing changed, `message` says why
        Shown,      // the displayed bar changed; nothing stored (no stored bar for it)
        Stored,     // the displayed bar and the stored series changed and the price cache was written
        StoreFailed,  // as Stored, but the price cache could not be written (`message`)
    };
    Status status = Unchanged;
    std::string message;
};

class DataTable {
public:
    explicit DataTable(QRNDoc* doc = nullptr) : m_doc(doc) {}

    void SetDocument(QRNDoc* doc) { m_doc = doc; }
    QRNDoc* Document() const { return m_doc; }

    // Takes the active chart's columns and bar count; false (nothing changed)
    // without a book or an active chart.
    bool Rebuild();
    int RowCount() const { return m_rowCount; }
    const std::vector<DataColumn>& Columns() const { return m_columns; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }

    // The text of a cell as the grid shows it; empty outside the table.
    std::string CellText(int row, int column) const;
    // The row of the bar the book is played to: the newest row not left
    // blank for being after the play-to date; -1 when every row is.
    int PlayToRow() const;

    // The CSV export of every row: LF line ends, numbers without digit groups
    // and with a decimal point, dates in one form, whatever the locale.
    std::string CsvText() const;
    // The rows (ascending, whatever order they come in) as tab-separated lines
    // ending in CR LF.
    std::string ClipboardText(std::vector<int> rows) const;

    // Whether a cell of the column may be edited on the active chart: columns
    // Open to Volume of a daily or one-minute chart.
    bool IsEditable(int column) const;
    // Takes a typed text into the bar of the row.
    BarEditResult Edit(int row, int column, const std::string& text);

private:
    std::shared_ptr<CChart> ActiveChart() const;
    std::string FormatCell(CChart& chart, const DataColumn& column, const PriceBar& bar, int index) const;
    std::string StudyText(CChart& chart, const DataColumn& column, int index) const;

    QRNDoc* m_doc = nullptr;
    std::vector<DataColumn> m_columns = InitialDataColumns();
    int m_rowCount = 0;
};

// The Date cell of a bar: the user's short date, with the time without
// seconds on intraday charts.
std::string BarDateText(const PriceBar& bar, bool intraday);
// The date of a bar in the CSV export: the same fields in one form in every
// locale (month/day/year and the time with AM or PM, as US English writes
// them), so that an export reads the same wherever it was written.
std::string CsvDateText(const PriceBar& bar, bool intraday);

// The chart price of a shown value as the stored series keeps it (the forex
// display shift and the split rescaling undone).
double StoredPriceOf(const CChart& chart, const PriceBar& stored, double shown, bool dailySeries);

} // namespace panel
