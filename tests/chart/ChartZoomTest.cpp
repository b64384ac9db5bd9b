/*
 * Drives zooming and margin dragging on a daily chart of 200 bars and checks the resulting bar
 * spacing, scroll, margins and price scale. The fixture sets a 600 by 300 pane with 10-pixel bars,
 * so expected values can be worked out by hand. Margin tests go through Drag, which puts the
 * grabbed handle and the last mouse position in place before calling DragMargin. Rectangle zooms
 * call SetZoomRect and then ApplyZoomRect, whose result depends on the spacing and price scale in
 * force at that moment.
 */
#include "foundation/PreferenceStore.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

class ChartZoom : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        chart = NewDailyChart("IBM");
        chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
        SetPane(CRect(0, 0, 600, 300));
        SetSpacing(10);
        std::vector<double> closes(200);
        for (size_t i = 0; i < closes.size(); ++i)
            closes[i] = 50.0 + static_cast<double>(i % 17);
        *chart->Bars() = DailyBars(2020, 1, 6, closes);
    }
    // Areas 22 and 21 are 20 by 16 boxes just right of the pane, at its top and bottom, and margin
    // drags keep clear of their heights. With the fixture's pane they cover y 0 to 16 and 284 to
    // 300.
    void SetPane(const CRect& pane)
    {
        chart->SetArea(5, pane);
        chart->SetArea(22, CRect(pane.right, pane.top, pane.right + 20, pane.top + 16));
        chart->SetArea(21, CRect(pane.right, pane.bottom - 16, pane.right + 20, pane.bottom));
    }
    void SetSpacing(int w) { chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[chart->GetTimeFrame()] = w; }
    float Margin(int i) const { return chart->Prefs().FLT_CHART_MARGINS[i]; }
    // The from point matters as well as the target: together they decide whether a right margin
    // drag crosses the last bar.
    void Drag(int handle, int fromX, int fromY, int x, int y)
    {
        chart->SetHitArea(handle);
        chart->SetLastMouse(CPoint(fromX, fromY));
        chart->DragMargin(x, y);
    }

    std::shared_ptr<CChart> chart;
};

} // namespace

// The margin is the share of the pane to the right of the mouse, in percent: (600 - 450) / 600 is
// 25. The pane's ends would give 100 and 0, which are held to 98 and 2.
TEST_F(ChartZoom, RightMarginDragStopsAtTwoAndNinetyEight)
{
    Drag(2, 300, 100, 0, 100);
    EXPECT_FLOAT_EQ(Margin(2), 98.0f);
    Drag(2, 300, 100, 600, 100);
    EXPECT_FLOAT_EQ(Margin(2), 2.0f);
    Drag(2, 300, 100, 450, 100);
    EXPECT_FLOAT_EQ(Margin(2), 25.0f);
    EXPECT_FALSE(chart->IsViewSynced());
}

TEST_F(ChartZoom, RightMarginDragCarriesTheLastBarOnceCrossed)
{
    // The last bar's centre at 595; the mouse moves from 598 to 560.
    Drag(2, 598, 100, 560, 100);
    // Solved for the scroll this is -35: the last bar's centre has followed the mouse to 560.
    EXPECT_EQ(600 + chart->GetScroll().x - 10 / 2, 560);
    // A move that does not cross it leaves the bars where they are.
    const int before = chart->GetScroll().x;
    // The last bar now stands at 560, outside the move from 300 to 310.
    Drag(2, 300, 100, 310, 100);
    EXPECT_EQ(chart->GetScroll().x, before);
}

// The top margin is y / 300 and the bottom one (300 - y) / 300, in percent, so y 60 and y 240 both
// give 20. A refused drag keeps the old margin instead of stopping at the nearest allowed one.
TEST_F(ChartZoom, TopAndBottomMarginDrags)
{
    chart->MutablePrefs().FLT_CHART_MARGINS[0] = 10.0f;
    chart->MutablePrefs().FLT_CHART_MARGINS[1] = 10.0f;
    Drag(0, 0, 30, 0, 60);
    EXPECT_FLOAT_EQ(Margin(0), 20.0f);
    Drag(0, 0, 60, 0, 20);  // too near the price-up box: unchanged
    EXPECT_FLOAT_EQ(Margin(0), 20.0f);
    // A bottom margin of 10 percent has its line at y 270, so the drag is already refused 4 pixels
    // ahead of it. The y 20 above is likewise 4 pixels from the box that ends at 16.
    Drag(0, 0, 60, 0, 266);  // past the bottom margin line: unchanged
    EXPECT_FLOAT_EQ(Margin(0), 20.0f);
    Drag(1, 0, 270, 0, 240);
    EXPECT_FLOAT_EQ(Margin(1), 20.0f);
    Drag(1, 0, 240, 0, 280);  // too near the price-down box: unchanged
    EXPECT_FLOAT_EQ(Margin(1), 20.0f);
    Drag(1, 0, 240, 0, 64);  // above the top margin line: unchanged
    EXPECT_FLOAT_EQ(Margin(1), 20.0f);
}

// The rectangle is 100 pixels wide, ten bars at spacing 10, and 600 / 10 gives 60.
TEST_F(ChartZoom, RectangleOfTenBarsFillsThePane)
{
    chart->SetZoomRect(CPoint(400, 50), CPoint(500, 200));
    chart->ApplyZoomRect();
    EXPECT_EQ(chart->GetTickWidth(), 60);
}

TEST_F(ChartZoom, RectangleBarGoesToTheRightEdge)
{
    // x = 500 lies in the slot (490, 500] of bar 189, eleven bars from the
    // end; at spacing 60 that bar's right edge comes to the pane's edge.
    chart->SetZoomRect(CPoint(400, 50), CPoint(500, 200));
    chart->ApplyZoomRect();
    const int m = 11;
    // Unscrolled, bar 199 touches the right edge and bar 189 ends ten slots left of it, hence a
    // scroll of 10 * 60 = 600.
    EXPECT_EQ(chart->GetScroll().x, (m - 1) * 60);
    EXPECT_EQ(chart->PointToTime(600, 0), qrn::test::DisplayedBarAt(*chart, 189).GetDate());
}

// Widths of 5, 0 and -400 pixels hold no whole bar at spacing 10, so there is no usable count to
// divide the pane by, and the spacing falls to its minimum.
TEST_F(ChartZoom, NarrowOrBackwardRectangleGivesSpacingOne)
{
    struct Case { CPoint from, to; };
    for (const Case& c : {Case{{300, 50}, {305, 60}}, Case{{300, 50}, {300, 60}}, Case{{500, 50}, {100, 60}}}) {
        // The case before left the spacing at 1, at which 5 pixels would span five bars.
        SetSpacing(10);
        chart->SetZoomRect(c.from, c.to);
        chart->ApplyZoomRect();
        EXPECT_EQ(chart->GetTickWidth(), 1) << c.from.x << ".." << c.to.x;
    }
}

TEST_F(ChartZoom, EveryZoomPathKeepsTheSpacingWithinOneToSeventy)
{
    chart->SetZoomRect(CPoint(0, 0), CPoint(12, 10));  // one bar over 600 pixels
    chart->ApplyZoomRect();
    EXPECT_EQ(chart->GetTickWidth(), 70);
    SetSpacing(70);
    for (int i = 0; i < 5; ++i)
        chart->ZoomInAt(false, 300, 150);
    EXPECT_EQ(chart->GetTickWidth(), 70);
    SetSpacing(1);
    for (int i = 0; i < 5; ++i)
        chart->ZoomOutAt(300, 150);
    EXPECT_EQ(chart->GetTickWidth(), 1);
    SetSpacing(0);  // a spacing from outside that is out of range
    chart->ZoomOutAt(300, 150);
    EXPECT_EQ(chart->GetTickWidth(), 0);  // nothing happens
    // Zooming in brings the out-of-range 0 back between the limits, where zooming out left it
    // alone.
    chart->ZoomInAt(false, 300, 150);
    EXPECT_GE(chart->GetTickWidth(), 1);
    EXPECT_LE(chart->GetTickWidth(), 70);
}

TEST_F(ChartZoom, ZoomInAndOutAroundAPoint)
{
    chart->ZoomInAt(false, 300, 150);
    EXPECT_GT(chart->GetTickWidth(), 10);
    SetSpacing(10);
    chart->ZoomOutAt(300, 150);
    EXPECT_LT(chart->GetTickWidth(), 10);
}

// Prices fall as y grows: y 60 is 100 - 60 / 3 = 80 and y 150 is 50. Those 30 units over 300
// pixels give 10 pixels per unit. The corners may come in either vertical order.
TEST_F(ChartZoom, RectangleSetsThePriceRangeWhenNotAutoScaled)
{
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
    chart->MutablePrefs().FLT_CHART_MARGINS[0] = 0.0f;
    chart->SetPriceScale(100.0, 0.0, 3.0);  // 300 pixels for 100 price units
    chart->SetZoomRect(CPoint(400, 150), CPoint(500, 60));  // drawn bottom to top
    chart->ApplyZoomRect();
    double top = 0, bottom = 0, ppp = 0;
    chart->GetTopPrice(top);
    chart->GetBottomPrice(bottom);
    chart->GetPixelsPerPrice(ppp);
    EXPECT_DOUBLE_EQ(top, 80.0);
    EXPECT_DOUBLE_EQ(bottom, 50.0);
    EXPECT_DOUBLE_EQ(ppp, 10.0);
    EXPECT_TRUE(chart->IsScaleValid());
}

TEST_F(ChartZoom, ResetBarSpacingReadsTheSavedDefaults)
{
    chart->InvalidateScale();
    chart->SetScrollToEnd(false);
    SetSpacing(33);
    chart->ResetBarSpacing();
    EXPECT_EQ(chart->GetTickWidth(), 5);  // nothing saved
    EXPECT_TRUE(chart->WantsScrollToEnd());
    // The scale was invalidated above, and the reset does not make it valid again.
    EXPECT_FALSE(chart->IsScaleValid());

    // 500 is the one saved value that a limit of 70 can cut to 70, so the daily chart reads the
    // entry at index 5.
    int saved[8] = {3, 4, 5, 6, 7, 500, 9, 10};  // an out-of-range daily spacing
    SetPref("VAL_CHART_TIC_WIDTHS", saved, sizeof saved, PREF_INT_ARRAY, 8);
    chart->ResetBarSpacing();
    EXPECT_EQ(chart->GetTickWidth(), 70);
    chart->MutablePrefs().VAL_CHART_TYPE = 2;
    chart->ResetBarSpacing();
    EXPECT_EQ(chart->GetTickWidth(), 5);
}
