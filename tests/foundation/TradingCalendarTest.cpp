/*
 * Checks a calendar that steps and counts in weekdays and in session minutes. Its minute axis
 * joins the sessions end to end, leaving out nights and weekends, so one session's end and the
 * next one's start are the same point. Dates are built by Day around one fixed Monday, and the
 * checks pair worked examples with round trips in which stepping and counting must agree. Weekday
 * counts also depend on a process-wide mode, which DataMode sets for the length of a test.
 */
#include "foundation/TradingCalendar.h"

#include "foundation/DataFolder.h"

#include <gtest/gtest.h>

namespace {

// 2005-11-21 was a Monday.
COleDateTime Day(int weekday, int hour = 0, int minute = 0, int weekOffset = 0)
{
    // Whole days are added to the Monday, so Day(kFri, 15, 30, -1) is 4 - 7 = -3 days: Friday the
    // 18th at 15:30.
    return COleDateTime(2005, 11, 21, hour, minute, 0) + COleDateTimeSpan(static_cast<double>(weekday + 7 * weekOffset));
}

// Monday is 0 here, while GetDayOfWeek gives Monday as 2 and Friday as 6.
constexpr int kMon = 0, kTue = 1, kWed = 2, kThu = 3, kFri = 4, kSat = 5, kSun = 6;

TradingCalendar NewYorkSession()
{
    // 30 December 1899 is day zero of COleDateTime, so these values hold a time of day and nothing
    // else.
    return TradingCalendar(COleDateTime(1899, 12, 30, 9, 30, 0), COleDateTime(1899, 12, 30, 16, 0, 0));
}

class DataMode {
public:
    explicit DataMode(int mode) { SetAppModeSource([mode] { return mode; }); }
    // Installs an empty source, not the one that was there before, so two DataModes must not
    // overlap.
    ~DataMode() { SetAppModeSource({}); }
};

::testing::AssertionResult SameMinute(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay() &&
        a.GetHour() == b.GetHour() && a.GetMinute() == b.GetMinute() && a.GetSecond() == b.GetSecond())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.Format("%Y-%m-%d %H:%M:%S") << " is not "
                                         << b.Format("%Y-%m-%d %H:%M:%S");
}

} // namespace

TEST(TradingCalendar, SessionLength)
{
    EXPECT_EQ(TradingCalendar().GetSessionMinutes(), 1440);
    EXPECT_EQ(NewYorkSession().GetSessionMinutes(), 390);
    // An end of 23:59 is taken literally and gives 1439; the default calendar's full day is 1440.
    EXPECT_EQ(TradingCalendar(COleDateTime(1899, 12, 30, 0, 0, 0), COleDateTime(1899, 12, 30, 23, 59, 0))
                  .GetSessionMinutes(),
              1439);
    EXPECT_EQ(TradingCalendar(COleDateTime(), COleDateTime()).GetSessionMinutes(), 0);
}

TEST(TradingCalendar, StepWeekdays)
{
    // From a weekend, the first step forward lands on Monday and the first step back on Friday,
    // while a step of 0 stays put. Wednesday + 7 passes Thursday, Friday and the next five
    // weekdays, ending on Friday of the week after.
    const TradingCalendar cal;
    const struct {
        int from;
        int n;
        int to;
        int toWeek;
    } cases[] = {
        {kFri, 1, kMon, 1},  {kSat, 1, kMon, 1},  {kSun, 1, kMon, 1},  {kSat, -1, kFri, 0},
        {kSun, -1, kFri, 0}, {kWed, 7, kFri, 1},  {kMon, -1, kFri, -1}, {kMon, 10, kMon, 2},
        {kMon, -10, kMon, -2}, {kSat, 0, kSat, 0}, {kSun, 0, kSun, 0},  {kTue, 3, kFri, 0},
        {kThu, -4, kFri, -1},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(SameMinute(cal.StepWeekdays(Day(c.from), c.n), Day(c.to, 0, 0, c.toWeek)))
            << c.from << " + " << c.n;
    EXPECT_TRUE(SameMinute(cal.StepWeekdays(Day(kFri, 14, 35), 1), Day(kMon, 14, 35, 1)));
}

TEST(TradingCalendar, StepWeekdaysLandsOnWeekdaysAndInvertsItself)
{
    const TradingCalendar cal;
    for (int n = -30; n <= 30; ++n) {
        // Weekend starts are left out because they cannot be undone: Saturday + 1 is Monday, and
        // Monday - 1 is Friday.
        for (int from = kMon; from <= kFri; ++from) {
            const COleDateTime there = cal.StepWeekdays(Day(from, 10), n);
            const int dow = there.GetDayOfWeek();
            EXPECT_TRUE(dow >= 2 && dow <= 6) << from << " + " << n;
            EXPECT_TRUE(SameMinute(cal.StepWeekdays(there, -n), Day(from, 10))) << from << " + " << n;
        }
    }
}

TEST(TradingCalendar, StepSessionMinutesWorkedExamples)
{
    const TradingCalendar cal = NewYorkSession();
    // Monday has 60 minutes left after 15:00; the other 60 run from Tuesday's 09:30 to 10:30. The
    // next line does the same backwards: 30 minutes to Monday's start, then 30 back from Friday's
    // 16:00.
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kMon, 15, 0), 120), Day(kTue, 10, 30)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kMon, 10, 0), -60), Day(kFri, 15, 30, -1)));
    // A forward step that ends exactly on a session's end is given as the next session's start,
    // not as 16:00.
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kMon, 9, 30), 390), Day(kTue, 9, 30)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kFri, 15, 0), 60), Day(kMon, 9, 30, 1)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kWed, 12, 0), 0), Day(kWed, 12, 0)));
    // Even a step of 0 moves a time outside the session onto the axis. 09:00 is 30 minutes before
    // the start, so it becomes 30 minutes before the previous day's end; 16:30 is 30 past the end
    // and becomes 30 past the same day's start.
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kTue, 9, 0), 0), Day(kMon, 15, 30)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kTue, 16, 30), 0), Day(kTue, 10, 0)));
    // Before the session on the first of a month: the last day of the month before.
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(COleDateTime(2008, 3, 3, 9, 0, 0), 0),
                           COleDateTime(2008, 3, 2, 15, 30, 0)));
    // The day before is the calendar day before, weekend or not: the previous check lands on a
    // Sunday, and this one on 29 February of a leap year.
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(COleDateTime(2008, 3, 1, 9, 0, 0), 0),
                           COleDateTime(2008, 2, 29, 15, 30, 0)));
}

TEST(TradingCalendar, DefaultCalendarStepsPlainMinutesOnWeekdays)
{
    const TradingCalendar cal;
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kFri, 23, 30), 60), Day(kMon, 0, 30, 1)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kMon, 0, 30), -60), Day(kFri, 23, 30, -1)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kMon, 10, 0), -60), Day(kMon, 9, 0)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kTue, 10, 0), 1440 * 3), Day(kFri, 10, 0)));
}

TEST(TradingCalendar, SessionStepsInvertEachOther)
{
    const TradingCalendar cal = NewYorkSession();
    // The values around 390 put the step just short of, exactly on and just past one whole
    // session.
    for (int n : {1, 29, 30, 60, 389, 390, 391, 1000, 5000}) {
        for (int minute = 0; minute < 390; minute += 37) {
            const COleDateTime t = Day(kWed, 9, 30) + COleDateTimeSpan(0, 0, minute, 0);
            // Stepping back onto a session start gives the previous session's
            // end, the same point of the axis.
            const COleDateTime back = cal.StepSessionMinutes(cal.StepSessionMinutes(t, n), -n);
            if (minute == 0)
                EXPECT_TRUE(SameMinute(back, Day(kTue, 16, 0))) << n;
            else
                EXPECT_TRUE(SameMinute(back, t)) << n << " " << minute;
            // Holds for session starts too, since counting treats the two names of a boundary as
            // one point.
            EXPECT_EQ(cal.CountSessionMinutes(t, cal.StepSessionMinutes(t, n)), n) << n << " " << minute;
        }
    }
}

TEST(TradingCalendar, UnknownSessionStepsAsTheDefaultDay)
{
    // Session times not yet known: both zero, length 0.
    const TradingCalendar cal{COleDateTime(), COleDateTime()};
    // A session of no length has no minutes to step through, so the full 1440-minute day stands in
    // for it.
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kFri, 23, 30), 60), Day(kMon, 0, 30, 1)));
    EXPECT_TRUE(SameMinute(cal.StepSessionMinutes(Day(kMon, 0, 30), -60), Day(kFri, 23, 30, -1)));
    EXPECT_EQ(cal.CountSessionMinutes(Day(kMon, 10, 0), Day(kTue, 10, 0)), 1440);
    const TradingCalendar backwards(COleDateTime(1899, 12, 30, 16, 0, 0), COleDateTime(1899, 12, 30, 9, 30, 0));
    // With the end before the start only a valid result is required, not a particular time.
    EXPECT_EQ(backwards.StepSessionMinutes(Day(kWed, 17, 0), 60).GetStatus(), COleDateTime::valid);
}

TEST(TradingCalendar, CountWeekdaysInStocksMode)
{
    const DataMode stocks(0);
    const TradingCalendar cal;
    // The starting day is not counted, so Monday to Monday is 5. An end on Saturday or Sunday
    // counts as the Friday before it.
    EXPECT_EQ(cal.CountWeekdays(Day(kMon), Day(kMon, 0, 0, 1)), 5);
    EXPECT_EQ(cal.CountWeekdays(Day(kMon), Day(kFri)), 4);
    EXPECT_EQ(cal.CountWeekdays(Day(kMon), Day(kSat)), 4);
    EXPECT_EQ(cal.CountWeekdays(Day(kMon), Day(kSun)), 4);
    EXPECT_EQ(cal.CountWeekdays(Day(kFri), Day(kMon, 0, 0, 1)), 1);
    EXPECT_EQ(cal.CountWeekdays(Day(kWed), Day(kWed, 0, 0, 2)), 10);
    // Only dates matter: an earlier time on the same day still counts 0.
    EXPECT_EQ(cal.CountWeekdays(Day(kTue, 15), Day(kTue, 9)), 0);
    // A weekend start counts from the Friday before.
    EXPECT_EQ(cal.CountWeekdays(Day(kSat), Day(kMon, 0, 0, 1)), 1);
    EXPECT_EQ(cal.CountWeekdays(Day(kSun), Day(kSun)), 0);
}

TEST(TradingCalendar, CountWeekdaysInForexModeKeepsSunday)
{
    const DataMode forex(1);
    const TradingCalendar cal;
    // Ending on Sunday counts the plain 2 days from Friday, yet ending on Monday counts 1, so the
    // count does not always grow with the end date. Saturday still counts as Friday.
    EXPECT_EQ(cal.CountWeekdays(Day(kFri), Day(kSun)), 2);
    EXPECT_EQ(cal.CountWeekdays(Day(kFri), Day(kMon, 0, 0, 1)), 1);
    EXPECT_EQ(cal.CountWeekdays(Day(kMon), Day(kSat)), 4);
}

TEST(TradingCalendar, CountWeekdaysAgreesWithStepping)
{
    const DataMode stocks(0);
    const TradingCalendar cal;
    for (int from = kMon; from <= kFri; ++from)
        for (int n = 0; n < 40; ++n)
            EXPECT_EQ(cal.CountWeekdays(Day(from), cal.StepWeekdays(Day(from), n)), n) << from << " " << n;
}

TEST(TradingCalendar, CountSessionMinutesWorkedExamples)
{
    const DataMode stocks(0);
    const TradingCalendar cal = NewYorkSession();
    // Two weekdays of 390 minutes plus the clock's 60 from 10:00 to 11:00 make 840.
    EXPECT_EQ(cal.CountSessionMinutes(Day(kMon, 10, 0), Day(kWed, 11, 0)), 840);
    EXPECT_EQ(cal.CountSessionMinutes(Day(kMon, 15, 0), Day(kTue, 10, 0)), 90);
    EXPECT_EQ(cal.CountSessionMinutes(Day(kMon, 15, 0), Day(kMon, 10, 0)), -300);
    // An end on an earlier date takes no sessions off; only the clock difference, 11:00 less
    // 10:00, remains. Within one day, as in the line above, the result can be negative.
    EXPECT_EQ(cal.CountSessionMinutes(Day(kTue, 10, 0), Day(kMon, 11, 0)), 60);
    EXPECT_EQ(cal.CountSessionMinutes(Day(kFri, 15, 0), Day(kMon, 10, 0, 1)), 90);
    // A time before the session counts in the previous day's session.
    EXPECT_EQ(cal.CountSessionMinutes(Day(kMon, 10, 0), Day(kTue, 9, 0)),
              cal.CountSessionMinutes(Day(kMon, 10, 0), Day(kMon, 15, 30)));
}

TEST(TradingCalendar, InvalidDatesComeBackUnchanged)
{
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    const TradingCalendar cal = NewYorkSession();
    EXPECT_EQ(cal.StepWeekdays(bad, 3).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(cal.StepSessionMinutes(bad, 3).GetStatus(), COleDateTime::invalid);
    // A count has no invalid value to return, so a bad date gives 0, the same as two equal dates.
    EXPECT_EQ(cal.CountWeekdays(bad, Day(kMon)), 0);
    EXPECT_EQ(cal.CountSessionMinutes(Day(kMon), bad), 0);
}
