// Paint steps 2 and 14: the drawing tools' two passes, handed to the tool renderer.
#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "painter/ToolPassRenderer.h"
#include "painter/tools/ChartToolPasses.h"

namespace painter {

namespace {

ToolPassContext MakeToolContext(PaintContext& context)
{
    return ToolPassContext{context.dc, context.chart, context.geometry, context.host, context.values,
                           context.currentBar};
}

// The host's renderer, else the painter's own (it keeps no state between paints).
ToolPassRenderer& RendererOf(const PaintContext& context)
{
    static ChartToolPasses ownRenderer;
    ToolPassRenderer* renderer = context.host.GetToolPassRenderer();
    return renderer ? *renderer : ownRenderer;
}

} // namespace

void DrawToolFills(PaintContext& context)
{
    RendererOf(context).DrawToolFills(MakeToolContext(context));
}

void DrawTools(PaintContext& context)
{
    RendererOf(context).DrawTools(MakeToolContext(context));
}

} // namespace painter
