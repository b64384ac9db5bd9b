#include "tools/DrawingTool.h"

#include "platform/core/Archive.h"

#include <cstdlib>

DrawingTool::DrawingTool(CChart* owner, int kind) : m_chart(owner), m_kind(kind) {}

bool DrawingTool::Serialize(CArchive& ar, int /*version*/)
{
    if (ar.IsStoring()) {
        ar.WriteString(GetToolTag(m_kind));
        ar << static_cast<int32_t>(m_kind);
    }
    return true;
}

bool DrawingTool::HitTest(int x, int y) const
{
    return HitTestHandle(x, y) >= 0;
}

int DrawingTool::HitTestHandle(int x, int y) const
{
    for (size_t i = 0; i < m_handles.size(); ++i) {
        if (std::abs(m_handles[i].x - x) <= 4 && std::abs(m_handles[i].y - y) <= 4)
            return static_cast<int>(i);
    }
    return -1;
}

void DrawingTool::MoveBy(int x, int y, int prevX, int prevY)
{
    const int dx = x - prevX;
    const int dy = y - prevY;
    for (CPoint& p : m_handles)
        p.Offset(dx, dy);
}

void DrawingTool::MovePoint(int index, int x, int y, bool add)
{
    if (index < 0)
        index = m_fixedHandles;
    if (static_cast<size_t>(index) >= m_handles.size())
        m_handles.resize(static_cast<size_t>(index) + 1);
    m_handles[static_cast<size_t>(index)] = CPoint(x, y);
    if (add)
        ++m_fixedHandles;
}
