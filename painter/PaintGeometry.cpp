/*
 * Takes a snapshot of a chart's layout and scale, then converts between bars and columns and
 * between prices and rows. Read copies the rectangles and margins first, since UpdatePlotRect
 * derives the plot area from them, and ReadScale then adds the price scale and scroll. After a
 * change to the price pane or margins, UpdatePlotRect has to run again before rows are computed.
 */
#include "painter/PaintGeometry.h"

#include "chart/Chart.h"
#include "painter/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

PaintGeometry PaintGeometry::Read(const CChart& chart)
{
    PaintGeometry g;
    // Listed in the order of the chart's area indices. The assertion below checks only the count,
    // so two swapped entries would compile and exchange their rectangles.
    CRect* const fields[] = {
        &g.chartRect, &g.titleRect, &g.closeButtonRect, &g.minimizeButtonRect, &g.maximizeButtonRect,
        &g.pricePaneRect, &g.priceAxisLeftRect, &g.timeAxisUpperRowRect, &g.dividerRect, &g.priceAxisRightRect,
        &g.timeAxisLowerRowRect, &g.priceAxisRect, &g.timeAxisRect, &g.bottomStripRect, &g.axisCornerRect,
        &g.zoomOutButtonRect, &g.zoomInButtonRect, &g.priceShortButtonRect, &g.priceTallButtonRect,
        &g.scrollLeftButtonRect, &g.scrollRightButtonRect, &g.priceDownButtonRect, &g.priceUpButtonRect,
        &g.scrollRightLabelRect, &g.scrollLeftLabelRect, &g.zoomInLabelRect, &g.zoomOutLabelRect,
        &g.priceUpLabelRect, &g.priceDownLabelRect, &g.priceTallLabelRect, &g.priceShortLabelRect,
        &g.overlayTagsRect, &g.indicatorAreaRect, &g.sessionBandRect,
    };
    const ChartGeometry& geometry = chart.GetGeometry();
    static_assert(std::size(fields) == AREA_COUNT);
    for (size_t area = 0; area < std::size(fields); ++area)
        *fields[area] = geometry.areas[area];
    for (int i = 0; i < 3; ++i) {
        const float m = chart.Prefs().FLT_CHART_MARGINS[i];
        g.margins[i] = std::isfinite(m) ? std::clamp(m, 0.0f, 100.0f) : 0.0f;
    }
    // At least 1, because BarAtColumn divides by it.
    g.tickWidth = std::max(1, chart.GetTickWidth());
    g.barCount = static_cast<long>(chart.Bars()->size());
    g.timeFrame = chart.GetTimeFrame();
    g.UpdatePlotRect();
    g.ReadScale(chart);
    return g;
}

void PaintGeometry::ReadScale(const CChart& chart)
{
    const ChartGeometry& geometry = chart.GetGeometry();
    topPrice = geometry.topPrice;
    bottomPrice = geometry.bottomPrice;
    pixelsPerPrice = geometry.pixelsPerPrice;
    logScale = chart.IsLogScale();
    scroll = geometry.scroll;
}

void PaintGeometry::UpdatePlotRect()
{
    // Starts afresh from the pane, so repeated calls do not shrink the plot further. A pane 200
    // high with a top margin of 10 percent loses 20 rows at the top.
    plotRect = pricePaneRect;
    const int h = pricePaneRect.Height();
    plotRect.top += static_cast<int>(std::trunc(h * margins[0] / 100.0));
    plotRect.bottom -= static_cast<int>(std::trunc(h * margins[1] / 100.0));
}

long PaintGeometry::SlotRight(long bar) const
{
    return pricePaneRect.right + scroll.x - (barCount - 1 - bar) * static_cast<long>(tickWidth);
}

long PaintGeometry::BarAtColumn(long x) const
{
    // The slot of bar b covers (right - T, right]; a point on a right edge belongs to that slot.
    const long right = SlotRight(barCount - 1);
    const long d = right - x;
    // Negative distances round away from zero. With the last right edge at 800 and a width of 5,
    // column 796 gives the last bar, 795 the one before and 801 the one after. The result may lie
    // outside the series.
    const long k = d >= 0 ? d / tickWidth : -((-d + tickWidth - 1) / tickWidth);
    return barCount - 1 - k;
}

std::optional<int> PaintGeometry::PriceRow(double price) const
{
    double w = price;
    if (logScale) {
        // Written as a negation so that NaN is refused along with zero and negative prices, which
        // have no logarithm.
        if (!(price > 0.0))
            return std::nullopt;
        w = std::log2(price);
    }
    // On a log scale topPrice is a base-2 logarithm too, like w.
    const auto offset = painter::ToPixel((topPrice - w) * pixelsPerPrice);
    if (!offset)
        return std::nullopt;
    return std::clamp(*offset + plotRect.top + scroll.y, -painter::kPixelLimit, painter::kPixelLimit);
}

double PaintGeometry::PriceAtRow(int y) const
{
    // A zero or non-finite scale falls back to 1, which keeps the division defined.
    const double ppp = pixelsPerPrice != 0.0 && std::isfinite(pixelsPerPrice) ? pixelsPerPrice : 1.0;
    const double w = topPrice - (y - plotRect.top - scroll.y) / ppp;
    return logScale ? std::exp2(w) : w;
}

int PaintGeometry::TopMarginRow(int top) const
{
    // Truncates as UpdatePlotRect does, so passing the pane's own top gives exactly plotRect.top.
    return top + static_cast<int>(std::trunc(pricePaneRect.Height() * margins[0] / 100.0));
}

int PaintGeometry::BottomMarginRow(int top) const
{
    const int h = pricePaneRect.Height();
    return top + h - static_cast<int>(std::trunc(h * margins[1] / 100.0));
}
