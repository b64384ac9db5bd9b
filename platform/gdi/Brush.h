// Solid and null brushes.
#pragma once

#include "platform/gdi/GdiObject.h"

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }

    BOOL CreateSolidBrush(COLORREF color);
    // BS_SOLID and BS_NULL; hatched and pattern brushes are not supported.
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);

    int GetLogBrush(LOGBRUSH* logBrush) const;
};
