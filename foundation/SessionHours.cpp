#include "foundation/SessionHours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

bool IsValid(const COleDateTime& t)
{
    return t.GetStatus() == COleDateTime::valid;
}

int SecondsOfDay(const COleDateTime& t)
{
    return t.GetHour() * kSecondsPerHour + t.GetMinute() * kSecondsPerMinute + t.GetSecond();
}

COleDateTime DayOf(const COleDateTime& t)
{
    COleDateTime day;
    day.m_dt = std::floor(t.m_dt);
    return day;
}

} // namespace

SessionHours::SessionHours(const COleDateTime& open, const COleDateTime& close, bool forexPair)
{
    if (IsValid(open)) {
        m_openHour = std::max(open.GetHour(), 0);
        m_openMinute = std::max(open.GetMinute(), 0);
    }
    if (IsValid(close))
        m_closeSeconds = SecondsOfDay(close);
    m_eveningBefore = !forexPair && IsValid(open) && IsValid(close) &&
                      m_closeSeconds / kSecondsPerMinute < m_openHour * 60 + m_openMinute;
}

COleDateTime SessionHours::OpenOf(const COleDateTime& day) const
{
    COleDateTime date = day;
    if (m_eveningBefore)
        date.m_dt -= 1.0;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), m_openHour, m_openMinute, 0);
}

COleDateTime SessionHours::TradingDayOf(const COleDateTime& t) const
{
    COleDateTime day = DayOf(t);
    if (m_eveningBefore && IsValid(t) && SecondsOfDay(t) > m_closeSeconds)
        day.m_dt += 1.0;
    return day;
}
