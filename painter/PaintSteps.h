// The drawing steps of a paint, each a function of the paint's context.
// ChartPainter runs them in its fixed order, saving the device context's
// state before each and restoring it after.
#pragma once

#include "platform/core/WinTypes.h"

struct PaintContext;

namespace painter {

// The paint sequence.
void DrawIndicatorWindowBackgrounds(PaintContext& context);
void DrawToolFills(PaintContext& context);
void DrawTradingSessions(PaintContext& context);
void DrawVolumeByPrice(PaintContext& context);
void DrawPriceGrid(PaintContext& context);
void DrawTimeAxis(PaintContext& context);
void DrawPriceBars(PaintContext& context);
void DrawOverlays(PaintContext& context);
void DrawPriceLegend(PaintContext& context);
void DrawIndicatorWindows(PaintContext& context);
void DrawPriceAxis(PaintContext& context);
void DrawCursorLabels(PaintContext& context);
void DrawOrders(PaintContext& context);
void DrawTools(PaintContext& context);
void DrawSignalMarkers(PaintContext& context);
void DrawIndicatorWindowFrames(PaintContext& context);
void DrawTimeFrameTabs(PaintContext& context);
void DrawWatermark(PaintContext& context);

// Drawn by ChartPainter::Draw over everything: the caption and the product mark.
void DrawTitleBar(PaintContext& context);
void DrawMinimizeButton(PaintContext& context);
void DrawMaximizeButton(PaintContext& context);
void DrawCloseButton(PaintContext& context);
void DrawLogoBadge(PaintContext& context);

// Called by the price axis (twice per paint: once from each axis) and by the price axis.
void DrawZoomButtons(PaintContext& context);
void DrawOverlayTags(PaintContext& context);
// One zoom or scroll button glyph (frame 0 plus, 1 minus, 2 up/left, 3 down/right) and its outline.
void DrawAxisButton(PaintContext& context, int frame, const CRect& box);

} // namespace painter
