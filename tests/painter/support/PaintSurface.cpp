#include "tests/painter/support/PaintSurface.h"

#include "platform/gdi/BackBuffer.h"

#include <QColor>

namespace qrn::test {

PaintSurface::PaintSurface(int width, int height, COLORREF fill) : PaintSurface(width, height, fill, 1.0) {}

PaintSurface::PaintSurface(int width, int height, COLORREF fill, double ratio)
    : m_image(BackBufferImage(QSize(width, height), ratio, QImage::Format_RGB32))
{
    m_image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    m_image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    m_dc = std::make_unique<CRecordingDC>(&m_image);
    m_dc->SetDpi(kDpi);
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
    for (int y = std::max(0, area.top); y < std::min(m_image.height(), area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(m_image.width(), area.right); ++x)
            n += Pixel(x, y) == color ? 1 : 0;
    return n;
}

} // namespace qrn::test
