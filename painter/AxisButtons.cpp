// The axes' zoom and scroll buttons: their glyphs and outlines, and their captions.
#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterBitmaps.h"

#include <iterator>

namespace painter {

namespace {

constexpr int kGlyphSize = 10;
// The least space between two captions that face each other (on the price
// axis one over the other, on the time axis side by side).
constexpr int kCaptionGap = 2;

int GlyphOffset(int boxSize)
{
    const int spare = boxSize - kGlyphSize;
    return spare > 0 ? spare / 2 : spare;
}

CRect StretchedUp(CRect r, int top)
{
    r.top = top;
    return r;
}

CRect StretchedDown(CRect r, int bottom)
{
    r.bottom = bottom;
    return r;
}

// A caption a price box of the axis covers (any of its rows) is not drawn.
bool UnderPriceBox(const PaintContext& context, const CRect& caption)
{
    for (const auto& [top, bottom] : context.values.priceBoxRows)
        if (caption.top < bottom && caption.bottom > top)
            return true;
    return false;
}

} // namespace

void DrawAxisButton(PaintContext& context, int frame, const CRect& box)
{
    RegisterPainterBitmaps();
    CDC& dc = context.dc;
    const ChartPrefsData& prefs = context.chart.Prefs();
    SavedDC saved(dc);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    const COLORMAP map[] = {{RGB(255, 255, 255), prefs.COLOR_RULER_BG}, {RGB(0, 0, 0), prefs.COLOR_RULER_FG}};
    const UINT strip = context.values.priceAxisButtons ? IDB_PRICE_AXIS_BUTTONS : IDB_TIME_AXIS_BUTTONS;
    CBitmap glyphs;
    if (glyphs.LoadMappedBitmap(strip, 0, map, 2)) {
        CBitmap* old = memory.SelectObject(&glyphs);
        dc.BitBlt(box.left + GlyphOffset(box.Width()), box.top + GlyphOffset(box.Height()), kGlyphSize, kGlyphSize,
                  &memory, frame * kGlyphSize, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    CPen pen(PS_SOLID, 1, prefs.COLOR_RULER_FG);
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(box);
}

void DrawZoomButtons(PaintContext& context)
{
    CDC& dc = context.dc;
    const ChartPrefsData& prefs = context.chart.Prefs();
    const PaintGeometry& g = context.geometry;
    const COLORREF bg = prefs.COLOR_RULER_BG;
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(prefs.COLOR_RULER_FG);

    struct TimeCaption {
        const char* text;
        CRect fill;
        const CRect& box;
        UINT align;
    };
    const TimeCaption timeCaptions[] = {
        {"Zoom out",
         CRect(g.timeAxisRect.left, g.zoomOutLabelRect.top + 1, g.zoomOutLabelRect.right + 2, g.zoomOutLabelRect.bottom),
         g.zoomOutLabelRect, DT_RIGHT},
        {"Zoom in",
         CRect(g.zoomInLabelRect.left - 2, g.zoomInLabelRect.top + 1, g.timeAxisRect.right, g.zoomInLabelRect.bottom),
         g.zoomInLabelRect, DT_LEFT},
        {"Left",
         CRect(g.scrollLeftButtonRect.left, g.scrollLeftLabelRect.top, g.scrollLeftLabelRect.right + 2,
               g.scrollLeftLabelRect.bottom - 2),
         g.scrollLeftLabelRect, DT_RIGHT},
        {"Right",
         CRect(g.scrollRightLabelRect.left - 2, g.scrollRightLabelRect.top, g.timeAxisRect.right,
               g.scrollRightLabelRect.bottom - 1),
         g.scrollRightLabelRect, DT_LEFT},
    };
    // A row's two captions stand between its buttons, each at its own end;
    // on an axis too narrow for both with a gap between them, the pair is
    // left out (the buttons keep their glyphs).
    const bool zoomApart = g.zoomOutLabelRect.right + kCaptionGap <= g.zoomInLabelRect.left;
    const bool scrollApart = g.scrollLeftLabelRect.right + kCaptionGap <= g.scrollRightLabelRect.left;
    const bool timeShown[] = {zoomApart, zoomApart, scrollApart, scrollApart};
    for (std::size_t i = 0; i < std::size(timeCaptions); ++i) {
        const TimeCaption& c = timeCaptions[i];
        dc.FillSolidRect(c.fill, bg);
        if (timeShown[i])
            dc.DrawText(c.text, c.box, DT_SINGLELINE | DT_VCENTER | c.align);
    }

    // The price axis's captions are drawn with its buttons (after its price
    // boxes are placed), not with the time axis's.
    if (!context.values.priceAxisButtons)
        return;
    dc.FillSolidRect(StretchedUp(g.priceUpButtonRect, g.priceAxisRect.top), bg);
    dc.FillSolidRect(StretchedUp(g.priceTallButtonRect, g.priceAxisRect.top), bg);
    dc.FillSolidRect(StretchedDown(g.priceDownButtonRect, g.priceAxisRect.bottom), bg);
    dc.FillSolidRect(StretchedDown(g.priceShortButtonRect, g.priceAxisRect.bottom), bg);

    CDC scratch;
    scratch.CreateCompatibleDC(&dc);
    CFont font;
    PaintObjects::PointFont(font, prefs.FONT_RULER_FG, dc);
    scratch.SelectObject(&font);
    const int h = scratch.GetTextExtent("Temp").cy;
    const CRect downBox(g.priceDownButtonRect.left, g.priceDownButtonRect.top - h, g.priceDownButtonRect.right,
                        g.priceDownButtonRect.top);
    const CRect shortBox(g.priceShortButtonRect.left, g.priceShortButtonRect.top - h, g.priceShortButtonRect.right,
                         g.priceShortButtonRect.top);
    struct PriceCaption {
        const char* text;
        CRect fill;
        CRect box;
    };
    const PriceCaption priceCaptions[] = {
        {"Up", StretchedUp(g.priceUpLabelRect, g.priceAxisRect.top), g.priceUpLabelRect},
        {"Tall", StretchedUp(g.priceTallLabelRect, g.priceAxisRect.top), g.priceTallLabelRect},
        {"Down", StretchedDown(downBox, g.priceAxisRect.bottom), downBox},
        {"Short", StretchedDown(shortBox, g.priceAxisRect.bottom), shortBox},
    };
    // In a short pane the captions above the lower buttons would meet those
    // below the upper ones: a pair without a gap between them is left out
    // (the buttons keep their glyphs), as is a caption wider than its box or
    // one a price box covers.
    const bool upDownApart = g.priceUpLabelRect.bottom + kCaptionGap <= downBox.top;
    const bool tallShortApart = g.priceTallLabelRect.bottom + kCaptionGap <= shortBox.top;
    const bool shown[] = {upDownApart, tallShortApart, upDownApart, tallShortApart};
    for (std::size_t i = 0; i < std::size(priceCaptions); ++i) {
        const PriceCaption& c = priceCaptions[i];
        dc.FillSolidRect(c.fill, bg);
        if (shown[i] && scratch.GetTextExtent(c.text).cx <= c.box.Width() && !UnderPriceBox(context, c.box))
            dc.DrawText(c.text, c.box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

} // namespace painter
