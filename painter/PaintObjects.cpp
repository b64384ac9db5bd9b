#include "painter/PaintObjects.h"

#include "platform/gdi/ShellColors.h"

namespace {

constexpr int kRulerShadeStep = 48;

} // namespace

// A one-pixel geometric pen with flat caps covers the same pixels as a
// one-pixel cosmetic pen on the rows and columns the painter draws (both
// leave the end point out); the cosmetic pen is drawn far faster, and its
// dots are the classic cosmetic ones.
void PaintObjects::FlatPen(CPen& pen, int width, COLORREF color, int style)
{
    if (width <= 1) {
        pen.CreatePen(style, 1, color);
        return;
    }
    LOGBRUSH brush{BS_SOLID, color, 0};
    pen.CreatePen(PS_GEOMETRIC | style | PS_ENDCAP_FLAT, width, &brush);
}

void PaintObjects::StoredPen(CPen& pen, const LOGPEN& stored)
{
    const int width = static_cast<int>(stored.lopnWidth.x);
    const int style = static_cast<int>(stored.lopnStyle & PS_STYLE_MASK);
    if (width <= 1) {
        pen.CreatePen(style, 1, stored.lopnColor);
        return;
    }
    LOGBRUSH brush{BS_SOLID, stored.lopnColor, 0};
    pen.CreatePen(PS_GEOMETRIC | style, width, &brush);
}

void PaintObjects::PointFont(CFont& font, const LOGFONT& stored, CDC& dc)
{
    font.CreatePointFontIndirect(&stored, &dc);
}

void PaintObjects::BoldPointFont(CFont& font, const LOGFONT& stored, CDC& dc)
{
    LOGFONT bold = stored;
    bold.lfHeight += 10;
    bold.lfWeight = FW_BOLD;
    font.CreatePointFontIndirect(&bold, &dc);
}

int PaintObjects::TextHeight(CDC& dc)
{
    return dc.GetTextExtent("Mg").cy;
}

COLORREF PaintObjects::RulerShade(COLORREF ruler)
{
    return gdi::ShadeColor(ruler, kRulerShadeStep);
}

void ClipTo(CDC& dc, const CRect& rect)
{
    CRgn region;
    region.CreateRectRgnIndirect(&rect);
    dc.SelectClipRgn(&region);
}
