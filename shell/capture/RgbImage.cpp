/*
 * Checks that a picture's size and bytes agree, and copies Qt images into its packed rows.
 */
#include "shell/capture/RgbImage.h"

#include <QImage>

#include <cstring>

bool RgbImage::IsValid() const
{
    return width > 0 && height > 0 && rows.size() == Stride() * static_cast<std::size_t>(height);
}

RgbImage RgbImageFromQImage(const QImage& image)
{
    RgbImage rgb;
    if (image.isNull())
        return rgb;
    const QImage converted = image.convertToFormat(QImage::Format_RGB888);
    rgb.width = converted.width();
    rgb.height = converted.height();
    rgb.rows.resize(rgb.Stride() * static_cast<std::size_t>(rgb.height));
    // QImage aligns each scan line to four bytes: at width 5 a line takes 16 bytes but the stride
    // is 15. Copying row by row leaves the padding out.
    for (int y = 0; y < rgb.height; ++y)
        std::memcpy(rgb.rows.data() + rgb.Stride() * static_cast<std::size_t>(y), converted.constScanLine(y), rgb.Stride());
    return rgb;
}
