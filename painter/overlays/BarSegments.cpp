#include "painter/overlays/BarSegments.h"

#include <algorithm>

namespace painter::overlays {

BarSegments::BarSegments(CDC& dc, std::vector<CPen>& pens, std::vector<int> reach)
    : m_dc(dc), m_pens(pens), m_reach(std::move(reach)), m_lines(pens.size())
{
}

BarSegments::~BarSegments()
{
    Flush();
}

int BarSegments::Reach(int penWidth)
{
    return penWidth <= 1 ? 1 : penWidth / 2 + 2;
}

void BarSegments::AddBar(const std::vector<std::optional<Segment>>& segments)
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

void BarSegments::Flush()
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

CRect BarSegments::Box(const Segment& s, int reach)
{
    // By value: POINT is packed, its members may lie unaligned.
    const int x0 = s.first.x, y0 = s.first.y, x1 = s.second.x, y1 = s.second.y;
    return CRect(std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + reach + 1,
                 std::max(y0, y1) + reach + 1);
}

bool BarSegments::Meet(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool BarSegments::Touches(const std::vector<std::optional<Segment>>& segments) const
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

} // namespace painter::overlays
