// A back buffer for paint tests: a QImage at 96 DPI with a recording device
// context over it, so a test can probe pixels and look up every text drawn.
#pragma once

#include "platform/gdi/RecordingDC.h"

#include <QImage>

#include <memory>
#include <string>

namespace qrn::test {

class PaintSurface {
public:
    static constexpr int kDpi = 96;

    PaintSurface(int width, int height, COLORREF fill = RGB(255, 0, 255));
    // A surface of that many logical pixels at a device-pixel ratio (a
    // screen scaled by that factor): drawn in logical pixels, held in device ones.
    PaintSurface(int width, int height, COLORREF fill, double ratio);

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    CRecordingDC& Dc() { return *m_dc; }
    CRect Rect() const;
    COLORREF Pixel(int x, int y) const;
    // Fills the whole image (and forgets the records).
    void Clear(COLORREF fill);
    // Counts the pixels of that colour inside the rectangle.
    int CountPixels(const CRect& area, COLORREF color) const;
    // Counts the pixels inside the rectangle that are no blend of the two
    // colours (a text's smoothed edges blend its colour into what is under it).
    int CountPixelsOffBlend(const CRect& area, COLORREF from, COLORREF to) const;
    // The box a TextOut record's text covers, measured in its own font.
    CRect TextBox(const DcRecord& r);

private:
    QImage m_image;
    std::unique_ptr<CRecordingDC> m_dc;
};

} // namespace qrn::test
