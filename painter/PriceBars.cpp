/*
 * Paints the price series from the current bar leftwards, until the pane's left edge or the oldest
 * bar is reached. Draw checks that there is something to show, makes the pens, refreshes the price
 * scale and fixes the per-paint state before it picks the bar loop or the line loop. Both loops
 * turn prices into pixel rows, ask one shared routine for the pen, add split markers and count
 * what they drew. That count and the open-last-bar flag feed back into the pen choice, so the
 * newest-to-oldest order matters. The static helpers need only a PaintContext and serve other
 * paint steps too.
 */
#include "painter/PriceBars.h"

#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/KeyboardState.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// These numbers are compared directly with VAL_CHART_TIC_TYPE from the preferences, so renumbering
// them would change what a saved setting draws.
enum ChartType { kOhlc = 0, kHlc = 1, kCloseLine = 2, kOpenLine = 3, kCandles = 4 };
constexpr int kRlglPriceBarsStyle = 4;
constexpr int kStocksLeadMinutes = 50;
constexpr int kSplitTextOffset = 10;

// Compares calendar fields only, so two times on one day match whatever their clock time.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// Minutes since midnight with seconds as a fraction: 16:30:30 gives 990.5.
double ClockMinutesWithSeconds(const COleDateTime& t)
{
    return t.GetHour() * 60.0 + t.GetMinute() + t.GetSecond() / 60.0;
}

} // namespace

namespace painter {

// Each paint builds a new PriceBars, so its pens, drawn count and flags start afresh.
void DrawPriceBars(PaintContext& context)
{
    PriceBars(context).Draw();
}

} // namespace painter

PriceBars::PriceBars(PaintContext& context) : m_context(context), m_dc(context.dc) {}

// The signal arrows take their outline width from here as well, so a changed threshold alters
// both. The first three limits are exclusive: a spacing of 11 gives width 2, and 12 gives 3.
int PriceBars::BarPenWidth(int tickWidth)
{
    if (tickWidth < 6)
        return 1;
    if (tickWidth < 12)
        return 2;
    if (tickWidth < 18)
        return 3;
    if (tickWidth <= 70)
        return 4;
    return 15;
}

bool PriceBars::IsLastBarPeriodComplete(const PaintContext& context)
{
    const CChart& chart = context.chart;
    const int frame = chart.GetTimeFrame();
    // Intraday frames and an empty series count as complete. The empty test must stay ahead of the
    // back() call below.
    if (frame < TIMEFRAME_DAILY || chart.Bars()->empty())
        return true;
    const COleDateTime now = context.host.GetServerTime();
    const COleDateTime last = chart.Bars()->back().GetDate();
    const double lead = context.forex ? 0.0 : kStocksLeadMinutes;
    const COleDateTime close = chart.GetMarketCloseTime();
    // Only a bar dated today can still be open. For a stock chart with a close at 16:00 (minute
    // 960), the lead of 50 keeps the bar open until the clock reads 16:50 (minute 1010); a forex
    // chart has no lead.
    if (frame == TIMEFRAME_DAILY)
        return !(SameDate(last, now) && ClockMinutesWithSeconds(close) > ClockMinutesWithSeconds(now) - lead);
    if (frame == TIMEFRAME_WEEKLY) {
        // The week runs until its Saturday's session close (less the lead); a later
        // clock has finished it.
        const int d = now.GetDayOfWeek();
        if (last > now - COleDateTimeSpan(d, 0, 0, 0)) {
            COleDateTime end(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
            end += COleDateTimeSpan(6 - d, close.GetHour(), close.GetMinute(), 0);
            end -= COleDateTimeSpan(0, 0, static_cast<int>(lead), 0);
            if (now < end)
                return false;
        }
        return true;
    }
    // Goes by the calendar alone: the bar is complete once the server clock shows another month or
    // year, with neither the close time nor the lead involved.
    if (frame == TIMEFRAME_MONTHLY)
        return !(last.GetYear() == now.GetYear() && last.GetMonth() == now.GetMonth());
    return true;
}

void PriceBars::DrawSplitMarker(PaintContext& context, int x, double ratio)
{
    CDC& dc = context.dc;
    const ChartPrefsData& prefs = context.chart.Prefs();
    SavedDC saved(dc);
    CPen pen(PS_SOLID, 1, prefs.COLOR_CHART_SHOW_SPLITS);
    CBrush brush(prefs.COLOR_CHART_SHOW_SPLITS);
    CFont font;
    PaintObjects::PointFont(font, prefs.FONT_OVERLAY_HUD, dc);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(prefs.COLOR_CHART_SHOW_SPLITS);
    const int h = PaintObjects::TextHeight(dc);
    // The marker hangs one and a half text heights above the pane's bottom. With bottom 400 and h
    // 12, the apex is at row 382 and the triangle's base, 0.75 h lower, at row 391.
    const int y = static_cast<int>(std::trunc(context.geometry.pricePaneRect.bottom - 1.5 * h));
    char text[64];
    // A ratio below one is inverted so that the larger number is shown: 0.5 reads "Split 1:2",
    // while 3 reads "Split 3:1".
    if (ratio > 0.0 && ratio < 1.0)
        qrn::ClassicSnprintf(text, sizeof text, "Split 1:%.0f", 1.0 / ratio);
    else
        qrn::ClassicSnprintf(text, sizeof text, "Split %.0f:1", ratio);
    const std::string label = text;
    if (label.find("1:1") != std::string::npos || label.find("0:1") != std::string::npos)
        return;
    const int t = context.geometry.tickWidth;
    const int base = y + static_cast<int>(std::trunc(0.75 * h));
    const POINT triangle[] = {{x, y}, {x - t, base}, {x + t, base}};
    dc.Polygon(triangle, 3);
    dc.TextOut(x + kSplitTextOffset, y, label);
}

void PriceBars::MakePens()
{
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    // The preference arrays are indexed by time frame, so the index is held to 0 to 7; Draw clamps
    // the same way when it reads the type.
    const int frame = std::clamp(m_context.geometry.timeFrame, 0, 7);
    const int type = prefs.VAL_CHART_TIC_TYPE[frame];
    // Candles keep one-pixel pens at every spacing; the proportional width applies to the other
    // types only.
    const int width = prefs.BOOL_CHART_PROP_WIDTH[frame] && type != kCandles
                          ? BarPenWidth(m_context.geometry.tickWidth)
                          : 1;
    m_rlglBars = prefs.BOOL_OVERLAY_SHOW_RLGL && prefs.VAL_OVERLAY_RLGL_STYLE == kRlglPriceBarsStyle;
    // The entries must stay in the order of PenIndex, because the loop below pairs colour i with
    // pen i.
    const COLORREF colors[kPenCount] = {
        m_rlglBars ? prefs.COLOR_OVERLAY_RLGL_YELLOW : prefs.COLOR_CHART_TICK,
        m_rlglBars ? prefs.COLOR_OVERLAY_RLGL_GREEN : prefs.COLOR_CHART_TICK_HIGHER,
        m_rlglBars ? prefs.COLOR_OVERLAY_RLGL_RED : prefs.COLOR_CHART_TICK_LOWER,
        prefs.COLOR_CHART_TICK_HIGHLIGHT,
        prefs.COLOR_CHART_TICK_DAYS,
        prefs.COLOR_CHART_TICK_DAYS2,
    };
    for (int i = 0; i < kPenCount; ++i)
        PaintObjects::FlatPen(m_pens[i], width, colors[i]);
}

void PriceBars::Draw()
{
    CChart& chart = m_context.chart;
    const bool loaded = m_context.IsIntraday() ? chart.IsIntradayLoaded() : chart.IsDataLoaded();
    if (!loaded || !m_context.hasBook || m_context.currentBar < 0)
        return;
    SavedDC saved(m_dc);
    MakePens();
    m_dc.SelectObject(&m_pens[kNeutral]);
    double top = -DBL_MAX, bottom = DBL_MAX, ppp = 0.0;
    // The scale has to be recalculated before ReadScale copies it into the geometry, since Row
    // converts prices through the geometry. The three local results are not used further.
    chart.CalcPriceScale(top, bottom, ppp, false);
    m_context.geometry.ReadScale(chart);
    m_dc.SetTextColor(RGB(255, 255, 255));
    m_now = m_context.host.GetServerTime();
    ClipTo(m_dc, m_context.geometry.pricePaneRect);

    m_highlightMode = chart.Prefs().VAL_CHART_HIGHLIGHT;
    // Shift swaps the two highlight styles for this paint: 0 recolours the bar under the mouse, 1
    // fills a band behind it. Any other setting highlights nothing until Shift turns it into 0.
    if (m_context.host.IsKeyDown(VK_SHIFT))
        m_highlightMode = m_highlightMode == 0 ? 1 : 0;
    // Set only when the current bar is also the newest of the series, so a chart moved back to an
    // older bar never treats that bar as unfinished.
    m_lastBarOpen = m_context.currentBar == m_context.geometry.barCount - 1 && !IsLastBarPeriodComplete(m_context);
    m_drawn = 0;

    const int type = chart.Prefs().VAL_CHART_TIC_TYPE[std::clamp(m_context.geometry.timeFrame, 0, 7)];
    if (type == kOhlc || type == kHlc || type == kCandles)
        DrawBarLoop(type);
    else if (type == kCloseLine || type == kOpenLine)
        DrawLineLoop(type);
}

// The fallback is the row just under the pane's bottom, for example 401 for a bottom of 400, where
// the clip set in Draw hides it.
int PriceBars::Row(double price) const
{
    // A price that maps to no pixel (not finite, or not positive on a log scale) lies far below the pane.
    return m_context.geometry.PriceRow(price).value_or(m_context.geometry.pricePaneRect.bottom + 1);
}

// Tests the column only, so the mouse's height does not matter.
bool PriceBars::MouseIn(const Span& span) const
{
    return span.left <= m_context.mouse.x && m_context.mouse.x < span.right;
}

void PriceBars::HighlightBand(const Span& span)
{
    const CRect& pane = m_context.geometry.pricePaneRect;
    m_dc.FillSolidRect(CRect(static_cast<int>(span.left), pane.top, static_cast<int>(span.right), pane.bottom),
                       m_context.chart.Prefs().COLOR_CHART_TICK_HIGHLIGHT);
}

// Only the parity of the result is used: daily bars change colour by week, weekly bars by month,
// monthly bars by year, and intraday bars by day.
int PriceBars::PeriodNumber(const COleDateTime& time) const
{
    switch (m_context.geometry.timeFrame) {
    case TIMEFRAME_DAILY: return std::atoi(time.Format("%U").c_str());
    case TIMEFRAME_WEEKLY: return time.GetMonth();
    case TIMEFRAME_MONTHLY: return time.GetYear();
    default: return time.GetDayOfYear();
    }
}

// The first matching rule wins: mouse highlight, Red Light Green Light state, change from the
// previous value, then the period's parity. The returned pen belongs to m_pens and must not
// outlive this object. lastBarOpen is read and cleared here, so the caller has to pass the same
// variable for every bar.
CPen* PriceBars::ChoosePen(long bar, double value, double previous, const COleDateTime& time, const Span& span,
                           const Span& band, bool& lastBarOpen)
{
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    CPen* pen = nullptr;
    const bool mouseIn = MouseIn(span);
    auto byClose = [&] {
        if (value > previous)
            return &m_pens[kUp];
        if (value < previous)
            return &m_pens[kDown];
        return &m_pens[kNeutral];
    };
    // A highlighted bar uses up the open-bar flag too; otherwise the next older bar would be drawn
    // neutral in its place.
    if (m_highlightMode == 0 && mouseIn) {
        pen = &m_pens[kHighlight];
        // Without the history option only the first VAL_OVERLAY_RLGL_NUMBARS drawn bars get a
        // state colour. Later bars fall through to the rules below, but their up, down and neutral
        // pens still carry the overlay's colours from MakePens.
        if (m_rlglBars)
            lastBarOpen = false;
    } else if (m_rlglBars && (prefs.BOOL_OVERLAY_RLGL_HIST || m_drawn < prefs.VAL_OVERLAY_RLGL_NUMBARS)) {
        if (lastBarOpen) {
            pen = &m_pens[kNeutral];
            lastBarOpen = false;
        } else {
            const int state = m_context.chart.MutablePrefs().GetRLGLState(&m_context.chart, static_cast<int>(bar));
            pen = state == 0 ? &m_pens[kDown] : state == 1 ? &m_pens[kUp] : &m_pens[kNeutral];
        }
    } else if (prefs.BOOL_CHART_BY_CLOSE || SameDate(time, m_now)) {
        pen = byClose();
    } else {
        pen = PeriodNumber(time) % 2 == 0 ? &m_pens[kEven] : &m_pens[kOdd];
    }
    // The band is filled before the caller draws the bar; filled afterwards, it would cover it.
    if (m_highlightMode == 1 && mouseIn)
        HighlightBand(band);
    return pen;
}

void PriceBars::MaybeSplitMarker(long x, const COleDateTime& time)
{
    CChart& chart = m_context.chart;
    if (!chart.Prefs().BOOL_CHART_SHOW_SPLITS || m_context.IsIntraday())
        return;
    if (const SplitRecord* split = chart.DayRecords().Find(time))
        DrawSplitMarker(m_context, static_cast<int>(x), split->ratio);
}

void PriceBars::DrawBarLoop(int type)
{
    const PaintGeometry& g = m_context.geometry;
    const int t = g.tickWidth;
    // The empty brush leaves the body of a rising candle hollow when Rectangle draws it.
    m_dc.SelectStockObject(NULL_BRUSH);
    long b = m_context.currentBar;
    long x = g.SlotRight(b);
    long slotLeft = 0;
    do {
        slotLeft = x - t + 1;
        // Slots right of the pane and bars missing from the series are skipped, yet x and b still
        // step together, so later bars keep their columns.
        if (slotLeft <= g.pricePaneRect.right && m_context.bars.Contains(b))
            DrawBar(type, x, b);
        x -= t;
        b -= 1;
    } while (slotLeft > g.pricePaneRect.left && b >= 0);
}

void PriceBars::DrawBar(int type, long x, long b)
{
    const int t = m_context.geometry.tickWidth;
    const PriceBar& bar = m_context.bars.At(b);
    // Without an earlier bar the close is compared with itself, which gives the neutral pen.
    const double previous = b > 0 && m_context.bars.Contains(b - 1) ? m_context.bars.At(b - 1).GetCloseValue()
                                                                     : bar.GetCloseValue();
    const COleDateTime time = bar.GetDate();
    const Span span{x - t + 1, x};
    CPen* pen = ChoosePen(b, bar.GetCloseValue(), previous, time, span, span, m_lastBarOpen);
    m_dc.SelectObject(pen);
    const int left = static_cast<int>(span.left);
    const int right = static_cast<int>(x);
    // With x 100 and t 8 the bar spans columns 93 to 100 and its stem stands at 96.
    const int mid = static_cast<int>(x - t / 2);
    const int yOpen = Row(bar.GetOpenValue());
    const int yHigh = Row(bar.GetHighValue());
    const int yLow = Row(bar.GetLowValue());
    const int yClose = Row(bar.GetCloseValue());
    if (type == kOhlc || type == kHlc) {
        if (type == kOhlc) {
            m_dc.MoveTo(left, yOpen);
            m_dc.LineTo(mid, yOpen);
        }
        m_dc.MoveTo(right, yClose);
        m_dc.LineTo(mid, yClose);
        m_dc.MoveTo(mid, yHigh);
        // LineTo leaves out its end point, so the extra row makes the stem include the low.
        m_dc.LineTo(mid, yLow + 1);
    } else {
        CRect body(left, yOpen, right, yClose);
        LOGPEN pen{};
        m_dc.GetCurrentPen()->GetLogPen(&pen);
        if (yOpen == yClose) {
            m_dc.MoveTo(left, yOpen);
            m_dc.LineTo(right, yOpen);
        } else if (yOpen < yClose) {
            // Rows grow downwards, so a smaller open row means the close is below the open:
            // falling candles are filled and rising ones outlined.
            m_dc.FillSolidRect(body, pen.lopnColor);
        } else {
            body.NormalizeRect();
            m_dc.Rectangle(body);
        }
        body.NormalizeRect();
        m_dc.MoveTo(mid, yHigh);
        m_dc.LineTo(mid, body.top);
        m_dc.MoveTo(mid, body.bottom);
        m_dc.LineTo(mid, yLow);
    }
    MaybeSplitMarker(mid, time);
    ++m_drawn;
}

void PriceBars::DrawLineLoop(int type)
{
    const PaintGeometry& g = m_context.geometry;
    const int t = g.tickWidth;
    auto value = [type](const PriceBar& bar) { return type == kCloseLine ? bar.GetCloseValue() : bar.GetOpenValue(); };
    long b = m_context.currentBar;
    long x = g.SlotRight(b);
    if (!m_context.bars.Contains(b))
        return;
    // Starting at the current bar's own value makes the first segment level. With x 100, t 8 and
    // rows 50 then 60, the line runs from (92,50) to (100,50), then from (84,60) to (92,50).
    CPoint next(static_cast<int>(x), Row(value(m_context.bars.At(b))));
    CPoint previousPoint;
    // Stays false, so the line types colour an unfinished newest bar by its state as well.
    bool ignored = false;
    do {
        // A missing bar ends the line here, whereas the bar loop steps over it.
        if (!m_context.bars.Contains(b))
            break;
        previousPoint = next;
        const PriceBar& bar = m_context.bars.At(b);
        const double v = value(bar);
        // Compares the plotted price with its own kind, so an open line is coloured by open
        // against open.
        const double before = b > 0 && m_context.bars.Contains(b - 1) ? value(m_context.bars.At(b - 1)) : v;
        x -= t;
        next = CPoint(static_cast<int>(x), Row(v));
        const Span span{x - t + 1, x};
        if (next.x <= g.pricePaneRect.right) {
            const Span band{next.x, previousPoint.x};
            CPen* pen = ChoosePen(b, v, before, bar.GetDate(), span, band, ignored);
            m_dc.SelectObject(pen);
            m_dc.MoveTo(next);
            if (b != 0)
                m_dc.LineTo(previousPoint);
            MaybeSplitMarker(next.x, bar.GetDate());
            ++m_drawn;
        }
        b -= 1;
    } while (previousPoint.x > g.pricePaneRect.left && b >= 0);
}
