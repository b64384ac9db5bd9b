// The zig-zag: the line through the turning points (and the pending one),
// the retracement target labelled at the pane's right edge, and the
// retracement lines labelled with the ratio of their legs.
#include "chart/Chart.h"
#include "painter/PixelMath.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"
#include "platform/core/ClassicNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace painter::overlays {

namespace {

// Builds a list of turning points, newest first, and draws the zig-zag, its target line and its
// retracement lines from it. Draw finds the last turning point at the current bar, then a pending
// one after it, which must enter the list before the older points are collected. The target needs
// only those two results, while the polyline and the retracements need the complete list. Pens and
// font are selected into the shared device context along the way, so each step draws with what an
// earlier one selected.
constexpr int kRunningExtremeSeries = 53;
constexpr int kTargetLabelGap = 4;
constexpr int kTargetLineGap = 3;

struct TriPoint {
    long x;
    int y;
    // Leg ratios use this value rather than the rounded pixel row.
    double value;  // the price on the chart's scale (its base-2 logarithm on a log scale)
};

class ZigZagDrawer {
public:
    ZigZagDrawer(PaintContext& context, long currentBar)
        : m_context(context), m_prefs(context.chart.MutablePrefs()), m_bars(*context.chart.Bars()), m_bar(currentBar)
    {
        PaintObjects::StoredPen(m_line, m_prefs.LOGPEN_OVERLAY_ZZ);
        PaintObjects::StoredPen(m_retrace, m_prefs.LOGPEN_OVERLAY_ZZ2);
        PaintObjects::StoredPen(m_alternative, m_prefs.LOGPEN_OVERLAY_ZZ3);
    }

    void Draw()
    {
        CDC& dc = m_context.dc;
        dc.SelectObject(&m_line);
        FindLastTurningPoint();
        // Holds while there is no pending point; FindPendingPoint reverses it when it puts one at
        // the head of the list.
        m_highFirst = m_peak;
        if (m_pendingSearch)
            FindPendingPoint();
        CFont font;
        PaintObjects::PointFont(font, m_prefs.FONT_OVERLAY_ZZ, dc);
        dc.SelectObject(&font);
        dc.SetTextColor(m_prefs.COLOR_OVERLAY_ZZ_FONT);
        dc.SetBkMode(TRANSPARENT);
        if (m_prefs.showZigZagRetraceTarget)
            Target();
        CollectTurningPoints();
        DrawLine();
        if (m_prefs.BOOL_OVERLAY_SHOW_ZZ_RETRACE)
            Retracements();
    }

private:
    // Counts back from the current bar's slot. With slots 8 wide and that slot's right edge at
    // 400, the current bar's centre is 396 and that of the bar three earlier is 372.
    long Centre(long j) const
    {
        const long t = m_context.geometry.tickWidth;
        return m_context.geometry.SlotRight(m_bar) - t / 2 - (m_bar - j) * t;
    }
    double High(long j) const { return m_bars[static_cast<size_t>(j)].GetHighValue(); }
    double Low(long j) const { return m_bars[static_cast<size_t>(j)].GetLowValue(); }
    double Extreme(long j, bool high) const { return high ? High(j) : Low(j); }
    // On a log scale equal ratios become equal distances, so a leg from 10 to 20 measures the same
    // as one from 20 to 40. Prices of zero or less have no logarithm and pass unchanged.
    double ScaleValue(double price) const
    {
        return m_context.geometry.logScale && price > 0.0 ? std::log2(price) : price;
    }

    // The newest turning point at or before the current bar, and the open end price.
    void FindLastTurningPoint()
    {
        // The pivots are computed only when the preferences do not mark them as done, which is why
        // the drawer holds the mutable preferences.
        if (!m_prefs.zigZagComputed)
            m_prefs.GetZigZagPivot(&m_context.chart, 0);
        const std::vector<Ziggy>& pivots = m_context.chart.Prefs().zigZagPivots;
        if (pivots.empty())
            return;
        long k = static_cast<long>(pivots.size()) - 1;
        while (k >= 0 && pivots[static_cast<size_t>(k)].bar > m_bar)
            --k;  // the book's clock lies before the newest turning points
        if (k < 0 || pivots[static_cast<size_t>(k)].bar < 0)
            return;
        m_last = pivots[static_cast<size_t>(k)].bar;
        m_peak = pivots[static_cast<size_t>(k)].high != 0;
        // When the turning point is the current bar itself, no later bar is left to search.
        m_pendingSearch = m_last != m_bar;
    }

    // The newest bar after the last turning point marked as the running extreme.
    void FindPendingPoint()
    {
        // Runs to the end without a break, so the last marked bar wins.
        for (long e = m_last + 1; e <= m_bar; ++e)
            if (Value(m_context, kRunningExtremeSeries, e) > 0.0)
                m_pending = e;
        if (m_pending < 0)
            return;
        // Turning points alternate, so after a high the pending one is a low, and the reverse.
        const double price = Extreme(m_pending, !m_peak);
        const auto y = Row(m_context, price);
        // Without a pixel row the point is dropped, and Target and the list fall back to the last
        // turning point.
        if (!y) {
            m_pending = -1;
            return;
        }
        m_points.push_back({Centre(m_pending), *y, ScaleValue(price)});
        m_pendingPrice = price;
        m_highFirst = !m_peak;
    }

    // The target lies VAL_OVERLAY_ZZ_CHANGE percent from the newest point, against the leg that
    // led there. With 5 percent and a last high of 50 it is 47.5; once a low of 46 is pending it
    // is 48.3.
    void Target()
    {
        CDC& dc = m_context.dc;
        double base;
        if (m_pending >= 0)
            base = m_pendingPrice;
        else if (m_last >= 0)
            base = Extreme(m_last, m_peak);
        else
            base = m_bar < static_cast<long>(m_bars.size()) ? Extreme(m_bar, true) : 0.0;  // the open end
        const double d = std::fabs(base * m_prefs.VAL_OVERLAY_ZZ_CHANGE / 100.0);
        const bool rising = m_pending >= 0 ? m_peak : !m_peak;
        const double target = rising ? base + d : base - d;
        const int digits = m_context.chart.GetPriceDigits();
        // Stored before the row test, so the value is set even when the target has no row to draw
        // on.
        m_context.values.zigZagValue = m_last >= 0 ? TruncateToDigits(target, digits) : 0.0;
        const auto y = Row(m_context, target);
        if (!y)
            return;
        char text[64];
        qrn::ClassicSnprintf(text, sizeof text, "%4.*f", digits, m_context.values.zigZagValue);
        const CSize size = dc.GetTextExtent(text);
        const CRect& pane = m_context.geometry.pricePaneRect;
        const int left = pane.right - size.cx - kTargetLabelGap;
        const long x = Centre(m_bar);
        dc.MoveTo(static_cast<int>(x), *y);
        // The line is broken around the label. With pane.right at 800 and a text 40 wide, left is
        // 756: the line ends at 755 and resumes at 796. When the current bar already reaches the
        // label's place, the text is left out and only the line is drawn.
        if (x < left) {
            dc.TextOut(left, *y - size.cy / 2, text);
            dc.LineTo(left - 1, *y);
            dc.MoveTo(left + size.cx, *y);
        }
        dc.LineTo(pane.right - kTargetLineGap, *y);
    }

    void CollectTurningPoints()
    {
        const std::vector<Ziggy>& pivots = m_context.chart.Prefs().zigZagPivots;
        // Collecting goes on past the pane's left edge, and the first point beyond this limit is
        // still added, so lines that enter from the left keep their true direction.
        const long farLeft = -static_cast<long>(m_context.geometry.pricePaneRect.right);
        long lastX = m_points.empty() ? Centre(m_bar) : m_points.back().x;
        for (long k = static_cast<long>(pivots.size()) - 1; k >= 0 && lastX >= farLeft; --k) {
            const Ziggy& p = pivots[static_cast<size_t>(k)];
            if (p.bar == -1)
                break;
            // Pivots later than the current bar are skipped, not treated as the end, because the
            // list is walked from its newest entry.
            if (p.bar < 0 || p.bar > m_bar || static_cast<size_t>(p.bar) >= m_bars.size())
                continue;
            const double price = Extreme(p.bar, p.high != 0);
            const auto y = Row(m_context, price);
            if (!y)
                continue;
            m_points.push_back({Centre(p.bar), *y, ScaleValue(price)});
            lastX = m_points.back().x;
        }
    }

    static POINT At(const TriPoint& p)
    {
        return POINT{static_cast<LONG>(std::clamp(p.x, -static_cast<long>(kPixelLimit), static_cast<long>(kPixelLimit))), p.y};
    }

    void DrawLine()
    {
        if (m_points.size() < 2)
            return;
        std::vector<POINT> line;
        line.reserve(m_points.size());
        for (const TriPoint& p : m_points)
            line.push_back(At(p));
        m_context.dc.Polyline(line.data(), static_cast<int>(line.size()));
    }

    void Join(const TriPoint& from, const TriPoint& to)
    {
        m_context.dc.MoveTo(At(from));
        m_context.dc.LineTo(At(to));
    }

    // The leg ratio |v0 - v1| / |v2 - v1| written at the midpoint of the line from p0 to p2 (the
    // left of a one-line box as high as the text, so the text stands at the box's top).
    void RatioText(const TriPoint& p0, const TriPoint& p1, const TriPoint& p2)
    {
        // With p0 = 48, p1 = 50 and p2 = 45 the legs are 2 and 5, giving 0.4, written as 40% or
        // 0.400. A second leg of zero length gives 0 instead of a division by zero.
        const double divisor = std::fabs(p2.value - p1.value);
        const double ratio = divisor != 0.0 ? std::fabs(p0.value - p1.value) / divisor : 0.0;
        char text[64];
        if (m_prefs.BOOL_OVERLAY_SHOW_ZZ_PERC)
            qrn::ClassicSnprintf(text, sizeof text, "%0.0f%%", ratio * 100.0);
        else
            qrn::ClassicSnprintf(text, sizeof text, "%0.3f", ratio);
        const long left = p2.x + (p0.x - p2.x) / 2;
        const int top = p2.y + (p0.y - p2.y) / 2;
        const CRect& pane = m_context.geometry.pricePaneRect;
        if (left >= pane.right)
            return;
        // The widest character times the length is an upper bound on the text width, so a label
        // that might reach into the pane is still drawn.
        if (left < pane.left && left + m_widestChar * static_cast<long>(std::strlen(text)) <= pane.left)
            return;  // wholly left of the pane
        m_context.dc.TextOut(static_cast<int>(left), top, text);
    }

    // Whether a line between the two points can show in the pane.
    bool Visible(const TriPoint& a, const TriPoint& b) const
    {
        const long margin = 16;  // wide pens
        return std::max(a.x, b.x) >= m_context.geometry.pricePaneRect.left - margin;
    }

    // A slope in pixels, where y grows downward. Callers go from a newer point to an older one, so
    // dx is normally negative and a smaller slope means a line running lower on the screen towards
    // the left.
    static double Slope(const TriPoint& from, const TriPoint& to)
    {
        const double dx = static_cast<double>(to.x - from.x);
        return dx != 0.0 ? (to.y - from.y) / dx : 0.0;
    }

    void Retracements()
    {
        CDC& dc = m_context.dc;
        TEXTMETRIC metrics{};
        // Measures the font selected in Draw, so this must run after that selection and before the
        // first RatioText.
        dc.GetTextMetrics(&metrics);
        m_widestChar = std::max(1L, static_cast<long>(metrics.tmMaxCharWidth));
        bool highFirst = m_highFirst;
        for (size_t e = 2; e < m_points.size(); ++e) {
            const TriPoint& p0 = m_points[e - 2];
            const TriPoint& p1 = m_points[e - 1];
            const TriPoint& p2 = m_points[e];
            // Selected again on each pass because the inner loop may leave the alternative pen in
            // place.
            dc.SelectObject(&m_retrace);
            if (Visible(p0, p2))
                Join(p0, p2);
            if (m_prefs.VAL_OVERLAY_ZZ_SHOW_TEXT)
                RatioText(p0, p1, p2);
            if (!m_prefs.BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE)
                continue;
            highFirst = !highFirst;  // now: whether p1 is a high
            double reference = Slope(p0, p2);
            int drawn = 0;
            // Steps by two to stay on points of p0's kind. The limit counts accepted lines, not
            // the points tried.
            for (size_t q = e + 2; q < m_points.size() && drawn < m_prefs.VAL_OVERLAY_ZZ_NUM_ALT_LINES; q += 2) {
                const double s = Slope(p0, m_points[q]);
                // Between lows each further line must run below the previous one, between highs
                // above it. From p0 (300, 200), p2 (200, 220) gives -0.2; a low at (100, 260)
                // gives -0.3 and is accepted.
                if (!((highFirst && s < reference) || (!highFirst && s > reference)))
                    continue;
                dc.SelectObject(&m_alternative);
                if (Visible(p0, m_points[q]))
                    Join(p0, m_points[q]);
                if (m_prefs.VAL_OVERLAY_ZZ_SHOW_TEXT)
                    RatioText(p0, p1, m_points[q]);
                // The accepted line becomes the new bound, so the lines fan outwards.
                reference = s;
                ++drawn;
            }
        }
    }

    PaintContext& m_context;
    ChartPreferences& m_prefs;
    const std::vector<PriceBar>& m_bars;
    long m_bar;
    CPen m_line, m_retrace, m_alternative;
    long m_last = -1;       // the last turning point's bar, -1 for none
    bool m_peak = false;    // it is a high
    bool m_pendingSearch = false;
    long m_pending = -1;    // the pending turning point's bar, -1 for none
    double m_pendingPrice = 0.0;
    bool m_highFirst = false;  // whether the working list's first point is a high
    std::vector<TriPoint> m_points;  // newest first
    long m_widestChar = 1;
};

} // namespace

void DrawZigZag(PaintContext& context, long currentBar)
{
    // Also covers an empty bar list, and lets the drawer read the current bar without a further
    // check.
    if (currentBar < 0 || currentBar >= static_cast<long>(context.chart.Bars()->size()))
        return;
    OverlayScope scope(context);
    ZigZagDrawer(context, currentBar).Draw();
}

} // namespace painter::overlays
