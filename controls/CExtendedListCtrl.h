// A report list that draws every cell itself. A cell text may begin with a
// tag between two "~": "$" puts a dollar sign at the cell's left and
// right-aligns the value, "R", "L" and "C" align it, "+" colours it by its
// sign, "-" shows a negative value in parentheses ("~$+~%.2f" for money).
#pragma once

#include "controls/ReportList.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/DC.h"

#include <optional>
#include <string>

enum class CellAlign { Left, Centre, Right };

// How a cell shows its text.
struct CellFormat {
    std::string value;               // the text drawn
    CellAlign align = CellAlign::Centre;
    bool dollar = false;             // a "$" at the cell's left edge
    std::optional<COLORREF> colour;  // the sign colour of a "+" tag
};

// The tag of a text: from its first "~" (the first character) to the next
// "~"; nullopt when the text has no tag.
std::optional<std::string> CellTagOf(const std::string& text);
// The format of a cell text in a column with the given alignment.
CellFormat FormatCellText(const std::string& text, CellAlign columnAlign, COLORREF positive, COLORREF negative);

class CExtendedListCtrl : public ReportList {
    Q_OBJECT
public:
    explicit CExtendedListCtrl(QWidget* parent = nullptr);

    COLORREF PositiveColor() const { return m_positive; }
    COLORREF NegativeColor() const { return m_negative; }
    COLORREF BackgroundColor() const { return m_background; }
    COLORREF TextColor() const { return m_text; }

    // The cell's rectangle; sub-item 0 ends where sub-item 1 begins.
    std::optional<QRect> GetCellRect(int item, int subItem) const;
    // The column's alignment from its heading; centred without a header.
    CellAlign ColumnCellAlign(int column) const;
    // Draws one cell (its text and tag) into the context at the rectangle.
    void DrawCell(CDC& dc, const CRect& cell, const std::string& text, CellAlign columnAlign) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_positive = RGB(0, 128, 0);
    COLORREF m_negative = RGB(175, 0, 0);
    COLORREF m_background;
    COLORREF m_text;
};
