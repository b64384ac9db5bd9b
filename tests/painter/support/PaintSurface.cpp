/*
 * Builds a 96 DPI image with a recording device context drawing into it, and answers questions
 * about what was painted: single pixels, pixel counts in a rectangle, and the box of a recorded
 * text. Drawing goes through the context, which is given a pointer to the image, while the pixel
 * reads go straight to the image. So Rect speaks in logical pixels, and Pixel and the two counts
 * in device ones; at a ratio of 1 these are the same.
 */
#include "tests/painter/support/PaintSurface.h"

#include "platform/gdi/BackBuffer.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace qrn::test {

PaintSurface::PaintSurface(int width, int height, COLORREF fill) : PaintSurface(width, height, fill, 1.0) {}

PaintSurface::PaintSurface(int width, int height, COLORREF fill, double ratio)
    : m_image(BackBufferImage(QSize(width, height), ratio, QImage::Format_RGB32))
{
    // Qt keeps the resolution in dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    m_image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    m_image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    m_dc = std::make_unique<CRecordingDC>(&m_image);
    m_dc->SetDpi(kDpi);
    // Comes last because Clear also empties the records, so the context must exist by then.
    Clear(fill);
}

CRect PaintSurface::Rect() const
{
    const QSize size = LogicalSizeOf(m_image);
    return CRect(0, 0, size.width(), size.height());
}

COLORREF PaintSurface::Pixel(int x, int y) const
{
    const QRgb p = m_image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void PaintSurface::Clear(COLORREF fill)
{
    m_image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    m_dc->ClearRecords();
}

int PaintSurface::CountPixels(const CRect& area, COLORREF color) const
{
    int n = 0;
    // Clipped to the image, so a rectangle may hang over the edge; one wholly outside counts 0.
    for (int y = std::max(0, area.top); y < std::min(m_image.height(), area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(m_image.width(), area.right); ++x)
            n += Pixel(x, y) == color ? 1 : 0;
    return n;
}

namespace {

// Whether the pixel lies on the line from one colour to the other, a few steps either side.
bool IsBlend(COLORREF pixel, COLORREF from, COLORREF to)
{
    constexpr int kSlack = 8;
    const int p[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    const int a[3] = {GetRValue(from), GetGValue(from), GetBValue(from)};
    const int b[3] = {GetRValue(to), GetGValue(to), GetBValue(to)};
    // The channel that changes most gives the position t on the line. From white to blue that is
    // red: (128, 128, 255) gives t near 0.5 and passes, while (128, 255, 255) gives the same t but
    // is 127 off in green.
    int widest = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(b[c] - a[c]) > std::abs(b[widest] - a[widest]))
            widest = c;
    const int span = b[widest] - a[widest];
    // Equal colours have no span; t is then 0 and the pixel must lie within the slack of that one
    // colour.
    const double t = span == 0 ? 0.0 : std::clamp(static_cast<double>(p[widest] - a[widest]) / span, 0.0, 1.0);
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - (a[c] + t * (b[c] - a[c]))) > kSlack)
            return false;
    return true;
}

} // namespace

int PaintSurface::CountPixelsOffBlend(const CRect& area, COLORREF from, COLORREF to) const
{
    int n = 0;
    for (int y = std::max(0, area.top); y < std::min(m_image.height(), area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(m_image.width(), area.right); ++x)
            n += IsBlend(Pixel(x, y), from, to) ? 0 : 1;
    return n;
}

CRect PaintSurface::TextBox(const DcRecord& r)
{
    CFont font;
    font.CreateFontIndirect(&r.font);
    CFont* old = m_dc->SelectObject(&font);
    const CSize size = m_dc->GetTextExtent(r.text);
    // The old font goes back before the local one is destroyed at the end of the scope.
    m_dc->SelectObject(old);
    return CRect(r.points.front(), size);
}

} // namespace qrn::test
