/*
 * Loads a picture from an image file or draws a fixed flag, reports its physical size and paints
 * it into a device context. Files read from disk go through one process-wide cache keyed by path;
 * FromFile holds its mutex from lookup to return, decoding included, so one thread at a time reads
 * pictures. A failed or refused read is cached as a null image too, so a bad file is not decoded
 * again until its time or size changes or the cache is emptied.
 */
#include "painter/tools/ToolPicture.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <map>
#include <mutex>

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr int kDefaultDpi = 96;
constexpr int kMaxSide = 4096;           // larger pictures are refused, not decoded
constexpr size_t kMaxCachedPictures = 16;
constexpr double kMetresPerInch = 0.0254;

struct CachedPicture {
    qint64 modified = 0;
    qint64 size = 0;
    QImage image;
};

std::mutex& CacheLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, CachedPicture>& Cache()
{
    static std::map<std::string, CachedPicture> cache;
    return cache;
}

QImage ReadPicture(const QString& path)
{
    QImageReader reader(path);
    // By what the file holds, not its name: a ".dib" or ".rle" file is a
    // whole bitmap file, as a ".bmp" is, and a picture may carry another
    // picture kind's extension.
    reader.setDecideFormatFromContent(true);
    // Asked before decoding, so an oversized picture costs no pixel memory. A side of 4096 passes
    // and 4097 is refused, as is a file whose reader cannot tell its size beforehand.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A pennant on a pole, 32 by 32 pixels at 96 DPI.
QImage DrawBuiltInFlag()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // 96 / 0.0254 rounds to 3780 dots per metre, from which GetSizeHimetric makes 847 for the 32
    // pixels.
    image.setDotsPerMeterX(static_cast<int>(std::lround(kDefaultDpi / kMetresPerInch)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kDefaultDpi / kMetresPerInch)));
    QPainter p(&image);
    p.fillRect(2, 1, 2, 31, QColor(64, 64, 64));
    const QPoint pennant[] = {QPoint(4, 2), QPoint(30, 9), QPoint(4, 16)};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 20, 60));
    p.drawPolygon(pennant, 3);
    return image;
}

} // namespace

int HimetricToDevicePixels(int himetric, int dpi)
{
    // The product is taken in double, so a large size cannot overflow int. 847 at 96 DPI gives
    // 32.01, hence 32 pixels.
    return static_cast<int>(std::lround(static_cast<double>(himetric) * dpi / kHimetricPerInch));
}

ToolPicture ToolPicture::FromFile(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (path.empty() || !info.isFile())
        return {};
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    std::lock_guard held(CacheLock());
    auto& cache = Cache();
    const auto it = cache.find(path);
    // Both time and size must match; otherwise the file is read again and its entry replaced.
    if (it != cache.end() && it->second.modified == modified && it->second.size == info.size())
        return ToolPicture(it->second.image);
    // At 16 entries the whole cache goes. Pictures already handed out keep their pixels, because
    // QImage counts references to shared data.
    if (cache.size() >= kMaxCachedPictures)
        cache.clear();
    CachedPicture entry{modified, info.size(), ReadPicture(name)};
    cache[path] = entry;
    return ToolPicture(entry.image);
}

ToolPicture ToolPicture::BuiltIn()
{
    static const QImage flag = DrawBuiltInFlag();
    return ToolPicture(flag);
}

bool ToolPicture::GetSizeHimetric(CSize& size) const
{
    if (IsEmpty())
        return false;
    // An image without a resolution counts as 96 DPI, which also avoids a division by zero: 96
    // pixels then measure 2540.
    const double dpmX = m_image.dotsPerMeterX() > 0 ? m_image.dotsPerMeterX() : kDefaultDpi / kMetresPerInch;
    const double dpmY = m_image.dotsPerMeterY() > 0 ? m_image.dotsPerMeterY() : kDefaultDpi / kMetresPerInch;
    size.cx = static_cast<int>(std::lround(m_image.width() / (dpmX * kMetresPerInch) * kHimetricPerInch));
    size.cy = static_cast<int>(std::lround(m_image.height() / (dpmY * kMetresPerInch) * kHimetricPerInch));
    return true;
}

void ToolPicture::Render(CDC& dc, const CRect& rect) const
{
    // Only zero sides stop here; negative ones go on and are normalised before drawImage.
    if (IsEmpty() || rect.Width() == 0 || rect.Height() == 0)
        return;
    // Drawn over what lies below, so that transparent parts stay transparent,
    // within the context's clip box.
    QPainter* painter = dc.GetPainter();
    if (!painter) {
        // Declared before the memory context, so that it is destroyed after the context it is
        // selected into.
        CBitmap bitmap;
        bitmap.CreateFromImage(m_image);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        memory.SelectObject(&bitmap);
        dc.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, m_image.width(),
                      m_image.height(), SRCCOPY);
        return;
    }
    CRect clip;
    const int kind = dc.GetClipBox(&clip);
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An empty clip region becomes an explicit empty rectangle, so nothing is drawn. On RGN_ERROR
    // the painter keeps the clip it had.
    if (kind == NULLREGION)
        clip = CRect(0, 0, 0, 0);
    if (kind != RGN_ERROR)
        painter->setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
    CRect box = rect;
    box.NormalizeRect();
    painter->drawImage(QRect(box.left, box.top, box.Width(), box.Height()), m_image);
    painter->restore();
}
