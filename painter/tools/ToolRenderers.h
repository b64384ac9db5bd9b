// The renderer of each drawing-tool kind, reached through the dispatch of
// ToolPainter. Each follows the frame the painter offers: it returns when the
// tool has too few anchors, maps the anchors, saves the device context, clips
// to the tool's pane, makes its own pens and fonts, rewrites the tool's
// handle list and restores the context.
#pragma once

#include "platform/core/WinTypes.h"

#include <vector>

class DrawingTool;
class ToolPainter;

namespace toolrender {

// The eight handles of a box: its corners and the middles of its sides.
std::vector<CPoint> BoxHandles(const CPoint& a, const CPoint& b);
// A coordinate cut toward zero within plus and minus 1e8; 0 for a value that is not a number.
int Trunc(double v);

// Crosshair (0) and line (1).
void DrawCrosshairTool(ToolPainter& painter, DrawingTool& tool);
void DrawLineTool(ToolPainter& painter, DrawingTool& tool);

// Multi-line (2) and head-and-shoulders (4).
void DrawMultiLineTool(ToolPainter& painter, DrawingTool& tool);
void DrawHeadShoulderTool(ToolPainter& painter, DrawingTool& tool);

// 1-2-3 (3).
void DrawOneTwoThreeTool(ToolPainter& painter, DrawingTool& tool);

// The box tools: channel (5), N% ruler (6), Gann fan fill (12), Fibonacci
// ruler (14), Fibonacci time zones (16), rectangle (22), circle (23), zoom (26).
void FillRectangleTool(ToolPainter& painter, DrawingTool& tool);
void DrawRectangleTool(ToolPainter& painter, DrawingTool& tool);
void DrawChannelLabels(ToolPainter& painter, const std::vector<CPoint>& points, DrawingTool& tool,
                       double studyValue);
void DrawPercentRulerLabels(ToolPainter& painter, const std::vector<CPoint>& points, DrawingTool& tool);
void DrawRectangleShape(ToolPainter& painter, const std::vector<CPoint>& points, DrawingTool& tool);
void FillCircleTool(ToolPainter& painter, DrawingTool& tool);
void DrawCircleShape(ToolPainter& painter, const std::vector<CPoint>& points, DrawingTool& tool);
void DrawZoomShape(ToolPainter& painter, const std::vector<CPoint>& points, DrawingTool& tool);

// Trend channel (7), wedge (8), trend fan (9).
void FillTrendChannelTool(ToolPainter& painter, DrawingTool& tool);
void DrawTrendChannelTool(ToolPainter& painter, DrawingTool& tool);
void FillWedgeTool(ToolPainter& painter, DrawingTool& tool);
void DrawWedgeTool(ToolPainter& painter, DrawingTool& tool);
void DrawMultiFanTool(ToolPainter& painter, DrawingTool& tool);

// Elliott wave (10) and dart (11).
void DrawElliotWaveTool(ToolPainter& painter, DrawingTool& tool);
void DrawDartTool(ToolPainter& painter, DrawingTool& tool);

// Gann fan (12) and pitchfork (13).
void DrawGannFanTool(ToolPainter& painter, DrawingTool& tool);
void DrawPitchForkTool(ToolPainter& painter, DrawingTool& tool);

// Fibonacci arc (15), time zones (16 and the ruler's), ruler (14).
void DrawFibArcTool(ToolPainter& painter, DrawingTool& tool);
void DrawFibTimeZoneTool(ToolPainter& painter, const std::vector<CPoint>& points, DrawingTool& tool,
                         const CPoint& origin);
void DrawFibRulerTool(ToolPainter& painter, const std::vector<CPoint>& points, DrawingTool& tool);

// Day calculator (17).
void DrawDayCalcTool(ToolPainter& painter, int currentBar, DrawingTool& tool);

// Arc (18), arrow (19), flag (20).
void DrawArcTool(ToolPainter& painter, DrawingTool& tool);
void DrawArrowTool(ToolPainter& painter, DrawingTool& tool);
void DrawFlagTool(ToolPainter& painter, DrawingTool& tool);

// Text (21).
void DrawTextTool(ToolPainter& painter, DrawingTool& tool);

// Dollar calculator (24) and risk/reward (25).
void DrawDollarCalcTool(ToolPainter& painter, DrawingTool& tool);
void DrawRiskRewardTool(ToolPainter& painter, DrawingTool& tool);

} // namespace toolrender
