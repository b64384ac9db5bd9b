// Colour conversions between RGB and hue, lightness and saturation on the
// shell's integer scale (0..240), and the shades built on them.
#pragma once

#include "platform/core/WinTypes.h"

constexpr WORD HLSMAX = 240;

void ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation);
COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation);
// Moves the luminance by n: with scale set n is in tenths of a percent of
// the luminance range (L + n * 240 / 1000), otherwise in luminance units.
// The result is kept within 0..240; hue and saturation stay.
COLORREF ColorAdjustLuma(COLORREF rgb, int n, BOOL scale);

namespace gdi {

// The shade of a colour whose luminance moves by k towards the middle of the
// range: up when it is 120 or less, down otherwise (kept within 0..240).
COLORREF ShadeColor(COLORREF rgb, int k);

} // namespace gdi
