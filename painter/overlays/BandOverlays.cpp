// Bollinger Bands, the Donchian Channel, Keltner Bands and the Alligator:
// two or three lines drawn together, bar by bar, newest bar first.
#include "chart/Chart.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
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

// The segments of the band's lines waiting to be drawn. The lines are drawn
// bar by bar from the newest, at each bar every line's segment in turn, so
// that where two lines meet, the one drawn later at that bar lies on top. The
// segments are collected and drawn line by line (one pen each) as long as
// that gives the same picture: as long as every two segments of different
// lines that can touch come in the same order either way (segments of one
// line share one colour). A segment that would not is drawn after the ones
// collected before it.
class BandSegments {
public:
    BandSegments(CDC& dc, std::vector<CPen>& pens, const std::vector<int>& reach)
        : m_dc(dc), m_pens(pens), m_reach(reach), m_lines(pens.size())
    {
    }
    ~BandSegments() { Flush(); }

    // The segments of every line at one bar; a line without one has no row for a value.
    void AddBar(const std::vector<std::optional<std::pair<POINT, POINT>>>& segments)
    {
        m_boxes.resize(segments.size());
        for (size_t n = 0; n < segments.size(); ++n)
            if (segments[n])
                m_boxes[n] = Box(*segments[n], m_reach[n]);
        if (Touches(segments))
            Flush();
        for (size_t n = 0; n < segments.size(); ++n) {
            if (!segments[n])
                continue;
            Line& line = m_lines[n];
            line.ends.push_back(segments[n]->first);
            line.ends.push_back(segments[n]->second);
            line.boxes.push_back(m_boxes[n]);
        }
    }

    void Flush()
    {
        for (size_t n = 0; n < m_lines.size(); ++n) {
            Line& line = m_lines[n];
            if (line.ends.empty())
                continue;
            m_dc.SelectObject(&m_pens[n]);
            m_dc.LineSegments(line.ends.data(), static_cast<int>(line.ends.size() / 2));
            line.ends.clear();
            line.boxes.clear();
        }
    }

private:
    struct Line {
        std::vector<POINT> ends;
        std::vector<CRect> boxes;  // the pixels each segment can ink, newest bar first
    };

    static CRect Box(const std::pair<POINT, POINT>& s, int reach)
    {
        // By value: POINT is packed, its members may lie unaligned.
        const int x0 = s.first.x, y0 = s.first.y, x1 = s.second.x, y1 = s.second.y;
        return CRect(std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + reach + 1,
                     std::max(y0, y1) + reach + 1);
    }

    static bool Meet(const CRect& a, const CRect& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    // Whether a segment of this bar can touch a collected segment of another line.
    bool Touches(const std::vector<std::optional<std::pair<POINT, POINT>>>& segments) const
    {
        for (size_t n = 0; n < segments.size(); ++n) {
            if (!segments[n])
                continue;
            const CRect& box = m_boxes[n];
            // Line by line, a line after this one is drawn over it; bar by bar, its
            // newer segments lie under this one. Lines before it agree either way.
            for (size_t m = n + 1; m < m_lines.size(); ++m) {
                const std::vector<CRect>& boxes = m_lines[m].boxes;
                // Collected segments lie further right the older they were collected.
                for (auto it = boxes.rbegin(); it != boxes.rend() && it->left < box.right; ++it)
                    if (Meet(*it, box))
                        return true;
            }
        }
        return false;
    }

    CDC& m_dc;
    std::vector<CPen>& m_pens;
    const std::vector<int>& m_reach;
    std::vector<Line> m_lines;
    std::vector<CRect> m_boxes;  // of the bar being added
};

void DrawBand(PaintContext& context, long currentBar, long threshold, std::initializer_list<BandLine> lines)
{
    if (currentBar < 0)
        return;
    OverlayScope scope(context);
    std::vector<CPen> pens(lines.size());
    std::vector<int> reach;  // how far a pen inks beyond a line's end points
    size_t k = 0;
    for (const BandLine& line : lines) {
        PaintObjects::StoredPen(pens[k++], *line.pen);
        const int width = static_cast<int>(line.pen->lopnWidth.x);
        reach.push_back(width <= 1 ? 1 : width / 2 + 2);
    }
    CDC& dc = context.dc;
    CPen* old = dc.SelectObject(&pens[0]);
    {
        BandSegments segments(dc, pens, reach);
        // Each line's row at the bar visited last: the right end of the next segment.
        std::vector<std::optional<int>> right(lines.size());
        std::vector<std::optional<std::pair<POINT, POINT>>> bar(lines.size());
        const long t = context.geometry.tickWidth;
        long rightBar = -1;
        WalkBars(context, FirstVisibleBar(context, currentBar), [&](long i, long x) {
            if (i <= threshold)
                return;
            // From the centre of bar i - 1 to the centre of bar i, as Segment draws it;
            // nothing where a value has no row.
            const LONG centre = static_cast<LONG>(x - t / 2);
            size_t n = 0;
            for (const BandLine& line : lines) {
                const std::optional<int> y1 = rightBar == i ? right[n] : Row(context, DisplacedValue(context, line, i));
                const std::optional<int> y0 = Row(context, DisplacedValue(context, line, i - 1));
                if (y0 && y1)
                    bar[n] = std::pair<POINT, POINT>{POINT{static_cast<LONG>(centre - t), *y0}, POINT{centre, *y1}};
                else
                    bar[n].reset();
                right[n++] = y0;
            }
            rightBar = i - 1;
            segments.AddBar(bar);
        });
    }
    dc.SelectObject(old);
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
