// The overlay dispatch, the moving-average family and the band overlays.
#include "chart/Chart.h"
#include "painter/PaintObjects.h"
#include "tests/painter/support/OverlayFixture.h"

#include <cmath>
#include <optional>

using namespace qrn::test;

namespace {

// These tests fill a chart with hand-made indicator series, paint it onto a surface that records
// its drawing calls, and check which lines come out and where. Preferences and series are set
// before Paint; the recorded strokes are then picked out by pen colour, which is why each line
// here has a colour of its own. Expected columns and rows come from the same chart through
// SlotRight and Row, so the checks hold bar numbers and values rather than fixed pixels. One test
// compares finished pixels instead, because there the stacking order of two lines matters.
constexpr COLORREF kMa1 = RGB(1, 2, 3);
constexpr COLORREF kMax = RGB(4, 5, 6);
constexpr COLORREF kJaws = RGB(7, 8, 9);
constexpr COLORREF kTeeth = RGB(10, 11, 12);
constexpr COLORREF kLips = RGB(13, 14, 15);
constexpr COLORREF kUpper = RGB(16, 17, 18);
constexpr COLORREF kMiddle = RGB(19, 20, 21);
constexpr COLORREF kLower = RGB(22, 23, 24);
constexpr COLORREF kChannel = RGB(25, 26, 27);

class OverlayLines : public OverlayFixture {
protected:
    // Builds the chart the moving-average tests share: only the first average is on, with period
    // 20 and the given horizontal offset. Tests change single preferences or replace series 35
    // afterwards, before they paint.
    std::shared_ptr<CChart> AverageChart(int offset)
    {
        auto chart = OverlayChart(120, 5);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_MA = true;
        p.BOOL_OVERLAY_SHOW_MA_1 = true;
        p.BOOL_OVERLAY_SHOW_MA_2 = p.BOOL_OVERLAY_SHOW_MA_3 = p.BOOL_OVERLAY_SHOW_MA_4 = false;
        p.BOOL_OVERLAY_SHOW_MA_5 = p.BOOL_OVERLAY_SHOW_MA_6 = false;
        p.VAL_OVERLAY_MA_PERIOD_1 = 20;
        p.VAL_OVERLAY_MA_OFFSET_1 = offset;
        p.LOGPEN_OVERLAY_MA_1 = Pen(kMa1);
        p.LOGPEN_OVERLAY_MAX = Pen(kMax);
        p.VAL_OVERLAY_MAX_PERIOD = 10;
        // The value encodes the bar, so a row identifies its source: bar 21 holds 121.0. A line
        // that read the wrong bar would land on another row.
        SetSeries(*chart, 35, Make(120, [](int i) { return 100.0 + i; }));
        SetSeries(*chart, 41, Make(120, [](int i) { return 110.0 + i; }));
        return chart;
    }
};

} // namespace

// With period 20 the first bar drawn is 21, one past the period. The offset moves points sideways
// by whole ticks and leaves their rows and their number alone, hence the same y and count for
// offsets 0 and 3.
TEST_F(OverlayLines, MovingAverageStartsAfterItsPeriodAndShiftsByItsOffset)
{
    for (int offset : {0, 3}) {
        auto chart = AverageChart(offset);
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        const auto lines = WithPen(surface, "Polyline", kMa1);
        ASSERT_EQ(lines.size(), 1u) << offset;
        const auto& points = lines[0].points;
        const int t = chart->GetTickWidth();
        // Newest point first: the current bar (119), oldest last: bar 21.
        EXPECT_EQ(points.front().x, SlotRight(*chart, 119) - t / 2 + offset * t) << offset;
        // Half a tick left of the slot's right edge is the middle of the bar; offset 3 adds three
        // full tick widths to that.
        EXPECT_EQ(points.back().x, SlotRight(*chart, 21) - t / 2 + offset * t) << offset;
        EXPECT_EQ(points.back().y, Row(*chart, 121.0)) << offset;
        // Bars 21 to 119 inclusive give 119 - 21 + 1 = 99 points.
        EXPECT_EQ(points.size(), 99u) << offset;
    }
}

TEST_F(OverlayLines, MovingAverageSwitchGovernsTheMaxLineToo)
{
    struct Case {
        bool ma, max;
        bool lines, maxSegments;
    };
    // The last case is the telling one: the max switch is on, yet with the average switch off
    // neither line may appear.
    const Case cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, false}};
    for (const Case& c : cases) {
        auto chart = AverageChart(0);
        chart->MutablePrefs().BOOL_OVERLAY_SHOW_MA = c.ma;
        chart->MutablePrefs().BOOL_OVERLAY_SHOW_MAX = c.max;
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        EXPECT_EQ(!WithPen(surface, "Polyline", kMa1).empty(), c.lines) << c.ma << c.max;
        // The max line is recorded as separate LineTo segments, unlike the average, which is a
        // single Polyline. In each record the first point is the older end and the last point the
        // newer one.
        const auto lines = WithPen(surface, "LineTo", kMax);
        EXPECT_EQ(!lines.empty(), c.maxSegments) << c.ma << c.max;
        if (c.maxSegments) {
            // Segments from bar 10 to 11 (the first bar above the period) up to the current bar, newest first.
            ASSERT_EQ(lines.size(), 109u);
            // With period 10, segments end at bars 11 to 119, which makes 119 - 11 + 1 = 109.
            const int t = chart->GetTickWidth();
            EXPECT_EQ(lines.front().points.back().x, SlotRight(*chart, 119) - t / 2);
            EXPECT_EQ(lines.back().points.front().x, SlotRight(*chart, 10) - t / 2);
            EXPECT_EQ(lines.back().points.back().x, SlotRight(*chart, 11) - t / 2);
        }
    }
}

TEST_F(OverlayLines, ChannelsNeedTheirOwnSwitches)
{
    auto chart = OverlayChart();
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_MAC = true;
    // The group switch stays on while both channel switches are off, so the first paint shows that
    // the group switch alone draws nothing.
    p.BOOL_OVERLAY_SHOW_MAC_10X8 = p.BOOL_OVERLAY_SHOW_MAC_3X3 = false;
    p.LOGPEN_OVERLAY_MAC_10X8_1 = p.LOGPEN_OVERLAY_MAC_10X8_2 = Pen(kChannel);
    p.LOGPEN_OVERLAY_MAC_3X3_1 = p.LOGPEN_OVERLAY_MAC_3X3_2 = Pen(kChannel);
    for (int id : {42, 43, 44, 45})
        SetSeries(*chart, id, Make(120, [](int i) { return 100.0 + i; }));
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    EXPECT_TRUE(WithPen(surface, "Polyline", kChannel).empty());

    // The reference still points at the chart's own preferences, so the change reaches the second
    // paint. A new surface keeps the records of the two paints apart.
    p.BOOL_OVERLAY_SHOW_MAC_10X8 = p.BOOL_OVERLAY_SHOW_MAC_3X3 = true;
    PaintSurface both(900, 500);
    Paint(*chart, both);
    const auto lines = WithPen(both, "Polyline", kChannel);
    ASSERT_EQ(lines.size(), 4u);
    // All four lines share one colour, so they can only be told apart by drawing order, and the
    // index k below relies on that order.
    const int t = chart->GetTickWidth();
    // Oldest points: the 10x line at bar 11, the 8x line at bar 9, the 3x3 lines at bar 4.
    const long firsts[] = {11, 9, 4, 4};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(lines[k].points.back().x, SlotRight(*chart, firsts[k]) - t / 2) << k;
}

// A constant series of 8 must be drawn at height 3, since the log scale is base 2 and 2 to the
// power 3 is 8.
TEST_F(OverlayLines, LogScaleMapsEightToThree)
{
    auto chart = AverageChart(0);
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = true;
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
    SetSeries(*chart, 35, std::vector<double>(120, 8.0));
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const auto lines = WithPen(surface, "Polyline", kMa1);
    ASSERT_EQ(lines.size(), 1u);
    double top = 0.0, ppp = 0.0;
    chart->GetTopPrice(top);
    chart->GetPixelsPerPrice(ppp);
    // The plot starts below the area's top by the first margin, a percentage of the area's height.
    // Margin and price distance are truncated separately, as truncating their sum could differ by
    // a pixel.
    const int plotTop = chart->GetArea(5).top +
                        static_cast<int>(std::trunc(chart->GetArea(5).Height() * chart->Prefs().FLT_CHART_MARGINS[0] / 100.0));
    // The log value 3.0 goes in directly here. With a top of 7 and 10 pixels per unit, for
    // example, the point lies 40 pixels below the plot top, plus the scroll.
    const int expected = plotTop + static_cast<int>(std::trunc((top - 3.0) * ppp)) + chart->GetScroll().y;
    EXPECT_EQ(lines[0].points.front().y, expected);
}

TEST_F(OverlayLines, ZeroOnALogScaleBreaksTheLineInsteadOfMappingMinusInfinity)
{
    auto chart = AverageChart(0);
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = true;
    auto values = Make(120, [](int i) { return 100.0 + i; });
    // Zero has no finite logarithm, so bar 60 must drop out and split the average in two. The
    // pieces hold 59 + 39 = 98 points, one fewer than the unbroken 99.
    values[60] = 0.0;
    SetSeries(*chart, 35, values);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const auto lines = WithPen(surface, "Polyline", kMa1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.size(), 59u);  // bars 119..61
    EXPECT_EQ(lines[1].points.size(), 39u);  // bars 59..21
}

TEST_F(OverlayLines, AlligatorLinesAreDisplacedByTheirOffsets)
{
    auto chart = OverlayChart();
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_ALLIGATOR = true;
    p.VAL_OVERLAY_ALL_PERIOD_JAWS = 13;
    p.VAL_OVERLAY_ALL_PERIOD_TEETH = 8;
    p.VAL_OVERLAY_ALL_PERIOD_LIPS = 5;
    p.VAL_OVERLAY_ALL_OFFSET_JAWS = 8;
    p.VAL_OVERLAY_ALL_OFFSET_TEETH = 5;
    p.VAL_OVERLAY_ALL_OFFSET_LIPS = 3;
    p.LOGPEN_OVERLAY_ALL_JAWS = Pen(kJaws);
    p.LOGPEN_OVERLAY_ALL_TEETH = Pen(kTeeth);
    p.LOGPEN_OVERLAY_ALL_LIPS = Pen(kLips);
    // The three series differ in shape (rising, falling, repeating every 7 bars), so a mix-up
    // between them shows in the rows.
    SetSeries(*chart, 49, Make(120, [](int i) { return 100.0 + i; }));
    SetSeries(*chart, 50, Make(120, [](int i) { return 150.0 - i * 0.5; }));
    SetSeries(*chart, 7, Make(120, [](int i) { return 120.0 + (i % 7); }));
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const int t = chart->GetTickWidth();
    // Finds the segment whose newer end lies in the given bar's column, or nothing if there is
    // none. The column is where the point is drawn, which for a displaced line is not the bar its
    // value comes from.
    auto segmentAt = [&](COLORREF color, long bar) -> std::optional<DcRecord> {
        for (const DcRecord& r : WithPen(surface, "LineTo", color))
            if (r.points.back().x == SlotRight(*chart, bar) - t / 2)
                return r;
        return std::nullopt;
    };
    const auto jaws = segmentAt(kJaws, 20);
    ASSERT_TRUE(jaws);
    // Offset 8 puts the value of bar 12 in column 20, so the row is that of 112.
    EXPECT_EQ(jaws->points.back().y, Row(*chart, 100.0 + 12));
    const auto lips = segmentAt(kLips, 20);
    ASSERT_TRUE(lips);
    // Offset 3 puts bar 17 in column 20: 17 % 7 is 3, giving 123. The older end, in column 19,
    // comes from bar 16 and gives 122.
    EXPECT_EQ(lips->points.back().y, Row(*chart, 120.0 + (17 % 7)));
    EXPECT_EQ(lips->points.front().y, Row(*chart, 120.0 + (16 % 7)));
    // All three start after bar 13: the oldest segment joins bars 13 and 14.
    EXPECT_EQ(WithPen(surface, "LineTo", kTeeth).size(), 119u - 13u);
    // No segment ends at bar 13, because that bar is only the starting point of the oldest one.
    EXPECT_FALSE(segmentAt(kTeeth, 13));
    const auto oldest = segmentAt(kTeeth, 14);
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->points.front().x, SlotRight(*chart, 13) - t / 2);
}

TEST_F(OverlayLines, BandsStartAfterTheirThresholdsOneSegmentPerBar)
{
    struct Case {
        int period, atrPeriod;
        long first;
    };
    // The larger of the two periods decides the start, one bar past it: 20 and 10 give 21, 10 and
    // 30 give 31. The second case would fail if only the band's own period counted.
    for (const Case c : {Case{20, 10, 21}, Case{10, 30, 31}}) {
        auto chart = OverlayChart();
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_KLT = true;
        p.VAL_OVERLAY_KLT_PERIOD = c.period;
        p.VAL_OVERLAY_KLT_PERIODATR = c.atrPeriod;
        p.LOGPEN_OVERLAY_KLT_UPPER = Pen(kUpper);
        p.LOGPEN_OVERLAY_KLT_MIDDLE = Pen(kMiddle);
        p.LOGPEN_OVERLAY_KLT_LOWER = Pen(kLower);
        SetSeries(*chart, 51, Make(120, [](int i) { return 110.0 + i; }));
        SetSeries(*chart, 8, Make(120, [](int i) { return 105.0 + i; }));
        SetSeries(*chart, 52, Make(120, [](int i) { return 100.0 + i; }));
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        const int t = chart->GetTickWidth();
        const auto lower = WithPen(surface, "LineTo", kLower);
        // One segment per bar from bar first (joining first - 1 and first) up to the current bar.
        ASSERT_EQ(lower.size(), static_cast<size_t>(119 - c.first + 1)) << c.period;
        // For a first bar of 21 there are 99 segments, and the oldest starts at bar 20 with the
        // value 120.0.
        EXPECT_EQ(lower.back().points.front().x, SlotRight(*chart, c.first - 1) - t / 2);
        EXPECT_EQ(lower.back().points.front().y, Row(*chart, 100.0 + c.first - 1));
        EXPECT_EQ(lower.back().points.back().x, SlotRight(*chart, c.first) - t / 2);
        // Every line one segment per bar, from the current bar down.
        for (COLORREF color : {kUpper, kMiddle, kLower}) {
            std::vector<int> columns;
            for (const DcRecord& r : WithPen(surface, "LineTo", color))
                columns.push_back(r.points.back().x);
            // This has to stop the test on a mismatch, since the loop below pairs segment k with
            // bar 119 - k.
            ASSERT_EQ(columns.size(), lower.size()) << c.period;
            for (size_t k = 0; k < columns.size(); ++k)
                ASSERT_EQ(columns[k], SlotRight(*chart, 119 - static_cast<long>(k)) - t / 2) << c.period << " segment " << k;
        }
    }
}

// Two band lines that cross: every pixel they ink shows the colour that
// drawing them segment by segment, bar by bar from the newest and the upper
// line before the lower at each bar, leaves there; with wide pens that is
// not the picture that drawing each line whole would leave.
TEST_F(OverlayLines, CrossingBandLinesLieAsDrawnBarByBar)
{
    constexpr COLORREF kBackground = RGB(0, 0, 0);
    // Both wave functions capture nothing, which lets them convert to the plain function pointer
    // that the segment helper takes.
    auto upperAt = [](long i) { return 130.0 + 12.0 * std::sin(i * 0.45); };
    auto lowerAt = [](long i) { return 130.0 + 12.0 * std::cos(i * 0.3); };
    for (const int width : {1, 5}) {
        auto chart = OverlayChart();
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_DON = true;
        p.VAL_OVERLAY_DON_PERIOD = 10;
        p.LOGPEN_OVERLAY_DON_UPPER = Pen(kUpper, width);
        p.LOGPEN_OVERLAY_DON_LOWER = Pen(kLower, width);
        // Waves that cross each other again and again.
        SetSeries(*chart, 1, Make(120, [&](int i) { return upperAt(i); }));
        SetSeries(*chart, 48, Make(120, [&](int i) { return lowerAt(i); }));
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        const CRect pane = chart->GetArea(5);
        const int t = chart->GetTickWidth();

        // The two orders on a blank picture, segment by segment.
        auto drawn = [&](bool barByBar) {
            // Black marks untouched pixels in the reference picture; neither pen is black, so any
            // other colour is ink.
            PaintSurface reference(900, 500, kBackground);
            CDC& dc = reference.Dc();
            // The reference is clipped to the pane so that wide strokes cannot ink pixels outside
            // it.
            ClipTo(dc, pane);
            CPen upper, lower;
            PaintObjects::StoredPen(upper, p.LOGPEN_OVERLAY_DON_UPPER);
            PaintObjects::StoredPen(lower, p.LOGPEN_OVERLAY_DON_LOWER);
            auto segment = [&](CPen& pen, double (*valueAt)(long), long i) {
                dc.SelectObject(&pen);
                dc.MoveTo(SlotRight(*chart, i - 1) - t / 2, Row(*chart, valueAt(i - 1)));
                dc.LineTo(SlotRight(*chart, i) - t / 2, Row(*chart, valueAt(i)));
            };
            if (barByBar) {
                // Stops at bar 11, whose segment reaches back to bar 10, in line with the period
                // of 10.
                for (long i = 119; i > 10; --i) {
                    segment(upper, upperAt, i);
                    segment(lower, lowerAt, i);
                }
            } else {
                for (long i = 119; i > 10; --i)
                    segment(upper, upperAt, i);
                for (long i = 119; i > 10; --i)
                    segment(lower, lowerAt, i);
            }
            // The deep copy lets the picture outlive the local surface it was drawn on.
            return reference.Image().copy();
        };
        const QImage barByBar = drawn(true);
        const QImage lineByLine = drawn(false);
        int inked = 0, mismatched = 0, ordered = 0;
        const int legendBottom = pane.top + 60;  // below the legend's lines
        for (int y = legendBottom; y < pane.bottom; ++y)
            for (int x = pane.left; x < pane.right; ++x) {
                const QRgb want = barByBar.pixel(x, y);
                // Counts pixels where the two drawing orders disagree, which shows whether this
                // data can tell them apart at all.
                ordered += want != lineByLine.pixel(x, y) ? 1 : 0;
                // The mask drops the alpha byte. Pixels the reference leaves blank are skipped, so
                // whatever else the chart paints there does not count as a mismatch.
                if ((want & 0xFFFFFF) == 0)
                    continue;
                ++inked;
                mismatched += surface.Image().pixel(x, y) != want ? 1 : 0;
            }
        // Without such pixels the comparison would pass for either order and prove nothing. Only
        // the wide pen is held to this.
        if (width > 1) {
            ASSERT_GT(ordered, 0) << "a wide line's older segment lies over the other line's newer one";
        }
        EXPECT_GT(inked, 0) << width;
        EXPECT_EQ(mismatched, 0) << width;
    }
}

TEST_F(OverlayLines, BollingerFirstSegmentJoinsBarsTwentyAndTwentyOne)
{
    auto chart = OverlayChart();
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_BB = true;
    p.VAL_OVERLAY_BB_PERIOD = 20;
    p.LOGPEN_OVERLAY_BB_UPPER = Pen(kUpper, 3);
    p.LOGPEN_OVERLAY_BB_MIDDLE = Pen(kMiddle);
    p.LOGPEN_OVERLAY_BB_LOWER = Pen(kLower);
    // The shift by series number gives the three lines different values: at bar 0 they are 104.6,
    // 100.0 and 104.7.
    for (int id : {46, 0, 47})
        SetSeries(*chart, id, Make(120, [id](int i) { return 100.0 + i + id * 0.1; }));
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const int t = chart->GetTickWidth();
    const auto upper = WithPen(surface, "LineTo", kUpper);
    ASSERT_FALSE(upper.empty());
    // Period 20 makes 21 the first bar above it, and its segment reaches back to bar 20. Records
    // run newest first, so the oldest is last.
    EXPECT_EQ(upper.back().points.front().x, SlotRight(*chart, 20) - t / 2);
    EXPECT_EQ(upper.back().points.back().x, SlotRight(*chart, 21) - t / 2);
    // Only the upper pen is 3 wide, so this shows that the stored width, not just the colour,
    // reaches the drawing call.
    EXPECT_EQ(upper.front().pen.lopnWidth.x, 3);
}
