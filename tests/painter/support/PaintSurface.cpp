#include "tests/painter/support/PaintSurface.h"

#include <QColor>

namespace qrn::test {

PaintSurface::PaintSurface(int width, int height, COLORREF fill) : m_image(width, height, QImage::Format_RGB32)
{
    m_image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    m_image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    m_dc = std::make_unique<CRecordingDC>(&m_image);
    m_dc->SetDpi(kDpi);
    Clear(fill);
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
