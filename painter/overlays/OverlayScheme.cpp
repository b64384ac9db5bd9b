#include "painter/overlays/OverlayScheme.h"

#include "chart/Chart.h"

#include <algorithm>

namespace painter::overlays {

namespace {

// Room right of the pane for wide pens and shifted points.
constexpr long kRightMargin = 16;

} // namespace

OverlayScope::OverlayScope(PaintContext& context) : m_saved(context.dc)
{
    ClipTo(context.dc, context.geometry.pricePaneRect);
}

double Value(PaintContext& context, int id, long bar, int line)
{
    if (bar < 0)
        return 0.0;
    return context.chart.MutablePrefs().GetOverlayValue(&context.chart, id, static_cast<int>(bar), line);
}

std::optional<int> Row(const PaintContext& context, double value)
{
    return context.geometry.PriceRow(value);
}

long FirstVisibleBar(const PaintContext& context, long start)
{
    const PaintGeometry& g = context.geometry;
    const long beyond = g.BarAtColumn(g.pricePaneRect.right + kRightMargin) + 2;
    return std::min(start, std::max(beyond, 0L));
}

void Segment(PaintContext& context, long x, double previous, double value)
{
    const auto y0 = Row(context, previous);
    const auto y1 = Row(context, value);
    if (!y0 || !y1)
        return;
    const long t = context.geometry.tickWidth;
    const long centre = x - t / 2;
    context.dc.MoveTo(static_cast<int>(centre - t), *y0);
    context.dc.LineTo(static_cast<int>(centre), *y1);
}

void DrawRun(CDC& dc, std::vector<POINT>& points)
{
    if (points.size() >= 2)
        dc.Polyline(points.data(), static_cast<int>(points.size()));
    points.clear();
}

void SeriesSegment(PaintContext& context, int id, long bar, long x)
{
    Segment(context, x, Value(context, id, bar - 1), Value(context, id, bar));
}

} // namespace painter::overlays
