// Date arithmetic of a chart's time axis: daily axes step over weekdays only
// (weekends take no room), intraday axes over the minutes of the daily
// trading session only (nights and weekends take no room).
#pragma once

#include "platform/core/OleDateTime.h"

#include <cstdint>

// Half a second in days.
inline constexpr double kHalfSecond = 0.5 / 86400.0;
// The days of the week as COleDateTime::GetDayOfWeek counts them.
enum : int { kSunday = 1, kMonday = 2, kFriday = 6, kSaturday = 7 };

// Minutes since midnight on the clock (seconds ignored).
inline int MinutesOfDay(const COleDateTime& t)
{
    return t.GetHour() * 60 + t.GetMinute();
}

class TradingCalendar {
public:
    // A 1,440-minute session from 00:00; used where only weekdays count.
    TradingCalendar();
    // A session from start to end on the clock (hours and minutes used; the
    // session length is the whole minutes between the two values). A length
    // of 0 or less steps session minutes like the default 1,440-minute day.
    TradingCalendar(COleDateTime sessionStart, COleDateTime sessionEnd);

    // The date moved by n weekdays (Monday to Friday); a weekend day lies
    // between the Friday before and the Monday after it. Time of day kept.
    COleDateTime StepWeekdays(COleDateTime date, int n) const;
    // The time moved by n minutes of the daily session.
    COleDateTime StepSessionMinutes(COleDateTime t, int n) const;
    // Weekdays after `from` up to and including `to` (times of day ignored).
    int CountWeekdays(COleDateTime from, COleDateTime to) const;
    // Session minutes from one time to the other.
    int CountSessionMinutes(COleDateTime from, COleDateTime to) const;

    int GetSessionMinutes() const { return m_sessionMinutes; }

private:
    void LearnDayNumbers();
    // Session minutes per day for stepping: M, or the default day when M is
    // 0 or less.
    int StepSessionLength() const;
    COleDateTime AtStartOfSession(const COleDateTime& day) const;
    COleDateTime AtEndOfSession(const COleDateTime& day) const;
    COleDateTime MoveBeforeStartIntoPreviousSession(const COleDateTime& t, const COleDateTime& sessionStart) const;

    std::int32_t m_friday = 6;
    std::int32_t m_saturday = 7;
    std::int32_t m_sunday = 1;
    std::int32_t m_monday = 2;
    std::int32_t m_minutesPerDay = 1440;
    std::int32_t m_sessionMinutes = 1440;
    COleDateTime m_sessionStart;
    COleDateTime m_sessionEnd;
};
