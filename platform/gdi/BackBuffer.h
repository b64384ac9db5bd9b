// A back buffer: an image a window's part is drawn into before it is copied
// to the window. It holds the part's logical pixels at the screen's
// device-pixel ratio (ratio device pixels each way per logical pixel) and says
// so, so that a context over it draws in logical coordinates at the screen's
// own resolution, and copying it to the window at the same ratio is one to
// one: nothing is scaled, no text is blurred.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

// An image of `logical` pixels at `ratio` (at least one device pixel each
// way); ratio 1 when the ratio is not a finite positive number.
QImage BackBufferImage(QSize logical, qreal ratio, QImage::Format format);

// The logical size of an image: its size in device pixels over its ratio.
QSize LogicalSizeOf(const QImage& image);
// The device pixel of an image at a logical point: the point times the
// image's ratio, rounded; the point itself at ratio 1.
QPoint DevicePixelOf(const QImage& image, QPoint logical);
