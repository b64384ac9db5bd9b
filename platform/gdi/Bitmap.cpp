/*
 * Creates 32-bit bitmaps from a size, an image or a resource number. LoadMappedBitmap builds on
 * LoadBitmap, which builds on CreateFromImage. Each path checks the size and calls SetImpl only at
 * the end, so a failed creation leaves the object with what it held. Registered images live in a
 * process-wide map behind a mutex.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/GdiImpl.h"

#include <QImage>

#include <map>
#include <mutex>

namespace gdi {

namespace {

constexpr int kMaxBitmapSide = 32767;
// 2^28 pixels is a square of 16384 by 16384, so two sides within the side limit can still be too
// large together.
constexpr qint64 kMaxBitmapPixels = qint64(1) << 28;

// A function-local static is built on first use, so images can be registered even during static
// initialisation.
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::map<UINT, QImage>& Registry()
{
    static std::map<UINT, QImage> r;
    return r;
}

// The lock covers only the map lookup, not the loading from Qt resources. The image is returned by
// value, so it outlives a later unregistering; a null image means nothing was found.
QImage FindResource(UINT id)
{
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto it = Registry().find(id);
        if (it != Registry().end())
            return it->second;
    }
    for (const char* ext : {"png", "bmp"}) {
        QImage image(QStringLiteral(":/bitmaps/%1.%2").arg(id).arg(QLatin1String(ext)));
        if (!image.isNull())
            return image;
    }
    return QImage();
}

bool SizeIsSane(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           qint64(width) * height <= kMaxBitmapPixels;
}

} // namespace

void RegisterBitmapResource(UINT resourceId, const QImage& image)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry()[resourceId] = image;
}

void UnregisterBitmapResource(UINT resourceId)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().erase(resourceId);
}

} // namespace gdi

BOOL CBitmap::CreateBitmap(int width, int height)
{
    // A zero-sized bitmap is one pixel, as on the classic interface.
    if (width == 0 || height == 0)
        width = height = 1;
    if (!gdi::SizeIsSane(width, height))
        return FALSE;
    auto b = std::make_shared<gdi::BitmapImpl>();
    b->image = QImage(width, height, QImage::Format_RGB32);
    if (b->image.isNull())
        return FALSE;
    // A new QImage has uninitialised pixels.
    b->image.fill(Qt::black);
    SetImpl(std::move(b));
    return TRUE;
}

// The context is not consulted: every bitmap here has the same 32-bit format.
BOOL CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height)
{
    return CreateBitmap(width, height);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    // An unknown resource number arrives here as a null image, which is how LoadBitmap comes to
    // fail.
    if (image.isNull() || !gdi::SizeIsSane(image.width(), image.height()))
        return FALSE;
    auto b = std::make_shared<gdi::BitmapImpl>();
    b->image = image.convertToFormat(QImage::Format_RGB32);
    SetImpl(std::move(b));
    return TRUE;
}

BOOL CBitmap::LoadBitmap(UINT resourceId)
{
    return CreateFromImage(gdi::FindResource(resourceId));
}

BOOL CBitmap::LoadMappedBitmap(UINT resourceId, UINT /*flags*/, const COLORMAP* colorMap, int mapSize)
{
    if (!LoadBitmap(resourceId))
        return FALSE;
    if (!colorMap || mapSize <= 0)
        return TRUE;
    QImage& image = *GetImage();
    for (int y = 0; y < image.height(); ++y) {
        // The image may still share its pixels with the registered one; the non-const scanLine
        // detaches it first, so the recolouring stays in this bitmap.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Converted because COLORREF and QRgb order their colour channels differently.
            const COLORREF c = gdi::FromQRgb(line[x]);
            for (int i = 0; i < mapSize; ++i) {
                // Compares the original colour and stops at the first match, so a map of A to B
                // and B to A swaps the two instead of chaining.
                if (colorMap[i].from == c) {
                    const COLORREF to = colorMap[i].to;
                    line[x] = qRgb(GetRValue(to), GetGValue(to), GetBValue(to));
                    break;
                }
            }
        }
    }
    return TRUE;
}

// The pointer refers into the shared implementation object, so it is valid only while that object
// lives, and drawing through it changes the bitmap.
QImage* CBitmap::GetImage() const
{
    auto* b = static_cast<gdi::BitmapImpl*>(Impl().get());
    if (!b || b->kind != gdi::ObjectKind::Bitmap)
        return nullptr;
    return &b->image;
}

int CBitmap::GetBitmap(BITMAP* bitmap) const
{
    const QImage* image = GetImage();
    if (!image || !bitmap)
        return 0;
    bitmap->bmType = 0;
    bitmap->bmWidth = image->width();
    bitmap->bmHeight = image->height();
    bitmap->bmWidthBytes = static_cast<LONG>(image->bytesPerLine());
    bitmap->bmPlanes = 1;
    bitmap->bmBitsPixel = 32;
    // The pixels are not exposed through this structure; GetImage gives access to them.
    bitmap->bmBits = nullptr;
    return static_cast<int>(sizeof(BITMAP));
}

CSize CBitmap::GetSize() const
{
    const QImage* image = GetImage();
    return image ? CSize(image->width(), image->height()) : CSize();
}
