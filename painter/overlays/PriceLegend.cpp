/*
 * Writes the text rows of the price pane's legend: an optional readout of one bar, then a row for
 * each overlay that is switched on. Draw prepares the device context and sets the line height, bar
 * and digits that the row methods read, so it has to run before them. Each row method takes a Row
 * from NextRow, fills it item by item and lets it go out of scope. Its destructor adds any further
 * lines to the shared row count, so one Row must end before the next is taken. Values come from
 * the chart's overlay series through V.
 */
#include "painter/overlays/PriceLegend.h"

#include "chart/Chart.h"
#include "foundation/NumberText.h"
#include "foundation/TextForms.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "painter/PixelMath.h"
#include "painter/LegendRow.h"
#include "painter/overlays/OverlayScheme.h"
#include "painter/overlays/PivotPoints.h"
#include "platform/core/ClassicNumbers.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace painter {

void DrawPriceLegend(PaintContext& context)
{
    overlays::PriceLegend(context).Draw();
}

} // namespace painter

namespace painter::overlays {

namespace {

constexpr int kIndent = 10;
constexpr int kGap = 3;
constexpr int kWideGap = 5;
constexpr int kRightRoom = 2;  // left free at the pane's right end
// Compared with the chart's GetAutoTradeSystem in AutoTradingMark, so the numbers must match what
// it returns; they are not consecutive.
enum AutoTradeSystem { kAdvantageSystem = 0, kRlglSystem = 1, kZigZagSystem = 2, kPsarSystem = 4 };

COLORREF ColorOf(const LOGPEN& pen)
{
    return pen.lopnColor;
}

} // namespace

// The volume is formatted with no decimals, in the grouping and signs of the given number format.
// The trailing space separates it from the next item.
std::string VolumeItemText(double volume, const NumberFormat& format)
{
    return "Volume: " + FormatFixed(volume, 0, format) + " ";
}

// A row that takes more than one line moves the rows after it by its further lines.
class PriceLegend::Row {
public:
    // Keeps a pointer to the legend's row count, so the legend must outlive the row. Items have to
    // fit left of the pane's right edge less 2 pixels.
    Row(PaintContext& context, int x, int y, int height, int& rows)
        : m_row(context, x, y, height, context.geometry.pricePaneRect.right - kRightRoom,
                painter::LegendRow::Place::PricePane),
          m_rows(&rows)
    {
    }
    // The moved-from row loses its pointer, so its destructor adds nothing and the further lines
    // are counted once.
    Row(Row&& other) noexcept : m_row(std::move(other.m_row)), m_rows(std::exchange(other.m_rows, nullptr)) {}
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
    Row& operator=(Row&&) = delete;
    ~Row()
    {
        // NextRow has already counted the first line. A row that ended up with 3 lines adds 2, and
        // the next row starts below or above all of them.
        if (m_rows)
            *m_rows += m_row.Lines() - 1;
    }

    void Item(const std::string& text, COLORREF color, int gap = kGap) { m_row.Item(text, color, gap); }

private:
    painter::LegendRow m_row;
    int* m_rows;
};

PriceLegend::PriceLegend(PaintContext& context) : m_context(context) {}

double PriceLegend::V(int series, long bar, int line)
{
    return Value(m_context, series, bar, line);
}

std::string PriceLegend::F(const char* format, ...) const
{
    // The buffer bounds the text, so a longer result is cut; the items formatted here are short.
    char text[256];
    va_list args;
    va_start(args, format);
    qrn::ClassicVsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

PriceLegend::Row PriceLegend::NextRow()
{
    const CRect& pane = m_context.geometry.pricePaneRect;
    // The index is taken at the moment of the call, so a Row still alive has not yet added its
    // further lines, and the new row could land on top of them.
    const int r = m_rows++;
    // Rows stack downwards from the top or upwards from the bottom. With height 14 and r = 2, a
    // pane from 20 to 400 gives y = 48 at the top or 358 at the bottom.
    const int y = m_context.chart.Prefs().legendAtTop ? pane.top + r * m_height : pane.bottom - (r + 1) * m_height;
    return Row(m_context, pane.left + kIndent, y, m_height, m_rows);
}

// Entry point of the legend: returns at once when it is switched off, and without a book it sets
// up the drawing state but writes no row.
void PriceLegend::Draw()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    if (!p.BOOL_CHART_SHOW_HUD)
        return;
    CDC& dc = m_context.dc;
    SavedDC saved(dc);
    ClipTo(dc, m_context.geometry.pricePaneRect);
    dc.SetTextColor(p.COLOR_RULER_FG);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    PaintObjects::PointFont(font, p.FONT_OVERLAY_HUD, dc);
    dc.SelectObject(&font);
    // Measured after the font is selected, since the metrics are those of the font in the device
    // context.
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    m_height = metrics.tmHeight;
    if (!m_context.hasBook)
        return;
    // The current bar can be negative when there is none; the rows then read bar 0.
    m_bar = std::max(0L, m_context.currentBar);
    // Keeps the precision passed to the formats between 0 and 10, whatever the chart reports.
    m_digits = std::clamp(m_context.chart.GetPriceDigits(), 0, 10);
    // The readout comes first and so takes the row nearest the chosen edge; the overlay rows
    // follow it.
    if (p.BOOL_CHART_SHOW_BAR_TEXT && m_context.chart.IsDataLoaded())
        BarReadout();
    OverlayRows();
}

// The bar under the mouse when the mouse is over this chart, up to the bar at
// the book's clock; the clock's bar otherwise.
void PriceLegend::BarReadout()
{
    CChart& chart = m_context.chart;
    const std::vector<PriceBar>& bars = *chart.Bars();
    if (bars.empty())
        return;
    const PaintGeometry& g = m_context.geometry;
    const COleDateTime clock = chart.ExchangeTimeOf(m_context.host.GetPlayToDate()).Local();
    CPoint mouse = m_context.mouse;
    // The pane rows are drawn for each chart on its own, so a mouse outside this chart is moved to
    // negative coordinates, which the tests below treat as no mouse.
    if (!g.chartRect.PtInRect(mouse))
        mouse = CPoint(-1000, -1000);  // over another chart, or off the view
    COleDateTime mouseTime(0.0);
    if (mouse.x > 0 && mouse.y > 0)
        mouseTime = chart.PointToTime(mouse.x, mouse.y);
    COleDateTime t = clock;
    bool atClock = true;
    // A mouse to the right of the clock's bar would point at a time the book has not reached, so
    // the clock's time is kept. atClock records that choice for the change figure below.
    if ((mouse.x > 0 || mouse.y > 0) && !(mouseTime > clock)) {
        t = mouseTime;
        atClock = false;
    }
    PriceBar bar;
    // The bar gets the wanted time first, then the lookup receives both the time and the bar to
    // fill.
    bar.SetDateTime(t);
    chart.FindDisplayedBar(t, bar);
    // The label reads "Last" when the chart has one bar, when the time falls on the final bar,
    // when the mouse is past the clock, or when it is outside the price pane. Otherwise it reads
    // "Current".
    const bool last = bars.size() == 1 || chart.FindBarAtTime(SERIES_DISPLAYED, t) == bars.size() - 1 ||
                      mouseTime > clock || !g.pricePaneRect.PtInRect(mouse);

    const COLORREF color = chart.Prefs().COLOR_CHART_SHOW_SPLITS;
    const int d = m_digits;
    Row row = NextRow();
    row.Item(F(last ? "Last Open: %2.*f " : "Current Open: %2.*f ", d, bar.GetOpenValue()), color);
    row.Item(F("High: %2.*f ", d, bar.GetHighValue()), color);
    row.Item(F("Low: %2.*f ", d, bar.GetLowValue()), color);
    row.Item(F("Close: %2.*f ", d, bar.GetCloseValue()), color);
    // Forex charts get no volume item; the change then follows the close directly.
    if (!m_context.forex)
        row.Item(VolumeItemText(static_cast<double>(bar.GetVolumeValue()), NumberFormat::User()), color);
    // The percent change is looked up by column, not by time: the end of the current bar's slot at
    // the clock, the mouse's own column otherwise.
    const long x = atClock ? g.SlotRight(m_context.currentBar) : mouse.x;
    // The slot's edge can lie far outside the view, so it is limited before it is narrowed to int.
    const int column = static_cast<int>(std::clamp(x, static_cast<long>(-kPixelLimit), static_cast<long>(kPixelLimit)));
    row.Item(F("Change: %.2f%%", chart.GetPercentChangeAt(column)), color);
}

// The order here fixes the order of the rows and is independent of the painting order in
// DrawOverlays.
void PriceLegend::OverlayRows()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    if (p.BOOL_OVERLAY_SHOW_ALLIGATOR)
        AlligatorRow();
    if (p.BOOL_OVERLAY_SHOW_RLGL)
        RlglRow();
    if (p.BOOL_OVERLAY_SHOW_BB)
        BollingerRow();
    if (p.BOOL_OVERLAY_SHOW_DON)
        DonchianRow();
    if (p.BOOL_OVERLAY_SHOW_MA)
        AveragesRow();
    if (p.BOOL_OVERLAY_SHOW_PSAR)
        PsarRow();
    // Pivots and channels can produce several rows or none, so these two methods test their own
    // flags.
    PivotRows();
    ChannelRows();
    if (p.BOOL_OVERLAY_SHOW_ZZ)
        ZigZagRow();
    if (p.BOOL_OVERLAY_SHOW_KLT)
        KeltnerRow();
    if (p.BOOL_OVERLAY_SHOW_ADV)
        AdvantageRow();
    if (p.BOOL_OVERLAY_SHOW_RBN)
        RibbonRow();
    if (p.BOOL_OVERLAY_SHOW_VOLBP)
        NextRow().Item("Volume By Price", p.COLOR_OVERLAY_VOLBP_VOLUME_UP);
}

// Puts the mark into the row only when the chart is auto trading with this very system. The result
// tells the caller whether the row now starts with the mark.
bool PriceLegend::AutoTradingMark(Row& row, int system)
{
    const CChart& chart = m_context.chart;
    if (!chart.IsAutoTrading() || chart.GetAutoTradeSystem() != system)
        return false;
    row.Item(painter::kAutoTradingMark, painter::kAutoTradingColor);
    return true;
}

void PriceLegend::AlligatorRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    // The lines are drawn displaced to the right, so the value seen at the current bar belongs to
    // an earlier one: with bar 100 and offset 8 the series is read at 92. At bar 5 that would be
    // negative, so bar 5 itself is read, as BarLine::ValueAt does.
    auto displaced = [&](int series, long offset) { return V(series, m_bar - offset >= 0 ? m_bar - offset : m_bar); };
    const int d = m_digits;
    Row row = NextRow();
    row.Item(F("Alligator: [Jaws: (%d,%d) %4.*f] ", p.VAL_OVERLAY_ALL_PERIOD_JAWS, p.VAL_OVERLAY_ALL_OFFSET_JAWS, d,
               displaced(49, p.VAL_OVERLAY_ALL_OFFSET_JAWS)),
             ColorOf(p.LOGPEN_OVERLAY_ALL_JAWS));
    row.Item(F("[Teeth: (%d,%d) %4.*f] ", p.VAL_OVERLAY_ALL_PERIOD_TEETH, p.VAL_OVERLAY_ALL_OFFSET_TEETH, d,
               displaced(50, p.VAL_OVERLAY_ALL_OFFSET_TEETH)),
             ColorOf(p.LOGPEN_OVERLAY_ALL_TEETH));
    row.Item(F("[Lips: (%d,%d) %4.*f]", p.VAL_OVERLAY_ALL_PERIOD_LIPS, p.VAL_OVERLAY_ALL_OFFSET_LIPS, d,
               displaced(7, p.VAL_OVERLAY_ALL_OFFSET_LIPS)),
             ColorOf(p.LOGPEN_OVERLAY_ALL_LIPS));
}

void PriceLegend::RlglRow()
{
    // The state query below is made on the mutable preferences, so the const view used by the
    // other rows is not enough here.
    ChartPreferences& p = m_context.chart.MutablePrefs();
    Row row = NextRow();
    AutoTradingMark(row, kRlglSystem);
    // Shows the complement of the stored period: a setting of 30 reads as 70.
    row.Item(F("Tidemark %d: ", 100 - p.VAL_OVERLAY_RLGL_PERIOD), p.COLOR_OVERLAY_RLGL_GREEN);
    const int state = p.GetRLGLState(&m_context.chart, static_cast<int>(m_bar));
    // 1 is bullish and 0 bearish; any other state counts as neutral.
    if (state == 1)
        row.Item("Bullish ", p.COLOR_OVERLAY_RLGL_GREEN);
    else if (state == 0)
        row.Item("Bearish ", p.COLOR_OVERLAY_RLGL_RED);
    else
        row.Item("Neutral ", p.COLOR_OVERLAY_RLGL_YELLOW);
    if (p.BOOL_OVERLAY_RLGL_SHOWBLUE <= 1) {
        // A bar without a mark holds a huge negative value (kNoMark), which would fill the row
        // with digits; it shows as 0 instead. The value is truncated to the price digits first, so
        // that formatting does not round it up.
        const double stop = std::max(0.0, V(54, m_bar));
        row.Item(F("Stop %2.*f", m_digits, TruncateToDigits(stop, m_digits)), p.COLOR_OVERLAY_RLGL_BLUE);
    }
}

void PriceLegend::BollingerRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    const int d = m_digits;
    Row row = NextRow();
    row.Item(F("Bollinger Bands: (%d,%d%%)[U: %4.*f] ", p.VAL_OVERLAY_BB_PERIOD, p.VAL_OVERLAY_BB_DEVIATION, d, V(46, m_bar)),
             ColorOf(p.LOGPEN_OVERLAY_BB_UPPER));
    // The middle band has series 0, apart from the upper and lower ones at 46 and 47.
    row.Item(F("[M: %4.*f] ", d, V(0, m_bar)), ColorOf(p.LOGPEN_OVERLAY_BB_MIDDLE));
    row.Item(F("[L: %4.*f]", d, V(47, m_bar)), ColorOf(p.LOGPEN_OVERLAY_BB_LOWER));
}

void PriceLegend::DonchianRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    Row row = NextRow();
    // As with the Bollinger bands, the numbers do not adjoin: the upper line is series 1, the
    // lower 48.
    row.Item(F("Donchian Channel: (%d)[U: %4.*f] ", p.VAL_OVERLAY_DON_PERIOD, m_digits, V(1, m_bar)),
             ColorOf(p.LOGPEN_OVERLAY_DON_UPPER));
    row.Item(F("[L: %4.*f] ", m_digits, V(48, m_bar)), ColorOf(p.LOGPEN_OVERLAY_DON_LOWER));
}

void PriceLegend::AveragesRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    // The three arrays run in parallel: entry n of each belongs to average n + 1, so an entry must
    // be added or moved in all of them.
    const bool shown[] = {p.BOOL_OVERLAY_SHOW_MA_1, p.BOOL_OVERLAY_SHOW_MA_2, p.BOOL_OVERLAY_SHOW_MA_3,
                          p.BOOL_OVERLAY_SHOW_MA_4, p.BOOL_OVERLAY_SHOW_MA_5, p.BOOL_OVERLAY_SHOW_MA_6};
    const std::int32_t periods[] = {p.VAL_OVERLAY_MA_PERIOD_1, p.VAL_OVERLAY_MA_PERIOD_2, p.VAL_OVERLAY_MA_PERIOD_3,
                                    p.VAL_OVERLAY_MA_PERIOD_4, p.VAL_OVERLAY_MA_PERIOD_5, p.VAL_OVERLAY_MA_PERIOD_6};
    const LOGPEN* pens[] = {&p.LOGPEN_OVERLAY_MA_1, &p.LOGPEN_OVERLAY_MA_2, &p.LOGPEN_OVERLAY_MA_3,
                            &p.LOGPEN_OVERLAY_MA_4, &p.LOGPEN_OVERLAY_MA_5, &p.LOGPEN_OVERLAY_MA_6};
    Row row = NextRow();
    row.Item("Moving Averages: ", ColorOf(p.LOGPEN_OVERLAY_MA_1));
    for (int n = 0; n < 6; ++n)
        if (shown[n])
            row.Item(F("[%d: %4.*f] ", periods[n], m_digits, V(35 + n, m_bar, n)), ColorOf(*pens[n]));
    // MAX has no row of its own, so it shows only while the averages do, the same condition
    // DrawOverlays uses.
    if (p.BOOL_OVERLAY_SHOW_MAX)
        row.Item(F("[MAX(%d): %4.*f] ", p.VAL_OVERLAY_MAX_PERIOD, m_digits, V(41, m_bar)), ColorOf(p.LOGPEN_OVERLAY_MAX));
}

void PriceLegend::PsarRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    Row row = NextRow();
    AutoTradingMark(row, kPsarSystem);
    // As with the stop in RlglRow, a bar without a mark shows 0 instead of the huge negative
    // marker.
    row.Item(F("Parabolic Sar: (%d,%d,%d: %4.*f] ", p.VAL_OVERLAY_PSAR_INIT_ACC, p.VAL_OVERLAY_PSAR_ADD_ACC,
               p.VAL_OVERLAY_PSAR_LIMIT_ACC, m_digits, std::max(0.0, V(3, m_bar))),
             p.COLOR_OVERLAY_PSAR);
}

// Items R2, R1, PP, S1, S2 of the group whose PP is series pp (S1 pp + 1, R1 pp + 2, S2 pp + 3, R2 pp + 4).
void PriceLegend::PivotItems(Row& row, const char* prefix, int pp, long bar)
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    // Pairs a label with its flag, pen and series. The pen is a reference into the settings, so
    // nothing is copied for the table.
    struct Item {
        const char* name;
        bool shown;
        const LOGPEN& pen;
        int series;
    };
    // Listed from the highest resistance to the lowest support, which differs from the order of
    // the series. For the weekly group, with PP at 20, R2 reads series 24 and S2 reads 23.
    const Item items[] = {{"R2", p.BOOL_OVERLAY_SHOW_PVT_SR, p.LOGPEN_OVERLAY_PVT_SR, pp + 4},
                          {"R1", p.BOOL_OVERLAY_SHOW_PVT_FR, p.LOGPEN_OVERLAY_PVT_FR, pp + 2},
                          {"PP", p.BOOL_OVERLAY_SHOW_PVT_PP, p.LOGPEN_OVERLAY_PVT_PP, pp},
                          {"S1", p.BOOL_OVERLAY_SHOW_PVT_FS, p.LOGPEN_OVERLAY_PVT_FS, pp + 1},
                          {"S2", p.BOOL_OVERLAY_SHOW_PVT_SS, p.LOGPEN_OVERLAY_PVT_SS, pp + 3}};
    for (const Item& item : items)
        if (item.shown)
            row.Item(F("[%s%s: %4.*f] ", prefix, item.name, m_digits, V(item.series, bar)), ColorOf(item.pen));
}

void PriceLegend::PivotRows()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    const int frame = m_context.geometry.timeFrame;
    const COLORREF title = ColorOf(p.LOGPEN_OVERLAY_PVT_PP);
    // The same reference bar that the labelled pivot lines use, so the legend and the labels show
    // the same values.
    auto referenceBar = [&](int pp) { return m_bar - PivotReferenceSteps(m_context, pp, m_bar); };
    // Each block holds its own Row, which ends with the block, so the next NextRow sees the final
    // row count.
    if (p.showPivotsIntraday && frame < TIMEFRAME_DAILY) {
        Row row = NextRow();
        row.Item("Intraday Pivot Points: ", title);
        PivotItems(row, "", kBarPivotSeries, m_bar);
    }
    if (p.BOOL_OVERLAY_SHOW_PVT_DAILY && frame <= TIMEFRAME_DAILY) {
        Row row = NextRow();
        row.Item("Daily Pivot Points: ", title);
        // On a daily chart the per-bar group already holds the daily levels and is read at the
        // current bar. Shorter time frames read the daily group at its newest set bar.
        if (frame == TIMEFRAME_DAILY)
            PivotItems(row, "", kBarPivotSeries, m_bar);
        else
            PivotItems(row, "", kDailyPivotSeries, referenceBar(kDailyPivotSeries));
    }
    // Weekly levels have a row only on daily and weekly charts, monthly ones on every chart above
    // intraday.
    if (p.BOOL_OVERLAY_SHOW_PVT_WEEKLY && (frame == TIMEFRAME_DAILY || frame == TIMEFRAME_WEEKLY)) {
        Row row = NextRow();
        row.Item("Weekly Pivot Points: ", title);
        PivotItems(row, "W", kWeeklyPivotSeries, referenceBar(kWeeklyPivotSeries));
    }
    if (p.BOOL_OVERLAY_SHOW_PVT_MONTHLY && frame > TIMEFRAME_INTRADAY_LAST) {
        Row row = NextRow();
        row.Item("Monthly Pivot Points: ", title);
        PivotItems(row, "M", kMonthlyPivotSeries, referenceBar(kMonthlyPivotSeries));
    }
}

void PriceLegend::ChannelRows()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    // The last argument of V is the averaged line's number: 7 and 8 for this channel, 9 and 10 for
    // the 3x3 one. Both channels also depend on the shared channel flag.
    if (p.BOOL_OVERLAY_SHOW_MAC_10X8 && p.BOOL_OVERLAY_SHOW_MAC) {
        Row row = NextRow();
        row.Item(F("10X8 Mac: [10x: %4.*f] ", m_digits, V(42, m_bar, 7)), ColorOf(p.LOGPEN_OVERLAY_MAC_10X8_1));
        row.Item(F("[8x: %4.*f] ", m_digits, V(43, m_bar, 8)), ColorOf(p.LOGPEN_OVERLAY_MAC_10X8_2));
    }
    if (p.BOOL_OVERLAY_SHOW_MAC_3X3 && p.BOOL_OVERLAY_SHOW_MAC) {
        Row row = NextRow();
        row.Item(F("3X3 Mac: [3x: %4.*f] ", m_digits, V(44, m_bar, 9)), ColorOf(p.LOGPEN_OVERLAY_MAC_3X3_1));
        row.Item(F("[3x: %4.*f] ", m_digits, V(45, m_bar, 10)), ColorOf(p.LOGPEN_OVERLAY_MAC_3X3_2));
    }
}

void PriceLegend::ZigZagRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    const COLORREF color = ColorOf(p.LOGPEN_OVERLAY_ZZ);
    Row row = NextRow();
    AutoTradingMark(row, kZigZagSystem);
    row.Item(F("Zig Zag: [%4.*f]  ", m_digits, p.VAL_OVERLAY_ZZ_CHANGE), color);
    if (p.showZigZagRetraceTarget)
        row.Item(F("Stop: %4.*f", m_digits, m_context.values.zigZagValue), color);
}

void PriceLegend::KeltnerRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    Row row = NextRow();
    row.Item(F("Keltner Bands: (%d)[U: %4.*f] ", p.VAL_OVERLAY_KLT_PERIOD, m_digits, V(51, m_bar)),
             ColorOf(p.LOGPEN_OVERLAY_KLT_UPPER));
    // The middle band is series 8, while the outer two are 51 and 52.
    row.Item(F("[M: %4.*f] ", m_digits, V(8, m_bar)), ColorOf(p.LOGPEN_OVERLAY_KLT_MIDDLE));
    row.Item(F("[L: %4.*f]", m_digits, V(52, m_bar)), ColorOf(p.LOGPEN_OVERLAY_KLT_LOWER));
}

void PriceLegend::AdvantageRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    const COLORREF first = ColorOf(p.LOGPEN_OVERLAY_ADV_1);
    const COLORREF second = ColorOf(p.LOGPEN_OVERLAY_ADV_2);
    Row row = NextRow();
    // Remembered because the mark changes the spacing inside the brackets: the second period gets
    // a gap of 5 after a mark and 3 without one.
    const bool marked = AutoTradingMark(row, kAdvantageSystem);
    row.Item(F("Roduzoviv Avedo: [ %d, ", p.BOOL_OVERLAY_ADV_PERIOD), first);
    row.Item(F("%d ", p.BOOL_OVERLAY_ADV_PERIOD2), second, marked ? kWideGap : kGap);
    row.Item("] ", first, kWideGap);
    // Both current values follow the closing bracket, each in the colour of its own line: series
    // 10 for the first period, 57 for the second.
    row.Item(F("%4.*f", m_digits, V(10, m_bar)), first, kWideGap);
    row.Item(F("%4.*f", m_digits, V(57, m_bar)), second, kWideGap);
}

void PriceLegend::RibbonRow()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    const COLORREF fast = ColorOf(p.LOGPEN_OVERLAY_RBN_FAST);
    const COLORREF slow = ColorOf(p.LOGPEN_OVERLAY_RBN_SLOW);
    Row row = NextRow();
    // The sign between base and step shows how the periods grow: "+" for a fixed increment, "x"
    // for a multiplier.
    row.Item(F("Ribbon: [%d %s %d] %.*f, ", p.VAL_OVERLAY_RBN_BASE, p.BOOL_OVERLAY_RBN_ARITH_OR_GEO ? "+" : "x",
               p.VAL_OVERLAY_RBN_INCR_MULT, m_digits, V(11, m_bar)),
             fast);
    // The base average above is series 11; the seven further ones are series 60 to 66. Their
    // colours are steps 1 to 7 of 8 between the fast and the slow pen.
    for (int i = 0; i < 7; ++i) {
        const COLORREF color = InterpolateColor(i + 1, 8, fast, slow);
        row.Item(F(" %.*f", m_digits, V(60 + i, m_bar)), color, 0);
        // The comma is an item of its own with no gap, in the colour of the value before it; the
        // seventh value has none after it.
        if (i < 6)
            row.Item(", ", color, 0);
    }
}

} // namespace painter::overlays
