// Pens: cosmetic one-pixel pens and geometric pens of any width, with the
// styles, end caps and joins of the classic drawing interface.
#pragma once

#include "platform/gdi/GdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr)
    {
        CreatePen(style, width, brush, styleCount, styles);
    }

    // Width 0 or 1: a cosmetic one-pixel pen of that style. Wider: a pen with
    // round caps and joins, drawn solid whatever dash style was asked for
    // (only PS_NULL and PS_INSIDEFRAME keep their meaning).
    BOOL CreatePen(int style, int width, COLORREF color);
    // The extended form: PS_GEOMETRIC pens keep their dash style (dashes scale
    // with the width) and use the given end cap and join; PS_COSMETIC pens are
    // one pixel wide. A null brush gives a null pen.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
    BOOL ExtCreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr)
    {
        return CreatePen(style, width, brush, styleCount, styles);
    }
    BOOL CreatePenIndirect(const LOGPEN* logPen);

    int GetLogPen(LOGPEN* logPen) const;
};
