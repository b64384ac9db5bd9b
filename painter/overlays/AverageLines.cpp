// The moving-average family: the six moving averages, the 10x8 and 3x3
// channels (each line one polyline) and the MAX line (segments).
#include "chart/Chart.h"
#include "painter/PixelMath.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace painter::overlays {

namespace {

constexpr int kFirstAverageSeries = 35;
constexpr int kMaxSeries = 41;

// A null pen means the line number is unknown, and DrawAverageLine then draws nothing.
struct LineSettings {
    const LOGPEN* pen = nullptr;
    long threshold = 0;
    long shift = 0;
};

LineSettings SettingsOf(const ChartPrefsData& p, int line)
{
    const LOGPEN* pens[] = {&p.LOGPEN_OVERLAY_MA_1, &p.LOGPEN_OVERLAY_MA_2, &p.LOGPEN_OVERLAY_MA_3,
                            &p.LOGPEN_OVERLAY_MA_4, &p.LOGPEN_OVERLAY_MA_5, &p.LOGPEN_OVERLAY_MA_6};
    const std::int32_t periods[] = {p.VAL_OVERLAY_MA_PERIOD_1, p.VAL_OVERLAY_MA_PERIOD_2, p.VAL_OVERLAY_MA_PERIOD_3,
                                    p.VAL_OVERLAY_MA_PERIOD_4, p.VAL_OVERLAY_MA_PERIOD_5, p.VAL_OVERLAY_MA_PERIOD_6};
    const std::int32_t offsets[] = {p.VAL_OVERLAY_MA_OFFSET_1, p.VAL_OVERLAY_MA_OFFSET_2, p.VAL_OVERLAY_MA_OFFSET_3,
                                    p.VAL_OVERLAY_MA_OFFSET_4, p.VAL_OVERLAY_MA_OFFSET_5, p.VAL_OVERLAY_MA_OFFSET_6};
    switch (line) {
    case 7: return {&p.LOGPEN_OVERLAY_MAC_10X8_1, 10, 0};
    case 8: return {&p.LOGPEN_OVERLAY_MAC_10X8_2, 8, 0};
    case 9: return {&p.LOGPEN_OVERLAY_MAC_3X3_1, 3, 0};
    case 10: return {&p.LOGPEN_OVERLAY_MAC_3X3_2, 3, 0};
    default: break;
    }
    if (line < 0 || line > 5)
        return {};
    return {pens[line], periods[line], offsets[line]};
}

} // namespace

// Walks from the newest useful bar to the left, collecting one point per bar, and draws each
// unbroken run as a polyline.
void DrawAverageLine(PaintContext& context, long currentBar, int line)
{
    const LineSettings s = SettingsOf(context.chart.Prefs(), line);
    if (!s.pen || currentBar < 0)
        return;
    OverlayScope scope(context);
    CPen pen;
    PaintObjects::StoredPen(pen, *s.pen);
    context.dc.SelectObject(&pen);

    const PaintGeometry& g = context.geometry;
    const long t = g.tickWidth;
    // Limits the shift so that shift times bar width stays within kPixelLimit; the lower bound of
    // 1 avoids a division by zero.
    const long shift = std::clamp<long>(s.shift, -kPixelLimit / std::max(1L, t), kPixelLimit / std::max(1L, t));
    // Bars right of the pane matter only when the line is shifted left into it.
    const long start = std::min(currentBar, FirstVisibleBar(context, currentBar) + std::max(0L, -shift));
    // A line shifted right brings in points of bars left of the pane, so the walk goes on past the
    // edge. With a pane at 0, 8 pixels per bar and a shift of 3 the limit is -48, and a bar at -20
    // is drawn at -20 - 4 + 24 = 0.
    const long leftLimit = g.pricePaneRect.left - 2 * std::abs(shift) * t;
    const int series = kFirstAverageSeries + line;

    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(std::clamp(start, 0L, 4096L)));
    WalkBars(context, start, leftLimit, [&](long i, long x) {
        // Bars up to the threshold get no point.
        if (i <= s.threshold)
            return;
        const auto y = Row(context, Value(context, series, i, line));
        if (!y) {
            DrawRun(context.dc, points);  // an unmappable value breaks the line
            return;
        }
        // x is the right edge of the bar's slot, so half a slot back is its centre: x = 100, 8
        // pixels per bar and a shift of 2 give 112.
        const long px = std::clamp(x - t / 2 + shift * t, static_cast<long>(-kPixelLimit), static_cast<long>(kPixelLimit));
        points.push_back(POINT{static_cast<LONG>(px), *y});
    });
    // The run still open when the walk ends is drawn here.
    DrawRun(context.dc, points);
}

// The lines are drawn in rising order, so a later average lies over an earlier one.
void DrawMovingAverages(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    const bool shown[] = {p.BOOL_OVERLAY_SHOW_MA_1, p.BOOL_OVERLAY_SHOW_MA_2, p.BOOL_OVERLAY_SHOW_MA_3,
                          p.BOOL_OVERLAY_SHOW_MA_4, p.BOOL_OVERLAY_SHOW_MA_5, p.BOOL_OVERLAY_SHOW_MA_6};
    for (int line = 0; line < 6; ++line)
        if (shown[line])
            DrawAverageLine(context, currentBar, line);
}

void DrawMAC10x8(PaintContext& context, long currentBar)
{
    DrawAverageLine(context, currentBar, 7);
    DrawAverageLine(context, currentBar, 8);
}

void DrawMAC3x3(PaintContext& context, long currentBar)
{
    DrawAverageLine(context, currentBar, 9);
    DrawAverageLine(context, currentBar, 10);
}

// Takes its threshold from the MAX period and applies no shift.
void DrawMAX(PaintContext& context, long currentBar)
{
    if (currentBar < 0)
        return;
    const ChartPrefsData& p = context.chart.Prefs();
    OverlayScope scope(context);
    DrawLinesBarByBar(context, FirstVisibleBar(context, currentBar), p.VAL_OVERLAY_MAX_PERIOD,
                      {{p.LOGPEN_OVERLAY_MAX, kMaxSeries}});
}

} // namespace painter::overlays
