// Steps of the paint sequence whose drawing is not built yet: they draw nothing.
#include "painter/PaintSteps.h"

namespace painter {

void DrawIndicatorWindowBackgrounds(PaintContext&) {}
void DrawTradingSessions(PaintContext&) {}
void DrawVolumeByPrice(PaintContext&) {}
void DrawOverlays(PaintContext&) {}
void DrawPriceLegend(PaintContext&) {}
void DrawIndicatorWindows(PaintContext&) {}
void DrawOrders(PaintContext&) {}
void DrawSignalMarkers(PaintContext&) {}
void DrawIndicatorWindowFrames(PaintContext&) {}

} // namespace painter

namespace painter {

void DrawPriceGrid(PaintContext&) {}
void DrawTimeAxis(PaintContext&) {}
void DrawPriceAxis(PaintContext&) {}
void DrawCursorLabels(PaintContext&) {}
void DrawTimeFrameTabs(PaintContext&) {}
void DrawWatermark(PaintContext&) {}
void DrawLogoBadge(PaintContext&) {}
void DrawZoomButtons(PaintContext&) {}
void DrawOverlayTags(PaintContext&) {}
void DrawAxisButton(PaintContext&, int, const CRect&) {}

} // namespace painter
