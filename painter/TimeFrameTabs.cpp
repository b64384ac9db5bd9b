/*
 * Draws the row of time-frame tabs, the product mark in the axis corner and the watermark text in
 * the price pane. The layout, label and colour rules are static functions that take their inputs
 * as arguments, and the three paint functions combine them with the context's geometry and
 * preferences. For the tabs, Pitch feeds both Layout and the outline of each tab, so spacing and
 * shape scale together. The paint functions share no state with each other beyond the context.
 */
#include "painter/TimeFrameTabs.h"

#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterBitmaps.h"
#include "painter/PainterHost.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/Services.h"
#include "platform/gdi/ShellColors.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kStripShadeStep = 24;
// CreatePointFont takes tenths of a point, so this is an 8 point font.
constexpr int kTabFontTenths = 80;
constexpr const char* kTabFontFace = "Arial";
constexpr int kWatermarkLeft = 9;
constexpr int kWatermarkGap = 5;
constexpr int kMinutesShownPlain = 60;

struct TabShape {
    POINT points[4];
    CRect label;
};

// The tab is wider at the top than at the bottom. At a pitch of 53 its top spans 61 columns, so it
// overlaps the next tab by 8, and the drawing order decides whose slanted side shows.
TabShape ShapeOf(int x0, int top, int bottom, int pitch)
{
    return TabShape{{{x0, top}, {x0 + 6, bottom}, {x0 + pitch + 2, bottom}, {x0 + pitch + 8, top}},
                    CRect(x0, top, x0 + pitch + 2, bottom)};
}

// The fill is drawn without a pen, and the outline is an open line through the four points. The
// top edge therefore stays without a line.
void DrawTab(CDC& dc, const TabShape& shape, CBrush& brush, CPen& outline, const std::string& label)
{
    dc.SelectObject(&brush);
    dc.SelectStockObject(NULL_PEN);
    dc.Polygon(shape.points, 4);
    dc.SelectObject(&outline);
    dc.Polyline(shape.points, 4);
    dc.DrawText(label, shape.label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// Every pixel of the key colour, also one the mark encloses, becomes the
// background, so no key colour is ever shown.
void ClearKeyColour(CDC& picture, CSize size, COLORREF key, COLORREF background)
{
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (picture.GetPixel(x, y) == key)
                picture.SetPixel(x, y, background);
}

} // namespace

// The result is rounded down: 144 dots per inch give 144 * 53 / 96 = 79. A resolution of zero or
// less falls back to the base pitch.
int TimeFrameTabs::Pitch(int dpi)
{
    return dpi == 96 || dpi <= 0 ? kBasePitch : dpi * kBasePitch / 96;
}

// A hidden intraday frame takes no room, so a tab's position does not follow from its frame number
// alone; the frame is stored with it. The frames above the intraday ones are always laid out.
std::vector<TimeFrameTabs::Tab> TimeFrameTabs::Layout(const CChart& chart, int stripLeft, int pitch)
{
    std::vector<Tab> tabs;
    int x = stripLeft;
    for (int frame = 0; frame < 8; ++frame) {
        if (frame <= TIMEFRAME_INTRADAY_LAST && !chart.GetShowTypes()[frame])
            continue;
        tabs.push_back({frame, x});
        x += pitch;
    }
    return tabs;
}

std::string TimeFrameTabs::Label(const CChart& chart, int frame, bool raised)
{
    static const char* const kNames[] = {"Daily", "Weekly", "Monthly"};
    if (frame > TIMEFRAME_INTRADAY_LAST)
        return kNames[std::clamp(frame - TIMEFRAME_DAILY, 0, 2)];
    const int minutes = chart.GetCustomMinutes()[frame];
    char text[32];
    // A frame of 90 minutes reads "1:30" on a plain tab and "90" on the raised one; 60 still reads
    // "60", and 120 reads "2:00".
    if (raised || minutes <= kMinutesShownPlain)
        std::snprintf(text, sizeof text, "%d", minutes);
    else
        std::snprintf(text, sizeof text, "%d:%2.2d", minutes / 60, minutes % 60);
    return text;
}

// Weighs the channels into a brightness from 0 to 255 and cuts off the fraction, so RGB(0, 0, 14)
// with 0.98 counts as black. Bright backgrounds above 128 get a dark grey, the rest a light one.
COLORREF TimeFrameTabs::WatermarkColor(COLORREF background)
{
    const int l = static_cast<int>(std::trunc(0.21 * GetRValue(background) + 0.72 * GetGValue(background) +
                                              0.07 * GetBValue(background)));
    if (l == 0)
        return RGB(192, 192, 192);
    if (l > 128)
        return RGB(105, 105, 105);
    return RGB(211, 211, 211);
}

namespace painter {

void DrawTimeFrameTabs(PaintContext& context)
{
    const CRect& strip = context.geometry.bottomStripRect;
    if (strip.Height() <= 0)
        return;
    CDC& dc = context.dc;
    const CChart& chart = context.chart;
    const ChartPrefsData& prefs = chart.Prefs();
    ClipTo(dc, strip);
    const COLORREF shade = gdi::ShadeColor(prefs.COLOR_RULER_BG, kStripShadeStep);
    dc.FillSolidRect(strip, shade);
    CPen outline;
    PaintObjects::FlatPen(outline, 1, prefs.COLOR_RULER_FG);
    CBrush inactive(shade), current(prefs.COLOR_RULER_BG);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    font.CreatePointFont(kTabFontTenths, kTabFontFace, &dc);
    dc.SelectObject(&font);
    dc.SetTextColor(prefs.COLOR_RULER_FG);

    const int pitch = TimeFrameTabs::Pitch(Services::Display().LogPixelsY());
    const auto tabs = TimeFrameTabs::Layout(chart, strip.left, pitch);
    // Painting from right to left lets each tab cover the edge of its right neighbour. The current
    // tab is drawn again afterwards, over both neighbours and over its own plain label.
    for (auto tab = tabs.rbegin(); tab != tabs.rend(); ++tab)
        DrawTab(dc, ShapeOf(tab->left, strip.top, strip.bottom, pitch), inactive, outline,
                TimeFrameTabs::Label(chart, tab->frame, false));
    for (const auto& tab : tabs) {
        if (tab.frame == chart.GetTimeFrame())
            DrawTab(dc, ShapeOf(tab.left, strip.top, strip.bottom, pitch), current, outline,
                    TimeFrameTabs::Label(chart, tab.frame, true));
    }
}

void DrawLogoBadge(PaintContext& context)
{
    const CChart& chart = context.chart;
    // Intraday and other charts have separate loaded flags, and the mark waits for the one that
    // applies.
    const bool loaded = context.IsIntraday() ? chart.IsIntradayLoaded() : chart.IsDataLoaded();
    if (!loaded)
        return;
    RegisterPainterBitmaps();
    CDC& dc = context.dc;
    const ChartPrefsData& prefs = chart.Prefs();
    const CRect& corner = context.geometry.axisCornerRect;
    // Filled before the bitmap is loaded, so a failed load leaves a plain corner.
    dc.FillSolidRect(corner, prefs.COLOR_RULER_BG);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap mark;
    if (!mark.LoadBitmap(IDB_PRODUCT_MARK))
        return;
    CBitmap* old = memory.SelectObject(&mark);
    const CSize size = mark.GetSize();
    // Done at the bitmap's own size, before stretching, while the key pixels still match exactly.
    ClearKeyColour(memory, size, kMarkKeyColor, prefs.COLOR_RULER_BG);
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(corner.left, corner.top, corner.Width(), corner.Height(), &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    // GDI does not delete a bitmap that is selected in a device context, and mark is destroyed
    // before memory, so the old bitmap goes back first.
    memory.SelectObject(old);
    CPen pen;
    PaintObjects::FlatPen(pen, 1, prefs.COLOR_RULER_FG);
    dc.SelectObject(&pen);
    dc.MoveTo(corner.right, corner.top);
    dc.LineTo(corner.left, corner.top);
}

void DrawWatermark(PaintContext& context)
{
    // With a book, the watermark is drawn just when the host reports a solo chart, that is an id
    // of 0 or more.
    if (context.hasBook && context.host.GetSoloChartId() < 0)
        return;
    CDC& dc = context.dc;
    const COLORREF background = context.chart.Prefs().COLOR_CHART_BACKGROUND;
    CFont font;
    PaintObjects::PointFont(font, context.watermarkFont, dc);
    dc.SelectObject(&font);
    // Needs the watermark font selected, since the height places the text: a pane bottom of 400
    // and a height of 12 put its top at 383.
    const int h = PaintObjects::TextHeight(dc);
    dc.SetBkColor(background);
    // Opaque mode fills the text's box with the chart background, so whatever was painted there
    // before does not show through the letters.
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(TimeFrameTabs::WatermarkColor(background));
    const CRect& pane = context.geometry.pricePaneRect;
    dc.TextOut(pane.left + kWatermarkLeft, pane.bottom - h - kWatermarkGap, TimeFrameTabs::kWatermarkText);
}

} // namespace painter
