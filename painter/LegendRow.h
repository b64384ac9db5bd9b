// One row of a legend: items written left to right, the item that reaches
// the row's right end cut there with "..." and any items after it left out;
// over an indicator window's bars on the chart's background, so that no bar
// under the row crosses its text.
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
    // Where the row goes: on the price pane, whose later marks leave the
    // row's box readable, or over an indicator window, on the background.
    enum class Place { PricePane, IndicatorWindow };

    // The row's first item starts at x; its text top is y, its text height h;
    // nothing goes right of `right`.
    LegendRow(PaintContext& context, int x, int y, int height, int right, Place place);
    // Writes the row: its background, then its items.
    ~LegendRow();
    LegendRow(LegendRow&& other) noexcept;
    LegendRow(const LegendRow&) = delete;
    LegendRow& operator=(const LegendRow&) = delete;
    LegendRow& operator=(LegendRow&&) = delete;

    // The item `gap` pixels after the end of the one before (the first at x).
    void Item(const std::string& text, COLORREF color, int gap);

private:
    struct Placed {
        std::string text;
        COLORREF color;
        int x;
    };

    PaintContext* m_context;
    int m_x;
    int m_y;
    int m_height;
    int m_right;
    Place m_place;
    int m_left = 0;    // the background's ends: the leftmost start, the rightmost end
    int m_extent = 0;
    int m_end = 0;     // where the item before ends
    bool m_full = false;
    std::vector<Placed> m_items;
};

} // namespace painter
