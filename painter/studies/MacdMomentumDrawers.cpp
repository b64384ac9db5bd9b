// MACD and Momentum on their zero-centred scales, each as a histogram or a
// line, with the MACD's trigger line or the momentum's average over it.
#include "painter/PaintObjects.h"
#include "painter/studies/HistogramBar.h"
#include "painter/studies/StudyDrawers.h"
#include "studies/MacdLines.h"
#include "painter/studies/StudyPane.h"
#include "painter/studies/ZeroScale.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace painter {

namespace {

constexpr int kMacdLabels = 8;
constexpr int kMomentumLabels = 10;
constexpr unsigned kMomentumAverage = 43;


// The pens draw the line and the strokes on the zero row, while the two colours fill the histogram
// bars. Both come from the same stored pens, so they must be set together.
struct MacdPens {
    CPen bull, bear, trigger;
    COLORREF bullColor = 0, bearColor = 0;
};

// Rows grow downwards, so a smaller y is a higher value. The colour depends on r: with movement it
// is the previous bar's row, otherwise the zero row, which leaves the sign to decide. The walk
// stops at bar 1 or later because movement reads bar b - 1.
void DrawMacdHistogram(StudyPane& pane, const ZeroScale& z, MacdPens& pens, unsigned m, long first, bool movement)
{
    HistogramBars bars(pane.dc);
    const int zeroRow = z.ZeroRow();
    for (long b = pane.currentBar; b >= std::max(pane.WalkEnd(1), first + 1); --b) {
        const double y = z.Y(pane.Value(m, b));
        const double r = movement ? z.Y(pane.Value(m, b - 1)) : z.y0;
        const auto row = ZeroScale::Trunc(y);
        if (!row)
            continue;
        const long x = pane.SlotRight(b);
        // A value too small to leave the zero row would give a bar without height, so it gets a
        // stroke there, in the bear pen whatever its sign.
        if (*row == zeroRow) {
            ZeroStroke(pane.dc, pens.bear, x, pane.T, zeroRow);
        } else if (y > z.y0) {
            // Below zero, with zero at row 50, a bar at row 70 after one at 80 has risen and is
            // bull; after one at 60 it is bear. Without movement r equals z.y0, so the bar is
            // bear.
            const bool bull = r != z.y0 && r >= y;
            bars.Draw(static_cast<int>(x - pane.T), static_cast<int>(x), *row, zeroRow,
                      bull ? pens.bullColor : pens.bearColor);
        } else {
            // Above zero, row 30 after row 40 is bull and after row 20 bear. Without movement r
            // equals z.y0, so the bar is bull.
            const bool bull = r == z.y0 || r >= y;
            bars.Draw(static_cast<int>(x - pane.T), static_cast<int>(x), zeroRow, *row,
                      bull ? pens.bullColor : pens.bearColor);
        }
    }
}

// Each segment joins a bar to its right-hand neighbour and takes its colour from its left end.
void DrawMacdLine(StudyPane& pane, const ZeroScale& z, MacdPens& pens, unsigned m, long first, bool movement)
{
    SegmentChain chain(pane.dc, pens.bull);
    double p = z.y0;
    bool started = false;
    for (long b = pane.currentBar; b >= std::max(pane.WalkEnd(1), first + 1); --b) {
        const double y = z.Y(pane.Value(m, b));
        // The walk runs leftwards, so p is the row of the newer bar on the right. A left end at
        // row 70 and a right end at row 60 make a rising segment, which is bull.
        const bool bull = movement ? y > p : y < z.y0;
        chain.SetPen(bull ? pens.bull : pens.bear);
        // The newest bar has no neighbour on its right, so its pass only records the row for the
        // next one.
        if (started) {
            const long x = pane.SlotRight(b);
            // The right end is the centre of bar b + 1: with T = 5 and x = 100 the segment runs
            // from 98 to 103. It has to equal the left end of the segment added before, or the
            // chain cannot join the two.
            chain.Add(pane.Centre(b), ZeroScale::Trunc(y), x + pane.T - pane.T / 2, ZeroScale::Trunc(p));
        }
        started = true;
        p = y;
    }
}

} // namespace

void DrawMACD(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    const studies::MacdLines drawn = studies::DrawnMacdLines(s.VAL_INDICATOR_CALC_MACD);
    const unsigned m = drawn.line;
    const unsigned t = drawn.trigger;
    // The longer period decides where the MACD starts. The bar at this index still counts for the
    // scale, but drawing stops one bar later.
    const long first = std::max(s.VAL_INDICATOR_PERIOD_MACD1, s.VAL_INDICATOR_PERIOD_MACD2);
    MacdPens pens;
    PaintObjects::StoredPen(pens.bull, s.LOGPEN_INDICATOR_MACD_BULL);
    PaintObjects::StoredPen(pens.bear, s.LOGPEN_INDICATOR_MACD_BEAR);
    PaintObjects::StoredPen(pens.trigger, s.LOGPEN_INDICATOR_MACD_TRIG);
    pens.bullColor = s.LOGPEN_INDICATOR_MACD_BULL.lopnColor;
    pens.bearColor = s.LOGPEN_INDICATOR_MACD_BEAR.lopnColor;

    // The peak is an absolute value, so the scale reaches equally far above and below zero. The
    // trigger line is not measured; what runs beyond the scale is cut off by the pane's clip.
    const ZeroScale z = ZeroScale::Start(pane, pane.ScanPeak(first, m, 1), kMacdLabels);
    const bool movement = s.BOOL_COLOR_MOVEMENT_MACD;
    if (s.VAL_INDICATOR_STYLE_MACD == 0)
        DrawMacdHistogram(pane, z, pens, m, first, movement);
    else
        DrawMacdLine(pane, z, pens, m, first, movement);

    if (s.BOOL_INDICATOR_SHOW_TRIG_MACD) {
        // One polyline from the current bar leftwards.
        std::vector<POINT> points;
        for (long b = currentBar; b >= std::max(pane.WalkEnd(1), static_cast<long>(s.VAL_INDICATOR_PERIOD_MACDT) + 1);
             --b) {
            // Maps e to row 0 and -e to row h, before window.top is added: with e = 2 and h = 100
            // the value 1 gives 100 - 3 * 100 / 4 = 25.
            const auto row = ZeroScale::Trunc(z.h - (pane.Value(t, b) + z.e) * z.h / (2.0 * z.e));
            // A value without a row is left out and its neighbours are joined directly, where a
            // SegmentChain would leave a gap.
            if (row)
                points.push_back(POINT{static_cast<LONG>(pane.Centre(b)), *row + window.top});
        }
        if (points.size() >= 2) {
            CPen* old = context.dc.SelectObject(&pens.trigger);
            context.dc.Polyline(points.data(), static_cast<int>(points.size()));
            context.dc.SelectObject(old);
        }
    }
    // Top e and range 2e describe the same span, from e down to -e, as the rows above, so levels
    // and study line up.
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_MACD, s.VAL_INDICATOR_LOGPEN_THRESH_MACD, s.VAL_INDICATOR_THRESH_MACD,
                    s.VAL_INDICATOR_PorV_THRESH_MACD, kCentredPercent, kValueLevels, z.e, 2.0 * z.e);
}

void DrawMomentum(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    const long first = s.VAL_INDICATOR_PERIOD_MOM;
    const long averageFirst = s.VAL_INDICATOR_PERIOD_MOMMA;
    CPen momentum, average;
    PaintObjects::StoredPen(momentum, s.LOGPEN_INDICATOR_MOM);
    PaintObjects::StoredPen(average, s.LOGPEN_INDICATOR_MOMMA);

    const ZeroScale z = ZeroScale::Start(pane, pane.ScanPeak(first, STUDY_MOM, 0), kMomentumLabels);
    if (s.VAL_INDICATOR_STYLE_MOM == 0) {
        HistogramBars bars(context.dc);
        const COLORREF fill = s.LOGPEN_INDICATOR_MOM.lopnColor;
        const int zeroRow = z.ZeroRow();
        for (long b = currentBar; b >= std::max(pane.WalkEnd(1), first + 1); --b) {
            const auto row = ZeroScale::Trunc(z.Y(pane.Value(STUDY_MOM, b)));
            if (!row)
                continue;
            const long x = pane.SlotRight(b);
            if (*row == zeroRow)
                ZeroStroke(context.dc, momentum, x, pane.T, zeroRow);
            else
                bars.Draw(static_cast<int>(x - pane.T), static_cast<int>(x), zeroRow, *row, fill);
        }
    } else {
        SegmentChain chain(context.dc, momentum);
        // Each segment reaches back to bar b - 1, so the line starts at bar first itself: with
        // first = 10 the last pass joins bars 10 and 11.
        for (long b = currentBar; b >= std::max(pane.WalkEnd(1), first + 1); --b)
            chain.Add(pane.Centre(b - 1), ZeroScale::Trunc(z.Y(pane.Value(STUDY_MOM, b - 1))), pane.Centre(b),
                      ZeroScale::Trunc(z.Y(pane.Value(STUDY_MOM, b))));
    }
    if (s.BOOL_INDICATOR_SHOW_MOMMA) {
        // The chain draws its last run when this block ends, so the average is complete before the
        // levels are drawn.
        SegmentChain chain(context.dc, average);
        auto rowOf = [&](long b) {
            const auto row = ZeroScale::Trunc(z.h - (pane.Value(kMomentumAverage, b) + z.e) * z.h / (2.0 * z.e));
            return row ? std::optional<int>(*row + window.top) : std::nullopt;
        };
        for (long b = currentBar; b >= std::max(pane.WalkEnd(1), averageFirst + 1); --b)
            chain.Add(pane.Centre(b - 1), rowOf(b - 1), pane.Centre(b), rowOf(b));
    }
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_MOM, s.VAL_INDICATOR_LOGPEN_THRESH_MOM, s.VAL_INDICATOR_THRESH_MOM,
                    s.VAL_INDICATOR_PorV_THRESH_MOM, kCentredPercent, kValueLevels, z.e, 2.0 * z.e);
}

} // namespace painter
