// Pivot points and the zig-zag overlay.
#include "chart/Chart.h"
#include "tests/painter/support/OverlayFixture.h"

#include <algorithm>
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

// Each pen gets a colour of its own, so WithPen can pick one pen's calls out of everything the
// chart paints.
constexpr COLORREF kPp = RGB(80, 81, 82);
constexpr COLORREF kS1 = RGB(83, 84, 85);
constexpr COLORREF kZz = RGB(90, 91, 92);
constexpr COLORREF kZz2 = RGB(93, 94, 95);
constexpr COLORREF kZz3 = RGB(96, 97, 98);

class PivotPoints : public OverlayFixture {
protected:
    // Bars round 1.2 with five price digits.
    std::shared_ptr<CChart> PivotChart(int frame)
    {
        auto chart = OverlayChart(120, 5);
        {
            // The bars change through this handle, not through a copy, and the block ends its life
            // before the chart is set up further.
            const auto bars = chart->Bars();
            for (PriceBar& b : bars)
                b.SetOpen(b.GetOpenValue() / 100).SetHigh(b.GetHighValue() / 100).SetLow(b.GetLowValue() / 100)
                    .SetClose(b.GetCloseValue() / 100);
        }
        chart->SetPriceDigits(5);
        if (frame <= TIMEFRAME_INTRADAY_LAST)
            chart->SetIntradayLoaded(true);
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_CHART_TYPE = frame;
        p.VAL_CHART_TIC_WIDTHS[frame] = 5;
        // Only the pivot point and the first support stay on, so few labels and lines compete with
        // the ones a test looks for.
        p.BOOL_OVERLAY_SHOW_PVT_PP = p.BOOL_OVERLAY_SHOW_PVT_FS = true;
        p.BOOL_OVERLAY_SHOW_PVT_FR = p.BOOL_OVERLAY_SHOW_PVT_SS = p.BOOL_OVERLAY_SHOW_PVT_SR = false;
        p.BOOL_OVERLAY_SHOW_PVT_HIST = false;
        p.LOGPEN_OVERLAY_PVT_PP = Pen(kPp);
        p.LOGPEN_OVERLAY_PVT_FS = Pen(kS1);
        // Every level series gets 1.5 on all 120 bars, so a label reads 1.50000 unless a test
        // overwrites its series. Series 15 is the daily pivot point and 20 the weekly one.
        for (int id = 15; id <= 34; ++id)
            SetSeries(*chart, id, std::vector<double>(120, 1.5));
        return chart;
    }
};

} // namespace

TEST_F(PivotPoints, WeeklyLevelsLabelledWithTheirGap)
{
    auto chart = PivotChart(TIMEFRAME_WEEKLY);
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    auto weekly = std::vector<double>(120, 1.23456);
    // Zero means "no level". With bars 118 and 119 unset, bar 117 is the newest one that has a
    // level, and the line has to start there.
    weekly[119] = weekly[118] = 0.0;  // this week's levels not known yet
    SetSeries(*chart, 20, weekly);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const DcRecord* label = surface.Dc().FindText("WPP: 1.23456");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor, kPp);
    const auto lines = WithPen(surface, "LineTo", kPp);
    // The label splits the level's line in two: one piece ends 3 pixels before the text, the other
    // runs on to 3 pixels before the pane's right edge.
    ASSERT_EQ(lines.size(), 2u);
    const int y = Row(*chart, 1.23456);
    const CRect pane = chart->GetArea(5);
    // From the right edge of the newest bar with levels to the label, then past it.
    EXPECT_EQ(lines[0].points.front(), CPoint(SlotRight(*chart, 117), y));
    EXPECT_EQ(lines[0].points.back(), CPoint(label->points.front().x - 3, y));
    EXPECT_EQ(lines[1].points.back(), CPoint(pane.right - 3, y));
    EXPECT_NE(surface.Dc().FindText("WS1: 1.50000"), nullptr);
}

TEST_F(PivotPoints, WhichGroupsEachTimeFrameShows)
{
    struct Case {
        int frame;
        bool daily, weekly, monthly;
        std::vector<std::string> texts;
        bool projections;
    };
    // A group is labelled only where its period is not shorter than the chart's bars: a monthly
    // chart drops the weekly group and a weekly chart the daily one. The daily chart is the
    // special case, as its daily levels get projected lines but no "PP: " text.
    const Case cases[] = {
        {TIMEFRAME_WEEKLY, false, true, true, {"WPP: 1.50000", "MPP: 1.50000"}, false},
        {TIMEFRAME_MONTHLY, false, true, true, {"MPP: 1.50000"}, false},
        {TIMEFRAME_WEEKLY, true, false, false, {}, false},
        {TIMEFRAME_DAILY, true, false, false, {}, true},
        {2, true, false, false, {"DPP: 1.50000"}, false},
    };
    for (const Case& c : cases) {
        auto chart = PivotChart(c.frame);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_PVT_DAILY = c.daily;
        p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = c.weekly;
        p.BOOL_OVERLAY_SHOW_PVT_MONTHLY = c.monthly;
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        std::vector<std::string> labels;
        // The search for "PP: " takes in DPP, WPP and MPP and passes over the support labels.
        // Texts that open with a bracket are not counted. The vectors are compared whole, so the
        // weekly label must also be written before the monthly one.
        for (const DcRecord& r : surface.Dc().RecordsOf("TextOut"))
            if (r.text.find("PP: ") != std::string::npos && r.text[0] != '[')
                labels.push_back(r.text);
        EXPECT_EQ(labels, c.texts) << c.frame;
        const auto lines = WithPen(surface, "LineTo", kPp);
        const int t = chart->GetTickWidth();
        // A projection is a line from the right edge of the newest bar, 119, to five bar widths
        // beyond it. The endpoints tell it apart from the other lines drawn with the same pen.
        const bool projected = std::any_of(lines.begin(), lines.end(), [&](const DcRecord& r) {
            return r.points.front().x == SlotRight(*chart, 119) && r.points.back().x == SlotRight(*chart, 119) + 5 * t;
        });
        EXPECT_EQ(projected, c.projections) << c.frame;
    }
}

TEST_F(PivotPoints, NothingAtTheFirstBar)
{
    auto chart = PivotChart(TIMEFRAME_DAILY);
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_DAILY = chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_HIST = true;
    // With the clock on the first displayed bar there is no earlier bar to take levels from, so
    // neither lines nor the weekly label may appear, although the series hold 1.5 everywhere.
    doc->SetPlayToDate(qrn::test::FirstDisplayedBar(*chart).GetDate());
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    EXPECT_TRUE(WithPen(surface, "LineTo", kPp).empty());
    EXPECT_EQ(surface.Dc().FindText("WPP: 1.50000"), nullptr);
}

TEST_F(PivotPoints, HistoryBreaksWhereLevelsAreUnsetAndStopsAtBarTwo)
{
    auto chart = PivotChart(TIMEFRAME_DAILY);
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_DAILY = true;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_HIST = true;
    // 1.4 differs from the 1.5 in the other series, so the row checked below can only belong to
    // the daily pivot point.
    auto levels = std::vector<double>(120, 1.4);
    for (int i = 50; i < 55; ++i)
        levels[static_cast<size_t>(i)] = 0.0;  // not computed there
    SetSeries(*chart, 15, levels);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const int y = Row(*chart, 1.4);
    const int t = chart->GetTickWidth();
    const auto runs = WithPen(surface, "Polyline", kPp);
    // The gap at bars 50 to 54 has to split the history into two polylines. A single one would
    // bridge the gap or dive to the row of price 0.
    ASSERT_EQ(runs.size(), 2u);
    for (const DcRecord& r : runs)
        for (const CPoint& point : r.points)
            EXPECT_EQ(point.y, y);  // never down to the price 0
    // Bars 119..55 joined, then 49..2.
    EXPECT_EQ(runs[0].points.size(), 65u);
    // Points run from new to old, one for each bar: 119 - 55 + 1 = 65, then 49 - 2 + 1 = 48. The
    // last point sits in the middle of bar 2's slot, half a bar width left of its right edge.
    EXPECT_EQ(runs[1].points.size(), 48u);
    EXPECT_EQ(runs[1].points.back().x, SlotRight(*chart, 2) - t / 2);
}

// The tests place the turning points by hand and shape only the bars under them. In a Ziggy the
// first number is the bar's index; the second is 1 for a high and 0 for a low.
class ZigZag : public OverlayFixture {
protected:
    std::shared_ptr<CChart> ZigZagChart()
    {
        auto chart = OverlayChart(120, 5);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_ZZ = true;
        // The change is in percent and sets the target: 5 percent below a last high, or 5 percent
        // above a last low.
        p.VAL_OVERLAY_ZZ_CHANGE = 5.0;
        p.showZigZagRetraceTarget = true;
        p.BOOL_OVERLAY_SHOW_ZZ_RETRACE = false;
        p.BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE = false;
        p.LOGPEN_OVERLAY_ZZ = Pen(kZz);
        p.LOGPEN_OVERLAY_ZZ2 = Pen(kZz2);
        p.LOGPEN_OVERLAY_ZZ3 = Pen(kZz3);
        chart->SetPriceDigits(2);
        // Series 53 marks bars of a turn still pending. All zeros means none, so the line ends at
        // the newest listed pivot.
        SetSeries(*chart, 53, std::vector<double>(120, 0.0));
        return chart;
    }
    static void SetBar(CChart& chart, long i, double high, double low)
    {
        // Open and close go to the middle of the range, which keeps the bar consistent for any
        // high at or above its low.
        const auto bars = chart.Bars();
        bars[static_cast<size_t>(i)].SetHigh(high).SetLow(low).SetOpen((high + low) / 2).SetClose((high + low) / 2);
    }
    static void SetPivots(CChart& chart, std::vector<Ziggy> pivots)
    {
        // The list and its flag are set together, so the list counts as already computed, even
        // when it is empty.
        chart.MutablePrefs().zigZagPivots = std::move(pivots);
        chart.MutablePrefs().zigZagComputed = true;
    }
    double PaintValue(CChart& chart, PaintSurface& surface)
    {
        ChartPainter painter(&surface.Dc(), surface.Rect(), chart.GetChartId(), false, host);
        // The cursor point lies far outside the surface, so no bar is under the cursor while the
        // value is read.
        painter.Draw(true, CPoint(-1000, -1000));
        return painter.Values().zigZagValue;
    }
};

TEST_F(ZigZag, TargetBelowTheLastHighAndAboveAPendingLow)
{
    for (bool pending : {false, true}) {
        auto chart = ZigZagChart();
        SetBar(*chart, 60, 100.0, 99.0);
        SetBar(*chart, 40, 90.5, 89.0);
        SetPivots(*chart, {{40, 0}, {60, 1}});
        if (pending) {
            SetBar(*chart, 90, 95.0, 90.0);
            auto marks = std::vector<double>(120, 0.0);
            // The newer of the two marks, bar 90, becomes the provisional low and joins the line
            // in front of the listed pivots.
            marks[80] = marks[90] = 1.0;
            SetSeries(*chart, 53, marks);
        }
        PaintSurface surface(900, 500);
        const double value = PaintValue(*chart, surface);
        // From the high of 100 the target is 100 * 0.95 = 95.00. From the pending low of 90 it is
        // 90 * 1.05 = 94.50.
        const double target = pending ? 94.5 : 95.0;
        EXPECT_DOUBLE_EQ(value, target) << pending;
        const DcRecord* label = surface.Dc().FindText(pending ? "94.50" : "95.00");
        ASSERT_NE(label, nullptr) << pending;
        EXPECT_NE(surface.Dc().FindText(pending ? "Stop: 94.50" : "Stop: 95.00"), nullptr);
        const auto line = WithPen(surface, "Polyline", kZz);
        ASSERT_EQ(line.size(), 1u);
        const int t = chart->GetTickWidth();
        const long newest = pending ? 90 : 60;
        EXPECT_EQ(line[0].points.front(), CPoint(SlotRight(*chart, newest) - t / 2, Row(*chart, pending ? 90.0 : 100.0)));
        // Newest first, the points are bars 60 and 40, with bar 90 ahead of them when a low is
        // pending.
        EXPECT_EQ(line[0].points.size(), pending ? 3u : 2u);
        // The target line runs to 3 pixels before the pane's right edge at the target's row.
        const auto segments = WithPen(surface, "LineTo", kZz);
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments.back().points.back(), CPoint(chart->GetArea(5).right - 3, Row(*chart, target)));
    }
}

TEST_F(ZigZag, NoTurningPointDrawsOnlyTheTargetWithZero)
{
    auto chart = ZigZagChart();
    SetPivots(*chart, {});
    PaintSurface surface(900, 500);
    // Without a pivot the value falls back to zero and is still written, with the chart's two
    // digits; only the polyline is left out.
    EXPECT_EQ(PaintValue(*chart, surface), 0.0);
    EXPECT_NE(surface.Dc().FindText("0.00"), nullptr);
    EXPECT_TRUE(WithPen(surface, "Polyline", kZz).empty());
}

TEST_F(ZigZag, ClockBeforeTheNewestTurningPoint)
{
    auto chart = ZigZagChart();
    SetBar(*chart, 40, 90.5, 89.0);
    SetBar(*chart, 60, 100.0, 99.0);
    SetBar(*chart, 80, 93.0, 92.0);
    SetPivots(*chart, {{40, 0}, {60, 1}, {80, 0}});
    // The clock stands at bar 70, so the low at bar 80 is still in the future and the line must
    // begin at the high of bar 60, even though the list holds the later pivot.
    doc->SetPlayToDate(qrn::test::DisplayedBarAt(*chart, 70).GetDate());
    PaintSurface surface(900, 500);
    PaintValue(*chart, surface);
    const auto line = WithPen(surface, "Polyline", kZz);
    ASSERT_EQ(line.size(), 1u);
    const int t = chart->GetTickWidth();
    EXPECT_EQ(line[0].points.front().x, SlotRight(*chart, 60) - t / 2);
}

TEST_F(ZigZag, RetracementRatiosAsPercentOrFraction)
{
    for (bool percent : {false, true}) {
        auto chart = ZigZagChart();
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_ZZ_RETRACE = true;
        p.VAL_OVERLAY_ZZ_SHOW_TEXT = true;
        p.BOOL_OVERLAY_SHOW_ZZ_PERC = percent;
        SetBar(*chart, 30, 110.0, 109.0);
        SetBar(*chart, 40, 101.0, 100.0);
        SetBar(*chart, 50, 106.0, 105.0);
        SetPivots(*chart, {{30, 1}, {40, 0}, {50, 1}});
        PaintSurface surface(900, 500);
        PaintValue(*chart, surface);
        // Legs: 106 - 100 = 6 after 110 - 100 = 10.
        EXPECT_NE(surface.Dc().FindText(percent ? "60%" : "0.600"), nullptr) << percent;
        const auto retrace = WithPen(surface, "LineTo", kZz2);
        // Three pivots give one retracement line. It joins the two highs, bars 50 and 30, and
        // skips the low between them, which has no earlier low to pair with.
        ASSERT_EQ(retrace.size(), 1u);
        const int t = chart->GetTickWidth();
        EXPECT_EQ(retrace[0].points.front(), CPoint(SlotRight(*chart, 50) - t / 2, Row(*chart, 106.0)));
        EXPECT_EQ(retrace[0].points.back(), CPoint(SlotRight(*chart, 30) - t / 2, Row(*chart, 110.0)));
    }
}

TEST_F(ZigZag, AlternativeRetracementsAreLimited)
{
    auto chart = ZigZagChart();
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_ZZ_RETRACE = true;
    p.BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE = true;
    p.VAL_OVERLAY_ZZ_NUM_ALT_LINES = 2;
    // Highs rising steeply into the past, lows between them: every older high qualifies.
    std::vector<Ziggy> pivots;
    // Highs fall from 200 at bar 20 to 130 at bar 90, and each is followed five bars later by a
    // low of 100. The last pivot is the low at bar 95, still inside the 120 bars.
    for (int k = 0; k < 8; ++k) {
        const long high = 20 + 10 * k, low = 25 + 10 * k;
        SetBar(*chart, high, 200.0 - 10 * k, 199.0 - 10 * k);
        SetBar(*chart, low, 101.0, 100.0);
        pivots.push_back({static_cast<std::int32_t>(high), 1});
        pivots.push_back({static_cast<std::int32_t>(low), 0});
    }
    SetPivots(*chart, pivots);
    PaintSurface surface(900, 500);
    PaintValue(*chart, surface);
    const auto alternatives = WithPen(surface, "LineTo", kZz3);
    // Without this check the limit below would also hold if no alternative line were drawn at all.
    EXPECT_FALSE(alternatives.empty());
    // The limit of two applies to each starting pivot, not to the whole chart, so the lines are
    // counted by their first point.
    std::map<std::pair<int, int>, int> fromPoint;
    for (const DcRecord& r : alternatives)
        ++fromPoint[{r.points.front().x, r.points.front().y}];
    for (const auto& [point, count] : fromPoint)
        EXPECT_LE(count, 2) << point.first;
}
