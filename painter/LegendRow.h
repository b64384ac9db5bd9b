// One row of a legend: items written left to right on the chart's
// background (so that no bar or line under the row crosses its text), the
// item that reaches the row's right end cut there with "..." and any items
// after it left out.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>

struct PaintContext;

namespace painter {

class LegendRow {
public:
    // The row's first item starts at x; its text top is y, its text height h;
    // nothing goes right of `right`. `paneTexts`: the row's boxes are noted
    // among the texts later marks on the price pane leave readable.
    LegendRow(PaintContext& context, int x, int y, int height, int right, bool paneTexts);

    // The item `gap` pixels after the end of the one before (the first at x).
    void Item(const std::string& text, COLORREF color, int gap);

private:
    PaintContext& m_context;
    int m_x;
    int m_y;
    int m_height;
    int m_right;
    bool m_paneTexts;
    int m_end = 0;
    bool m_first = true;
    bool m_full = false;
};

} // namespace painter
