/*
 * Handles hit testing, dragging and storage for tools built from a chain of anchors, branching on
 * the tool type. MovePoint sends head and shoulders, trend channel and 1-2-3 drags to special
 * handling once enough points are fixed, and leaves the rest to the base class. Except when a
 * channel midpoint is dragged, the base class moves the point first. The results are then read
 * back through ScreenOf to place the dependent points, so that order matters.
 */
#include "tools/DrawingTool_MultiLine.h"

#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"

#include <cmath>

namespace {

constexpr size_t kMaxLevelList = 4096;

// Even-odd fill rule.
bool InsidePolygon(const std::vector<CPoint>& poly, int x, int y)
{
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const CPoint& a = poly[i];
        const CPoint& b = poly[j];
        // An edge counts only when its ends lie on different sides of y, so a vertex shared by two
        // edges is not counted twice. Horizontal edges are skipped too, which keeps the division
        // by b.y - a.y away from zero.
        if ((a.y > y) != (b.y > y)) {
            const double xc = a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < xc)
                inside = !inside;
        }
    }
    return inside;
}

CPoint Middle(const CPoint& a, const CPoint& b)
{
    return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Assigns out only after the length check, so a list over 4096 bytes throws and leaves out
// unchanged.
void ReadLevelList(CArchive& ar, std::string& out)
{
    std::string s;
    ar.ReadString(s);
    if (s.size() > kMaxLevelList)
        throw CArchiveException(CArchiveException::badLength, "damaged drawing tool: level list");
    out = s;
}

} // namespace

DrawingTool_MultiLine::DrawingTool_MultiLine(CChart* owner, int kind) : DrawingTool(owner, kind)
{
    // Factory values must come first because LoadDefaults lays the preferences over them.
    SetFactoryDefaults();
    LoadDefaults();
}

void DrawingTool_MultiLine::SetFactoryDefaults()
{
    DrawingTool::SetFactoryDefaults();
    if (GetToolType() == TOOL_ONETWOTHREE)
        SetLabels("", "", "127,", "");
}

void DrawingTool_MultiLine::LoadDefaults()
{
    DrawingTool::LoadDefaults();
    if (GetToolType() != TOOL_ONETWOTHREE)
        return;
    GetPrefString("STRING_123_AB", m_labelAB);
    GetPrefString("STRING_123_BC", m_labelBC);
    GetPrefString("STRING_123_CD", m_labelCD);
    GetPrefString("STRING_123_CD2", m_labelCD2);
}

void DrawingTool_MultiLine::SaveDefaults()
{
    DrawingTool::SaveDefaults();
    if (GetToolType() != TOOL_ONETWOTHREE)
        return;
    SetPrefString("STRING_123_AB", m_labelAB);
    SetPrefString("STRING_123_BC", m_labelBC);
    SetPrefString("STRING_123_CD", m_labelCD);
    SetPrefString("STRING_123_CD2", m_labelCD2);
}

void DrawingTool_MultiLine::SetLabels(const std::string& ab, const std::string& bc, const std::string& cd,
                                      const std::string& cd2)
{
    m_labelAB = ab;
    m_labelBC = bc;
    m_labelCD = cd;
    m_labelCD2 = cd2;
}

void DrawingTool_MultiLine::SerializeExtras(CArchive& ar, int version)
{
    if (GetToolType() != TOOL_ONETWOTHREE || version < TOOL_VERSION_OPTIONALS)
        return;
    if (ar.IsStoring()) {
        ar.WriteString(m_labelAB);
        ar.WriteString(m_labelBC);
        ar.WriteString(m_labelCD);
        ar.WriteString(m_labelCD2);
        return;
    }
    // All four lists go into locals first, so an exception partway leaves the current labels
    // intact. The reading order must match the writes above.
    std::string ab, bc, cd, cd2;
    ReadLevelList(ar, ab);
    ReadLevelList(ar, bc);
    ReadLevelList(ar, cd);
    ReadLevelList(ar, cd2);
    SetLabels(ab, bc, cd, cd2);
}

// Channels and wedges are hit anywhere inside their outline, the other kinds near a segment. The
// size checks cover a tool with too few handles. A fan joins handle 0 to each later handle, while
// the default case joins neighbours.
bool DrawingTool_MultiLine::HitTest(int x, int y) const
{
    const std::vector<CPoint>& h = m_handles;
    switch (GetToolType()) {
    case TOOL_TRENDCHANNEL:
        return h.size() >= 4 && InsidePolygon({h[0], h[1], h[2], h[3]}, x, y);
    case TOOL_WEDGE:
        return h.size() >= 3 && InsidePolygon({h[0], h[1], h[2]}, x, y);
    case TOOL_ONETWOTHREE:
        return (h.size() >= 2 && DrawingTool::IsNearSegment(h[0], h[1], x, y)) || (h.size() >= 3 && DrawingTool::IsNearSegment(h[1], h[2], x, y));
    case TOOL_MULTIFAN:
        for (size_t i = 1; i < h.size(); ++i)
            if (DrawingTool::IsNearSegment(h[0], h[i], x, y))
                return true;
        return false;
    default:
        for (size_t i = 1; i < h.size(); ++i)
            if (DrawingTool::IsNearSegment(h[i - 1], h[i], x, y))
                return true;
        return false;
    }
}

// Prefers the anchor's position under the current map and falls back on the handle when there is
// no map or the conversion fails.
CPoint DrawingTool_MultiLine::ScreenOf(int index) const
{
    CPoint pt;
    if (m_map && AnchorToScreen(index, pt))
        return pt;
    return HandleOr(index, CPoint());
}

// Keeps points 5 and 6 on the neckline through points 1 and 3. With those at (100,200) and
// (200,150), the slope is -0.5 and b is 250, so x 300 gives y 100.
void DrawingTool_MultiLine::MoveHeadShoulder(int index, int x, int y, bool fix)
{
    BaseMovePoint(index, x, y, fix);
    const CPoint h0 = ScreenOf(0), h1 = ScreenOf(1), h3 = ScreenOf(3);
    // A vertical neckline counts as one pixel wide so the ends stay on screen.
    const int run = h3.x != h1.x ? h3.x - h1.x : 1;
    const double m = static_cast<double>(h3.y - h1.y) / run;
    const double b = h3.y - h3.x * m;
    auto on = [&](int px) { return CPoint(px, static_cast<int>(px * m + b)); };
    CPoint p = ScreenOf(5), q = ScreenOf(6);
    switch (index) {
    case 5: p = on(x); break;
    case 6: q = on(x); break;
    case 1:
    case 3:
        p = on(p.x);
        q = on(q.x);
        break;
    // While drawing, the neckline starts below or above point 0 and runs past point 3 by the
    // distance between points 1 and 3. In the example above that is 111 pixels, so q.x is 311.
    case -1: {
        p = on(h0.x);
        const double dx = h3.x - h1.x, dy = h3.y - h1.y;
        q = on(h3.x + static_cast<int>(std::sqrt(dx * dx + dy * dy)));
        break;
    }
    default: break;
    }
    MovePointNoSnap(5, p.x, p.y, false);
    MovePointNoSnap(6, q.x, q.y, false);
}

void DrawingTool_MultiLine::MoveTrendChannel(int index, int x, int y, bool fix)
{
    if (index == -1) {
        if (m_fixedHandles != 3)
            return;
        BaseMovePoint(index, x, y, fix);
        const CPoint m4 = Middle(ScreenOf(0), ScreenOf(1));
        // The fourth corner is still being placed, so the pointer stands in for it.
        const CPoint m5 = Middle(ScreenOf(2), CPoint(x, y));
        MovePointNoSnap(4, m4.x, m4.y, false);
        MovePointNoSnap(5, m5.x, m5.y, false);
        return;
    }
    if (index == 4 || index == 5) {
        const int a = index == 4 ? 0 : 2;
        // Dragging a midpoint shifts its whole edge vertically and ignores x. From y 120 to 100, d
        // is 20 and both ends rise by 20 pixels.
        const int d = ScreenOf(index).y - y;
        const CPoint pa = ScreenOf(a) - CSize(0, d);
        const CPoint pb = ScreenOf(a + 1) - CSize(0, d);
        MovePointNoSnap(a, pa.x, pa.y, false);
        MovePointNoSnap(a + 1, pb.x, pb.y, false);
        const CPoint mid = Middle(pa, pb);
        MovePointNoSnap(index, mid.x, mid.y, false);
        return;
    }
    BaseMovePoint(index, x, y, fix);
    if (index >= 0 && index <= 3) {
        const CPoint m4 = Middle(ScreenOf(0), ScreenOf(1));
        const CPoint m5 = Middle(ScreenOf(2), ScreenOf(3));
        MovePointNoSnap(4, m4.x, m4.y, false);
        MovePointNoSnap(5, m5.x, m5.y, false);
    }
}

void DrawingTool_MultiLine::MovePoint(int index, int x, int y, bool fix)
{
    const int kind = GetToolType();
    if (kind == TOOL_HEADSHOULDER && m_fixedHandles >= 4) {
        MoveHeadShoulder(index, x, y, fix);
        return;
    }
    if (kind == TOOL_TRENDCHANNEL && m_fixedHandles > 2) {
        MoveTrendChannel(index, x, y, fix);
        return;
    }
    if (kind == TOOL_ONETWOTHREE && m_fixedHandles >= 2) {
        // Sampled before BaseMovePoint so the choice of c rests on the state before this move.
        const bool drawingThird = m_fixedHandles == 2;
        BaseMovePoint(index, x, y, fix);
        const CPoint c = drawingThird ? CPoint(x, y) : ScreenOf(2);
        // The fourth point repeats the first leg from c: with points 0 and 1 at (10,50) and
        // (30,20) and c at (40,40), it lands on (60,10).
        const CPoint p3 = c + (ScreenOf(1) - ScreenOf(0));
        MovePointNoSnap(3, p3.x, p3.y, false);
        return;
    }
    BaseMovePoint(index, x, y, fix);
}
