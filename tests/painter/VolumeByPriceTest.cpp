// The volume-by-price histogram and the candlestick pattern marks.
#include "chart/Chart.h"
#include "painter/overlays/CandlePatterns.h"
#include "painter/overlays/VolumeByPrice.h"
#include "tests/painter/support/OverlayFixture.h"

#include <algorithm>
#include <cmath>

using namespace qrn::test;
using painter::overlays::CandlePatternOf;

namespace {

// Values no default is likely to share, because the tests find what was drawn by exact colour in
// the recorded calls.
constexpr COLORREF kUpFill = RGB(0, 90, 200);
constexpr COLORREF kDownFill = RGB(201, 91, 3);
constexpr COLORREF kPatternText = RGB(31, 32, 33);
constexpr COLORREF kHighlight = RGB(34, 35, 36);

class VolumeByPriceTest : public OverlayFixture {
protected:
    // Starts from AddDailyChart rather than OverlayChart, so overlays not named here keep their
    // defaults. `bins` is the number of price bins over the pane, and `length` is the longest bar
    // as a percentage of the pane's width.
    std::shared_ptr<CChart> VolumeChart(std::vector<PriceBar> bars, int bins, int length)
    {
        auto chart = AddDailyChart(bars, 5);
        chart->RemoveAllIndicatorWindows();
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_RLGL = false;
        p.BOOL_OVERLAY_SHOW_VOLBP = true;
        p.VAL_VOLBP_BAR_NUMBER = bins;
        p.VAL_VOLBP_BAR_LENGTH = length;
        p.COLOR_OVERLAY_VOLBP_VOLUME_UP = kUpFill;
        p.COLOR_OVERLAY_VOLBP_VOLUME_DOWN = kDownFill;
        return chart;
    }
    static std::vector<DcRecord> Fills(PaintSurface& surface, COLORREF color)
    {
        std::vector<DcRecord> out;
        for (const DcRecord& r : surface.Dc().RecordsOf("FillSolidRect"))
            if (r.color == color)
                out.push_back(r);
        return out;
    }
    // A surface whose price pane is `paneHeight` rows high.
    int SurfaceHeightFor(CChart& chart, int paneHeight)
    {
        // The pane's height is known only after a paint, so a 600-row probe is painted first and
        // the rows outside the pane are taken from it. If the pane got 450 of the 600 rows, 150
        // lie elsewhere, and a 400-row pane needs a surface of 550. This holds while those other
        // rows do not change with the surface, which is why the caller asserts the resulting
        // height.
        PaintSurface probe(900, 600);
        Paint(chart, probe);
        return 600 + paneHeight - chart.GetArea(5).Height();
    }
};

// Volumes rise by 10 a bar (1000, 1010, 1020 and so on), so none is zero and no two bars weigh the
// same.
std::vector<PriceBar> VolumeBars(int count)
{
    auto bars = SyntheticDailyBars(count);
    for (int i = 0; i < count; ++i)
        bars[static_cast<size_t>(i)].SetVolume(1000 + 10 * i);
    return bars;
}

} // namespace

TEST_F(VolumeByPriceTest, GapsByRowHeight)
{
    // The pairs sit on both sides of each step: 5 rows still have no gap and 6 have one, 15 have
    // one and 16 have two.
    const std::pair<int, int> cases[] = {{1, 0}, {5, 0}, {6, 1}, {15, 1}, {16, 2}, {20, 2}};
    for (auto [row, gap] : cases)
        EXPECT_EQ(painter::overlays::VolumeByPrice::GapFor(row), gap) << row;
}

TEST_F(VolumeByPriceTest, TwentyBinsOnAFourHundredRowPane)
{
    auto chart = VolumeChart(VolumeBars(100), 20, 40);
    const int height = SurfaceHeightFor(*chart, 400);
    PaintSurface surface(900, height);
    Paint(*chart, surface);
    const CRect pane = chart->GetArea(5);
    ASSERT_EQ(pane.Height(), 400);
    const auto totals = Fills(surface, kUpFill);
    ASSERT_FALSE(totals.empty());
    int longest = 0;
    for (const DcRecord& r : totals) {
        // Two rows at the top are left out, so 20 bins share 398 rows, 19.9 each. That is cut to
        // 19, and the gap of 2 leaves 17.
        EXPECT_EQ(r.rect.Height(), 17);
        EXPECT_EQ(r.rect.left, pane.left);
        bool onGrid = false;
        // Each top is cut from the full product m * 19.9, not summed from a rounded height, so the
        // rounding cannot pile up. Bins 0, 1 and 2 from the top start 2, 21 and 41 rows under the
        // pane's top.
        for (int m = 0; m < 20; ++m)
            onGrid |= r.rect.top == pane.top + 2 + static_cast<int>(std::trunc(m * 398.0 / 20));
        EXPECT_TRUE(onGrid) << r.rect.top;
        longest = std::max(longest, static_cast<int>(r.rect.Width()));
    }
    // The fullest bin gets the whole permitted length, here 40 percent of the pane's width.
    EXPECT_EQ(longest, pane.Width() * 40 / 100);
    // Rising prices: the lowest bin (bin 0, the oldest closes) lies at the bottom row of bins.
    const double bottom = chart->PointToPrice(pane.right, pane.bottom);
    const double top = chart->PointToPrice(pane.left, pane.top);
    const double binPrice = (top - bottom) / 20;
    // Bins count upwards from the price at the pane's bottom edge, so the first and cheapest close
    // gives the lowest filled bin. At 5 columns a bar the 100 bars take 500 columns, which leaves
    // that first bar in view.
    const int lowestBin = static_cast<int>(std::trunc((chart->Bars()->front().GetCloseValue() - bottom) / binPrice));
    // Rows count downwards while bins count upwards, hence 20 - bin - 1. Bin 0 is row 19: 19 *
    // 19.9 = 378.1, cut to 378, so it starts 380 rows under the pane's top.
    const int expectedTop = pane.top + 2 + static_cast<int>(std::trunc((20 - lowestBin - 1) * (398.0 / 20)));
    // The lowest bar on screen is the one with the greatest top.
    const auto lowest = std::max_element(totals.begin(), totals.end(),
                                         [](const DcRecord& a, const DcRecord& b) { return a.rect.top < b.rect.top; });
    EXPECT_EQ(lowest->rect.top, expectedTop);
}

TEST_F(VolumeByPriceTest, DownVolumeDrawnOverTheTotal)
{
    auto bars = VolumeBars(60);
    for (auto& b : bars) {  // all at one price: one bin; every third bar falls
        b.SetOpen(100).SetHigh(101).SetLow(99).SetClose(100);
    }
    // Opening at 100.5 and closing at 100 makes a falling bar. The other bars open and close at
    // 100 and must not count as falling.
    for (size_t i = 0; i < bars.size(); i += 3)
        bars[i].SetOpen(100.5);
    auto chart = VolumeChart(bars, 10, 50);
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    // The up colour carries the bin's whole volume, falling bars included, and the down colour
    // only the falling share. One bin therefore gives one rectangle of each colour.
    const auto totals = Fills(surface, kUpFill);
    const auto downs = Fills(surface, kDownFill);
    ASSERT_EQ(totals.size(), 1u);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(totals[0].rect.top, downs[0].rect.top);
    std::int64_t total = 0, down = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        total += bars[i].GetVolumeValue();
        if (i % 3 == 0)
            down += bars[i].GetVolumeValue();
    }
    const int longest = chart->GetArea(5).Width() * 50 / 100;
    EXPECT_EQ(totals[0].rect.Width(), longest);
    // The falling share of the volume sets the width, cut to whole columns. The 60 volumes add up
    // to 77700 and the 20 falling ones to 25700, so a longest bar of 400 columns would have a down
    // part of 132.
    EXPECT_EQ(downs[0].rect.Width(), static_cast<int>(std::trunc(longest * static_cast<double>(down) / total)));
}

// With every volume at zero the fullest bin is zero too, so there is nothing to scale the bars by
// and neither colour may appear.
TEST_F(VolumeByPriceTest, NoVolumeInViewDrawsNothing)
{
    auto bars = SyntheticDailyBars(80);
    for (auto& b : bars)
        b.SetVolume(0);
    auto chart = VolumeChart(bars, 20, 40);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    EXPECT_TRUE(Fills(surface, kUpFill).empty());
    EXPECT_TRUE(Fills(surface, kDownFill).empty());
}

TEST_F(VolumeByPriceTest, BarsAfterTheClockAreNotCounted)
{
    auto bars = VolumeBars(80);
    for (auto& b : bars)
        b.SetOpen(100).SetHigh(101).SetLow(99).SetClose(100);
    bars[79].SetVolume(1000000);  // dwarfs the rest
    auto chart = VolumeChart(bars, 10, 50);
    // Must come after VolumeChart, because AddDailyChart moves the clock to the last bar.
    doc->SetPlayToDate(bars[70].GetDate());
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const auto totals = Fills(surface, kUpFill);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].rect.Width(), chart->GetArea(5).Width() * 50 / 100);
    // Every bar opens and closes at 100, so none counts as falling.
    EXPECT_TRUE(Fills(surface, kDownFill).empty());
}

TEST_F(VolumeByPriceTest, PatternTableNamesAndLengths)
{
    struct Case {
        int code;
        const char* name;
        const char* abbreviation;
        int bars;
    };
    // The sign can matter: 7 and -7 share a name, while 11 and -11 are different patterns. Codes
    // without a pattern give empty strings, not null pointers, and a length of 0 bars.
    const Case cases[] = {{1, "Hanging Man", "HM", 1},     {7, "Engulfing", "EG", 2}, {-7, "Engulfing", "EG", 2},
                          {-4, "Morning Star", "MS", 3},   {11, "3 Black Crows", "3BC", 3},
                          {-11, "3 White Soldiers", "3WS", 3}, {2, "", "", 0},   {-2, "", "", 0},
                          {12, "", "", 0},                 {0, "", "", 0}};
    for (const Case& c : cases) {
        const auto p = CandlePatternOf(c.code);
        EXPECT_STREQ(p.name, c.name) << c.code;
        EXPECT_STREQ(p.abbreviation, c.abbreviation) << c.code;
        EXPECT_EQ(p.bars, c.bars) << c.code;
    }
}

// Checks the marks of a single pattern. PatternChart writes one code into an otherwise zero
// series, so the text or frame found after a paint belongs to that bar, and its place is then
// worked out from the bar's prices and slot.
class CandleMarks : public OverlayFixture {
protected:
    // The size of a recorded text in the font it was drawn with.
    static CSize ExtentIn(PaintSurface& surface, const DcRecord& r)
    {
        CFont font;
        font.CreateFontIndirect(&r.font);
        // The old font goes back in before `font` is destroyed, since a font must not be deleted
        // while a device context still has it selected.
        CFont* old = surface.Dc().SelectObject(&font);
        const CSize size = surface.Dc().GetTextExtent(r.text);
        surface.Dc().SelectObject(old);
        return size;
    }
    std::shared_ptr<CChart> PatternChart(int code, long bar, int tickWidth = 5)
    {
        auto chart = OverlayChart(80, tickWidth);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_PAT = true;
        p.BOOL_PAT_SHOW_TXT = true;
        p.BOOL_PAT_ABBREVIATE = false;
        p.BOOL_PAT_FILTER_REV = false;
        p.BOOL_PAT_USE_HIGHLIGHT = false;
        p.BOOL_PAT_SHOW_MA = false;
        p.COLOR_OVERLAY_PAT_FONT = kPatternText;
        p.PEN_OVERLAY_PAT_HIGHLIGHT = Pen(kHighlight);
        // One code per bar of the 80-bar chart. `bar` must lie in 0 to 79, as the index is not
        // checked.
        std::vector<double> codes(80, 0.0);
        codes[static_cast<size_t>(bar)] = code;
        SetSeries(*chart, 12, codes);
        SetSeries(*chart, 67, std::vector<double>(80, 100.0));
        SetSeries(*chart, 68, std::vector<double>(80, 101.0));
        return chart;
    }
};

TEST_F(CandleMarks, BullishEngulfingNamedUnderTheLow)
{
    for (bool abbreviate : {false, true}) {
        auto chart = PatternChart(-7, 60);
        chart->MutablePrefs().BOOL_PAT_ABBREVIATE = abbreviate;
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        const std::string text = abbreviate ? "EG" : "Engulfing";
        const DcRecord* r = surface.Dc().FindText(text);
        ASSERT_NE(r, nullptr) << text;
        const int o = 14;  // tick width 5
        EXPECT_EQ(r->points.front().y, Row(*chart, chart->Bars()[60].GetLowValue()) + o + 20);
        // The middle of a slot 5 columns wide is 2 columns in from its right edge. The text is
        // centred there by its measured width.
        const int cx = SlotRight(*chart, 60) - 2;
        const int width = ExtentIn(surface, *r).cx;
        EXPECT_EQ(r->points.front().x, cx - width / 2);
        EXPECT_EQ(r->textColor, kPatternText);
    }
}

TEST_F(CandleMarks, InvertArrowsPutsAHangingManUnderTheLow)
{
    for (bool invert : {false, true}) {
        auto chart = PatternChart(1, 50, 30);
        chart->MutablePrefs().BOOL_PAT_FILTER_REV = invert;
        // At 30 columns a bar, bar 50 lies 29 bars or 870 columns from the newest one, so a
        // surface of 900 would barely reach it.
        PaintSurface surface(1600, 500);
        Paint(*chart, surface);
        const DcRecord* r = surface.Dc().FindText("Hanging Man");
        ASSERT_NE(r, nullptr);
        const int o = 33;  // tick width 30
        const int h = ExtentIn(surface, *r).cy;
        // The recorded y is the text's top. Under the low it is 53 rows down; over the high the
        // text's own height comes off as well, so that its bottom edge keeps the same 53 rows of
        // distance.
        const int expected = invert ? Row(*chart, chart->Bars()[50].GetLowValue()) + o + 20
                                    : Row(*chart, chart->Bars()[50].GetHighValue()) - o - 20 - h;
        EXPECT_EQ(r->points.front().y, expected) << invert;
    }
}

TEST_F(CandleMarks, MorningStarHighlightSpansItsThreeBars)
{
    auto chart = PatternChart(-4, 40);
    chart->MutablePrefs().BOOL_PAT_USE_HIGHLIGHT = true;
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const auto sides = WithPen(surface, "LineTo", kHighlight);
    ASSERT_EQ(sides.size(), 4u);
    const int t = chart->GetTickWidth();
    // The pattern ends on the bar that carries the code and reaches back over its length: three
    // bars of 5 columns put the left side 15 columns from the right one.
    const int right = SlotRight(*chart, 40), left = right - 3 * t;
    // The frame takes the extremes of bars 38 to 40. As the synthetic bars are set, that is the
    // high of 141 from bar 40 and the low of 137 from bar 38.
    double high = 0, low = 1e9;
    for (long j = 38; j <= 40; ++j) {
        high = std::max(high, chart->Bars()[static_cast<size_t>(j)].GetHighValue());
        low = std::min(low, chart->Bars()[static_cast<size_t>(j)].GetLowValue());
    }
    // The frame starts at its top left corner, has reached the bottom right one after two sides
    // and is closed by the fourth.
    EXPECT_EQ(sides[0].points.front(), CPoint(left, Row(*chart, high)));
    EXPECT_EQ(sides[1].points.back(), CPoint(right, Row(*chart, low)));
    EXPECT_EQ(sides[3].points.back(), CPoint(left, Row(*chart, high)));
}

TEST_F(CandleMarks, TrendAveragesOnlyWithTextOrHighlight)
{
    constexpr COLORREF kTrend = RGB(40, 41, 42);
    for (bool text : {false, true}) {
        auto chart = PatternChart(-7, 60);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_PAT_SHOW_TXT = text;
        p.BOOL_PAT_SHOW_MA = true;
        p.VAL_PAT_PERIOD_MA = 20;
        p.PEN_OVERLAY_PAT_MA = Pen(kTrend);
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        const auto lines = WithPen(surface, "Polyline", kTrend);
        // PatternChart leaves the highlight off, so without text there is no mark at all and the
        // averages must stay away too.
        if (!text) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // The line runs from the newest bar back to the oldest. With a period of 20 it stops at
        // bar 21, although the series has values for earlier bars that are also in view.
        EXPECT_EQ(lines[0].points.back().x, SlotRight(*chart, 21) - 2);
        EXPECT_EQ(lines[0].points.front().x, SlotRight(*chart, 79) - 2);
    }
}
