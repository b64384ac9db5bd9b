/*
 * Holds the time axis's calendar to the trading calendar's results, using the latter as the
 * reference instead of fixed expected numbers. Both are built from the same session and asked for
 * weekdays and session minutes between the same pairs of times. One test crosses a sweep of times
 * with several session shapes and both application modes, the other takes dates at the edges of
 * the date range and one marked invalid.
 */
#include "chart/TimeAxisCalendar.h"
#include "foundation/DataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// 30 December 1899 is day zero of COleDateTime, so the value is the time of day alone: 9:30 gives
// about 0.3958.
COleDateTime Clock(int hour, int minute)
{
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

// The raw day number is added because the formatted text stops at whole seconds, while six
// decimals of a day tell times about a tenth of a second apart.
std::string Text(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M:%S") + " (" + std::to_string(t.m_dt) + ")";
}

// Times over three weeks from Thursday 2024-02-29: steps of 2 h 37 min 13 s,
// and each session edge and midnight with a second's rounding on each side.
std::vector<COleDateTime> Sweep()
{
    std::vector<COleDateTime> times;
    const double start = COleDateTime(2024, 2, 29, 0, 0, 0).m_dt;
    // The step is 9433 seconds, which does not divide a day evenly, so the times fall at different
    // clock times from day to day.
    const double step = (2 * 3600 + 37 * 60 + 13) / 86400.0;
    for (double v = start; v < start + 21.0; v += step)
        times.push_back(COleDateTime(v));
    for (int day = 0; day < 9; ++day)
        for (int minute : {0, 8 * 60, 9 * 60 + 30, 16 * 60, 17 * 60, 18 * 60, 23 * 60 + 59})
            for (double s : {-0.6, -0.4, 0.0, 0.4, 0.6, 30.0})
                times.push_back(COleDateTime(start + day + (minute * 60 + s) / 86400.0));
    return times;
}

struct Session {
    COleDateTime start, end;
};

} // namespace

TEST(TimeAxisCalendar, CountsAgreeWithTheTradingCalendar)
{
    // The session through midnight comes in two forms: an end on the same day gives minus one
    // hour, an end on the next day 23 hours. The last session carries a real date and odd seconds,
    // 4 h 30 min 30 s long.
    const std::vector<Session> sessions = {
        {Clock(9, 30), Clock(16, 0)},  // a stock exchange's day
        {Clock(0, 0), Clock(23, 59)},  // round the clock
        {Clock(18, 0), Clock(17, 0)},  // through midnight, of negative length
        {Clock(18, 0), COleDateTime(1899, 12, 31, 17, 0, 0)}, // through midnight, 23 hours
        {Clock(8, 0), Clock(8, 0)},    // no length
        {COleDateTime(2001, 5, 7, 8, 15, 20), COleDateTime(2001, 5, 7, 12, 45, 50)},
    };
    const std::vector<COleDateTime> times = Sweep();
    for (int mode : {0, 1}) {
        // The mode is set before the calendars are built, so both see the same one whether they
        // read it when built or when counting.
        SetAppModeSource([mode] { return mode; });
        for (const Session& s : sessions) {
            const TradingCalendar calendar(s.start, s.end);
            const TimeAxisCalendar axis(s.start, s.end);
            for (size_t i = 0; i < times.size(); i += 3) {
                // Both loops run over the whole list, so the pairs include equal times and a start
                // later than the end.
                for (size_t j = 0; j < times.size(); j += 3) {
                    const COleDateTime& from = times[i];
                    const COleDateTime& to = times[j];
                    ASSERT_EQ(axis.CountWeekdays(from, to), calendar.CountWeekdays(from, to))
                        << Text(from) << " to " << Text(to);
                    ASSERT_EQ(axis.CountSessionMinutes(from, to), calendar.CountSessionMinutes(from, to))
                        << Text(s.start) << " session, " << Text(from) << " to " << Text(to) << ", mode " << mode;
                }
            }
        }
    }
    SetAppModeSource({});
}

TEST(TimeAxisCalendar, OldAndInvalidDatesAreLeftToTheTradingCalendar)
{
    const TradingCalendar calendar(Clock(9, 30), Clock(16, 0));
    const TimeAxisCalendar axis(Clock(9, 30), Clock(16, 0));
    COleDateTime invalid(2024, 1, 1, 0, 0, 0);
    invalid.SetStatus(COleDateTime::invalid);
    // The first date lies before day zero, where the value is negative and the time of day counts
    // away from zero: 10:00 on 28 December 1899 is about -2.417.
    const std::vector<COleDateTime> odd = {COleDateTime(1899, 12, 28, 10, 0, 0), COleDateTime(1899, 12, 31, 12, 0, 0),
                                           COleDateTime(1900, 1, 1, 9, 0, 0), COleDateTime(9999, 12, 31, 12, 0, 0),
                                           invalid};
    const COleDateTime normal(2024, 1, 3, 10, 0, 0);
    // Each odd date is tried at both ends of the span, against an ordinary Wednesday.
    for (const COleDateTime& t : odd) {
        EXPECT_EQ(axis.CountWeekdays(t, normal), calendar.CountWeekdays(t, normal)) << Text(t);
        EXPECT_EQ(axis.CountWeekdays(normal, t), calendar.CountWeekdays(normal, t)) << Text(t);
        EXPECT_EQ(axis.CountSessionMinutes(t, normal), calendar.CountSessionMinutes(t, normal)) << Text(t);
        EXPECT_EQ(axis.CountSessionMinutes(normal, t), calendar.CountSessionMinutes(normal, t)) << Text(t);
    }
}
