// The text tool: its text in a box that follows the text or keeps a custom
// size, the box outline and the editing caret.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "platform/core/Cp1252.h"
#include "tools/DrawingTool_Text.h"

#include <algorithm>

namespace toolrender {

namespace {

constexpr int kBoxMargin = 2;
constexpr int kJustifyCentre = 1;
constexpr int kJustifyRight = 2;

UINT JustificationFormat(int optional)
{
    if (optional == kJustifyCentre)
        return DT_CENTER;
    if (optional == kJustifyRight)
        return DT_RIGHT;
    return DT_LEFT;
}

// The caret's column and row in the text area.
void DrawCaret(CDC& dc, const std::string& text, int caret, int justify, const CRect& grown, const CRect& area, int lh)
{
    const size_t at = static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(text.size())));
    const std::string before = text.substr(0, at);
    const std::string after = text.substr(at);
    const int row = static_cast<int>(std::count(before.begin(), before.end(), '\r'));
    const int rowTop = area.top + row * lh;
    const size_t lineStart = before.rfind('\r');
    const std::string line = lineStart == std::string::npos ? before : before.substr(lineStart + 1);
    const std::string rest = after.substr(0, after.find('\r'));
    const int wb = dc.GetTextExtent(line).cx;
    const int wa = dc.GetTextExtent(rest).cx;
    int x = area.left + wb;
    if (justify == kJustifyCentre)
        x = area.left + wb + (grown.Width() - wb + wa) / 2 - (wa + 1);
    else if (justify == kJustifyRight)
        x = grown.right - (wa + 1);
    dc.MoveTo(x, rowTop);
    dc.LineTo(x, rowTop + lh);
}

} // namespace

void DrawTextTool(ToolPainter& painter, DrawingTool& tool)
{
    auto* textTool = dynamic_cast<DrawingTool_Text*>(&tool);
    if (tool.Points().empty() || !textTool)
        return;
    CDC& dc = painter.Dc();
    ToolChartView& chart = painter.Chart();
    // The tool's pen; the clip is narrowed to the text's box below.
    ToolScope scope(painter, tool);
    const ToolAnchors& anchors = scope.anchors;
    // The text's left edge sits on its bar, whatever the bar offset.
    auto anchorPoint = [&](size_t i) {
        return CPoint(chart.TimeToPoint(tool.Points()[i].GetTime(tool.GetReference())), anchors.points[i].y);
    };
    const CPoint p0 = anchorPoint(0);
    const CRect clipBase = painter.ClipRectOf(tool, anchors);
    const std::string text = textTool->GetText();
    const std::string display = textTool->GetDisplayText();
    const int justify = tool.GetOptional();
    const UINT format = JustificationFormat(justify);
    const bool custom = textTool->HasCustomSize();
    const bool twoAnchors = tool.Points().size() >= 2;

    const LOGPEN frg = tool.GetForegroundPen();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(tool.GetFontColor());
    dc.SelectObject(painter.PointFont(tool.GetFont()));

    const int lh = dc.GetTextExtent(text.empty() ? std::string("M") : text).cy;
    CRect box;
    if (custom && twoAnchors) {
        const CPoint p1 = anchorPoint(1);
        box = CRect(p0.x, p0.y, p1.x, p1.y);
    } else {
        box = CRect(p0.x, p0.y, p0.x + dc.GetTextExtent(text).cx, custom ? p0.y : p0.y + lh);
        dc.SetMapMode(MM_TEXT);
        dc.DrawText(display, &box, format | DT_CALCRECT);
        if (custom) {
            const bool placing = chart.GetNewTool() == &tool;
            tool.MovePoint(placing ? -1 : 1, box.right, box.bottom, !placing);
        }
    }

    box.InflateRect(kBoxMargin, kBoxMargin);
    std::vector<CPoint> handles{CPoint(box.left, box.top)};
    if (custom && twoAnchors) {
        const int mx = (box.left + box.right) / 2;
        const int my = (box.top + box.bottom) / 2;
        handles.insert(handles.end(), {CPoint(mx, box.top), CPoint(box.right, box.top), CPoint(box.left, my),
                                       CPoint(box.right, my), CPoint(box.left, box.bottom), CPoint(mx, box.bottom)});
    }
    handles.emplace_back(box.right, box.bottom);
    tool.Handles() = handles;
    box.NormalizeRect();

    CRect clip(std::max(clipBase.left, box.left), std::max(clipBase.top, box.top),
               std::min(clipBase.right, box.right), std::min(clipBase.bottom, box.bottom));
    clip.InflateRect(kBoxMargin, kBoxMargin);
    painter.ClipTo(clip);

    CRect area = box;
    area.DeflateRect(kBoxMargin, kBoxMargin);
    dc.DrawText(display, &area, format);

    if ((tool.IsSelected() && !textTool->IsPageEditing()) || text.empty())
        // Measured in UTF-8 so that the text before the caret reads as the whole text does.
        DrawCaret(dc, qrn::ToUtf8Text(text),
                  static_cast<int>(qrn::Utf8Offset(text, static_cast<std::size_t>(std::max(0, textTool->GetCaretPos())))),
                  justify, box, area, lh);
    if (tool.IsSelected() || text.empty()) {
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.right, box.top);
        dc.LineTo(box.right, box.bottom);
        dc.LineTo(box.left, box.bottom);
        dc.LineTo(box.left, box.top);
    }
    if (tool.IsSelected() && custom) {
        for (const CPoint& p : handles)
            painter.DrawHandleSquare(p, frg.lopnColor);
    }
}

} // namespace toolrender
