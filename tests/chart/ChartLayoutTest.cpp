/*
 * Checks how a chart divides its rectangle into numbered areas and how points are mapped back to
 * them. A test sets preferences, windows or the pane share, calls Layout, and then reads the area
 * rectangles or asks the hit-test methods. Those answers come from the last layout, so a change to
 * the settings shows only after laying out again. Expected values are mostly stated as edges that
 * must meet or as multiples of the measured text height, which keeps them independent of the font.
 */
#include "chart/IndicatorWindow.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "studies/IndSettings.h"
#include "tests/chart/ChartTestSupport.h"

#include <QImage>

using namespace qrn::test;

namespace {

CP_IndSettings* Study(int kind)
{
    CP_IndSettings* s = CP_IndSettings::Create();
    s->m_studyId = kind;
    return s;
}

class ChartLayout : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // The resolution is set through a free function and not on the chart, so it is put back to
        // 96 before each test; otherwise the 144 dpi one test sets could carry over into the next.
        gdi::SetScreenDpi(96);
        chart = NewChart("IBM");
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    }
    void RemoveWindows()
    {
        // Removing index 0 until the count is zero avoids tracking how the remaining windows are
        // renumbered.
        while (chart->GetIndicatorWindowCount() > 0)
            chart->RemoveIndicatorWindow(0);
    }
    void Layout(const CRect& rect, bool alone = false) { chart->LayoutPanes(alone, rect, nullptr); }
    const CRect& R(int area) const { return chart->GetArea(area); }
    // The height the time axis takes below the price pane.
    int TimeAxisHeight()
    {
        // This lays the chart out as a side effect, so the areas describe a 400 by 400 chart until
        // the caller lays it out again.
        Layout(CRect(0, 0, 400, 400));
        return R(12).Height();
    }

    std::shared_ptr<CChart> chart;
};

} // namespace

TEST_F(ChartLayout, TitleBarAndCaptionButtonsAt96Dpi)
{
    Layout(CRect(0, 0, 400, 300));
    EXPECT_EQ(R(0), CRect(0, 0, 400, 300));
    // At 96 dpi the bar is 16 pixels high and each caption button a 16-pixel square. Three of them
    // take 48 pixels from the right, so the title ends at 400 - 48 = 352. From the right edge
    // inwards the order is 2, 4, 3.
    EXPECT_EQ(R(1), CRect(0, 0, 352, 16));
    EXPECT_EQ(R(2), CRect(384, 0, 400, 16));
    EXPECT_EQ(R(4), CRect(368, 0, 384, 16));
    EXPECT_EQ(R(3), CRect(352, 0, 368, 16));
}

TEST_F(ChartLayout, TitleBarFollowsTheScreenResolution)
{
    gdi::SetScreenDpi(144);
    Layout(CRect(10, 20, 410, 320));
    EXPECT_EQ(+R(1).top, 20);
    // The bar scales with the resolution: 16 * 144 / 96 = 24, so it runs from 20 to 44 and the
    // button's left edge is 410 - 24 = 386.
    EXPECT_EQ(+R(1).bottom, 44);
    EXPECT_EQ(R(2), CRect(386, 20, 410, 44));
}

TEST_F(ChartLayout, PricePaneReachesTheTimeAxisWithoutWindows)
{
    RemoveWindows();
    Layout(CRect(0, 0, 400, 300));
    // With no indicator windows there is nothing to divide, so the divider, area 8, is empty and
    // the price pane runs down to the time axis.
    EXPECT_TRUE(R(8).IsRectEmpty());
    EXPECT_EQ(+R(5).top, +R(1).bottom);
    EXPECT_EQ(+R(5).bottom, +R(33).top);
    EXPECT_EQ(R(33), R(12));
    EXPECT_EQ(+R(12).bottom, 300);
    EXPECT_EQ(+R(5).right, +R(11).left);
    EXPECT_EQ(+R(11).right, 400);
    EXPECT_EQ(R(32), R(5));
}

TEST_F(ChartLayout, TwoWindowsShareThePane)
{
    RemoveWindows();
    const int axis = TimeAxisHeight();
    chart->AddIndicatorWindow(Study(1));
    chart->AddIndicatorWindow(Study(2));
    // The share is the part of the pane given to all indicator windows together: 0.3 * 300 = 90
    // pixels, split evenly into 45 each. With the pane from 16 to 316, window 0 covers 271 to 316,
    // window 1 covers 226 to 271 and the 5-pixel divider 221 to 226.
    chart->SetPaneShare(0.3);
    Layout(CRect(0, 0, 400, 16 + 300 + axis));  // a 300-pixel pane above the time axis
    const CRect w0 = chart->GetIndicatorWindow(0)->m_rect;
    const CRect w1 = chart->GetIndicatorWindow(1)->m_rect;
    EXPECT_EQ(w0.Height(), 45);
    EXPECT_EQ(w1.Height(), 45);
    EXPECT_EQ(+w0.bottom, +R(33).top);  // the first window lies lowest
    EXPECT_EQ(+w1.bottom, +w0.top);
    EXPECT_EQ(R(8), CRect(+R(5).left, +w1.top - 5, +R(11).right, +w1.top));
    EXPECT_EQ(+R(5).bottom, +R(8).top);
    EXPECT_EQ(+R(32).top, +R(8).bottom);
    // The edge at w0.top belongs to both rectangles' borders; it counts for the lower window,
    // because a rectangle includes its top row but not its bottom one.
    EXPECT_EQ(chart->FindIndicatorWindowAtPoint(10, +w0.top), 0);
    EXPECT_EQ(chart->FindIndicatorWindowAtPoint(10, +w1.top), 1);
    EXPECT_EQ(chart->FindIndicatorWindowAtPoint(10, +R(5).top), -1);
}

TEST_F(ChartLayout, AreasFoundByLowestNumber)
{
    Layout(CRect(0, 0, 600, 400));
    const CPoint zoomIn = R(16).CenterPoint();
    EXPECT_TRUE(chart->IsPointInArea(zoomIn.x, zoomIn.y, 16));
    // The point lies in area 16 and also in the time axis, area 12, and the lower number wins. The
    // zoom strip, area 10, lies inside the axis too but is found as itself, since 10 comes before
    // 12.
    EXPECT_EQ(chart->FindAreaAtPoint(zoomIn.x, zoomIn.y), 12);
    const CPoint stretch = R(18).CenterPoint();
    EXPECT_EQ(chart->FindAreaAtPoint(stretch.x, stretch.y), 11);
    const CPoint leftHalf = R(6).CenterPoint();
    EXPECT_EQ(chart->FindAreaAtPoint(leftHalf.x, leftHalf.y), 6);
    const CPoint zoomStrip = R(10).CenterPoint();
    EXPECT_EQ(chart->FindAreaAtPoint(zoomStrip.x, zoomStrip.y), 10);
    // Area 0 covers the whole chart, yet the answer is 1: the search leaves 0 out, and
    // IsPointInArea refuses it as well. Valid numbers run from 1 to 33.
    EXPECT_EQ(chart->FindAreaAtPoint(5, 5), 1);
    EXPECT_EQ(chart->FindAreaAtPoint(700, 5), -1);
    for (int bad : {0, 34, -1})
        EXPECT_FALSE(chart->IsPointInArea(zoomIn.x, zoomIn.y, bad));
}

TEST_F(ChartLayout, TimeAxisButtonsAndCaptionsTile)
{
    Layout(CRect(0, 0, 600, 400));
    const int ha = R(12).Height();
    // The lower row tiles from left to right as 15, 26, 10, 25, 16, without gaps, so the zoom
    // strip gets the width the buttons and captions leave over.
    EXPECT_EQ(R(15).Width(), ha);
    EXPECT_EQ(+R(15).left, +R(12).left);
    EXPECT_EQ(+R(26).left, +R(15).right);
    EXPECT_EQ(+R(10).left, +R(26).right);
    EXPECT_EQ(+R(16).right, +R(12).right);
    EXPECT_EQ(+R(25).right, +R(16).left);
    EXPECT_EQ(+R(10).right, +R(25).left);
    EXPECT_EQ(+R(10).bottom, +R(12).bottom);
    EXPECT_EQ(+R(7).top, +R(12).top);
    EXPECT_EQ(+R(7).bottom, +R(10).top);
    EXPECT_EQ(+R(24).left, +R(19).right);
    EXPECT_EQ(+R(7).left, +R(24).right);
    EXPECT_EQ(+R(23).right, +R(20).left);
    EXPECT_GT(R(26).Width(), R(24).Width());  // "Zoom Out" is wider than "Left"
    EXPECT_EQ(R(14), CRect(+R(12).right, +R(12).top, +R(11).right, +R(12).bottom));
    // The price axis holds the widest label.
    const ChartTextSizes& sizes = chart->GetTextSizes();
    EXPECT_GT(sizes.priceWidth, 0);
    EXPECT_EQ(R(11).Width(), sizes.priceWidth + 5);
    // The cast drops the fraction before the sum: a text height of 13 gives 5 + 19 + 13 = 37.
    EXPECT_EQ(R(12).Height(), 5 + static_cast<int>(1.5 * sizes.textHeight) + sizes.textHeight);
}

TEST_F(ChartLayout, AloneReservesThePeriodStrip)
{
    Layout(CRect(0, 0, 600, 400), true);
    // The strip takes the bottom 13 pixels, 400 - 13 = 387, and the time axis moves up by as much.
    // The second layout must empty the rectangle again and not leave the old one behind.
    EXPECT_EQ(R(13), CRect(0, 387, 600, 400));
    EXPECT_EQ(+R(12).bottom, 387);
    Layout(CRect(0, 0, 600, 400), false);
    EXPECT_TRUE(R(13).IsRectEmpty());
    EXPECT_EQ(+R(12).bottom, 400);
}

TEST_F(ChartLayout, SessionBandOnlyOnIntradayFrames)
{
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_T_ZONE = true;
    Layout(CRect(0, 0, 600, 400));
    // The preference alone is not enough: on the daily frame area 33 merely repeats the time axis,
    // and no height is taken for a band.
    EXPECT_EQ(R(33), R(12));
    chart->MutablePrefs().VAL_CHART_TYPE = 2;
    Layout(CRect(0, 0, 600, 400));
    EXPECT_EQ(+R(33).bottom, +R(12).top);
    EXPECT_EQ(R(33).Height(), R(12).Height() / 2 + 5);
    EXPECT_EQ(chart->FindAreaAtPoint(+R(33).left + 1, +R(33).top), 33);
}

TEST_F(ChartLayout, OverlayTagsStackFromTheBottom)
{
    RemoveWindows();
    ChartPrefsData& p = chart->MutablePrefs();
    // All overlays are switched off first, so the number of tag lines depends on the three turned
    // on below and not on the defaults.
    for (bool* shown : {&p.BOOL_OVERLAY_SHOW_MA, &p.BOOL_OVERLAY_SHOW_BB, &p.BOOL_OVERLAY_SHOW_DON,
                        &p.BOOL_OVERLAY_SHOW_PSAR, &p.BOOL_OVERLAY_SHOW_MAC, &p.BOOL_OVERLAY_SHOW_ZZ,
                        &p.BOOL_OVERLAY_SHOW_ALLIGATOR, &p.BOOL_OVERLAY_SHOW_KLT, &p.BOOL_OVERLAY_SHOW_RLGL,
                        &p.BOOL_OVERLAY_SHOW_ADV, &p.BOOL_OVERLAY_SHOW_RBN, &p.BOOL_OVERLAY_SHOW_PAT,
                        &p.BOOL_OVERLAY_SHOW_VOLBP, &p.showPivotsIntraday, &p.BOOL_OVERLAY_SHOW_PVT_DAILY,
                        &p.BOOL_OVERLAY_SHOW_PVT_WEEKLY, &p.BOOL_OVERLAY_SHOW_PVT_MONTHLY})
        *shown = false;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_ADV = true;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_BB = true;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;  // applies to the daily frame
    Layout(CRect(0, 0, 600, 400));
    const int t = chart->GetTextSizes().textHeight;
    ASSERT_GT(t, 0);
    // The tags occupy the foot of the price axis column, one text height per line, and the areas
    // above end where the tags begin.
    EXPECT_EQ(+R(31).bottom, +R(5).bottom);
    EXPECT_EQ(R(31).Height(), 3 * t);
    EXPECT_EQ(+R(11).bottom, +R(31).top);
    EXPECT_EQ(+R(21).bottom, +R(31).top);
    EXPECT_EQ(+R(28).bottom, +R(21).top);
    EXPECT_EQ(+R(6).bottom, +R(28).top);

    // The start value matches none of the expected codes, so a hit that failed to write its code
    // would show.
    int code = -9;
    const int x = +R(31).left + 2;
    ASSERT_TRUE(chart->HitTestOverlayTag(x, +R(31).bottom - 1, code));
    EXPECT_EQ(code, 10);  // ADV on the lowest line
    ASSERT_TRUE(chart->HitTestOverlayTag(x, +R(31).bottom - t - 1, code));
    EXPECT_EQ(code, 0);   // then BB
    ASSERT_TRUE(chart->HitTestOverlayTag(x, +R(31).bottom - 2 * t - 1, code));
    EXPECT_EQ(code, 4);   // then the pivots
    ASSERT_TRUE(chart->HitTestOverlayTag(+R(33).right + 1, +R(33).top + 1, code));
    EXPECT_EQ(code, -2);  // the strip right of the time axis
    EXPECT_FALSE(chart->HitTestOverlayTag(10, 100, code));

    // Weekly pivots do not apply to an intraday frame.
    chart->MutablePrefs().VAL_CHART_TYPE = 0;
    Layout(CRect(0, 0, 600, 400));
    EXPECT_EQ(R(31).Height(), 2 * t);
}

TEST_F(ChartLayout, DividerDragSetsTheShare)
{
    Layout(CRect(0, 0, 600, 400));
    ASSERT_EQ(chart->GetIndicatorWindowCount(), 1);
    // This is the full height that price pane and windows share. The pointer's distance from the
    // top goes to the price pane and the rest to the windows: with b = 350, b / 4 is 87 and the
    // share 1 - 87 / 350, about 0.751.
    const int b = +R(7).top - +R(5).top;
    EXPECT_TRUE(chart->SetPricePaneShare(+R(5).top + b / 4));
    EXPECT_NEAR(chart->GetPaneShare(), 1.0 - (b / 4) * 1.0 / b, 1e-12);
    EXPECT_FALSE(chart->SetPricePaneShare(+R(5).top - 1));
    EXPECT_FALSE(chart->SetPricePaneShare(+R(7).top + 1));
    RemoveWindows();
    EXPECT_FALSE(chart->SetPricePaneShare(+R(5).top + b / 4));
}

TEST_F(ChartLayout, ShareFromOutsideStaysInsideTheChart)
{
    // NaN compares false with any bound, so it is tried apart from the merely oversized 7.5: the
    // first ends as the default share, the second is limited to the whole pane.
    chart->SetPaneShare(std::numeric_limits<double>::quiet_NaN());
    Layout(CRect(0, 0, 600, 400));
    EXPECT_DOUBLE_EQ(chart->GetPaneShare(), CChart::kDefaultPaneShare);
    chart->SetPaneShare(7.5);
    Layout(CRect(0, 0, 600, 400));
    EXPECT_EQ(+chart->GetIndicatorWindow(0)->m_rect.top, +R(1).bottom);  // the whole pane at most
}

TEST_F(ChartLayout, HotAreaIsTheDraggedHandle)
{
    chart->SetHitArea(2);
    EXPECT_TRUE(chart->IsHotArea(2));
    EXPECT_FALSE(chart->IsHotArea(0));
    chart->SetHitArea(-1);
    EXPECT_FALSE(chart->IsHotArea(1));
}

TEST_F(ChartLayout, HitTestsUseTheSizesOfTheLastLayout)
{
    // A layout on a 192-dpi printer context measures larger text; the hit
    // tests then agree with that picture, not with the screen.
    QImage image(10, 10, QImage::Format_RGB32);
    CDC printer(&image);
    printer.SetDpi(192);
    // The context passed in decides the text measurements, and the chart keeps them. The layout
    // that follows, with a null context, replaces them with the screen's.
    chart->LayoutPanes(false, CRect(0, 0, 1200, 800), &printer);
    const int printed = chart->GetRulerTextHeight();
    Layout(CRect(0, 0, 600, 400));
    const int screen = chart->GetRulerTextHeight();
    EXPECT_GT(printed, screen);
    EXPECT_EQ(chart->GetTextSizes().textHeight, screen);
}
