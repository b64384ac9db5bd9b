// Regions: sets of pixels used to fill and to clip. Right and bottom edges
// lie outside a rectangle region, and polygon regions follow their fill mode.
#pragma once

#include "platform/gdi/GdiObject.h"

class QRegion;

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // Sets this region (which must exist) to a combination of two others.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const;
    int GetRgnBox(RECT* rect) const;

    // The pixels (an empty region when the region was not created).
    QRegion GetRegion() const;
    BOOL CreateFromRegion(const QRegion& region);
};
