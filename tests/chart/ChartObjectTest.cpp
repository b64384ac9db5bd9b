/*
 * Checks CChart through its public calls: id numbering, the indicator windows and their saved
 * layout, session times, orders, trailing stops and the rebuilding of bars. Tests of a chart's own
 * state build a bare CChart, while those that need the document, its account or the view take a
 * chart from NewChart. Saved defaults travel through the preference store, so a layout has to be
 * written before LoadDefaults runs. The application mode decides which time frames and studies a
 * chart gets, so the tests that need mode 1 set it before they build the chart.
 */
#include "account/Account.h"
#include "chart/ChartMessages.h"
#include "chart/IndicatorWindow.h"
#include "foundation/PreferenceStore.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tests/chart/ChartTestSupport.h"
#include "tools/DrawingTool.h"

#include <QCoreApplication>

#include <cstdlib>

using namespace qrn::test;

namespace {

// The caller owns the new settings until a chart accepts them. A refused AddIndicatorWindow or
// SetIndicator leaves the pointer with the caller, who may offer it again or must delete it.
CP_IndSettings* Study(int kind)
{
    CP_IndSettings* s = CP_IndSettings::Create();
    s->m_studyId = kind;
    return s;
}

// Writes the keys that LoadDefaults reads: the number of windows, the number of studies in each,
// then every study id under its window and slot. For {{STUDY_VOL}, {STUDY_RSI}} the count is 2,
// both pane counts are 1, and IND_WND_PANES_1_0 holds STUDY_RSI.
void StoreLayout(const std::vector<std::vector<int>>& windows)
{
    int count = static_cast<int>(windows.size());
    SetPref("IND_WND_COUNT", &count, sizeof count, PREF_INT, 1);
    for (size_t w = 0; w < windows.size(); ++w) {
        int n = static_cast<int>(windows[w].size());
        SetPref("IND_WND_PANE_COUNT_" + std::to_string(w), &n, sizeof n, PREF_INT, 1);
        for (size_t s = 0; s < windows[w].size(); ++s) {
            int kind = windows[w][s];
            SetPref("IND_WND_PANES_" + std::to_string(w) + "_" + std::to_string(s), &kind, sizeof kind,
                    PREF_INT, 1);
        }
    }
}

} // namespace

using ChartObject = ChartFixture;

TEST_F(ChartObject, FirstChartOfAProcessHasIdOne)
{
    // The threadsafe style starts the test program anew for the child. A plain fork would inherit
    // an id counter that earlier tests in the same process had already moved on. The child reports
    // its finding through the exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CChart chart(true);
            std::exit(chart.GetChartId() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ChartObject, IdsKeepGrowingAfterDeletions)
{
    auto a = NewChart("IBM");
    auto b = NewChart("MSFT");
    EXPECT_EQ(b->GetChartId(), a->GetChartId() + 1);
    EXPECT_EQ(a->GetInfo(3), a->GetChartId());
    const int last = b->GetChartId();
    doc->DeleteChart(a->GetChartId(), 0);
    doc->DeleteChart(b->GetChartId(), 0);
    // DeleteChart works on the document; these resets also drop the test's own references. An id
    // worked out from the charts still alive would therefore repeat here, while a running counter
    // goes on past last.
    a.reset();
    b.reset();
    CChart c(true);
    EXPECT_GT(c.GetChartId(), last);
}

TEST_F(ChartObject, FactoryDefaultsGiveOneVolumeWindow)
{
    CChart chart(true);
    chart.ResetDefaults(false);
    ASSERT_EQ(chart.GetIndicatorWindowCount(), 1);
    CP_IndSettings* vol = chart.GetIndicator(0, 0);
    ASSERT_NE(vol, nullptr);
    EXPECT_EQ(vol->m_studyId, STUDY_VOL);
    EXPECT_EQ(vol->m_window, 0);
    EXPECT_EQ(vol->m_slot, 0);
    EXPECT_EQ(chart.GetSelectedWindow(), 0);
}

TEST_F(ChartObject, StocksModeOffersNoIntradayFrame)
{
    CChart chart;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(chart.GetShowTypes()[i]) << i;
    // A saved default cannot offer one either.
    bool on = true;
    SetPrefBool(on, "BOOL_CHART_SHOWTYPE_1");
    chart.LoadDefaults(false);
    EXPECT_FALSE(chart.GetShowTypes()[0]);
}

TEST_F(ChartObject, ForexModeOffersFiveIntradayFrames)
{
    // The mode must be set before the constructor runs, because the frames are checked right after
    // it, with no LoadDefaults in between.
    app->SetAppMode(1);
    CChart chart;
    const int expected[5] = {5, 10, 15, 30, 60};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(chart.GetShowTypes()[i]) << i;
        EXPECT_EQ(chart.GetCustomMinutes()[i], expected[i]);
    }
}

TEST_F(ChartObject, LoadDefaultsSkipsVolumeInForexMode)
{
    StoreLayout({{STUDY_VOL}, {STUDY_RSI}});
    {
        CChart stocks(true);
        stocks.LoadDefaults(false);
        ASSERT_EQ(stocks.GetIndicatorWindowCount(), 2);
        EXPECT_EQ(stocks.GetIndicator(0, 0)->m_studyId, STUDY_VOL);
        EXPECT_EQ(stocks.GetIndicator(1, 0)->m_studyId, STUDY_RSI);
        EXPECT_EQ(stocks.GetIndicator(1, 0)->m_window, 1);
    }
    // Each mode keeps its own settings file.
    app->SetAppMode(1);
    StoreLayout({{STUDY_VOL}, {STUDY_RSI}});
    CChart forex(true);
    forex.LoadDefaults(false);
    // The volume window is left out rather than kept empty, so the RSI window closes up from index
    // 1 to 0 and its m_window says 0 as well.
    ASSERT_EQ(forex.GetIndicatorWindowCount(), 1);
    EXPECT_EQ(forex.GetIndicator(0, 0)->m_studyId, STUDY_RSI);
    EXPECT_EQ(forex.GetIndicator(0, 0)->m_window, 0);
}

TEST_F(ChartObject, SavedLayoutComesBack)
{
    CChart chart(true);
    chart.ResetDefaults(false);
    chart.AddIndicatorWindow(Study(STUDY_RSI));
    // Window 1 already has RSI in slot 0, so this adds a second study to the same window. The
    // saved layout must then bring back both the window and the slot of each study.
    ASSERT_TRUE(chart.SetIndicator(1, 1, Study(6)));
    chart.SaveDefaults(false);
    CChart again(true);
    again.LoadDefaults(false);
    ASSERT_EQ(again.GetIndicatorWindowCount(), 2);
    EXPECT_EQ(again.GetIndicator(1, 0)->m_studyId, STUDY_RSI);
    EXPECT_EQ(again.GetIndicator(1, 1)->m_studyId, 6);
}

TEST_F(ChartObject, EleventhWindowIsRefused)
{
    CChart chart(true);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(chart.AddIndicatorWindow(Study(STUDY_RSI))) << i;
    // Kept in a variable because the eleventh add fails and leaves the object with the test, which
    // deletes it below.
    CP_IndSettings* extra = Study(STUDY_RSI);
    EXPECT_FALSE(chart.AddIndicatorWindow(extra));
    EXPECT_EQ(chart.GetIndicatorWindowCount(), 10);
    // The refused add must not move the selection: it stays on the tenth window, index 9.
    EXPECT_EQ(chart.GetSelectedWindow(), 9);
    delete extra;
    EXPECT_EQ(chart.GetIndicatorWindow(10), nullptr);
    EXPECT_EQ(chart.GetIndicatorWindow(-1), nullptr);
}

TEST_F(ChartObject, SetIndicatorBounds)
{
    CChart chart(true);
    CP_IndSettings* s = Study(STUDY_RSI);
    // Window indexes run from 0 to 9 and slots from 0 to 3, so 10 and 4 are the first values out
    // of range. All three refusals leave s with the test, which is why the same pointer can be
    // used again further down.
    EXPECT_FALSE(chart.SetIndicator(10, 0, s));
    EXPECT_FALSE(chart.SetIndicator(0, 4, s));
    EXPECT_FALSE(chart.SetIndicator(1, 0, s)) << "a window after a free place";
    EXPECT_EQ(chart.GetIndicatorWindowCount(), 0);
    // A window index equal to the current count, here 0, appends a new window; a higher one would
    // leave a gap and is refused, as above.
    ASSERT_TRUE(chart.SetIndicator(0, 0, s));
    EXPECT_EQ(chart.GetIndicatorWindowCount(), 1);
    // Replacing a study deletes the one that was there.
    ASSERT_TRUE(chart.SetIndicator(0, 0, Study(6)));
    EXPECT_EQ(chart.GetIndicator(0, 0)->m_studyId, 6);
    // An empty slot inside an existing window also gives null, so callers have to check the result
    // even when both indexes are in range.
    EXPECT_EQ(chart.GetIndicator(0, 3), nullptr);
}

TEST_F(ChartObject, RemovingWindowsRenumbersAndMovesSelection)
{
    CChart chart(true);
    for (int kind : {1, 2, 3})
        chart.AddIndicatorWindow(Study(kind));
    // Each add selects the window it made, so three adds leave index 2 selected.
    EXPECT_EQ(chart.GetSelectedWindow(), 2);
    EXPECT_FALSE(chart.RemoveIndicatorWindow(3));
    EXPECT_FALSE(chart.RemoveIndicatorWindow(-1));

    // Studies 2 and 3 move down by one window, and the m_window stored in each must follow, or it
    // would disagree with the place the chart finds the study at.
    ASSERT_TRUE(chart.RemoveIndicatorWindow(0));
    ASSERT_EQ(chart.GetIndicatorWindowCount(), 2);
    EXPECT_EQ(chart.GetIndicator(0, 0)->m_studyId, 2);
    EXPECT_EQ(chart.GetIndicator(0, 0)->m_window, 0);
    EXPECT_EQ(chart.GetIndicator(1, 0)->m_studyId, 3);
    EXPECT_EQ(chart.GetIndicator(1, 0)->m_window, 1);

    // Removing the selected last window moves the selection to the one before it. Once no window
    // is left the selection is -1.
    chart.SetSelectedWindow(1);
    ASSERT_TRUE(chart.RemoveIndicatorWindow(1));
    EXPECT_EQ(chart.GetSelectedWindow(), 0);
    ASSERT_TRUE(chart.RemoveIndicatorWindow(0));
    EXPECT_EQ(chart.GetSelectedWindow(), -1);
}

TEST_F(ChartObject, RemovingAWindowRemovesItsTools)
{
    CChart chart(true);
    chart.AddIndicatorWindow(Study(1));
    chart.AddIndicatorWindow(Study(2));
    // Pane letters follow the window index, 'A' for window 0 and 'B' for window 1. A tool that
    // never gets SetPane keeps letter 0 and belongs to the price pane.
    auto* inFirst = new DrawingTool(&chart, TOOL_LINE);
    inFirst->SetPane('A', 0);
    auto* inSecond = new DrawingTool(&chart, TOOL_LINE);
    inSecond->SetPane('B', 0);
    auto* inPrice = new DrawingTool(&chart, TOOL_LINE);
    chart.AddTool(inFirst);
    chart.AddTool(inSecond);
    chart.AddTool(inPrice);
    // From here on only the two surviving tools are looked at; inFirst went with its window and
    // must not be used again.
    ASSERT_TRUE(chart.RemoveIndicatorWindow(0));
    ASSERT_EQ(chart.GetTools().size(), 2u);
    EXPECT_EQ(chart.GetTools()[0], inSecond);
    EXPECT_EQ(chart.GetTools()[1], inPrice);
    // The second window's tool moved down with its window; the price pane's stayed.
    EXPECT_EQ(inSecond->GetPaneLetter(), 'A');
    EXPECT_EQ(inSecond->GetPaneIndex(), 0);
    EXPECT_EQ(inPrice->GetPaneLetter(), 0);
}

TEST_F(ChartObject, LegendHitTest)
{
    CChart chart(true);
    chart.AddIndicatorWindow(Study(1));
    chart.SetIndicator(0, 1, Study(2));
    // The ruler strip covers x from 500 to 560, beside the window, which spans y from 300 to 400.
    // Legend rows are one text height t tall and count upwards from the bottom, with the lowest
    // row left free. With t = 12, slot 0 is hit at y = 382 and slot 1 at y = 370.
    chart.SetArea(11, CRect(500, 0, 560, 400));
    chart.GetIndicatorWindow(0)->m_rect = CRect(0, 300, 500, 400);
    const int t = chart.GetRulerTextHeight();
    ASSERT_GT(t, 0);
    // The value -9 is neither a slot nor the -1 answer, so a call that returns true without
    // filling its outputs is noticed.
    int slot = -9, window = -9;
    ASSERT_TRUE(chart.HitTestIndicatorLegend(CPoint(520, 400 - t - t / 2), slot, window));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(window, 0);
    ASSERT_TRUE(chart.HitTestIndicatorLegend(CPoint(520, 400 - 2 * t - t / 2), slot, window));
    EXPECT_EQ(slot, 1);
    // Still inside the window's height but above the rows of its studies: the call succeeds and
    // names the window, with slot -1. The last point, at x = 100, lies left of the strip and
    // misses altogether.
    ASSERT_TRUE(chart.HitTestIndicatorLegend(CPoint(520, 305), slot, window));
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(chart.HitTestIndicatorLegend(CPoint(100, 350), slot, window));
}

TEST_F(ChartObject, CurrentAndPriorClose)
{
    auto chart = NewChart("IBM");
    // Both start at 5 so that the zeros expected after the failing call show that it really writes
    // its outputs.
    double change = 5, percent = 5;
    EXPECT_FALSE(chart->GetCurrentAndPriorClose(change, percent));
    *chart->Bars() = DailyBars(2008, 3, 3, {100, 110});
    doc->SetPlayToDate(COleDateTime(2008, 3, 31, 0, 0, 0));
    EXPECT_FALSE(chart->GetCurrentAndPriorClose(change, percent));
    EXPECT_EQ(change, 0.0);
    EXPECT_EQ(percent, 0.0);
    *chart->Bars() = DailyBars(2008, 3, 3, {100, 110, 121, 133.1});
    // The play-to date picks the bars: 121 of 5 March is the current close and 110 the prior one,
    // giving 11 and 11 / 110 = 10 percent. The later 133.1 must not count; it would give a change
    // of 12.1.
    doc->SetPlayToDate(COleDateTime(2008, 3, 5, 16, 0, 0));
    ASSERT_TRUE(chart->GetCurrentAndPriorClose(change, percent));
    EXPECT_DOUBLE_EQ(change, 11.0);
    EXPECT_DOUBLE_EQ(percent, 10.0);  // divided by the earlier close
}

TEST_F(ChartObject, RedrawViewsFollowsTheSoloChart)
{
    auto a = NewChart("IBM");
    auto b = NewChart("MSFT");
    // Forgets whatever was drawn while the charts were being made, so that the sizes below count
    // only the RedrawViews calls.
    view.drawn.clear();
    a->RedrawViews();
    ASSERT_EQ(view.drawn.size(), 1u);
    EXPECT_EQ(view.drawn[0], a->GetChartId());
    // While a solo chart is set, redrawing another chart does nothing, so the count stays at 1
    // until the solo chart itself redraws.
    doc->SetSoloChartId(b->GetChartId());
    a->RedrawViews();
    EXPECT_EQ(view.drawn.size(), 1u);
    b->RedrawViews();
    EXPECT_EQ(view.drawn.back(), b->GetChartId());
}

TEST_F(ChartObject, InfoWordsKeepTheirOldMeanings)
{
    CChart chart(true);
    chart.SetInfo(20000, 0);
    EXPECT_EQ(chart.GetInfo(0), 20000);
    EXPECT_EQ(chart.GetServerSplitFactor(), 20000);
    const int id = chart.GetChartId();
    // Word 3 can be read but not changed: the write is ignored without an error. Adding 50 makes
    // sure the written value differs from the real id.
    chart.SetInfo(id + 50, 3);
    EXPECT_EQ(chart.GetInfo(3), id) << "the chart id never changes";
    chart.SetInfo(390, 8);
    EXPECT_EQ(chart.GetMinutesRequested(), 390);
}

TEST_F(ChartObject, DefaultSessionForAStockWithoutSessionTimes)
{
    CChart chart(true);
    chart.SetSymbol("IBM");
    EXPECT_TRUE(chart.HasDefaultSession());
    EXPECT_EQ(chart.GetMarketOpenTime().GetHour(), 9);
    EXPECT_EQ(chart.GetMarketOpenTime().GetMinute(), 30);
    EXPECT_EQ(chart.GetMarketCloseTime().GetHour(), 16);
    SecurityInfo info = chart.GetSecurity();
    // 30 December 1899 is day zero of COleDateTime, so these values carry a time of day only. They
    // are set on a copy and reach the chart through SetSecurity.
    info.m_marketOpen = COleDateTime(1899, 12, 30, 8, 0, 0);
    info.m_marketClose = COleDateTime(1899, 12, 30, 15, 15, 0);
    chart.SetSecurity(info);
    EXPECT_FALSE(chart.HasDefaultSession());
    EXPECT_EQ(chart.GetMarketOpenTime().GetHour(), 8);
    EXPECT_EQ(chart.GetMarketCloseTime().GetMinute(), 15);
}

TEST_F(ChartObject, OrderQueries)
{
    auto chart = NewChart("IBM");
    doc->SetPlayToDate(COleDateTime(2008, 3, 10, 12, 0, 0));
    Account& account = *doc->GetAccount();
    EXPECT_FALSE(chart->HasUnconfirmedOrder());
    EXPECT_FALSE(chart->HasTrailingStops());
    const int id = account.AddUnconfirmedOrder("IBM", COleDateTime(2008, 3, 3, 10, 0, 0), 95.0, 0, 100, true,
                                               ORDER_STP, false);
    EXPECT_TRUE(chart->HasUnconfirmedOrder());
    AccountOrder order;
    // GetOrder finds the order by the symbol and id set beforehand and fills in the rest. The flag
    // is then changed on this local object, so UpdateOrder is needed before the chart can see it.
    order.SetSymbol("IBM");
    order.SetId(id);
    ASSERT_TRUE(account.GetOrder(order));
    order.SetTrailingStop(true);
    account.UpdateOrder(order);
    EXPECT_TRUE(chart->HasTrailingStops());
    chart->ClearTrailingStops();
    EXPECT_FALSE(chart->HasTrailingStops());
    // Read anew from the account, because the local order still carries the flag set above.
    ASSERT_TRUE(account.GetOrder(order));
    EXPECT_FALSE(order.IsTrailingStop());
}

TEST_F(ChartObject, TrailingStopPrices)
{
    auto chart = NewChart("IBM");
    *chart->Bars() = DailyBars(2008, 3, 3, {100, 104, 98, 101});  // highs c+1, lows c-1
    const COleDateTime at = chart->Bars()[3].GetDate();
    // Kind 1 keeps a fixed distance from the bar's close: 101 + 2.5 = 103.5 above, 101 - 2.5 =
    // 98.5 below.
    EXPECT_DOUBLE_EQ(chart->GetTrailingStopPrice("IBM", at, 1, 2.5, true), 103.5);
    EXPECT_DOUBLE_EQ(chart->GetTrailingStopPrice("IBM", at, 1, 2.5, false), 98.5);
    // Two bars back from bar 3: bars 3 and 2.
    EXPECT_DOUBLE_EQ(chart->GetTrailingStopPrice("IBM", at, 2, 2, true), 102.0);
    // Kind 2 takes the extreme of the bars it looks back over: the highs 102 and 99 give 102, the
    // lows 100 and 97 give 97. With 50 bars asked for, all four count and the high of the second
    // bar, 105, wins.
    EXPECT_DOUBLE_EQ(chart->GetTrailingStopPrice("IBM", at, 2, 2, false), 97.0);
    // Far back: stops before the first bar.
    EXPECT_DOUBLE_EQ(chart->GetTrailingStopPrice("IBM", at, 2, 50, true), 105.0);
    chart->SetPriceDigits(2);
    EXPECT_NEAR(chart->GetTrailingStopPrice("IBM", at, 6, 3, true), 101.3, 1e-9);
    FakeChartHost::SetActiveDocument(nullptr);
    // The same call gave 103.5 before; without an active document the answer is -1, which stands
    // for no price.
    EXPECT_EQ(chart->GetTrailingStopPrice("IBM", at, 1, 2.5, true), -1.0);
}

TEST_F(ChartObject, ForexTrailingStopWithoutDailyBarHasNoPrice)
{
    app->SetAppMode(1);
    auto chart = NewChart("EURUSD");
    chart->SetPriceDigits(5);
    *chart->Bars() = DailyBars(2008, 3, 3, {1.5, 1.51, 1.52});
    const COleDateTime at = chart->Bars()[2].GetDate();
    // Bars are there, but the daily series is still empty, and in this mode that alone makes the
    // answer -1.
    EXPECT_EQ(chart->GetTrailingStopPrice("EURUSD", at, 1, 100.0, true), -1.0);
    // A daily bar without split factor counts as unadjusted.
    PriceBar noSplit;
    noSplit.SetDateTime(COleDateTime(2008, 3, 3, 0, 0, 0));
    noSplit.SetOpen(1.5).SetHigh(1.51).SetLow(1.49).SetClose(1.5);
    chart->Daily()->push_back(noSplit);
    // The distance is given in units of the last price digit: with five digits, 100 means 0.001,
    // added to the close 1.52.
    EXPECT_NEAR(chart->GetTrailingStopPrice("EURUSD", at, 1, 100.0, true), 1.52 + 0.001, 1e-12);
}

TEST_F(ChartObject, TimeFrameSwitchRebuildsAndTellsTheMainWindow)
{
    std::vector<LPARAM> hints;
    mainWnd->SetHandler(RWM_UDAV, [&](Message& m) -> LRESULT {
        hints.push_back(m.lParam);
        return 0;
    });
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {1, 2, 3});
    chart->SetDataLoaded(true);
    chart->SetIntradayLoaded(true);
    chart->SetTimeFrame(5);
    EXPECT_EQ(chart->GetTimeFrame(), 5);
    EXPECT_FALSE(chart->IsIntradayLoaded());
    ASSERT_EQ(chart->Bars()->size(), 3u);
    EXPECT_EQ(chart->GetChartBarCount(), 3u);
    // The handler has recorded the messages only once the event loop has run, so the hints are
    // checked after this call, in the order they arrived.
    QCoreApplication::processEvents();
    ASSERT_EQ(hints.size(), 3u);
    EXPECT_EQ(hints[0], 0x800);
    EXPECT_EQ(hints[1], 0x80);
    EXPECT_EQ(hints[2], 0x400);
}

TEST_F(ChartObject, IntradayFrameFoldsMinutes)
{
    auto chart = NewChart("IBM");
    // In ten-minute periods 9:30 and 9:31 fold into one bar, which closes at 31 with both volumes
    // added. 9:45 opens the next bar, which is dated at the start of its period, 9:40.
    for (int m : {30, 31, 45})
        chart->Intraday()->push_back(Bar(COleDateTime(2008, 3, 3, 9, m, 0), m, m + 1, m - 1, m));
    chart->SetIntradayLoaded(true);
    chart->MutablePrefs().VAL_CHART_TYPE = 1;  // 10 minutes
    // A date before all bars makes the rebuild cover the whole series.
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 2u);
    EXPECT_EQ(chart->Bars()[0].GetDate().GetMinute(), 30);
    EXPECT_EQ(chart->Bars()[0].GetCloseValue(), 31);
    EXPECT_EQ(chart->Bars()[0].GetVolumeValue(), 2000);
    EXPECT_EQ(chart->Bars()[1].GetDate().GetMinute(), 40);
}
