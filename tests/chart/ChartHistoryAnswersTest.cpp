// What a chart makes of the answers to its history requests: error answers
// decided by their code and the bars the chart holds, bars pending at a lost
// connection merged by the same road as a whole answer (and noted for the
// account), the flags a logon clears, and live quotes built into the display.
#include "chart/ChartAreas.h"
#include "tests/chart/BarBuildTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qrn::test;

namespace {

class Answers : public BarBuildFixture {
protected:
    // Builds one run of daily bars and splits it: the first dailyBars go into the series, the rest
    // into the pending map under their own times. The two parts share no day, so a merge must give
    // exactly the sum of both counts. minuteBars also serves as the minute of the hour from 10:00,
    // so it must not exceed 60.
    std::shared_ptr<CChart> ChartHolding(const char* symbol, int timeFrame, int dailyBars, int pendingDaily,
                                         int minuteBars)
    {
        auto chart = NewChart(symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = timeFrame;
        const std::vector<PriceBar> daily = DailyBars(2008, 3, 3, std::vector<double>(dailyBars + pendingDaily, 10));
        for (int i = 0; i < dailyBars + pendingDaily; ++i) {
            if (i < dailyBars)
                chart->Daily()->push_back(daily[i]);
            else
                chart->PendingDaily()[daily[i].GetTimeValue()] = daily[i];
        }
        for (int i = 0; i < minuteBars; ++i)
            chart->Intraday()->push_back(Minute(2008, 3, 7, 10, i, 10));
        return chart;
    }
};

TEST_F(Answers, AnErrorAnswerIsDecidedByItsCodeAndTheBarsHeld)
{
    using D = HistoryErrorDecision;
    // Codes 404 and 1 fall back on what the chart holds and give RemoveNoData when it holds
    // nothing. Codes 2 and 3 remove the chart even though it has bars. A 500 uses the daily bars
    // held, while on an intraday request with nothing held it decides nothing.
    struct Case {
        const char* name;
        bool intraday;  // the answer to the one-minute request
        int code;
        int dailyBars, pendingDaily, minuteBars;
        D decision;
        int timeFrameAfter;
    } cases[] = {
        {"daily not found, nothing held", false, 404, 0, 0, 0, D::RemoveNoData, TIMEFRAME_DAILY},
        {"daily try later, nothing held", false, 1, 0, 0, 0, D::RemoveNoData, TIMEFRAME_DAILY},
        {"daily server error, bars held", false, 500, 3, 0, 0, D::UseCache, TIMEFRAME_DAILY},
        {"daily not found, bars pending", false, 404, 0, 2, 0, D::UseCache, TIMEFRAME_DAILY},
        {"daily refused", false, 2, 3, 0, 0, D::Remove, TIMEFRAME_DAILY},
        {"daily other code", false, 7, 3, 0, 0, D::None, TIMEFRAME_DAILY},
        {"intraday not found, minutes held", true, 404, 3, 0, 5, D::UseCache, 1},
        {"intraday try later, daily held", true, 1, 3, 0, 0, D::SwitchToDaily, TIMEFRAME_DAILY},
        {"intraday not found, nothing held", true, 404, 0, 0, 0, D::RemoveNoData, 1},
        {"intraday server error", true, 500, 0, 0, 0, D::None, 1},
        {"intraday refused", true, 3, 3, 0, 5, D::Remove, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chart stands on the frame that the failed request was for, so a changed frame
        // afterwards comes from the decision alone.
        auto chart =
            ChartHolding("IBM", c.intraday ? 1 : TIMEFRAME_DAILY, c.dailyBars, c.pendingDaily, c.minuteBars);
        const D decision = c.intraday ? chart->OnIntradayHistoryError(c.code) : chart->OnDailyHistoryError(c.code);
        EXPECT_EQ(decision, c.decision);
        EXPECT_EQ(chart->GetTimeFrame(), c.timeFrameAfter);
        if (decision == D::UseCache) {
            // The bars held are adopted as the answer.
            EXPECT_TRUE(c.intraday ? chart->IsIntradayLoaded() : chart->IsDataLoaded());
            // Pending bars count as held: with 0 daily and 2 pending bars the chart uses its cache
            // and ends with 2 bars in the series.
            EXPECT_EQ(chart->Daily()->size(), static_cast<std::size_t>(c.dailyBars + c.pendingDaily));
            EXPECT_TRUE(chart->PendingDaily()->empty());
        } else {
            // This holds for SwitchToDaily as well: the frame changes and three daily bars are
            // there, but the daily history is not yet marked as loaded.
            EXPECT_FALSE(chart->IsDataLoaded());
        }
        EXPECT_EQ(boxes->ShownCount(), 0u) << "the main window shows the decision, not the chart";
    }
}

TEST_F(Answers, BarsPendingAtALostConnectionAreMergedAndNotedFromTheirFirstTime)
{
    auto chart = ChartHolding("IBM", TIMEFRAME_DAILY, 6, 0, 0);
    // The stamp marks a point in the rebuild log. It is taken before any merge, so the later
    // question about changes since then covers just this test's merge.
    const std::uint64_t stamp = chart->RebuildLog().Stamp();
    EXPECT_FALSE(chart->MergePendingBars()) << "nothing pending";
    EXPECT_EQ(chart->RebuildLog().Stamp(), stamp);

    // The answer cut short had resent the last four days, the first of them corrected.
    std::vector<PriceBar> resent(chart->Daily()->begin() + 2, chart->Daily()->end());
    // resent[0] is the bar at index 2 of the series. Its new low makes a replaced bar
    // distinguishable from one that was kept.
    resent[0].SetLow(7.5);
    for (const PriceBar& bar : resent)
        chart->PendingDaily()[bar.GetTimeValue()] = bar;
    EXPECT_TRUE(chart->MergePendingBars());
    EXPECT_TRUE(chart->PendingDaily()->empty());
    // Still six bars: the four pending ones replace those of the same time and are not appended.
    ASSERT_EQ(chart->Daily()->size(), 6u);
    EXPECT_EQ(chart->Daily()[2].GetLowValue(), 7.5);
    COleDateTime from;
    ASSERT_TRUE(chart->RebuildLog().EarliestSince(stamp, from)) << "the account learns of the change";
    EXPECT_EQ(from, resent[0].GetDate());
    EXPECT_TRUE(std::filesystem::exists(chart->GetCacheFilePath())) << "the cache holds the merged bars";
}

TEST_F(Answers, PendingForexMinutesAreMergedInNewYorkTime)
{
    app->SetAppMode(1);
    auto chart = NewChart("EURUSD");
    *chart->Intraday() = {Minute(2008, 1, 14, 9, 0, 1.0)};
    const PriceBar utc = Minute(2008, 1, 14, 15, 0, 2.0);  // 10:00 in New York
    // The key is still the UTC time. The merge does the conversion, so 15:00 must come out as
    // 10:00 behind the 09:00 bar that is already in New York time.
    chart->PendingIntraday()[utc.GetTimeValue()] = utc;
    EXPECT_TRUE(chart->MergePendingBars());
    EXPECT_EQ(Times(*chart->Intraday()), (std::vector<std::string>{"2008-01-14 09:00:00", "2008-01-14 10:00:00"}));
}

TEST_F(Answers, AfterALogonAChartWaitsOnlyForTheHistoryItAsksForAgain)
{
    // The intraday frames 0 and 4 keep their daily bars as loaded and wait for minutes alone.
    // Daily and weekly charts wait for the daily history too. The intraday flag is cleared in all
    // four cases.
    struct Case {
        int timeFrame;
        bool dailyLoadedAfter;
    } cases[] = {{0, true}, {4, true}, {TIMEFRAME_DAILY, false}, {TIMEFRAME_WEEKLY, false}};
    for (const Case& c : cases) {
        auto chart = NewChart("IBM");
        chart->MutablePrefs().VAL_CHART_TYPE = c.timeFrame;
        chart->SetDataLoaded(true);
        chart->SetIntradayLoaded(true);
        chart->AwaitHistoryAgain();
        EXPECT_EQ(chart->IsDataLoaded(), c.dailyLoadedAfter) << c.timeFrame;
        EXPECT_FALSE(chart->IsIntradayLoaded()) << c.timeFrame;
    }
}

TEST_F(Answers, UnderAutofollowTheActiveChartFollowsItsNewestBarToTheRightMargin)
{
    doc->SetPlayToDate(COleDateTime(2100, 1, 1, 0, 0, 0));  // every bar shown
    auto chart = ChartHolding("IBM", TIMEFRAME_DAILY, 20, 0, 0);
    // The clock is moved for the active chart, so the test stops here if the new chart is not the
    // active one.
    ASSERT_EQ(doc->GetActiveChartIndex(), chart->GetChartId());
    const CRect pane(0, 0, 400, 300);
    chart->SetArea(AREA_PRICE_PANE, pane);
    chart->SetDataLoaded(true);
    chart->RebuildBars(chart->Daily()->front().GetDate());
    doc->SetPlaybackCommand(ID_PLAYBACK_AUTOFOLLOW);
    // A copy, because the appended bars may move the series in memory and a reference to its last
    // bar would dangle.
    const PriceBar last = chart->Daily()->back();
    for (const PriceBar& bar : DailyBars(2008, 4, 7, {11, 12}))
        chart->Daily()->push_back(bar);
    // Sets the live update time to the last bar already built, so the two bars appended after it
    // are the ones counted as added.
    chart->SetLastLiveUpdate(last.GetDate());

    const LiveRebuildOutcome outcome = chart->RebuildWithLiveUpdate();
    EXPECT_EQ(outcome.addedBars, 2);
    EXPECT_TRUE(outcome.followed);
    EXPECT_TRUE(outcome.active);
    EXPECT_EQ(doc->m_accountModes, std::vector<int>{2}) << "the clock to the newest bar, the account stepping";
    // Element 2 is the right margin as a percentage of the pane's width, cut to whole pixels. A
    // margin of 10 would give 40 of the 400 pixels and put the newest bar at 360. As the pane
    // starts at 0, the scroll equals minus the margin.
    const int margin = static_cast<int>(pane.Width() * chart->Prefs().FLT_CHART_MARGINS[2] / 100.0);
    EXPECT_EQ(pane.right + chart->GetScroll().x, pane.Width() - margin);

    // Nothing new: the chart stays, and a chart not active moves no clock.
    auto other = ChartHolding("MSFT", TIMEFRAME_DAILY, 5, 0, 0);
    other->SetDataLoaded(true);
    other->RebuildBars(other->Daily()->front().GetDate());
    // The update time is that of the newest bar, so the rebuild finds nothing to add.
    other->SetLastLiveUpdate(other->Daily()->back().GetDate());
    const int scroll = other->GetScroll().x;
    const LiveRebuildOutcome quiet = other->RebuildWithLiveUpdate();
    EXPECT_EQ(quiet.addedBars, 0);
    EXPECT_FALSE(quiet.active);
    EXPECT_EQ(other->GetScroll().x, scroll);
    // Still the one entry made for the first chart, so the second rebuild did not step the
    // account.
    EXPECT_EQ(doc->m_accountModes.size(), 1u);
}

} // namespace
