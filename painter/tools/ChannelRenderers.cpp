// Trend channel, wedge and trend fan tools.
#include "painter/tools/ToolLabels.h"
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "tools/DrawingTool.h"

#include <cmath>

namespace toolrender {

namespace {

// Pixels from a fan line's end to the centre of its label.
constexpr int kFanLabelDistance = 15;

// The corners must come in order round the outline, since the region joins each to the next and
// closes the last to the first. The colour comes from the tool's background pen, not its
// foreground pen.
void FillPolygon(ToolPainter& painter, DrawingTool& tool, const std::vector<CPoint>& corners)
{
    CDC& dc = painter.Dc();
    CBrush brush(tool.GetBackgroundPen().lopnColor);
    CRgn region;
    region.CreatePolygonRgn(corners.data(), static_cast<int>(corners.size()), WINDING);
    dc.FillRgn(&region, &brush);
}

// The centre of a fan line's label: 15 pixels beyond its end on its continuation.
CPoint FanLabelCentre(const CPoint& o, const CPoint& e)
{
    // A vertical line has no finite slope, so it is handled before the division below. If both
    // points coincide, the label goes 15 pixels below.
    if (e.x == o.x)
        return CPoint(e.x, e.y < o.y ? e.y - kFanLabelDistance : e.y + kFanLabelDistance);
    // atan yields an angle between -90 and 90 degrees, so the cosine stays positive and the
    // direction is lost; the test on e.x restores it by subtracting for leftward lines. From (0,
    // 0) to (30, 40), dx is about 9 and dy about 12, which puts the centre near (39, 52).
    const double a = std::atan(static_cast<double>(o.y - e.y) / (o.x - e.x));
    const double dx = kFanLabelDistance * std::cos(a);
    const double dy = kFanLabelDistance * std::sin(a);
    if (e.x < o.x)
        return CPoint(static_cast<int>(std::trunc(e.x - dx)), static_cast<int>(std::trunc(e.y - dy)));
    return CPoint(static_cast<int>(std::trunc(e.x + dx)), static_cast<int>(std::trunc(e.y + dy)));
}

} // namespace

void FillTrendChannelTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 3)
        return;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const auto& p = scope.Points();
    // The outline has edges 0-1 and 2-3, so the walk goes 0, 2, 3, 1; taking the points in index
    // order could make the sides cross. With three points the shape is a triangle.
    if (p.size() == 3)
        FillPolygon(painter, tool, {p[0], p[2], p[1]});
    else
        FillPolygon(painter, tool, {p[0], p[2], p[3], p[1]});
}

void FillWedgeTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 3)
        return;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const auto& p = scope.Points();
    FillPolygon(painter, tool, {p[0], p[1], p[2]});
}

void DrawTrendChannelTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    ToolScope scope(painter, tool);
    const auto& p = scope.Points();
    painter.SetHandles(tool, p);
    dc.MoveTo(p[0]);
    dc.LineTo(p[1]);
    // The third point continues from p[1], where the last line ended; a fourth turns it into a
    // separate line from p[2] to p[3].
    if (p.size() == 3) {
        dc.LineTo(p[2]);
    } else if (p.size() >= 4) {
        dc.MoveTo(p[2]);
        dc.LineTo(p[3]);
    }
}

void DrawWedgeTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    // Declared ahead of the scope because locals die in reverse order: the scope ends while the
    // pen still exists.
    CPen pen;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const auto& p = scope.Points();
    painter.SetHandles(tool, p);
    // With two points there is no wedge yet, so a dotted line joins them.
    if (p.size() == 2) {
        pen.CreatePen(PS_DOT, frg.lopnWidth.x, frg.lopnColor);
        dc.SelectObject(&pen);
        dc.MoveTo(p[0]);
        dc.LineTo(p[1]);
        return;
    }
    ToolPainter::MakePen(pen, frg);
    dc.SelectObject(&pen);
    dc.MoveTo(p[0]);
    dc.LineTo(p[2]);
    dc.LineTo(p[1]);
}

void DrawMultiFanTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    ToolScope scope(painter, tool);
    const auto& p = scope.Points();
    const COLORREF colour = tool.GetForegroundPen().lopnColor;
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    tool.Handles() = p;
    for (const CPoint& point : p)
        painter.DrawHandleSquare(point, colour);  // the fan's points show whether selected or not
    // Point 0 is the shared origin, so lines and label numbers start at 1.
    for (size_t j = 1; j < p.size(); ++j) {
        if (tool.HasFlag(TOOL_FLAG_SHOW_TEXT)) {
            CFont* old = dc.SelectObject(painter.PointFont(tool.GetFont()));
            const std::string label = CountingLabel(tool.GetOptional(), static_cast<int>(j));
            const CSize size = dc.GetTextExtent(label);
            const CPoint m = FanLabelCentre(p[0], p[j]);
            // Subtracting the half from the full size keeps odd sizes whole: a width of 21 runs
            // from m.x - 10 to m.x + 11.
            CRect box(m.x - size.cx / 2, m.y - size.cy / 2, m.x + size.cx - size.cx / 2, m.y + size.cy - size.cy / 2);
            dc.DrawText(label, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc.SelectObject(old);
        }
        dc.MoveTo(p[0]);
        dc.LineTo(p[j]);
    }
}

} // namespace toolrender
