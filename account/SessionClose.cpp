#include "account/SessionClose.h"

#include <cmath>

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;

double DayNumber(const COleDateTime& t)
{
    return std::floor(t.m_dt);
}

int SecondsOfDay(const COleDateTime& t)
{
    return t.GetHour() * kSecondsPerHour + t.GetMinute() * kSecondsPerMinute + t.GetSecond();
}

} // namespace

SessionClose::SessionClose(const COleDateTime& closeTime, const COleDateTime& exchangeNow)
    : m_closeSeconds(closeTime.GetStatus() == COleDateTime::valid ? SecondsOfDay(closeTime) : 0), m_now(exchangeNow)
{
}

COleDateTime SessionClose::CloseOf(const COleDateTime& day) const
{
    COleDateTime date;
    date.m_dt = DayNumber(day);
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), m_closeSeconds / kSecondsPerHour,
                        m_closeSeconds / kSecondsPerMinute % kMinutesPerHour, m_closeSeconds % kSecondsPerMinute);
}

COleDateTime SessionClose::FirstDayClosingAfter(const COleDateTime& time) const
{
    COleDateTime day;
    day.m_dt = DayNumber(time);
    if (!(time < CloseOf(day)))
        day.m_dt += 1.0;
    return day;
}

bool SessionClose::HasClosed(const COleDateTime& day) const
{
    return m_now.GetStatus() == COleDateTime::valid && !(m_now < CloseOf(day));
}
