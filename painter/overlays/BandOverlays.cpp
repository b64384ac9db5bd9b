// Bollinger Bands, the Donchian Channel, Keltner Bands and the Alligator:
// two or three lines drawn together, bar by bar, newest bar first.
#include "chart/Chart.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"

#include <algorithm>
#include <vector>

namespace painter::overlays {

namespace {

// Shared by the four overlays below. Returns before opening the scope when there is no current
// bar; the lines are passed on in the order given.
void DrawBand(PaintContext& context, long currentBar, long threshold, const std::vector<BarLine>& lines)
{
    if (currentBar < 0)
        return;
    OverlayScope scope(context);
    DrawLinesBarByBar(context, FirstVisibleBar(context, currentBar), threshold, lines);
}

} // namespace

// Each entry pairs a stored pen with the number of the series it draws.
void DrawBollinger(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    DrawBand(context, currentBar, p.VAL_OVERLAY_BB_PERIOD,
             {{p.LOGPEN_OVERLAY_BB_UPPER, 46}, {p.LOGPEN_OVERLAY_BB_MIDDLE, 0}, {p.LOGPEN_OVERLAY_BB_LOWER, 47}});
}

void DrawDonchian(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    DrawBand(context, currentBar, p.VAL_OVERLAY_DON_PERIOD,
             {{p.LOGPEN_OVERLAY_DON_UPPER, 1}, {p.LOGPEN_OVERLAY_DON_LOWER, 48}});
}

// The bands depend on two periods, so the longer one is the threshold: with 20 and 10, drawing
// begins after bar 20.
void DrawKeltner(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    DrawBand(context, currentBar, std::max(p.VAL_OVERLAY_KLT_PERIOD, p.VAL_OVERLAY_KLT_PERIODATR),
             {{p.LOGPEN_OVERLAY_KLT_UPPER, 51}, {p.LOGPEN_OVERLAY_KLT_MIDDLE, 8}, {p.LOGPEN_OVERLAY_KLT_LOWER, 52}});
}

// The three lines share one threshold, the longest of their periods (13, 8 and 5 give 13), so they
// begin at the same bar before shifting. The third value of each entry is that line's own offset;
// the other overlays leave it at its default.
void DrawAlligator(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    const long threshold =
        std::max({p.VAL_OVERLAY_ALL_PERIOD_JAWS, p.VAL_OVERLAY_ALL_PERIOD_TEETH, p.VAL_OVERLAY_ALL_PERIOD_LIPS});
    DrawBand(context, currentBar, threshold,
             {{p.LOGPEN_OVERLAY_ALL_JAWS, 49, p.VAL_OVERLAY_ALL_OFFSET_JAWS},
              {p.LOGPEN_OVERLAY_ALL_TEETH, 50, p.VAL_OVERLAY_ALL_OFFSET_TEETH},
              {p.LOGPEN_OVERLAY_ALL_LIPS, 7, p.VAL_OVERLAY_ALL_OFFSET_LIPS}});
}

} // namespace painter::overlays
