/*
 * Supplies the common steps of an overlay paint: clipping, reading series values, mapping them to
 * rows, and drawing segments or runs. Segment works from two values that the caller has already
 * read. The two DrawLines functions walk the bars from right to left and carry each line's left
 * row over to the next visit as its right row, so a shared bar centre is mapped once. They differ
 * only in output: one hands a bar's segments to BarSegments, the other issues each MoveTo and
 * LineTo itself.
 */
#include "painter/overlays/OverlayScheme.h"

#include "chart/Chart.h"
#include "painter/overlays/BarSegments.h"

#include <algorithm>

namespace painter::overlays {

namespace {

// Room right of the pane for wide pens and shifted points.
constexpr long kRightMargin = 16;

} // namespace

// The state is saved in the initializer, before ClipTo narrows the clip, so restoring it also
// removes the clip.
OverlayScope::OverlayScope(PaintContext& context) : m_saved(context.dc)
{
    ClipTo(context.dc, context.geometry.pricePaneRect);
}

double Value(PaintContext& context, int id, long bar, int line)
{
    // A bar before the first yields 0.0 without asking the preferences for it.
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
    // The column is taken 16 pixels past the pane and two more bars are added, so a segment that
    // only partly enters at the right edge is still visited.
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
    // With x = 100 and t = 8 the centre is 96, and the segment runs from column 88 to column 96.
    const long centre = x - t / 2;
    context.dc.MoveTo(static_cast<int>(centre - t), *y0);
    context.dc.LineTo(static_cast<int>(centre), *y1);
}

void DrawRun(CDC& dc, std::vector<POINT>& points)
{
    // A run of one point has no line to draw, but it is still cleared so that it can't join the
    // next run.
    if (points.size() >= 2)
        dc.Polyline(points.data(), static_cast<int>(points.size()));
    points.clear();
}

void SeriesSegment(PaintContext& context, int id, long bar, long x)
{
    Segment(context, x, Value(context, id, bar - 1), Value(context, id, bar));
}

double BarLine::ValueAt(PaintContext& context, long j) const
{
    // A negative offset counts as 0. With offset 3, bar 10 reads the series at 7, while bar 2
    // reads its own value.
    const long d = std::max(0L, offset);  // never a bar after j
    return Value(context, series, j >= d ? j - d : j);
}

void DrawLinesBarByBar(PaintContext& context, long start, long threshold, const std::vector<BarLine>& lines)
{
    if (lines.empty())
        return;
    std::vector<CPen> pens(lines.size());
    std::vector<int> reach;
    reach.reserve(lines.size());
    for (size_t n = 0; n < lines.size(); ++n) {
        PaintObjects::StoredPen(pens[n], lines[n].pen);
        reach.push_back(BarSegments::Reach(static_cast<int>(lines[n].pen.lopnWidth.x)));
    }
    CDC& dc = context.dc;
    CPen* old = dc.SelectObject(&pens[0]);
    {
        BarSegments segments(dc, pens, std::move(reach));
        // Each line's row at the bar visited last: the right end of the next segment.
        std::vector<std::optional<int>> right(lines.size());
        std::vector<std::optional<BarSegments::Segment>> bar(lines.size());
        const long t = context.geometry.tickWidth;
        // No visited bar has index -1, so the first visit maps both ends itself.
        long rightBar = -1;
        WalkBars(context, start, [&](long i, long x) {
            if (i <= threshold)
                return;
            // From the centre of bar i - 1 to the centre of bar i, as Segment draws it.
            const LONG centre = static_cast<LONG>(x - t / 2);
            for (size_t n = 0; n < lines.size(); ++n) {
                // After bar 10 is visited, right holds the rows at bar 9, and the visit to bar 9
                // reuses them. An empty row is carried over too, which leaves a gap on both sides
                // of an unmappable value.
                const std::optional<int> y1 = rightBar == i ? right[n] : Row(context, lines[n].ValueAt(context, i));
                const std::optional<int> y0 = Row(context, lines[n].ValueAt(context, i - 1));
                if (y0 && y1)
                    bar[n] = BarSegments::Segment{POINT{static_cast<LONG>(centre - t), *y0}, POINT{centre, *y1}};
                else
                    bar[n].reset();
                right[n] = y0;
            }
            rightBar = i - 1;
            segments.AddBar(bar);
        });
    }
    // The pens are deselected before the vector destroys them, because GDI must not delete an
    // object that is still selected.
    dc.SelectObject(old);
}

void DrawLinesSegmentBySegment(PaintContext& context, long start, long threshold, const std::vector<BarLine>& lines)
{
    if (lines.empty())
        return;
    std::vector<CPen> pens(lines.size());
    for (size_t n = 0; n < lines.size(); ++n)
        PaintObjects::StoredPen(pens[n], lines[n].pen);
    CDC& dc = context.dc;
    CPen* old = dc.SelectObject(&pens[0]);
    // Each line's row at the bar visited last: the right end of the next segment.
    std::vector<std::optional<int>> right(lines.size());
    long rightBar = -1;
    const long t = context.geometry.tickWidth;
    size_t selected = 0;
    WalkBars(context, start, [&](long i, long x) {
        if (i <= threshold)
            return;
        const LONG centre = static_cast<LONG>(x - t / 2);
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::optional<int> y1 = rightBar == i ? right[n] : Row(context, lines[n].ValueAt(context, i));
            const std::optional<int> y0 = Row(context, lines[n].ValueAt(context, i - 1));
            // This is stored before the early continue, because the next bar needs the row even
            // when this segment is dropped.
            right[n] = y0;
            if (!y0 || !y1)
                continue;
            // With a single line the pen is selected once for the whole walk; with several it
            // changes only when another line draws.
            if (selected != n) {
                dc.SelectObject(&pens[n]);
                selected = n;
            }
            dc.MoveTo(static_cast<int>(centre - t), *y0);
            dc.LineTo(static_cast<int>(centre), *y1);
        }
        rightBar = i - 1;
    });
    dc.SelectObject(old);
}

} // namespace painter::overlays
