// The tools drawn in the box of their first two anchors: the common fill and
// box, the horizontal channel's and the N% ruler's labels, and the
// rectangle, circle and zoom shapes.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "painter/tools/ToolText.h"
#include "tools/DrawingTool_Rectangle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace toolrender {

namespace {

// Turns two anchor points into fills, edges, handles and labels. DrawRectangleTool is the centre:
// it sets the tool's handles, draws the two horizontal edges where the kind has them, then hands
// over to the function for that kind, which adds the rest. The order matters, since the percent
// ruler appends a handle of its own and the circle reads handles by index. The two fills are
// separate entry points. Rows grow downwards and the second anchor may lie on either side of the
// first, so label sides and percentages are worked out from the anchors' order.
constexpr int kBoxLabelGap = 10;
constexpr int kCircleHandles[] = {1, 3, 4, 6};  // where the ellipse touches its box

// The order of the eight points is a contract: kCircleHandles picks the edge middles by index. For
// a = (10, 20) and b = (50, 80), entries 1, 3, 4 and 6 are (30, 20), (10, 50), (50, 50) and (30,
// 80); the others are the corners.
std::vector<CPoint> BoxPoints(const CPoint& a, const CPoint& b)
{
    const int mx = (a.x + b.x) / 2;
    const int my = (a.y + b.y) / 2;
    return {a, CPoint(mx, a.y), CPoint(b.x, a.y), CPoint(a.x, my), CPoint(b.x, my), CPoint(a.x, b.y),
            CPoint(mx, b.y), b};
}

// A Fibonacci ruler's ends stand on their bars.
void SnapToBars(ToolPainter& painter, std::vector<CPoint>& pts)
{
    // The trip from point to time and back moves x to where the chart puts that time; y is left as
    // it was. Points after the second are not touched.
    for (size_t i = 0; i < 2 && i < pts.size(); ++i)
        pts[i].x = painter.Chart().TimeToPoint(painter.Chart().PointToTime(pts[i].x, pts[i].y));
}

// A label box of the text's width, h high and centred on row y, with its
// left edge at x (leftEdge) or its right edge there.
CRect LabelBox(CDC& dc, const std::string& text, int x, bool leftEdge, int y, int h)
{
    const int w = dc.GetTextExtent(text).cx;
    const int left = leftEdge ? x : x - w;
    // The bottom is counted from the top, not from y, so that an odd height is kept: h = 15 at y =
    // 100 gives rows 93 to 108, where y + h / 2 would lose one.
    return CRect(left, y - h / 2, left + w, y - h / 2 + h);
}

void DrawLabel(CDC& dc, const std::string& text, int x, bool leftEdge, int y, int h)
{
    CRect box = LabelBox(dc, text, x, leftEdge, y, h);
    // Format 0 means left and top aligned, which fits because the box already has the text's own
    // width and position.
    dc.DrawText(text, &box, 0);
}

// The level is a percentage of the box's height. A tool of another class has none of its own and
// gets the middle, 50.
double LevelOf(const DrawingTool& tool)
{
    const auto* rect = dynamic_cast<const DrawingTool_Rectangle*>(&tool);
    return rect ? rect->GetLevel() : 50.0;
}

} // namespace

// The snapping works on the scope's points, so it has to come before the box is built from them.
void FillRectangleTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    ToolAnchors& anchors = scope.anchors;
    if (tool.GetToolType() == TOOL_FIBRULER)
        SnapToBars(painter, anchors.points);
    CDC& dc = painter.Dc();
    const CRect box(anchors.points[0], anchors.points[1]);
    dc.FillSolidRect(&box, tool.GetBackgroundPen().lopnColor);
}

void DrawRectangleTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    ToolScope scope(painter, tool, ToolScope::Pen::Geometric);
    const ToolAnchors& anchors = scope.anchors;
    const int kind = tool.GetToolType();
    std::vector<CPoint> box = anchors.points;
    // Only this copy is snapped. The edges and handles of the Fibonacci ruler use it, while the
    // functions called in the switch receive the scope's points as they are.
    if (kind == TOOL_FIBRULER)
        SnapToBars(painter, box);
    const CPoint a = box[0];
    const CPoint b = box[1];

    const bool roundOrZoom = kind == TOOL_CIRCLE || kind == TOOL_ZOOM;
    if (roundOrZoom)
        tool.Handles() = BoxPoints(a, b);
    else
        painter.SetHandles(tool, BoxPoints(a, b));
    // Draws just the two horizontal edges; the sides of a rectangle come from DrawRectangleShape,
    // and a channel stays open at both ends.
    if (!roundOrZoom && kind != TOOL_FIBTIMEZONE) {
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, a.y);
        dc.MoveTo(a.x, b.y);
        dc.LineTo(b.x, b.y);
    }
    const std::vector<CPoint>& pts = anchors.points;
    switch (kind) {
    case TOOL_CHANNEL: DrawChannelLabels(painter, pts, tool, anchors.studyValue); break;
    case TOOL_PERCENTRULER:
        DrawPercentRulerLabels(painter, pts, tool);
        DrawChannelLabels(painter, pts, tool, anchors.studyValue);
        break;
    case TOOL_FIBRULER: DrawFibRulerTool(painter, pts, tool); break;
    case TOOL_FIBTIMEZONE: DrawFibTimeZoneTool(painter, pts, tool, CPoint(0, 0)); break;
    case TOOL_RECTANGLE: DrawRectangleShape(painter, pts, tool); break;
    case TOOL_CIRCLE: DrawCircleShape(painter, pts, tool); break;
    case TOOL_ZOOM: DrawZoomShape(painter, pts, tool); break;
    default: break;
    }
}

void DrawChannelLabels(ToolPainter& painter, const std::vector<CPoint>& pts, DrawingTool& tool, double studyValue)
{
    CDC& dc = painter.Dc();
    CPen pen;
    // Declared after the pen so that it is destroyed first. GDI cannot delete a pen that is still
    // selected into a device context, and nothing else here deselects it.
    DcStateGuard state(dc);
    ToolPainter::MakeGeometricPen(pen, tool.GetForegroundPen().lopnStyle, tool.GetForegroundPen());
    dc.SelectObject(&pen);
    if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        return;
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    const int h = dc.GetTextExtent("Mg").cy;
    const int x0 = pts[0].x;
    const int x1 = pts[1].x;
    const bool rightwards = x0 < x1;
    for (size_t i = 0; i < 2; ++i) {
        std::string text;
        // For a pane code of 0 or less the price is read back from the anchor's position on the
        // chart; otherwise it comes from the tool's stored point, so pts and tool.Points() must be
        // in the same order.
        if (tool.GetPaneCode() <= 0)
            text = FormatToolText("%0.*f", painter.Chart().GetPriceDigits(),
                                  PrintableValue(painter.Chart().PointToPrice(pts[i].x, pts[i].y)));
        else
            text = FormatToolText("%0.2f", PrintableValue(tool.Points()[i].GetPrice(studyValue)));
        // Channel labels go beyond the second anchor, the percent ruler's beyond the first,
        // because its percentages already take the far side. With x0 = 100 and x1 = 200 a channel
        // text starts at 210 and a ruler text ends at 90. Equal x values count as leftwards.
        if (tool.GetToolType() == TOOL_CHANNEL)
            DrawLabel(dc, text, rightwards ? x1 + kBoxLabelGap : x1 - kBoxLabelGap, rightwards, pts[i].y, h);
        else
            DrawLabel(dc, text, rightwards ? x0 - kBoxLabelGap : x0 + kBoxLabelGap, !rightwards, pts[i].y, h);
    }
}

void DrawPercentRulerLabels(ToolPainter& painter, const std::vector<CPoint>& pts, DrawingTool& tool)
{
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    const int x0 = pts[0].x;
    const int y0 = pts[0].y;
    const int x1 = pts[1].x;
    const int y1 = pts[1].y;
    const double level = LevelOf(tool);
    CPen solid;
    CPen dotted;
    DcStateGuard state(dc);
    ToolPainter::MakeGeometricPen(solid, frg.lopnStyle, frg);
    ToolPainter::MakeGeometricPen(dotted, PS_DOT, frg);
    dc.SelectObject(&dotted);
    int offset = 0;
    const double share = std::abs(y1 - y0) * level / 100.0;
    // Converting a double outside the range of int is undefined, hence the clamp before the cast.
    // A share that is not finite leaves the offset at 0, on the upper edge.
    if (std::isfinite(share))
        offset = static_cast<int>(std::trunc(std::clamp(share, -1e8, 1e8)));
    // The offset is measured from the upper edge, whichever anchor that is. With y0 = 300, y1 =
    // 100 and level 25 the share is 50 and the line is on row 150.
    const int ly = std::min(y0, y1) + offset;
    dc.MoveTo(x0, ly);
    dc.LineTo(x1, ly);
    const CPoint marker(std::min(x0, x1) + std::abs(x1 - x0) / 2, ly);
    // Appended to the handles DrawRectangleTool has just set, so this must run after them, once
    // per drawing.
    tool.Handles().push_back(marker);
    painter.DrawHandleSquare(marker, frg.lopnColor);
    if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        return;
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    const int h = dc.GetTextExtent("Mg").cy;
    const bool rightwards = x0 < x1;
    const int farX = rightwards ? x1 + kBoxLabelGap : x1 - kBoxLabelGap;
    // 0% belongs to the first anchor and 100% to the second, so an upward ruler shows the
    // complement. In the example above row 150 is 75% of the way from 300 to 100, and 100 - 25 =
    // 75 is shown.
    const double shown = y0 < y1 ? level : 100.0 - level;
    DrawLabel(dc, "0%", farX, rightwards, y0, h);
    DrawLabel(dc, FormatToolText("%0.2f%%", PrintableValue(shown)), farX, rightwards, ly, h);
    DrawLabel(dc, "100%", farX, rightwards, y1, h);
    const std::string price = FormatToolText("%0.*f", painter.Chart().GetPriceDigits(),
                                             PrintableValue(painter.Chart().PointToPrice(x0, ly)));
    DrawLabel(dc, price, rightwards ? x0 - kBoxLabelGap : x0 + kBoxLabelGap, !rightwards, ly, h);
}

void DrawRectangleShape(ToolPainter& painter, const std::vector<CPoint>& pts, DrawingTool& tool)
{
    CDC& dc = painter.Dc();
    CPen pen;
    DcStateGuard state(dc);
    ToolPainter::MakeGeometricPen(pen, tool.GetForegroundPen().lopnStyle, tool.GetForegroundPen());
    dc.SelectObject(&pen);
    dc.MoveTo(pts[0].x, pts[0].y);
    dc.LineTo(pts[0].x, pts[1].y);
    dc.MoveTo(pts[1].x, pts[1].y);
    dc.LineTo(pts[1].x, pts[0].y);
}

void FillCircleTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    // Declared before the scope, so it is destroyed after it; nothing in this function deselects
    // the brush.
    CBrush brush(tool.GetBackgroundPen().lopnColor);
    ToolScope scope(painter, tool);
    const ToolAnchors& anchors = scope.anchors;
    dc.SelectObject(&brush);
    const CPoint a = anchors.points[0];
    const CPoint b = anchors.points[1];
    dc.Ellipse(a.x, a.y, b.x, b.y);
}

void DrawCircleShape(ToolPainter& painter, const std::vector<CPoint>& pts, DrawingTool& tool)
{
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    CPen frame;
    CPen solid;
    DcStateGuard state(dc);
    ToolPainter::MakeGeometricPen(frame, frg.lopnStyle, frg);
    dc.SelectObject(&frame);
    // Ellipse fills its inside with the current brush, so without the null brush the outline would
    // paint over what is already there. The old brush is put back before the handle squares are
    // drawn.
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    if (oldBrush)
        dc.SelectObject(oldBrush);
    // The handle squares get a solid pen so that a dashed or dotted outline style does not break
    // them up.
    solid.CreatePen(PS_SOLID, frg.lopnWidth.x, frg.lopnColor);
    dc.SelectObject(&solid);
    if (!tool.IsSelected())
        return;
    const std::vector<CPoint>& handles = tool.GetHandles();
    for (int i : kCircleHandles) {
        // The handles are read by index, so a tool with fewer than eight loses squares instead of
        // reading past the end.
        if (static_cast<size_t>(i) < handles.size()) {
            const CPoint p = handles[static_cast<size_t>(i)];
            dc.Rectangle(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
        }
    }
}

void DrawZoomShape(ToolPainter& painter, const std::vector<CPoint>& pts, DrawingTool& tool)
{
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    const COLORREF bg = painter.Chart().GetBackgroundColor();
    // The colour is the chart background inverted per channel, not the tool's own, so the frame
    // stands out on dark and light charts: (20, 40, 60) becomes (235, 215, 195). Style and width
    // still come from the tool.
    const COLORREF complement = RGB(255 - GetRValue(bg), 255 - GetGValue(bg), 255 - GetBValue(bg));
    CPen pen;
    DcStateGuard state(dc);
    pen.CreatePen(static_cast<int>(frg.lopnStyle), frg.lopnWidth.x, complement);
    dc.SelectObject(&pen);
    dc.MoveTo(pts[0].x, pts[0].y);
    dc.LineTo(pts[1].x, pts[0].y);
    dc.LineTo(pts[1].x, pts[1].y);
    dc.LineTo(pts[0].x, pts[1].y);
    dc.LineTo(pts[0].x, pts[0].y);
}

} // namespace toolrender
