/*
 * Decides whether a click hits a crosshair by testing a vertical and a horizontal line through
 * handle 0; without a handle or a mapping nothing is hit.
 */
#include "tools/DrawingTool_Crosshair.h"

DrawingTool_Crosshair::DrawingTool_Crosshair(CChart* owner, int kind) : DrawingTool(owner, kind)
{
    SetFactoryDefaults();
    LoadDefaults();
}

bool DrawingTool_Crosshair::HitTest(int x, int y) const
{
    if (m_handles.empty() || !m_map)
        return false;
    const CPoint h = m_handles[0];
    const CRect pane = m_map->GetPricePaneRect();
    // Both lines are tested whichever of them is shown.
    return IsNearSegment(h.x, 0, h.x, pane.bottom, x, y, 3) || IsNearSegment(0, h.y, pane.right, h.y, x, y, 3);
}
