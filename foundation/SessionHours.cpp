/*
 * Finds when a session opens and closes and which day a moment belongs to, from one pair of clock
 * times, a trading week and an optional map of told days. The constructor sorts the hours once
 * into whole-day, evening-before or same-day, and the lookups read those flags. OpenOf, CloseOf
 * and TradesOn ask the told days first, TradingDayOf goes by the regular hours alone, and
 * SessionDayFrom combines them.
 */
#include "foundation/SessionHours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kLastSecondOfDay = 86399;
// The days SessionDayFrom looks ahead for a session: the longest an exchange
// keeps closed (two weeks) and the weekends around it.
constexpr int kDaysLookedAhead = 21;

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

SessionHours::SessionHours(const COleDateTime& open, const COleDateTime& close, bool forexPair, TradingWeek week)
    : m_week(forexPair ? TradingWeek::EveryDay() : week)
{
    if (IsValid(open)) {
        m_openHour = std::max(open.GetHour(), 0);
        m_openMinute = std::max(open.GetMinute(), 0);
    }
    if (IsValid(close))
        m_closeSeconds = SecondsOfDay(close);
    const int openMinute = m_openHour * kMinutesPerHour + m_openMinute;
    // Open and close are compared in minutes, so equal minutes mean the whole day whatever the
    // close's seconds. For 19:00 to 17:00 the close minute 1020 is below the open minute 1140, so
    // the session opens the evening before.
    m_wholeDay = forexPair || !IsValid(open) || !IsValid(close) || m_closeSeconds / kSecondsPerMinute == openMinute;
    m_eveningBefore = !m_wholeDay && m_closeSeconds / kSecondsPerMinute < openMinute;
}

SessionHours SessionHours::WithToldDays(std::shared_ptr<const ToldDays> days) const
{
    SessionHours hours = *this;
    // An empty map is kept as null, so ToldOf has a single test for nothing told.
    hours.m_told = days && !days->empty() ? std::move(days) : nullptr;
    return hours;
}

const ToldDay* SessionHours::ToldOf(const COleDateTime& day) const
{
    if (!m_told)
        return nullptr;
    const auto found = m_told->find(DayNumberOf(day));
    return found == m_told->end() ? nullptr : &found->second;
}

COleDateTime SessionHours::OpenOf(const COleDateTime& day) const
{
    // A told day without a session falls through to the regular hours, so only TradesOn reveals a
    // holiday.
    if (const ToldDay* told = ToldOf(day); told && told->trades)
        return told->open;
    COleDateTime date = day;
    if (m_eveningBefore)
        date.m_dt -= 1.0;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), m_openHour, m_openMinute, 0);
}

COleDateTime SessionHours::CloseOf(const COleDateTime& day) const
{
    if (const ToldDay* told = ToldOf(day); told && told->trades)
        return told->close;
    const int seconds = m_wholeDay ? kLastSecondOfDay : m_closeSeconds;
    return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), seconds / kSecondsPerHour,
                        seconds / kSecondsPerMinute % kMinutesPerHour, seconds % kSecondsPerMinute);
}

bool SessionHours::TradesOn(const COleDateTime& day) const
{
    if (const ToldDay* told = ToldOf(day))
        return told->trades;
    return m_week.TradesOnDay(DayNumberOf(day));
}

COleDateTime SessionHours::TradingDayOf(const COleDateTime& t) const
{
    COleDateTime day = DayOf(t);
    // The close itself still belongs to its day: with a 17:00 close, 17:00:00 stays and 17:00:01
    // moves on. Closed days are not skipped here.
    if (m_eveningBefore && IsValid(t) && SecondsOfDay(t) > m_closeSeconds)
        day.m_dt += 1.0;
    return day;
}

COleDateTime SessionHours::SessionDayFrom(const COleDateTime& t) const
{
    const COleDateTime first = DayOf(t);
    if (!IsValid(t))
        return first;
    // The session that closes on a day opens at the earliest on its eve.
    COleDateTime day = first;
    // The first trading day whose close is not before the moment wins. Told closes count, so after
    // a half day's early close the search moves on to the next session.
    for (int ahead = 0; ahead <= kDaysLookedAhead; ++ahead, day.m_dt += 1.0) {
        if (TradesOn(day) && !(CloseOf(day) < t))
            return day;
    }
    return TradingDayOf(t);
}
