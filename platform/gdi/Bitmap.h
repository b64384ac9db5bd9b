// Bitmaps: 32-bit images that memory device contexts draw into, and the
// program's bitmap resources, loaded with an optional exact colour map.
#pragma once

#include "platform/gdi/GdiObject.h"

class CDC;
class QImage;

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height);
    // A bitmap holding a copy of the image.
    BOOL CreateFromImage(const QImage& image);
    // The bitmap resource of that id (see gdi::RegisterBitmapResource).
    BOOL LoadBitmap(UINT resourceId);
    // As LoadBitmap, with every pixel of exactly a map entry's `from` colour
    // replaced by its `to` colour.
    BOOL LoadMappedBitmap(UINT resourceId, UINT flags = 0, const COLORMAP* colorMap = nullptr, int mapSize = 0);

    int GetBitmap(BITMAP* bitmap) const;
    CSize GetSize() const;
    // The pixels (null when the bitmap was not created).
    QImage* GetImage() const;
};

namespace gdi {

// Bitmap resources are looked up first among the registered images, then in
// the Qt resources as ":/bitmaps/<id>.png" and ":/bitmaps/<id>.bmp".
void RegisterBitmapResource(UINT resourceId, const QImage& image);
void UnregisterBitmapResource(UINT resourceId);

} // namespace gdi
