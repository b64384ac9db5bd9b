// Paint step 12: the cursor's vertical line, its time box on the time axis
// and the border along the top of the time axis.
#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "painter/TimeAxis.h"
#include "platform/framework/KeyboardState.h"
#include "platform/gdi/LocaleTexts.h"
#include "chart/ChartAreas.h"

namespace painter {

namespace {

constexpr int kRightMarginHandle = 2;
constexpr int kBoxPadding = 4;
constexpr int kTickLength = 4;
constexpr int kBoxTopGap = 5;
enum CursorSetting { kOff = 0, kLineAndBox = 1 };

std::string TimeText(const COleDateTime& t)
{
    return gdi::GetLocaleTexts()->FormatTime(t.GetHour(), t.GetMinute(), t.GetSecond(), false);
}

std::string DateText(const COleDateTime& t)
{
    return gdi::GetLocaleTexts()->FormatShortDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

// The box moved sideways, as little as it takes, to stand inside the span
// from left to right (at its left end when it is wider than the span).
CRect Inside(CRect box, int left, int right)
{
    if (box.right > right)
        box.OffsetRect(right - box.right, 0);
    // Checked after the right end so that the left end wins: a 120-wide box in a span from 0 to
    // 100 first moves to -20, then back to 0, and overhangs on the right.
    if (box.left < left)
        box.OffsetRect(left - box.left, 0);
    return box;
}

// Works inside the caller's SavedDC, which undoes the background colour and mode set here, and
// writes in the text colour the caller chose. Over the time axis the box stays empty, and that
// alone turns off the handle and the texts further down.
void DrawTimeBox(PaintContext& context, const LOGPEN& cursorPen)
{
    CDC& dc = context.dc;
    CChart& chart = context.chart;
    const PaintGeometry& g = context.geometry;
    const CPoint mouse = context.mouse;
    const bool control = context.host.IsKeyDown(VK_CONTROL);
    const bool overAxis = chart.IsPointInArea(mouse.x, mouse.y, AREA_TIME_AXIS);
    const int window = chart.FindIndicatorWindowAtPoint(mouse.x, mouse.y);

    CFont bold;
    PaintObjects::BoldPointFont(bold, chart.Prefs().FONT_RULER_FG, dc);
    CFont* regular = dc.SelectObject(&bold);
    const COleDateTime t = chart.PointToTime(mouse.x);
    const CPoint anchor(mouse.x, g.timeAxisRect.top);
    // A setting other than off and kLineAndBox gets the box without the line, unless Ctrl is held.
    if (!overAxis && (chart.Prefs().VAL_CHART_SHOW_CURSOR_LINE == kLineAndBox || control)) {
        SavedDC saved(dc);
        CPen pen;
        PaintObjects::StoredPen(pen, cursorPen);
        dc.SelectObject(&pen);
        dc.MoveTo(mouse);
        dc.LineTo(anchor);
        // From the price pane the line runs only down to the axis; from an indicator window a
        // second stroke carries it up to the price pane's top.
        if (window >= 0) {
            dc.MoveTo(mouse);
            dc.LineTo(mouse.x, g.pricePaneRect.top);
        }
    }
    // Opaque text paints the cursor's colour behind itself, which matters where an intraday date
    // is wider than the box, as the box is sized by the time alone.
    dc.SetBkColor(cursorPen.lopnColor);
    dc.SetBkMode(OPAQUE);
    const bool intraday = context.IsIntraday();
    const std::string text = intraday ? TimeText(t) : t.Format("%b %d '%y");
    CRect box;
    if (!overAxis) {
        // Measured in the bold font selected above, the one the text is drawn in. A width of 40
        // with the mouse at 100 gives a box from 76 to 124; an axis ending at 110 shifts it to 62
        // to 110.
        const int width = dc.GetTextExtent(text).cx;
        // Centred on the mouse, the box stays inside the pane at either end.
        box = Inside(CRect(mouse.x - width / 2 - kBoxPadding, g.timeAxisRect.top, mouse.x + width / 2 + kBoxPadding,
                           g.timeAxisRect.bottom),
                     g.timeAxisRect.left, g.timeAxisRect.right);
        dc.FillSolidRect(box, cursorPen.lopnColor);
        {
            SavedDC saved(dc);
            CPen pen;
            PaintObjects::StoredPen(pen, cursorPen);
            dc.SelectObject(&pen);
            dc.MoveTo(anchor);
            dc.LineTo(mouse.x, g.timeAxisRect.top + kTickLength);
        }
        // Leaves room for the tick: in an axis 20 pixels high a daily text is centred in the lower
        // 15.
        box.top += kBoxTopGap;
    }
    const int e = TimeAxis::MarginHandleX(context);
    // The box has just been filled, so a margin handle whose x falls strictly inside it is drawn
    // on top.
    if (e > box.left && e < box.right) {
        const int top = chart.IsHotArea(kRightMarginHandle) ? g.pricePaneRect.top : g.timeAxisRect.top;
        SavedDC saved(dc);
        dc.SetBkMode(TRANSPARENT);
        TimeAxis::DrawMarginHandle(context, e, top, g.timeAxisRect.top, g.timeAxisRect.bottom);
    }
    if (!box.IsRectEmpty()) {
        if (!intraday) {
            dc.DrawText(text, box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        } else {
            const std::string date = DateText(t);
            // Both rows take the wider text's width and so share their sides: 40 for the time and
            // 60 for the date put both from 68 to 132 around a mouse at 100.
            const int k = std::max(dc.GetTextExtent(text).cx, dc.GetTextExtent(date).cx);
            const CRect timeBox = Inside(CRect(mouse.x - k / 2 - 2, g.timeAxisUpperRowRect.top, mouse.x + k / 2 + 2,
                                               g.timeAxisUpperRowRect.bottom),
                                         g.timeAxisRect.left, g.timeAxisRect.right);
            const CRect dateBox(timeBox.left, g.timeAxisLowerRowRect.top, timeBox.right, g.timeAxisLowerRowRect.bottom);
            dc.DrawText(text, timeBox, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            dc.DrawText(date, dateBox, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
    }
    // The bold font is a local object and must leave the device context before it is destroyed.
    dc.SelectObject(regular);
}

} // namespace

void DrawCursorLabels(PaintContext& context)
{
    CDC& dc = context.dc;
    CChart& chart = context.chart;
    const ChartPrefsData& prefs = chart.Prefs();
    const PaintGeometry& g = context.geometry;
    const bool loaded = context.IsIntraday() ? chart.IsIntradayLoaded() : chart.IsDataLoaded();
    if (!loaded)
        return;
    ClipTo(dc, CRect(g.timeAxisRect.left, g.pricePaneRect.top, g.timeAxisRect.right, g.timeAxisRect.bottom));
    CFont font;
    PaintObjects::PointFont(font, prefs.FONT_RULER_FG, dc);
    dc.SelectObject(&font);
    dc.SetTextColor(prefs.COLOR_RULER_FG);
    dc.SetBkMode(TRANSPARENT);

    const CPoint mouse = context.mouse;
    const bool shown = prefs.VAL_CHART_SHOW_CURSOR_LINE != kOff || context.host.IsKeyDown(VK_CONTROL);
    const bool overChart = chart.IsPointInArea(mouse.x, mouse.y, AREA_PRICE_PANE) ||
                           chart.IsPointInArea(mouse.x, mouse.y, AREA_TIME_AXIS) ||
                           chart.FindIndicatorWindowAtPoint(mouse.x, mouse.y) >= 0;
    if (context.hasBook && shown && overChart) {
        SavedDC saved(dc);
        DrawTimeBox(context, prefs.PEN_CHART_CURSOR_LINE);
    }
    // Drawn after the time box, whose fill starts on the same pixel row and would otherwise cut
    // the border.
    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        CPen pen;
        PaintObjects::FlatPen(pen, 1, prefs.COLOR_RULER_FG);
        dc.SelectObject(&pen);
        dc.MoveTo(g.timeAxisRect.left, g.timeAxisRect.top);
        dc.LineTo(g.timeAxisRect.right, g.timeAxisRect.top);
    }
}

} // namespace painter
