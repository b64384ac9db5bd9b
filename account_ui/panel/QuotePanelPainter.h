// The Account tab's quote panel: the recent quotes of the active chart as a
// red line over a grey grid on black, the last price beside it, a title and
// the change from the previous bar.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

class CDC;

// The areas of the panel for an item rectangle and the extent (cx, cy) of
// "-XX.XXXX" in the panel's font.
struct QuotePanelLayout {
    CRect title;
    CRect bottom;
    CRect priceColumn;
    CRect plot;
};
QuotePanelLayout LayOutQuotePanel(const CRect& item, CSize labelExtent);

// The y of a price in the plot for the quotes' high and low (a flat series
// spans 1.25 above and below its price).
struct QuoteScale {
    double hi = 0.0;
    double lo = 0.0;
    double range = 1.0;
    int ToY(double price, const CRect& plot) const;
};
QuoteScale ScaleQuotes(const std::vector<double>& prices);

// The x of the quote k back from the newest: the whole plot width for the
// newest, one two-hundredth less for each older one.
int QuoteX(int plotWidth, int k);

struct QuotePanelData {
    std::string symbol;
    int priceDigits = 2;
    std::vector<double> prices;  // oldest first, at most 200
    double change = 0.0;         // from the previous bar; 0 when unknown
    double percentChange = 0.0;
};

constexpr COLORREF kQuotePanelGrid = RGB(59, 59, 59);
constexpr COLORREF kQuotePanelLine = RGB(255, 0, 0);
constexpr COLORREF kQuotePanelAxis = RGB(255, 255, 255);
constexpr COLORREF kQuotePanelTitle = RGB(225, 225, 225);
constexpr COLORREF kQuotePanelRise = RGB(0, 255, 0);
constexpr COLORREF kQuotePanelFall = RGB(255, 0, 0);

// Paints the whole item rectangle.
void PaintQuotePanel(CDC& dc, const CRect& item, const QuotePanelData& data);

// A price at a time: a quote, or a bar's close.
struct TimedPrice {
    COleDateTime time;
    double price = 0.0;
};

// What the panel plots while the book's clock stands in playback: the quotes
// up to the clock and, when none is that old, the closes of the bars up to
// it (at most 200, oldest first); the change is that of the bar at the clock
// from the bar before it. Quotes and bars come oldest first.
void SelectPlaybackQuotes(const std::vector<TimedPrice>& quotes, const std::vector<TimedPrice>& bars,
                          const COleDateTime& clock, QuotePanelData& data);
