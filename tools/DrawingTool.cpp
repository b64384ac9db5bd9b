/*
 * Keeps a drawing's anchors in two forms: chart points (time, price or study value, bar offset)
 * and pixel handles for hit tests and dragging. Mouse positions go through ScreenToPoint into
 * m_points and come back through AnchorToScreen; UpdateHandles rebuilds m_handles from them, so it
 * must run after the view changes. Pane code 0 uses the price scale, other codes an indicator's
 * scale. With no m_map the pixel handles alone are kept and moved. Box-shaped tools share one
 * fixed order of eight handles, whose first and last are the real corners.
 */
#include "tools/DrawingTool.h"

#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "foundation/SettingRows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kHandleBox = 4;
constexpr int kSnapDistance = 9;

// A NaN or infinity gives 0. The limits are half the int range, so adding or subtracting two
// clamped results cannot overflow; 3e12 becomes 1073741823.
int ClampToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// Left and top edges count as inside, right and bottom do not. With a box of kHandleBox around the
// mouse at x = 100, a handle is hit from 96 to 103.
bool InHalfOpenBox(int px, int py, int left, int top, int right, int bottom)
{
    return px >= left && px < right && py >= top && py < bottom;
}

} // namespace

DrawingTool::DrawingTool(CChart* owner, int kind) : m_chart(owner), m_kind(kind)
{
    // The type must be set first, as SetFactoryDefaults chooses its changes by GetToolType().
    SetToolType(kind);
    SetFactoryDefaults();
}

// ---- Defaults -----------------------------------------------------------------

void DrawingTool::SetFactoryDefaults()
{
    for (const settings::SettingRow& row : ToolStyleRows())
        settings::ApplyFactoryDefault(&m_style, row);

    switch (GetToolType()) {
    case TOOL_CROSSHAIR: m_style.TOOL_FLAGS |= 0x1880; break;
    case TOOL_LINE: m_style.TOOL_FLAGS |= TOOL_FLAG_LOCK_SPACING; break;
    case TOOL_MULTILINE: m_style.TOOL_FLAGS = (m_style.TOOL_FLAGS & ~TOOL_FLAG_SHOW_TEXT) | TOOL_FLAG_ALWAYS_LINES; break;
    case TOOL_ONETWOTHREE:
        m_style.TOOL_OPTIONAL2 = m_style.TOOL_OPTIONAL3 = m_style.TOOL_OPTIONAL4 = 2;
        m_style.TOOL_FLAGS |= 0x16000040 | TOOL_FLAG_SHOW_ARCS;
        break;
    case TOOL_HEADSHOULDER: m_style.TOOL_FLAGS |= TOOL_FLAG_SHOW_ARCS; break;
    case TOOL_CHANNEL: case TOOL_PERCENTRULER: case TOOL_GANNFAN: case TOOL_FIBTIMEZONE:
    case TOOL_ARC: case TOOL_RECTANGLE: case TOOL_CIRCLE:
        m_style.TOOL_FLAGS &= ~TOOL_FLAG_SNAP;
        break;
    case TOOL_ELLIOTWAVE: m_style.TOOL_FLAGS |= 0x20002; break;
    case TOOL_DART: m_style.TOOL_PEN_BKG.lopnColor = 0xE16941; break;
    case TOOL_PITCHFORK: m_style.TOOL_FLAGS &= ~TOOL_FLAG_SHOW_TEXT; break;
    case TOOL_FIBRULER: m_style.TOOL_FLAGS = (m_style.TOOL_FLAGS | TOOL_FLAG_OUTER_LEVELS) & ~TOOL_FLAG_SNAP; break;
    case TOOL_DAYCALC: m_style.TOOL_FLAGS |= 0xE000; break;
    case TOOL_ARROW:
        m_style.TOOL_OPTIONAL = 1;
        m_style.TOOL_PEN_BKG.lopnColor = 0xE16941;
        break;
    case TOOL_FLAG: m_style.TOOL_FLAGS &= ~0x10000u; break;
    case TOOL_TEXT: m_style.TOOL_FONT.lfHeight = 140; break;
    case TOOL_RISKREWARD: m_style.TOOL_FLAGS |= TOOL_FLAG_PRICE_DIFFERENCE; [[fallthrough]];
    case TOOL_DOLLARCALC:
        if (GetSettingsAppMode() == 1) {
            m_style.TOOL_OPTIONAL = 1;
        } else {
            m_style.TOOL_OPTIONAL = 100;
            m_style.TOOL_FLAGS |= TOOL_FLAG_PERCENT;
        }
        break;
    case TOOL_ZOOM:
        m_style.TOOL_PEN_FRG.lopnStyle = 1;
        m_style.TOOL_FLAGS &= ~TOOL_FLAG_SNAP;
        break;
    default: break;
    }
}

// The saved style of a kind is one record of the style rows' images.
void DrawingTool::LoadDefaults()
{
    ToolStyle style = m_style;
    GetPref(GetTypeTag(), &style, sizeof style, PREF_TOOL, 1);
    // Stored bytes may lack the terminator, and a face name is read as a C string.
    style.TOOL_FONT.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_style = style;
}

void DrawingTool::SaveDefaults()
{
    SetPref(GetTypeTag(), &m_style, sizeof m_style, PREF_TOOL, 1);
}

void DrawingTool::UpdateViews()
{
    if (m_map)
        m_map->UpdateViews();
}

// ---- Mapping ------------------------------------------------------------------

bool DrawingTool::AnchorToScreen(int index, CPoint& pt) const
{
    if (!m_map || index < 0 || index >= static_cast<int>(m_points.size()))
        return false;
    const DrawingToolPoint& p = m_points[static_cast<size_t>(index)];
    double y = 0.0;
    if (m_paneCode == 0) {
        double scale = 0.0;
        if (!m_map->GetScaleValue(m_reference, scale))
            return false;
        y = m_map->PriceToPoint(p.GetPrice(scale));
    } else {
        ToolMapping::IndicatorScale s;
        if (!m_map->GetIndicatorScale(m_paneCode, m_reference, false, s))
            return false;
        // Maps the value linearly down the pane. With top 100, bottom 0, height 200 and paneTop
        // 50, a value of 75 gives (100 - 75) * 200 / 100 + 50 = 100. A flat scale has no such
        // mapping and fails; a negative study is pinned to y 0.
        const double range = s.top - s.bottom;
        if (s.negativeStudy)
            y = 0;
        else if (range == 0.0)
            return false;
        else
            y = std::trunc((s.top - p.GetPrice(s.scaleValue)) * s.height / range + s.paneTop);
    }
    // barOffset counts in half bar widths from the bar's x, the unit FractionAt produces.
    const double x = m_map->TimeToPoint(p.GetTime(m_reference)) + std::trunc(p.barOffset * (m_map->GetTickWidth() / 2));
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    pt = CPoint(ClampToInt(x), ClampToInt(y));
    return true;
}

// Measures x from the bar's own position in half bar widths: 3 pixels right with a tick width of 8
// gives 3 / 4 = 0.75. With halfRule, a hit exactly on the bar gives 0.5 instead of 0. A width of 0
// or 1 also gives 0.5.
double DrawingTool::FractionAt(int x, const COleDateTime& time, bool halfRule) const
{
    const int tick = m_map->GetTickWidth();
    const int diff = x - m_map->TimeToPoint(time);
    const int half = tick / 2;
    if (halfRule && (diff == 0 || tick == 1))
        return 0.5;
    return half != 0 ? static_cast<double>(diff) / half : 0.5;
}

// Turns a screen point into an anchor; false when the tool cannot be mapped.
bool DrawingTool::ScreenToPoint(int& x, int& y, bool allowSnap, DrawingToolPoint& point) const
{
    // x and y are references: when a snap succeeds they are moved onto the bar, and MovePoint then
    // stores the snapped pixel as the handle.
    if (m_paneCode == 0) {
        double scale = 0.0;
        if (!m_map->GetScaleValue(m_reference, scale))
            return false;
        const COleDateTime time = m_map->PointToTime(x);
        double fraction = FractionAt(x, time, true);
        if (allowSnap && HasFlag(TOOL_FLAG_SNAP) && !m_snapSuspended) {
            ToolMapping::SnapBar bar;
            const ToolMapping::SnapResult r = m_map->FindSnapBar(time, bar);
            if (r != ToolMapping::SnapResult::NotAllowed)
                fraction = 0.0;
            if (r == ToolMapping::SnapResult::Found) {
                // The first price within reach wins, not the nearest: at mouse y 100, a high at 92
                // is taken before a low at 99, since 8 is under kSnapDistance.
                for (double price : {bar.high, bar.low, bar.close, bar.open}) {
                    const int py = m_map->PriceToPoint(price);
                    if (std::abs(py - y) < kSnapDistance) {
                        x = bar.x;
                        y = py;
                        break;
                    }
                }
            }
        }
        point.Set(m_reference, time, scale, m_map->PointToPrice(x, y), fraction);
        return true;
    }
    ToolMapping::IndicatorScale s;
    if (!m_map->GetIndicatorScale(m_paneCode, m_reference, true, s))
        return false;
    const double range = s.top - s.bottom;
    double value = 0.0;
    // The inverse of the mapping in AnchorToScreen: y 100 in a pane with top 100, bottom 0, height
    // 200 and paneTop 50 gives 100 - 50 / 2 = 75. A flat scale, zero height or negative study
    // stores 0.
    if (!s.negativeStudy && s.height != 0 && range != 0.0)
        value = s.top - (y - s.paneTop) / (static_cast<double>(s.height) / range);
    point.Set(m_reference, m_map->PointToTime(x), s.scaleValue, value, 0.0);
    return true;
}

// ---- Editing ------------------------------------------------------------------

void DrawingTool::MovePoint(int index, int x, int y, bool fix)
{
    // A negative index means the anchor now being placed, the one after those already fixed.
    if (index < 0)
        index = m_fixedHandles;
    if (index > static_cast<int>(m_points.size()) + 64)
        return;  // far beyond the anchors: never grow the arrays for it
    if (m_map) {
        DrawingToolPoint point;
        if (!ScreenToPoint(x, y, true, point) && m_paneCode == 0)
            return;  // no bars of the tool's class: leave it as it is
        if (static_cast<size_t>(index) >= m_points.size())
            m_points.resize(static_cast<size_t>(index) + 1);
        m_points[static_cast<size_t>(index)] = point;
        // The handle goes in the slot of the running count, not of index; the count then moves on,
        // so the next negative index addresses the next anchor.
        if (fix) {
            if (static_cast<size_t>(m_fixedHandles) >= m_handles.size())
                m_handles.resize(static_cast<size_t>(m_fixedHandles) + 1);
            m_handles[static_cast<size_t>(m_fixedHandles)] = CPoint(x, y);
            ++m_fixedHandles;
        }
        return;
    }
    // Without a chart the screen point is all there is: keep it as the handle.
    if (static_cast<size_t>(index) >= m_handles.size())
        m_handles.resize(static_cast<size_t>(index) + 1);
    m_handles[static_cast<size_t>(index)] = CPoint(x, y);
    if (fix)
        ++m_fixedHandles;
}

void DrawingTool::MovePointNoSnap(int index, int x, int y, bool fix)
{
    // ScreenToPoint reads this flag. The earlier value is put back rather than false, so a call
    // made while snapping is already suspended leaves it suspended.
    const bool old = m_snapSuspended;
    m_snapSuspended = true;
    BaseMovePoint(index, x, y, fix);
    m_snapSuspended = old;
}

void DrawingTool::MoveBy(int x, int y, int prevX, int prevY)
{
    const int dx = x - prevX;
    const int dy = y - prevY;
    if (!m_map) {
        for (CPoint& p : m_handles)
            p.Offset(dx, dy);
        return;
    }
    for (size_t i = 0; i < m_points.size(); ++i) {
        CPoint pt;
        if (!AnchorToScreen(static_cast<int>(i), pt))
            continue;
        pt.Offset(dx, dy);
        DrawingToolPoint& p = m_points[i];
        if (m_paneCode == 0) {
            double scale = 0.0;
            if (!m_map->GetScaleValue(m_reference, scale))
                continue;
            const COleDateTime time = m_map->PointToTime(pt.x);
            p.Set(m_reference, time, scale, m_map->PointToPrice(pt.x, pt.y), FractionAt(pt.x, time, true));
        } else {
            ToolMapping::IndicatorScale s;
            if (!m_map->GetIndicatorScale(m_paneCode, m_reference, false, s))
                continue;
            const double range = s.top - s.bottom;
            double value = 0.0;
            if (!s.negativeStudy && s.height != 0 && range != 0.0)
                value = s.top - (pt.y - s.paneTop) / (static_cast<double>(s.height) / range);
            const COleDateTime time = m_map->PointToTime(pt.x);
            p.Set(m_reference, time, s.scaleValue, value, FractionAt(pt.x, time, false));
        }
    }
    for (CPoint& p : m_handles)
        p.Offset(dx, dy);
}

void DrawingTool::UpdateHandles()
{
    // All or nothing: a handle's index equals its anchor's index, so skipping one failed anchor
    // would shift the rest.
    m_handles.clear();
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        CPoint pt;
        if (!AnchorToScreen(i, pt)) {
            m_handles.clear();  // unmapped tools have no handles and are never hit
            return;
        }
        m_handles.push_back(pt);
    }
}

CPoint DrawingTool::HandleOr(int index, const CPoint& fallback) const
{
    if (index >= 0 && index < static_cast<int>(m_handles.size()))
        return m_handles[static_cast<size_t>(index)];
    return fallback;
}

CPoint DrawingTool::ScreenOfPoint(int index) const
{
    CPoint pt;
    if (m_map && AnchorToScreen(index, pt))
        return pt;
    if (!m_map && index == 1 && m_handles.size() >= 8)
        return m_handles[7];  // unmapped box tools keep their second corner in handle 7
    return HandleOr(index, CPoint());
}

bool DrawingTool::MoveBoxHandle(int index, int x, int y, bool fix)
{
    const int second = m_map ? 1 : 7;
    // Both corners are read before any move, so the second move in cases 2 and 5 still uses the
    // old positions. With corners (10, 10) and (50, 40), dragging handle 2 to (60, 5) gives (10,
    // 5) and (60, 40).
    const CPoint p0 = ScreenOfPoint(0);
    const CPoint p1 = ScreenOfPoint(1);
    switch (index) {
    // Only the two real corners pass fix on; the other handles change existing corners and must
    // not advance the count of fixed ones.
    case 0: BaseMovePoint(0, x, y, fix); break;
    case 7: BaseMovePoint(second, x, y, fix); break;
    case 1: BaseMovePoint(0, p0.x, y, false); break;
    case 6: BaseMovePoint(second, p1.x, y, false); break;
    case 3: BaseMovePoint(0, x, p0.y, false); break;
    case 4: BaseMovePoint(second, x, p1.y, false); break;
    case 2:
        BaseMovePoint(0, p0.x, y, false);
        BaseMovePoint(second, x, p1.y, false);
        break;
    case 5:
        BaseMovePoint(second, p1.x, y, false);
        BaseMovePoint(0, x, p0.y, false);
        break;
    default: return false;
    }
    return true;
}

void DrawingTool::FillBoxHandles(const CPoint& a, const CPoint& b)
{
    // Row by row from corner a to corner b, without the centre. MoveBoxHandle's cases and
    // ScreenOfPoint's use of handle 7 depend on this order.
    m_handles = {a,
                 CPoint((a.x + b.x) / 2, a.y),
                 CPoint(b.x, a.y),
                 CPoint(a.x, (a.y + b.y) / 2),
                 CPoint(b.x, (a.y + b.y) / 2),
                 CPoint(a.x, b.y),
                 CPoint((a.x + b.x) / 2, b.y),
                 b};
}

// ---- Hit tests ----------------------------------------------------------------

bool DrawingTool::HitTest(int x, int y) const
{
    if (!m_map)
        return HitTestHandle(x, y) >= 0;
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        CPoint pt;
        if (AnchorToScreen(i, pt) && InHalfOpenBox(pt.x, pt.y, x - kHandleBox, y - kHandleBox, x + kHandleBox, y + kHandleBox))
            return true;
    }
    return false;
}

int DrawingTool::HitTestHandle(int x, int y) const
{
    for (size_t i = 0; i < m_handles.size(); ++i) {
        if (InHalfOpenBox(m_handles[i].x, m_handles[i].y, x - kHandleBox, y - kHandleBox, x + kHandleBox, y + kHandleBox))
            return static_cast<int>(i);
    }
    return -1;
}

bool DrawingTool::HandlesInside(int first, int last, int x, int y) const
{
    if (last >= static_cast<int>(m_handles.size()))
        return false;
    CRect r(m_handles[static_cast<size_t>(first)], m_handles[static_cast<size_t>(last)]);
    // The two handles may lie either way round, and PtInRect needs an ordered rectangle. Its right
    // and bottom edges are outside, so one with no width or height holds no point.
    r.NormalizeRect();
    return r.PtInRect(CPoint(x, y));
}

bool DrawingTool::IsNearSegment(const CPoint& a, const CPoint& b, int x, int y)
{
    constexpr int kHitDistance = 3;
    return IsNearSegment(a.x, a.y, b.x, b.y, x, y, kHitDistance);
}

bool DrawingTool::IsNearSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance)
{
    // Near-vertical and near-horizontal segments use a widened box instead of a slope. With
    // tolerance 3, a vertical line at x 100 is hit from 97 to 102.
    if (std::abs(x1 - x2) < tolerance)
        return InHalfOpenBox(px, py, std::min(x1, x2) - tolerance, std::min(y1, y2), std::max(x1, x2) + tolerance,
                             std::max(y1, y2));
    if (std::abs(y1 - y2) < tolerance)
        return InHalfOpenBox(px, py, std::min(x1, x2), std::min(y1, y2) - tolerance, std::max(x1, x2),
                             std::max(y1, y2) + tolerance);
    float dx = static_cast<float>(x2 - x1);
    if (dx == 0.0f)
        dx = 1.0f;
    float m = static_cast<float>(y2 - y1) / dx;
    if (m == 0.0f)
        m = 1.0f;
    // The foot of the perpendicular from the mouse is where y = m x + b1 meets y = k x + b2. For
    // (0, 0) to (10, 10) and the mouse at (6, 4): m 1, b1 0, k -1, b2 10, foot (5, 5), distance
    // about 1.4, so it is a hit within 3.
    const float b1 = static_cast<float>(y1) - static_cast<float>(x1) * m;
    const float k = -1.0f / m;
    const float b2 = static_cast<float>(py) - static_cast<float>(px) * k;
    float denominator = k - m;
    if (denominator == 0.0f)
        denominator = 1.0f;
    const float xi = (b1 - b2) / denominator;
    const float yi = k * xi + b2;
    const float distance = std::sqrt((xi - px) * (xi - px) + (yi - py) * (yi - py));
    // The line above is endless; this ends it at the segment's x range, with no tolerance past the
    // ends.
    if (px < std::min(x1, x2) || px > std::max(x1, x2))
        return false;
    return distance <= static_cast<float>(tolerance);
}
