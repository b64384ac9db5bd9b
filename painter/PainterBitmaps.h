// The painter's bitmap resources, drawn by the program itself: the caption
// button glyphs, the two axis-button strips and the product mark.
#pragma once

#include "platform/core/WinTypes.h"

namespace painter {

// Caption glyphs, 16 x 16, black on white.
constexpr UINT IDB_CLOSE = 1132;
constexpr UINT IDB_MAXIMIZE = 1228;
constexpr UINT IDB_MINIMIZE = 1229;
constexpr UINT IDB_RESTORE = 1230;
// Axis-button strips, 80 x 10: frames plus, minus, up or left, down or right.
constexpr UINT IDB_TIME_AXIS_BUTTONS = 1416;
constexpr UINT IDB_PRICE_AXIS_BUTTONS = 1417;
// The product mark, 47 x 22: a frame round three bars on a magenta key,
// which also fills the frame.
constexpr UINT IDB_PRODUCT_MARK = 1414;
constexpr COLORREF kMarkKeyColor = RGB(255, 0, 255);

// Registers the bitmaps above with the device-context layer (once per process).
void RegisterPainterBitmaps();

} // namespace painter
