// The ribbon (eight averages shaded from a fast to a slow colour) and the
// Roduzoviv Avedo lines with their projection one bar ahead.
#include "chart/Chart.h"
#include "foundation/TextForms.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"

#include <algorithm>

namespace painter::overlays {

namespace {

constexpr int kRibbonLines = 8;
constexpr int kRibbonFirstSeries = 11;
constexpr int kRibbonOtherSeries = 59;  // + line number 1 to 7
constexpr int kAdvantageSeries1 = 10;
constexpr int kAdvantageSeries2 = 57;

// The average of the closes (or highs, lows) of bars from..a and a projected next value:
// (value[a] + average step + sum) / (count + 1).
template <class Field>
double Projection(const std::vector<PriceBar>& bars, long a, long period, Field field)
{
    const long n = static_cast<long>(bars.size());
    long count = 0;
    double sum = 0.0, steps = 0.0;
    for (long i = std::max(1L, a - period + 1); i <= a && i < n; ++i) {
        ++count;
        sum += field(bars[static_cast<size_t>(i)]);
        steps += field(bars[static_cast<size_t>(i)]) - field(bars[static_cast<size_t>(i - 1)]);
    }
    if (count == 0)
        count = 1;
    return (field(bars[static_cast<size_t>(a)]) + steps / count + sum) / static_cast<double>(count + 1);
}

} // namespace

void DrawRibbonOverlay(PaintContext& context, long currentBar)
{
    if (currentBar < 0)
        return;
    const ChartPrefsData& p = context.chart.Prefs();
    OverlayScope scope(context);
    // Line 1 first at each bar, so line 8 lies on top where the lines cross.
    std::vector<BarLine> lines;
    lines.reserve(kRibbonLines);
    for (int k = 0; k < kRibbonLines; ++k) {
        LOGPEN pen = p.LOGPEN_OVERLAY_RBN_FAST;
        pen.lopnColor =
            InterpolateColor(k, kRibbonLines, p.LOGPEN_OVERLAY_RBN_FAST.lopnColor, p.LOGPEN_OVERLAY_RBN_SLOW.lopnColor);
        const int series = k == 0 ? kRibbonFirstSeries : kRibbonOtherSeries + k;
        lines.push_back({pen, series});
    }
    DrawLinesSegmentBySegment(context, FirstVisibleBar(context, currentBar), 0, lines);
}

double AdvantageProjection(const std::vector<PriceBar>& bars, long a, long period, int field)
{
    if (a < 0 || a >= static_cast<long>(bars.size()))
        return 0.0;
    switch (field) {
    case 0: return Projection(bars, a, period, [](const PriceBar& b) { return b.GetCloseValue(); });
    case 1: return Projection(bars, a, period, [](const PriceBar& b) { return b.GetHighValue(); });
    default: return Projection(bars, a, period, [](const PriceBar& b) { return b.GetLowValue(); });
    }
}

void DrawAdvantageLines(PaintContext& context, long currentBar)
{
    if (currentBar < 0)
        return;
    const ChartPrefsData& p = context.chart.Prefs();
    CDC& dc = context.dc;
    OverlayScope scope(context);
    const long threshold = std::max(p.BOOL_OVERLAY_ADV_PERIOD, p.BOOL_OVERLAY_ADV_PERIOD2);
    DrawLinesSegmentBySegment(context, FirstVisibleBar(context, currentBar), threshold,
                              {{p.LOGPEN_OVERLAY_ADV_1, kAdvantageSeries1}, {p.LOGPEN_OVERLAY_ADV_2, kAdvantageSeries2}});

    // The projection one bar ahead of the current bar.
    const std::vector<PriceBar>& bars = *context.chart.Bars();
    const long a = currentBar;
    if (a >= static_cast<long>(bars.size()))
        return;
    const double line1 = Value(context, kAdvantageSeries1, a);
    const double line2 = Value(context, kAdvantageSeries2, a);
    const bool up = line2 > line1;
    const double f = AdvantageProjection(bars, a, p.BOOL_OVERLAY_ADV_PERIOD, 0);
    const double g = AdvantageProjection(bars, a, p.BOOL_OVERLAY_ADV_PERIOD2, up ? 1 : 2);
    const long t = context.geometry.tickWidth;
    const long x = context.geometry.SlotRight(a) + t;  // the slot after the current bar's
    CPen first, second;
    PaintObjects::StoredPen(first, p.LOGPEN_OVERLAY_ADV_1);
    PaintObjects::StoredPen(second, p.LOGPEN_OVERLAY_ADV_2);
    CPen* old = dc.SelectObject(&first);
    Segment(context, x, line1, f);
    dc.SelectObject(&second);
    Segment(context, x, line2, g);
    dc.SelectObject(old);
}

} // namespace painter::overlays
