// Daily, weekly and monthly frames: periods, the forex day rule, the spread
// display, split rescaling, Heikin-Ashi bars and the live bar.
#include "tests/chart/BarBuildTestSupport.h"

#include <gtest/gtest.h>

using namespace qrn::test;

namespace {

class PeriodBars : public BarBuildFixture {
protected:
    std::shared_ptr<CChart> DailyChart(const std::string& symbol, int code, std::vector<PriceBar> daily)
    {
        auto chart = NewChart(symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = code;
        *chart->Daily() = std::move(daily);
        chart->SetDataLoaded(true);
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        return chart;
    }
};

PriceBar Day(int y, int m, int d, double close, int64_t volume = 1000, int split = 10000)
{
    PriceBar b = Bar(COleDateTime(y, m, d, 9, 30, 0), close, close + 1, close - 1, close, split);
    b.SetVolume(volume);
    return b;
}

TEST_F(PeriodBars, DailyFrameShowsTheDailyBars)
{
    const std::vector<PriceBar> goog = LoadGoogDaily();
    ASSERT_EQ(goog.size(), 1047u);
    auto chart = DailyChart("GOOG", TIMEFRAME_DAILY, goog);
    ASSERT_EQ(chart->Bars()->size(), goog.size());
    EXPECT_EQ(chart->Bars()->front(), goog.front());
    EXPECT_EQ(chart->Bars()->back(), goog.back());
}

TEST_F(PeriodBars, WeeklyBarsOfRealHistory)
{
    auto chart = DailyChart("GOOG", TIMEFRAME_WEEKLY, LoadGoogDaily());
    ASSERT_EQ(chart->Bars()->size(), 218u);
    struct Week {
        const char* time;
        double open, high, low, close;
        int64_t volume;
    } weeks[] = {
        {"2004-08-19 00:00:00", 100.0, 109.08, 95.96, 108.31, 33780500},  // Thursday and Friday
        {"2004-08-23 00:00:00", 110.75, 113.48, 103.57, 106.15, 28027400},
        {"2004-08-30 00:00:00", 105.28, 105.49, 98.94, 100.01, 19781800},
    };
    for (size_t i = 0; i < 3; ++i) {
        const PriceBar& bar = chart->Bars()[i];
        EXPECT_EQ(TimeText(bar), weeks[i].time);
        EXPECT_DOUBLE_EQ(bar.GetOpenValue(), weeks[i].open);
        EXPECT_DOUBLE_EQ(bar.GetHighValue(), weeks[i].high);
        EXPECT_DOUBLE_EQ(bar.GetLowValue(), weeks[i].low);
        EXPECT_DOUBLE_EQ(bar.GetCloseValue(), weeks[i].close);
        EXPECT_EQ(bar.GetVolumeValue(), weeks[i].volume);
    }
}

TEST_F(PeriodBars, MonthlyBarsOfRealHistory)
{
    auto chart = DailyChart("GOOG", TIMEFRAME_MONTHLY, LoadGoogDaily());
    ASSERT_EQ(chart->Bars()->size(), 51u);
    const PriceBar& august = chart->Bars()[0];
    EXPECT_EQ(TimeText(august), "2004-08-19 00:00:00");
    EXPECT_DOUBLE_EQ(august.GetHighValue(), 113.48);
    EXPECT_DOUBLE_EQ(august.GetLowValue(), 95.96);
    EXPECT_DOUBLE_EQ(august.GetCloseValue(), 102.37);
    EXPECT_EQ(august.GetVolumeValue(), 66870300);
    const PriceBar& october = chart->Bars()[2];
    EXPECT_EQ(TimeText(october), "2004-10-01 00:00:00");
    EXPECT_DOUBLE_EQ(october.GetOpenValue(), 130.8);
    EXPECT_DOUBLE_EQ(october.GetHighValue(), 199.95);
    EXPECT_EQ(october.GetVolumeValue(), 257067900);
}

TEST_F(PeriodBars, WednesdayJoinsItsWeekAndMondayStartsTheNext)
{
    // Monday 3, Wednesday 5 and Monday 10 March 2008.
    auto chart = DailyChart("IBM", TIMEFRAME_WEEKLY, {Day(2008, 3, 3, 10), Day(2008, 3, 5, 12), Day(2008, 3, 10, 11)});
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-03-03 09:30:00", "2008-03-10 09:30:00"}));
    EXPECT_EQ(chart->Bars()[0].GetOpenValue(), 10);
    EXPECT_EQ(chart->Bars()[0].GetCloseValue(), 12);
    EXPECT_EQ(chart->Bars()[0].GetHighValue(), 13);
    EXPECT_EQ(chart->Bars()[0].GetVolumeValue(), 2000);
}

TEST_F(PeriodBars, MonthBeginningOnSaturdayStartsOnMonday)
{
    // 1 March 2008 was a Saturday: March's period runs from Monday 3 March.
    auto chart = DailyChart("IBM", TIMEFRAME_MONTHLY,
                            {Day(2008, 2, 28, 10), Day(2008, 2, 29, 11), Day(2008, 3, 3, 12), Day(2008, 3, 31, 13),
                             Day(2008, 4, 1, 14)});
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-02-28 09:30:00", "2008-03-03 09:30:00",
                                                             "2008-04-01 09:30:00"}));
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 13);

    // In forex mode a monthly bar is dated on the first of its month.
    app->SetAppMode(1);
    auto fx = DailyChart("EURUSD", TIMEFRAME_MONTHLY, {Day(2008, 3, 3, 1.5), Day(2008, 3, 4, 1.6)});
    ASSERT_EQ(fx->Bars()->size(), 1u);
    EXPECT_EQ(fx->Bars()[0].GetDate().Format("%Y-%m-%d"), "2008-03-01");
}

TEST_F(PeriodBars, MonthStepsWrapTheYear)
{
    COleDateTime t(2008, 1, 15, 10, 0, 0);
    CChart::PreviousMonthStart(t);
    EXPECT_EQ(t.Format("%Y-%m-%d"), "2007-12-01");
    CChart::NextMonthStart(t);
    EXPECT_EQ(t.Format("%Y-%m-%d"), "2008-01-01");
    COleDateTime d(2007, 12, 31, 0, 0, 0);
    CChart::NextMonthStart(d);
    EXPECT_EQ(d.Format("%Y-%m-%d"), "2008-01-01");
}

TEST_F(PeriodBars, ForexDayRuleDropsFridaysAndSaturdays)
{
    app->SetAppMode(1);
    // Thursday 6, Friday 7, Sunday 9 and Monday 10 March 2008.
    auto chart = DailyChart("EURUSD", TIMEFRAME_DAILY,
                            {Day(2008, 3, 6, 1.50), Day(2008, 3, 7, 1.51), Day(2008, 3, 9, 1.52), Day(2008, 3, 10, 1.53)});
    const std::vector<std::string> times = Times(*chart->Bars());
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[0].substr(0, 10), "2008-03-06");
    EXPECT_EQ(times[1].substr(0, 10), "2008-03-09");  // Sunday starts a new day
    EXPECT_EQ(times[2].substr(0, 10), "2008-03-10");
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 1.52);

    // Before December 2001 every day stays; the moment itself is dropped.
    PriceBar atRuleStart = Day(2001, 12, 1, 1.0);
    atRuleStart.SetDateTime(COleDateTime(2001, 12, 1, 0, 0, 0));
    auto old = DailyChart("EURUSD", TIMEFRAME_DAILY, {Day(2001, 11, 29, 0.9), Day(2001, 11, 30, 0.91), atRuleStart});
    EXPECT_EQ(old->Bars()->size(), 2u);
}

TEST_F(PeriodBars, SpreadDisplayModesOnDailyBars)
{
    app->SetAppMode(1);
    app->SetPipSpread("EURUSD", 3);
    app->SetPipSpread("USDJPY", 3);
    for (auto [symbol, mode, close, shown] : {std::tuple{"EURUSD", 2, 1.20000, 1.20015},
                                              std::tuple{"EURUSD", 1, 1.20000, 1.19985},
                                              std::tuple{"USDJPY", 2, 100.000, 100.015}}) {
        auto chart = NewChart(symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->MutablePrefs().VAL_CHART_FXDISP_AS = mode;
        *chart->Daily() = {Day(2008, 3, 4, close)};
        chart->SetDataLoaded(true);
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        ASSERT_EQ(chart->Bars()->size(), 1u);
        EXPECT_NEAR(chart->Bars()[0].GetCloseValue(), shown, 1e-9) << symbol << " mode " << mode;
        EXPECT_NEAR(chart->Bars()[0].GetOpenValue(), shown, 1e-9);
    }
}

TEST_F(PeriodBars, StockBarsAreRescaledWhileTheBookIsBeforeASplit)
{
    // A 2:1 split on 5 March: earlier bars carry the factor 20000.
    std::vector<PriceBar> daily = {Day(2008, 3, 3, 100, 1000, 20000), Day(2008, 3, 4, 102, 1000, 20000),
                                   Day(2008, 3, 5, 51, 1000, 10000)};
    doc->SetPlayToDate(COleDateTime(2008, 3, 4, 12, 0, 0));
    auto before = DailyChart("IBM", TIMEFRAME_DAILY, daily);
    EXPECT_EQ(before->GetSplitFactorAtDate(), 20000);
    ASSERT_EQ(before->Bars()->size(), 3u);
    EXPECT_DOUBLE_EQ(before->Bars()[0].GetCloseValue(), 200);
    EXPECT_DOUBLE_EQ(before->Bars()[1].GetCloseValue(), 204);
    EXPECT_DOUBLE_EQ(before->Bars()[2].GetCloseValue(), 51);

    doc->SetPlayToDate(COleDateTime(2008, 3, 6, 12, 0, 0));
    auto after = DailyChart("IBM", TIMEFRAME_DAILY, daily);
    EXPECT_EQ(after->GetSplitFactorAtDate(), 10000);
    EXPECT_DOUBLE_EQ(after->Bars()[0].GetCloseValue(), 100);
}

TEST_F(PeriodBars, HeikinAshiNeedsTwoDisplayedBars)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    chart->MutablePrefs().BOOL_CHART_USE_HEIKIN[TIMEFRAME_DAILY] = true;
    const PriceBar first = Day(2008, 3, 3, 10);
    const PriceBar second = Day(2008, 3, 4, 12);
    PriceBar third = Day(2008, 3, 5, 14);
    third.SetOpen(13).SetHigh(16).SetLow(12);
    *chart->Daily() = {first, second, third};
    chart->SetDataLoaded(true);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 3u);
    // One displayed bar: the second comes unchanged.
    EXPECT_EQ(chart->Bars()[1].GetOpenValue(), 12);
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 12);
    // Then: close (13+16+12+14)/4 = 13.75, open (12+12)/2 = 12.
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetCloseValue(), 13.75);
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetOpenValue(), 12);
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetHighValue(), 16);
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetLowValue(), 12);
}

TEST_F(PeriodBars, AnOlderBarNeverReordersTheSeries)
{
    auto chart = DailyChart("IBM", TIMEFRAME_DAILY, {Day(2008, 3, 3, 10), Day(2008, 3, 5, 11)});
    EXPECT_EQ(chart->AddDailyBar(Day(2008, 3, 4, 99)), 0);
    ASSERT_EQ(chart->Bars()->size(), 2u);
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 11);
}

TEST_F(PeriodBars, LiveBarAndLiveTailExtendTheDailyBars)
{
    auto chart = DailyChart("IBM", TIMEFRAME_DAILY, {Day(2008, 3, 3, 10), Day(2008, 3, 4, 11)});
    QuoteRecord quote;
    quote.open = 11.5;
    quote.high = 13;
    quote.low = 11;
    quote.last = 12.5;
    quote.volume = 4000;
    quote.time = COleDateTime(2008, 3, 5, 10, 15, 0);
    quote.valid = 1;
    chart->OnQuote(quote);
    chart->AddLiveMinute(Minute(2008, 3, 5, 10, 20, 12.75, 30));
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 3u);
    const PriceBar& today = chart->Bars()[2];
    EXPECT_EQ(today.GetDate().Format("%Y-%m-%d"), "2008-03-05");
    EXPECT_EQ(today.GetOpenValue(), 11.5);
    EXPECT_EQ(today.GetHighValue(), 13.25);
    EXPECT_EQ(today.GetCloseValue(), 12.75);
    EXPECT_EQ(today.GetVolumeValue(), 4030);

    // A later quote moves the same bar on.
    quote.last = 12.0;
    quote.time = COleDateTime(2008, 3, 5, 10, 30, 0);
    chart->OnQuote(quote);
    chart->Live()->clear();
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 3u);
    EXPECT_EQ(chart->Bars()[2].GetCloseValue(), 12.0);
}

// The day's volume while the session runs, on both roads the day comes by.
// The web service's: a daily history that may already hold the day's bar so
// far, and quotes that carry the day's whole volume. The data server's: a
// history up to the day before, a quote when the watching starts, then live
// minutes that each carry their own volume. The day counts its volume once
// in every frame. History days: Monday 3, Tuesday 4 and Wednesday 5 March
// 2008; the quote and the live minutes are of Wednesday 5.
TEST_F(PeriodBars, TheDayCountsItsVolumeOnceOnBothRoads)
{
    constexpr int32_t kNoQuote = -1;
    struct Case {
        const char* what;
        int frame;
        std::vector<int64_t> history;  // one volume a day from Monday on
        int32_t quoteVolume;
        std::vector<int64_t> minutes;  // live minutes from 10:20 on
        size_t bars;
        int64_t shown;  // the last displayed bar's volume
    } cases[] = {
        {"web: the history holds the day, a later quote", TIMEFRAME_DAILY, {1000, 1000, 5000}, 6000, {}, 3, 6000},
        {"web: the history holds the day, an earlier quote", TIMEFRAME_DAILY, {1000, 1000, 5000}, 4000, {}, 3, 5000},
        {"web: the history holds the day, a quote without volume", TIMEFRAME_DAILY, {1000, 1000, 5000}, 0, {}, 3, 5000},
        {"web: the history ends the day before", TIMEFRAME_DAILY, {1000, 1000}, 6000, {}, 3, 6000},
        {"web: weekly, the history holds the day", TIMEFRAME_WEEKLY, {1000, 1000, 5000}, 6000, {}, 1, 8000},
        {"web: weekly, the history ends the day before", TIMEFRAME_WEEKLY, {1000, 1000}, 6000, {}, 1, 8000},
        {"web: monthly, the history holds the day", TIMEFRAME_MONTHLY, {1000, 1000, 5000}, 6000, {}, 1, 8000},
        {"data server: a quote and live minutes", TIMEFRAME_DAILY, {1000, 1000}, 4000, {30, 20}, 3, 4050},
        {"data server: weekly, a quote and live minutes", TIMEFRAME_WEEKLY, {1000, 1000}, 4000, {30, 20}, 1, 6050},
        {"data server: monthly, a quote and live minutes", TIMEFRAME_MONTHLY, {1000, 1000}, 4000, {30, 20}, 1, 6050},
        {"data server: live minutes without a quote", TIMEFRAME_DAILY, {1000, 1000}, kNoQuote, {30, 20}, 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PriceBar> history;
        for (size_t i = 0; i < c.history.size(); ++i)
            history.push_back(Day(2008, 3, 3 + static_cast<int>(i), 10, c.history[i]));
        auto chart = DailyChart("IBM", c.frame, history);
        if (c.quoteVolume != kNoQuote) {
            QuoteRecord quote;
            quote.open = 10;
            quote.high = 11;
            quote.low = 9;
            quote.last = 10.5;
            quote.volume = c.quoteVolume;
            quote.time = COleDateTime(2008, 3, 5, 10, 15, 0);
            quote.valid = 1;
            chart->OnQuote(quote);
        }
        for (size_t i = 0; i < c.minutes.size(); ++i)
            chart->AddLiveMinute(Minute(2008, 3, 5, 10, 20 + static_cast<int>(i), 10.25, c.minutes[i]));
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        ASSERT_EQ(chart->Bars()->size(), c.bars);
        EXPECT_EQ(chart->Bars()->back().GetVolumeValue(), c.shown);
        // A rebuild from the day on (as a live update makes) counts the same.
        chart->RebuildBars(COleDateTime(2008, 3, 5, 10, 15, 0));
        EXPECT_EQ(chart->Bars()->back().GetVolumeValue(), c.shown);
    }
}

// After a restart during the session the price cache holds the day's bar so
// far; the first quote, and then the history answer, count the day once.
TEST_F(PeriodBars, AfterARestartTheCachedDayCountsItsVolumeOnce)
{
    auto before = DailyChart("IBM", TIMEFRAME_DAILY, {Day(2008, 3, 4, 10, 1000), Day(2008, 3, 5, 10, 5000)});
    ASSERT_TRUE(before->WriteCacheFile());

    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    ASSERT_TRUE(chart->ReadCache());
    ASSERT_EQ(chart->Daily()->size(), 2u);
    chart->SetDataLoaded(true);
    QuoteRecord quote;
    quote.open = 10;
    quote.high = 11;
    quote.low = 9;
    quote.last = 10.5;
    quote.volume = 7000;
    quote.time = COleDateTime(2008, 3, 5, 10, 15, 0);
    quote.valid = 1;
    chart->OnQuote(quote);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 1u);
    EXPECT_EQ(chart->Bars()->back().GetVolumeValue(), 8000) << "Tuesday's 1000 and the day's 7000";

    // The history answer, later than the quote, holds the day with more volume.
    chart->PendingDaily()[Day(2008, 3, 5, 10).GetTimeValue()] = Day(2008, 3, 5, 10.5, 7500);
    ASSERT_TRUE(chart->OnDailyDataReady(false));
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 1u);
    EXPECT_EQ(chart->Bars()->back().GetVolumeValue(), 8500);
}

} // namespace

TEST_F(PeriodBars, MonthlyBarsReachTheLastMonthADateHoldsAndSkipFarMonthsAtOnce)
{
    auto chart = DailyChart("IBM", TIMEFRAME_MONTHLY,
                            {Day(2024, 1, 3, 10), Day(2400, 6, 14, 11), Day(2400, 6, 15, 12), Day(9999, 12, 31, 13)});
    ASSERT_EQ(chart->Bars()->size(), 3u);
    EXPECT_EQ(chart->Bars()[1].GetDate().Format("%Y-%m"), "2400-06");
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 12);
    EXPECT_EQ(chart->Bars()[2].GetDate().Format("%Y-%m-%d"), "9999-12-31");

    // Volumes folded into one period stop at the largest the field holds.
    auto big = DailyChart("IBM", TIMEFRAME_WEEKLY, {Day(2024, 1, 3, 10, INT64_MAX - 1), Day(2024, 1, 4, 10, 5)});
    ASSERT_EQ(big->Bars()->size(), 1u);
    EXPECT_EQ(big->Bars()[0].GetVolumeValue(), INT64_MAX);
}

// A stock whose session runs from 19:00 the evening before to 17:00: the
// minutes after Tuesday's close trade for Wednesday and make one bar with
// Wednesday's own.
TEST_F(PeriodBars, ASessionFromTheEveningBeforeJoinsItsEveToItsDay)
{
    auto chart = NewChart("ES");
    KeepSessionFromTheEveningBefore(*chart);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    *chart->Daily() = {Day(2008, 3, 3, 10), Day(2008, 3, 4, 11)};
    chart->SetDataLoaded(true);
    chart->AddLiveMinute(Minute(2008, 3, 4, 16, 30, 11.5, 10));  // Tuesday's, before its close
    chart->AddLiveMinute(Minute(2008, 3, 4, 20, 0, 12.5, 20));   // Wednesday's, on its eve
    chart->AddLiveMinute(Minute(2008, 3, 5, 10, 0, 13.5, 30));
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 3u) << ::testing::PrintToString(Times(*chart->Bars()));
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 11.5);
    EXPECT_EQ(chart->Bars()[2].GetOpenValue(), 12.5);
    EXPECT_EQ(chart->Bars()[2].GetCloseValue(), 13.5);
    EXPECT_EQ(chart->Bars()[2].GetVolumeValue(), 50);
}
