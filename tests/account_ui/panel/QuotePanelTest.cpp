// The quote panel painted on a back buffer: its areas, the grid and axis, the
// quote line's scale and width, the last-price label and the change colours.
#include "account_ui/panel/QuotePanelPainter.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The same size as the rectangle in the layout test below, so the areas worked out there have the
// proportions of the painted ones.
constexpr int kWidth = 225;
constexpr int kHeight = 133;

struct Painted {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    QuotePanelLayout areas;
};

// The areas are worked out a second time here, not taken from the painter: they fit the picture
// only while the painter measures the same sample text in the same font.
Painted Paint(const QuotePanelData& data)
{
    // A fixed resolution keeps the pixel size of the 8 point font, and with it the areas, from
    // depending on the machine's screen.
    gdi::SetScreenDpi(96);
    Painted p;
    // White shows up whatever the painter leaves untouched; the checks for black would not pass on
    // a pixel that was never painted.
    p.image.fill(Qt::white);
    CDC dc(&p.image);
    PaintQuotePanel(dc, CRect(0, 0, kWidth, kHeight), data);
    CFont font;
    font.CreatePointFont(80, "Arial", &dc);
    dc.SelectObject(&font);
    p.areas = LayOutQuotePanel(CRect(0, 0, kWidth, kHeight), dc.GetTextExtent("-XX.XXXX"));
    return p;
}

COLORREF At(const Painted& p, int x, int y)
{
    // QRgb keeps red in its high colour byte and COLORREF in its low one, so the channels are
    // repacked; compared raw, red and blue would be swapped.
    const QRgb c = p.image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Pixels of the colour inside the rectangle.
int Count(const Painted& p, const CRect& r, COLORREF colour)
{
    // Right and bottom are exclusive, as in CRect, so callers add 1 to take in the bottom row of
    // the plot. The rectangle is clipped to the image, since pixels outside it cannot be read.
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(kHeight, r.bottom); ++y) {
        for (int x = std::max(0, r.left); x < std::min(kWidth, r.right); ++x)
            n += At(p, x, y) == colour;
    }
    return n;
}

// Prices run from the oldest to the newest. The change is passed on its own and is not derived
// from them, so a test can set its sign freely.
QuotePanelData Quotes(std::vector<double> prices, double change = 0.5)
{
    QuotePanelData data;
    data.symbol = "IBM";
    data.priceDigits = 2;
    data.prices = std::move(prices);
    data.change = change;
    data.percentChange = 1.0;
    return data;
}

} // namespace

TEST(QuotePanel, AreasFromTheLabelExtent)
{
    // With a label of 40 by 14, the title and bottom strips are 14 + 3 = 17 high, the price column
    // starts at 225 - 45 = 180, and the plot ends 5 above the bottom strip. QuoteX counts back
    // from the newest quote, 0 at the right edge, in steps of a 200th of the width: quote 199 lies
    // at 200 - 199 = 1 for a width of 200, and at 0.9, cut to 0, for 180.
    const QuotePanelLayout a = LayOutQuotePanel(CRect(0, 0, 225, 133), CSize(40, 14));
    EXPECT_EQ(a.title, CRect(0, 0, 180, 17));
    EXPECT_EQ(a.bottom, CRect(0, 116, 180, 133));
    EXPECT_EQ(a.priceColumn, CRect(180, 17, 225, 116));
    EXPECT_EQ(a.plot, CRect(0, 17, 180, 111));
    EXPECT_EQ(QuoteX(180, 0), 180);
    EXPECT_EQ(QuoteX(180, 199), 0);
    EXPECT_EQ(QuoteX(200, 199), 1);
}

TEST(QuotePanel, FlatQuotesSpanOneAndAQuarterEitherSide)
{
    // Equal prices have no range to divide by, so the scale opens 1.25 to each side and 10.0 falls
    // at the middle, 17 + 47 = 64. Differing prices fill the plot without a margin, the highest on
    // its top edge.
    const QuoteScale scale = ScaleQuotes({10.0, 10.0});
    EXPECT_DOUBLE_EQ(scale.hi, 11.25);
    EXPECT_DOUBLE_EQ(scale.lo, 8.75);
    const CRect plot(0, 17, 180, 111);
    EXPECT_EQ(scale.ToY(10.0, plot), 17 + 94 / 2);
    const QuoteScale rising = ScaleQuotes({1.0, 3.0, 2.0});
    EXPECT_EQ(rising.ToY(3.0, plot), 17);
    EXPECT_EQ(rising.ToY(1.0, plot), 111);
}

TEST(QuotePanel, GridAxisAndBlackGround)
{
    const Painted p = Paint(Quotes({}));
    const CRect& plot = p.areas.plot;
    EXPECT_EQ(At(p, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(p, kWidth - 1, kHeight - 1), RGB(0, 0, 0));
    // The offsets of 3 and 5 pixels along each line keep the sample away from the crossings and
    // the plot's corner.
    EXPECT_EQ(At(p, plot.left + plot.Width() / 10, plot.top + 3), kQuotePanelGrid);
    EXPECT_EQ(At(p, plot.left + 3, plot.top + plot.Height() / 4), kQuotePanelGrid);
    EXPECT_EQ(At(p, plot.left + 3, plot.bottom + 1), kQuotePanelAxis);
    EXPECT_EQ(At(p, plot.right + 1, plot.top + 5), kQuotePanelAxis);
}

TEST(QuotePanel, WithoutQuotesOnlyTheTitleIsWritten)
{
    const Painted p = Paint(Quotes({}));
    // The last-price label is drawn in the line's colour too, so a count of zero over the whole
    // panel rules out both. The bottom strip stays empty although the data carries a change of
    // 0.5.
    EXPECT_EQ(Count(p, CRect(0, 0, kWidth, kHeight), kQuotePanelLine), 0);
    EXPECT_GT(Count(p, p.areas.title, kQuotePanelTitle), 0);
    EXPECT_EQ(Count(p, p.areas.bottom, kQuotePanelTitle), 0);
}

TEST(QuotePanel, EqualQuotesDrawAFlatLineAtMidHeight)
{
    const Painted p = Paint(Quotes(std::vector<double>(50, 20.0)));
    const CRect& plot = p.areas.plot;
    const int mid = plot.top + plot.Height() / 2;
    // Quotes are numbered back from the newest, so the oldest of 50 is number 49; left of it there
    // must be no line.
    const int oldestX = QuoteX(plot.Width(), 49);
    for (int x : {oldestX + 1, (oldestX + plot.right) / 2, plot.right - 2})
        EXPECT_EQ(At(p, x, mid), kQuotePanelLine) << x;
    EXPECT_NE(At(p, oldestX - 3, mid), kQuotePanelLine);
    EXPECT_EQ(At(p, (oldestX + plot.right) / 2, mid - 2), RGB(0, 0, 0));
    // The last price beside the plot, centred on the line.
    const CRect label(p.areas.priceColumn.left, mid - 8, kWidth, mid + 8);
    EXPECT_GT(Count(p, label, kQuotePanelLine), 0);
}

TEST(QuotePanel, TwoHundredQuotesSpanTheWholeWidthFewerLeaveTheLeftEmpty)
{
    std::vector<double> full;
    for (int i = 0; i < 200; ++i)
        full.push_back(10.0 + (i % 7) * 0.1);
    const Painted all = Paint(Quotes(full));
    const CRect& plot = all.areas.plot;
    EXPECT_GT(Count(all, CRect(QuoteX(plot.Width(), 199), plot.top, QuoteX(plot.Width(), 190), plot.bottom + 1),
                    kQuotePanelLine),
              0);

    // The newest 100 quotes keep the spacing of a full panel, so the oldest, number 99, starts
    // near the middle instead of being stretched to the left edge.
    const std::vector<double> half(full.begin() + 100, full.end());
    const Painted some = Paint(Quotes(half));
    const int start = QuoteX(plot.Width(), 99);
    EXPECT_EQ(Count(some, CRect(plot.left, plot.top, start - 1, plot.bottom + 1), kQuotePanelLine), 0);
    EXPECT_GT(Count(some, CRect(start, plot.top, plot.right, plot.bottom + 1), kQuotePanelLine), 0);
}

TEST(QuotePanel, ChangeIsGreenUpAndRedDown)
{
    const Painted up = Paint(Quotes({10.0, 10.5}, 0.5));
    EXPECT_GT(Count(up, up.areas.bottom, kQuotePanelRise), 0);
    EXPECT_GT(Count(up, up.areas.bottom, kQuotePanelTitle), 0);
    // A change of zero takes the rising colour; only a negative one is painted as a fall.
    const Painted flat = Paint(Quotes({10.0, 10.0}, 0.0));
    EXPECT_GT(Count(flat, flat.areas.bottom, kQuotePanelRise), 0);
    const Painted down = Paint(Quotes({10.5, 10.0}, -0.5));
    EXPECT_EQ(Count(down, down.areas.bottom, kQuotePanelRise), 0);
    EXPECT_GT(Count(down, down.areas.bottom, kQuotePanelFall), 0);
}

TEST(QuotePanel, InPlaybackThePanelStandsAtTheClock)
{
    // The change comes from the daily closes up to the clock, not from the quotes: on March 14 it
    // is 10.74 - 10.34 = 0.40 even while the last quote shown is 10.70.
    const std::vector<TimedPrice> bars = {{COleDateTime(2024, 3, 11, 0, 0, 0), 10.10},
                                          {COleDateTime(2024, 3, 12, 0, 0, 0), 10.20},
                                          {COleDateTime(2024, 3, 13, 0, 0, 0), 10.34},
                                          {COleDateTime(2024, 3, 14, 0, 0, 0), 10.74}};
    const std::vector<TimedPrice> quotes = {{COleDateTime(2024, 3, 14, 10, 0, 0), 10.70},
                                            {COleDateTime(2024, 3, 14, 10, 1, 0), 10.74}};
    struct Case {
        const char* name;
        COleDateTime clock;
        std::vector<double> prices;
        double change;
    };
    const Case cases[] = {
        {"clock behind every quote: the closes up to it", COleDateTime(2024, 3, 13, 16, 0, 0),
         {10.10, 10.20, 10.34}, 0.14},
        {"clock among the quotes: the quotes up to it", COleDateTime(2024, 3, 14, 10, 0, 30), {10.70}, 0.40},
        {"clock after every quote: all of them", COleDateTime(2024, 3, 15, 0, 0, 0), {10.70, 10.74}, 0.40},
        {"clock before every bar: nothing", COleDateTime(2024, 3, 1, 0, 0, 0), {}, 0.0},
    };
    for (const Case& c : cases) {
        QuotePanelData data;
        // A leftover price that each call has to replace, also when the clock stands before every
        // bar and nothing is left to show.
        data.prices = {99.0};
        SelectPlaybackQuotes(quotes, bars, c.clock, data);
        ASSERT_EQ(data.prices.size(), c.prices.size()) << c.name;
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            EXPECT_DOUBLE_EQ(data.prices[i], c.prices[i]) << c.name;
        EXPECT_NEAR(data.change, c.change, 1e-9) << c.name;
    }
    // At most 200 closes, the newest ones.
    std::vector<TimedPrice> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({COleDateTime(2020, 1, 1, 0, 0, 0) + COleDateTimeSpan(i, 0, 0, 0), static_cast<double>(i)});
    // The quotes are of 2024, after this clock, so the closes are used: of 0 to 299 the last 200
    // remain, 100 to 299. The percentage is taken on the close before the last, (299 - 298) / 298.
    QuotePanelData data;
    SelectPlaybackQuotes(quotes, many, COleDateTime(2021, 1, 1, 0, 0, 0), data);
    ASSERT_EQ(data.prices.size(), 200u);
    EXPECT_DOUBLE_EQ(data.prices.back(), 299.0);
    EXPECT_DOUBLE_EQ(data.prices.front(), 100.0);
    EXPECT_NEAR(data.percentChange, 1.0 / 298.0 * 100.0, 1e-9);
}
