// Switching a chart's time frame: the confirmations, the intraday request and
// its fall-backs, and the road from a request to rebuilt bars.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "tests/chart/BarBuildTestSupport.h"

#include <gtest/gtest.h>

using namespace qrn::test;

namespace {

// Drives charts through SetTimeFrame and checks what each switch leaves behind: the frame, the
// rebuilt bars, the boxes shown and the messages posted. A test fills the daily or intraday series
// first, then asks for a frame; the chart may ask the user, request bars or fall back on cached
// ones before it rebuilds. The fixture adds a fixed server clock, a loaded daily chart and a
// trailing stop order to the shared bar-building set-up. Two further helpers look inside a switch:
// a message box that samples the chart's lock, and a book that reads the trend whenever its clock
// moves.
class TimeFrame : public BarBuildFixture {
protected:
    void SetUp() override
    {
        BarBuildFixture::SetUp();
        // A fixed clock keeps the tests independent of the real day. The minute bars used below
        // are dated the same morning, before 10:30.
        app->GetDataServer()->SetServerTime(COleDateTime(2008, 3, 10, 10, 30, 0));
    }
    std::shared_ptr<CChart> DailyChart(const std::string& symbol)
    {
        // The six closes fall on the weekdays 3 to 7 March and on Monday 10 March 2008. That makes
        // two weekly bars and one monthly bar, the sizes the tests count on.
        auto chart = NewChart(symbol);
        *chart->Daily() = DailyBars(2008, 3, 3, {10, 11, 12, 13, 14, 15});
        // The flag must be set before the switch. DailyFramesWaitForTheirHistory leaves it out,
        // and there the chart sends a request and stays empty.
        chart->SetDataLoaded(true);
        chart->SetTimeFrame(TIMEFRAME_DAILY);
        return chart;
    }
    int AddTrailingStop(const std::string& symbol)
    {
        Account& account = *doc->GetAccount();
        // The order goes into the book's account under the chart's symbol; the chart itself is
        // told nothing.
        const int id = account.AddUnconfirmedOrder(symbol, COleDateTime(2008, 3, 3, 10, 0, 0), 95.0, 0, 100, true,
                                                   ORDER_STP, false);
        AccountOrder order;
        order.SetSymbol(symbol);
        order.SetId(id);
        // Symbol and id pick the order to read back. It is then flagged as trailing and written
        // back with UpdateOrder, since changing the local copy alone would not reach the account.
        account.GetOrder(order);
        order.SetTrailingStop(true);
        account.UpdateOrder(order);
        return id;
    }
};

TEST_F(TimeFrame, AutoTradingAsksBeforeTheSwitch)
{
    auto chart = DailyChart("IBM");
    chart->SetAutoTrade(true);
    boxes->AnswerCaption("Auto Trade Error", IDNO);
    // Answering No must undo nothing and change nothing: the frame, auto trading and the six daily
    // bars all stay.
    chart->SetTimeFrame(TIMEFRAME_WEEKLY);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_DAILY);
    EXPECT_TRUE(chart->IsAutoTrading());
    EXPECT_EQ(chart->Bars()->size(), 6u);

    boxes->AnswerCaption("Auto Trade Error", IDYES);
    // Yes gives up auto trading and lets the switch go on. The week of 3 March takes five daily
    // bars and the week of 10 March one, so two remain.
    chart->SetTimeFrame(TIMEFRAME_WEEKLY);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_WEEKLY);
    EXPECT_FALSE(chart->IsAutoTrading());
    EXPECT_EQ(chart->Bars()->size(), 2u);
    ASSERT_EQ(boxes->ShownCount(), 2u);
    EXPECT_EQ(boxes->Shown()[0].type, MB_YESNO);
    EXPECT_NE(boxes->Shown()[0].text.find("system you are auto trading"), std::string::npos);

    // The same frame again asks nothing.
    chart->SetAutoTrade(true);
    // Auto trading is on again, so only the unchanged frame can explain that the count of boxes
    // stays at two.
    chart->SetTimeFrame(TIMEFRAME_WEEKLY);
    EXPECT_EQ(boxes->ShownCount(), 2u);
}

TEST_F(TimeFrame, TrailingStopsAskBeforeTheSwitch)
{
    auto chart = DailyChart("IBM");
    AddTrailingStop("IBM");
    boxes->AnswerCaption("Trailing Stop Error", IDNO);
    chart->SetTimeFrame(TIMEFRAME_MONTHLY);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_DAILY);
    EXPECT_TRUE(chart->HasTrailingStops());

    boxes->AnswerCaption("Trailing Stop Error", IDYES);
    // Yes also takes the trailing stop away, which is why HasTrailingStops turns false. All six
    // days lie in March, hence the single monthly bar.
    chart->SetTimeFrame(TIMEFRAME_MONTHLY);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_MONTHLY);
    EXPECT_FALSE(chart->HasTrailingStops());
    EXPECT_EQ(chart->Bars()->size(), 1u);
}

TEST_F(TimeFrame, IntradayWithoutAnyDataKeepsThePreviousFrame)
{
    auto chart = DailyChart("IBM");
    boxes->AnswerCaption("Unable to switch chart type.", IDOK);
    // Frame 2 is an intraday one. There are no cached bars and AcceptRequests was not called, so
    // both sources fail and the switch is refused with a single box.
    chart->SetTimeFrame(2);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_DAILY);
    ASSERT_EQ(boxes->ShownCount(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text,
              "Intraday data for this symbol is not available from the server at this time, and no intraday data "
              "was found in the local cache. Cannot switch to intraday chart type.");
    EXPECT_EQ(chart->Bars()->size(), 6u);
}

TEST_F(TimeFrame, FiveLetterSymbolsEndingInXStayOnTheirFrame)
{
    auto chart = DailyChart("VFINX");
    *chart->Intraday() = {Minute(2008, 3, 10, 10, 0, 10)};
    // A bar is cached, so missing data cannot be the reason the switch is refused; the symbol
    // alone decides.
    chart->SetTimeFrame(1);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_DAILY);
    EXPECT_EQ(chart->Bars()->size(), 6u);  // rebuilt for the daily frame
}

TEST_F(TimeFrame, CachedIntradayBarsServeWhenTheRequestFails)
{
    auto chart = DailyChart("IBM");
    *chart->Intraday() = {Minute(2008, 3, 10, 10, 0, 10), Minute(2008, 3, 10, 10, 7, 11)};
    chart->SetTimeFrame(0);  // 5 minutes; nothing can be posted
    EXPECT_EQ(chart->GetTimeFrame(), 0);
    EXPECT_TRUE(chart->IsIntradayLoaded());
    // Each bar carries the start of its five-minute span: the minute bar of 10:07 falls in 10:05
    // to 10:10 and is shown as 10:05.
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-03-10 10:00:00", "2008-03-10 10:05:00"}));
    EXPECT_EQ(chart->GetChartBarCount(), 2u);
}

TEST_F(TimeFrame, RequestedBarsArriveThroughTheMainWindow)
{
    // Called before the switch so that the request succeeds and is recorded in requests; without
    // it the chart would turn to its cache.
    AcceptRequests();
    auto chart = DailyChart("IBM");
    // DailyChart has already made one switch. Its hints are dropped so that the first one left
    // belongs to the 10-minute switch.
    view.hints.clear();
    chart->SetTimeFrame(1);  // 10 minutes
    EXPECT_EQ(chart->GetTimeFrame(), 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, KDS_REQUEST_INTRADAY);
    EXPECT_TRUE(chart->Bars()->empty());  // waiting for the bars
    ASSERT_FALSE(view.hints.empty());
    EXPECT_EQ(view.hints[0], HINT_TIMEFRAME);

    // The response worker fills the pending map; the main window switches.
    mainWnd->SetHandler(RWM_SET_CHART_TYPE, [&](Message& m) -> LRESULT {
        // The message carries the frame in wParam and the chart's id in lParam. The chart is
        // looked up in the book again, so a chart closed in the meantime would simply be passed
        // over.
        messages.push_back({m.id, m.wParam, m.lParam});
        if (auto target = doc->GetChart(static_cast<int>(m.lParam)))
            target->SetTimeFrame(static_cast<int>(m.wParam));
        return 0;
    });
    std::thread worker([&] {
        {
            // The inner scope ends the hold on the pending map before OnIntradayDataReady is
            // called.
            const auto pending = chart->PendingIntraday();
            // Makes 25 one-minute bars from 9:30 to 9:54 with closes from 10 to 34, keyed by their
            // time.
            for (int m = 0; m < 25; ++m) {
                const PriceBar b = Minute(2008, 3, 10, 9, 30 + m, 10 + m);
                pending[b.GetTimeValue()] = b;
            }
        }
        chart->OnIntradayDataReady(false);
    });
    // The worker posts the message, so it has to be finished before the test looks for what was
    // delivered.
    worker.join();
    const auto posted = Delivered(RWM_SET_CHART_TYPE);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 1u);
    // The 25 minutes split into 10, 10 and 5. The last bar is therefore incomplete, and its close
    // is that of 9:54, 10 + 24 = 34.
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-03-10 09:30:00", "2008-03-10 09:40:00",
                                                             "2008-03-10 09:50:00"}));
    EXPECT_EQ(chart->Bars()[2].GetCloseValue(), 34);
}

TEST_F(TimeFrame, DailyFramesWaitForTheirHistory)
{
    AcceptRequests();
    app->m_bStocksViaKDS = true;
    auto chart = NewChart("IBM");
    // Puts the chart on an intraday frame without a switch, so that going to weekly is a real
    // change.
    chart->MutablePrefs().VAL_CHART_TYPE = 0;
    // The chart has no daily bars and no loaded flag. The new frame is taken at once, but the bars
    // stay empty until the requested history is there.
    chart->SetTimeFrame(TIMEFRAME_WEEKLY);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_WEEKLY);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, KDS_REQUEST_DAILY);
    EXPECT_TRUE(chart->Bars()->empty());
    EXPECT_TRUE(Delivered(RWM_UDAV).empty());  // the switch ends when the history arrives
}

TEST_F(TimeFrame, AutofollowPlaysToTheNewestBar)
{
    doc->SetPlaybackCommand(ID_PLAYBACK_AUTOFOLLOW);
    // Both settings come before DailyChart because that helper makes the switch. The date lies
    // before every bar, so 10 March can only come from the switch itself.
    doc->SetPlayToDate(COleDateTime(2008, 1, 1, 0, 0, 0));
    auto chart = DailyChart("IBM");
    EXPECT_EQ(doc->GetPlayToDate().NewYork().Format("%Y-%m-%d"), "2008-03-10");
    const auto udav = Delivered(RWM_UDAV);
    ASSERT_EQ(udav.size(), 3u);
    EXPECT_EQ(udav[0].lParam, 0x800);
    EXPECT_EQ(udav[1].lParam, 0x80);
    EXPECT_EQ(udav[2].lParam, 0x400);
}

// A message box runs its own event loop: no chart lock may be held then.
class LockCheckingBox : public IMessageBox {
public:
    explicit LockCheckingBox(CChart& chart) : m_chart(chart) {}
    int Show(const MessageBoxRequest& request) override
    {
        captions.push_back(request.caption);
        // Sampled while the box is up, which is the moment that matters; a check after the switch
        // could not show a lock held only during the call.
        const bool held = m_chart.HoldsSeriesLock();
        // The result is accumulated, so one box shown under the lock is remembered even if later
        // ones are not.
        lockHeld = lockHeld || held;
        // Yes lets the switch go past each question to the next box; any other type of box just
        // gets OK.
        return request.type == MB_YESNO ? IDYES : IDOK;
    }
    std::vector<std::string> captions;
    bool lockHeld = false;

private:
    CChart& m_chart;
};

TEST_F(TimeFrame, NoChartLockIsHeldWhileABoxIsShown)
{
    auto chart = DailyChart("IBM");
    chart->SetAutoTrade(true);
    AddTrailingStop("IBM");
    LockCheckingBox box(*chart);
    ScopedService<IMessageBox> installed(box);
    // One call meets all three boxes: auto trading, then the trailing stop, then the missing
    // intraday data, which leaves the chart on daily. Yes to the first two is needed to reach the
    // third.
    chart->SetTimeFrame(3);
    EXPECT_EQ(box.captions, (std::vector<std::string>{"Auto Trade Error", "Trailing Stop Error",
                                                      "Unable to switch chart type."}));
    EXPECT_FALSE(box.lockHeld);
    EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_DAILY);
}

TEST_F(TimeFrame, WithoutABookNothingIsRebuilt)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {10, 11});
    chart->SetDataLoaded(true);
    // Taken away only after the chart is filled and marked loaded, so the missing book is the only
    // thing that can stop the rebuild.
    FakeChartHost::SetActiveDocument(nullptr);
    chart->SetTimeFrame(TIMEFRAME_DAILY);
    EXPECT_TRUE(chart->Bars()->empty());
    // Put back before the fixture is torn down.
    FakeChartHost::SetActiveDocument(doc.get());
}

// A book whose clock, when it moves, reads every chart's Tidemark trend at
// its newest bar, as the Charts list does when it is sorted by its Trend
// column and refreshed by the move.
class TrendReadingHost : public FakeChartHost {
public:
    void SetPlayToDate(const COleDateTime& date) override
    {
        // The clock moves first, so the trend is read against the new date.
        FakeChartHost::SetPlayToDate(date);
        for (const std::shared_ptr<CChart>& chart : GetCharts()) {
            // The size is made signed before 1 is taken off: an empty chart gives -1 and is
            // skipped, where an unsigned size would wrap round to a huge index.
            const int last = static_cast<int>(chart->Bars()->size()) - 1;
            if (last >= 0)
                chart->MutablePrefs().GetRLGLState(chart.get(), last);
        }
    }
};

class TimeFrameTrendRead : public TimeFrame {
protected:
    void SetUp() override
    {
        TimeFrame::SetUp();
        // The assignment below destroys the old book, so it must first stop being the active one.
        FakeChartHost::SetActiveDocument(nullptr);
        doc = std::make_unique<TrendReadingHost>();
        // The main window, the active book and the view have to be connected again, because the
        // new book starts without them.
        app = &doc->Program();
        app->SetMainWnd(mainWnd.get());
        FakeChartHost::SetActiveDocument(doc.get());
        doc->AddView(&view);
    }
};

// The Tidemark arrows of the chart's bars: bar index and direction.
std::vector<std::pair<std::size_t, int>> TidemarkArrows(const CChart& chart)
{
    std::vector<std::pair<std::size_t, int>> arrows;
    const SignalStore& marks = chart.ChartBars();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // Zero means no arrow at this bar. Other values are kept with their index, so a comparison
        // catches an arrow that moved as well as one that turned.
        const int signal = marks.GetSignal(i, kSignalRedLightGreenLight, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
        if (signal != 0)
            arrows.emplace_back(i, signal);
    }
    return arrows;
}

// A trend read while the switch moves the book's clock (the history arriving,
// a new time frame, Autofollow or not) leaves the chart the Tidemark arrows
// its overlay gives; the chart's painter draws what the records hold.
TEST_F(TimeFrameTrendRead, ATrendReadDuringTheSwitchKeepsTheTidemarkArrows)
{
    const struct {
        int timeFrame;
        bool autofollow;
    } cases[] = {{TIMEFRAME_DAILY, false}, {TIMEFRAME_DAILY, true}, {TIMEFRAME_WEEKLY, false}};
    for (const auto& c : cases) {
        doc->SetPlaybackCommand(c.autofollow ? ID_PLAYBACK_AUTOFOLLOW : 0);
        // Set again for each case, because a switch can move the book's clock.
        doc->SetPlayToDate(COleDateTime(2100, 1, 1, 0, 0, 0));
        auto chart = NewChart("GOOG");
        *chart->Daily() = LoadGoogDaily();
        chart->SetDataLoaded(true);
        ASSERT_TRUE(chart->Prefs().BOOL_OVERLAY_SHOW_RLGL);
        chart->SetTimeFrame(c.timeFrame);
        // Read before anything is invalidated: these are the records as the switch left them,
        // trend reads included.
        const auto kept = TidemarkArrows(*chart);

        // The overlay computed afresh, with nothing read in between.
        chart->InvalidateStudies();
        // The old arrows must be wiped too. If they stayed in the records, the second list could
        // repeat the first and the comparison would prove nothing.
        chart->ClearSignalBits(-1, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
        chart->MutablePrefs().GetRLGLState(chart.get(), 0);
        const auto fresh = TidemarkArrows(*chart);
        const std::string when = "time frame " + std::to_string(c.timeFrame) + (c.autofollow ? ", Autofollow" : "");
        // Two empty lists would be equal, so the fresh one must hold arrows for the next check to
        // mean anything.
        EXPECT_FALSE(fresh.empty()) << when;
        EXPECT_EQ(kept, fresh) << when;
        // The book reads every chart it holds when its clock moves, so the chart of a finished
        // case is removed before the next one.
        doc->DeleteChart(chart->GetChartId(), 1);
    }
}

} // namespace
