/*
 * Turns the values of a study into pixels inside one window and draws its lines and levels there.
 * A StudyPane saves and clips the device context; a drawer then scans the bars in view for a
 * scale, stores it with its texts, and draws with that same top and range. Walks run from the
 * current bar leftwards to WalkEnd, and SegmentChain relies on that direction to join neighbouring
 * segments. Values that are not finite stay out of the scale, and a missing row breaks a line
 * instead of bending it.
 */
#include "painter/studies/StudyPane.h"

#include "chart/Chart.h"
#include "painter/PixelMath.h"
#include "platform/core/ClassicNumbers.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace painter {

void ValueRange::Add(double v)
{
    // A NaN or infinity would spoil the scale. If nothing is counted, max stays below min, so
    // callers must test counted before using them.
    if (!std::isfinite(v))
        return;
    max = std::max(max, v);
    min = std::min(min, v);
    counted = true;
}

std::string FormatText(const char* format, ...)
{
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int n = qrn::ClassicVsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return std::string();
    // The returned length excludes the terminator, so 127 characters still fit the buffer and 128
    // take the second pass.
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n) + 1, '\0');
    // The first pass has used up the argument list, so it must be started again.
    va_start(args, format);
    qrn::ClassicVsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(n));
    return text;
}

// Makes a range fit to divide by: -5 becomes 5, while 0, NaN and infinity become 1.
double PositiveRange(double range)
{
    if (range < 0.0)
        range = -range;
    return range == 0.0 || !std::isfinite(range) ? 1.0 : range;
}

// The context is saved before the body clips it, which depends on m_saved being the first member.
// T is at least 1 because WalkEnd divides by it, and H is one less than the height so that the
// foot of a scale falls on the window's last row.
StudyPane::StudyPane(PaintContext& context_, long currentBar_, CP_IndSettings& study_, const CRect& window_)
    : m_saved(context_.dc), context(context_), dc(context_.dc), study(study_), window(window_), currentBar(currentBar_),
      T(std::max(1, context_.geometry.tickWidth)), H(window_.Height() - 1)
{
    ClipTo(dc, window);
}

long StudyPane::SlotRight(long bar) const
{
    return context.geometry.SlotRight(bar);
}

long StudyPane::WalkEnd(long floor) const
{
    // x(b) > left  <=>  (last - b) * T < right + scroll - left.
    const PaintGeometry& g = context.geometry;
    const long span = static_cast<long>(g.pricePaneRect.right) + g.scroll.x - g.pricePaneRect.left;
    const long last = g.barCount - 1;
    if (span <= 0)
        return std::max(floor, last + 1);  // no bar up to the last one lies right of the left edge
    // The - 1 keeps the comparison strict. With span 500, T = 10 and last = 99 the result is 99 -
    // 49 = 50: bar 50 lies 490 back and is in view, bar 49 lies exactly 500 back and is not.
    return std::max(floor, last - (span - 1) / T);
}

double StudyPane::Value(unsigned series, long bar) const
{
    return study.GetValue(&context.chart, series, static_cast<int>(bar), rsiPeriod, rsiSmoothing);
}

ValueRange StudyPane::ScanRange(long first, std::initializer_list<unsigned> series, long floor) const
{
    ValueRange range;
    // The 0 keeps the index valid even if floor and first are negative. If the current bar lies
    // before the end, nothing is counted.
    const long end = std::max({WalkEnd(floor), first, 0L});
    for (long b = currentBar; b >= end; --b) {
        if (!CountsForScale(b))
            continue;
        for (unsigned s : series)
            range.Add(Value(s, b));
    }
    return range;
}

double StudyPane::ScanPeak(long first, unsigned series, long floor) const
{
    double peak = 0.0;
    const long end = std::max({WalkEnd(floor), first, 0L});
    for (long b = currentBar; b >= end; --b) {
        if (!CountsForScale(b))
            continue;
        const double v = std::fabs(Value(series, b));
        if (std::isfinite(v))
            peak = std::max(peak, v);
    }
    return peak;
}

std::optional<int> StudyPane::Row(double v, double top, double range) const
{
    // With top 100, range 100, H 200 and window.top 10 the value 75 gives 25 * 2 + 10 = 60. The
    // range must not be 0; PositiveRange sees to that.
    return RowOf((top - v) * (H / range) + window.top);
}

std::optional<int> StudyPane::RowOf(double y)
{
    return ToPixel(y);
}

void StudyPane::SetLabels(int topEntry, const std::string& top, int bottomEntry, const std::string& bottom)
{
    auto& labels = context.values.labels;
    // An entry outside the table is skipped, so a study with one text passes -1 for the other.
    if (topEntry >= 0 && topEntry < PaintValues::kLabelCount)
        labels[static_cast<size_t>(topEntry)] = top;
    if (bottomEntry >= 0 && bottomEntry < PaintValues::kLabelCount)
        labels[static_cast<size_t>(bottomEntry)] = bottom;
}

void StudyPane::StoreScale(double top, double bottom)
{
    study.SetDisplayScale(study.m_studyId, top, bottom);
}

void StudyPane::DrawLines(const std::vector<Line>& lines, double top, double range)
{
    const double scale = H / range;
    for (const Line& line : lines) {
        // The floor of 1 keeps b - 1 a valid bar.
        const long end = std::max(WalkEnd(1), line.first + 1);
        if (currentBar < end)
            continue;
        SegmentChain chain(dc, *line.pen);
        auto rowOf = [&](long b) { return RowOf((top - Value(line.series, b)) * scale + window.top); };
        std::optional<int> right = rowOf(currentBar);
        for (long b = currentBar; b >= end; --b) {
            const std::optional<int> left = rowOf(b - 1);
            chain.Add(Centre(b - 1), left, Centre(b), right);
            // The left row becomes the next segment's right row, so no value is fetched twice and
            // the ends match exactly.
            right = left;
        }
    }
}

void StudyPane::DrawLevels(const bool show[4], const LOGPEN pens[4], const double levels[4],
                           const std::int32_t* percentOrValue, LevelRule percentRule, LevelRule valueRule, double top,
                           double range)
{
    for (int i = 0; i < 4; ++i) {
        if (!show[i])
            continue;
        const bool value = percentOrValue != nullptr && percentOrValue[i] != 0;
        const auto line = MapLevel(value ? valueRule : percentRule, levels[i], top, range, window, pens[i]);
        if (line)
            DrawValueAxisLabels(context, *line);
    }
}

void SegmentChain::Add(long fromX, std::optional<int> fromY, long toX, std::optional<int> toY)
{
    if (!fromY || !toY)
        return;
    const POINT from{static_cast<LONG>(fromX), *fromY};
    const POINT to{static_cast<LONG>(toX), *toY};
    // A segment that does not end where the last one started begins a new run. After 90-100, the
    // segment 80-90 adds one point; if a missing row dropped it, 70-80 would flush first.
    if (m_points.empty() || m_points.back().x != to.x || m_points.back().y != to.y) {
        Flush();
        m_points.push_back(to);
    }
    m_points.push_back(from);
}

void SegmentChain::SetPen(CPen& pen)
{
    // Pens are compared by address and kept as a pointer, so a pen must outlive the chain, whose
    // destructor still draws with it.
    if (&pen == m_pen)
        return;
    Flush();
    m_pen = &pen;
}

void SegmentChain::Flush()
{
    if (m_points.size() >= 2) {
        // Oldest first, so that the run leaves out its newest end as each segment would.
        std::reverse(m_points.begin(), m_points.end());
        CPen* old = m_dc.SelectObject(m_pen);
        m_dc.Polyline(m_points.data(), static_cast<int>(m_points.size()));
        m_dc.SelectObject(old);
    }
    m_points.clear();
}

} // namespace painter
