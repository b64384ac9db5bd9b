// A copy of what a paint needs of the chart's layout and scales: the layout
// rectangles by name, the plot rectangle inside the margins, the scroll
// offset, the bar spacing, the bar count and the price scale. All mappings
// between bars, prices and pixels go through it, with checked conversions
// (a position that is not finite maps to no pixel; finite ones are clamped).
#pragma once

#include "platform/core/WinTypes.h"

#include <optional>

class CChart;

struct PaintGeometry {
    // Layout rectangles (the chart's area numbers in brackets).
    CRect chartRect;             // 0
    CRect titleRect;             // 1
    CRect closeButtonRect;       // 2
    CRect minimizeButtonRect;    // 3
    CRect maximizeButtonRect;    // 4
    CRect pricePaneRect;         // 5
    CRect priceAxisLeftRect;     // 6
    CRect timeAxisUpperRowRect;  // 7
    CRect dividerRect;           // 8
    CRect priceAxisRightRect;    // 9
    CRect timeAxisLowerRowRect;  // 10
    CRect priceAxisRect;         // 11
    CRect timeAxisRect;          // 12
    CRect bottomStripRect;       // 13
    CRect axisCornerRect;        // 14
    CRect zoomOutButtonRect;     // 15
    CRect zoomInButtonRect;      // 16
    CRect priceShortButtonRect;  // 17
    CRect priceTallButtonRect;   // 18
    CRect scrollLeftButtonRect;  // 19
    CRect scrollRightButtonRect; // 20
    CRect priceDownButtonRect;   // 21
    CRect priceUpButtonRect;     // 22
    CRect scrollRightLabelRect;  // 23
    CRect scrollLeftLabelRect;   // 24
    CRect zoomInLabelRect;       // 25
    CRect zoomOutLabelRect;      // 26
    CRect priceUpLabelRect;      // 27
    CRect priceDownLabelRect;    // 28
    CRect priceTallLabelRect;    // 29
    CRect priceShortLabelRect;   // 30
    CRect overlayTagsRect;       // 31
    CRect indicatorAreaRect;     // 32
    CRect sessionBandRect;       // 33

    // The price pane less its top and bottom margins.
    CRect plotRect;
    float margins[3] = {10.0f, 10.0f, 15.0f};

    CPoint scroll;
    int tickWidth = 1;    // T, at least 1
    long barCount = 0;    // displayed bars
    int timeFrame = 5;

    // Price scale (log2 units when logScale).
    double topPrice = 0.0;
    double bottomPrice = 0.0;
    double pixelsPerPrice = 0.0;
    bool logScale = false;

    // Reads the layout, the scroll offset, the bar spacing, the bar count and the price scale.
    static PaintGeometry Read(const CChart& chart);
    // Reads the price scale again (after the chart fixed it).
    void ReadScale(const CChart& chart);
    // The plot rectangle from the price pane and the margins.
    void UpdatePlotRect();

    // The right edge of bar b's slot (the slot covers the T pixels left of it).
    long SlotRight(long bar) const;
    // The slot's centre: its right edge less T / 2.
    long SlotCentre(long bar) const { return SlotRight(bar) - tickWidth / 2; }
    // The bar whose slot holds column x (right edge included), not clamped to the series.
    long BarAtColumn(long x) const;

    // The row of a price (or nothing for a price that maps to no pixel: not
    // finite, or not positive on a logarithmic scale).
    std::optional<int> PriceRow(double price) const;
    // The price at a row.
    double PriceAtRow(int y) const;

    // Top and bottom margin rows of the price pane, as the axis draws them.
    int TopMarginRow(int top) const;
    int BottomMarginRow(int top) const;
};
