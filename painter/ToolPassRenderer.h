// The two passes over a chart's drawing tools that the paint sequence runs:
// the fills, under the grid and the bars, and the outlines, labels and
// handles, over the bars and the orders. The tool renderers implement it.
#pragma once

class CChart;
class CDC;
class PainterHost;
struct PaintGeometry;
struct PaintValues;

struct ToolPassContext {
    CDC& dc;
    // The chart, whose tools receive their handle lists during the outline pass.
    CChart& chart;
    const PaintGeometry& geometry;
    const PainterHost& host;
    // The values earlier steps of this paint handed on (the studies' display scales live in the studies).
    const PaintValues& values;
    // The displayed bar the book's clock has reached.
    long currentBar;
};

class ToolPassRenderer {
public:
    virtual ~ToolPassRenderer() = default;
    // Paint step 2: the fills of the tools that have them.
    virtual void DrawToolFills(const ToolPassContext& context) = 0;
    // Paint step 14: every tool's lines, labels and handles; the tool under construction last.
    virtual void DrawTools(const ToolPassContext& context) = 0;
};
