// A white image to draw into and pixel probes for the drawing-layer tests.
#pragma once

#include "platform/core/WinTypes.h"

#include <QImage>

#include <functional>

namespace gditest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

inline QImage WhiteImage(int w = 64, int h = 64)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline COLORREF At(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Number of pixels for which the test holds.
inline int Count(const QImage& image, const std::function<bool(int x, int y, COLORREF c)>& test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(x, y, At(image, x, y)))
                ++n;
    return n;
}

// Pixels that are not white.
inline int Inked(const QImage& image, const std::function<bool(int x, int y)>& where)
{
    return Count(image, [&](int x, int y, COLORREF c) { return c != kWhite && where(x, y); });
}

} // namespace gditest
