/*
 * Looks up bars by time on a chart whose series are filled by hand with three daily bars closing
 * at 1, 2 and 3. The daily search goes forward to the next bar and the displayed search back to
 * the previous one, so one time can give two different indexes. The series accessors return
 * holders that lock their series for as long as they live. The final test uses this with a second
 * thread to show that a lookup gives up when the daily series is busy.
 */
#include "tests/chart/ChartTestSupport.h"

#include <future>
#include <thread>

using namespace qrn::test;

using ChartLookups = ChartFixture;

TEST_F(ChartLookups, FindBarAtTimeOnEachSeries)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {1, 2, 3});   // 3, 4, 5 March 09:30
    *chart->Bars() = *chart->Daily();
    // Daily: the first bar at or after midnight of the day.
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DAILY, COleDateTime(2008, 3, 4, 15, 30, 0)), 1u);
    // An index of 3 is one past the last bar, so the result must be checked against the size
    // before use.
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DAILY, COleDateTime(2008, 3, 9, 0, 0, 0)), 3u);
    // Displayed: the last bar at or before the time, bar 0 before every bar.
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, COleDateTime(2008, 3, 1, 0, 0, 0)), 0u);
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, COleDateTime(2008, 3, 4, 15, 30, 0)), 1u);
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, COleDateTime(2008, 3, 4, 9, 30, 0)), 1u);
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, COleDateTime(2009, 1, 1, 0, 0, 0)), 2u);
    chart->Bars()->clear();
    // An empty series also gives 0, the same answer as a time before the first bar. The index
    // alone does not prove that there is a bar.
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, COleDateTime(2009, 1, 1, 0, 0, 0)), 0u);
}

TEST_F(ChartLookups, DailyValueIsOfTheBarBefore)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {1, 2, 3});
    // Midnight of 4 March comes before that day's 09:30 bar, so the value is the close of 3 March.
    EXPECT_EQ(chart->GetDailyBarValue(BAR_FIELD_CLOSE, COleDateTime(2008, 3, 4, 0, 0, 0)), 1.0);
    // No bar comes before the first one, and -1 stands for no value. An unknown field and the
    // empty intraday series below give the same.
    EXPECT_EQ(chart->GetDailyBarValue(BAR_FIELD_CLOSE, COleDateTime(2008, 3, 3, 9, 30, 0)), -1.0);
    EXPECT_EQ(chart->GetDailyBarValue(BAR_FIELD_SPLIT_FACTOR, COleDateTime(2008, 3, 9, 0, 0, 0)), 1.0);
    EXPECT_EQ(chart->GetDailyBarValue(6, COleDateTime(2008, 3, 9, 0, 0, 0)), -1.0);
    EXPECT_EQ(chart->GetIntradayBarValue(BAR_FIELD_CLOSE, COleDateTime(2008, 3, 9, 0, 0, 0)), -1.0);
}

TEST_F(ChartLookups, DisplayedBarWithinHalfASecond)
{
    auto chart = NewChart("IBM");
    *chart->Bars() = DailyBars(2008, 3, 3, {1, 2, 3});
    PriceBar bar;
    EXPECT_TRUE(chart->FindDisplayedBar(COleDateTime(2008, 3, 4, 9, 30, 0), bar));
    EXPECT_EQ(bar.GetCloseValue(), 2.0);
    EXPECT_FALSE(chart->FindDisplayedBar(COleDateTime(2008, 3, 4, 12, 0, 0), bar));
    EXPECT_EQ(bar.GetCloseValue(), 2.0);
    // A failed search still writes to the bar: here it is overwritten with the first one, whose
    // close is 1. The return value alone tells a match from a neighbour.
    EXPECT_FALSE(chart->FindDisplayedBar(COleDateTime(2008, 1, 1, 0, 0, 0), bar));
    EXPECT_EQ(bar.GetCloseValue(), 1.0);
}

// The painter holds the displayed series while it looks up daily values; a
// worker that holds the daily series must not make it wait.
TEST_F(ChartLookups, HolderOfTheDisplayedSeriesNeverWaitsForASourceSeries)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 3, 3, {1, 2, 3});
    // One promise reports that the worker holds the daily series, the other keeps it there until
    // the checks are done.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread worker([&] {
        const auto daily = chart->Daily();
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    {
        const auto painting = chart->Bars();
        // The lookup returns -1 at once instead of waiting. The same call gives 3 at the end, when
        // the worker has let go.
        EXPECT_EQ(chart->GetDailyBarValue(BAR_FIELD_CLOSE, COleDateTime(2008, 3, 9, 0, 0, 0)), -1.0);
        EXPECT_EQ(chart->GetLiveBar().GetSplitFactorValue(), 0) << "falls back to the server's factor";
    }
    release.set_value();
    worker.join();
    const auto painting = chart->Bars();
    EXPECT_EQ(chart->GetDailyBarValue(BAR_FIELD_CLOSE, COleDateTime(2008, 3, 9, 0, 0, 0)), 3.0);
}
