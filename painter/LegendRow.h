// One row of a legend: items written left to right. An item never shows in
// part: on the price pane an item that reaches past the row's right end
// starts a line of its own under the row's last (the row grows by a line),
// over an indicator window it is left out; an item too wide for a line of
// its own ends the row there, with the items after it. Each line of the row
// stands on a strip of the chart's background, so that no bar, grid line or
// overlay under the row crosses its text.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

struct PaintContext;

namespace painter {

// The item that opens the row of the overlay or study the chart trades by.
inline constexpr const char* kAutoTradingMark = "*Auto Trading* ";
inline constexpr COLORREF kAutoTradingColor = RGB(255, 0, 0);

class LegendRow {
public:
    // Where the row goes: on the price pane, whose later texts keep off the
    // row's box, or over an indicator window.
    enum class Place { PricePane, IndicatorWindow };

    // The row's first item starts at x; its text top is y, its text height h;
    // nothing goes right of `right`. A row of more lines grows from y the way
    // the chart's legend rows run: down from y when they run down from the
    // top, else up, its last line at y.
    LegendRow(PaintContext& context, int x, int y, int height, int right, Place place);
    // Writes the row: its background, then its items.
    ~LegendRow();
    LegendRow(LegendRow&& other) noexcept;
    LegendRow(const LegendRow&) = delete;
    LegendRow& operator=(const LegendRow&) = delete;
    LegendRow& operator=(LegendRow&&) = delete;

    // The item `gap` pixels after the end of the one before (the first of a line at x).
    void Item(const std::string& text, COLORREF color, int gap);
    // The lines the row takes: 1, and one more for each item that went to a line of its own.
    int Lines() const { return m_line + 1; }

private:
    struct Placed {
        std::string text;
        COLORREF color;
        int x;
        int end;
        int line;
    };

    // The top of the row's line.
    int LineTop(int line) const;

    PaintContext* m_context;
    int m_x;
    int m_y;
    int m_height;
    int m_right;
    Place m_place;
    int m_line = 0;       // the line the next item goes on
    int m_end = 0;        // where the item before ends on that line
    bool m_lineEmpty = true;
    bool m_full = false;
    std::vector<Placed> m_items;
};

} // namespace painter
