/*
 * Turns a dragged handle of an arc into a change of its two anchors or its two width ratios.
 * UpdateHandles derives ten handles from these values, and HitTest works on the first eight of
 * them. MovePoint keeps m_ratio2 no greater than m_ratio1.
 */
#include "tools/DrawingTool_Arc.h"

#include <algorithm>
#include <cstdlib>

DrawingTool_Arc::DrawingTool_Arc(CChart* owner, int kind) : DrawingTool(owner, kind)
{
    SetFactoryDefaults();
    LoadDefaults();
    m_ratio1 = 0.75f;
    m_ratio2 = 0.25f;
}

bool DrawingTool_Arc::HitTest(int x, int y) const
{
    return HandlesInside(0, 7, x, y);
}

void DrawingTool_Arc::UpdateHandles()
{
    CPoint a, b;
    if (!AnchorToScreen(0, a) || !AnchorToScreen(1, b)) {
        DrawingTool::UpdateHandles();
        return;
    }
    FillBoxHandles(a, b);
    const int left = std::min(a.x, b.x);
    const int width = std::abs(a.x - b.x);
    const int midY = (a.y + b.y) / 2;
    // With left 100, width 200 and the starting ratios, handle 8 lands at x 150 and handle 9 at
    // 250.
    m_handles.emplace_back(left + static_cast<int>(m_ratio2 * static_cast<float>(width)), midY);
    m_handles.emplace_back(left + static_cast<int>(m_ratio1 * static_cast<float>(width)), midY);
}

void DrawingTool_Arc::MovePoint(int index, int x, int y, bool fix)
{
    // Handles 0 and 7 are the box corners, which are anchors 0 and 1.
    if (index < 0 || index == 0 || index == 7) {
        BaseMovePoint(index < 0 ? -1 : (index == 7 ? 1 : 0), x, y, fix);
        return;
    }
    CPoint p0, p1;
    const bool mapped = AnchorToScreen(0, p0) && AnchorToScreen(1, p1);
    if (!mapped && m_map)
        return;
    if (!m_map) {
        p0 = HandleOr(0, CPoint());
        p1 = HandleOr(7, p0);
    }
    auto set0 = [&](int px, int py) { BaseMovePoint(m_map ? 0 : 0, px, py, false); };
    auto set1 = [&](int px, int py) { BaseMovePoint(m_map ? 1 : 7, px, py, false); };
    switch (index) {
    case 1: set0(p0.x, y); break;
    case 6: set1(p1.x, y); break;
    case 3: set0(x, p0.y); break;
    case 4: set1(x, p1.y); break;
    // A mixed corner takes y from one anchor and x from the other.
    case 2: set0(p0.x, y); set1(x, p1.y); break;
    case 5: set1(p1.x, y); set0(x, p0.y); break;
    case 8:
    case 9: {
        const int left = std::min(p0.x, p1.x);
        int width = std::abs(p0.x - p1.x);
        // Avoids dividing by zero in a flat box.
        if (width == 0)
            width = 1;
        const float r = std::clamp(static_cast<float>(x - left) / static_cast<float>(width), 0.0f, 1.0f);
        if (index == 8) {
            m_ratio2 = std::min(r, m_ratio1);
        } else {
            // Handle 9 stops at handle 8.
            m_ratio1 = r;
            if (m_ratio2 > m_ratio1)
                m_ratio1 = m_ratio2;
        }
        break;
    }
    default: break;
    }
}
