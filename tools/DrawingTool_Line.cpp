/*
 * Edits, stores and hit-tests four kinds of tool built on a line, choosing the behaviour by
 * GetToolType. For TOOL_LINE, points 0 and 1 are the main line and pair k of parallel lines takes
 * points 4k+2 to 4k+5. The pixel distances in m_ext and the pair count in TOOL_OPTIONAL are the
 * source; the parallel points are recomputed from them whenever the main line moves. For the risk
 * and reward tool, edits keep m_price in step with four points whose vertical order is fixed.
 */
#include "tools/DrawingTool_Line.h"

#include "foundation/PreferenceStore.h"
#include "foundation/TextForms.h"
#include "platform/core/Archive.h"

#include <cmath>
#include <cstdlib>

DrawingTool_Line::DrawingTool_Line(CChart* owner, int kind) : DrawingTool(owner, kind)
{
    SetFactoryDefaults();
    // A COLORREF keeps red in its low byte, so this is pure red and the next value a green. Both
    // are set before LoadDefaults so that stored preferences can replace them.
    m_riskColor = 0x0000FF;
    m_rewardColor = 0x578B2E;
    LoadDefaults();
}

void DrawingTool_Line::LoadDefaults()
{
    DrawingTool::LoadDefaults();
    if (GetToolType() == TOOL_LINE) {
        // The copy starts from the current distances, so entries the call does not fill keep their
        // values.
        std::array<int32_t, kMaxExtensions> ext = m_ext;
        GetPref("TOOL_Line_EXTS", ext.data(), sizeof(int32_t), PREF_INT_ARRAY, kMaxExtensions);
        m_ext = ext;
    }
    if (GetToolType() == TOOL_RISKREWARD) {
        GetPrefColor(m_riskColor, "TOOL_RiskReward_RISK_COLOR");
        GetPrefColor(m_rewardColor, "TOOL_RiskReward_REWARD_COLOR");
    }
}

// ---- Stored forms -------------------------------------------------------------

void DrawingTool_Line::SerializeExtras(CArchive& ar, int /*version*/)
{
    // Other kinds have no such bytes in their record. The test must agree when storing and
    // loading, so the kind has to be set before the record is read.
    if (GetToolType() != TOOL_LINE)
        return;
    if (ar.IsStoring()) {
        for (int32_t s : m_ext)
            ar << s;
        return;
    }
    // Read into a local first: if the archive throws halfway, m_ext keeps its old distances.
    std::array<int32_t, kMaxExtensions> ext{};
    for (int32_t& s : ext)
        ar >> s;
    m_ext = ext;
}

std::string DrawingTool_Line::TextExtras() const
{
    if (GetToolType() != TOOL_LINE)
        return {};
    std::string out = "<TOOL_LINE_EXT>";
    for (int i = 0; i < kMaxExtensions; ++i) {
        if (i > 0)
            out += ',';
        out += std::to_string(m_ext[static_cast<size_t>(i)]);
    }
    return out + "</TOOL_LINE_EXT>\r\n";
}

void DrawingTool_Line::ReadTextExtras(const std::string& text)
{
    if (GetToolType() != TOOL_LINE)
        return;
    int pos = 0;
    const std::string value = ExtractTaggedValue(text, "<TOOL_LINE_EXT>", pos);
    if (value == kTaggedValueError)
        return;
    size_t start = 0;
    for (int i = 0; i < kMaxExtensions; ++i) {
        // The last slot does not look for a comma and takes the rest of the text. A short list
        // such as "7,12" sets the first two slots, ends the loop and leaves the others unchanged.
        const size_t comma = i + 1 < kMaxExtensions ? value.find(',', start) : std::string::npos;
        m_ext[static_cast<size_t>(i)] = static_cast<int32_t>(std::atoi(value.substr(start, comma - start).c_str()));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

// ---- Extensions ---------------------------------------------------------------

bool DrawingTool_Line::MainPoints(CPoint& a, CPoint& b) const
{
    // The anchors give the current position; the handles, possibly from an earlier refill, serve
    // only when mapping fails.
    if (m_map && AnchorToScreen(0, a) && AnchorToScreen(1, b))
        return true;
    if (m_handles.size() >= 2) {
        a = m_handles[0];
        b = m_handles[1];
        return true;
    }
    return false;
}

// The first pair sits 5 pixels out. Later ones add 5 to the previous distance or, with locked
// spacing, the first distance: after 8 and 16 comes 24.
int DrawingTool_Line::NextSpacing(int pair) const
{
    if (pair == 0)
        return 5;
    const int previous = m_ext[static_cast<size_t>(pair - 1)];
    return HasFlag(TOOL_FLAG_LOCK_SPACING) ? previous + m_ext[0] : previous + 5;
}

void DrawingTool_Line::RebuildPair(int pair, const CPoint& a, const CPoint& b)
{
    const int d = m_ext[static_cast<size_t>(pair)];
    // Pair 0 owns points 2 to 5 and pair 1 points 6 to 9: two ends on one side, then two on the
    // other.
    const int first = 4 * pair + 2;
    // A level line needs its own branch: its slope 0 would give n = 0 below, and the copies would
    // slide along the line instead of away from it.
    if (a.y == b.y) {
        MovePointNoSnap(first, a.x, a.y + d, false);
        MovePointNoSnap(first + 1, b.x, b.y + d, false);
        MovePointNoSnap(first + 2, a.x, a.y - d, false);
        MovePointNoSnap(first + 3, b.x, b.y - d, false);
        return;
    }
    // n is the slope of the perpendicular. From (0,0) to (100,100) with d = 10, m is 1 and n is
    // -1, so dx is -7 and dy is 7 after cutting to whole pixels; the copies start at (7,-7) and
    // (-7,7). A vertical line gets n = 0, a purely sideways shift.
    const double m = a.x == b.x ? 0.0 : static_cast<double>(b.y - a.y) / (b.x - a.x);
    const double n = m == 0.0 ? 0.0 : -1.0 / m;
    const double root = std::sqrt(n * n + 1.0);
    const int dx = static_cast<int>(-(d / root));
    const int dy = static_cast<int>(-(d * n / root));
    // Snapping is off because pulling these points to a bar would break the computed distance.
    MovePointNoSnap(first, a.x - dx, a.y - dy, false);
    MovePointNoSnap(first + 1, b.x - dx, b.y - dy, false);
    MovePointNoSnap(first + 2, a.x + dx, a.y + dy, false);
    MovePointNoSnap(first + 3, b.x + dx, b.y + dy, false);
}

void DrawingTool_Line::RebuildAllPairs()
{
    CPoint a, b;
    if (GetToolType() != TOOL_LINE || !MainPoints(a, b))
        return;
    for (int k = 0; k < GetExtensionCount(); ++k)
        RebuildPair(k, a, b);
}

void DrawingTool_Line::AddExtensions(int n)
{
    CPoint a, b;
    const bool haveLine = MainPoints(a, b);
    for (int i = 0; i < n && GetExtensionCount() < kMaxExtensions; ++i) {
        const int pair = GetExtensionCount();
        // The distance must be stored before RebuildPair, which reads it. Without a main line only
        // distance and count are recorded, and RebuildAllPairs can place the points later.
        m_ext[static_cast<size_t>(pair)] = NextSpacing(pair);
        if (haveLine)
            RebuildPair(pair, a, b);
        m_style.TOOL_OPTIONAL = pair + 1;
    }
}

void DrawingTool_Line::RemoveExtensions(int n)
{
    for (int i = 0; i < n && GetExtensionCount() > 0; ++i) {
        const int pair = GetExtensionCount() - 1;
        m_style.TOOL_OPTIONAL = pair;
        m_ext[static_cast<size_t>(pair)] = 0;
        if (m_points.size() > 3)
            m_points.resize(m_points.size() - 4);
        // Fixed handles are never cut off: with 2 fixed, a list of 6 shrinks to 2, and so does a
        // list of 4.
        if (m_handles.size() > 3 && m_handles.size() > static_cast<size_t>(m_fixedHandles))
            m_handles.resize(std::max(m_handles.size() - 4, static_cast<size_t>(m_fixedHandles)));
    }
}

// ---- Editing ------------------------------------------------------------------

void DrawingTool_Line::MoveExtension(int index, int x, int y)
{
    // HitTestHandle reports pair k as 2k+2, so index 4 is pair 1.
    const int pair = index / 2 - 1;
    if (pair >= GetExtensionCount())
        return;
    CPoint a, b;
    if (!MainPoints(a, b))
        return;
    // Distance of the mouse from the endless main line: the cross product over the length. For
    // (0,0) to (30,40) and the mouse at (50,0) that is 2000 / 50 = 40. Two equal ends fall into
    // the vertical case, so the length is never zero in the division.
    double d = 0.0;
    if (a.x == b.x)
        d = std::abs(x - a.x);
    else if (a.y == b.y)
        d = std::abs(y - a.y);
    else
        d = std::abs(static_cast<double>(b.x - a.x) * (a.y - y) - static_cast<double>(a.x - x) * (b.y - a.y)) /
            std::sqrt(static_cast<double>(b.x - a.x) * (b.x - a.x) + static_cast<double>(b.y - a.y) * (b.y - a.y));
    // Locked pairs scale together. Dragging pair 1 to 24 gives step 2 and distances 12, 24, 36 and
    // so on, also for slots not in use yet.
    if (HasFlag(TOOL_FLAG_LOCK_SPACING)) {
        const int step = index / 2;
        for (int s = 0; s < kMaxExtensions; ++s)
            m_ext[static_cast<size_t>(s)] = static_cast<int32_t>(d / step * (s + 1));
        RebuildAllPairs();
        return;
    }
    // Unlocked pairs may not pass each other: with 5, 20 and 40, dragging the middle one to 50
    // stops at 40 and to 3 stops at 5.
    if (pair > 0)
        d = std::max(d, static_cast<double>(m_ext[static_cast<size_t>(pair - 1)]));
    if (pair + 1 < GetExtensionCount())
        d = std::min(d, static_cast<double>(m_ext[static_cast<size_t>(pair + 1)]));
    m_ext[static_cast<size_t>(pair)] = static_cast<int32_t>(d);
    RebuildPair(pair, a, b);
}

void DrawingTool_Line::MoveRiskReward(int index, int x, int y, bool fix)
{
    const double price = PriceAt(x, y);
    if (m_fixedHandles == 0) {
        m_price[1] = price;
        m_manual = false;
        BaseMovePoint(index, x, y, fix);
        return;
    }
    if (m_fixedHandles == 1) {
        m_price[2] = price;
        BaseMovePoint(index, x, y, fix);
        const CPoint p0 = HandleOr(0, CPoint());
        // The second click places the other two points at equal steps. With point 0 at y 200 and
        // the click at 150, point 2 goes to 250 and point 3 to 100.
        const int y2 = 2 * p0.y - y;
        const int y3 = 2 * y - p0.y;
        m_price[0] = PriceAt(p0.x, y2);
        m_price[3] = PriceAt(p0.x, y3);
        m_manual = false;
        BaseMovePoint(2, p0.x, y2, fix);
        BaseMovePoint(3, p0.x, y3, fix);
        return;
    }
    if (index < 0 || index > 3)
        return;
    // Editing: the vertical order 2, 0, 1, 3 never changes.
    CPoint pos[4];
    for (int i = 0; i < 4; ++i)
        if (!(m_map && AnchorToScreen(i, pos[i])))
            pos[i] = HandleOr(i, CPoint());
    const int p0x = pos[0].x;
    // Multiplying by dir turns both orientations into one rising order, so the comparisons below
    // need no second version for the mirrored tool.
    const int dir = pos[3].y >= pos[2].y ? 1 : -1;
    auto t = [dir](int v) { return dir * v; };
    int target = y;
    auto pushTo = [&](int point, int priceIndex) {
        m_price[priceIndex] = PriceAt(p0x, target);
        BaseMovePoint(point, p0x, target, false);
    };
    switch (index) {
    // An inner point pushes its outer neighbour along but stops at the other inner point. With
    // points 2, 0, 1, 3 at y 250, 200, 150, 100, dragging point 0 to 270 takes point 2 there too,
    // and dragging it to 120 stops at 150.
    case 0:
        if (t(target) < t(pos[2].y))
            pushTo(2, 0);
        if (t(target) > t(pos[1].y))
            target = pos[1].y;
        break;
    case 1:
        if (t(target) > t(pos[3].y))
            pushTo(3, 3);
        if (t(target) < t(pos[0].y))
            target = pos[0].y;
        break;
    case 2:
        if (t(target) > t(pos[0].y))
            target = pos[0].y;
        break;
    case 3:
        if (t(target) < t(pos[1].y))
            target = pos[1].y;
        break;
    default: break;
    }
    // m_price follows the vertical order of the points, 2, 0, 1, 3, not their indexes.
    static const int kPriceOfPoint[4] = {1, 2, 0, 3};
    m_price[kPriceOfPoint[index]] = PriceAt(p0x, target);
    m_manual = false;
    BaseMovePoint(index, p0x, target, false);
}

void DrawingTool_Line::MovePoint(int index, int x, int y, bool fix)
{
    switch (GetToolType()) {
    case TOOL_LINE:
        if (index >= 2) {
            MoveExtension(index, x, y);
            return;
        }
        if (!m_handles.empty() && HasFlag(TOOL_FLAG_CTRL_HELD)) {
            const CPoint other = (index == -1 || index == 1) ? m_handles[0] : HandleOr(1, m_handles[0]);
            // With Ctrl the line turns to level, diagonal or vertical, whichever range the slope
            // falls in. From (100,100), a mouse at (150,110) has slope 0.2 and y becomes 100; at
            // (150,140) it is 0.8 and y becomes 150. Equal x is excluded because the slope divides
            // by the difference.
            if (x != other.x && y != other.y) {
                const float s = static_cast<float>(other.y - y) / static_cast<float>(other.x - x);
                if (s > -0.5f && s <= 0.5f)
                    y = other.y;
                else if (s > 0.5f && s <= 2.0f)
                    y = other.y + (x - other.x);
                else if (s > -2.0f && s <= -0.5f)
                    y = other.y - (x - other.x);
                else
                    x = other.x;
            }
        }
        BaseMovePoint(index, x, y, fix);
        // Must follow the move, as the pairs are placed from the new main line.
        if (m_handles.size() >= 2)
            RebuildAllPairs();
        return;
    case TOOL_RISKREWARD:
        MoveRiskReward(index, x, y, fix);
        return;
    case TOOL_DOLLARCALC: {
        const double price = PriceAt(x, y);
        if (index == 0 || (index < 0 && m_fixedHandles == 0))
            m_price[0] = price;
        else if (index == 1 || index < 0)
            m_price[1] = price;
        m_manual = false;
        BaseMovePoint(index, x, y, fix);
        return;
    }
    case TOOL_DAYCALC:
        // An existing point takes the height of point 0, which keeps the line level; only its x
        // follows the mouse.
        if (index >= 0) {
            CPoint h0;
            if (!(m_map && AnchorToScreen(0, h0)))
                h0 = HandleOr(0, CPoint(x, y));
            y = h0.y;
        }
        BaseMovePoint(index, x, y, fix);
        return;
    default:
        BaseMovePoint(index, x, y, fix);
        return;
    }
}

void DrawingTool_Line::MoveBy(int x, int y, int prevX, int prevY)
{
    DrawingTool::MoveBy(x, y, prevX, prevY);
    if (GetToolType() == TOOL_LINE && m_handles.size() >= 2)
        RebuildAllPairs();
}

// ---- Hit tests ----------------------------------------------------------------

bool DrawingTool_Line::HitTest(int x, int y) const
{
    if (GetToolType() == TOOL_RISKREWARD)
        return m_handles.size() >= 4 && DrawingTool::IsNearSegment(m_handles[2], m_handles[3], x, y);
    if (GetToolType() == TOOL_LINE) {
        for (int k = 0; k < GetExtensionCount(); ++k) {
            // The size tests skip a pair whose handles have not all been filled in.
            const size_t first = static_cast<size_t>(4 * k + 2);
            if (first + 1 < m_handles.size() && DrawingTool::IsNearSegment(m_handles[first], m_handles[first + 1], x, y))
                return true;
            if (first + 3 < m_handles.size() && DrawingTool::IsNearSegment(m_handles[first + 2], m_handles[first + 3], x, y))
                return true;
        }
    }
    if (m_handles.size() < 2)
        return false;
    CPoint a = m_handles[0], b = m_handles[1];
    // An extended line can be hit along its extended length; if it misses the pane, the plain
    // segment is tested.
    if (HasFlag(TOOL_FLAG_EXTEND) && m_map) {
        CPoint ea, eb;
        if (ExtendLineToRect(a, b, ea, eb, m_map->GetPricePaneRect())) {
            a = ea;
            b = eb;
        }
    }
    return DrawingTool::IsNearSegment(a, b, x, y);
}

int DrawingTool_Line::HitTestHandle(int x, int y) const
{
    if (GetToolType() != TOOL_LINE)
        return DrawingTool::HitTestHandle(x, y);
    for (size_t i = 0; i < 2 && i < m_handles.size(); ++i) {
        if (m_handles[i].x >= x - 4 && m_handles[i].x < x + 4 && m_handles[i].y >= y - 4 && m_handles[i].y < y + 4)
            return static_cast<int>(i);
    }
    // A parallel line can be grabbed anywhere along its length, and both sides of a pair return
    // the same index, which MoveExtension turns back into the pair.
    for (int k = 0; k < GetExtensionCount(); ++k) {
        const size_t first = static_cast<size_t>(4 * k + 2);
        if ((first + 1 < m_handles.size() && DrawingTool::IsNearSegment(m_handles[first], m_handles[first + 1], x, y)) ||
            (first + 3 < m_handles.size() && DrawingTool::IsNearSegment(m_handles[first + 2], m_handles[first + 3], x, y)))
            return 2 * k + 2;
    }
    return -1;
}

// ---- Line extension -----------------------------------------------------------

bool ExtendLineToRect(const CPoint& a, const CPoint& b, CPoint& outA, CPoint& outB, const CRect& rect)
{
    // Set first, so a line that misses the rectangle comes back unchanged along with false.
    outA = a;
    outB = b;
    const double m = b.x == a.x ? 0.0 : static_cast<double>(b.y - a.y) / (b.x - a.x);
    const double c = b.y - b.x * m;
    auto between = [](double v, double lo, double hi) { return v >= std::min(lo, hi) && v <= std::max(lo, hi); };
    bool meets = false;
    if (a.x == b.x) {
        meets = between(a.x, rect.left, rect.right);
    } else {
        // The line meets the rectangle if its crossing with any edge's line falls within that
        // edge.
        meets = between(m * rect.left + c, rect.top, rect.bottom) || between(m * rect.right + c, rect.top, rect.bottom);
        if (m != 0.0)
            meets = meets || between((rect.top - c) / m, rect.left, rect.right) ||
                    between((rect.bottom - c) / m, rect.left, rect.right);
    }
    if (!meets)
        return false;
    if (a.y == b.y && m == 0.0 && a.x != b.x) {
        // References pick the output by position, so outA still belongs to a when the line was
        // drawn backwards. Ends already outside the rectangle stay where they are.
        CPoint& l = a.x <= b.x ? outA : outB;
        CPoint& r = a.x <= b.x ? outB : outA;
        if (l.x > rect.left)
            l.x = rect.left;
        if (r.x < rect.right)
            r.x = rect.right;
        return true;
    }
    if (a.x == b.x) {
        CPoint& t = a.y <= b.y ? outA : outB;
        CPoint& btm = a.y <= b.y ? outB : outA;
        if (t.y > rect.top)
            t.y = rect.top;
        if (btm.y < rect.bottom)
            btm.y = rect.bottom;
        return true;
    }
    auto yAt = [&](int x) { return static_cast<int>(m * x + c); };
    auto xAt = [&](int y) { return static_cast<int>((y - c) / m); };
    // Flat lines are cut at the sides, steep ones at top and bottom, which keeps the coordinates
    // moderate. In a rectangle 200 wide and 100 high from (0,0), the line (50,20) to (100,45) has
    // m = 0.5 and c = -5 and ends at (0,-5) and (200,95), so an end may lie slightly outside.
    if (std::abs(m) <= 1.0) {
        CPoint& l = a.x <= b.x ? outA : outB;
        CPoint& r = a.x <= b.x ? outB : outA;
        l = CPoint(rect.left, yAt(rect.left));
        r = CPoint(rect.right, yAt(rect.right));
    } else {
        CPoint& t = a.y <= b.y ? outA : outB;
        CPoint& btm = a.y <= b.y ? outB : outA;
        t = CPoint(xAt(rect.top), rect.top);
        btm = CPoint(xAt(rect.bottom), rect.bottom);
    }
    return true;
}
