// What a widget shows at a screen's device-pixel ratio (its grab, in device
// pixels) against a drawing made straight at that resolution: a part drawn
// at the ratio and copied one to one matches it pixel for pixel; a part drawn
// at one device pixel per logical pixel and then stretched has columns and
// rows doubled and smeared, and does not.
#pragma once

#include "platform/gdi/DC.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace qrn::test {

// An image of `logical` pixels at `ratio` device pixels each way, filled with
// the background, with what `draw` draws into it through a context in
// logical coordinates.
inline QImage DrawnAtRatio(QSize logical, qreal ratio, QColor background, const std::function<void(CDC&)>& draw)
{
    QImage image(static_cast<int>(std::ceil(logical.width() * ratio)),
                 static_cast<int>(std::ceil(logical.height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    {
        CDC dc(&image);
        draw(dc);
    }
    return image;
}

// The device pixels where a logical point falls.
inline QPoint DevicePoint(QPoint logical, qreal ratio)
{
    return QPoint(static_cast<int>(std::lround(logical.x() * ratio)), static_cast<int>(std::lround(logical.y() * ratio)));
}

// The pixels of `drawn` (but for its outermost ring, where a neighbour's edge
// may fall) that differ by more than a small tolerance from `shown` with
// drawn's top left at `at`; the least over shifts of one device pixel each
// way, as a logical position may fall between two device pixels.
inline int DifferingDevicePixels(const QImage& shown, QPoint at, const QImage& drawn)
{
    constexpr int kTolerance = 24;
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = drawn.convertToFormat(QImage::Format_RGB32);
    int least = std::numeric_limits<int>::max();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int differing = 0;
            for (int y = 1; y + 1 < b.height(); ++y) {
                for (int x = 1; x + 1 < b.width(); ++x) {
                    const QPoint on(at.x() + dx + x, at.y() + dy + y);
                    if (!a.rect().contains(on)) {
                        ++differing;
                        continue;
                    }
                    const QRgb p = a.pixel(on), q = b.pixel(x, y);
                    if (std::abs(qRed(p) - qRed(q)) > kTolerance || std::abs(qGreen(p) - qGreen(q)) > kTolerance ||
                        std::abs(qBlue(p) - qBlue(q)) > kTolerance)
                        ++differing;
                }
            }
            least = std::min(least, differing);
        }
    }
    return least;
}

// The pixels of the image in another colour than its most common one (its
// background): its ink.
inline int InkPixels(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y) & 0xFFFFFF];
    int background = 0;
    for (const auto& [colour, count] : counts)
        background = std::max(background, count);
    return rgb.width() * rgb.height() - background;
}

// Expects the widget to show, in `area` (logical), what `draw` draws
// straight at the widget's device-pixel ratio: grabbed in device pixels and
// differing in no more than a twentieth of the drawing's ink (an edge that
// falls between two device pixels; stretched, a
// drawing differs in about every second pixel of its ink; copied one to one,
// in none). On a failure both pictures are saved as `file`-shown.png and
// `file`-straight.png.
inline void ExpectShownAtTheScreensResolution(QWidget& widget, QRect area, QColor background,
                                              const std::function<void(CDC&)>& draw, const std::string& file)
{
    constexpr int kDifferingInkShare = 20;
    const qreal ratio = widget.devicePixelRatioF();
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.size(), (QSizeF(widget.size()) * ratio).toSize()) << "not grabbed in device pixels";
    const QImage straight = DrawnAtRatio(area.size(), ratio, background, draw);
    const int ink = InkPixels(straight);
    ASSERT_GT(ink, 20) << "nothing drawn to compare";
    const int differing = DifferingDevicePixels(shown, DevicePoint(area.topLeft(), ratio), straight);
    EXPECT_LE(differing, ink / kDifferingInkShare)
        << differing << " device pixels differ, against " << ink << " of ink, at ratio " << ratio;
    if (::testing::Test::HasFailure()) {
        shown.save(QString::fromStdString(file + "-shown.png"));
        straight.save(QString::fromStdString(file + "-straight.png"));
    }
}

} // namespace qrn::test
