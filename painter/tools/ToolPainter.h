// Paints the drawing tools of one chart once, in the two passes of the paint
// sequence: the fills, under the bars and the grid, and the outlines, texts
// and handles, over the bars and the orders. It walks the chart's tools in
// list order and then the tool being placed, skips tools of the other time
// class (daily tools on intraday charts and the reverse), dispatches each by
// kind to its renderer and offers the routines the renderers share: anchors
// to pixels, the clip of the tool's pane, the handle list with its selection
// squares, label brackets and point labels.
#pragma once

#include "painter/tools/ToolChartView.h"
#include "platform/gdi/DC.h"

#include <memory>
#include <string>
#include <vector>

class DrawingTool;

// Side bits of the label routines.
enum : int {
    LABEL_ABOVE = 1,
    LABEL_LEFT = 2,
    LABEL_BELOW = 4,
    LABEL_RIGHT = 8,
};

// Restores the device context's state when it goes out of scope; declare the
// drawing objects it selects before it, so that they outlive the selection.
class DcStateGuard {
public:
    explicit DcStateGuard(CDC& dc) : m_dc(dc), m_saved(dc.SaveDC()) {}
    ~DcStateGuard() { m_dc.RestoreDC(m_saved); }
    DcStateGuard(const DcStateGuard&) = delete;
    DcStateGuard& operator=(const DcStateGuard&) = delete;

private:
    CDC& m_dc;
    int m_saved;
};

// One tool's anchors on the screen.
struct ToolAnchors {
    std::vector<CPoint> points;  // one per anchor, in anchor order
    CRect pane;                  // the indicator window of the tool, else empty
    double studyValue = 0.0;     // the study's value at the reference bar (indicator windows)
};

class ToolPainter {
public:
    ToolPainter(CDC& dc, ToolChartView& chart);

    // Pass 1: the fills of the chart's tools of its class.
    void DrawToolFills();
    void DrawToolFill(DrawingTool& tool);
    // Pass 2: outlines, texts and handles; currentBar is the displayed bar
    // the book's clock has reached (the day calculator counts no later bar).
    void DrawTools(int currentBar);
    void DrawTool(int currentBar, DrawingTool& tool);

    // True when the tool belongs to the chart's time class.
    bool IsOfChartClass(const DrawingTool& tool) const;

    // Screen points of the tool's anchors. An anchor that cannot be given a
    // row (no bars of the chart's class, no such window) keeps the row of the
    // anchor before it.
    ToolAnchors MapToolAnchors(const DrawingTool& tool);
    // The price pane for a price-pane tool, else the tool's window (empty
    // when the window is missing, which hides the tool).
    CRect ClipRectOf(const DrawingTool& tool, const ToolAnchors& anchors) const;
    // Replaces the clip region with the rectangle.
    void ClipTo(const CRect& rect);

    // Empties and refills the tool's handle list; a selected tool gets its
    // 4 by 4 squares in the foreground colour.
    void SetHandles(DrawingTool& tool, const std::vector<CPoint>& handles);
    void DrawHandleSquare(const CPoint& point, COLORREF color);

    // Half-circle brackets of radius 7 round the point, one per side bit.
    void DrawLabelBrackets(int x, int y, int sides);
    // The text centred 9 pixels above (LABEL_ABOVE) or below (LABEL_BELOW) the point.
    void DrawPointLabel(int x, int y, const std::string& text, int side);

    // The drawing objects of the tool's style.
    static void MakePen(CPen& pen, const LOGPEN& style);
    static void MakeGeometricPen(CPen& pen, UINT style, const LOGPEN& from);
    static void MakePointFont(CFont& font, const LOGFONT& from, CDC* dc = nullptr);
    // The point font of the record, made once per paint (at the screen's
    // resolution, or at the painted context's with forContext).
    CFont* PointFont(const LOGFONT& from, CDC* forContext = nullptr);

    CDC& Dc() { return m_dc; }
    ToolChartView& Chart() { return m_chart; }

private:
    void MapAnchorRow(const DrawingTool& tool, size_t index, ToolAnchors& anchors, int& y);

    struct CachedFont {
        LOGFONT key;
        bool forContext;
        std::unique_ptr<CFont> font;
    };

    CDC& m_dc;
    ToolChartView& m_chart;
    std::vector<CachedFont> m_fonts;
};

// The opening the renderers share: the tool's anchors on the screen, the
// device context's state saved until the scope ends, output clipped to the
// tool's pane, and a pen made from the tool's foreground style selected.
// Drawing objects the renderer selects itself are declared before the scope,
// so that they outlive their selection.
class ToolScope {
public:
    enum class Pen {
        Plain,      // the style's pen as stored
        Geometric,  // a geometric pen of the style's style, width and colour
        None,       // no pen: the renderer makes its own
    };

    ToolScope(ToolPainter& painter, DrawingTool& tool, Pen pen = Pen::Plain);

    ToolAnchors anchors;
    std::vector<CPoint>& Points() { return anchors.points; }

private:
    CPen m_pen;
    DcStateGuard m_state;
};

// Which of two consecutive points takes the upper label or bracket: the one
// higher on the screen; with equal rows the second.
void SegmentLabelSides(const CPoint& a, const CPoint& b, int& sideA, int& sideB);

// The polyline of the multi-point tools is drawn when the tool is selected,
// when it always shows its lines, or when it shows neither texts nor arcs.
bool ToolLinesShown(const DrawingTool& tool);
