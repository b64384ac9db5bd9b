#include "painter/PaintObjects.h"

#include "platform/gdi/ShellColors.h"

namespace {

constexpr int kRulerShadeStep = 48;

} // namespace

void PaintObjects::FlatPen(CPen& pen, int width, COLORREF color, int style)
{
    LOGBRUSH brush{BS_SOLID, color, 0};
    pen.CreatePen(PS_GEOMETRIC | style | PS_ENDCAP_FLAT, width, &brush);
}

void PaintObjects::StoredPen(CPen& pen, const LOGPEN& stored)
{
    LOGBRUSH brush{BS_SOLID, stored.lopnColor, 0};
    pen.CreatePen(PS_GEOMETRIC | static_cast<int>(stored.lopnStyle), std::max(1, static_cast<int>(stored.lopnWidth.x)),
                  &brush);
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
