// Paint steps 2 and 14: the drawing tools' two passes, handed to the tool renderer.
#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "painter/ToolPassRenderer.h"

namespace painter {

namespace {

ToolPassContext MakeToolContext(PaintContext& context)
{
    return ToolPassContext{context.dc, context.chart, context.geometry, context.host, context.values,
                           context.currentBar};
}

} // namespace

void DrawToolFills(PaintContext& context)
{
    if (ToolPassRenderer* renderer = context.host.GetToolPassRenderer())
        renderer->DrawToolFills(MakeToolContext(context));
}

void DrawTools(PaintContext& context)
{
    if (ToolPassRenderer* renderer = context.host.GetToolPassRenderer())
        renderer->DrawTools(MakeToolContext(context));
}

} // namespace painter
