// Multi-line, head-and-shoulders, Elliott wave and dart tools: polylines
// through their anchors with counting labels, brackets or filled marks.
#include "painter/tools/ToolLabels.h"
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "tools/DrawingTool.h"

namespace toolrender {

namespace {

constexpr int kFirstCorrective = 6;  // Elliott points 6, 7 and 8 read A, B, C
constexpr int kLastCorrective = 8;
constexpr int kLastImpulse = 5;
constexpr int kBarb = 10;
constexpr int kHeadHalf = 5;
constexpr int kShortHeadBase = 3;

// The style pen and the solid bracket pen of a labelled
// multi-point tool; its font is selected with the text colour in transparent mode.
struct LabelledFrame {
    // Callers declare the frame before their ToolScope, so these pens are destroyed after it and
    // not while the device context may still hold one.
    CPen linePen;
    CPen bracketPen;
};

// Call this once the scope exists. It leaves the line pen, font, text colour and transparent mode
// selected and restores none of them itself; a caller that draws brackets selects bracketPen
// afterwards.
void SetUpLabelledFrame(ToolPainter& painter, DrawingTool& tool, LabelledFrame& frame, const ToolAnchors& anchors)
{
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    ToolPainter::MakePen(frame.linePen, frg);
    // A LOGPEN keeps its width in the x member of a POINT; y is not used.
    frame.bracketPen.CreatePen(PS_SOLID, frg.lopnWidth.x, frg.lopnColor);
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    dc.SelectObject(&frame.linePen);
    painter.SetHandles(tool, anchors.points);
}

// The count may exceed the number of points, since the loop stops at the shorter of the two, but a
// count above zero needs at least one point. A single point draws nothing.
void DrawPolyline(CDC& dc, const std::vector<CPoint>& pts, size_t count)
{
    if (count == 0)
        return;
    dc.MoveTo(pts[0]);
    for (size_t i = 1; i < count && i < pts.size(); ++i)
        dc.LineTo(pts[i]);
}

// Labels of both ends of the segment a-b, by the segment labelling rule.
void LabelSegment(ToolPainter& painter, const CPoint& a, const CPoint& b, const std::string& textA,
                  const std::string& textB)
{
    // Neighbouring segments share a point, so an inner point is labelled once for each of them,
    // with the same text but a side worked out from each segment.
    int sideA = 0;
    int sideB = 0;
    SegmentLabelSides(a, b, sideA, sideB);
    painter.DrawPointLabel(a.x, a.y, textA, sideA);
    painter.DrawPointLabel(b.x, b.y, textB, sideB);
}

// Takes its sides from the same rule as LabelSegment, so brackets and text land on the same side
// of a point.
void BracketSegment(ToolPainter& painter, const CPoint& a, const CPoint& b)
{
    int sideA = 0;
    int sideB = 0;
    SegmentLabelSides(a, b, sideA, sideB);
    painter.DrawLabelBrackets(a.x, a.y, sideA);
    painter.DrawLabelBrackets(b.x, b.y, sideB);
}

std::string HeadShoulderLabel(int point)
{
    switch (point) {
    case 0: return "LS";
    case 2: return "H";
    case 4: return "RS";
    default: return {};
    }
}

// The Elliott label of point k in the style.
std::string ElliottLabel(int style, int k)
{
    // Point 0 and points past 8 fall through to the empty string. Point 7 gives 'A' + (7 - 6), the
    // letter B.
    if (k >= 1 && k <= kLastImpulse)
        return CountingLabel(style, k);
    if (k >= kFirstCorrective && k <= kLastCorrective) {
        const char letter = static_cast<char>('A' + (k - kFirstCorrective));
        return LabelPrefix(style) + letter + LabelSuffix(style);
    }
    return {};
}

// A style outside 0 to 9 labels only points 6 to 8, and only from the
// segments that end at points 7 and 8.
bool ElliottSegmentLabelled(int style, int end)
{
    // With style 12 the segment ending at 6 is skipped, so point 6 gets its letter from the
    // segment 6-7 instead, and points 1 to 5 stay bare.
    return (style >= 0 && style <= 9) || end == 7 || end == 8;
}

// Fills a region with the brush alone, so no outline is drawn and the selected pen plays no part.
// The corners must not be empty, because front() is read.
void FillMark(CDC& dc, CBrush& brush, const std::vector<CPoint>& corners)
{
    std::vector<CPoint> ring = corners;
    ring.push_back(corners.front());
    CRgn region;
    region.CreatePolygonRgn(ring.data(), static_cast<int>(ring.size()), WINDING);
    dc.FillRgn(&region, &brush);
}

// The right-angled barb at b, pointing away from a.
void FillBarb(CDC& dc, CBrush& brush, const CPoint& b, const CPoint& a)
{
    // Screen y grows downwards. For a (100,100) and b (150,80), dy is -10 and dx is 10, so the
    // corners are (150,80), (150,70) and (160,70). Equal coordinates take the negative side.
    const int dy = b.y > a.y ? kBarb : -kBarb;
    const int dx = b.x > a.x ? kBarb : -kBarb;
    FillMark(dc, brush, {b, CPoint(b.x, b.y + dy), CPoint(b.x + dx, b.y + dy)});
}

} // namespace

void DrawMultiLineTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    LabelledFrame frame;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const std::vector<CPoint>& pts = scope.Points();
    SetUpLabelledFrame(painter, tool, frame, scope.anchors);
    if (ToolLinesShown(tool))
        DrawPolyline(dc, pts, pts.size());
    if (tool.HasFlag(TOOL_FLAG_SHOW_TEXT)) {
        const int style = tool.GetOptional();
        // Three points give the label pairs 1-2 and 2-3.
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            LabelSegment(painter, pts[i], pts[i + 1], CountingLabel(style, static_cast<int>(i) + 1),
                         CountingLabel(style, static_cast<int>(i) + 2));
    }
    if (tool.ShowsArcs()) {
        // Selected only now, because the polyline above has to be drawn with the line pen.
        dc.SelectObject(&frame.bracketPen);
        for (size_t i = 1; i < pts.size(); ++i)
            BracketSegment(painter, pts[i - 1], pts[i]);
    }
}

void DrawHeadShoulderTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    LabelledFrame frame;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const std::vector<CPoint>& pts = scope.Points();
    // From seven points on, the last two are left out of the outline and its labels: 7 points give
    // m = 5, and points 5 and 6 form a separate line. Up to six points are all joined.
    const size_t m = pts.size() < 7 ? pts.size() : pts.size() - 2;
    SetUpLabelledFrame(painter, tool, frame, scope.anchors);
    if (ToolLinesShown(tool))
        DrawPolyline(dc, pts, m);
    // Drawn even when ToolLinesShown is false. It has to come before the loop, which may switch to
    // the bracket pen and does not switch back.
    if (pts.size() > 6) {
        dc.MoveTo(pts[5]);
        dc.LineTo(pts[6]);
    }
    for (size_t j = 1; j < m; ++j) {
        if (tool.ShowsArcs()) {
            dc.SelectObject(&frame.bracketPen);
            BracketSegment(painter, pts[j - 1], pts[j]);
        }
        if (tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
            LabelSegment(painter, pts[j - 1], pts[j], HeadShoulderLabel(static_cast<int>(j) - 1),
                         HeadShoulderLabel(static_cast<int>(j)));
    }
}

void DrawElliotWaveTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    // No pen is selected in this function, so the polyline and brackets both rely on the one the
    // scope sets up.
    ToolScope scope(painter, tool);
    const std::vector<CPoint>& pts = scope.Points();
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    painter.SetHandles(tool, pts);
    if (ToolLinesShown(tool))
        DrawPolyline(dc, pts, pts.size());
    const int style = tool.GetOptional();
    for (size_t i = 1; i < pts.size(); ++i) {
        if (tool.ShowsArcs())
            BracketSegment(painter, pts[i - 1], pts[i]);
        if (tool.HasFlag(TOOL_FLAG_SHOW_TEXT) && ElliottSegmentLabelled(style, static_cast<int>(i)))
            LabelSegment(painter, pts[i - 1], pts[i], ElliottLabel(style, static_cast<int>(i) - 1),
                         ElliottLabel(style, static_cast<int>(i)));
    }
}

void DrawDartTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    CBrush brush(tool.GetBackgroundPen().lopnColor);
    ToolScope scope(painter, tool);
    const std::vector<CPoint>& pts = scope.Points();
    dc.SetBkMode(TRANSPARENT);
    painter.SetHandles(tool, pts);
    if (ToolLinesShown(tool))
        DrawPolyline(dc, pts, pts.size());
    // The first barb needs just two points; the mark at the middle point and the second barb wait
    // for a third.
    FillBarb(dc, brush, pts[0], pts[1]);
    if (pts.size() < 3)
        return;
    const CPoint a = pts[1];
    const CPoint b = pts[2];
    // The triangle's tip points away from b's vertical side. For a (50,50) with b lower on screen,
    // the corners are (50,45), (45,55) and (55,55); otherwise the tip is at y 55 and the base at y
    // 47.
    if (b.y > a.y)
        FillMark(dc, brush, {CPoint(a.x, a.y - kHeadHalf), CPoint(a.x - kHeadHalf, a.y + kHeadHalf),
                             CPoint(a.x + kHeadHalf, a.y + kHeadHalf)});
    else
        FillMark(dc, brush, {CPoint(a.x, a.y + kHeadHalf), CPoint(a.x - kHeadHalf, a.y - kShortHeadBase),
                             CPoint(a.x + kHeadHalf, a.y - kShortHeadBase)});
    FillBarb(dc, brush, b, a);
}

} // namespace toolrender
