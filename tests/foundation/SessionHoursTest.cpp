/*
 * Checks how session hours turn a moment into a trading day, and a trading day into its open and
 * close. Tables of cases drive the first and third tests: a moment is mapped to a day, and that
 * day is fed back to get the open or close, so both directions must agree. Sessions whose open is
 * later on the clock than their close begin on the previous calendar day, unless they are marked
 * as forex. The last test lays single told days over the regular hours. Results are compared as
 * text, so a failure prints readable dates.
 */
#include "foundation/SessionHours.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Formats to whole seconds, so tiny rounding differences in the floating-point day value do not
// decide a comparison, and the time part shows whether a result is a plain midnight.
std::string Text(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M:%S");
}

// 30 December 1899 is day zero of COleDateTime, so the value holds only the fraction of a day:
// 19:00 is 19/24. The hours under test take their open and close in this form.
COleDateTime Clock(int hour, int minute)
{
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

// A default-constructed COleDateTime is a valid day zero, which would read as midnight, so the
// status has to be set explicitly to express a missing time.
COleDateTime Invalid()
{
    COleDateTime t;
    t.SetStatus(COleDateTime::invalid);
    return t;
}

// One moment under given hours, with the results expected for it. The expected texts carry full
// date and time because the open may fall on the calendar day before the trading day.
struct SessionCase {
    const char* name;
    COleDateTime open;
    COleDateTime close;
    bool forex;
    COleDateTime moment;
    // True in the rows where the open is later than the close and forex is false. The forex row
    // has the same 17:00 to 16:00 clock times as two others, yet expects false.
    bool eveningBefore;
    const char* tradingDay;  // the day the moment trades for
    const char* open_;       // the open of that day's session
};

// These two must stay above the case tables: all are initialised at run time in order of
// definition within this file, and the tables copy their values.
const COleDateTime kCmeOpen = Clock(19, 0);
const COleDateTime kCmeClose = Clock(17, 0);

// Monday 18 March 2024 and the days around it.
const SessionCase kCases[] = {
    {"overnight: Sunday evening trades for Monday", kCmeOpen, kCmeClose, false, COleDateTime(2024, 3, 17, 20, 0, 0),
     true, "2024-03-18 00:00:00", "2024-03-17 19:00:00"},
    {"overnight: Monday's midnight", kCmeOpen, kCmeClose, false, COleDateTime(2024, 3, 18, 0, 0, 0), true,
     "2024-03-18 00:00:00", "2024-03-17 19:00:00"},
    {"overnight: Monday's close still trades for Monday", kCmeOpen, kCmeClose, false,
     COleDateTime(2024, 3, 18, 17, 0, 0), true, "2024-03-18 00:00:00", "2024-03-17 19:00:00"},
    {"overnight: after Monday's close trades for Tuesday", kCmeOpen, kCmeClose, false,
     COleDateTime(2024, 3, 18, 17, 1, 0), true, "2024-03-19 00:00:00", "2024-03-18 19:00:00"},
    {"overnight: Monday's open for Tuesday", kCmeOpen, kCmeClose, false, COleDateTime(2024, 3, 18, 19, 0, 0), true,
     "2024-03-19 00:00:00", "2024-03-18 19:00:00"},
    {"overnight: across a leap month", kCmeOpen, kCmeClose, false, COleDateTime(2024, 3, 1, 9, 0, 0), true,
     "2024-03-01 00:00:00", "2024-02-29 19:00:00"},
    {"overnight: across the year", kCmeOpen, kCmeClose, false, COleDateTime(2023, 12, 31, 18, 0, 0), true,
     "2024-01-01 00:00:00", "2023-12-31 19:00:00"},
    {"told 17:00 to 16:00: before the close", Clock(17, 0), Clock(16, 0), false, COleDateTime(2024, 3, 19, 15, 59, 0),
     true, "2024-03-19 00:00:00", "2024-03-18 17:00:00"},
    {"told 17:00 to 16:00: between close and open", Clock(17, 0), Clock(16, 0), false,
     COleDateTime(2024, 3, 19, 16, 30, 0), true, "2024-03-20 00:00:00", "2024-03-19 17:00:00"},
    {"a day's session: evening", Clock(9, 30), Clock(16, 0), false, COleDateTime(2024, 3, 18, 20, 0, 0), false,
     "2024-03-18 00:00:00", "2024-03-18 09:30:00"},
    {"a day's session: morning", Clock(9, 30), Clock(16, 0), false, COleDateTime(2024, 3, 18, 8, 0, 0), false,
     "2024-03-18 00:00:00", "2024-03-18 09:30:00"},
    // A forex pair's trading day is dated by the day it opens on.
    {"forex 17:00 to 16:00", Clock(17, 0), Clock(16, 0), true, COleDateTime(2024, 3, 18, 20, 0, 0), false,
     "2024-03-18 00:00:00", "2024-03-18 17:00:00"},
    {"no close", Clock(19, 0), Invalid(), false, COleDateTime(2024, 3, 18, 20, 0, 0), false, "2024-03-18 00:00:00",
     "2024-03-18 19:00:00"},
    {"no open", Invalid(), Clock(17, 0), false, COleDateTime(2024, 3, 18, 20, 0, 0), false, "2024-03-18 00:00:00",
     "2024-03-18 00:00:00"},
};

} // namespace

// Walks each case through the whole chain. For Sunday 17 March at 20:00 with hours 19:00 to 17:00,
// the trading day is 18 March and its open is 17 March 19:00. The close itself still belongs to
// the ending day: 17:00 on Monday gives the 18th, 17:01 gives the 19th.
TEST(SessionHours, DatesEachMomentsTradingDayAndItsOpen)
{
    for (const SessionCase& c : kCases) {
        const SessionHours hours(c.open, c.close, c.forex);
        EXPECT_EQ(hours.OpensTheEveningBefore(), c.eveningBefore) << c.name;
        const COleDateTime day = hours.TradingDayOf(c.moment);
        EXPECT_EQ(Text(day), c.tradingDay) << c.name;
        EXPECT_EQ(Text(hours.OpenOf(day)), c.open_) << c.name;
        // The direct route from moment to open must give the same result as going through the
        // trading day above.
        EXPECT_EQ(Text(hours.OpenOfSessionAt(c.moment)), c.open_) << c.name;
        // Any time of the day names the same open.
        EXPECT_EQ(Text(hours.OpenOf(day + COleDateTimeSpan(0, 13, 0, 0))), c.open_) << c.name;
    }
}

// Without any hours given, the day runs from midnight: 23:59 still belongs to the 18th, and asking
// for the open at noon drops the time and gives 00:00.
TEST(SessionHours, ByDefaultTradesEachCalendarDayFromMidnight)
{
    const SessionHours hours;
    EXPECT_FALSE(hours.OpensTheEveningBefore());
    EXPECT_EQ(Text(hours.TradingDayOf(COleDateTime(2024, 3, 18, 23, 59, 0))), "2024-03-18 00:00:00");
    EXPECT_EQ(Text(hours.OpenOf(COleDateTime(2024, 3, 18, 12, 0, 0))), "2024-03-18 00:00:00");
}

namespace {

// Like the cases above, but with a trading week, so that weekends and closed days move the result
// forward.
struct SessionDayCase {
    const char* name;
    COleDateTime open;
    COleDateTime close;
    TradingWeek week;
    COleDateTime moment;
    const char* day;    // the day of the session the moment lies in, else of the next one
    const char* close_; // that session's close
};

// Friday 22 March 2024 and the days around it; Cairo's session (10:00 to
// 14:30) closes Sunday to Thursday.
const SessionDayCase kSessionDayCases[] = {
    {"in Friday's session", Clock(9, 30), Clock(16, 0), TradingWeek::MondayToFriday(),
     COleDateTime(2024, 3, 22, 11, 0, 0), "2024-03-22 00:00:00", "2024-03-22 16:00:00"},
    {"at Friday's close", Clock(9, 30), Clock(16, 0), TradingWeek::MondayToFriday(),
     COleDateTime(2024, 3, 22, 16, 0, 0), "2024-03-22 00:00:00", "2024-03-22 16:00:00"},
    {"before Friday's open", Clock(9, 30), Clock(16, 0), TradingWeek::MondayToFriday(),
     COleDateTime(2024, 3, 22, 1, 30, 0), "2024-03-22 00:00:00", "2024-03-22 16:00:00"},
    {"after Friday's close", Clock(9, 30), Clock(16, 0), TradingWeek::MondayToFriday(),
     COleDateTime(2024, 3, 22, 16, 0, 1), "2024-03-25 00:00:00", "2024-03-25 16:00:00"},
    {"on a Saturday", Clock(9, 30), Clock(16, 0), TradingWeek::MondayToFriday(), COleDateTime(2024, 3, 23, 12, 0, 0),
     "2024-03-25 00:00:00", "2024-03-25 16:00:00"},
    {"the CME after Friday's close", kCmeOpen, kCmeClose, TradingWeek::MondayToFriday(),
     COleDateTime(2024, 3, 22, 18, 30, 0), "2024-03-25 00:00:00", "2024-03-25 17:00:00"},
    {"the CME on Sunday before its open", kCmeOpen, kCmeClose, TradingWeek::MondayToFriday(),
     COleDateTime(2024, 3, 24, 17, 30, 0), "2024-03-25 00:00:00", "2024-03-25 17:00:00"},
    {"the CME on Sunday evening", kCmeOpen, kCmeClose, TradingWeek::MondayToFriday(),
     COleDateTime(2024, 3, 24, 20, 0, 0), "2024-03-25 00:00:00", "2024-03-25 17:00:00"},
    {"Cairo on a Friday", Clock(10, 0), Clock(14, 30), TradingWeek::SundayToThursday(),
     COleDateTime(2024, 3, 22, 12, 0, 0), "2024-03-24 00:00:00", "2024-03-24 14:30:00"},
    {"Cairo on a Sunday", Clock(10, 0), Clock(14, 30), TradingWeek::SundayToThursday(),
     COleDateTime(2024, 3, 24, 12, 0, 0), "2024-03-24 00:00:00", "2024-03-24 14:30:00"},
};

} // namespace

// Unlike the trading day, the session day skips days the week leaves out. Friday's close at
// 16:00:00 still counts as Friday, while one second later the answer is Monday the 25th. A moment
// before the open belongs to the session about to start.
TEST(SessionHours, AMomentOutsideEverySessionBelongsToTheExchangesNextOne)
{
    for (const SessionDayCase& c : kSessionDayCases) {
        const SessionHours hours(c.open, c.close, false, c.week);
        const COleDateTime day = hours.SessionDayFrom(c.moment);
        EXPECT_EQ(Text(day), c.day) << c.name;
        EXPECT_EQ(Text(hours.CloseOf(day)), c.close_) << c.name;
        // The day handed back must itself be a trading day, whatever the starting moment was.
        EXPECT_TRUE(hours.TradesOn(day)) << c.name;
    }
}

TEST(SessionHours, ADayTheMarketDataToldFollowsWhatWasTold)
{
    // Christmas Eve 2024 (a Tuesday) closes at 13:00; Christmas Day trades not.
    auto told = std::make_shared<ToldDays>();
    (*told)[DayNumberOf(COleDateTime(2024, 12, 24, 0, 0, 0))] =
        ToldDay{true, COleDateTime(2024, 12, 24, 9, 30, 0), COleDateTime(2024, 12, 24, 13, 0, 0)};
    (*told)[DayNumberOf(COleDateTime(2024, 12, 25, 0, 0, 0))] = ToldDay{false, {}, {}};
    // The told days are keyed by day number and override the regular hours only for the dates they
    // contain.
    const SessionHours hours = SessionHours(Clock(9, 30), Clock(16, 0), false).WithToldDays(told);
    EXPECT_EQ(Text(hours.CloseOf(COleDateTime(2024, 12, 24, 0, 0, 0))), "2024-12-24 13:00:00");
    // The 23rd has no told entry, so the regular 16:00 close applies.
    EXPECT_EQ(Text(hours.CloseOf(COleDateTime(2024, 12, 23, 0, 0, 0))), "2024-12-23 16:00:00");
    EXPECT_FALSE(hours.TradesOn(COleDateTime(2024, 12, 25, 0, 0, 0)));
    EXPECT_TRUE(hours.TradesOn(COleDateTime(2024, 12, 26, 0, 0, 0)));
    // After the early close, and on the holiday: the next day's session.
    EXPECT_EQ(Text(hours.SessionDayFrom(COleDateTime(2024, 12, 24, 13, 30, 0))), "2024-12-26 00:00:00");
    // The search skips the told holiday: from 24 December at 13:30, past the early close, it
    // passes over the 25th and lands on the 26th. At 12:00 the shortened session is still open, so
    // the 24th stays.
    EXPECT_EQ(Text(hours.SessionDayFrom(COleDateTime(2024, 12, 25, 10, 0, 0))), "2024-12-26 00:00:00");
    EXPECT_EQ(Text(hours.SessionDayFrom(COleDateTime(2024, 12, 24, 12, 0, 0))), "2024-12-24 00:00:00");
}
