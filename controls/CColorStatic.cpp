/*
 * Shows a label in chosen colours and font by way of its Qt palette. Each setter stores its value
 * and calls RepaintNow, where CtlColor rebuilds palette and font from the stored fields before the
 * label is redrawn.
 */
#include "controls/CColorStatic.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/gdi/Font.h"

#include <cstring>

int ColorStaticFontHeight(int tenths, int dpi)
{
    // 100 tenths at 96 dpi give -13; the minus sign asks for character height, not cell height.
    return -MulDiv(dpi, tenths, 720);
}

CColorStatic::CColorStatic(QWidget* parent) : CColorStatic(QString(), parent) {}

CColorStatic::CColorStatic(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_bkColor(SystemColor(COLOR_BTNFACE))
{
    m_font.lfHeight = 100;
    m_font.lfWeight = FW_BOLD;
    std::strncpy(m_font.lfFaceName, "Arial", LF_FACESIZE - 1);
    setAutoFillBackground(true);
    CtlColor();
}

void CColorStatic::SetTextColor(COLORREF color)
{
    m_textColor = color;
    RepaintNow();
}

void CColorStatic::SetBkColor(COLORREF color)
{
    m_bkColor = color;
    RepaintNow();
}

void CColorStatic::SetLogFont(LOGFONT font)
{
    m_font = font;
    m_font.lfFaceName[LF_FACESIZE - 1] = '\0';
    RepaintNow();
}

void CColorStatic::GetLogFont(LOGFONT* font) const
{
    if (font)
        *font = m_font;
}

void CColorStatic::RepaintNow()
{
    CtlColor();
    repaint();
}

void CColorStatic::CtlColor()
{
    QPalette p = palette();
    const auto toQ = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    p.setColor(QPalette::Window, toQ(m_bkColor));
    p.setColor(QPalette::WindowText, toQ(m_textColor));
    setPalette(p);
    // Only this copy is turned into pixels: m_font stays in tenths, so repeated calls do not scale
    // it again and GetLogFont returns what was set.
    LOGFONT pixels = m_font;
    pixels.lfHeight = ColorStaticFontHeight(m_font.lfHeight, ScreenLogPixels(true));
    setFont(gdi::ToQFont(pixels));
}
