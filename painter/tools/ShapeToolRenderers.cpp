// Arc, arrow and flag tools.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolPicture.h"
#include "painter/tools/ToolRenderers.h"
#include "tools/DrawingTool_Arc.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/FlagPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace toolrender {

namespace {

constexpr double kHeadLength = 15.0;
constexpr double kHeadAngle = 0.3665083333333333;  // 21 degrees
constexpr int kArrowOnFirst = 0;
constexpr int kArrowOnSecond = 1;
constexpr int kArrowOnBoth = 2;

// A filled head at p pointing along the angle a.
void FillHead(CDC& dc, CBrush& brush, const CPoint& p, double a)
{
    const CPoint corners[] = {
        p,
        CPoint(p.x + Trunc(kHeadLength * std::cos(a + kHeadAngle)), p.y + Trunc(kHeadLength * std::sin(a + kHeadAngle))),
        CPoint(p.x + Trunc(kHeadLength * std::cos(a - kHeadAngle)), p.y + Trunc(kHeadLength * std::sin(a - kHeadAngle))),
    };
    CRgn region;
    region.CreatePolygonRgn(corners, 3, WINDING);
    dc.FillRgn(&region, &brush);
}

// Only a regular file inside the flags folder is ever opened; a relative
// name lies inside that folder.
ToolPicture FlagFilePicture(const std::string& path)
{
    if (!IsFlagPicturePath(path))
        return {};
    if (!path.empty() && path.front() == '/')
        return ToolPicture::FromFile(path);
    return ToolPicture::FromFile(GetFlagFolder() + "/" + path);
}

} // namespace

void DrawArcTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    ToolScope scope(painter, tool, ToolScope::Pen::Geometric);
    const CPoint a = scope.Points()[0];
    const CPoint b = scope.Points()[1];
    const auto* arc = dynamic_cast<const DrawingTool_Arc*>(&tool);
    const float r1 = arc ? arc->GetRatio1() : 0.75f;
    const float r2 = arc ? arc->GetRatio2() : 0.25f;
    dc.SelectStockObject(NULL_BRUSH);
    const int w = std::abs(a.x - b.x);
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    const int c2 = left + Trunc(static_cast<float>(w) * r2);
    const int c1 = left + Trunc(static_cast<float>(w) * r1);
    std::vector<CPoint> handles = BoxHandles(a, b);
    tool.Handles() = handles;
    tool.Handles().emplace_back(c2, b.y);
    tool.Handles().emplace_back(c1, b.y);
    if (tool.IsSelected()) {
        for (const CPoint& p : handles)
            painter.DrawHandleSquare(p, tool.GetForegroundPen().lopnColor);
        for (int x : {c2, c1}) {
            const CPoint marker[] = {CPoint(x - 2, b.y + 6), CPoint(x + 2, b.y + 6), CPoint(x, b.y + 1)};
            dc.Polygon(marker, 3);
        }
    }
    const CPoint curve[] = {CPoint(left, b.y), CPoint(c2, a.y), CPoint(c1, a.y), CPoint(right, b.y)};
    dc.PolyBezier(curve, 4);
}

void DrawArrowTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    CBrush brush(tool.GetBackgroundPen().lopnColor);
    ToolScope scope(painter, tool);
    const std::vector<CPoint>& pts = scope.Points();
    painter.SetHandles(tool, pts);
    dc.MoveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        dc.LineTo(pts[i]);
    const int mode = tool.GetOptional();
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const CPoint p = pts[k];
        const CPoint q = pts[k + 1];
        if (mode == kArrowOnFirst || mode == kArrowOnBoth)
            FillHead(dc, brush, p, std::atan2(static_cast<double>(q.y - p.y), static_cast<double>(q.x - p.x)));
        if (mode == kArrowOnSecond || mode == kArrowOnBoth)
            FillHead(dc, brush, q, std::atan2(static_cast<double>(p.y - q.y), static_cast<double>(p.x - q.x)));
    }
}

void DrawFlagTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    const ToolAnchors anchors = painter.MapToolAnchors(tool);
    const CPoint a = anchors.points[0];
    const CPoint b = anchors.points[1];
    if (a.x == b.x || a.y == b.y)
        return;
    const auto* flag = dynamic_cast<const DrawingTool_Rectangle*>(&tool);
    const bool fromFile = flag && flag->IsFlagFromFile();
    const ToolPicture picture = fromFile ? FlagFilePicture(flag->GetFlagPicture()) : ToolPicture::BuiltIn();
    CPen pen;
    DcStateGuard state(dc);
    painter.ClipTo(painter.ClipRectOf(tool, anchors));
    painter.SetHandles(tool, BoxHandles(a, b));
    CRect box(a.x, a.y, b.x, b.y);
    if (!fromFile) {
        CSize himetric;
        if (picture.GetSizeHimetric(himetric)) {
            box.left = std::min(a.x, b.x);
            box.top = std::min(a.y, b.y);
            box.right = box.left + HimetricToDevicePixels(himetric.cx, dc.GetDeviceCaps(LOGPIXELSX));
            box.bottom = box.top + HimetricToDevicePixels(himetric.cy, dc.GetDeviceCaps(LOGPIXELSY));
        }
    }
    picture.Render(dc, box);
    if (fromFile)
        return;
    pen.CreatePen(PS_DASH, 1, tool.GetForegroundPen().lopnColor);
    dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(b.x, b.y);
    dc.LineTo(a.x, b.y);
    dc.LineTo(a.x, a.y);
    dc.LineTo(b.x, a.y);
    dc.LineTo(b.x, b.y);
}

std::vector<CPoint> BoxHandles(const CPoint& a, const CPoint& b)
{
    const int mx = (a.x + b.x) / 2;
    const int my = (a.y + b.y) / 2;
    return {a, CPoint(mx, a.y), CPoint(b.x, a.y), CPoint(a.x, my), CPoint(b.x, my), CPoint(a.x, b.y),
            CPoint(mx, b.y), b};
}

int Trunc(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -1e8, 1e8)));
}

} // namespace toolrender
