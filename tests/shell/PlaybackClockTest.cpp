// The simulation clock: the playback commands and their timer, stepping with
// its clamps and state changes, the play-to date rules of every time frame,
// keeping the clock's bar in view and the signal sounds of the active chart.
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/core/CriticalSection.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "shell/PlaybackClock.h"
#include "shell/QRN.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

using qrn::test::TempDir;

namespace {

// Stands between the clock and the program: the getters answer from public fields a test sets
// beforehand, and the calls the clock makes outwards append their arguments to vectors. A test
// reads back what was asked for and in what order. The pointer argument of UpdateAllViews is
// dropped, so the hints can be checked but not what came with them.
class FakePlaybackHost : public PlaybackHost {
public:
    bool HasApplication() const override { return true; }
    int GetAppMode() const override { return appMode; }
    std::shared_ptr<CChart> GetActiveChart() const override { return active; }
    std::vector<std::shared_ptr<CChart>> GetChartsSnapshot() const override { return charts; }
    int GetSoloChartId() const override { return solo; }
    COleDateTime GetServerTime() const override { return serverTime; }
    void RefreshChartData(CChart& chart) override { refreshed.push_back(chart.GetChartId()); }
    void UpdateAccount(const COleDateTime& time, int mode) override { accountUpdates.push_back({time, mode}); }
    void UpdateAllViews(long hint, int*) override { hints.push_back(hint); }
    void RedrawChart(int chartId) override { redrawn.push_back(chartId); }
    void ShowPlaybackCommand(int command) override { shown.push_back(command); }
    std::optional<COleDateTime> PickPlayToDate(const COleDateTime&) override { return picked; }

    int appMode = 0;
    int solo = -1;
    std::shared_ptr<CChart> active;
    std::vector<std::shared_ptr<CChart>> charts;
    // Later than the bars AddChart makes: thirty daily ones end on 31 January. A clock in
    // Autofollow may be sent to this time instead of a bar, so tests that expect it on the last
    // bar first move this back to that bar.
    COleDateTime serverTime{2024, 3, 5, 14, 37, 42};
    std::optional<COleDateTime> picked;
    std::vector<int> refreshed;
    std::vector<std::pair<COleDateTime, int>> accountUpdates;
    std::vector<long> hints;
    std::vector<int> redrawn;
    std::vector<int> shown;
};

PriceBar BarAt(const COleDateTime& t)
{
    PriceBar bar;
    bar.SetDateTime(t);
    bar.SetOpen(10).SetHigh(11).SetLow(9).SetClose(10).SetVolume(100).SetSplitFactor(10000);
    return bar;
}

// The clock is a member declared after the host it is built on, so it exists before SetUp makes
// the application object and is destroyed before the host. It takes its first date from the host's
// server time and starts in Autofollow, which is why tests of a stopped clock give the stop
// command first.
class PlaybackClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is redirected before the application object is made, and TearDown gives it
        // back after that object is gone, so settings read or written at either end stay in the
        // temporary directory.
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
    }
    void TearDown() override
    {
        app.reset();
        SetDataFolderOverride("");
    }

    // A chart of `count` bars `minutes` apart (0: one a day) from 2024-01-02,
    // in the book and active when it is the first.
    std::shared_ptr<CChart> AddChart(const std::string& symbol, int count, int frame = TIMEFRAME_DAILY)
    {
        auto chart = std::make_shared<CChart>(true);
        chart->SetSymbol(symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = frame;
        const bool intraday = frame <= TIMEFRAME_INTRADAY_LAST;
        // Dates count in days, so minutes are divided by the 1440 in a day: frame 2, fifteen
        // minutes, gives 15 / 1440 = 0.0104, and bar 9 then stands at 12:15 of the first day.
        const double step = intraday ? chart->GetBarMinutes() / 1440.0 : 1.0;
        {
            // The object Bars() returns holds the series lock for as long as it lives, as the lock
            // test further down depends on. The inner block ends it before the chart is handed to
            // the host.
            const auto bars = chart->Bars();
            for (int i = 0; i < count; ++i)
                bars->push_back(BarAt(COleDateTime(2024, 1, 2, 10, 0, 0).m_dt + i * step));
            // One entry per bar, so that the same index means the same bar in both lists; the
            // signal test marks entry 4 and expects the sound on reaching bar 4.
            chart->MutableChartBars().resize(bars->size());
        }
        host.charts.push_back(chart);
        if (!host.active)
            host.active = chart;
        return chart;
    }

    static COleDateTime TimeOf(const CChart& chart, std::size_t i) { return chart.Bars()[i].GetDate(); }

    TempDir dir;
    std::unique_ptr<QRNApp> app;
    FakePlaybackHost host;
    PlaybackClock clock{host};
};

} // namespace

TEST_F(PlaybackClockTest, TimedCommandsStartTheirTimerAndStep)
{
    struct Case {
        int command;
        UINT period;
        int step;
    };
    AddChart("IBM", 10);
    // The four commands follow each other without a stop, so a later one must replace the period
    // and step left by the one before. The speed lies in the period alone: fast forward still
    // moves one bar a tick, but 500 / 142 gives about 3.5 ticks in the time of one.
    for (const Case& c : {Case{ID_PLAYBACK_PLAY, 500, 1}, Case{ID_PLAYBACK_FAST_FORWARD, 142, 1},
                          Case{ID_PLAYBACK_REVERSE_PLAY, 500, -1}, Case{ID_PLAYBACK_REWIND, 142, -1}}) {
        clock.PlaybackCommand(c.command);
        EXPECT_TRUE(clock.Timers().IsActive(kPlaybackTimerId)) << c.command;
        EXPECT_EQ(clock.Timers().Period(kPlaybackTimerId), c.period) << c.command;
        EXPECT_EQ(clock.GetPlaybackStep(), c.step) << c.command;
        EXPECT_EQ(clock.GetPlaybackCommand(), c.command);
    }
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    EXPECT_FALSE(clock.Timers().IsActive(kPlaybackTimerId));
    EXPECT_EQ(clock.GetPlaybackStep(), 0);
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_STOP);
    EXPECT_EQ(host.shown.back(), ID_PLAYBACK_STOP);
}

TEST_F(PlaybackClockTest, StepBackAtTheFirstBarStaysThereAndStops)
{
    auto chart = AddChart("IBM", 10);
    clock.AssignPlayToDate(TimeOf(*chart, 0));
    clock.PlaybackCommand(ID_PLAYBACK_STEP_BACK);
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 0));
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_STOP);
    EXPECT_FALSE(clock.Timers().IsActive(kPlaybackTimerId));
}

TEST_F(PlaybackClockTest, JumpBackFromBarFiveLandsOnBarZeroAndStops)
{
    auto chart = AddChart("IBM", 30);
    clock.AssignPlayToDate(TimeOf(*chart, 5));
    clock.PlaybackCommand(ID_PLAYBACK_PLAY);
    clock.PlaybackCommand(ID_PLAYBACK_JUMP_BACK);
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 0));
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_STOP);
    EXPECT_FALSE(clock.Timers().IsActive(kPlaybackTimerId));
}

TEST_F(PlaybackClockTest, StepForwardOntoTheLastBarSwitchesToAutofollow)
{
    auto chart = AddChart("IBM", 10);
    host.serverTime = TimeOf(*chart, 9);  // the market's clock at the chart's newest bar
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    clock.AssignPlayToDate(TimeOf(*chart, 8));
    clock.PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 9));
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW_CMD);
    EXPECT_EQ(host.shown.back(), ID_PLAYBACK_AUTOFOLLOW_CMD);
}

TEST_F(PlaybackClockTest, StepForwardInsideTheBarsTurnsPlayIntoStop)
{
    auto chart = AddChart("IBM", 10);
    clock.AssignPlayToDate(TimeOf(*chart, 2));
    clock.PlaybackCommand(ID_PLAYBACK_PLAY);
    clock.PlaybackCommand(ID_PLAYBACK_JUMP_FORWARD);  // 20 bars: clamps to the last
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW_CMD);
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    clock.AssignPlayToDate(TimeOf(*chart, 2));
    // Rewind leaves the timer running with a step of -1. The single step forward goes from 2 to 3,
    // well short of bar 9, and must end that running command: the timer goes and the command is
    // Stop.
    clock.PlaybackCommand(ID_PLAYBACK_REWIND);
    clock.PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 3));
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_STOP);
    EXPECT_FALSE(clock.Timers().IsActive(kPlaybackTimerId));
}

TEST_F(PlaybackClockTest, AutofollowPressedInAutofollowStopsWithoutTouchingTheTimer)
{
    AddChart("IBM", 10);
    clock.PlaybackCommand(ID_PLAYBACK_PLAY);
    clock.Reset();  // a new book: Autofollow, the timer left running
    ASSERT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW_CMD);
    // The button works as a toggle: pressed in Autofollow it means Stop. Unlike ID_PLAYBACK_STOP
    // it leaves the timer as it found it, so the two ways into Stop must not be treated as the
    // same.
    clock.PlaybackCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_STOP);
    EXPECT_TRUE(clock.Timers().IsActive(kPlaybackTimerId));
    EXPECT_EQ(clock.GetPlaybackStep(), 0) << "the reset's step";
}

TEST_F(PlaybackClockTest, TimerTickStepsOneBarAndRedrawsTheShownCharts)
{
    auto chart = AddChart("IBM", 10);
    AddChart("MSFT", 10);
    clock.AssignPlayToDate(TimeOf(*chart, 3));
    clock.PlaybackCommand(ID_PLAYBACK_PLAY);
    host.redrawn.clear();
    clock.OnPlaybackTimer();
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 4));
    EXPECT_EQ(host.redrawn, std::vector<int>{-1});
    host.solo = chart->GetChartId();
    host.redrawn.clear();
    clock.OnPlaybackTimer();
    EXPECT_EQ(host.redrawn, std::vector<int>{chart->GetChartId()});
}

TEST_F(PlaybackClockTest, SettingTheDateMovesChartsAndAccountAndSendsHints)
{
    auto chart = AddChart("IBM", 10);
    // Assigning puts the date in place without refreshing charts or updating the account; the
    // checks below count exactly one of each, from SetPlayToDate. The hints are cleared
    // separately.
    clock.AssignPlayToDate(TimeOf(*chart, 5));
    host.hints.clear();
    // 0.3 / 86400 of a day is three tenths of a second past bar 3. The date is brought to whole
    // seconds before it is stored, so it equals the bar's own date exactly.
    clock.SetPlayToDate(COleDateTime(TimeOf(*chart, 3).m_dt + 0.3 / 86400.0), 0);
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 3)) << "fractions of a second go";
    EXPECT_EQ(clock.GetPreviousPlayToDate(), TimeOf(*chart, 5));
    EXPECT_EQ(host.refreshed, std::vector<int>{chart->GetChartId()});
    ASSERT_EQ(host.accountUpdates.size(), 1u);
    EXPECT_EQ(host.accountUpdates[0].second, 0);
    EXPECT_EQ(host.hints, (std::vector<long>{0x400, 0x800}));
}

TEST_F(PlaybackClockTest, PlayToDateRulesByTimeFrameAndMode)
{
    struct Case {
        const char* name;
        int mode;
        int frame;
        int atBar;           // the bar asked for (count 10: 9 is the last); 12 is beyond
        bool earlierNow;     // the clock stands later than asked
        const char* expect;  // "asked", "bar+14", "server", "unchanged", "asked+session"
        bool following = false;  // in Autofollow, the market's clock later still
    };
    // For daily stock charts a date beyond the last bar is taken as asked, unless the clock
    // already stands later, when it stays; following the market it becomes the server's time.
    // Intraday charts stop at the last bar plus 14 minutes, still inside that 15-minute bar, even
    // when following. Forex takes the server's time beyond the last daily bar and otherwise adds
    // the length of the session to the date.
    for (const Case& c : {Case{"stocks daily inside", 0, TIMEFRAME_DAILY, 4, false, "asked"},
                          Case{"stocks daily beyond, clock later", 0, TIMEFRAME_DAILY, 12, true, "unchanged"},
                          Case{"stocks daily beyond", 0, TIMEFRAME_DAILY, 12, false, "asked"},
                          Case{"stocks daily beyond, following", 0, TIMEFRAME_DAILY, 12, true, "server", true},
                          Case{"stocks daily inside, following", 0, TIMEFRAME_DAILY, 4, false, "asked", true},
                          Case{"15-minute at last bar", 0, 2, 9, false, "bar+14"},
                          Case{"15-minute beyond", 0, 2, 12, false, "bar+14", true},
                          Case{"forex daily beyond", 1, TIMEFRAME_DAILY, 12, false, "server"},
                          Case{"forex inside", 1, TIMEFRAME_DAILY, 4, false, "asked+session"}}) {
        FakePlaybackHost fresh;
        // Assigned into the fixture's host and not used directly, since AddChart fills that one.
        // Without the reset the first row's chart would stay active, because AddChart only sets an
        // active chart when there is none, and later rows would run on its time frame.
        host = fresh;
        host.appMode = c.mode;
        PlaybackClock local(host);
        // Set directly, because PlaybackCommand with Autofollow would turn a clock already in
        // Autofollow to Stop.
        local.SetPlaybackCommand(c.following ? ID_PLAYBACK_AUTOFOLLOW_CMD : ID_PLAYBACK_STOP);
        auto chart = AddChart("IBM", 10, c.frame);
        const COleDateTime last = TimeOf(*chart, 9);
        const COleDateTime asked = c.atBar < 10 ? TimeOf(*chart, static_cast<std::size_t>(c.atBar))
                                                : COleDateTime(last.m_dt + 3.0);
        // On daily charts, whose last bar is 11 January, that is 21 January, after the 14 January
        // asked for beyond the bars, or 22 December, before all of them.
        const COleDateTime now = c.earlierNow ? COleDateTime(last.m_dt + 10.0) : COleDateTime(last.m_dt - 20.0);
        local.AssignPlayToDate(now);
        local.SetPlayToDate(asked, 0);
        const std::string expect = c.expect;
        COleDateTime want = asked;
        if (expect == "unchanged")
            want = now;
        else if (expect == "bar+14")
            want = last + COleDateTimeSpan(0, 0, 14, 0);
        else if (expect == "server")
            want = host.serverTime;
        else if (expect == "asked+session")
            want = asked + COleDateTimeSpan(std::fabs(chart->GetMarketCloseTime().m_dt - chart->GetMarketOpenTime().m_dt));
        EXPECT_NEAR(local.GetPlayToDate().m_dt, want.m_dt, 0.5 / 86400.0) << c.name;
    }
}

TEST_F(PlaybackClockTest, NoActiveChartSetsTheDateAsAskedAndStillUpdatesTheAccount)
{
    // With no chart there are no bars to hold the date to, so it is taken as it comes. Step
    // forward and Play to End need the active chart's bars and leave the date alone.
    const COleDateTime asked(2023, 7, 1, 12, 0, 0);
    clock.SetPlayToDate(asked, 0);
    EXPECT_EQ(clock.GetPlayToDate(), asked);
    EXPECT_EQ(host.accountUpdates.size(), 1u);
    clock.PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    clock.PlaybackCommand(ID_PLAYBACK_PLAY_TO_END);
    EXPECT_EQ(clock.GetPlayToDate(), asked);
}

TEST_F(PlaybackClockTest, PlayToEndGoesToTheActiveChartsLastBarInAutofollow)
{
    auto chart = AddChart("IBM", 10);
    host.serverTime = TimeOf(*chart, 9);  // the market's clock at the chart's newest bar
    clock.AssignPlayToDate(TimeOf(*chart, 2));
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    chart->SetScrollToEnd(false);
    clock.PlaybackCommand(ID_PLAYBACK_PLAY_TO_END);
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 9));
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW_CMD);
    EXPECT_TRUE(chart->WantsScrollToEnd());
    EXPECT_EQ(host.accountUpdates.back().second, 1) << "Play to End updates the account anyway";
}

TEST_F(PlaybackClockTest, BeginningGoesToTheEarliestFirstBarKeepingTheCommand)
{
    auto a = AddChart("IBM", 10);
    auto b = AddChart("MSFT", 10);
    {
        // The second chart gets a bar a month older than the active chart's first, so the command
        // has to look through all charts. The block lets go of the series before the clock reads
        // it.
        const auto bars = b->Bars();
        bars->insert(bars->begin(), BarAt(COleDateTime(2023, 12, 1, 10, 0, 0)));
    }
    clock.AssignPlayToDate(TimeOf(*a, 5));
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    clock.PlaybackCommand(ID_PLAYBACK_BEGINNING);
    EXPECT_EQ(clock.GetPlayToDate(), COleDateTime(2023, 12, 1, 10, 0, 0));
    EXPECT_EQ(clock.GetPlaybackCommand(), ID_PLAYBACK_STOP);
}

TEST_F(PlaybackClockTest, PlayToDateDialog)
{
    auto chart = AddChart("IBM", 10);
    clock.AssignPlayToDate(TimeOf(*chart, 5));
    host.redrawn.clear();
    clock.PlaybackCommand(ID_PLAYBACK_PLAY_TO_DATE);  // cancelled
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 5));
    EXPECT_TRUE(host.redrawn.empty());
    host.picked = TimeOf(*chart, 2);
    clock.PlaybackCommand(ID_PLAYBACK_PLAY_TO_DATE);
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 2));
    EXPECT_FALSE(host.redrawn.empty());
}

TEST_F(PlaybackClockTest, SignalSoundsOnlyOnTheActiveChart)
{
    RecordingSound sound;
    ScopedService installed(sound);
    auto active = AddChart("IBM", 10);
    auto other = AddChart("MSFT", 10);
    // The buy mark is on bar 4 of the active chart and the sell mark on bar 5 of the other.
    // Stepping from 3 to 4 sounds the first; stepping to 5 is silent until the other chart is made
    // active and the same step is repeated from bar 4.
    active->MutableChartBars()[4].SetUp(1, 0, 0);
    other->MutableChartBars()[5].SetDown(1, 0, 0);
    clock.AssignPlayToDate(TimeOf(*active, 3));
    clock.PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    EXPECT_EQ(sound.Events(), std::vector<std::string>{"QRNKV_MarketBuySignal"});
    sound.Clear();
    clock.PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    EXPECT_TRUE(sound.Events().empty()) << "the other chart's signal is silent";
    host.active = other;
    clock.AssignPlayToDate(TimeOf(*other, 4));
    clock.PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    EXPECT_EQ(sound.Events(), std::vector<std::string>{"QRNKV_MarketSellSignal"});
}

TEST_F(PlaybackClockTest, SteppingKeepsTheClocksBarInView)
{
    auto chart = AddChart("IBM", 10);
    chart->SetArea(5, CRect(0, 0, 500, 300));
    chart->SetArea(12, CRect(0, 0, 450, 300));
    chart->MutablePrefs().FLT_CHART_MARGINS[2] = 10.0f;  // limit = 500 - 50 + 0
    chart->SetTickWidth(8);
    clock.AssignPlayToDate(TimeOf(*chart, 7));
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    // The distance is counted from the last bar: bar 8 is one spacing of 8 left of it. The scroll
    // changes by just 450 - 492 = -42, which puts the bar on the limit. Stepping back to bar 7
    // finds it inside, so the scroll stays and does not return to 0.
    clock.StepPlayback(1);  // bar 8: x = 500 + 0 - 1 * 8 = 492 > 450
    EXPECT_EQ(chart->GetScroll().x, -42);
    clock.StepPlayback(-1);  // bar 7: x = 500 - 42 - 16 = 442, inside
    EXPECT_EQ(chart->GetScroll().x, -42);
}

TEST_F(PlaybackClockTest, CenterChartsSetsScaleAndPositionOfEveryOrTheActiveChart)
{
    auto a = AddChart("IBM", 10);
    auto b = AddChart("MSFT", 10);
    for (auto& c : {a, b}) {
        c->SetScrollToEnd(false);
        c->MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
    }
    clock.PlaybackCommand(ID_PLAYBACK_CENTER);
    EXPECT_TRUE(a->WantsScrollToEnd() && b->WantsScrollToEnd() && a->Prefs().BOOL_CHART_SCALE_AUTO && b->Prefs().BOOL_CHART_SCALE_AUTO);
    EXPECT_NE(std::find(host.hints.begin(), host.hints.end(), 0x20), host.hints.end());

    b->SetScrollToEnd(false);
    host.solo = a->GetChartId();
    clock.CenterCharts(false);
    EXPECT_FALSE(b->WantsScrollToEnd()) << "solo mode centres the active chart only";
}

// A step reads the displayed series under its lock: while another thread holds
// the active chart's lock, the step waits for it.
TEST_F(PlaybackClockTest, SteppingWaitsForTheSeriesLock)
{
    auto chart = AddChart("IBM", 10);
    clock.AssignPlayToDate(TimeOf(*chart, 3));
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    // `held` tells the test that the worker has the lock; `released` is set while the worker still
    // has it, just before its accessor goes out of scope. A step that truly waits therefore finds
    // `released` true.
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::thread worker([&] {
        const auto bars = chart->Bars();
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        bars->push_back(BarAt(COleDateTime(2024, 2, 1, 10, 0, 0)));
        released = true;
    });
    while (!held)
        std::this_thread::yield();
    clock.StepPlayback(1);
    // Checked before the join: once the worker has ended the flag is true whether or not the step
    // waited. The bar added meanwhile comes at the end, so the step still goes from 3 to 4.
    EXPECT_TRUE(released.load());
    worker.join();
    EXPECT_EQ(clock.GetPlayToDate(), TimeOf(*chart, 4));
}

// A bar left of the visible range scrolls back in, by exactly the pixels
// missing (one pixel too: never a whole bar spacing by accident).
TEST_F(PlaybackClockTest, BarLeftOfTheRangeScrollsBackInByThePixelsMissing)
{
    auto chart = AddChart("IBM", 10);
    chart->SetArea(5, CRect(0, 0, 100, 300));
    chart->SetArea(12, CRect(0, 0, 90, 300));
    chart->MutablePrefs().FLT_CHART_MARGINS[2] = 10.0f;  // limit 90, lower edge 100 - 90 = 10
    chart->SetTickWidth(8);
    clock.AssignPlayToDate(TimeOf(*chart, 4));
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    // Bar 4 sits at x = 100 + scroll - 5 * 8 = 60 + scroll; scroll -51 puts it at 9.
    chart->ScrollLeft(51);
    // A step of zero moves no bar but still runs the check of the view. Bar 4 is five bars before
    // the last, hence at 100 - 51 - 40 = 9, one pixel below the edge of 10. Adding a whole spacing
    // would give -43 and not -50.
    clock.StepPlayback(0);
    EXPECT_EQ(chart->GetScroll().x, -50) << "raised by the one pixel missing";
}

// The book is made before the logon, its clock at the computer's clock; the
// logon sets the market's, a day behind here. A stock book's daily clock
// never goes back by itself, so following the market lets the start go.
TEST_F(PlaybackClockTest, ABookFollowingTheMarketStandsAtTheClockTheLogonSet)
{
    AddChart("IBM", 10);
    const COleDateTime computer = host.serverTime;
    const COleDateTime market = computer - COleDateTimeSpan(1, 0, 0, 0);
    host.serverTime = market;
    // The minute timer offers the market's time through the usual date rules, and those do not
    // take a daily stock clock back, even in Autofollow. FollowMarketClock is the way around them.
    clock.OnMinuteTimer();
    ASSERT_EQ(clock.GetPlayToDate(), computer) << "the later date stands by the daily rule";
    clock.FollowMarketClock();
    EXPECT_EQ(clock.GetPlayToDate(), market);
    ASSERT_FALSE(host.accountUpdates.empty());
    EXPECT_EQ(host.accountUpdates.back().first, market);

    // A book stopped at a date of its own keeps it.
    clock.PlaybackCommand(ID_PLAYBACK_STOP);
    clock.SetPlayToDate(computer, 0);
    clock.FollowMarketClock();
    EXPECT_EQ(clock.GetPlayToDate(), computer);
}

// Following the market moves the clock to the market's time from a date
// either side of it, and the date it stood at is the previous one.
TEST_F(PlaybackClockTest, FollowingTheMarketKeepsTheDateItStoodAtAsThePreviousOne)
{
    AddChart("IBM", 10);
    const COleDateTime market = host.serverTime;
    for (const double days : {+1.0, -1.0}) {
        SCOPED_TRACE(days);
        const COleDateTime before(market.m_dt + days);
        clock.AssignPlayToDate(before);
        clock.FollowMarketClock();
        EXPECT_EQ(clock.GetPlayToDate(), market);
        EXPECT_EQ(clock.GetPreviousPlayToDate(), before);
    }
}

namespace {

// A Tokyo stock's daily chart beside New York's: its bars keep Tokyo's clock.
std::shared_ptr<CChart> TokyoChart(const std::vector<COleDateTime>& times)
{
    auto chart = std::make_shared<CChart>(true);
    SecurityInfo info;
    info.m_symbol = "9999.T";
    info.m_timeZone = "Asia/Tokyo (UTC + 9)";
    chart->SetSecurity(info);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    const auto bars = chart->Bars();
    for (const COleDateTime& t : times)
        bars->push_back(BarAt(t));
    chart->MutableChartBars().resize(bars->size());
    return chart;
}

} // namespace

// The times a Tokyo chart hands the clock are Tokyo's: the clock takes them
// in New York's time (Tokyo's 15:30 close on Friday 12 January is 01:30 that
// day in New York; its 09:00 open on 2 January is 19:00 on 1 January).
TEST_F(PlaybackClockTest, AnotherExchangesBarsReachTheClockInNewYorksTime)
{
    const COleDateTime tokyoOpen(2024, 1, 1, 19, 0, 0);
    const COleDateTime tokyoClose(2024, 1, 12, 1, 30, 0);
    struct Case {
        const char* name;
        bool tokyoActive;
        COleDateTime from;
        std::function<void(PlaybackClock&)> move;
        COleDateTime expected;
    };
    // Had Tokyo's times been taken as New York's, the end would be 12 January 15:30 and the
    // beginning 2 January 09:00. The converted values also decide between charts: 01:30 on the
    // 12th is later than the New York chart's last bar on the 11th, and 19:00 on the 1st is
    // earlier than its first on the 2nd.
    const std::vector<Case> cases = {
        {"the latest bar of every chart", false, COleDateTime(2024, 1, 1, 0, 0, 0),
         [](PlaybackClock& c) { c.PlayToLatestBar(COleDateTime(0.0), 0); }, tokyoClose},
        {"play to the end of the Tokyo chart", true, COleDateTime(2024, 1, 1, 0, 0, 0),
         [](PlaybackClock& c) { c.PlaybackCommand(ID_PLAYBACK_PLAY_TO_END); }, tokyoClose},
        {"the beginning of every chart", false, tokyoClose,
         [](PlaybackClock& c) { c.PlaybackCommand(ID_PLAYBACK_BEGINNING); }, tokyoOpen},
        {"a step back on the Tokyo chart", true, tokyoClose, [](PlaybackClock& c) { c.StepPlayback(-1); },
         tokyoOpen},
    };
    // Earlier than all the bars, so the market's time cannot take the place of a bar's date when
    // Play to End goes into Autofollow.
    host.serverTime = COleDateTime(2024, 1, 1, 0, 0, 0);
    for (const Case& c : cases) {
        // The active chart must be cleared along with the list: AddChart leaves an existing one in
        // place, and a Tokyo chart active in one row would stay so in the next.
        host.charts.clear();
        host.active.reset();
        AddChart("IBM", 10);  // 2 to 11 January, 10:00 New York
        auto tokyo = TokyoChart({COleDateTime(2024, 1, 2, 9, 0, 0), COleDateTime(2024, 1, 12, 15, 30, 0)});
        host.charts.push_back(tokyo);
        if (c.tokyoActive)
            host.active = tokyo;
        clock.SetPlaybackCommand(ID_PLAYBACK_STOP);
        clock.AssignPlayToDate(c.from);
        c.move(clock);
        EXPECT_EQ(clock.GetPlayToDate(), c.expected) << c.name << ": " << clock.GetPlayToDate().Format("%Y-%m-%d %H:%M");
    }
}
