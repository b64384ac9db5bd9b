/*
 * Checks how a chart moves a moment through trading time. StepTimeForward and StepTimeBack change
 * their argument by a span while skipping closed hours, and IsMarketOpenAt answers whether the
 * market is open and moves a closed time on to the next opening. Because the argument is changed
 * in place, the tests keep a copy or build a fresh time wherever the old value matters. Stock
 * hours are checked in New York time; forex hours are checked in UTC, with a conversion on the way
 * in and out.
 */
#include "foundation/TimeZoneConverter.h"
#include "tests/chart/ChartTestSupport.h"

using namespace qrn::test;

namespace {
const COleDateTimeSpan kHalfHour(0, 0, 30, 0);

// Seconds are not compared.
void ExpectTime(const COleDateTime& t, int y, int mo, int d, int h, int mi)
{
    EXPECT_EQ(t.GetYear(), y);
    EXPECT_EQ(t.GetMonth(), mo);
    EXPECT_EQ(t.GetDay(), d);
    EXPECT_EQ(t.GetHour(), h);
    EXPECT_EQ(t.GetMinute(), mi);
}
} // namespace

using ChartSteps = ChartFixture;

TEST_F(ChartSteps, ForwardWithinAndPastTheSession)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = 3;  // intraday
    COleDateTime t(2008, 3, 14, 15, 45, 0);  // a Friday
    chart->StepTimeForward(t, kHalfHour);
    // A step begun before the 16:00 close may end after it: 15:45 plus 30 minutes stays at 16:15.
    ExpectTime(t, 2008, 3, 14, 16, 15);
    t = COleDateTime(2008, 3, 14, 16, 30, 0);
    chart->StepTimeForward(t, kHalfHour);
    // A step begun after the close counts from the next weekday's open: 09:30 on Monday plus 30
    // minutes gives 10:00.
    ExpectTime(t, 2008, 3, 17, 10, 0);
    t = COleDateTime(2008, 3, 12, 16, 30, 0);  // a Wednesday
    chart->StepTimeForward(t, kHalfHour);
    ExpectTime(t, 2008, 3, 13, 10, 0);
}

TEST_F(ChartSteps, BackFromMondayOpen)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = 3;
    COleDateTime t(2008, 3, 17, 9, 30, 0);
    chart->StepTimeBack(t, kHalfHour);
    // Going back from the open crosses the weekend and lands on Friday at 16:30, the same moment
    // from which a forward step reaches Monday 10:00.
    ExpectTime(t, 2008, 3, 14, 16, 30);
    t = COleDateTime(2008, 3, 17, 11, 0, 0);
    chart->StepTimeBack(t, kHalfHour);
    ExpectTime(t, 2008, 3, 17, 10, 30);
}

TEST_F(ChartSteps, ForexClosedOnSaturdayOpensSundayEvening)
{
    auto chart = NewChart("EURUSD");
    COleDateTime t = ConvertUtcToNewYork(COleDateTime(2008, 3, 15, 12, 0, 0));
    EXPECT_FALSE(chart->IsMarketOpenAt(t));
    const COleDateTime u = ConvertNewYorkToUtc(t);
    ExpectTime(u, 2008, 3, 16, 21, 0);

    // Friday 20:30 UTC already belongs to the weekend, so it moves to the same Sunday 21:00 UTC as
    // Saturday noon does.
    COleDateTime friday = ConvertUtcToNewYork(COleDateTime(2008, 3, 14, 20, 30, 0));
    EXPECT_FALSE(chart->IsMarketOpenAt(friday));
    ExpectTime(ConvertNewYorkToUtc(friday), 2008, 3, 16, 21, 0);

    // The opening minute itself is open, and an open time must come back unchanged.
    COleDateTime sunday = ConvertUtcToNewYork(COleDateTime(2008, 3, 16, 21, 0, 0));
    const COleDateTime before = sunday;
    EXPECT_TRUE(chart->IsMarketOpenAt(sunday));
    EXPECT_EQ(sunday, before);
}

TEST_F(ChartSteps, ForexWednesdayOpenExceptAtNewYear)
{
    auto chart = NewChart("EURUSD");
    COleDateTime t = ConvertUtcToNewYork(COleDateTime(2008, 3, 12, 3, 17, 0));
    const COleDateTime before = t;
    EXPECT_TRUE(chart->IsMarketOpenAt(t));
    EXPECT_EQ(t, before);

    // The answer here is true, yet the time still moves, to 2 January 02:00 UTC. A caller can't
    // take true to mean that its time was left alone.
    COleDateTime newYear = ConvertUtcToNewYork(COleDateTime(2008, 12, 31, 12, 0, 0));  // a Wednesday
    EXPECT_TRUE(chart->IsMarketOpenAt(newYear));
    ExpectTime(ConvertNewYorkToUtc(newYear), 2009, 1, 2, 2, 0);

    COleDateTime christmas = ConvertUtcToNewYork(COleDateTime(2008, 12, 25, 12, 0, 0));
    EXPECT_FALSE(chart->IsMarketOpenAt(christmas));
    ExpectTime(ConvertNewYorkToUtc(christmas), 2008, 12, 26, 7, 0);
}

TEST_F(ChartSteps, StockSessionFollowsDaylightSaving)
{
    auto chart = NewChart("IBM");  // default session 09:30 to 16:00 New York
    // January has standard time and July daylight time; the session must stay at 09:30 to 16:00 on
    // New York's clock in both. The 16th is a Wednesday in both months, so the next open is simply
    // the 17th. The close is inclusive: 16:00 is open, 16:01 is not.
    for (int month : {1, 7}) {
        COleDateTime open(2008, month, 16, 9, 30, 0);
        EXPECT_TRUE(chart->IsMarketOpenAt(open)) << month;
        COleDateTime close(2008, month, 16, 16, 0, 0);
        EXPECT_TRUE(chart->IsMarketOpenAt(close)) << month;
        COleDateTime after(2008, month, 16, 16, 1, 0);
        EXPECT_FALSE(chart->IsMarketOpenAt(after)) << month;
        ExpectTime(after, 2008, month, 17, 9, 30);
    }
}

TEST_F(ChartSteps, StockBeforeTheOpenMovesToThatDaysOpen)
{
    auto chart = NewChart("IBM");
    COleDateTime t(2008, 3, 12, 7, 0, 0);
    EXPECT_FALSE(chart->IsMarketOpenAt(t));
    ExpectTime(t, 2008, 3, 12, 9, 30);
    COleDateTime friday(2008, 3, 14, 17, 0, 0);
    EXPECT_FALSE(chart->IsMarketOpenAt(friday));
    ExpectTime(friday, 2008, 3, 17, 9, 30);
    COleDateTime saturday(2008, 3, 15, 12, 0, 0);
    EXPECT_FALSE(chart->IsMarketOpenAt(saturday));
    ExpectTime(saturday, 2008, 3, 17, 9, 30);
}

TEST_F(ChartSteps, EveryClosedTimeMovesForward)
{
    auto chart = NewChart("IBM");
    // Seven minutes shares no factor with the 1440 minutes of a day, so the 1440 samples of this
    // week hit each minute of the day once, spread over the weekdays and the weekend.
    for (int minute = 0; minute < 7 * 24 * 60; minute += 7) {
        COleDateTime t = COleDateTime(2008, 3, 9, 0, 0, 0) + COleDateTimeSpan(minute / 1440.0);
        const COleDateTime before = t;
        // The move must be strictly forward: a closed time left where it is would keep a caller
        // that repeats the question from ever getting on.
        if (!chart->IsMarketOpenAt(t))
            ASSERT_GT(t, before) << minute;
        else
            ASSERT_EQ(t, before) << minute;
    }
}

namespace {

// For an open time, `next` is left empty and is not read.
struct EveningCase {
    const char* name;
    COleDateTime at;
    bool open;
    COleDateTime next;  // where a closed time moves
};

} // namespace

TEST_F(ChartSteps, ASessionFromTheEveningBeforeOpensOnTheEveOfEachWeekday)
{
    auto chart = NewChart("ES");
    // The open hour (19) is now later than the close hour (17), so a session belongs to the
    // weekday on which it ends.
    KeepSessionFromTheEveningBefore(*chart);
    EXPECT_FALSE(chart->HasDefaultSession());
    EXPECT_EQ(chart->GetMarketOpenTime().GetHour(), 19);
    EXPECT_EQ(chart->GetMarketCloseTime().GetHour(), 17);
    EXPECT_TRUE(chart->GetSessionHours().OpensTheEveningBefore());

    const COleDateTime sundayOpen(2008, 3, 16, 19, 0, 0);
    // Monday's session runs from Sunday 19:00 to Monday 17:00, both ends included. After that
    // close the wait is short, from 17:30 to 19:00 the same day. Friday evening would belong to
    // Saturday, which has no session, so it waits until Sunday 19:00.
    const EveningCase cases[] = {
        {"Sunday evening trades for Monday", COleDateTime(2008, 3, 16, 20, 0, 0), true, {}},
        {"Sunday's open", sundayOpen, true, {}},
        {"Monday noon", COleDateTime(2008, 3, 17, 12, 0, 0), true, {}},
        {"Monday's close", COleDateTime(2008, 3, 17, 17, 0, 0), true, {}},
        {"after Monday's close", COleDateTime(2008, 3, 17, 17, 30, 0), false, COleDateTime(2008, 3, 17, 19, 0, 0)},
        {"Sunday before the open", COleDateTime(2008, 3, 16, 18, 0, 0), false, sundayOpen},
        {"after Friday's close", COleDateTime(2008, 3, 14, 17, 30, 0), false, sundayOpen},
        {"Friday evening, no Saturday session", COleDateTime(2008, 3, 14, 20, 0, 0), false, sundayOpen},
        {"Saturday", COleDateTime(2008, 3, 15, 12, 0, 0), false, sundayOpen},
    };
    for (const EveningCase& c : cases) {
        // A copy, because the call may move it and the row's own time is needed for the
        // comparison.
        COleDateTime t = c.at;
        EXPECT_EQ(chart->IsMarketOpenAt(t), c.open) << c.name;
        EXPECT_EQ(t, c.open ? c.at : c.next) << c.name;
    }
}
