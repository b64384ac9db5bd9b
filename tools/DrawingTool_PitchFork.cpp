/*
 * Keeps a pitchfork's median end and two tine ends consistent while its three defining points are
 * drawn or dragged. MovePoint passes such changes to PlaceMedian, which derives points 3, 4 and 5
 * from points 0 to 2 and an x position. The tine ends are also cached for HitTest, and
 * UpdateHandles refreshes them once six handles exist.
 */
#include "tools/DrawingTool_PitchFork.h"

#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"

DrawingTool_PitchFork::DrawingTool_PitchFork(CChart* owner, int kind) : DrawingTool(owner, kind)
{
    SetFactoryDefaults();
    m_extensions = 0;
    LoadDefaults();
    // ext starts from the current value, so a lookup that leaves it untouched keeps zero.
    int32_t ext = m_extensions;
    GetPref("TOOL_PITCHFORK_EXTS", &ext, sizeof ext, PREF_INT, 1);
    m_extensions = ext;
}

// The mask is stored for every version without a check, so its type and place in the stream are
// part of the format.
void DrawingTool_PitchFork::SerializeExtras(CArchive& ar, int /*version*/)
{
    if (ar.IsStoring())
        ar << m_extensions;
    else
        ar >> m_extensions;
}

void DrawingTool_PitchFork::UpdateHandles()
{
    DrawingTool::UpdateHandles();
    // The tine ends follow the stored anchors.
    if (m_handles.size() >= 6)
        SetTineEnds(m_handles[4], m_handles[5]);
}

void DrawingTool_PitchFork::SetTineEnds(const CPoint& end1, const CPoint& end2)
{
    m_tine1 = end1;
    m_tine2 = end2;
    m_tinesKnown = true;
}

bool DrawingTool_PitchFork::HitTest(int x, int y) const
{
    const std::vector<CPoint>& h = m_handles;
    if (h.size() < 3)
        return false;
    if (h.size() >= 4 && DrawingTool::IsNearSegment(h[0], h[3], x, y))
        return true;
    // Until tine ends are known, only the median and the line between points 1 and 2 can be hit.
    if (m_tinesKnown &&
        (DrawingTool::IsNearSegment(h[1], m_tine1, x, y) || DrawingTool::IsNearSegment(h[2], m_tine2, x, y)))
        return true;
    return DrawingTool::IsNearSegment(h[1], h[2], x, y);
}

CPoint DrawingTool_PitchFork::ScreenOf(int index) const
{
    CPoint pt;
    if (m_map && AnchorToScreen(index, pt))
        return pt;
    return HandleOr(index, CPoint());
}

// Puts the median's end at x on the line from point 0 through the midpoint m of points 1 and 2,
// then shifts both tines by p - m so they run parallel to it. With points (0,100), (30,60) and
// (50,100), m is (40,80) and the slope -0.5; x 100 gives p (100,50) and tine ends (90,30) and
// (110,70).
void DrawingTool_PitchFork::PlaceMedian(int x)
{
    const CPoint h0 = ScreenOf(0), h1 = ScreenOf(1), h2 = ScreenOf(2);
    const CPoint m((h1.x + h2.x) / 2, (h1.y + h2.y) / 2);
    // A vertical median counts as one pixel wide so the fork stays on screen.
    const float run = h0.x != m.x ? static_cast<float>(h0.x - m.x) : 1.0f;
    const float k = static_cast<float>(h0.y - m.y) / run;
    const CPoint p(x, static_cast<int>(static_cast<float>(x - h0.x) * k + static_cast<float>(h0.y)));
    const CSize shift = p - m;
    SetTineEnds(h1 + shift, h2 + shift);
    MovePointNoSnap(3, p.x, p.y, false);
    MovePointNoSnap(4, m_tine1.x, m_tine1.y, false);
    MovePointNoSnap(5, m_tine2.x, m_tine2.y, false);
}

void DrawingTool_PitchFork::MovePoint(int index, int x, int y, bool fix)
{
    if (index < -1)
        return;
    if (index == 3) {
        PlaceMedian(x);
        return;
    }
    if (index <= 2 && m_fixedHandles > 2) {
        if (index == -1) {
            PlaceMedian(x);
            if (fix) {
                // The handle list may be shorter than the fixed count, so it is grown before the
                // indexed write.
                if (static_cast<size_t>(m_fixedHandles) >= m_handles.size())
                    m_handles.resize(static_cast<size_t>(m_fixedHandles) + 1);
                m_handles[static_cast<size_t>(m_fixedHandles)] = ScreenOf(3);
                ++m_fixedHandles;
            }
            return;
        }
        BaseMovePoint(index, x, y, fix);
        // Reusing point 3's x keeps the fork's horizontal reach while its slope follows the moved
        // point.
        PlaceMedian(ScreenOf(3).x);
        return;
    }
    BaseMovePoint(index, x, y, fix);
}
