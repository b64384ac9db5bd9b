/*
 * Sends presses, moves, releases and wheel turns to a chart and checks its scroll, bar spacing,
 * price scale and orders, and the hints and message boxes that follow. A press fixes what is being
 * dragged, the moves act on it, and the release ends it, so the order of calls matters in nearly
 * every test. Places are given as centres of the chart's numbered areas. Expected prices are
 * worked out from a scale with 100 at the top, at y 53, and three pixels to one unit. Held buttons
 * repeat through a timer procedure, which the tests mostly call directly instead of waiting.
 */
#include "account/Account.h"
#include "foundation/Log.h"
#include "tests/account/AccountFakes.h"
#include "platform/framework/WinMessages.h"
#include "tests/chart/ChartInteractionSupport.h"

#include <cmath>

using namespace qrn::test;

namespace {

class ChartMouse : public InteractionFixture {
protected:
    // A y whose price, 100 - (y - 53) / 3, has more digits than the chart shows.
    static constexpr int kAboveCloseY = 90;  // 87.666...
    AccountOrder SelectedOrder()
    {
        AccountOrder order;
        // The account looks for the selected order by symbol, so the symbol must be filled in
        // before the call.
        order.SetSymbol("IBM");
        EXPECT_TRUE(doc->GetAccount()->getSelectedOrd(order));
        return order;
    }
    // An order's price can change over time, so it is read as it stands at the document's play-to
    // date, in New York time.
    double OrderPrice(const AccountOrder& order) { return order.GetEventAt(doc->GetPlayToDate().NewYork()).GetPrice(); }
};

// ---- Caption buttons ----------------------------------------------------------------

TEST_F(ChartMouse, CloseActsOnlyWhenReleasedOverTheButton)
{
    const CPoint close = Centre(2);
    chart->OnLButtonDown(0, close.x, close.y);
    // Area 2 is the close button and area 5 the chart pane. A release that closes the chart
    // returns -24, and the document then no longer finds the chart by its id.
    EXPECT_EQ(chart->OnLButtonUp(0, Centre(5).x, Centre(5).y), 0);
    EXPECT_TRUE(doc->GetChart(chart->GetChartId())) << "released outside: the chart stays";

    // A later release over the button after a press elsewhere closes nothing either.
    chart->OnLButtonDown(0, Centre(5).x, Centre(5).y);
    EXPECT_NE(chart->OnLButtonUp(0, close.x, close.y), -24);
    EXPECT_TRUE(doc->GetChart(chart->GetChartId()));

    chart->OnLButtonDown(0, close.x, close.y);
    EXPECT_EQ(chart->OnLButtonUp(0, close.x, close.y), -24);
    EXPECT_FALSE(doc->GetChart(chart->GetChartId()));
    // With no unconfirmed order the chart closes without asking.
    EXPECT_EQ(box.ShownCount(), 0u);
}

TEST_F(ChartMouse, CloseAndMinimiseRefuseWhileAnOrderIsUnconfirmed)
{
    doc->GetAccount()->AddUnconfirmedOrder("IBM", doc->GetPlayToDate().NewYork(), 60.0, 0.0, 1, true, ORDER_LMT, true);
    for (int area : {2, 3}) {
        // The reply has to be set up before the release, because the box is shown during that
        // call.
        box.AnswerCaption("Action Canceled", IDOK);
        chart->OnLButtonDown(0, Centre(area).x, Centre(area).y);
        EXPECT_NE(chart->OnLButtonUp(0, Centre(area).x, Centre(area).y), -24);
    }
    ASSERT_EQ(box.ShownCount(), 2u);
    for (const MessageBoxRecord& shown : box.Shown()) {
        EXPECT_EQ(shown.text, "You must first confirm or delete order the unconfirmed order.");
        EXPECT_EQ(shown.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    EXPECT_TRUE(doc->GetChart(chart->GetChartId()));
    EXPECT_EQ(chart->GetGridCell(), CPoint(-1, -1));
    EXPECT_FALSE(hints.Has(HINT_CHART_LIST));
}

TEST_F(ChartMouse, MinimiseTakesTheChartOutOfTheGridUnlessCtrlIsHeld)
{
    // The chart is first put in a cell, so that leaving the grid, shown by (-1, -1), is a visible
    // change.
    chart->SetGridCell(1, 1);
    keys.SetDown(VK_CONTROL, true);
    Click(Centre(3).x, Centre(3).y);
    EXPECT_EQ(chart->GetGridCell(), CPoint(1, 1));
    keys.SetDown(VK_CONTROL, false);
    Click(Centre(3).x, Centre(3).y);
    EXPECT_EQ(chart->GetGridCell(), CPoint(-1, -1));
    EXPECT_TRUE(hints.Has(HINT_CHART_LIST));
}

TEST_F(ChartMouse, MaximiseShowsTheChartAloneAndBack)
{
    Click(Centre(4).x, Centre(4).y);
    EXPECT_EQ(doc->GetSoloChartId(), chart->GetChartId());
    EXPECT_TRUE(hints.Has(HINT_REDRAW_LAYOUT));
    doc->m_gridColumns = 2;
    Click(Centre(4).x, Centre(4).y);
    // The same button switches both ways, and -1 means that no chart is shown alone.
    EXPECT_EQ(doc->GetSoloChartId(), -1);
    EXPECT_EQ(doc->GetActiveChartIndex(), chart->GetChartId());
}

TEST_F(ChartMouse, CornerPlaysItsSoundOnlyWithShiftAltAndCtrl)
{
    keys.SetDown(VK_SHIFT, true);
    keys.SetDown(VK_CONTROL, true);
    // The press returns 1 even when the keys do not match and no sound is played.
    EXPECT_EQ(chart->OnLButtonDown(0, Centre(14).x, Centre(14).y), 1);
    EXPECT_TRUE(sound.Sounds().empty());
    // Shift and Ctrl are still down from above, so this completes the three keys.
    keys.SetDown(VK_MENU, true);
    chart->OnLButtonDown(0, Centre(14).x, Centre(14).y);
    ASSERT_EQ(sound.Sounds().size(), 1u);
    EXPECT_EQ(sound.Sounds()[0].id, 1440u);
}

// ---- Time axis ----------------------------------------------------------------------

TEST_F(ChartMouse, ZoomInButtonZoomsAtOnceAndRepeatsWhileHeld)
{
    const int w0 = Spacing();
    chart->OnLButtonDown(0, Centre(16).x, Centre(16).y);
    // The press makes the first step itself. The two timer messages below add one each, which
    // makes three.
    EXPECT_EQ(Spacing(), w0 + 1);
    EXPECT_TRUE(app->IsMainWndTimerActive(CChart::kAutoScrollTimerId));
    Message tick;
    tick.id = WM_TIMER;
    tick.wParam = CChart::kAutoScrollTimerId;
    mainWnd->Dispatch(tick);
    mainWnd->Dispatch(tick);
    EXPECT_EQ(Spacing(), w0 + 3);
    chart->OnLButtonUp(0, Centre(16).x, Centre(16).y);
    EXPECT_FALSE(app->IsMainWndTimerActive(CChart::kAutoScrollTimerId));
    // A tick that arrives after the release must find no button held and change nothing.
    CChart::AutoScrollTimerProc();
    EXPECT_EQ(Spacing(), w0 + 3) << "released: no more steps";
}

// Each scroll and zoom button repeats the step it made on the press.
TEST_F(ChartMouse, AxisButtonsRepeatTheirOwnStep)
{
    struct Case {
        int area;
        int button;
    };
    // Each repeat button can be reached from two areas. Buttons 0 and 1 scroll the bars by 20
    // pixels, and buttons 2 and 3 change the spacing by 1.
    for (const Case& c : {Case{15, 2}, Case{26, 2}, Case{16, 3}, Case{25, 3}, Case{19, 1}, Case{24, 1},
                          Case{20, 0}, Case{23, 0}}) {
        SCOPED_TRACE(c.area);
        const int scroll0 = chart->GetScroll().x;
        const int w0 = Spacing();
        chart->OnLButtonDown(0, Centre(c.area).x, Centre(c.area).y);
        EXPECT_TRUE(chart->GetAutoScrollButton(c.button));
        const int scroll1 = chart->GetScroll().x;
        const int w1 = Spacing();
        // This runs one repeat without a timer. The change from the press and the change from this
        // call are checked apart, so a button that repeats another one's step is noticed.
        CChart::AutoScrollTimerProc();
        if (c.button < 2) {
            const int step = c.button == 1 ? 20 : -20;  // 1 scrolls right, 0 left
            EXPECT_EQ(scroll1 - scroll0, step);
            EXPECT_EQ(chart->GetScroll().x - scroll1, step);
        } else {
            const int step = c.button == 3 ? 1 : -1;
            EXPECT_EQ(w1 - w0, step);
            EXPECT_EQ(Spacing() - w1, step);
        }
        // The release is away from the button and must still stop the repeat.
        chart->OnLButtonUp(0, 0, 0);
        EXPECT_FALSE(chart->GetAutoScrollButton(c.button));
    }
}

TEST_F(ChartMouse, RightMarginHandleOnTheTimeAxisDragsTheMargin)
{
    const CRect& pane = chart->GetArea(5);
    // The handle is found from the right edge of the pane, less the margin as a percentage of its
    // width. A margin of 10 percent in a pane of 600 pixels would put it 60 pixels from that edge.
    const int line = chart->GetArea(12).left + pane.Width()
                     - static_cast<int>(pane.Width() * chart->Prefs().FLT_CHART_MARGINS[2] / 100.0);
    // Two pixels beside the line still catch the handle. Elsewhere on the axis the press would
    // start a scroll or a zoom.
    EXPECT_EQ(chart->OnLButtonDown(0, line + 2, Centre(7).y), 1);
    EXPECT_TRUE(chart->IsHotArea(2));
    chart->OnMouseMove(0, line - 100, Centre(7).y);
    EXPECT_GT(chart->Prefs().FLT_CHART_MARGINS[2], 10.0f);
    chart->OnLButtonUp(0, line - 100, Centre(7).y);
    EXPECT_FALSE(chart->IsHotArea(2));
}

TEST_F(ChartMouse, TimeScrollStripDragsTheBars)
{
    const CPoint p(300, Centre(7).y);
    EXPECT_EQ(chart->OnLButtonDown(0, p.x, p.y), 1);
    const int scroll0 = chart->GetScroll().x;
    EXPECT_EQ(chart->OnMouseMove(0, p.x + 30, p.y), 1);
    EXPECT_EQ(chart->GetScroll().x, scroll0 + 30);
    // The scroll is measured from where the press was made: going back from +30 to +10 leaves the
    // bars 10 pixels from their start, not 40.
    chart->OnMouseMove(0, p.x + 10, p.y);
    EXPECT_EQ(chart->GetScroll().x, scroll0 + 10);
    chart->OnLButtonUp(0, p.x + 10, p.y);
    chart->OnMouseMove(0, p.x + 50, p.y);
    EXPECT_EQ(chart->GetScroll().x, scroll0 + 10) << "the release ends the drag";
}

TEST_F(ChartMouse, TimeZoomStripZoomsOnEveryThirdPixel)
{
    const CPoint p(300, Centre(10).y);
    chart->OnLButtonDown(0, p.x, p.y);
    const int w0 = Spacing();
    // Two pixels are too few for a step, five contain one whole group of three, and going back to
    // two takes the step away again.
    chart->OnMouseMove(0, p.x + 2, p.y);
    EXPECT_EQ(Spacing(), w0);
    chart->OnMouseMove(0, p.x + 5, p.y);
    EXPECT_EQ(Spacing(), w0 + 1);
    chart->OnMouseMove(0, p.x + 2, p.y);
    EXPECT_EQ(Spacing(), w0);
}

TEST_F(ChartMouse, MovesDoNothingWithoutTheFramesData)
{
    chart->SetDataLoaded(false);
    chart->OnLButtonDown(0, 300, Centre(7).y);
    const int scroll0 = chart->GetScroll().x;
    EXPECT_EQ(chart->OnMouseMove(0, 330, Centre(7).y), 0);
    EXPECT_EQ(chart->GetScroll().x, scroll0);
}

// ---- Price axis, divider, session band, period strip --------------------------------

TEST_F(ChartMouse, PriceAxisDragsTurnAutoScaleOff)
{
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
    const CPoint p(Centre(6).x, 200);
    EXPECT_EQ(chart->OnLButtonDown(0, p.x, p.y), 1);
    // The press alone turns automatic scaling off. If it stayed on, the chart could rescale and
    // undo the drag.
    EXPECT_FALSE(chart->Prefs().BOOL_CHART_SCALE_AUTO);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -1));
    chart->OnMouseMove(0, p.x, p.y - 30);  // up: prices move down
    // Thirty pixels at three to a unit move the prices by 10, from 100 down to 90.
    EXPECT_NEAR(Top(), 100.0 - 10.0, 1e-5);
    chart->OnLButtonUp(0, p.x, p.y - 30);

    const double range0 = Top();
    chart->OnLButtonDown(0, Centre(9).x, 200);
    chart->OnMouseMove(0, Centre(9).x, 170);  // up: stretch
    double bottom = 0;
    chart->GetBottomPrice(bottom);
    // The first drag left the top at 90, so the limit is 100. The stretch must show a smaller span
    // of prices than that.
    EXPECT_LT(Top() - bottom, range0 + 10.0);
    chart->OnLButtonUp(0, Centre(9).x, 170);
}

TEST_F(ChartMouse, PriceButtonsStepAndRepeat)
{
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
    chart->SetSelectedOverlay(3);
    EXPECT_EQ(chart->OnLButtonDown(0, Centre(22).x, Centre(22).y), 1);
    // One step is 20 pixels, which is 20 / 3 or about 6.67 in price. The repeat below brings the
    // total to 40 / 3.
    EXPECT_NEAR(Top(), 100.0 + 20.0 / 3.0, 1e-5);
    EXPECT_TRUE(chart->GetAutoScrollButton(4));
    EXPECT_FALSE(chart->Prefs().BOOL_CHART_SCALE_AUTO);
    // Stepping the prices also drops the overlay selected above.
    EXPECT_EQ(chart->GetSelectedOverlay(), -1);
    CChart::AutoScrollTimerProc();
    EXPECT_NEAR(Top(), 100.0 + 40.0 / 3.0, 1e-5);
    chart->OnLButtonUp(0, 0, 0);
    for (int area : {18, 17, 21}) {
        chart->OnLButtonDown(0, Centre(area).x, Centre(area).y);
        EXPECT_TRUE(chart->GetAutoScrollButton(area == 18 ? 6 : area == 17 ? 7 : 5)) << area;
        chart->OnLButtonUp(0, 0, 0);
    }
}

TEST_F(ChartMouse, TopAndBottomMarginHandlesOnThePriceAxis)
{
    // The handles are caught within a pixel or two of the pane's top and bottom edges. The same
    // axis pressed at y 200, as in the drag test above, moves the prices instead.
    chart->OnLButtonDown(0, Centre(6).x, PaneTop() + 1);
    EXPECT_TRUE(chart->IsHotArea(0));
    chart->OnLButtonUp(0, 0, 0);
    chart->OnLButtonDown(0, Centre(6).x, PaneTop() + InnerHeight() - 2);
    EXPECT_TRUE(chart->IsHotArea(1));
    chart->OnLButtonUp(0, 0, 0);
}

TEST_F(ChartMouse, DividerDragChangesTheIndicatorShare)
{
    // The divider lies between the prices and the indicator windows, so the test needs one of
    // those to be there.
    ASSERT_EQ(chart->GetIndicatorWindowCount(), 1);
    EXPECT_EQ(chart->OnLButtonDown(0, 300, Centre(8).y), 1);
    const double share0 = chart->GetPaneShare();
    chart->OnMouseMove(0, 300, Centre(8).y - 60);
    EXPECT_GT(chart->GetPaneShare(), share0);
    EXPECT_FALSE(chart->IsViewSynced());
}

TEST_F(ChartMouse, SessionBandShowsItsPageAndDragsTheBars)
{
    chart->MutablePrefs().VAL_CHART_TYPE = 0;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_T_ZONE = true;
    chart->SetIntradayLoaded(true);
    // The band belongs to an intraday chart with its data loaded. The areas are worked out by the
    // layout, so it has to run again after these settings change, before Centre(33) is used.
    Layout();
    ASSERT_LT(chart->GetArea(33).bottom, chart->GetArea(12).top + 1);
    EXPECT_EQ(chart->OnLButtonDown(0, 300, Centre(33).y), 1);
    EXPECT_TRUE(hints.Has(HINT_SHOW_SETTINGS_PAGE, -2));
    const int scroll0 = chart->GetScroll().x;
    chart->OnMouseMove(0, 290, Centre(33).y);
    EXPECT_EQ(chart->GetScroll().x, scroll0 - 10);
}

TEST_F(ChartMouse, PeriodButtonsSkipTheFramesTheChartDoesNotOffer)
{
    const int y = Centre(13).y;
    // Stocks: no intraday frames, so daily, weekly and monthly come first.
    EXPECT_EQ(chart->HitTestPeriodButton(10, y), 5);
    EXPECT_EQ(chart->HitTestPeriodButton(53, y), 6);
    EXPECT_EQ(chart->HitTestPeriodButton(106 + 52, y), 7);
    EXPECT_EQ(chart->HitTestPeriodButton(159, y), -1);
    EXPECT_EQ(chart->HitTestPeriodButton(10, 300), -1);
    chart->LayoutPanes(false, CRect(0, 0, 800, 600), nullptr);
    EXPECT_EQ(chart->HitTestPeriodButton(10, y), -1) << "no strip in the grid";
}

TEST_F(ChartMouse, PeriodButtonsCountEveryOfferedIntradayFrame)
{
    // The flags can be read but not set through the chart's interface, so the test writes through
    // the pointer. With frames 0 and 3 offered, the slots from left to right are 0, 3, 5, 6 and 7.
    const_cast<bool*>(chart->GetShowTypes())[0] = true;
    const_cast<bool*>(chart->GetShowTypes())[3] = true;
    const int y = Centre(13).y;
    EXPECT_EQ(chart->HitTestPeriodButton(0, y), 0);
    EXPECT_EQ(chart->HitTestPeriodButton(60, y), 3);
    EXPECT_EQ(chart->HitTestPeriodButton(110, y), 5);
}

// ---- Wheel and middle button ------------------------------------------------------------

TEST_F(ChartMouse, WheelDownRaisesThePricesByFourPixelsAndTurnsAutoScaleOff)
{
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
    EXPECT_EQ(chart->OnMouseWheel(0, -120, 300, 200), 1);
    // Four pixels at three to a unit make 4 / 3. The cast to float repeats the rounding of the
    // chart's own step, because the tolerance of 1e-9 is finer than a float can hold at this size.
    EXPECT_NEAR(Top(), 100.0 + static_cast<float>(4.0 / 3.0), 1e-9);
    EXPECT_FALSE(chart->Prefs().BOOL_CHART_SCALE_AUTO);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -1));
    chart->OnMouseWheel(0, 120, 300, 200);
    EXPECT_NEAR(Top(), 100.0, 1e-5);
}

TEST_F(ChartMouse, WheelAndMiddleButtonWithTheZoomCommand)
{
    doc->m_toolCommand = ID_TOOL_LAST;
    const int w0 = Spacing();
    // With this command the wheel changes the spacing of the bars and not the prices, and it
    // returns 0 instead of 1.
    EXPECT_EQ(chart->OnMouseWheel(0, 120, 300, 200), 0);
    EXPECT_GT(Spacing(), w0);
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 33;
    chart->OnMButtonDown(0, 300, 200);
    EXPECT_EQ(Spacing(), 5) << "the saved spacing comes back";
    doc->m_toolCommand = ID_TOOL_POINTER;
    // The same value is written again under the pointer command, where the middle button must
    // leave it alone.
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 33;
    chart->OnMButtonDown(0, 300, 200);
    EXPECT_EQ(Spacing(), 33);
}

// ---- Pan ---------------------------------------------------------------------------

TEST_F(ChartMouse, PanWithShiftZoomsOutOnEverySixthMoveRight)
{
    doc->m_toolCommand = ID_TOOL_PAN;
    keys.SetDown(VK_SHIFT, true);
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 20;
    int x = 200;
    EXPECT_EQ(chart->OnLButtonDown(0, x, 200), 1);
    EXPECT_TRUE(chart->WantsSizeAllCursor());
    std::vector<int> widths;
    for (int move = 1; move <= 12; ++move) {
        x += 3;
        chart->OnMouseMove(0, x, 200);
        widths.push_back(Spacing());
    }
    // The moves are counted, not their length. Five moves change nothing, the sixth takes the
    // spacing to 19, and the twelfth takes it to 18.
    EXPECT_EQ(widths, (std::vector<int>{20, 20, 20, 20, 20, 19, 19, 19, 19, 19, 19, 18}));
}

TEST_F(ChartMouse, PanOrCtrlDragMovesBarsAndPrices)
{
    keys.SetDown(VK_CONTROL, true);
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = true;
    chart->OnLButtonDown(0, 300, 200);
    EXPECT_FALSE(chart->Prefs().BOOL_CHART_SCALE_AUTO);
    const int scroll0 = chart->GetScroll().x;
    // Ten pixels to the right scroll by 10. Thirty pixels down raise the top price by 30 / 3 = 10.
    chart->OnMouseMove(0, 310, 230);
    EXPECT_EQ(chart->GetScroll().x, scroll0 + 10);
    EXPECT_NEAR(Top(), 110.0, 1e-5);
}

// ---- Orders ---------------------------------------------------------------------------

TEST_F(ChartMouse, OrderCommandLeftClickAboveTheCloseBuysAStop)
{
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnLButtonDown(0, 300, kAboveCloseY);
    // The press creates the order and grabs it at once, so that it can be dragged before the
    // release confirms it.
    EXPECT_TRUE(chart->IsOrderGrabbed());
    AccountOrder order = SelectedOrder();
    EXPECT_EQ(order.GetOrderType(), ORDER_STP);
    EXPECT_TRUE(order.IsBuy());
    EXPECT_TRUE(order.IsUnconfirmed());
    // At y 90 the price is 100 - 37 / 3 = 87.666..., which is cut to whole cents and gives 87.66.
    EXPECT_DOUBLE_EQ(OrderPrice(order), std::trunc(100.0 * (100.0 - 37.0 / 3.0)) / 100.0);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, 30));
    EXPECT_TRUE(hints.Has(HINT_SHOW_TAB, 4));

    chart->OnLButtonUp(0, 300, kAboveCloseY);
    EXPECT_FALSE(chart->IsOrderGrabbed());
    order = SelectedOrder();
    EXPECT_FALSE(order.IsUnconfirmed()) << "the release confirms it";
    EXPECT_TRUE(order.IsLocal());
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER);
    EXPECT_TRUE(hints.Has(HINT_FOCUS_ACCOUNT));
}

TEST_F(ChartMouse, OrderCommandClicksBelowTheClose)
{
    doc->m_toolCommand = ID_TOOL_ORDER;
    const int belowY = PaneTop() + 3 * 70;  // 30
    chart->OnLButtonDown(0, 300, belowY);
    EXPECT_FALSE(SelectedOrder().IsBuy()) << "a stop below the market sells";
    chart->OnLButtonUp(0, 300, belowY);
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER) << "a placed order ends the command";
    // The release has put the pointer command back, so the order command must be chosen again
    // before the next click.
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnRButtonDown(0, 300, belowY);
    const AccountOrder order = SelectedOrder();
    EXPECT_EQ(order.GetOrderType(), ORDER_LMT);
    EXPECT_TRUE(order.IsBuy()) << "a limit below the market buys";
}

TEST_F(ChartMouse, OrderCommandRightClickAboveTheCloseSellsALimit)
{
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnRButtonDown(0, 300, kAboveCloseY);
    const AccountOrder order = SelectedOrder();
    EXPECT_EQ(order.GetOrderType(), ORDER_LMT);
    EXPECT_FALSE(order.IsBuy());
    // Rounding would give 87.67, so this checks that the price is cut.
    EXPECT_DOUBLE_EQ(OrderPrice(order), 87.66);
    EXPECT_TRUE(chart->IsOrderGrabbed());
}

TEST_F(ChartMouse, BeforeTheLastBarEveryOrderBuys)
{
    // Playback now stands at the first bar. The same right click sold in the test above, so the
    // earlier date is what turns the order into a buy.
    doc->SetPlayToDate(FirstBarTime());
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnRButtonDown(0, 300, kAboveCloseY);
    EXPECT_TRUE(SelectedOrder().IsBuy());
}

TEST_F(ChartMouse, OrderPlacingWritesItsDebugLine)
{
    const std::string path = m_dir.Path() + "/logdebug.txt";
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Debug, path));
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnLButtonDown(0, 300, kAboveCloseY);
    chart->OnLButtonUp(0, 300, kAboveCloseY);
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnRButtonDown(0, 300, kAboveCloseY);
    // The stream is closed before the file is read, so that both lines have been written out.
    LogStreams::Instance().CloseAll();
    const std::string log = ReadFileBytes(path);
    EXPECT_NE(log.find(" Chart 2853: LButtonDown Order creation time: "), std::string::npos) << log;
    EXPECT_NE(log.find(" Chart 3462: RButtonDown Order creation time: "), std::string::npos) << log;
}

TEST_F(ChartMouse, GrabbedOrderMovesOnlyOutsideTheThreePixelBand)
{
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnLButtonDown(0, 300, kAboveCloseY);
    const double placed = OrderPrice(SelectedOrder());
    // Three pixels still count as resting on the order's line. The fourth moves the order to the
    // price under the mouse: at y 94 that is 100 - 41 / 3, cut to 86.33.
    chart->OnMouseMove(0, 300, kAboveCloseY + 3);
    EXPECT_DOUBLE_EQ(OrderPrice(SelectedOrder()), placed);
    chart->OnMouseMove(0, 300, kAboveCloseY + 4);
    EXPECT_DOUBLE_EQ(OrderPrice(SelectedOrder()), std::trunc(100.0 * (100.0 - 41.0 / 3.0)) / 100.0);
    EXPECT_TRUE(chart->IsOrderGrabbed());
    EXPECT_TRUE(hints.Has(HINT_ACCOUNT_CHANGED));
}

TEST_F(ChartMouse, DoubleClickLetsGoOfTheGrabbedOrder)
{
    // With nothing grabbed, the double click changes no order and tells no window.
    EXPECT_EQ(chart->OnLButtonDblClk(0, 300, 200), 0);
    EXPECT_FALSE(hints.Has(HINT_ORDERS_EDITED));
    chart->SetOrderGrabbed(true);
    doc->m_toolCommand = ID_TOOL_ORDER;
    chart->OnLButtonDblClk(0, 300, 200);
    EXPECT_FALSE(chart->IsOrderGrabbed());
    EXPECT_EQ(doc->m_toolCommand, ID_TOOL_POINTER);
    EXPECT_TRUE(hints.Has(HINT_ORDERS_EDITED));
}

// An account whose order line lies at a fixed place.
class AccountWithOrderLine : public Account {
public:
    // Only the height is compared, and it must match exactly; symbol, horizontal place and time
    // play no part. The id starts at -1, the value for no hit, so an account that has not been set
    // up finds no order.
    int HitTestOrder(const std::string&, CPoint point, const COleDateTime&) override
    {
        return point.y == lineY ? id : -1;
    }
    int lineY = 0;
    int id = -1;
};

TEST_F(ChartMouse, PointerClickOnAnOrderLineGrabsTheOrder)
{
    auto account = std::make_unique<AccountWithOrderLine>();
    // The document takes over the account below, so the test keeps a plain pointer that is valid
    // while the document holds it.
    AccountWithOrderLine* line = account.get();
    doc->SetAccount(std::move(account));
    line->id = line->AddUnconfirmedOrder("IBM", doc->GetPlayToDate().NewYork(), 70.0, 0.0, 1, true, ORDER_LMT, true);
    // A price of 70 is drawn at 53 + 3 * 30 = 143.
    line->lineY = 143;
    // Selection is cleared, so that the one found later must come from the click on the line.
    line->ClearSelection();
    chart->OnLButtonDown(0, 300, 143);
    EXPECT_TRUE(chart->IsOrderGrabbed());
    EXPECT_TRUE(hints.Has(HINT_SELECTION, 30));
    chart->OnMouseMove(0, 300, 153);
    // At y 153 the price is 100 - 100 / 3 = 66.666..., cut to 66.66.
    EXPECT_DOUBLE_EQ(OrderPrice(SelectedOrder()), std::trunc(100.0 * (100.0 - 100.0 / 3.0)) / 100.0);
}

// A pointer click on the chart beside the orders lets the selected order
// go, and the windows that show the selection (the Account tab's Confirm,
// the account view's highlighted row) are told; with no order selected
// they are not.
TEST_F(ChartMouse, AClickBesideTheOrdersLetsTheSelectedOneGoAndTellsTheWindows)
{
    auto account = std::make_unique<AccountWithOrderLine>();
    AccountWithOrderLine* line = account.get();
    doc->SetAccount(std::move(account));
    line->AddOrder(fakes::MakeOrder(1000, "IBM", ORDER_LMT, true, 70.0, 1, doc->GetPlayToDate().NewYork()));
    line->id = 1000;
    line->lineY = 143;
    ASSERT_TRUE(line->SelectOrder("IBM", 1000));
    // This is well away from the line at y 143, so the hit test finds no order.
    Click(300, 300);
    AccountOrder order;
    order.SetSymbol("IBM");
    EXPECT_FALSE(line->getSelectedOrd(order)) << "the order stays selected";
    EXPECT_TRUE(hints.Has(HINT_ORDER_ENTRY)) << "the windows are not told";
    // The hint from the first click is removed, so that one sent by the second click would show.
    hints.hints.clear();
    Click(300, 300);
    EXPECT_FALSE(hints.Has(HINT_ORDER_ENTRY));
}

// A confirmed trailing stop on the order line: the account's book knows the
// IBM chart and its close, as the document's host would.
class ChartMouseTrailingStop : public ChartMouse {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the document used below is created there.
        ChartMouse::SetUp();
        accountHost = std::make_unique<fakes::FakeHost>();
        const COleDateTime playTo = doc->GetPlayToDate().NewYork();
        // The close of 60, one day before the play-to date, is what the dragged stop is later held
        // against.
        accountHost->AddChart("IBM").SetDaily({{playTo - COleDateTimeSpan(1, 0, 0, 0), 60, 60, 60, 60}});
        accountHost->now = playTo;
        // The chart's book keeps the clock.
        FakeChartHost::SetActiveDocument(doc.get());
        auto owned = std::make_unique<AccountWithOrderLine>();
        account = owned.get();
        doc->SetAccount(std::move(owned));
        AccountOrder stop = fakes::MakeOrder(1000, "IBM", ORDER_STP, false, 50.0, 1,
                                             playTo - COleDateTimeSpan(2, 0, 0, 0));
        stop.SetTrailingStop(true);
        account->AddOrder(stop);
        account->id = 1000;
        account->lineY = 143;
    }
    void TearDown() override
    {
        // The account's host is taken down and the document made active again before the base
        // class clears up.
        accountHost.reset();
        FakeChartHost::SetActiveDocument(doc.get());
        ChartMouse::TearDown();
    }
    AccountOrder Stop()
    {
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(1000);
        EXPECT_TRUE(account->GetOrder(order));
        return order;
    }

    std::unique_ptr<fakes::FakeHost> accountHost;
    // The document owns the account. This pointer is for moving its order line and reading its
    // orders.
    AccountWithOrderLine* account = nullptr;
};

TEST_F(ChartMouseTrailingStop, DraggingItAsksBeforeTheTrailingStops)
{
    // The refusal must come first: it leaves the stop trailing, so the second drag asks again.
    // After a yes there is nothing left to ask.
    for (const int reply : {IDNO, IDYES}) {
        box.AnswerCaption("Moving Trailing Stop", reply);
        chart->OnLButtonDown(0, 300, 143);
        ASSERT_TRUE(chart->IsOrderGrabbed());
        chart->OnMouseMove(0, 300, 153);
        EXPECT_FALSE(chart->IsOrderGrabbed()) << "the stop lets go of the mouse";
        // The price stays at 50 for both replies. A yes ends the trailing, and it takes another
        // drag to move the stop.
        EXPECT_DOUBLE_EQ(Stop().GetEventAt(doc->GetPlayToDate().NewYork()).GetPrice(), 50.0) << "and stays where it was";
        EXPECT_EQ(Stop().IsTrailingStop(), reply == IDNO);
        chart->OnLButtonUp(0, 300, 153);
    }
    ASSERT_EQ(box.ShownCount(), 2u);
    EXPECT_EQ(box.Shown()[0].text, "Moving this stop will disable the auto-trailing function.\n\nDo you want to continue?");
    EXPECT_EQ(box.Shown()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(box.Shown()[0].type & MB_ICONMASK, MB_ICONQUESTION);

    // No longer trailing, the next drag moves it, ten cents below the close at most.
    chart->OnLButtonDown(0, 300, 143);
    chart->OnMouseMove(0, 300, 153);
    EXPECT_TRUE(chart->IsOrderGrabbed());
    // The mouse at y 153 points to 66.66, above the close of 60. A sell stop is held below the
    // market, so it ends at 60 - 0.10 = 59.90.
    EXPECT_NEAR(Stop().GetEventAt(doc->GetPlayToDate().NewYork()).GetPrice(), 59.90, 1e-9);
    EXPECT_EQ(box.ShownCount(), 2u);
}

TEST_F(ChartMouse, ReleasingASaleACashAccountDoesNotHoldShowsWhyAndKeepsItUnconfirmed)
{
    // The first argument takes margin away. The account holds no IBM, so a sale of one is more
    // than it has.
    doc->GetAccount()->SetMarginTerms(false, 0.5);
    doc->m_toolCommand = ID_TOOL_ORDER;
    const int belowY = PaneTop() + 3 * 70;
    chart->OnLButtonDown(0, 300, belowY);
    ASSERT_FALSE(SelectedOrder().IsBuy());
    box.AnswerCaption("Cash Account Restriction", IDOK);
    chart->OnLButtonUp(0, 300, belowY);
    ASSERT_EQ(box.ShownCount(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins and leaves the rest open.
    EXPECT_EQ(box.Shown()[0].text.rfind("You are attempting to sell 1 quantity.\nYou currently have 0 quantity.", 0), 0u)
        << box.Shown()[0].text;
    // The refused order is kept for the user to change or delete, but the mouse has let go of it.
    EXPECT_TRUE(SelectedOrder().IsUnconfirmed());
    EXPECT_FALSE(chart->IsOrderGrabbed());
}

// ---- Without a book --------------------------------------------------------------------

TEST_F(ChartMouse, EveryHandlerDoesNothingWithoutABook)
{
    FakeChartHost::SetActiveDocument(nullptr);
    // With a book this button zooms in on the press, so an unchanged spacing shows that the
    // handler stopped early.
    const CPoint p = Centre(16);
    const int w0 = Spacing();
    EXPECT_EQ(chart->OnLButtonDown(0, p.x, p.y), 0);
    EXPECT_EQ(Spacing(), w0);
    EXPECT_EQ(chart->OnLButtonUp(0, p.x, p.y), 0);
    EXPECT_EQ(chart->OnRButtonDown(0, p.x, p.y), 0);
    EXPECT_EQ(chart->OnMouseWheel(0, -120, p.x, p.y), 0);
    EXPECT_EQ(chart->OnMouseMove(0, p.x, p.y), 0);
    EXPECT_NEAR(Top(), 100.0, 1e-9);
    // The document is made active again for the fixture's own clearing up.
    FakeChartHost::SetActiveDocument(doc.get());
}

} // namespace
