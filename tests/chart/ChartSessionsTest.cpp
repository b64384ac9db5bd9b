/*
 * Checks which hours count as the London, New York, Sydney and Tokyo sessions, and how a held
 * button scrolls a chart step by step. The static timer procedure is given no chart: it works on
 * the book's active chart, so the scroll tests call SetActiveChart before anything else.
 * Held-button flags pick the direction, StartAutoScroll sets the main window's timer, and
 * StopAutoScroll removes it and releases the button. Most steps are made by calling the procedure
 * directly, so no test waits for real time.
 */
#include "foundation/TimeZoneConverter.h"
#include "tests/chart/ChartTestSupport.h"

using namespace qrn::test;

TEST(ChartSessions, HoursOfTheFourSessions)
{
    struct Case {
        int hour, minute;
        bool london, newYork, sydney, tokyo;
    };
    // The rows sit on the session edges: a start hour is inside and an end hour is outside. London
    // holds at 7:00 and 15:59 but not at 16:00. Sydney (21:00 to 6:00) and Tokyo (23:00 to 8:00)
    // run over midnight, so a plain start <= hour < end test would fail for them.
    const Case cases[] = {
        {0, 0, false, false, true, true},   {5, 0, false, false, true, true},
        {6, 0, false, false, false, true},  {7, 0, true, false, false, true},
        {8, 0, true, false, false, false},  {12, 0, true, true, false, false},
        {15, 59, true, true, false, false}, {16, 0, false, true, false, false},
        {20, 59, false, true, false, false}, {21, 0, false, false, true, false},
        {23, 0, false, false, true, true},
    };
    for (const Case& c : cases) {
        const COleDateTime t(2008, 3, 12, c.hour, c.minute, 0);
        EXPECT_EQ(CChart::IsInLondonSession(t), c.london) << c.hour << ":" << c.minute;
        EXPECT_EQ(CChart::IsInNewYorkSession(t), c.newYork) << c.hour;
        EXPECT_EQ(CChart::IsInSydneySession(t), c.sydney) << c.hour;
        EXPECT_EQ(CChart::IsInTokyoSession(t), c.tokyo) << c.hour;
    }
}

using ChartAutoScroll = ChartFixture;

TEST_F(ChartAutoScroll, EachTickMakesOneStepOfTheFirstHeldButton)
{
    auto chart = NewChart("IBM");
    doc->SetActiveChart(chart->GetChartId(), 0);
    chart->SetAutoScrollButton(0, true);
    chart->SetAutoScrollButton(1, true);
    chart->StartAutoScroll();
    EXPECT_TRUE(app->IsMainWndTimerActive(CChart::kAutoScrollTimerId));
    // Starting already counts as one tick; the two direct calls below bring the count to 3.
    EXPECT_EQ(chart->GetAutoScrollTicks(), 1);
    // Read after the start, so the differences below measure just the direct calls.
    const int x0 = chart->GetScroll().x;
    CChart::AutoScrollTimerProc();
    EXPECT_EQ(chart->GetScroll().x, x0 - 20) << "button 0 wins over button 1";
    CChart::AutoScrollTimerProc();
    EXPECT_EQ(chart->GetScroll().x, x0 - 40);
    EXPECT_EQ(chart->GetAutoScrollTicks(), 3);
    EXPECT_TRUE(app->IsMainWndTimerActive(CChart::kAutoScrollTimerId));
    EXPECT_FALSE(view.drawn.empty()) << "each tick redraws";

    chart->StopAutoScroll();
    EXPECT_FALSE(app->IsMainWndTimerActive(CChart::kAutoScrollTimerId));
    EXPECT_EQ(chart->GetAutoScrollTicks(), 0);
    EXPECT_FALSE(chart->GetAutoScrollButton(0));
    CChart::AutoScrollTimerProc();
    EXPECT_EQ(chart->GetScroll().x, x0 - 40) << "no button held: no step";
}

TEST_F(ChartAutoScroll, PriceButtonsStepTwentyPixels)
{
    auto chart = NewChart("IBM");
    doc->SetActiveChart(chart->GetChartId(), 0);
    // At 10 pixels per unit of price, a step of 20 pixels is 2.0, which takes the top from 110 to
    // 108.
    chart->SetPriceScale(110.0, 90.0, 10.0);
    chart->SetAutoScrollButton(4, true);
    chart->SetAutoScrollButton(5, true);
    CChart::AutoScrollTimerProc();
    double top = 0;
    chart->GetTopPrice(top);
    EXPECT_DOUBLE_EQ(top, 108.0) << "button 5 comes before button 4";
}

TEST_F(ChartAutoScroll, TimerRunsTheProcedureOnTheMainWindow)
{
    auto chart = NewChart("IBM");
    doc->SetActiveChart(chart->GetChartId(), 0);
    chart->SetAutoScrollButton(1, true);
    chart->StartAutoScroll();
    const int x0 = chart->GetScroll().x;
    // WM_TIMER carries the timer's id in wParam, so this message stands for one expiry of the
    // scroll timer.
    Message m;
    m.id = WM_TIMER;
    m.wParam = CChart::kAutoScrollTimerId;
    mainWnd->Dispatch(m);
    EXPECT_EQ(chart->GetScroll().x, x0 + 20);
    chart->StopAutoScroll();
}

TEST_F(ChartAutoScroll, NothingWithoutAMainWindow)
{
    auto chart = NewChart("IBM");
    doc->SetActiveChart(chart->GetChartId(), 0);
    chart->SetAutoScrollButton(0, true);
    // Clears just the program's pointer; the fixture still owns the window and hands it back at
    // the end.
    app->SetMainWnd(nullptr);
    chart->StartAutoScroll();
    const int x0 = chart->GetScroll().x;
    CChart::AutoScrollTimerProc();
    EXPECT_EQ(chart->GetScroll().x, x0);
    chart->StopAutoScroll();
    app->SetMainWnd(mainWnd.get());
}
