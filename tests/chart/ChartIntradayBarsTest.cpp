// Intraday frames built from one-minute bars: period starts, merging, gap
// fillers, the forex display adjustment, Heikin-Ashi bars and the live tail.
#include "tests/chart/BarBuildTestSupport.h"

#include <gtest/gtest.h>

using namespace qrn::test;

namespace {

class IntradayBars : public BarBuildFixture {
protected:
    // A stock chart on the intraday slot with the given bar length.
    std::shared_ptr<CChart> IntradayChart(const std::string& symbol, int code)
    {
        auto chart = NewChart(symbol);
        // The code picks the bar length: 0 is 5 minutes, 1 is 10 and 2 is 15. Code 5 is the daily
        // frame, which has no length in minutes.
        chart->MutablePrefs().VAL_CHART_TYPE = code;
        chart->SetIntradayLoaded(true);
        return chart;
    }
};

// Monday 3 March 2008 (New York standard time).
constexpr int Y = 2008, M = 3, D = 3;

TEST_F(IntradayBars, FifteenMinuteBarsStartOnTheQuarterHour)
{
    auto chart = IntradayChart("IBM", 2);  // 15 minutes
    for (int m = 7; m <= 20; ++m)
        chart->Intraday()->push_back(Minute(Y, M, D, 10, m, 100 + m));
    // The series starts at 10:07, inside a quarter hour, yet the first bar must carry the time
    // 10:00.
    chart->RebuildBars(COleDateTime(Y, M, D, 10, 7, 0));
    ASSERT_EQ(chart->Bars()->size(), 2u);
    EXPECT_EQ(TimeText(chart->Bars()[0]), "2008-03-03 10:00:00");
    EXPECT_EQ(chart->Bars()[0].GetOpenValue(), 107);
    EXPECT_EQ(chart->Bars()[0].GetCloseValue(), 114);
    // Eight minutes, 10:07 to 10:14, at the default volume of 100 each. The 10:15 minute already
    // belongs to the next bar, so the close is 114.
    EXPECT_EQ(chart->Bars()[0].GetVolumeValue(), 800);
    EXPECT_EQ(TimeText(chart->Bars()[1]), "2008-03-03 10:15:00");
    EXPECT_EQ(chart->GetChartBarCount(), 2u);

    // Building from 10:07 itself rounds the start down to 10:00.
    chart->Bars()->clear();
    chart->BuildIntradayBars(COleDateTime(Y, M, D, 10, 7, 0));
    ASSERT_FALSE(chart->Bars()->empty());
    EXPECT_EQ(TimeText(chart->Bars()[0]), "2008-03-03 10:00:00");
}

TEST_F(IntradayBars, TenMinuteBarsMergeAndFillGapsAtTheLastClose)
{
    auto chart = IntradayChart("IBM", 1);  // 10 minutes
    // The result is not a count of new bars. It is 1 for the first minute and for one merged into
    // the current bar, 0 for a minute that opens the next bar without a gap, and the number of
    // fillers when periods were skipped.
    EXPECT_EQ(chart->AddMinuteBar(Minute(Y, M, D, 9, 30, 10, 100)), 1);
    EXPECT_EQ(chart->AddMinuteBar(Minute(Y, M, D, 9, 31, 11, 200)), 1);
    EXPECT_EQ(chart->AddMinuteBar(Minute(Y, M, D, 9, 45, 12, 300)), 0);  // a new bar, no gap
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-03-03 09:30:00", "2008-03-03 09:40:00"}));
    EXPECT_EQ(chart->Bars()[0].GetOpenValue(), 10);
    EXPECT_EQ(chart->Bars()[0].GetCloseValue(), 11);
    // A test minute reaches 0.5 above and below its close, so two closes of 10 and 11 give a high
    // of 11.5 and a low of 9.5.
    EXPECT_EQ(chart->Bars()[0].GetHighValue(), 11.5);
    EXPECT_EQ(chart->Bars()[0].GetLowValue(), 9.5);
    EXPECT_EQ(chart->Bars()[0].GetVolumeValue(), 300);
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 12);

    // 10:25 after the 09:40 bar: fillers at 09:50, 10:00 and 10:10, then 10:20.
    EXPECT_EQ(chart->AddMinuteBar(Minute(Y, M, D, 10, 25, 15, 50)), 3);
    ASSERT_EQ(Times(*chart->Bars()),
              (std::vector<std::string>{"2008-03-03 09:30:00", "2008-03-03 09:40:00", "2008-03-03 09:50:00",
                                        "2008-03-03 10:00:00", "2008-03-03 10:10:00", "2008-03-03 10:20:00"}));
    // Fillers are flat at 12, the close of the 09:40 bar. The 15 of the minute that caused them
    // must not leak into them.
    for (size_t i = 2; i <= 4; ++i) {
        const PriceBar& filler = chart->Bars()[i];
        EXPECT_EQ(filler.GetOpenValue(), 12);
        EXPECT_EQ(filler.GetHighValue(), 12);
        EXPECT_EQ(filler.GetLowValue(), 12);
        EXPECT_EQ(filler.GetCloseValue(), 12);
        EXPECT_EQ(filler.GetVolumeValue(), 300);  // the volume of the bar it follows
    }
    EXPECT_EQ(chart->Bars()[5].GetCloseValue(), 15);
    EXPECT_EQ(chart->Bars()[5].GetVolumeValue(), 50);
}

TEST_F(IntradayBars, NoFillersWhileTheMarketIsClosed)
{
    auto chart = IntradayChart("IBM", 2);  // 15 minutes
    chart->AddMinuteBar(Minute(Y, M, D, 15, 50, 10));
    // Tuesday's first minute: the night between the sessions gets no bars.
    chart->AddMinuteBar(Minute(Y, M, D + 1, 9, 37, 11));
    ASSERT_GE(chart->Bars()->size(), 2u);
    // The 15:50 minute makes the 15:45 bar and Tuesday's makes the 09:30 bar. The test leaves open
    // whether a bar at 16:00 comes between them.
    EXPECT_LE(chart->Bars()->size(), 3u);  // at most the closing quarter
    EXPECT_EQ(TimeText(chart->Bars()->back()), "2008-03-04 09:30:00");
    for (const PriceBar& bar : chart->Bars()) {
        const COleDateTime t = bar.GetDate();
        const int minute = t.GetHour() * 60 + t.GetMinute();
        // Runs from 570 to 960 minutes after midnight, both ends included, so a bar at 16:00 sharp
        // is accepted.
        EXPECT_TRUE(minute >= 9 * 60 + 30 && minute <= 16 * 60) << TimeText(bar);
    }
}

TEST_F(IntradayBars, OlderMinutesAreIgnoredExceptForexSundays)
{
    auto chart = IntradayChart("IBM", 0);  // 5 minutes
    chart->AddMinuteBar(Minute(Y, M, D, 10, 0, 10));
    // The 09:50 minute lies before the current 10:00 bar. It returns 0 and its close of 99 must
    // not show.
    EXPECT_EQ(chart->AddMinuteBar(Minute(Y, M, D, 9, 50, 99)), 0);
    ASSERT_EQ(chart->Bars()->size(), 1u);
    EXPECT_EQ(chart->Bars()[0].GetCloseValue(), 10);

    auto fx = IntradayChart("EURUSD", 0);
    fx->AddMinuteBar(Minute(2008, 3, 9, 18, 0, 1.5));  // Sunday evening
    // On a forex Sunday the earlier minute is merged into the newest bar instead of being dropped:
    // the result is 1, there is still one bar, and its close is now 1.6.
    EXPECT_EQ(fx->AddMinuteBar(Minute(2008, 3, 9, 17, 55, 1.6)), 1);
    ASSERT_EQ(fx->Bars()->size(), 1u);
    EXPECT_EQ(fx->Bars()[0].GetCloseValue(), 1.6);
}

TEST_F(IntradayBars, ForexDisplayModeShiftsPricesByHalfTheSpread)
{
    app->SetAppMode(1);
    app->SetPipSpread("EURUSD", 3);
    app->SetPipSpread("USDJPY", 3);
    // Half of 3 pips is 0.00015 for EURUSD, with a pip of 0.0001, and 0.015 for USDJPY, with a pip
    // of 0.01. Mode 2 adds it, mode 1 subtracts it and mode 0 leaves the price alone.
    struct Case {
        const char* symbol;
        int mode;
        double close;
        double shown;
    } cases[] = {
        {"EURUSD", 2, 1.20000, 1.20015},
        {"EURUSD", 1, 1.20000, 1.19985},
        {"EURUSD", 0, 1.20000, 1.20000},
        {"USDJPY", 2, 100.000, 100.015},
    };
    for (const Case& c : cases) {
        auto chart = IntradayChart(c.symbol, 0);
        chart->MutablePrefs().VAL_CHART_FXDISP_AS = c.mode;
        chart->AddMinuteBar(Minute(Y, M, D, 10, 0, c.close));
        ASSERT_EQ(chart->Bars()->size(), 1u);
        EXPECT_NEAR(chart->Bars()[0].GetCloseValue(), c.shown, 1e-9) << c.symbol << " mode " << c.mode;
        // The distance from close to high is still 0.5, so the high moved by the same amount as
        // the close.
        EXPECT_NEAR(chart->Bars()[0].GetHighValue() - chart->Bars()[0].GetCloseValue(), 0.5, 1e-9);
    }
    // A stock is never shifted, nor a pair outside forex mode.
    app->SetAppMode(0);
    auto chart = IntradayChart("EURUSD", 0);
    chart->MutablePrefs().VAL_CHART_FXDISP_AS = 2;
    // The spread for EURUSD is still set and the mode is 2, so the zero comes from the app mode
    // alone.
    EXPECT_EQ(chart->GetDisplayPriceShift(), 0.0);
}

TEST_F(IntradayBars, HeikinAshiBarsFollowTheBarBefore)
{
    auto chart = IntradayChart("IBM", 0);
    chart->MutablePrefs().BOOL_CHART_USE_HEIKIN[0] = true;
    // Makes a minute with the given close and then overrides the open, high and low, which would
    // otherwise be derived from that close.
    auto bar = [](int minute, double o, double h, double l, double c) {
        PriceBar b = Minute(Y, M, D, 10, minute, c);
        b.SetOpen(o).SetHigh(h).SetLow(l);
        return b;
    };
    *chart->Intraday() = {bar(0, 10, 12, 9, 11), bar(5, 11, 14, 10, 13), bar(10, 13, 13, 8, 9)};
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(chart->Bars()->size(), 3u);
    // The first bar stays as it is.
    EXPECT_DOUBLE_EQ(chart->Bars()[0].GetOpenValue(), 10);
    EXPECT_DOUBLE_EQ(chart->Bars()[0].GetCloseValue(), 11);
    // Second: close (11+14+10+13)/4 = 12, open (10+11)/2 = 10.5.
    EXPECT_DOUBLE_EQ(chart->Bars()[1].GetCloseValue(), 12);
    EXPECT_DOUBLE_EQ(chart->Bars()[1].GetOpenValue(), 10.5);
    // The bar's own high and low stay here, because the new open of 10.5 and close of 12 lie
    // between 10 and 14.
    EXPECT_DOUBLE_EQ(chart->Bars()[1].GetHighValue(), 14);
    EXPECT_DOUBLE_EQ(chart->Bars()[1].GetLowValue(), 10);
    // Third: close (13+13+8+9)/4 = 10.75, open (10.5+12)/2 = 11.25.
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetCloseValue(), 10.75);
    // The open comes from the converted second bar. Its raw open and close, 11 and 13, would give
    // 12 instead, so the bars must be converted in time order.
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetOpenValue(), 11.25);
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetHighValue(), 13);
    EXPECT_DOUBLE_EQ(chart->Bars()[2].GetLowValue(), 8);
}

TEST_F(IntradayBars, RebuildingFromALaterTimeCountsNoMinuteTwice)
{
    auto chart = IntradayChart("IBM", 1);  // 10 minutes
    for (int m = 30; m < 60; ++m)
        chart->Intraday()->push_back(Minute(Y, M, D, 9, m, m, 10));
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    // A copy of the full build, as each rebuild below changes the series itself.
    const std::vector<PriceBar> full = *chart->Bars();
    ASSERT_EQ(full.size(), 3u);
    // The starts are the beginning of the last bar, the middle of the 09:40 bar and the very first
    // bar. From 09:45 the whole 09:40 bar has to be made anew: adding 09:45 to 09:49 to the old
    // one would raise its volume from 100 to 150.
    for (const COleDateTime& from : {COleDateTime(Y, M, D, 9, 50, 0), COleDateTime(Y, M, D, 9, 45, 0),
                                     COleDateTime(Y, M, D, 9, 30, 0)}) {
        chart->RebuildBars(from);
        ASSERT_EQ(chart->Bars()->size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(chart->Bars()[i], full[i]) << from.Format("%H:%M") << " bar " << i;
    }
}

TEST_F(IntradayBars, LiveTailContinuesTheIntradayBars)
{
    auto chart = IntradayChart("IBM", 0);  // 5 minutes
    *chart->Intraday() = {Minute(Y, M, D, 10, 0, 10, 100), Minute(Y, M, D, 10, 1, 11, 100)};
    // Live minutes are kept apart from the intraday series and join the bars when RebuildBars
    // runs, after the stored minutes.
    chart->AddLiveMinute(Minute(Y, M, D, 10, 2, 12, 5));   // into the 10:00 bar
    chart->AddLiveMinute(Minute(Y, M, D, 10, 6, 13, 7));   // starts 10:05
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-03-03 10:00:00", "2008-03-03 10:05:00"}));
    EXPECT_EQ(chart->Bars()[0].GetCloseValue(), 12);
    // Two stored minutes of 100 and the live one of 5.
    EXPECT_EQ(chart->Bars()[0].GetVolumeValue(), 205);
    EXPECT_EQ(chart->Bars()[1].GetCloseValue(), 13);
}

TEST_F(IntradayBars, NothingIsBuiltWithoutABarLength)
{
    auto chart = IntradayChart("IBM", 5);  // daily: no bar length
    // With no bar length there is no period to put the minute in, so it is dropped and the series
    // stays empty.
    EXPECT_EQ(chart->AddMinuteBar(Minute(Y, M, D, 10, 0, 10)), 0);
    EXPECT_EQ(chart->BuildIntradayBars(COleDateTime(1900, 1, 1, 0, 0, 0)), 0);
    EXPECT_TRUE(chart->Bars()->empty());
    EXPECT_FALSE(chart->IsOneMinuteChart());
}

} // namespace

TEST_F(IntradayBars, GapsLongerThanAWeekGetNoFillersAndVolumesSaturate)
{
    auto chart = IntradayChart("IBM", 0);  // 5 minutes
    chart->AddMinuteBar(Minute(Y, M, D, 10, 0, 10, 100));
    // Two years later: no filler for each open period between; the minute
    // starts its own bar at the start of its 5-minute period.
    EXPECT_EQ(chart->AddMinuteBar(Minute(Y + 2, M, D, 10, 1, 11, 200)), 0);
    ASSERT_EQ(Times(*chart->Bars()), (std::vector<std::string>{"2008-03-03 10:00:00", "2010-03-03 10:00:00"}));
    EXPECT_EQ(chart->Bars()[1].GetOpenValue(), 11);
    EXPECT_EQ(chart->Bars()[1].GetVolumeValue(), 200);
    // A long weekend (Friday close to Tuesday open) still gets its fillers.
    auto weekend = IntradayChart("IBM", 1);
    weekend->AddMinuteBar(Minute(2008, 2, 29, 15, 40, 10));
    // The gap is under four days, and Monday 3 March has open periods that need fillers. Their
    // exact number is left open.
    EXPECT_GT(weekend->AddMinuteBar(Minute(2008, 3, 4, 10, 5, 11)), 0);

    // Volumes summed into one bar stop at the largest the field holds.
    auto big = IntradayChart("IBM", 1);
    big->AddMinuteBar(Minute(Y, M, D, 10, 0, 10, INT64_MAX - 5));
    // A plain sum would exceed the signed 64-bit range, which is undefined in C++, so the addition
    // has to stop at INT64_MAX.
    big->AddMinuteBar(Minute(Y, M, D, 10, 1, 10, INT64_MAX - 5));
    ASSERT_EQ(big->Bars()->size(), 1u);
    EXPECT_EQ(big->Bars()[0].GetVolumeValue(), INT64_MAX);
}
