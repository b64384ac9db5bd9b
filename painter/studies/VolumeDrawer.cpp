// The volume of each bar in view on a scale from 0 at the window's foot to
// the largest volume in view at its top: a histogram, a line or a filled
// line, in one colour or coloured by comparing each close with a price.
#include "chart/Chart.h"
#include "foundation/NumberText.h"
#include "painter/PaintObjects.h"
#include "painter/studies/HistogramBar.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <cstdint>

namespace painter {

namespace {

constexpr int kVolumeLabel = 26;

// Any other display setting falls through to the filled line.
enum Display { kHistogram = 0, kLine = 1 };
// The stored setting is compared with these values directly, so their order must not change.
enum Compare { kComparePreviousOpen, kComparePreviousHigh, kComparePreviousLow, kComparePreviousClose, kCompareCurrentOpen, kCompareCurrentHigh, kCompareCurrentLow };

std::int64_t VolumeOf(const std::vector<PriceBar>& bars, long b)
{
    // A bar outside the series has volume 0, so callers need no range check of their own.
    return b >= 0 && b < static_cast<long>(bars.size()) ? bars[static_cast<size_t>(b)].GetVolumeValue() : 0;
}

// The price a bar's close is compared with; a setting outside the seven choices compares with the previous close.
double ComparePrice(const PriceBar& previous, const PriceBar& current, int compare)
{
    switch (compare) {
    case kComparePreviousOpen: return previous.GetOpenValue();
    case kComparePreviousHigh: return previous.GetHighValue();
    case kComparePreviousLow: return previous.GetLowValue();
    case kCompareCurrentOpen: return current.GetOpenValue();
    case kCompareCurrentHigh: return current.GetHighValue();
    case kCompareCurrentLow: return current.GetLowValue();
    case kComparePreviousClose:
    default: return previous.GetCloseValue();
    }
}

} // namespace

// Finds the largest volume in view first, since both the rows and the value levels are measured
// against it, then draws the bars from right to left and the levels last.
void DrawVolume(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    CDC& dc = context.dc;
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    const std::vector<PriceBar>& series = *context.chart.Bars();
    CPen first, second;
    PaintObjects::StoredPen(first, s.LOGPEN_INDICATOR_VOLUP);
    PaintObjects::StoredPen(second, s.LOGPEN_INDICATOR_VOLDOWN);
    // Keeps the direct indexing of the series below in range. An empty series gives -1, so neither
    // walk runs and the peak stays 0.
    currentBar = std::min(currentBar, static_cast<long>(series.size()) - 1);

    std::int64_t peak = 0;
    const long end = pane.WalkEnd(1);
    for (long b = currentBar; b >= end; --b)
        if (pane.CountsForScale(b))
            peak = std::max(peak, VolumeOf(series, b));
    // The foot of the scale is 0 and has no text, so -1 leaves the second label alone.
    pane.SetLabels(kVolumeLabel, FormatMagnitude(peak, true), -1, std::string());
    pane.StoreScale(static_cast<double>(peak), 0.0);

    // With no volume in view there is no scale: no bars and no levels at volumes.
    if (peak > 0) {
        const double h = pane.H;
        auto row = [&](std::int64_t v) {
            // The peak maps to window.top and 0 to the foot: with peak 1000, h 200 and window.top
            // 10 a volume of 250 gives 750 * 200 / 1000 + 10 = 160. A bar too far right to count
            // for the scale can exceed the peak; its row then lies above the window and is
            // clipped.
            return StudyPane::RowOf(static_cast<double>(peak - v) * h / static_cast<double>(peak) + window.top);
        };
        HistogramBars bars(dc);
        // Destroyed at the end of this block, which draws the last run before the levels and while
        // both pens still exist.
        SegmentChain chain(dc, first);
        CPen* pen = &first;
        COLORREF color = s.LOGPEN_INDICATOR_VOLUP.lopnColor;
        const int display = s.VAL_INDICATOR_DISPAS_VOL;
        for (long b = currentBar; b >= end; --b) {
            const std::int64_t v = VolumeOf(series, b);
            // In the line displays the newer neighbour still runs down to the foot at this bar,
            // but the stretch from the older bar to this one is left out.
            if (v <= 0)
                continue;
            if (s.BOOL_INDICATOR_SHOW_TWOCOLOR) {
                const PriceBar& current = series[static_cast<size_t>(b)];
                const PriceBar& previous = series[static_cast<size_t>(b > 0 ? b - 1 : b)];
                const bool above = ComparePrice(previous, current, s.VAL_INDICATOR_COMPARE_VOL) > current.GetCloseValue();
                pen = above ? &first : &second;
                color = above ? s.LOGPEN_INDICATOR_VOLUP.lopnColor : s.LOGPEN_INDICATOR_VOLDOWN.lopnColor;
            }
            const long x = pane.SlotRight(b);
            const auto y = row(v);
            if (!y)
                continue;
            if (display == kHistogram) {
                // The left edge is held at 0 for a slot that begins further left.
                bars.Draw(static_cast<int>(std::max(0L, x - pane.T)), static_cast<int>(x), *y + 1, window.bottom, color);
                continue;
            }
            const auto yPrevious = row(VolumeOf(series, b - 1));
            if (!yPrevious)
                continue;
            // The slot's first pixel, one right of the older bar's edge. With x = 100 and T = 8
            // this segment spans 93 to 100 and the next older one ends at 92, so the chain draws
            // each as a run of its own.
            const int left = static_cast<int>(x - pane.T + 1);
            if (display == kLine) {
                chain.SetPen(*pen);
                chain.Add(left, yPrevious, x, y);
                continue;
            }
            // The area under one segment: up from the foot to the previous bar's row, across to
            // this bar's row and back down to the foot.
            const POINT corners[4] = {{left, window.bottom}, {left, *yPrevious}, {static_cast<LONG>(x), *y},
                                      {static_cast<LONG>(x), window.bottom}};
            CRgn region;
            region.CreatePolygonRgn(corners, 4, ALTERNATE);
            CBrush brush;
            brush.CreateSolidBrush(color);
            dc.FillRgn(&region, &brush);
            CPen outline;
            outline.CreatePen(PS_SOLID, 1, HistogramOutline(color));
            CPen* old = dc.SelectObject(&outline);
            dc.MoveTo(left, *yPrevious);
            dc.LineTo(static_cast<int>(x), *y);
            // The outline pen is destroyed at the end of this pass, and GDI needs it out of the
            // context before that.
            dc.SelectObject(old);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!s.VAL_INDICATOR_SHOW_THRESH_VOL[i])
            continue;
        LevelLine line;
        line.window = window;
        line.pen = s.VAL_INDICATOR_LOGPEN_THRESH_VOL[i];
        line.value = s.VAL_INDICATOR_THRESH_VOL[i];
        if (s.VAL_INDICATOR_PorV_THRESH_VOL[i] != 0) {
            // A level given as a volume has no place on a scale without volume. Per-cent levels do
            // not depend on the peak and are still drawn.
            if (peak <= 0)
                continue;
            line.scaleTop = static_cast<double>(peak);
            // The scale starts at 0, so its range equals its top.
            line.scaleRange = static_cast<double>(peak);
        } else {
            line.scaleTop = kPercent;
            line.scaleRange = kPercent;
            line.percent = true;
        }
        DrawValueAxisLabels(context, line);
    }
}

} // namespace painter
