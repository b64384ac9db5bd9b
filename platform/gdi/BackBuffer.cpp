/*
 * Converts between logical and device pixels using the ratio that each image carries with it.
 */
#include "platform/gdi/BackBuffer.h"

#include <algorithm>
#include <cmath>

QImage BackBufferImage(QSize logical, qreal ratio, QImage::Format format)
{
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = 1;
    // Rounds up so a fractional last pixel is still covered: 101 at ratio 1.25 is 126.25, giving
    // 127. Zero or negative sides give 1.
    const int width = std::max(1, static_cast<int>(std::ceil(std::max(0, logical.width()) * ratio)));
    const int height = std::max(1, static_cast<int>(std::ceil(std::max(0, logical.height()) * ratio)));
    QImage image(width, height, format);
    image.setDevicePixelRatio(ratio);
    return image;
}

QSize LogicalSizeOf(const QImage& image)
{
    return (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
}

QPoint DevicePixelOf(const QImage& image, QPoint logical)
{
    const qreal ratio = image.devicePixelRatio();
    if (ratio == 1)
        return logical;
    // Halves round away from zero: 3 at ratio 1.5 is 4.5, giving 5.
    return QPoint(static_cast<int>(std::lround(logical.x() * ratio)), static_cast<int>(std::lround(logical.y() * ratio)));
}
