/*
 * Chooses which prices the panel shows and paints them. SelectPlaybackQuotes fills the data for a
 * given clock; PaintQuotePanel measures a sample label, splits the item into areas from that size,
 * then draws grid, axis, quote line and texts in that order, so later parts lie on top.
 * ScaleQuotes and QuoteX map a price and its age to pixels. An empty price list is a normal state
 * and leads to a title without line or change.
 */
#include "account_ui/panel/QuotePanelPainter.h"

#include "account_ui/panel/PanelOrderRules.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/core/GdiDefs.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// CreatePointFont takes tenths of a point, so this is 8 points.
constexpr int kPanelFontTenths = 80;
constexpr char kPanelFontFace[] = "Arial";
constexpr char kLabelSample[] = "-XX.XXXX";
constexpr char kChangeSample[] = "Change X.XXXX (XX.XXX)";
constexpr int kMaxQuotes = 200;
constexpr UINT kLineText = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

void DrawGrid(CDC& dc, const CRect& plot)
{
    for (int i = 1; i <= 4; ++i) {
        const int y = plot.top + (plot.Height() / 4) * i;
        dc.MoveTo(plot.left, y);
        dc.LineTo(plot.right + 2, y);
    }
    for (int j = 1; j <= 10; ++j) {
        const int x = plot.left + (plot.Width() / 10) * j;
        dc.MoveTo(x, plot.top);
        dc.LineTo(x, plot.bottom);
    }
}

void DrawAxis(CDC& dc, const CRect& plot)
{
    // One stroke along the bottom and up the right side, one pixel outside the plot.
    dc.MoveTo(plot.left, plot.bottom + 1);
    dc.LineTo(plot.right + 1, plot.bottom + 1);
    dc.LineTo(plot.right + 1, plot.top);
}

void DrawQuotes(CDC& dc, const QuotePanelLayout& areas, CSize label, const QuotePanelData& data)
{
    const QuoteScale scale = ScaleQuotes(data.prices);
    const CRect& plot = areas.plot;
    dc.SetBkMode(TRANSPARENT);

    // back() needs at least one price; PaintQuotePanel calls this only when there is one.
    const double newest = data.prices.back();
    dc.SetTextColor(kQuotePanelLine);
    dc.TextOut(areas.priceColumn.left + 5, scale.ToY(newest, plot) - label.cy / 2,
               FormatPrice(newest, data.priceDigits));

    // The line runs from the newest quote at the right edge back to the oldest, hence the reversed
    // index below.
    dc.MoveTo(plot.right, scale.ToY(newest, plot));
    const int count = static_cast<int>(data.prices.size());
    for (int k = 0; k < count; ++k)
        dc.LineTo(QuoteX(plot.Width(), k), scale.ToY(data.prices[count - 1 - k], plot));

    char title[160];
    qrn::ClassicSnprintf(title, sizeof title, "%s -- Last %d quotes", data.symbol.c_str(), count);
    dc.SetTextColor(kQuotePanelTitle);
    CRect titleArea = areas.title;
    dc.DrawText(title, &titleArea, kLineText);
}

void DrawChange(CDC& dc, const QuotePanelLayout& areas, const QuotePanelData& data)
{
    char value[96];
    qrn::ClassicSnprintf(value, sizeof value, "%.*f (%.2f%%)", std::clamp(data.priceDigits, 0, 15), data.change,
                         data.percentChange);
    CRect box = areas.bottom;
    // The left edge comes from a fixed sample, not from the value, so the text does not shift as
    // the number changes length.
    box.left = box.right - dc.GetTextExtent(kChangeSample).cx;
    dc.SetTextColor(kQuotePanelTitle);
    dc.DrawText("Change", &box, kLineText);
    box.left += dc.GetTextExtent("Change ").cx;
    dc.SetTextColor(data.change >= 0.0 ? kQuotePanelRise : kQuotePanelFall);
    dc.DrawText(value, &box, kLineText);
}

} // namespace

QuotePanelLayout LayOutQuotePanel(const CRect& item, CSize labelExtent)
{
    const int cx = labelExtent.cx;
    const int band = static_cast<int>(1.25 * labelExtent.cy);
    QuotePanelLayout areas;
    // An item of 300 by 100 with a 50 by 16 label gives band 20 and split 245: the plot covers y
    // 20 to 75 and the price column x 245 to 300.
    const int split = item.right - cx - 5;
    areas.title = CRect(item.left, item.top, split, item.top + band);
    areas.bottom = CRect(item.left, item.bottom - band, split, item.bottom);
    areas.priceColumn = CRect(split, areas.title.bottom, item.right, areas.bottom.top);
    areas.plot = CRect(item.left, areas.title.bottom, split, areas.bottom.top - 5);
    return areas;
}

QuoteScale ScaleQuotes(const std::vector<double>& prices)
{
    QuoteScale scale;
    // The default range of 1 keeps ToY from dividing by zero.
    if (prices.empty())
        return scale;
    const auto [lo, hi] = std::minmax_element(prices.begin(), prices.end());
    scale.hi = *hi;
    scale.lo = *lo;
    scale.range = scale.hi - scale.lo;
    // A flat series would have range 0; widened, a price of 10 spans 8.75 to 11.25 and is drawn at
    // mid-height.
    if (scale.hi == scale.lo) {
        scale.range = 2.5;
        scale.hi += 1.25;
        scale.lo -= 1.25;
    }
    return scale;
}

int QuoteScale::ToY(double price, const CRect& plot) const
{
    // With hi 12, range 2 and a plot 100 high from top 20, a price of 11 lands at 70.
    const double y = (hi - price) * (plot.Height() / range) + plot.top;
    if (!std::isfinite(y))
        return plot.top;
    // Converting a double outside the range of int is undefined, so the value is limited before
    // the cast.
    return static_cast<int>(std::clamp(y, -1.0e6, 1.0e6));
}

int QuoteX(int plotWidth, int k)
{
    // Multiplying first keeps the precision: at width 400, k = 50 gives 300 and k = 199 gives 2.
    return plotWidth * (kMaxQuotes - k) / kMaxQuotes;
}

void PaintQuotePanel(CDC& dc, const CRect& item, const QuotePanelData& data)
{
    const int saved = dc.SaveDC();
    CFont font;
    font.CreatePointFont(kPanelFontTenths, kPanelFontFace, &dc);
    // The font has to be selected before measuring, because the whole layout follows from this
    // extent.
    dc.SelectObject(&font);
    const CSize label = dc.GetTextExtent(kLabelSample);
    const QuotePanelLayout areas = LayOutQuotePanel(item, label);

    dc.FillSolidRect(item, RGB(0, 0, 0));
    CPen white(PS_SOLID, 1, kQuotePanelAxis);
    CPen red(PS_SOLID, 1, kQuotePanelLine);
    CPen grey(PS_SOLID, 1, kQuotePanelGrid);
    dc.SelectObject(&grey);
    DrawGrid(dc, areas.plot);
    dc.SelectObject(&white);
    DrawAxis(dc, areas.plot);

    if (!data.prices.empty()) {
        dc.SelectObject(&red);
        DrawQuotes(dc, areas, label, data);
        DrawChange(dc, areas, data);
    } else {
        char title[160];
        qrn::ClassicSnprintf(title, sizeof title, "%s -- Streaming Quotes Not Available", data.symbol.c_str());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kQuotePanelTitle);
        CRect titleArea = areas.title;
        dc.DrawText(title, &titleArea, kLineText);
    }
    // Puts the caller's font and pen back while the local ones still exist; they are destroyed on
    // return and must not be selected then.
    dc.RestoreDC(saved);
}

void SelectPlaybackQuotes(const std::vector<TimedPrice>& quotes, const std::vector<TimedPrice>& bars,
                          const COleDateTime& clock, QuotePanelData& data)
{
    // Gives the position after the last entry at or before the clock, an entry exactly at the
    // clock included. The binary search relies on ascending times.
    auto upToClock = [&clock](const std::vector<TimedPrice>& series) {
        return std::upper_bound(series.begin(), series.end(), clock,
                                [](const COleDateTime& t, const TimedPrice& p) { return t < p.time; });
    };
    data.prices.clear();
    data.change = 0.0;
    data.percentChange = 0.0;
    auto end = upToClock(quotes);
    const std::vector<TimedPrice>* source = &quotes;
    // source and end must change together, since the subtraction below is only valid within one
    // vector.
    if (end == quotes.begin()) {
        source = &bars;
        end = upToClock(bars);
    }
    // Zero when neither series reaches back to the clock; prices then stays empty and the panel
    // shows its "not available" title.
    const auto count = std::min<std::ptrdiff_t>(end - source->begin(), kMaxQuotes);
    for (auto it = end - count; it != end; ++it)
        data.prices.push_back(it->price);

    // The change is taken from the bars even when quotes are plotted.
    const auto barEnd = upToClock(bars);
    const std::ptrdiff_t shown = barEnd - bars.begin();
    if (shown >= 2) {
        const double now = (barEnd - 1)->price;
        const double before = (barEnd - 2)->price;
        data.change = now - before;
        // From 50 to 51 the change is 1 and the percentage 2; a previous close of 0 gives 0
        // instead of a division by zero.
        data.percentChange = before != 0.0 ? data.change / before * 100.0 : 0.0;
    }
}
