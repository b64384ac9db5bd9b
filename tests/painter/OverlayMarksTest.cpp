// Parabolic SAR, Red Light Green Light, the ribbon and the Roduzoviv Avedo lines.
#include "chart/Chart.h"
#include "foundation/TextForms.h"
#include "painter/overlays/OverlayDrawers.h"
#include "tests/painter/support/OverlayFixture.h"
#include "tests/support/SeriesCopies.h"

#include <algorithm>

using namespace qrn::test;

namespace {

// The tests find what was drawn by its pen colour, so each colour here is set apart from the
// others.
constexpr COLORREF kPsar = RGB(50, 51, 52);
constexpr COLORREF kRed = RGB(200, 1, 1);
constexpr COLORREF kGreen = RGB(1, 200, 1);
constexpr COLORREF kYellow = RGB(200, 200, 1);
constexpr COLORREF kBlue = RGB(1, 1, 200);

// Builds charts of 120 bars, indexed 0 to 119 with 119 the newest, whose overlay values are set by
// hand. A test paints such a chart and then picks out the recorded drawing calls by operation and
// pen colour.
class OverlayMarks : public OverlayFixture {
protected:
    std::shared_ptr<CChart> PsarChart(int style, int tickWidth = 5)
    {
        auto chart = OverlayChart(120, tickWidth);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_PSAR = true;
        // Style 1 draws the values as ellipses, style 0 as a joined line.
        p.VAL_OVERLAY_PSAR_STYLE = style;
        p.COLOR_OVERLAY_PSAR = kPsar;
        SetSeries(*chart, 3, Make(120, [](int i) { return 95.0 + i; }));
        return chart;
    }
    std::shared_ptr<CChart> RlglChart(int style, int tickWidth = 5)
    {
        auto chart = OverlayChart(120, tickWidth);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_RLGL = true;
        p.VAL_OVERLAY_RLGL_STYLE = style;
        p.VAL_OVERLAY_RLGL_PERIOD = 10;
        p.BOOL_OVERLAY_RLGL_HIST = true;
        // With 2 the blue marks stay away; tests that want them set 0 or 1.
        p.BOOL_OVERLAY_RLGL_SHOWBLUE = 2;
        p.VAL_OVERLAY_RLGL_FORMULA = 0;
        p.COLOR_OVERLAY_RLGL_RED = kRed;
        p.COLOR_OVERLAY_RLGL_GREEN = kGreen;
        p.COLOR_OVERLAY_RLGL_YELLOW = kYellow;
        p.COLOR_OVERLAY_RLGL_BLUE = kBlue;
        // The states alternate: even bars get 1, which is drawn green, and odd bars keep 0. The
        // colour of a mark thus tells which kind of bar it stands on.
        chart->MutablePrefs().rlglStates.assign(120, 0);
        for (size_t i = 0; i < 120; i += 2)
            chart->MutablePrefs().rlglStates[i] = 1;
        chart->MutablePrefs().rlglComputed = true;
        SetSeries(*chart, 54, Make(120, [](int i) { return 90.0 + i; }));
        return chart;
    }
    // Collects the calls colour by colour, so the result follows the order of the colours given
    // and not the paint order. The tests use it for counting.
    static std::vector<DcRecord> Marks(PaintSurface& surface, const std::string& op, std::initializer_list<COLORREF> colors)
    {
        std::vector<DcRecord> out;
        for (COLORREF c : colors)
            for (const DcRecord& r : WithPen(surface, op, c))
                out.push_back(r);
        return out;
    }
};

} // namespace

TEST_F(OverlayMarks, NoPsarMarkOnADailyBarWhoseDayIsStillRunning)
{
    for (bool running : {false, true}) {
        auto chart = PsarChart(1);
        const COleDateTime last = chart->Bars()->back().GetDate();
        // At 10:00 on the newest bar's own date its day is still running; three days later it is
        // over. Nothing else differs between the two passes.
        host.serverTime = running ? COleDateTime(last.GetYear(), last.GetMonth(), last.GetDay(), 10, 0, 0)
                                  : COleDateTime(last.GetYear(), last.GetMonth(), last.GetDay(), 0, 0, 0) +
                                        COleDateTimeSpan(3, 0, 0, 0);
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        const auto dots = WithPen(surface, "Ellipse", kPsar);
        ASSERT_FALSE(dots.empty());
        const int t = chart->GetTickWidth();
        const long newest = running ? 118 : 119;
        // The centre of a slot is its right edge less half the tick width in whole pixels: with a
        // width of 5, 5 / 2 takes off 2.
        const int cx = SlotRight(*chart, newest) - t / 2;
        // The paint goes from the newest bar back, so the front record belongs to the newest bar
        // that has a dot.
        EXPECT_EQ(dots.front().rect.CenterPoint().x, cx) << running;
        EXPECT_EQ(dots.size(), static_cast<size_t>(newest)) << running;  // bars newest..1
    }
}

TEST_F(OverlayMarks, TickWidthThreeKeepsPsarDotsButHidesRlglMarks)
{
    auto chart = PsarChart(1, 3);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const auto dots = WithPen(surface, "Ellipse", kPsar);
    ASSERT_FALSE(dots.empty());
    EXPECT_EQ(dots[0].rect.Width(), 2);  // half-size 1, raised from 0

    // At this same width the RLGL marks are dropped altogether, where the dots above are held at a
    // smallest size.
    auto rlgl = RlglChart(1, 3);
    PaintSurface other(900, 500);
    Paint(*rlgl, other);
    EXPECT_TRUE(Marks(other, "Ellipse", {kRed, kGreen, kYellow}).empty());
}

TEST_F(OverlayMarks, PsarNoMarkValueLeavesTheBarBlankAndZeroBeforeFlattensTheLine)
{
    auto chart = PsarChart(0);
    auto values = Make(120, [](int i) { return 95.0 + i; });
    // The lowest float, held as a double, says that the bar has no mark. Zero, set on bar 80, is a
    // different case.
    values[100] = -3.4028234663852886e38;
    values[80] = 0.0;
    SetSeries(*chart, 3, values);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const int t = chart->GetTickWidth();
    const auto lines = WithPen(surface, "LineTo", kPsar);
    bool sawBar100 = false;
    for (const DcRecord& r : lines) {
        // A segment belongs to the bar at whose centre it ends, so bar 100 is blank when no
        // segment ends there.
        if (r.points.back().x == SlotRight(*chart, 100) - t / 2)
            sawBar100 = true;
        if (r.points.back().x == SlotRight(*chart, 81) - t / 2) {
            EXPECT_EQ(r.points.front().y, r.points.back().y);  // the bar before holds 0: horizontal
        }
    }
    EXPECT_FALSE(sawBar100);
}

TEST_F(OverlayMarks, RlglMarksColouredByStateAboveTheHigh)
{
    auto chart = RlglChart(3);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const auto green = WithPen(surface, "Rectangle", kGreen);
    const auto red = WithPen(surface, "Rectangle", kRed);
    // The period of 10 leaves bars 0 to 10 unmarked: 119 - 11 + 1 = 109.
    EXPECT_EQ(green.size() + red.size(), 109u);  // bars 119..11
    const int t = chart->GetTickWidth();
    for (const DcRecord& r : green) {
        const int cx = r.rect.CenterPoint().x;
        // Works back from a mark's centre to its bar: 15 pixels left of the newest bar's centre at
        // width 5 is 15 / 5 = 3 slots, so bar 116.
        const long bar = 119 - (SlotRight(*chart, 119) - t / 2 - cx) / t;
        EXPECT_EQ(bar % 2, 0);
        // Rows grow downwards, so taking off 10 puts the mark's centre ten pixels above the bar's
        // high.
        EXPECT_EQ(r.rect.CenterPoint().y, Row(*chart, qrn::test::DisplayedBarAt(*chart, bar).GetHighValue()) - 10);
    }
}

TEST_F(OverlayMarks, RlglHistoryOffMarksOnlyTheNewestBars)
{
    auto chart = RlglChart(1);
    chart->MutablePrefs().BOOL_OVERLAY_RLGL_HIST = false;
    chart->MutablePrefs().VAL_OVERLAY_RLGL_NUMBARS = 5;
    chart->MutablePrefs().BOOL_OVERLAY_RLGL_SHOWBLUE = 1;
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    // The newest five are bars 119 to 115, which hold both states, so the colours are counted
    // together.
    EXPECT_EQ(Marks(surface, "Ellipse", {kRed, kGreen, kYellow}).size(), 5u);
    EXPECT_EQ(WithPen(surface, "Ellipse", kBlue).size(), 5u);
}

TEST_F(OverlayMarks, PriceBarsStyleDrawsNoMarksAndTheBlueLightAsSquares)
{
    auto chart = RlglChart(4);
    chart->MutablePrefs().VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 2;  // a close line: the bars draw no rectangles
    chart->MutablePrefs().BOOL_OVERLAY_RLGL_SHOWBLUE = 0;
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    EXPECT_TRUE(Marks(surface, "Ellipse", {kRed, kGreen, kYellow}).empty());
    EXPECT_TRUE(Marks(surface, "Rectangle", {kRed, kGreen, kYellow}).empty());
    // The blue light is still drawn for the same bars 119 to 11, although this style has no marks
    // of its own.
    EXPECT_EQ(WithPen(surface, "Rectangle", kBlue).size(), 109u);

    chart->MutablePrefs().BOOL_OVERLAY_RLGL_SHOWBLUE = 2;
    // A fresh surface keeps the blue squares of the first paint out of this count.
    PaintSurface none(900, 500);
    Paint(*chart, none);
    EXPECT_TRUE(WithPen(none, "Rectangle", kBlue).empty());
}

TEST_F(OverlayMarks, RlglBandsOnlyForBandFormulas)
{
    constexpr COLORREF kBands = RGB(60, 61, 62);
    // Both formulas get the same switch, pen and band values, so the formula alone decides whether
    // bands appear.
    for (int formula : {2, 3}) {
        auto chart = RlglChart(1);
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_OVERLAY_RLGL_FORMULA = formula;
        p.BOOL_OVERLAY_RLGL_SHOWBANDS = true;
        p.PEN_OVERLAY_RLGL_BANDS = Pen(kBands);
        SetSeries(*chart, 55, std::vector<double>(120, 130.0));
        SetSeries(*chart, 56, std::vector<double>(120, 90.0));
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        const auto lines = WithPen(surface, "LineTo", kBands);
        // Each band one segment a bar, from bar 119 down to bar 1: two segments end at each bar's centre.
        ASSERT_EQ(lines.size(), formula == 2 ? 0u : 2u * 119u) << formula;
        const int t = chart->GetTickWidth();
        // For formula 2 there is nothing to look up, and the loop ends before its first pass.
        for (long bar = 1; bar < 120 && formula != 2; ++bar) {
            const int centre = SlotRight(*chart, bar) - t / 2;
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const DcRecord& r) {
                                        // Both bands share one pen and are flat, so a segment is
                                        // known by its columns: it runs from the centre one tick
                                        // to the left to this bar's centre, once for each band.
                                        return r.points.back().x == centre && r.points.front().x == centre - t;
                                    }),
                      2)
                << bar;
        }
    }
}

TEST_F(OverlayMarks, RibbonShadesFromFastToSlowFromBarOne)
{
    auto chart = OverlayChart(120, 5);
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_RBN = true;
    p.LOGPEN_OVERLAY_RBN_FAST = Pen(RGB(255, 0, 0), 2);
    p.LOGPEN_OVERLAY_RBN_SLOW = Pen(RGB(0, 0, 255));
    SetSeries(*chart, 11, std::vector<double>(120, 100.0));
    // The ribbon has eight lines: series 11, then series 60 to 66 for k from 1 to 7. Each lies one
    // point above the one before.
    for (int k = 1; k < 8; ++k)
        SetSeries(*chart, 59 + k, std::vector<double>(120, 100.0 + k));
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    for (int k = 0; k < 8; ++k) {
        // Step 0 is the fast pen's colour and step 7 of 8 the slow pen's colour itself, as the
        // last check of this test shows for black and white.
        const COLORREF c = InterpolateColor(k, 8, RGB(255, 0, 0), RGB(0, 0, 255));
        const auto lines = WithPen(surface, "LineTo", c);
        ASSERT_EQ(lines.size(), 119u) << k;  // one segment a bar, from bar 1's on
        // The width of 2 was given to the fast pen, and all eight lines must carry it.
        EXPECT_EQ(lines.front().pen.lopnWidth.x, 2);
        // The last segment recorded is the oldest, which starts at bar 0's centre; the 2 is half
        // of tick width 5.
        EXPECT_EQ(lines.back().points.front().x, SlotRight(*chart, 0) - 2);
    }
    EXPECT_EQ(InterpolateColor(7, 8, RGB(0, 0, 0), RGB(255, 255, 255)), RGB(255, 255, 255));
}

TEST_F(OverlayMarks, AdvantageProjectionAveragesTheClosesAndAProjectedClose)
{
    auto bars = SyntheticDailyBars(60);
    bars[56].SetClose(9);
    bars[57].SetClose(10);
    bars[58].SetClose(11);
    bars[59].SetClose(13);
    const double d = 10 - 9;
    // The closes 9, 10, 11 and 13 change by 1, 1 and 2, on average 4 / 3. The projected close is
    // 13 + 4 / 3 = 14.33, and its mean with the last three closes is (14.33 + 34) / 4, about
    // 12.08.
    const double expected = (13 + (1 + 2 + d) / 3 + 10 + 11 + 13) / 4;
    EXPECT_DOUBLE_EQ(painter::overlays::AdvantageProjection(bars, 59, 3, 0), expected);

    auto chart = OverlayChart(60, 5);
    {
        // The chart needs the same closes, as the painted projection is checked against the value
        // worked out above. The handle is given up at the end of this block, before the paint.
        const auto heldBars = chart->Bars();
        *heldBars = bars;
    }
    ChartPrefsData& p = chart->MutablePrefs();
    constexpr COLORREF kFirst = RGB(70, 71, 72);
    p.BOOL_OVERLAY_SHOW_ADV = true;
    // Despite their names these two hold the periods as numbers.
    p.BOOL_OVERLAY_ADV_PERIOD = 3;
    p.BOOL_OVERLAY_ADV_PERIOD2 = 5;
    p.LOGPEN_OVERLAY_ADV_1 = Pen(kFirst);
    p.LOGPEN_OVERLAY_ADV_2 = Pen(RGB(73, 74, 75));
    SetSeries(*chart, 10, std::vector<double>(60, 12.0));
    SetSeries(*chart, 57, std::vector<double>(60, 11.0));
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const int t = chart->GetTickWidth();
    // After the larger period: one segment a bar from bar 6's (joining 5 and 6) to bar 59's, then the projection.
    const auto segments = WithPen(surface, "LineTo", kFirst);
    ASSERT_EQ(segments.size(), 54u + 1u);
    // Index 53 is the last of the 54 ordinary segments, the one that joins bars 5 and 6.
    EXPECT_EQ(segments[53].points.front().x, SlotRight(*chart, 5) - t / 2);
    const DcRecord& projection = segments.back();
    // The projection ends one slot to the right of the newest bar, at the row of the projected
    // average.
    EXPECT_EQ(projection.points.back(), CPoint(SlotRight(*chart, 59) - t / 2 + t, Row(*chart, expected)));
    // It starts from the line's own value at bar 59, the 12.0 of series 10.
    EXPECT_EQ(projection.points.front(), CPoint(SlotRight(*chart, 59) - t / 2, Row(*chart, 12.0)));
}
