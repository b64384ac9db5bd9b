/*
 * Works out closes from two sources: the session told for a trading day, or else the regular times
 * kept as seconds since midnight. CloseOf makes that choice for FirstDayClosingFrom and HasClosed,
 * while SessionDayFrom makes it itself because it needs the open too.
 */
#include "account/SessionClose.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;

COleDateTime DayOf(const COleDateTime& t)
{
    COleDateTime day;
    day.m_dt = std::floor(t.m_dt);
    return day;
}

// The next calendar day, with weekends and holidays not skipped.
COleDateTime NextDay(const COleDateTime& day)
{
    COleDateTime next = day;
    next.m_dt += 1.0;
    return next;
}

// A time that is not valid counts as midnight.
int SecondsOfDay(const COleDateTime& t)
{
    if (t.GetStatus() != COleDateTime::valid)
        return 0;
    return t.GetHour() * kSecondsPerHour + t.GetMinute() * kSecondsPerMinute + t.GetSecond();
}

} // namespace

SessionClose::SessionClose(const COleDateTime& openTime, const COleDateTime& closeTime, const COleDateTime& exchangeNow,
                           SessionHours told)
    : m_told(std::move(told)), m_openSeconds(SecondsOfDay(openTime)), m_closeSeconds(SecondsOfDay(closeTime)),
      m_now(exchangeNow)
{
}

COleDateTime SessionClose::CloseOf(const COleDateTime& day) const
{
    const COleDateTime date = DayOf(day);
    if (const ToldDay* told = m_told.ToldOf(date); told && told->trades)
        return told->close;
    // 58530 seconds give hour 16, minute 975 % 60 = 15 and second 30.
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), m_closeSeconds / kSecondsPerHour,
                        m_closeSeconds / kSecondsPerMinute % kMinutesPerHour, m_closeSeconds % kSecondsPerMinute);
}

COleDateTime SessionClose::FirstDayClosingFrom(const COleDateTime& time) const
{
    const COleDateTime day = DayOf(time);
    return time > CloseOf(day) ? NextDay(day) : day;
}

COleDateTime SessionClose::SessionDayFrom(const COleDateTime& time) const
{
    const COleDateTime day = DayOf(time);
    if (const ToldDay* told = m_told.ToldOf(day); told && told->trades)
        return !(time < told->open) && !(time > told->close) ? day : NextDay(day);
    const int second = SecondsOfDay(time);
    // With open 64800 (18:00) and close 61200 (17:00), 16:00 stays on its day while 17:30 and
    // 18:30 go to the next.
    if (m_openSeconds < m_closeSeconds)
        return second >= m_openSeconds && second <= m_closeSeconds ? day : NextDay(day);
    // A session over midnight: from its open it is the next day's.
    return second <= m_closeSeconds ? day : NextDay(day);
}

// The closing moment itself counts as closed; without a valid present moment no day has closed.
bool SessionClose::HasClosed(const COleDateTime& day) const
{
    return m_now.GetStatus() == COleDateTime::valid && !(m_now < CloseOf(day));
}
