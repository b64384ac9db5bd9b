// The histogram bars of the indicator windows: each bar filled in its colour
// and outlined in a lighter shade of a dark fill or a darker shade of a
// light one.
#pragma once

#include "platform/core/WinTypes.h"

#include <memory>
#include <vector>

class CBrush;
class CDC;
class CPen;

namespace painter {

// The outline of a fill: its luminance shifted by +330 (scaled) below 100, by -330 otherwise.
COLORREF HistogramOutline(COLORREF fill);

// Draws the bars of one drawer call, making the brush and the outline pen of
// each fill colour once.
class HistogramBars {
public:
    explicit HistogramBars(CDC& dc);
    ~HistogramBars();
    HistogramBars(const HistogramBars&) = delete;
    HistogramBars& operator=(const HistogramBars&) = delete;

    // The bar from column `left` to `right` between rows `rowA` and `rowB` (either order).
    void Draw(int left, int right, int rowA, int rowB, COLORREF fill);

private:
    struct Style;
    Style& StyleOf(COLORREF fill);

    CDC& m_dc;
    COLORREF m_background;
    std::vector<std::unique_ptr<Style>> m_styles;
};

} // namespace painter
