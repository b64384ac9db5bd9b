#include "painter/tools/ToolPainter.h"

#include "painter/tools/ToolRenderers.h"
#include "tools/DrawingTool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kDailyTimeFrame = 5;
constexpr int kHandleHalf = 2;
constexpr int kBracketRadius = 7;
constexpr int kToolLabelGap = 9;
// Rows and columns beyond this lie far off any screen; larger values are
// clamped so that no later sum overflows.
constexpr double kMaxPixel = 1 << 26;

bool ToPixel(double v, int& out)
{
    if (!std::isfinite(v))
        return false;
    out = static_cast<int>(std::trunc(std::clamp(v, -kMaxPixel, kMaxPixel)));
    return true;
}

} // namespace

ToolPainter::ToolPainter(CDC& dc, ToolChartView& chart) : m_dc(dc), m_chart(chart) {}

ToolScope::ToolScope(ToolPainter& painter, DrawingTool& tool, Pen pen)
    : anchors(painter.MapToolAnchors(tool)), m_state(painter.Dc())
{
    painter.ClipTo(painter.ClipRectOf(tool, anchors));
    const LOGPEN& style = tool.GetForegroundPen();
    if (pen == Pen::Plain)
        ToolPainter::MakePen(m_pen, style);
    else if (pen == Pen::Geometric)
        ToolPainter::MakeGeometricPen(m_pen, style.lopnStyle, style);
    if (pen != Pen::None)
        painter.Dc().SelectObject(&m_pen);
}

bool ToolPainter::IsOfChartClass(const DrawingTool& tool) const
{
    return tool.IsDailyTool() == (m_chart.GetTimeFrame() >= kDailyTimeFrame);
}

// ---- Passes and dispatch --------------------------------------------------------

void ToolPainter::DrawToolFills()
{
    for (DrawingTool* tool : m_chart.GetTools()) {
        if (tool && IsOfChartClass(*tool))
            DrawToolFill(*tool);
    }
    if (DrawingTool* tool = m_chart.GetNewTool(); tool && IsOfChartClass(*tool))
        DrawToolFill(*tool);
}

void ToolPainter::DrawToolFill(DrawingTool& tool)
{
    using namespace toolrender;
    switch (tool.GetToolType()) {
    case TOOL_CHANNEL:
    case TOOL_PERCENTRULER:
    case TOOL_GANNFAN:
    case TOOL_FIBRULER:
    case TOOL_RECTANGLE: FillRectangleTool(*this, tool); break;
    case TOOL_TRENDCHANNEL: FillTrendChannelTool(*this, tool); break;
    case TOOL_WEDGE: FillWedgeTool(*this, tool); break;
    case TOOL_CIRCLE: FillCircleTool(*this, tool); break;
    default: break;
    }
}

void ToolPainter::DrawTools(int currentBar)
{
    for (DrawingTool* tool : m_chart.GetTools()) {
        if (tool && IsOfChartClass(*tool))
            DrawTool(currentBar, *tool);
    }
    if (DrawingTool* tool = m_chart.GetNewTool(); tool && IsOfChartClass(*tool))
        DrawTool(currentBar, *tool);
}

void ToolPainter::DrawTool(int currentBar, DrawingTool& tool)
{
    using namespace toolrender;
    switch (tool.GetToolType()) {
    case TOOL_CROSSHAIR: DrawCrosshairTool(*this, tool); break;
    case TOOL_LINE: DrawLineTool(*this, tool); break;
    case TOOL_MULTILINE: DrawMultiLineTool(*this, tool); break;
    case TOOL_ONETWOTHREE: DrawOneTwoThreeTool(*this, tool); break;
    case TOOL_HEADSHOULDER: DrawHeadShoulderTool(*this, tool); break;
    case TOOL_TRENDCHANNEL: DrawTrendChannelTool(*this, tool); break;
    case TOOL_WEDGE: DrawWedgeTool(*this, tool); break;
    case TOOL_MULTIFAN: DrawMultiFanTool(*this, tool); break;
    case TOOL_ELLIOTWAVE: DrawElliotWaveTool(*this, tool); break;
    case TOOL_DART: DrawDartTool(*this, tool); break;
    case TOOL_GANNFAN: DrawGannFanTool(*this, tool); break;
    case TOOL_PITCHFORK: DrawPitchForkTool(*this, tool); break;
    case TOOL_CHANNEL:
    case TOOL_PERCENTRULER:
    case TOOL_FIBRULER:
    case TOOL_FIBTIMEZONE:
    case TOOL_RECTANGLE:
    case TOOL_CIRCLE:
    case TOOL_ZOOM: DrawRectangleTool(*this, tool); break;
    case TOOL_FIBARC: DrawFibArcTool(*this, tool); break;
    case TOOL_DAYCALC: DrawDayCalcTool(*this, currentBar, tool); break;
    case TOOL_ARC: DrawArcTool(*this, tool); break;
    case TOOL_ARROW: DrawArrowTool(*this, tool); break;
    case TOOL_FLAG: DrawFlagTool(*this, tool); break;
    case TOOL_TEXT: DrawTextTool(*this, tool); break;
    case TOOL_DOLLARCALC: DrawDollarCalcTool(*this, tool); break;
    case TOOL_RISKREWARD: DrawRiskRewardTool(*this, tool); break;
    default: break;
    }
}

// ---- Anchors to pixels ---------------------------------------------------------

ToolAnchors ToolPainter::MapToolAnchors(const DrawingTool& tool)
{
    ToolAnchors anchors;
    const auto& points = tool.Points();
    anchors.points.reserve(points.size());
    const int half = m_chart.GetTickWidth() / 2;
    const bool snap = tool.HasFlag(TOOL_FLAG_SNAP);
    int y = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const DrawingToolPoint& p = points[i];
        int x = m_chart.TimeToPoint(p.GetTime(tool.GetReference()));
        int offset = 0;
        if (!snap && ToPixel(p.barOffset * half, offset))
            ToPixel(static_cast<double>(x) + offset, x);
        MapAnchorRow(tool, i, anchors, y);
        anchors.points.emplace_back(x, y);
    }
    return anchors;
}

// Keeps y (the previous anchor's row) when the row cannot be computed.
void ToolPainter::MapAnchorRow(const DrawingTool& tool, size_t index, ToolAnchors& anchors, int& y)
{
    const DrawingToolPoint& p = tool.Points()[index];
    if (tool.GetPaneCode() <= 0) {
        double open = 0.0;
        if (m_chart.GetReferenceOpen(tool.GetReference(), open))
            y = m_chart.PriceToPoint(p.GetPrice(open));
        return;
    }
    ToolPaneScale pane;
    if (!m_chart.GetIndicatorPane(tool.GetPaneCode(), tool.GetReference(), pane))
        return;
    anchors.pane = pane.rect;
    anchors.studyValue = pane.referenceValue;
    if (!pane.hasStudy) {
        y = 0;
        return;
    }
    // A scale whose top equals its bottom has no finite mapping: range 1 serves.
    double range = pane.top - pane.bottom;
    if (range == 0.0 || !std::isfinite(range))
        range = 1.0;
    const double value = p.GetPrice(pane.referenceValue);
    ToPixel((pane.top - value) * (pane.rect.Height() / range) + pane.rect.top, y);
}

CRect ToolPainter::ClipRectOf(const DrawingTool& tool, const ToolAnchors& anchors) const
{
    return tool.GetPaneCode() <= 0 ? m_chart.GetPricePaneRect() : anchors.pane;
}

void ToolPainter::ClipTo(const CRect& rect)
{
    CRgn region;
    region.CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    m_dc.SelectClipRgn(&region);
}

// ---- Handles, brackets, labels ------------------------------------------------------

void ToolPainter::SetHandles(DrawingTool& tool, const std::vector<CPoint>& handles)
{
    tool.Handles() = handles;
    if (!tool.IsSelected())
        return;
    for (const CPoint& p : handles)
        DrawHandleSquare(p, tool.GetForegroundPen().lopnColor);
}

void ToolPainter::DrawHandleSquare(const CPoint& point, COLORREF color)
{
    const CRect square(point.x - kHandleHalf, point.y - kHandleHalf, point.x + kHandleHalf, point.y + kHandleHalf);
    m_dc.FillSolidRect(&square, color);
}

void ToolPainter::DrawLabelBrackets(int x, int y, int sides)
{
    const int r = kBracketRadius;
    if (sides & LABEL_ABOVE)
        m_dc.Arc(x - r, y - r, x + r, y + r, x + r, y, x - r, y);
    if (sides & LABEL_BELOW)
        m_dc.Arc(x - r, y - r, x + r, y + r, x - r, y, x + r, y);
    if (sides & LABEL_LEFT)
        m_dc.Arc(x - r, y - r, x + r, y + r, x, y - r, x, y + r);
    if (sides & LABEL_RIGHT)
        m_dc.Arc(x - r, y - r, x + r, y + r, x, y + r, x, y - r);
}

void ToolPainter::DrawPointLabel(int x, int y, const std::string& text, int side)
{
    if (text.empty())
        return;  // an unlabelled point draws nothing
    const CSize size = m_dc.GetTextExtent(text);
    CRect box;
    box.left = x - size.cx / 2;
    box.right = box.left + size.cx;
    if (side & LABEL_ABOVE) {
        box.bottom = y - kToolLabelGap;
        box.top = box.bottom - size.cy;
    } else {
        box.top = y + kToolLabelGap;
        box.bottom = box.top + size.cy;
    }
    m_dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- Drawing objects ------------------------------------------------------------------

void ToolPainter::MakePen(CPen& pen, const LOGPEN& style)
{
    pen.CreatePen(static_cast<int>(style.lopnStyle), style.lopnWidth.x, style.lopnColor);
}

void ToolPainter::MakeGeometricPen(CPen& pen, UINT style, const LOGPEN& from)
{
    const LOGBRUSH brush{BS_SOLID, from.lopnColor, 0};
    pen.CreatePen(static_cast<int>(style | PS_GEOMETRIC), from.lopnWidth.x, &brush);
}

void ToolPainter::MakePointFont(CFont& font, const LOGFONT& from, CDC* dc)
{
    font.CreatePointFontIndirect(&from, dc);
}

CFont* ToolPainter::PointFont(const LOGFONT& from, CDC* forContext)
{
    const bool ownContext = forContext != nullptr;
    for (const CachedFont& cached : m_fonts) {
        if (cached.forContext == ownContext && std::memcmp(&cached.key, &from, sizeof from) == 0)
            return cached.font.get();
    }
    auto font = std::make_unique<CFont>();
    font->CreatePointFontIndirect(&from, ownContext ? &m_dc : nullptr);
    m_fonts.push_back(CachedFont{from, ownContext, std::move(font)});
    return m_fonts.back().font.get();
}

void SegmentLabelSides(const CPoint& a, const CPoint& b, int& sideA, int& sideB)
{
    const bool aHigher = a.y < b.y;
    sideA = aHigher ? LABEL_ABOVE : LABEL_BELOW;
    sideB = aHigher ? LABEL_BELOW : LABEL_ABOVE;
}

bool ToolLinesShown(const DrawingTool& tool)
{
    return tool.IsSelected() || tool.HasFlag(TOOL_FLAG_ALWAYS_LINES) ||
           !tool.HasFlag(TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_SHOW_ARCS);
}
