/*
 * Supplies a fixed palette for system colours, one screen resolution shared by the whole process,
 * and the conversion of floating-point positions to bounded integer coordinates.
 */
#include "platform/gdi/GdiDefs.h"

#include <algorithm>
#include <atomic>
#include <cmath>

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    default: return RGB(0, 0, 0);
    }
}

namespace gdi {

namespace {

std::atomic<int> g_screenDpi{96};

} // namespace

int ScreenDpi()
{
    return g_screenDpi.load(std::memory_order_relaxed);
}

void SetScreenDpi(int dpi)
{
    // Out-of-range values are pulled in: 10 is stored as 24, so readers never get zero.
    g_screenDpi.store(std::clamp(dpi, 24, 1200), std::memory_order_relaxed);
}

bool ToDeviceCoordinate(double value, int& out)
{
    if (!std::isfinite(value))
        return false;
    // Limits before the cast, since converting a double beyond the range of int is undefined; the
    // cast then truncates towards zero.
    const double limited = std::clamp(value, double(-kMaxCoordinate), double(kMaxCoordinate));
    out = static_cast<int>(limited);
    return true;
}

bool ToDevicePoint(double x, double y, CPoint& out)
{
    // Locals keep out untouched when either coordinate is not finite.
    int px = 0, py = 0;
    if (!ToDeviceCoordinate(x, px) || !ToDeviceCoordinate(y, py))
        return false;
    out = CPoint(px, py);
    return true;
}

} // namespace gdi
