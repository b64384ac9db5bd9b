// The Parabolic SAR marks and the Red Light Green Light overlay: coloured
// marks above the bars, the formula's band lines and the blue light.
#include "chart/Chart.h"
#include "painter/PriceBars.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"

#include <cmath>

namespace painter::overlays {

namespace {

// DrawParabolicSAR reads one of the first two series, depending on the form it is called in; the
// band series are drawn by DrawRLGL.
constexpr int kPsarSeries = 3;
constexpr int kBlueLightSeries = 54;
constexpr int kBandSeries1 = 55;
constexpr int kBandSeries2 = 56;
constexpr int kMarkLift = 10;  // the coloured marks sit this far above the bar's high
constexpr int kPriceBarsStyle = 4;
// Only formulas numbered above this have band lines to show.
constexpr int kLastSimpleFormula = 2;

// These values are compared with the stored style settings, so their numbers must stay.
// kPriceBarsStyle is the next one and stands for no marks above the bars.
enum MarkStyle { kLines = 0, kDots = 1, kCrosses = 2, kSquares = 3 };

// A half size of 0 draws nothing, which is how narrow bars lose the small cross in DrawRLGL.
void Cross(CDC& dc, long cx, int y, int half)
{
    if (half <= 0)
        return;
    const int x = static_cast<int>(cx);
    dc.MoveTo(x - half, y - half);
    dc.LineTo(x + half, y + half);
    dc.MoveTo(x - half, y + half);
    dc.LineTo(x + half, y - half);
}

void Box(CDC& dc, long cx, int y, int half, bool round)
{
    if (half <= 0)
        return;
    const int x = static_cast<int>(cx);
    if (round)
        dc.Ellipse(x - half, y - half, x + half, y + half);
    else
        dc.Rectangle(x - half, y - half, x + half, y + half);
}

// One mark of bar i centred at (cx, y); the line style joins it to the previous bar's row.
void Mark(CDC& dc, int style, long cx, int y, int previousY, long t, int half, int smallHalf)
{
    // The cross style draws a small and a large cross on the same centre. previousY matters only
    // to the line style.
    switch (style) {
    case kDots: Box(dc, cx, y, half, true); break;
    case kCrosses:
        Cross(dc, cx, y, smallHalf);
        Cross(dc, cx, y, half);
        break;
    case kSquares: Box(dc, cx, y, half, false); break;
    // Takes kLines and any style not listed. The line starts one slot to the left, at the centre
    // of the previous bar.
    default:
        dc.MoveTo(static_cast<int>(cx - t), previousY);
        dc.LineTo(static_cast<int>(cx), y);
        break;
    }
}

void SolidPen(CPen& pen, COLORREF color)
{
    pen.CreatePen(PS_SOLID, 1, color);
}

} // namespace

// Draws either the plain SAR or, with rlglForm set, the blue light; the form decides colour,
// series, threshold, style and bar limit. The style argument is used only in the second case.
void DrawParabolicSAR(PaintContext& context, long currentBar, bool rlglForm, int style)
{
    if (currentBar < 0)
        return;
    const ChartPrefsData& p = context.chart.Prefs();
    const COLORREF color = rlglForm ? p.COLOR_OVERLAY_RLGL_BLUE : p.COLOR_OVERLAY_PSAR;
    CDC& dc = context.dc;
    OverlayScope scope(context);
    CPen pen;
    SolidPen(pen, color);
    CBrush brush(color);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);

    long start = currentBar;
    if (start == context.geometry.barCount - 1 && !PriceBars::IsLastBarPeriodComplete(context))
        --start;  // the last bar's period is still running: no mark for it yet
    if (start < 0)
        return;
    const long t = context.geometry.tickWidth;
    // Both sizes are at least 1 here, so narrow bars keep their marks: 3 pixels per bar would
    // otherwise give 0, while 10 give 2.
    const int half = std::max(1, static_cast<int>(t / 4));
    const int smallHalf = std::max(1, static_cast<int>(std::trunc(t * 0.025)));
    const long threshold = rlglForm ? p.VAL_OVERLAY_RLGL_PERIOD : 0;
    const bool limited = rlglForm && !p.BOOL_OVERLAY_RLGL_HIST;
    const int markStyle = rlglForm ? style : p.VAL_OVERLAY_PSAR_STYLE;
    const int series = rlglForm ? kBlueLightSeries : kPsarSeries;

    long count = 0;
    long x = context.geometry.SlotRight(start);
    // Stops before bar 0, because each mark also reads the bar before it.
    for (long i = start; x > context.geometry.pricePaneRect.left && i > 0; --i, x -= t, ++count) {
        if (i <= threshold)
            break;
        // count rises for every bar walked, including those without a mark, so the limit is a
        // number of bars and not of marks.
        if (limited && count == p.VAL_OVERLAY_RLGL_NUMBARS)
            break;
        const double value = Value(context, series, i);
        if (value <= kNoMark)
            continue;
        double previous = Value(context, series, i - 1);
        if (previous <= kNoMark)
            previous = 0.0;  // no value before: joined at the current row
        // Only positive values are turned into rows. A missing previous value takes the current
        // row, which makes the line style draw a flat piece; a current value of zero or less takes
        // the previous row. If neither is positive, both stay empty and the bar is skipped.
        auto y = value > 0.0 ? Row(context, value) : std::nullopt;
        auto y1 = previous > 0.0 ? Row(context, previous) : std::nullopt;
        if (previous <= 0.0)
            y1 = y;
        if (value <= 0.0)
            y = y1;
        if (!y || !y1)
            continue;
        Mark(dc, markStyle, x - t / 2, *y, *y1, t, half, smallHalf);
    }
}

// Draws the coloured marks, then the bands, inside one scope. The blue light follows after that
// scope has ended, since DrawParabolicSAR opens its own, and so lies on top.
void DrawRLGL(PaintContext& context, long currentBar)
{
    if (currentBar < 0)
        return;
    const ChartPrefsData& p = context.chart.Prefs();
    CDC& dc = context.dc;
    {
        OverlayScope scope(context);
        CPen pens[3];
        SolidPen(pens[0], p.COLOR_OVERLAY_RLGL_RED);
        SolidPen(pens[1], p.COLOR_OVERLAY_RLGL_GREEN);
        SolidPen(pens[2], p.COLOR_OVERLAY_RLGL_YELLOW);
        CBrush brushes[3] = {CBrush(p.COLOR_OVERLAY_RLGL_RED), CBrush(p.COLOR_OVERLAY_RLGL_GREEN),
                             CBrush(p.COLOR_OVERLAY_RLGL_YELLOW)};
        dc.SelectObject(&pens[2]);
        dc.SelectObject(&brushes[2]);
        const long t = context.geometry.tickWidth;
        // No lower bound of 1 here: below 4 pixels per bar the dots, crosses and squares vanish
        // and only the line style still draws. The small cross needs at least 40 pixels.
        const int half = static_cast<int>(t / 4);
        const int smallHalf = static_cast<int>(std::trunc(t * 0.025));

        if (p.VAL_OVERLAY_RLGL_STYLE != kPriceBarsStyle) {
            const std::vector<PriceBar>& bars = *context.chart.Bars();
            long count = 0;
            long x = context.geometry.SlotRight(currentBar);
            for (long i = currentBar; x > context.geometry.pricePaneRect.left && i > 0; --i, x -= t, ++count) {
                if (i <= p.VAL_OVERLAY_RLGL_PERIOD)
                    break;
                if (!p.BOOL_OVERLAY_RLGL_HIST && count == p.VAL_OVERLAY_RLGL_NUMBARS)
                    break;
                const auto y1 = Row(context, bars[static_cast<size_t>(i - 1)].GetHighValue());
                const auto y = Row(context, bars[static_cast<size_t>(i)].GetHighValue());
                if (!y || !y1)
                    continue;
                int state = context.chart.MutablePrefs().GetRLGLState(&context.chart, static_cast<int>(i));
                // The state indexes the pens and brushes: 0 is red, 1 is green, and any other
                // value becomes 2, yellow, which also keeps the index inside the arrays.
                if (state != 0 && state != 1)
                    state = 2;
                dc.SelectObject(&pens[state]);
                dc.SelectObject(&brushes[state]);
                // An unknown style becomes dots here; passed on as it is, it would end in the line
                // branch of Mark.
                const int style = p.VAL_OVERLAY_RLGL_STYLE == kLines || p.VAL_OVERLAY_RLGL_STYLE == kCrosses ||
                                          p.VAL_OVERLAY_RLGL_STYLE == kSquares
                                      ? p.VAL_OVERLAY_RLGL_STYLE
                                      : kDots;
                // Rows grow downwards, so subtracting lifts the mark: a high at row 150 is marked
                // at 140. Both rows are lifted, which keeps the joined line parallel to the highs.
                Mark(dc, style, x - t / 2, *y - kMarkLift, *y1 - kMarkLift, t, half, smallHalf);
            }
        }

        if (p.VAL_OVERLAY_RLGL_FORMULA > kLastSimpleFormula && p.BOOL_OVERLAY_RLGL_SHOWBANDS) {
            // At each bar the first band's segment, then the second's.
            DrawLinesBarByBar(context, FirstVisibleBar(context, currentBar), 0,
                              {{p.PEN_OVERLAY_RLGL_BANDS, kBandSeries1}, {p.PEN_OVERLAY_RLGL_BANDS, kBandSeries2}});
        }
    }
    if (p.BOOL_OVERLAY_RLGL_SHOWBLUE == 0 || p.BOOL_OVERLAY_RLGL_SHOWBLUE == 1) {
        // Mark has no case for the price bar style and would draw lines, so the blue light uses
        // squares instead.
        const int style = p.VAL_OVERLAY_RLGL_STYLE == kPriceBarsStyle ? kSquares : p.VAL_OVERLAY_RLGL_STYLE;
        DrawParabolicSAR(context, currentBar, true, style);
    }
}

} // namespace painter::overlays
