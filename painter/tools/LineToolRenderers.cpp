// Crosshair and line tools.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "painter/tools/ToolText.h"
#include "tools/DrawingTool_Line.h"

#include <algorithm>

namespace toolrender {

namespace {

// Time-frame codes from this value up make the crosshair show the date alone; lower codes add
// hours and minutes.
constexpr int kDailyTimeFrame = 5;
constexpr int kTextMargin = 4;

// The crosshair's value text: the price in the price pane, the study value in a window.
std::string CrosshairValueText(ToolPainter& painter, const DrawingTool& tool, const ToolAnchors& anchors)
{
    // front() needs a point, which DrawCrosshairTool makes sure of before it calls. The value
    // comes from the first point, while the cross is placed by the last anchor.
    const DrawingToolPoint& first = tool.Points().front();
    if (tool.GetPaneCode() > 0)
        return FormatToolText("%4.2f", PrintableValue(first.GetPrice(anchors.studyValue)));
    // The price is worked out from the reference bar's open, so a failed lookup gives an empty
    // string instead of a number.
    double open = 0.0;
    if (!painter.Chart().GetReferenceOpen(tool.GetReference(), open))
        return {};
    return FormatToolText("%4.*f", painter.Chart().GetPriceDigits(), PrintableValue(first.GetPrice(open)));
}

// A line from `from` to `to` along one axis, broken where the text's span lies.
void LineWithGap(CDC& dc, bool vertical, int at, int from, int to, bool gap, int gapStart, int gapEnd)
{
    // `at` is the coordinate that stays fixed: x for a vertical line, y for a horizontal one.
    auto line = [&](int a, int b) {
        if (vertical) {
            dc.MoveTo(at, a);
            dc.LineTo(at, b);
        } else {
            dc.MoveTo(a, at);
            dc.LineTo(b, at);
        }
    };
    if (!gap) {
        line(from, to);
        return;
    }
    line(from, gapStart);
    line(gapEnd, to);
}

} // namespace

void DrawCrosshairTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().empty())
        return;
    CDC& dc = painter.Dc();
    ToolChartView& chart = painter.Chart();
    // Declared before the scope, so it is destroyed after it; a GDI pen must not be deleted while
    // a device context still has it selected.
    CPen pen;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const ToolAnchors& anchors = scope.anchors;
    const CPoint pt = anchors.points.back();
    const CRect pricePane = chart.GetPricePaneRect();
    const int plotBottom = chart.GetTimeAxisRect().top;
    const bool extend = tool.HasFlag(TOOL_FLAG_EXTEND);
    const CRect ownPane = painter.ClipRectOf(tool, anchors);
    // When extended, drawing may reach from the price pane's top down to the time axis; otherwise
    // it stays in the tool's own pane.
    const CRect clip = extend ? CRect(pricePane.left, pricePane.top, pricePane.right, plotBottom) : ownPane;
    // False for a price-pane tool anchored below that pane, which then loses its horizontal line
    // and price text but not its vertical line and date. With a pane bottom of 300, y 320 gives
    // false and y 300 gives true.
    const bool horizontalParts = !(tool.GetPaneCode() <= 0 && pt.y > pricePane.bottom);
    const bool showText = tool.HasFlag(TOOL_FLAG_SHOW_TEXT);
    painter.ClipTo(clip);

    // The text is measured before the lines are drawn, because LineWithGap needs these boxes to
    // leave room for it.
    CRect priceBox;
    CRect dateBox;
    if (showText) {
        CFont* oldFont = dc.SelectObject(painter.PointFont(tool.GetFont()));
        const COLORREF oldColor = dc.SetTextColor(tool.GetFontColor());
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const std::string price = CrosshairValueText(painter, tool, anchors);
        const CSize ps = dc.GetTextExtent(price);
        // The bottom is the top plus the full height, so halving an odd height loses no pixel: for
        // cy 15 the box runs from y - 7 to y + 8.
        priceBox = CRect(pricePane.right - ps.cx - kTextMargin, pt.y - ps.cy / 2, pricePane.right - kTextMargin,
                         pt.y - ps.cy / 2 + ps.cy);
        if (horizontalParts && tool.ShowsHorizontalLine())
            dc.TextOut(priceBox.left, priceBox.top, price);
        const COleDateTime time = tool.Points().back().GetTime(tool.GetReference());
        const std::string date = time.Format(chart.GetTimeFrame() >= kDailyTimeFrame ? "%x" : "%x %H:%M");
        const CSize ds = dc.GetTextExtent(date);
        dateBox = CRect(pt.x - ds.cx / 2, pricePane.bottom - ds.cy - kTextMargin, pt.x - ds.cx / 2 + ds.cx,
                        pricePane.bottom - kTextMargin);
        if (tool.ShowsVerticalLine())
            dc.TextOut(dateBox.left, dateBox.top, date);
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColor);
        dc.SelectObject(oldFont);
    }

    ToolPainter::MakePen(pen, tool.GetForegroundPen());
    dc.SelectObject(&pen);
    if (tool.ShowsVerticalLine()) {
        // Only the top and bottom of this span are read below, so the x values can be zero.
        const CRect span = extend ? CRect(0, pricePane.top, 0, plotBottom) : ownPane;
        LineWithGap(dc, true, pt.x, span.top, span.bottom, showText, dateBox.top - 1, dateBox.bottom);
    }
    if (tool.ShowsHorizontalLine() && horizontalParts)
        LineWithGap(dc, false, pt.y, pricePane.left, pricePane.right, showText, priceBox.left - 1, priceBox.right);

    tool.Handles() = anchors.points;
    if (tool.IsSelected()) {
        for (const CPoint& p : anchors.points) {
            // Handles are stored for each anchor, but a price-pane tool gets no square on one
            // below its pane.
            if (tool.GetPaneCode() > 0 || p.y <= pricePane.bottom)
                painter.DrawHandleSquare(p, tool.GetForegroundPen().lopnColor);
        }
    }
}

namespace {

// The segment continued to the rectangle's edges, drawn from each end outwards.
void DrawExtended(CDC& dc, const CPoint& a, const CPoint& b, const CRect& rect)
{
    CPoint ea;
    CPoint eb;
    if (!ExtendLineToRect(a, b, ea, eb, rect))
        return;
    dc.MoveTo(a);
    dc.LineTo(ea);
    dc.MoveTo(b);
    dc.LineTo(eb);
}

void DrawSegment(CDC& dc, const std::vector<CPoint>& pts, size_t i, bool extend, const CRect& rect)
{
    // Written as i + 1 so that an empty vector cannot wrap size() - 1 round to a huge number.
    if (i + 1 >= pts.size())
        return;
    dc.MoveTo(pts[i]);
    dc.LineTo(pts[i + 1]);
    if (extend)
        DrawExtended(dc, pts[i], pts[i + 1], rect);
}

} // namespace

void DrawLineTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    const int pairs = std::clamp(tool.GetOptional(), 0, DrawingTool_Line::kMaxExtensions);
    // Two main points plus two segments of two points per pair: 2 pairs need 4 * 2 + 2 = 10
    // points.
    if (tool.Points().size() < static_cast<size_t>(4 * pairs + 2)) {
        // A zero move makes the tool rebuild its extension anchors from its main segment.
        tool.Handles() = painter.MapToolAnchors(tool).points;
        tool.MoveBy(0, 0, 0, 0);
    }
    CDC& dc = painter.Dc();
    const CRect pricePane = painter.Chart().GetPricePaneRect();
    const bool extend = tool.HasFlag(TOOL_FLAG_EXTEND);
    ToolScope scope(painter, tool);
    const std::vector<CPoint>& pts = scope.Points();

    dc.MoveTo(pts[0]);
    dc.LineTo(pts[1]);
    tool.Handles() = pts;
    if (tool.IsSelected()) {
        painter.DrawHandleSquare(pts[0], tool.GetForegroundPen().lopnColor);
        painter.DrawHandleSquare(pts[1], tool.GetForegroundPen().lopnColor);
    }
    if (extend) {
        // A level segment wholly to one side of the pane is drawn straight across it. With a pane
        // from x 0 to 500 and points at 520 and 600, the line runs from 500 to 0 at their y.
        const bool flat = pts[0].y == pts[1].y;
        const bool allLeft = pts[0].x < pricePane.left && pts[1].x < pricePane.left;
        const bool allRight = pts[0].x > pricePane.right && pts[1].x > pricePane.right;
        if (flat && (allLeft || allRight)) {
            dc.MoveTo(pricePane.right, pts[0].y);
            dc.LineTo(pricePane.left, pts[0].y);
        } else {
            DrawExtended(dc, pts[0], pts[1], pricePane);
        }
    }
    for (int j = 0; j < pairs; ++j) {
        // Pair 0 draws points 2-3 and 4-5, pair 1 draws 6-7 and 8-9; DrawSegment skips a segment
        // whose points are absent.
        const size_t b = static_cast<size_t>(4 * j + 2);
        DrawSegment(dc, pts, b, extend, pricePane);
        DrawSegment(dc, pts, b + 2, extend, pricePane);
    }
}

} // namespace toolrender
