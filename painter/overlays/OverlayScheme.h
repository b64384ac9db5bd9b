// The drawing scheme the price-pane overlays share: the saved state and the
// clip to the price pane, the series values, the price-to-row mapping, the
// right-to-left walk over the bars and the segment from one bar's value to
// the next.
#pragma once

#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "platform/gdi/DC.h"

#include <optional>
#include <vector>

namespace painter::overlays {

// A mark value at or below this means the bar has no mark.
constexpr double kNoMark = -3.4028234663852886e38;

// Saves the device context's state for the scope and clips to the price pane.
class OverlayScope {
public:
    explicit OverlayScope(PaintContext& context);

private:
    SavedDC m_saved;
};

// Value of overlay series id at bar (line: the averaged line's number, -1 for other series).
double Value(PaintContext& context, int id, long bar, int line = -1);
// Row of a value on the chart's scale; nothing for a value that maps to no pixel.
std::optional<int> Row(const PaintContext& context, double value);

// The newest bar a segment walk from `start` needs to visit: bars whose
// segments lie wholly right of the pane are skipped.
long FirstVisibleBar(const PaintContext& context, long start);

// Calls visit(i, x) for bar i = start, start - 1, ... with x the right edge
// of bar i's slot, while x > leftLimit and i > 0 (bar 0 is never visited).
template <class Visit>
void WalkBars(const PaintContext& context, long start, long leftLimit, Visit&& visit)
{
    const long t = context.geometry.tickWidth;
    long x = context.geometry.SlotRight(start);
    for (long i = start; x > leftLimit && i > 0; --i, x -= t)
        visit(i, x);
}
template <class Visit>
void WalkBars(const PaintContext& context, long start, Visit&& visit)
{
    WalkBars(context, start, context.geometry.pricePaneRect.left, visit);
}

// The segment of bar i whose slot ends at x: from the centre of bar i - 1 at
// `previous` to the centre of bar i at `value`; nothing when either value
// maps to no row.
void Segment(PaintContext& context, long x, double previous, double value);
// The segment of series id at bar i (values at i - 1 and i).
void SeriesSegment(PaintContext& context, int id, long bar, long x);

// Draws the points collected so far as one polyline and starts a new run.
void DrawRun(CDC& dc, std::vector<POINT>& points);

// One line of a set drawn bar by bar: its pen and its overlay series,
// displaced `offset` bars to the right (the value drawn at bar j is the
// series' value at j - offset, or at j itself while j < offset).
struct BarLine {
    LOGPEN pen;
    int series;
    long offset = 0;

    double ValueAt(PaintContext& context, long j) const;
};

// The lines' segments, bar by bar from `start` leftwards as the walk visits
// the bars, every bar i > threshold getting the segment of each line in
// turn, from the centre of bar i - 1 at its value there to the centre of bar
// i at its value there (none where a value maps to no row): the picture MoveTo and
// LineTo leave when they draw the segments one by one in that order, so
// where two lines meet, the one drawn later at that bar lies on top.
void DrawLinesBarByBar(PaintContext& context, long start, long threshold, const std::vector<BarLine>& lines);

// The same picture drawn exactly so: bar by bar from `start` leftwards, at
// each bar i > threshold every line's segment in turn with its own pen, each
// segment on its own (MoveTo and LineTo). No segment is merged with another,
// so wide and dashed pens lie as they do one by one.
void DrawLinesSegmentBySegment(PaintContext& context, long start, long threshold, const std::vector<BarLine>& lines);

} // namespace painter::overlays
