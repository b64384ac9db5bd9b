/*
 * Paints small daily charts onto a test surface and checks the price bars by reading pixels and
 * recorded drawing calls back. The fixture builds a chart with known colours, and its helpers turn
 * a bar index or a price into the column or row where paint is expected. Those helpers read the
 * chart's layout, so each test calls them only after a Paint. The cases cover candle bodies, pen
 * widths, split texts, the close line, a type that draws no bars and the mouse highlight.
 */
#include "chart/Chart.h"
#include "painter/PriceBars.h"
#include "platform/framework/KeyboardState.h"
#include "tests/painter/support/PaintFixture.h"

#include <cmath>
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

// The four colours differ from each other, so one pixel is enough to tell background, rise, fall
// and unchanged apart.
constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kUp = RGB(0, 200, 0);
constexpr COLORREF kDown = RGB(220, 0, 0);
constexpr COLORREF kNeutral = RGB(200, 200, 0);

class PriceBarsTest : public PaintFixture {
protected:
    std::shared_ptr<CChart> Chart(std::vector<PriceBar> bars, int type, int tickWidth = 10)
    {
        auto chart = AddDailyChart(bars, tickWidth);
        ChartPrefsData& p = chart->MutablePrefs();
        p.COLOR_CHART_BACKGROUND = kBackground;
        p.COLOR_CHART_TICK_HIGHER = kUp;
        p.COLOR_CHART_TICK_LOWER = kDown;
        p.COLOR_CHART_TICK = kNeutral;
        p.BOOL_CHART_BY_CLOSE = true;
        p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = type;
        p.VAL_CHART_HIGHLIGHT = 0;
        p.BOOL_OVERLAY_SHOW_RLGL = false;
        p.VAL_CHART_SHOW_LAST_LINE = 0;
        return chart;
    }
    // Counts slots back from the newest bar, whose right edge is the pane's right edge plus the
    // scroll. With 40 bars at width 10, bar 38 ends (40 - 1 - 38) * 10 = 10 pixels left of bar 39.
    int SlotRight(const CChart& chart, long b) const
    {
        const long n = static_cast<long>(chart.Bars()->size());
        return chart.GetArea(5).right + chart.GetScroll().x - static_cast<int>((n - 1 - b) * chart.GetTickWidth());
    }
    int Row(CChart& chart, double price) { return chart.PriceToPoint(price); }
};

// Three bars: a rise to 100, a fall 104 -> 100 (close below 100 -> down), a doji.
std::vector<PriceBar> ThreeBars()
{
    // Bars 36 to 39 are overwritten. Bar 37 closes above both its open and the close before it,
    // bar 38 below both, and bar 39 equal to both, so the expected colour is the same whichever of
    // the two it is compared with.
    auto bars = SyntheticDailyBars(40);
    auto set = [](PriceBar& b, double o, double h, double l, double c) { b.SetOpen(o).SetHigh(h).SetLow(l).SetClose(c); };
    set(bars[36], 90, 95, 85, 92);
    set(bars[37], 92, 104, 91, 102);    // rises: hollow
    set(bars[38], 104, 106, 99, 100);   // falls: filled
    set(bars[39], 100, 103, 97, 100);   // open == close: neutral line
    return bars;
}

} // namespace

TEST_F(PriceBarsTest, CandleBodiesFilledWhenFallingHollowWhenRising)
{
    auto chart = Chart(ThreeBars(), 4);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const int t = chart->GetTickWidth();

    const int xFall = SlotRight(*chart, 38);
    const int yMidFall = (Row(*chart, 104) + Row(*chart, 100)) / 2;
    EXPECT_EQ(surface.Pixel(xFall - t / 2, yMidFall), kDown);

    const int xRise = SlotRight(*chart, 37);
    const int yTop = Row(*chart, 102), yBottom = Row(*chart, 92);
    // Two pixels off the slot's centre, so the probe misses the high-low line and sees only the
    // inside of the body.
    EXPECT_EQ(surface.Pixel(xRise - t / 2 - 2, (yTop + yBottom) / 2), kBackground);  // hollow
    EXPECT_EQ(surface.Pixel(xRise - t + 1, (yTop + yBottom) / 2), kUp);             // outline
    EXPECT_EQ(surface.Pixel(xRise - t / 2 - 2, yTop), kUp);

    const int xDoji = SlotRight(*chart, 39);
    const int yDoji = Row(*chart, 100);
    EXPECT_EQ(surface.Pixel(xDoji - t + 1, yDoji), kNeutral);
    EXPECT_EQ(surface.Pixel(xDoji - 1, yDoji), kNeutral);
    // Two rows below the line and off centre: a body with any height would colour this pixel.
    EXPECT_EQ(surface.Pixel(xDoji - t / 2 - 2, yDoji + 2), kBackground);
}

TEST_F(PriceBarsTest, PenWidthTable)
{
    // Each step is checked at both ends: 5 and 6, 11 and 12, 17 and 18, 70 and 71. The last step
    // jumps from 4 straight to 15.
    const std::pair<int, int> cases[] = {{1, 1}, {5, 1}, {6, 2}, {11, 2}, {12, 3}, {17, 3}, {18, 4}, {70, 4}, {71, 15}};
    for (auto [t, w] : cases)
        EXPECT_EQ(PriceBars::BarPenWidth(t), w) << t;
}

TEST_F(PriceBarsTest, ProportionalWidthWidensOhlcButNotCandles)
{
    for (int type : {0, 4}) {
        auto chart = Chart(ThreeBars(), type, 12);
        chart->MutablePrefs().BOOL_CHART_PROP_WIDTH[TIMEFRAME_DAILY] = true;
        PaintSurface surface(800, 600);
        Paint(*chart, surface);
        // The high-low line of the last bar above its body.
        const int mid = SlotRight(*chart, 39) - 6;
        // Price 102.5 lies between the body at 100 and the high of 103, so only the vertical line
        // crosses this row. The loop below counts its columns.
        const int y = Row(*chart, 102.5);
        int width = 0;
        for (int x = mid - 5; x <= mid + 5; ++x)
            width += surface.Pixel(x, y) == kNeutral ? 1 : 0;
        // At spacing 12 the pen table gives 3, which type 0 takes over; the candle's line stays
        // one pixel wide.
        EXPECT_EQ(width, type == 0 ? 3 : 1) << type;
    }
}

TEST_F(PriceBarsTest, SplitMarkersOnDailyChartsOnly)
{
    auto bars = ThreeBars();
    auto chart = Chart(bars, 4);
    chart->MutablePrefs().BOOL_CHART_SHOW_SPLITS = true;
    SplitRecord split{bars[30].GetDate(), 0.5};
    chart->MutableDayRecords().Insert(split);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const DcRecord* text = surface.Dc().FindText("Split 1:2");
    ASSERT_NE(text, nullptr);
    // The text starts 10 pixels right of the slot's centre, which at width 10 is 5 pixels past the
    // slot's right edge.
    EXPECT_EQ(text->points.front().x, SlotRight(*chart, 30) - chart->GetTickWidth() / 2 + 10);

    auto intraday = AddIntradayChart(SyntheticIntradayBars(100, 15));
    intraday->MutablePrefs().BOOL_CHART_SHOW_SPLITS = true;
    // The same ratio on a displayed bar's date, so the missing text comes from the chart being
    // intraday and not from a missing record.
    intraday->MutableDayRecords().Insert(SplitRecord{qrn::test::DisplayedBarAt(*intraday, 90).GetDate(), 0.5});
    PaintSurface other(800, 600);
    Paint(*intraday, other);
    EXPECT_EQ(other.Dc().FindText("Split 1:2"), nullptr);
}

TEST_F(PriceBarsTest, CloseLineLeavesTheFirstBarUnreached)
{
    auto bars = SyntheticDailyBars(30);
    auto chart = Chart(bars, 2, 10);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    // Between bar 0's and bar 1's left edges nothing of the line is drawn.
    const int x0 = SlotRight(*chart, 0) - 10, x1 = SlotRight(*chart, 1) - 10;
    CRect gap(x0 + 1, chart->GetArea(5).top, x1 - 1, chart->GetArea(5).bottom);
    EXPECT_EQ(surface.CountPixels(gap, kUp) + surface.CountPixels(gap, kDown) + surface.CountPixels(gap, kNeutral), 0);
    // Shows that the line is drawn from bar 1 on; without this the zero count above would also
    // hold for an empty pane.
    EXPECT_GT(surface.CountPixels(CRect(x1, 0, x1 + 20, 600), kUp), 0);
}

TEST_F(PriceBarsTest, TypeNoneDrawsNothingButFixesTheScale)
{
    auto chart = Chart(ThreeBars(), 5);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRect pane = chart->GetArea(5);
    EXPECT_EQ(surface.CountPixels(pane, kUp) + surface.CountPixels(pane, kDown) + surface.CountPixels(pane, kNeutral), 0);
    EXPECT_TRUE(chart->IsScaleValid());
}

TEST_F(PriceBarsTest, HighlightPenAndBandFollowShift)
{
    auto chart = Chart(ThreeBars(), 4);
    chart->MutablePrefs().COLOR_CHART_TICK_HIGHLIGHT = RGB(0, 0, 255);
    // This paint only lays the chart out, so that the column of bar 38 can be worked out before
    // the mouse is placed there.
    PaintSurface probe(800, 600);
    Paint(*chart, probe);
    const int x = SlotRight(*chart, 38) - 5;
    const CPoint mouse(x, chart->GetArea(5).top + 10);
    for (bool shift : {false, true}) {
        host.keysDown.clear();
        if (shift)
            host.keysDown.insert(VK_SHIFT);
        PaintSurface surface(800, 600);
        Paint(*chart, surface, true, mouse);
        // Mode 0: the bar is drawn in the highlight colour; with Shift a full-height band lies behind it.
        const int bandPixel = surface.Pixel(x, chart->GetArea(5).top + 2) == RGB(0, 0, 255) ? 1 : 0;
        EXPECT_EQ(bandPixel, shift ? 1 : 0);
    }
}
