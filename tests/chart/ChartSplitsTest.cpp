// Split factors by date, split records of new daily history and following a
// split as the book's clock moves.
#include "tests/chart/BarBuildTestSupport.h"
#include "tests/chart/ChartAccountOrders.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qrn::test;

namespace {

class Splits : public BarBuildFixture {};

PriceBar Day(int y, int m, int d, double close, int split)
{
    PriceBar b = Bar(COleDateTime(y, m, d, 9, 30, 0), close, close + 1, close - 1, close);
    if (split != 0)
        b.SetSplitFactor(split);
    else
        b = PriceBar(y, m, d, 9, 30, 0, close, close + 1, close - 1, close, 1000, 0, 0);
    return b;
}

TEST_F(Splits, SplitFactorAtADate)
{
    auto chart = NewChart("IBM");
    EXPECT_EQ(chart->GetSplitFactorAt(COleDateTime(2008, 3, 4, 0, 0, 0)), -1);
    *chart->Daily() = {Day(2008, 3, 3, 10, 20000), Day(2008, 3, 4, 10, 20000), Day(2008, 3, 5, 10, 10000),
                      Day(2008, 3, 6, 10, 10000), Day(2008, 3, 10, 10, 30000)};
    struct Case {
        COleDateTime date;
        int factor;
    } cases[] = {
        {COleDateTime(2008, 3, 1, 0, 0, 0), 20000},    // before the first bar
        {COleDateTime(2008, 3, 4, 0, 0, 0), 20000},    // that day, before the bar's time
        {COleDateTime(2008, 3, 5, 12, 0, 0), 10000},
        {COleDateTime(2008, 3, 6, 9, 30, 0), 10000},
        {COleDateTime(2008, 3, 10, 9, 30, 0), 30000},
        {COleDateTime(2008, 3, 12, 0, 0, 0), 30000},   // after the last bar
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart->GetSplitFactorAt(c.date), c.factor) << c.date.Format("%Y-%m-%d %H:%M");
}

TEST_F(Splits, NewBarsWithoutFactorTakeTheLastOneAndMakeNoRecord)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = {Day(2008, 3, 3, 100, 20000)};
    for (const PriceBar& b : {Day(2008, 3, 4, 101, 0), Day(2008, 3, 5, 50, 10000), Day(2008, 3, 6, 51, 0),
                              Day(2008, 3, 7, 52, -5), Day(2008, 3, 10, 53, 0)})
        chart->PendingDaily()[b.GetTimeValue()] = b;
    ASSERT_TRUE(chart->OnDailyDataReady(false));
    ASSERT_EQ(chart->Daily()->size(), 6u);
    EXPECT_EQ(chart->Daily()[1].GetSplitFactorValue(), 20000);
    EXPECT_EQ(chart->Daily()[3].GetSplitFactorValue(), 10000);
    EXPECT_EQ(chart->Daily()[4].GetSplitFactorValue(), -5);
    EXPECT_EQ(chart->Daily()[5].GetSplitFactorValue(), -5);

    // One record, for the 2:1 split on 5 March; none is zero or infinite.
    ASSERT_EQ(chart->DayRecords().Size(), 1u);
    ASSERT_TRUE(chart->MutableDayRecords().FindDay(2008, 3, 5));
    EXPECT_DOUBLE_EQ(chart->DayRecords().Current().ratio, 2.0);
    for (const auto& [key, record] : chart->DayRecords().Records())
        EXPECT_TRUE(std::isfinite(record.ratio) && record.ratio > 0.0) << key;
}

TEST_F(Splits, RecordsFromTheFirstNewDayAreRebuilt)
{
    auto chart = NewChart("IBM");
    *chart->Daily() = {Day(2008, 3, 3, 100, 20000), Day(2008, 3, 4, 50, 10000)};
    chart->MutableDayRecords().Insert(SplitRecord{COleDateTime(2008, 3, 4, 9, 30, 0), 2.0});
    // The corrected history has no split on the 4th but one on the 5th.
    for (const PriceBar& b : {Day(2008, 3, 4, 101, 20000), Day(2008, 3, 5, 34, 6667)})
        chart->PendingDaily()[b.GetTimeValue()] = b;
    chart->OnDailyDataReady(false);
    EXPECT_FALSE(chart->MutableDayRecords().FindDay(2008, 3, 4));
    ASSERT_TRUE(chart->MutableDayRecords().FindDay(2008, 3, 5));
    EXPECT_NEAR(chart->DayRecords().Current().ratio, 20000.0 / 6667.0, 1e-12);
    EXPECT_EQ(chart->DayRecords().Size(), 1u);
}

TEST_F(Splits, ForexBarsMakeNoSplitRecords)
{
    auto chart = NewChart("EURUSD");
    *chart->Daily() = {Day(2008, 3, 3, 1.5, 10000)};
    const PriceBar b = Day(2008, 3, 4, 1.6, 20000);
    chart->PendingDaily()[b.GetTimeValue()] = b;
    chart->OnDailyDataReady(false);
    EXPECT_TRUE(chart->DayRecords().IsEmpty());
}

TEST_F(Splits, ManualScaleFollowsASplitOnThePlayToDate)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
    chart->SetArea(5, CRect(0, 0, 400, 300));
    *chart->Daily() = {Day(2008, 3, 3, 100, 20000)};
    for (const PriceBar& b : {Day(2008, 3, 4, 102, 20000), Day(2008, 3, 5, 50, 10000)})
        chart->PendingDaily()[b.GetTimeValue()] = b;
    chart->OnDailyDataReady(false);
    doc->SetPlayToDate(COleDateTime(2008, 3, 4, 16, 0, 0));
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    EXPECT_EQ(chart->GetSplitFactorAtDate(), 20000);
    chart->SetPriceScale(220.0, 180.0, 5.0);

    // Nothing happens while the factor at the date is unchanged.
    chart->CheckSplitAtDate();
    double top = 0.0;
    chart->GetTopPrice(top);
    EXPECT_EQ(top, 220.0);

    // The split day: prices fall by the ratio.
    doc->SetPlayToDate(COleDateTime(2008, 3, 5, 16, 0, 0));
    chart->CheckSplitAtDate();
    EXPECT_EQ(chart->GetSplitFactorAtDate(), 10000);
    double bottom = 0.0, ppp = 0.0;
    chart->GetTopPrice(top);
    chart->GetBottomPrice(bottom);
    chart->GetPixelsPerPrice(ppp);
    EXPECT_DOUBLE_EQ(top, 110.0);
    EXPECT_DOUBLE_EQ(bottom, 90.0);
    const double margins = 300.0 * (chart->Prefs().FLT_CHART_MARGINS[0] + chart->Prefs().FLT_CHART_MARGINS[1]) / 100.0;
    EXPECT_NEAR(ppp, (300.0 - margins) / 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(chart->Bars()[0].GetCloseValue(), 100.0);  // no longer rescaled

    // Back before the split: prices rise by the ratio again.
    doc->SetPlayToDate(COleDateTime(2008, 3, 3, 16, 0, 0));
    chart->CheckSplitAtDate();
    chart->GetTopPrice(top);
    EXPECT_DOUBLE_EQ(top, 220.0);
    EXPECT_DOUBLE_EQ(chart->Bars()[0].GetCloseValue(), 200.0);
}

// The clock on a mid-week split day, at the split bar's time or later that day:
// a weekly or monthly bar began days before, yet it stands at that day, so the
// manual scale falls by the ratio as on a daily chart; the clock going back
// before the split raises it again.
TEST_F(Splits, ManualScaleFollowsAMidWeekSplitInEveryDailyTypeFrame)
{
    for (const int frame : {TIMEFRAME_DAILY, TIMEFRAME_WEEKLY, TIMEFRAME_MONTHLY}) {
        for (const COleDateTime clock : {COleDateTime(2008, 3, 5, 9, 30, 0), COleDateTime(2008, 3, 5, 16, 0, 0)}) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << clock.Format("%Y-%m-%d %H:%M"));
            auto chart = NewChart("IBM");
            chart->MutablePrefs().VAL_CHART_TYPE = frame;
            chart->MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
            chart->SetArea(5, CRect(0, 0, 400, 300));
            *chart->Daily() = {Day(2008, 3, 3, 100, 20000)};
            for (const PriceBar& b : {Day(2008, 3, 4, 102, 20000), Day(2008, 3, 5, 50, 10000), Day(2008, 3, 6, 51, 10000)})
                chart->PendingDaily()[b.GetTimeValue()] = b;
            chart->OnDailyDataReady(false);
            doc->SetPlayToDate(COleDateTime(2008, 3, 4, 16, 0, 0));
            chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
            ASSERT_EQ(chart->Bars()[0].GetTimeValue(), COleDateTime(2008, 3, 3, 9, 30, 0).m_dt);
            chart->SetPriceScale(220.0, 180.0, 5.0);

            doc->SetPlayToDate(clock);
            chart->CheckSplitAtDate();
            double top = 0.0, bottom = 0.0;
            chart->GetTopPrice(top);
            chart->GetBottomPrice(bottom);
            EXPECT_DOUBLE_EQ(top, 110.0);
            EXPECT_DOUBLE_EQ(bottom, 90.0);

            doc->SetPlayToDate(COleDateTime(2008, 3, 4, 16, 0, 0));
            chart->CheckSplitAtDate();
            chart->GetTopPrice(top);
            EXPECT_DOUBLE_EQ(top, 220.0);
        }
    }
}

// A weekly chart's clock steps over the split's Wednesday: the book is told
// of the split all the same, dated at the start of its day, with that day's
// close as traded; the clock moving back tells nothing, and playing the split
// again tells it again without changing anything.
TEST_F(Splits, TheBookIsToldOfASplitTheClockStepsOver)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    *chart->Daily() = {Day(2008, 3, 3, 50, 20000), Day(2008, 3, 4, 51, 20000)};
    for (const PriceBar& b : {Day(2008, 3, 5, 52, 10000), Day(2008, 3, 6, 53, 10000), Day(2008, 3, 10, 54, 10000)})
        chart->PendingDaily()[b.GetTimeValue()] = b;
    chart->OnDailyDataReady(false);
    doc->SetPlayToDate(COleDateTime(2008, 3, 3, 9, 30, 0));
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    chart->CheckSplitAtDate();
    EXPECT_TRUE(doc->m_splitsTold.empty());

    doc->SetPlayToDate(COleDateTime(2008, 3, 10, 9, 30, 0));
    chart->CheckSplitAtDate();
    ASSERT_EQ(doc->m_splitsTold.size(), 1u);
    EXPECT_EQ(doc->m_splitsTold[0].symbol, "IBM");
    EXPECT_EQ(doc->m_splitsTold[0].splitMoment, BookTime(COleDateTime(2008, 3, 5, 0, 0, 0)));
    EXPECT_DOUBLE_EQ(doc->m_splitsTold[0].ratio, 2.0);
    EXPECT_DOUBLE_EQ(doc->m_splitsTold[0].close, 52.0);

    doc->SetPlayToDate(COleDateTime(2008, 3, 3, 9, 30, 0));
    chart->CheckSplitAtDate();
    EXPECT_EQ(doc->m_splitsTold.size(), 1u);
    doc->SetPlayToDate(COleDateTime(2008, 3, 10, 9, 30, 0));
    chart->CheckSplitAtDate();
    EXPECT_EQ(doc->m_splitsTold.size(), 2u);
}

// A split takes effect as its day begins on its exchange's clock, and the
// book hears that moment on its own (New York's): for Tokyo, 14 hours before
// New York's midnight. An order placed the afternoon before on the
// exchange's clock, against the old scale, is rescaled; one placed in the
// split day's morning there, against the new scale, is not.
TEST_F(Splits, TheBookHearsASplitAtTheStartOfItsDayOnTheExchangesClock)
{
    struct Case {
        const char* symbol;
        const char* timeZone;  // empty: New York's
        const char* moment;    // New York's
    } cases[] = {
        {"IBM", "", "2008-03-05 00:00"},
        {"9999.T", "Asia/Tokyo (UTC + 9)", "2008-03-04 10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        doc->m_splitsTold.clear();
        auto chart = NewChart(c.symbol);
        SecurityInfo info = chart->GetSecurity();
        info.m_timeZone = c.timeZone;
        chart->SetSecurity(info);
        const ExchangeCalendar clock = chart->ExchangeClock();
        auto onItsClock = [&](const COleDateTime& t) { return clock.ToNewYork(ExchangeTime(t)).NewYork(); };
        const COleDateTime dayBefore = onItsClock(COleDateTime(2008, 3, 4, 14, 30, 0));
        const COleDateTime itsMorning = onItsClock(COleDateTime(2008, 3, 5, 10, 0, 0));
        doc->SetAccount(std::make_unique<Account>());
        doc->GetAccount()->Reset(false);
        doc->GetAccount()->AddOrder(WorkingBuy(1, c.symbol, 90.0, 100, dayBefore));
        doc->GetAccount()->AddOrder(WorkingBuy(2, c.symbol, 45.0, 100, itsMorning));

        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        *chart->Daily() = {Day(2008, 3, 3, 100, 20000), Day(2008, 3, 4, 101, 20000)};
        for (const PriceBar& b : {Day(2008, 3, 5, 50, 10000), Day(2008, 3, 6, 51, 10000)})
            chart->PendingDaily()[b.GetTimeValue()] = b;
        chart->OnDailyDataReady(false);
        doc->SetPlayToDate(dayBefore);
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        chart->CheckSplitAtDate();
        EXPECT_TRUE(doc->m_splitsTold.empty());

        doc->SetPlayToDate(onItsClock(COleDateTime(2008, 3, 5, 15, 0, 0)));
        chart->CheckSplitAtDate();
        ASSERT_EQ(doc->m_splitsTold.size(), 1u);
        EXPECT_EQ(doc->m_splitsTold[0].splitMoment.NewYork().Format("%Y-%m-%d %H:%M"), c.moment);
        const COleDateTime later(2008, 3, 7, 16, 0, 0);
        EXPECT_EQ(Terms(*doc->GetAccount(), c.symbol, 1, later), std::make_pair(45.0, 200));
        EXPECT_EQ(Terms(*doc->GetAccount(), c.symbol, 2, later), std::make_pair(45.0, 100))
            << "an order of the split's own morning rescaled";
    }
}

} // namespace
