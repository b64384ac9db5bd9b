// Counts of the pixels of a part of a screenshot that the whole-program
// tests look for: text darker than a grey, white text, and coloured bars.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>

namespace qrn::test {

// The pixels of `rect` darker than the grey `below`.
inline int DarkPixels(const QImage& shot, const QRect& rect, int below)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < below ? 1 : 0;
    return dark;
}

// The pixels of `rect` of a plain colour, not a grey: bars, not text.
inline int ColouredPixels(const QImage& shot, const QRect& rect)
{
    int coloured = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
            coloured += spread > 80 ? 1 : 0;
        }
    return coloured;
}

} // namespace qrn::test
