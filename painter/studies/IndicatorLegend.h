// The legend of an indicator window: one readout row per study over the
// window, and beside it, in the price-axis column, the value-axis strip with
// the selected study's scale texts and one box per study. The strip's
// geometry is the one the chart's legend hit test answers.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

class CP_IndSettings;
struct PaintContext;

namespace painter {

// The value-axis strip of a window and its study boxes, for a text height h2
// of the ruler font.
struct LegendStrip {
    CRect strip;  // the price axis's left and right edges, the window's top and bottom
    int h2 = 0;

    CRect TopRow() const { return CRect(strip.left, strip.top, strip.right, strip.top + h2); }
    CRect BottomRow() const { return CRect(strip.left, strip.bottom - h2, strip.right, strip.bottom); }
    // Whether n boxes fit the middle (between the top and the bottom rows).
    bool BoxesFit(int n) const { return strip.Height() - 2 * h2 > n * h2; }
    // Box j: just above the bottom row for j = 0, the others stacked upwards.
    CRect Box(int j) const
    {
        const int bottom = strip.bottom - h2 - j * h2;
        return CRect(strip.left, bottom - h2, strip.right, bottom);
    }
};

// One item of a readout row: its text, its colour and the gap after the item before it.
struct ReadoutItem {
    std::string text;
    COLORREF color = 0;
    int gap = 0;
};

// The readout row of a study at a bar (empty for a kind without a row),
// opened by the auto-trading mark when the chart trades by the study.
std::vector<ReadoutItem> ReadoutRow(PaintContext& context, CP_IndSettings& study, long bar);

// The scale texts the legend shows for a study's kind: the two labels
// entries it reads and whether "%" follows them (VOL: entry 26 over "0").
struct LegendScaleTexts {
    std::string top;
    std::string bottom;
};
LegendScaleTexts ScaleTextsOf(const PaintContext& context, int kind);

// The short name in a study box ("" for the time-of-day profile).
const char* StudyBoxName(int kind);

} // namespace painter
