// The charts of the chart pane as a screenshot shows them, found by their
// captions: the active chart's dark blue band, the others' grey one.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <vector>

namespace qrn::test {

inline constexpr QRgb kActiveCaption = qRgb(0, 0, 205);
inline constexpr QRgb kInactiveCaption = qRgb(128, 128, 128);

// The chart captions inside `window`: bands of rows, each holding a run of a
// caption's colour longer than any text or line of that colour.
inline std::vector<QRect> ChartCaptions(const QImage& shot, const QRect& window)
{
    constexpr int kLeastRun = 200;
    std::vector<QRect> captions;
    const QRect inside = window & shot.rect();
    bool inBand = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QRect longest;
        for (int x = inside.left(); x <= inside.right();) {
            const QRgb colour = shot.pixel(x, y);
            int end = x;
            while (end <= inside.right() && shot.pixel(end, y) == colour)
                ++end;
            if ((colour == kActiveCaption || colour == kInactiveCaption) && end - x > longest.width())
                longest = QRect(x, y, end - x, 1);
            x = end;
        }
        const bool caption = longest.width() >= kLeastRun;
        if (caption && inBand)
            captions.back() |= longest;
        else if (caption)
            captions.push_back(longest);
        inBand = caption;
    }
    return captions;
}

} // namespace qrn::test
