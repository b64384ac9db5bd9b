// Values one step of a paint hands to later steps of the same paint.
#pragma once

#include "platform/core/WinTypes.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

struct PaintValues {
    static constexpr int kLabelCount = 51;
    // Scale texts written by the indicator drawers, read by the indicator legend.
    std::array<std::string, kLabelCount> labels;
    // The zig-zag stop value, written by the zig-zag overlay, shown by the price legend.
    double zigZagValue = 0.0;
    // The boxes of the texts written on the price pane so far (the legend's
    // items, the orders' labels): later marks leave them readable.
    std::vector<CRect> paneTexts;
    // Which axis is drawing its zoom and scroll buttons (selects the glyph strip).
    bool priceAxisButtons = false;
    // The rows the price axis's price boxes cover (top inclusive, bottom
    // exclusive) while it draws its buttons: a caption there gives way.
    std::vector<std::pair<int, int>> priceBoxRows;
    bool timeAxisButtons = false;
};
