// The trading-session band of intraday forex charts: session bars, shades,
// overlaps and opening lines; nothing in stocks mode.
#include "chart/Chart.h"
#include "tests/painter/support/PaintFixture.h"

#include <algorithm>

using namespace qrn::test;

namespace {

class TradingSessionsTest : public PaintFixture {
protected:
    std::shared_ptr<CChart> SessionChart()
    {
        auto chart = AddIntradayChart(SyntheticIntradayBars(200, 15), 5, "EURUSD");
        chart->SetPriceDigits(5);
        chart->MutablePrefs().BOOL_OVERLAY_SHOW_T_ZONE = true;
        chart->RemoveAllIndicatorWindows();
        return chart;
    }

    static std::vector<CRect> FillsOf(PaintSurface& surface, COLORREF color)
    {
        std::vector<CRect> out;
        for (const DcRecord& r : surface.Dc().RecordsOf("FillSolidRect"))
            if (r.color == color)
                out.push_back(r.rect);
        return out;
    }
};

TEST_F(TradingSessionsTest, ForexBandHoldsTheSessionsTheirShadesOverlapsAndOpeningLines)
{
    SetAppMode(1);
    auto chart = SessionChart();
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const ChartPrefsData& p = chart->Prefs();
    const CRect band = chart->GetArea(33);
    ASSERT_GT(band.Height(), 0);
    ASSERT_NE(surface.Dc().FindText("TZone"), nullptr);

    const auto london = FillsOf(surface, p.COLOR_T_ZONE[0]);
    const auto newYork = FillsOf(surface, p.COLOR_T_ZONE[1]);
    ASSERT_FALSE(london.empty());
    ASSERT_FALSE(newYork.empty());
    // London in the upper half of the band, New York in the lower.
    EXPECT_EQ(london[0].top, band.top);
    EXPECT_EQ(newYork[0].bottom, band.bottom);
    // London opens on the 02:00 New York bar in January (07:00 UTC).
    const int londonOpen = chart->TimeToPoint(COleDateTime(2011, 1, 5, 2, 0, 0));
    EXPECT_TRUE(std::any_of(london.begin(), london.end(), [&](const CRect& r) { return r.left == londonOpen; }));

    // The New York session's overlaps with London in its overlap colour, inside both spans.
    const auto overlaps = FillsOf(surface, p.COLOR_OVERLAP_T_ZONE[1]);
    ASSERT_FALSE(overlaps.empty());
    for (const CRect& o : overlaps) {
        EXPECT_TRUE(std::any_of(london.begin(), london.end(),
                                [&](const CRect& r) { return r.left <= o.left && o.right <= r.right; }));
        EXPECT_EQ(o.bottom, band.top);
    }
    // A white opening line at every London opening.
    const auto lines = surface.Dc().RecordsOf("LineTo");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const DcRecord& r) {
        return r.pen.lopnColor == p.COLOR_OPEN_T_ZONE[0] && r.points.front() == CPoint(londonOpen, band.bottom) &&
               r.points.back() == CPoint(londonOpen, chart->GetArea(5).top);
    }));
    // A column in the overlap has the overlap colour (the shades lie under it).
    const CRect& first = overlaps[0];
    EXPECT_EQ(surface.Pixel(first.left + 1, (first.top + first.bottom) / 2), p.COLOR_OVERLAP_T_ZONE[1]);
}

TEST_F(TradingSessionsTest, SevenOClockUtcBarBelongsToLondonAndTokyo)
{
    SetAppMode(1);
    auto chart = SessionChart();
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const ChartPrefsData& p = chart->Prefs();
    const int seven = chart->TimeToPoint(COleDateTime(2011, 1, 5, 2, 0, 0));  // 07:00 UTC
    const int eight = chart->TimeToPoint(COleDateTime(2011, 1, 5, 3, 0, 0));  // 08:00 UTC
    const auto tokyo = FillsOf(surface, p.COLOR_T_ZONE[3]);
    const auto london = FillsOf(surface, p.COLOR_T_ZONE[0]);
    // Tokyo's bar ends on the first bar of hour 8; London's starts on the first bar of hour 7.
    EXPECT_TRUE(std::any_of(tokyo.begin(), tokyo.end(), [&](const CRect& r) { return r.right == eight; }));
    EXPECT_TRUE(std::any_of(london.begin(), london.end(), [&](const CRect& r) { return r.left == seven; }));
}

// New York moves to daylight time on 2011-03-13: London's 07:00 UTC opening
// is a 03:00 New York bar from then on.
TEST_F(TradingSessionsTest, SessionsFollowNewYorkDaylightTime)
{
    SetAppMode(1);
    std::vector<PriceBar> bars = SyntheticIntradayBars(192, 15);
    const COleDateTime start(2011, 3, 13, 0, 0, 0);
    for (size_t i = 0; i < bars.size(); ++i)
        bars[i].SetDateTime(start + COleDateTimeSpan(0, 0, static_cast<int>(15 * i), 0));
    auto chart = AddIntradayChart(bars, 5, "EURUSD");
    chart->SetPriceDigits(5);
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_T_ZONE = true;
    chart->RemoveAllIndicatorWindows();
    PaintSurface surface(1000, 600);
    Paint(*chart, surface);
    const auto london = FillsOf(surface, chart->Prefs().COLOR_T_ZONE[0]);
    const int three = chart->TimeToPoint(COleDateTime(2011, 3, 14, 3, 0, 0));
    const int two = chart->TimeToPoint(COleDateTime(2011, 3, 14, 2, 0, 0));
    ASSERT_GT(three, chart->GetArea(5).left);
    EXPECT_TRUE(std::any_of(london.begin(), london.end(), [&](const CRect& r) { return r.left == three; }));
    EXPECT_FALSE(std::any_of(london.begin(), london.end(), [&](const CRect& r) { return r.left == two; }));
}

// The session page's "Show Text" decides whether the bars carry the session names.
TEST_F(TradingSessionsTest, SessionNamesFollowTheShowTextSwitch)
{
    SetAppMode(1);
    const char* const names[] = {"London", "LND", "New York", "NYC", "Sydney", "SYD", "Tokyo", "TKO"};
    for (const bool showText : {true, false}) {
        auto chart = SessionChart();
        chart->MutablePrefs().showTradingSessionText = showText;
        PaintSurface surface(800, 600);
        Paint(*chart, surface);
        int drawn = 0;
        for (const char* name : names)
            drawn += surface.Dc().FindText(name) ? 1 : 0;
        if (showText)
            EXPECT_GE(drawn, 4) << "every session named at least once";
        else
            EXPECT_EQ(drawn, 0);
        // The bars themselves are drawn either way.
        EXPECT_FALSE(FillsOf(surface, chart->Prefs().COLOR_T_ZONE[0]).empty()) << showText;
        EXPECT_NE(surface.Dc().FindText("TZone"), nullptr) << showText;
    }
}

// The scan starts at the bar under the view's left edge (x = 0), so for a
// chart in the right-hand part of the view a session open at the chart's
// left edge begins its bar at that bar's column, left of the band.
TEST_F(TradingSessionsTest, ScanStartsAtTheViewsLeftEdge)
{
    SetAppMode(1);
    auto chart = SessionChart();
    PaintSurface surface(1100, 600);
    Paint(*chart, surface, true, CPoint(-1000, -1000), false, CRect(300, 0, 1100, 600));
    const CRect band = chart->GetArea(33);
    ASSERT_GE(band.left, 300);
    const int start = chart->TimeToPoint(chart->PointToTime(0, 0));
    ASSERT_LT(start, chart->TimeToPoint(chart->PointToTime(band.left, 0)));
    int leftmost = band.right;
    for (COLORREF color : chart->Prefs().COLOR_T_ZONE)
        for (const CRect& r : FillsOf(surface, color))
            leftmost = std::min(leftmost, static_cast<int>(r.left));
    EXPECT_EQ(leftmost, start);
}

TEST_F(TradingSessionsTest, StocksModeDrawsNoSessions)
{
    SetAppMode(0);
    auto chart = SessionChart();
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    EXPECT_EQ(surface.Dc().FindText("TZone"), nullptr);
    for (COLORREF color : chart->Prefs().COLOR_T_ZONE)
        EXPECT_TRUE(FillsOf(surface, color).empty());
}

} // namespace
