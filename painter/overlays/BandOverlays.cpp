// Bollinger Bands, the Donchian Channel, Keltner Bands and the Alligator:
// two or three lines drawn together, bar by bar, newest bar first.
#include "chart/Chart.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace painter::overlays {

namespace {

struct BandLine {
    int series;
    const LOGPEN* pen;
    long offset = 0;  // displacement to the right, in bars
};

// The value drawn at bar j of a line displaced by d bars.
double DisplacedValue(PaintContext& context, const BandLine& line, long j)
{
    const long d = std::max(0L, line.offset);  // never a bar after j
    return Value(context, line.series, j >= d ? j - d : j);
}

void DrawBand(PaintContext& context, long currentBar, long threshold, std::initializer_list<BandLine> lines)
{
    if (currentBar < 0)
        return;
    OverlayScope scope(context);
    std::vector<BarLine> barLines;
    barLines.reserve(lines.size());
    for (const BandLine& line : lines)
        barLines.push_back({*line.pen, [&context, line](long j) { return DisplacedValue(context, line, j); }});
    DrawLinesBarByBar(context, FirstVisibleBar(context, currentBar), threshold, barLines);
}

} // namespace

void DrawBollinger(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    DrawBand(context, currentBar, p.VAL_OVERLAY_BB_PERIOD,
             {{46, &p.LOGPEN_OVERLAY_BB_UPPER}, {0, &p.LOGPEN_OVERLAY_BB_MIDDLE}, {47, &p.LOGPEN_OVERLAY_BB_LOWER}});
}

void DrawDonchian(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    DrawBand(context, currentBar, p.VAL_OVERLAY_DON_PERIOD,
             {{1, &p.LOGPEN_OVERLAY_DON_UPPER}, {48, &p.LOGPEN_OVERLAY_DON_LOWER}});
}

void DrawKeltner(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    DrawBand(context, currentBar, std::max(p.VAL_OVERLAY_KLT_PERIOD, p.VAL_OVERLAY_KLT_PERIODATR),
             {{51, &p.LOGPEN_OVERLAY_KLT_UPPER}, {8, &p.LOGPEN_OVERLAY_KLT_MIDDLE}, {52, &p.LOGPEN_OVERLAY_KLT_LOWER}});
}

void DrawAlligator(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    const long threshold =
        std::max({p.VAL_OVERLAY_ALL_PERIOD_JAWS, p.VAL_OVERLAY_ALL_PERIOD_TEETH, p.VAL_OVERLAY_ALL_PERIOD_LIPS});
    DrawBand(context, currentBar, threshold,
             {{49, &p.LOGPEN_OVERLAY_ALL_JAWS, p.VAL_OVERLAY_ALL_OFFSET_JAWS},
              {50, &p.LOGPEN_OVERLAY_ALL_TEETH, p.VAL_OVERLAY_ALL_OFFSET_TEETH},
              {7, &p.LOGPEN_OVERLAY_ALL_LIPS, p.VAL_OVERLAY_ALL_OFFSET_LIPS}});
}

} // namespace painter::overlays
