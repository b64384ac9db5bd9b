// The trading calendar of a chart's time axis, with the two counts that the
// axis needs for every point past either end of the bars worked out on day
// numbers and seconds instead of date parts. Each gives what
// TradingCalendar gives for the same session; times near the ends of the
// date range or before 1900 are left to TradingCalendar itself.
#pragma once

#include "foundation/TradingCalendar.h"
#include "platform/core/OleDateTime.h"

class TimeAxisCalendar {
public:
    TimeAxisCalendar() = default; // round the clock, as TradingCalendar()
    TimeAxisCalendar(COleDateTime sessionStart, COleDateTime sessionEnd);

    const TradingCalendar& Calendar() const { return m_calendar; }

    int CountWeekdays(const COleDateTime& from, const COleDateTime& to) const;
    int CountSessionMinutes(const COleDateTime& from, const COleDateTime& to) const;

private:
    struct Split {
        long day = 0;     // day number (0 is 1899-12-30)
        long seconds = 0; // second of the day
    };
    static bool SplitFast(DATE dt, Split& out);
    static int CountWeekdaysByDay(long fromDay, long toDay);
    // The time on a day at a clock time given in seconds.
    static DATE AtClock(long day, long clockSeconds);
    DATE EndOfSession(const Split& day) const;

    TradingCalendar m_calendar;
    long m_startSeconds = 0;
    long m_endSeconds = 0;
    int m_length = 1440;            // session minutes per day for counting
    bool m_endsAfterLength = true;  // the session ends its length after its start
};
