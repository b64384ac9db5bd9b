// Overlays whose drawing is not built yet: they draw nothing.
#include "painter/overlays/OverlayDrawers.h"

namespace painter::overlays {

void DrawParabolicSAR(PaintContext&, long, bool, int) {}
void DrawRLGL(PaintContext&, long) {}
void DrawPivotPoints(PaintContext&, long) {}
void DrawZigZag(PaintContext&, long) {}
void DrawRibbonOverlay(PaintContext&, long) {}
void DrawAdvantageLines(PaintContext&, long) {}

} // namespace painter::overlays
