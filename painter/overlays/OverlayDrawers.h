// The price-pane overlays, each drawn from the chart's settings and its
// computed overlay series; DrawOverlays calls them by the show flags.
#pragma once

#include "foundation/PriceBar.h"

#include <vector>

struct PaintContext;

namespace painter::overlays {

// Averaged lines: 0 to 5 the moving averages 1 to 6, 7 and 8 the 10x8
// channel, 9 and 10 the 3x3 channel.
void DrawAverageLine(PaintContext& context, long currentBar, int line);
void DrawMovingAverages(PaintContext& context, long currentBar);
void DrawMAC10x8(PaintContext& context, long currentBar);
void DrawMAC3x3(PaintContext& context, long currentBar);
void DrawMAX(PaintContext& context, long currentBar);

void DrawBollinger(PaintContext& context, long currentBar);
void DrawDonchian(PaintContext& context, long currentBar);
void DrawKeltner(PaintContext& context, long currentBar);
void DrawAlligator(PaintContext& context, long currentBar);

// The Parabolic SAR marks (rlglForm false: style from the settings) or the
// Red Light Green Light overlay's blue light (rlglForm true, in that style).
void DrawParabolicSAR(PaintContext& context, long currentBar, bool rlglForm, int style);
void DrawRLGL(PaintContext& context, long currentBar);

void DrawPivotPoints(PaintContext& context, long currentBar);
// Also sets the paint's zig-zag stop value.
void DrawZigZag(PaintContext& context, long currentBar);

void DrawRibbonOverlay(PaintContext& context, long currentBar);
void DrawAdvantageLines(PaintContext& context, long currentBar);
// The Roduzoviv Avedo projection one bar after bar a: the average of the
// field's values over the period's bars and a projected next value. field:
// 0 closes, 1 highs, 2 lows.
double AdvantageProjection(const std::vector<PriceBar>& bars, long a, long period, int field);

void DrawCandlePatterns(PaintContext& context, long currentBar);

} // namespace painter::overlays
