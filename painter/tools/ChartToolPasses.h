// The paint sequence's two tool passes over a CChart: the fills and the
// outlines of its drawing tools, through the renderers of painter/tools.
// The painter uses it whenever its host names no renderer of its own.
#pragma once

#include "painter/ToolPassRenderer.h"
#include "painter/tools/ToolChartView.h"

class ChartToolPasses : public ToolPassRenderer {
public:
    void DrawToolFills(const ToolPassContext& context) override;
    void DrawTools(const ToolPassContext& context) override;

    // What the calculators show: the data mode, the book and its account's size.
    static ToolAccountInfo AccountOf(const ToolPassContext& context);
};
