// Points of the time axis past either end of the bars agree with the trading
// calendar, and follow changes of the session and of the data mode.
#include "foundation/TradingCalendar.h"
#include "tests/chart/ChartTestSupport.h"

using namespace qrn::test;

namespace {

class ChartTimeAxis : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        chart = NewChart("IBM");
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->SetArea(5, CRect(0, 20, 500, 320));
        for (int& w : chart->MutablePrefs().VAL_CHART_TIC_WIDTHS)
            w = 10;
    }
    // 20 daily bars from Wednesday 2024-01-03.
    void Daily()
    {
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        *chart->Bars() = DailyBars(2024, 1, 3, std::vector<double>(20, 10.0));
    }
    // 5-minute bars from Friday 2024-01-05 09:30 to 16:00.
    void FiveMinute()
    {
        chart->MutablePrefs().VAL_CHART_TYPE = 0;
        chart->Bars()->clear();
        for (COleDateTime t(2024, 1, 5, 9, 30, 0); t < COleDateTime(2024, 1, 5, 16, 0, 0); t += COleDateTimeSpan(5.0 / 1440.0))
            chart->Bars()->push_back(Bar(t, 10, 11, 9, 10));
    }
    COleDateTime First() const { return chart->Bars()->front().GetDate(); }
    COleDateTime Last() const { return chart->Bars()->back().GetDate(); }
    int N() const { return static_cast<int>(chart->Bars()->size()); }
    // Where a time past the last bar lies, `count` slots right of it.
    int PastLast(long count) const { return static_cast<int>(500 + count * 10 - 5); }
    int BeforeFirst(long count) const { return static_cast<int>(500 - (N() - 1) * 10 - count * 10 - 5); }

    std::shared_ptr<CChart> chart;
};

// Times every 7 hours 13 minutes 31 seconds over five weeks either side of the bars, with a
// few next to midnight, so weekends, session edges and rounding to the second all occur.
std::vector<COleDateTime> SweepAround(const COleDateTime& from, const COleDateTime& to)
{
    std::vector<COleDateTime> times;
    const double step = (7 * 3600 + 13 * 60 + 31) / 86400.0;
    for (double v = from.m_dt - 35.0; v < to.m_dt + 35.0; v += step)
        times.push_back(COleDateTime(v));
    for (double day = std::floor(to.m_dt) + 1; day < to.m_dt + 9; ++day)
        for (double s : {-0.6, -0.4, 0.0, 0.4, 0.6})
            times.push_back(COleDateTime(day + s / 86400.0));
    return times;
}

} // namespace

TEST_F(ChartTimeAxis, DailyPointsOutsideTheBarsCountWeekdaysAsTheCalendarDoes)
{
    Daily();
    const TradingCalendar calendar(chart->GetMarketOpenTime(), chart->GetMarketCloseTime());
    int checked = 0;
    for (const COleDateTime& t : SweepAround(First(), Last())) {
        if (t > Last()) {
            ASSERT_EQ(chart->TimeToPoint(t), PastLast(calendar.CountWeekdays(Last(), t))) << t.Format("%Y-%m-%d %H:%M:%S");
            ++checked;
        } else if (t <= First()) {
            ASSERT_EQ(chart->TimeToPoint(t), BeforeFirst(calendar.CountWeekdays(t, First()))) << t.Format("%Y-%m-%d %H:%M:%S");
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
    // Three weekdays after Tuesday 2024-01-30 is Friday; the weekend after it adds nothing.
    EXPECT_EQ(chart->TimeToPoint(COleDateTime(2024, 2, 2, 12, 0, 0)), PastLast(3));
    EXPECT_EQ(chart->TimeToPoint(COleDateTime(2024, 2, 4, 12, 0, 0)), PastLast(3));
}

TEST_F(ChartTimeAxis, SundaysCountInTheForexMode)
{
    Daily();
    const COleDateTime sunday(2024, 2, 4, 12, 0, 0);
    const int stocks = chart->TimeToPoint(sunday);
    app->SetAppMode(1);
    SetAppModeSource([] { return 1; });
    const int forex = chart->TimeToPoint(sunday);
    SetAppModeSource([] { return ChartHost::DataMode(); });
    EXPECT_EQ(forex - stocks, 2 * 10);
}

TEST_F(ChartTimeAxis, IntradayPointsFollowANewSessionAndTheDataMode)
{
    FiveMinute();
    const COleDateTime monday(2024, 1, 8, 10, 30, 0);
    const TradingCalendar normal(COleDateTime(1899, 12, 30, 9, 30, 0), COleDateTime(1899, 12, 30, 16, 0, 0));
    const int before = chart->TimeToPoint(monday);
    EXPECT_EQ(before, PastLast(normal.CountSessionMinutes(Last(), monday) / 5));
    SecurityInfo info = chart->GetSecurity();
    info.m_marketOpen = COleDateTime(1899, 12, 30, 8, 0, 0);
    info.m_marketClose = COleDateTime(1899, 12, 30, 12, 0, 0);
    chart->SetSecurity(info);
    const TradingCalendar shorter(info.m_marketOpen, info.m_marketClose);
    const int after = chart->TimeToPoint(monday);
    EXPECT_EQ(after, PastLast(shorter.CountSessionMinutes(Last(), monday) / 5));
    EXPECT_NE(after, before);
    // The forex mode trades round the clock.
    app->SetAppMode(1);
    const TradingCalendar roundTheClock(COleDateTime(1899, 12, 30, 0, 0, 0), COleDateTime(1899, 12, 30, 23, 59, 0));
    EXPECT_EQ(chart->TimeToPoint(monday), PastLast(roundTheClock.CountSessionMinutes(Last(), monday) / 5));
    EXPECT_NE(chart->TimeToPoint(monday), after);
    app->SetAppMode(0);
    EXPECT_EQ(chart->TimeToPoint(monday), after);
}

// A session from the evening before to its day's close spans midnight: the
// axis counts it round the clock.
TEST_F(ChartTimeAxis, ASessionFromTheEveningBeforeCountsRoundTheClock)
{
    FiveMinute();
    const COleDateTime monday(2024, 1, 8, 10, 30, 0);
    KeepSessionFromTheEveningBefore(*chart);
    const TradingCalendar roundTheClock(COleDateTime(1899, 12, 30, 0, 0, 0), COleDateTime(1899, 12, 30, 23, 59, 0));
    EXPECT_EQ(chart->TimeToPoint(monday), PastLast(roundTheClock.CountSessionMinutes(Last(), monday) / 5));
}

TEST_F(ChartTimeAxis, BarIndexPastTheBarsFollowsANewSession)
{
    FiveMinute();
    const auto Text = [](const COleDateTime& t) { return t.Format("%Y-%m-%d %H:%M:%S"); };
    const TradingCalendar normal(COleDateTime(1899, 12, 30, 9, 30, 0), COleDateTime(1899, 12, 30, 16, 0, 0));
    EXPECT_EQ(Text(chart->BarIndexToTime(N() + 1)), Text(normal.StepSessionMinutes(Last(), 10)));
    SecurityInfo info = chart->GetSecurity();
    info.m_marketOpen = COleDateTime(1899, 12, 30, 8, 0, 0);
    info.m_marketClose = COleDateTime(1899, 12, 30, 16, 0, 0);
    chart->SetSecurity(info);
    const TradingCalendar earlier(info.m_marketOpen, info.m_marketClose);
    EXPECT_EQ(Text(chart->BarIndexToTime(N() + 1)), Text(earlier.StepSessionMinutes(Last(), 10)));
    EXPECT_NE(Text(chart->BarIndexToTime(N() + 1)), Text(normal.StepSessionMinutes(Last(), 10)));
}
