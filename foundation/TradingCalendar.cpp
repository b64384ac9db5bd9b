#include "foundation/TradingCalendar.h"

#include "foundation/DataFolder.h"

#include <cmath>

namespace {

constexpr int kMinutesPerDay = 1440;

// Whole minutes of a span: half a second added in the span's own direction,
// then truncated toward zero.
int WholeMinutes(const COleDateTimeSpan& span)
{
    const double days = span.m_span;
    return static_cast<int>(std::trunc((days + std::copysign(kHalfSecond, days)) * kMinutesPerDay));
}

// Whole days between two midnights.
int WholeDays(const COleDateTimeSpan& span)
{
    return static_cast<int>(std::lround(span.m_span));
}

COleDateTime AddDays(const COleDateTime& t, int days)
{
    return t + COleDateTimeSpan(static_cast<double>(days));
}

COleDateTime AddMinutes(const COleDateTime& t, int minutes)
{
    return t + COleDateTimeSpan(static_cast<double>(minutes) / kMinutesPerDay);
}

// t's date at the given clock time (seconds 0).
COleDateTime AtClock(const COleDateTime& t, const COleDateTime& clock)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), clock.GetHour(), clock.GetMinute(), 0);
}

COleDateTime Midnight(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

// The time of day of t on one fixed day, so that times of day compare.
COleDateTime TimeOfDay(const COleDateTime& t)
{
    return COleDateTime(2005, 11, 23, t.GetHour(), t.GetMinute(), t.GetSecond());
}

} // namespace

TradingCalendar::TradingCalendar()
{
    m_sessionStart.m_dt = 0.0;
    m_sessionEnd.m_dt = 0.0;
    LearnDayNumbers();
}

TradingCalendar::TradingCalendar(COleDateTime sessionStart, COleDateTime sessionEnd)
    : m_sessionMinutes(WholeMinutes(sessionEnd - sessionStart)), m_sessionStart(sessionStart), m_sessionEnd(sessionEnd)
{
    LearnDayNumbers();
}

void TradingCalendar::LearnDayNumbers()
{
    // 18 to 21 November 2005 were a Friday, Saturday, Sunday and Monday.
    m_friday = COleDateTime(2005, 11, 18, 0, 0, 0).GetDayOfWeek();
    m_saturday = COleDateTime(2005, 11, 19, 0, 0, 0).GetDayOfWeek();
    m_sunday = COleDateTime(2005, 11, 20, 0, 0, 0).GetDayOfWeek();
    m_monday = COleDateTime(2005, 11, 21, 0, 0, 0).GetDayOfWeek();
}

int TradingCalendar::StepSessionLength() const
{
    return m_sessionMinutes > 0 ? m_sessionMinutes : m_minutesPerDay;
}

COleDateTime TradingCalendar::AtStartOfSession(const COleDateTime& day) const
{
    return AtClock(day, m_sessionStart);
}

// The end of the session that starts on t's day. A session whose end is not
// later on the clock than its start runs round the clock and ends when the
// next one starts.
COleDateTime TradingCalendar::AtEndOfSession(const COleDateTime& day) const
{
    if (m_sessionMinutes <= 0 || MinutesOfDay(m_sessionEnd) <= MinutesOfDay(m_sessionStart))
        return AddMinutes(AtStartOfSession(day), StepSessionLength());
    return AtClock(day, m_sessionEnd);
}

// A time before its day's session start belongs to the previous day's
// session: that many minutes before the previous day's session end.
COleDateTime TradingCalendar::MoveBeforeStartIntoPreviousSession(const COleDateTime& t,
                                                                 const COleDateTime& sessionStart) const
{
    const COleDateTime previousEnd = AtClock(AddDays(t, -1), m_sessionEnd);
    return previousEnd - (sessionStart - t);
}

COleDateTime TradingCalendar::StepWeekdays(COleDateTime date, int n) const
{
    if (n == 0 || date.GetStatus() != COleDateTime::valid)
        return date;
    const int d = date.GetDayOfWeek();
    const bool weekend = (d == m_saturday || d == m_sunday);
    if (n > 0) {
        const COleDateTime monday = AddDays(date, d == m_sunday ? -6 : -(d - m_monday));
        const int steps = n + (weekend ? 4 : d - m_monday);
        return AddDays(monday, (steps / 5) * 7 + steps % 5);
    }
    int shift = m_friday - d; // Monday to Friday: forward to Friday
    if (d == m_saturday)
        shift = -1;
    else if (d == m_sunday)
        shift = -2;
    const COleDateTime friday = AddDays(date, shift);
    const int steps = -n + (weekend ? -1 : m_friday - d);
    return AddDays(friday, -((steps / 5) * 7 + steps % 5));
}

COleDateTime TradingCalendar::StepSessionMinutes(COleDateTime t, int n) const
{
    if (t.GetStatus() != COleDateTime::valid)
        return t;
    const int length = StepSessionLength();

    const COleDateTime start = AtStartOfSession(t);
    const COleDateTime end = AtClock(t, m_sessionEnd);
    if (t < start)
        t = MoveBeforeStartIntoPreviousSession(t, start);
    if (t > end)
        t = AtStartOfSession(t) + (t - end);
    if (n == 0)
        return t;

    if (n > 0) {
        const COleDateTime sessionStart = AtStartOfSession(t);
        const long long minutes = static_cast<long long>(n) + WholeMinutes(t - sessionStart);
        const int days = static_cast<int>(minutes / length);
        const int rest = static_cast<int>(minutes % length);
        return AddMinutes(StepWeekdays(sessionStart, days), rest);
    }
    const COleDateTime sessionStart = AtStartOfSession(t);
    const COleDateTime sessionEnd = AtEndOfSession(t);
    const long long minutes = -static_cast<long long>(n) + WholeMinutes(sessionEnd - t);
    const int days = static_cast<int>(minutes / length);
    const int rest = static_cast<int>(minutes % length);
    // The end of the session `days` weekdays back, less the rest.
    return AddMinutes(StepWeekdays(sessionStart, -days), WholeMinutes(sessionEnd - sessionStart) - rest);
}

int TradingCalendar::CountWeekdays(COleDateTime from, COleDateTime to) const
{
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid)
        return 0;
    from = Midnight(from);
    to = Midnight(to);
    // A weekend start counts as the Friday before it, where stepping puts it.
    if (from.GetDayOfWeek() == m_saturday)
        from = AddDays(from, -1);
    else if (from.GetDayOfWeek() == m_sunday)
        from = AddDays(from, -2);
    const int a = from.GetDayOfWeek() - m_monday;

    const int days = WholeDays(to - from);
    const int d = days + a;
    int w = (d / 7) * 5 + d % 7;
    const int toDay = to.GetDayOfWeek();
    if (toDay == m_saturday)
        w -= 1;
    if (toDay == m_sunday && GetSettingsAppMode() == 0)
        w -= 2;
    return w - a;
}

int TradingCalendar::CountSessionMinutes(COleDateTime from, COleDateTime to) const
{
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid)
        return 0;
    const int length = StepSessionLength();

    // A time before its day's session start counts in the previous day's session.
    COleDateTime toStart = AtStartOfSession(to);
    if (to < toStart) {
        to = MoveBeforeStartIntoPreviousSession(to, toStart);
        toStart = AtStartOfSession(to);
    }
    int days = CountWeekdays(from, to);
    if (days < 0)
        days = 0;

    int minutes = 0;
    if (TimeOfDay(from) > TimeOfDay(to)) {
        days -= 1;
        minutes = WholeMinutes(AtEndOfSession(from) - from) + WholeMinutes(to - toStart);
    } else {
        minutes = WholeMinutes(TimeOfDay(to) - TimeOfDay(from));
    }
    return days * length + minutes;
}
