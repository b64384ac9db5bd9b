// Where a chart's parts lie on the screen and how its prices map to rows: the
// value the chart's layout, scrolling and zooming keep and its painter reads.
#pragma once

#include "chart/ChartAreas.h"
#include "platform/core/WinTypes.h"

#include <cmath>

struct ChartGeometry {
    CRect areas[AREA_COUNT];      // the numbered screen areas (ChartArea)
    CPoint scroll;                // the chart's horizontal and vertical scroll in pixels
    double topPrice = 0.0;        // the price at the top margin of the price pane (log2 on a log scale)
    double bottomPrice = 0.0;     // the price at its bottom margin
    double pixelsPerPrice = 0.0;  // rows per unit of price
    bool scaleValid = false;      // false until the next mapping recomputes the scale

    const CRect& Area(int area) const { return areas[area]; }
    const CRect& PricePane() const { return areas[AREA_PRICE_PANE]; }

    // The unrounded row of a price in scale units (the log2 of the price on a
    // logarithmic scale), given the price pane's top margin in percent of its
    // height. Not finite when the scale is not.
    double RowOfScaledPrice(double scaled, float topMargin) const
    {
        const CRect& pane = PricePane();
        const int y0 = static_cast<int>(std::trunc(pane.top + pane.Height() * topMargin / 100.0));
        return (topPrice - scaled) * pixelsPerPrice + y0 + scroll.y;
    }

    // The price in scale units at a row (the vertical scroll is not taken
    // off); a zero scale counts as one row per unit of price.
    double ScaledPriceAtRow(int y, float topMargin) const
    {
        const CRect& pane = PricePane();
        const int y0 = pane.top + static_cast<int>(std::trunc(pane.Height() * topMargin / 100.0));
        const double ppp = pixelsPerPrice != 0.0 ? pixelsPerPrice : 1.0;
        return topPrice - (y - y0) / ppp;
    }
};
