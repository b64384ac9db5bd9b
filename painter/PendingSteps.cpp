// Steps of the paint sequence whose drawing is not built yet: they draw nothing.
#include "painter/PaintSteps.h"

namespace painter {

void DrawIndicatorWindowBackgrounds(PaintContext&) {}
void DrawIndicatorWindows(PaintContext&) {}
void DrawIndicatorWindowFrames(PaintContext&) {}

} // namespace painter
