// Fonts from LOGFONT records. Point fonts take their height in tenths of a
// point and convert it to pixels at the device context's resolution.
#pragma once

#include "platform/gdi/GdiObject.h"

class CDC;
class QFont;

class CFont : public CGdiObject {
public:
    // lfHeight in pixels: negative for the character (em) height, positive for the cell height.
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    // lfHeight in tenths of a point, at the resolution of dc (the screen when null):
    // the pixel height is -MulDiv(dpi, tenths, 720).
    BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    BOOL CreatePointFont(int pointSizeTenths, const char* faceName, CDC* dc = nullptr);

    int GetLogFont(LOGFONT* logFont) const;
};

namespace gdi {

// The pixel height of a point font of that many tenths of a point at that resolution.
int PointFontHeight(int tenths, int dpi);

// The Qt font a LOGFONT (pixel height) stands for.
QFont ToQFont(const LOGFONT& logFont);

} // namespace gdi
