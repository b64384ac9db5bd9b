// Kinds whose renderers are still to come draw nothing yet.
#include "painter/tools/ToolRenderers.h"

namespace toolrender {

void DrawFibArcTool(ToolPainter&, DrawingTool&) {}
void DrawFibTimeZoneTool(ToolPainter&, const std::vector<CPoint>&, DrawingTool&, const CPoint&) {}
void DrawFibRulerTool(ToolPainter&, const std::vector<CPoint>&, DrawingTool&) {}
void DrawDayCalcTool(ToolPainter&, int, DrawingTool&) {}
void DrawArcTool(ToolPainter&, DrawingTool&) {}
void DrawArrowTool(ToolPainter&, DrawingTool&) {}
void DrawFlagTool(ToolPainter&, DrawingTool&) {}
void DrawTextTool(ToolPainter&, DrawingTool&) {}
void DrawDollarCalcTool(ToolPainter&, DrawingTool&) {}
void DrawRiskRewardTool(ToolPainter&, DrawingTool&) {}

} // namespace toolrender
