#include "chart/TimeAxisCalendar.h"

#include "foundation/DataFolder.h"
#include "foundation/TradingCalendar.h"

#include <cmath>

namespace {

constexpr long kSecondsPerDay = 86400;
constexpr int kMinutesPerDay = 1440;

// 1 Sunday ... 7 Saturday; day 0 (1899-12-30) was a Saturday.
int Weekday(long day)
{
    return static_cast<int>(((day % 7) + 13) % 7) + 1;
}

// Whole minutes of a span in days: half a second added in the span's own
// direction, then truncated toward zero.
int WholeMinutes(double days)
{
    return static_cast<int>(std::trunc((days + std::copysign(kHalfSecond, days)) * kMinutesPerDay));
}

// The day on which the trading calendar compares times of day.
long TimeOfDayDay()
{
    static const long day = static_cast<long>(COleDateTime(2005, 11, 23, 0, 0, 0).m_dt);
    return day;
}

long ClockSeconds(const COleDateTime& clock)
{
    return clock.GetHour() * 3600L + clock.GetMinute() * 60L;
}

} // namespace

TimeAxisCalendar::TimeAxisCalendar(COleDateTime sessionStart, COleDateTime sessionEnd)
    : m_calendar(sessionStart, sessionEnd),
      m_startSeconds(ClockSeconds(sessionStart)),
      m_endSeconds(ClockSeconds(sessionEnd))
{
    const int minutes = m_calendar.GetSessionMinutes();
    m_length = minutes > 0 ? minutes : kMinutesPerDay;
    m_endsAfterLength = minutes <= 0 || m_endSeconds <= m_startSeconds;
}

// Day and second as the date's parts read them (to the nearest second);
// false outside the days this class works out itself.
bool TimeAxisCalendar::SplitFast(DATE dt, Split& out)
{
    if (!(dt >= 2.0 && dt < COleDateTime::kMaxDate - 2.0))
        return false;
    const long long total = static_cast<long long>(dt * kSecondsPerDay + 0.5);
    out.day = static_cast<long>(total / kSecondsPerDay);
    out.seconds = static_cast<long>(total % kSecondsPerDay);
    return true;
}

DATE TimeAxisCalendar::AtClock(long day, long clockSeconds)
{
    return static_cast<double>(day) + static_cast<double>(clockSeconds) / kSecondsPerDay;
}

DATE TimeAxisCalendar::EndOfSession(const Split& day) const
{
    if (m_endsAfterLength)
        return AtClock(day.day, m_startSeconds) + static_cast<double>(m_length) / kMinutesPerDay;
    return AtClock(day.day, m_endSeconds);
}

int TimeAxisCalendar::CountWeekdaysByDay(long fromDay, long toDay)
{
    // A weekend start counts as the Friday before it.
    if (Weekday(fromDay) == kSaturday)
        fromDay -= 1;
    else if (Weekday(fromDay) == kSunday)
        fromDay -= 2;
    const int a = Weekday(fromDay) - kMonday;
    const int d = static_cast<int>(toDay - fromDay) + a;
    int w = (d / 7) * 5 + d % 7;
    const int toWeekday = Weekday(toDay);
    if (toWeekday == kSaturday)
        w -= 1;
    if (toWeekday == kSunday && GetSettingsAppMode() == 0)
        w -= 2;
    return w - a;
}

int TimeAxisCalendar::CountWeekdays(const COleDateTime& from, const COleDateTime& to) const
{
    Split f, t;
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid ||
        !SplitFast(from.m_dt, f) || !SplitFast(to.m_dt, t))
        return m_calendar.CountWeekdays(from, to);
    return CountWeekdaysByDay(f.day, t.day);
}

int TimeAxisCalendar::CountSessionMinutes(const COleDateTime& from, const COleDateTime& to) const
{
    Split f, t;
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid ||
        !SplitFast(from.m_dt, f) || !SplitFast(to.m_dt, t))
        return m_calendar.CountSessionMinutes(from, to);

    // A time before its day's session start counts in the previous day's session.
    DATE toValue = to.m_dt;
    DATE toStart = AtClock(t.day, m_startSeconds);
    if (toValue < toStart) {
        Split previous;
        if (!SplitFast(toValue - 1.0, previous))
            return m_calendar.CountSessionMinutes(from, to);
        toValue = AtClock(previous.day, m_endSeconds) - (toStart - toValue);
        if (!SplitFast(toValue, t))
            return m_calendar.CountSessionMinutes(from, to);
        toStart = AtClock(t.day, m_startSeconds);
    }
    int days = CountWeekdaysByDay(f.day, t.day);
    if (days < 0)
        days = 0;

    int minutes = 0;
    if (f.seconds > t.seconds) {
        days -= 1;
        minutes = WholeMinutes(EndOfSession(f) - from.m_dt) + WholeMinutes(toValue - toStart);
    } else {
        minutes = WholeMinutes(AtClock(TimeOfDayDay(), t.seconds) - AtClock(TimeOfDayDay(), f.seconds));
    }
    return days * m_length + minutes;
}
