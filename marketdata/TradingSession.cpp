#include "marketdata/TradingSession.h"

namespace {

constexpr long long kSecondsPerDay = 86400;

COleDateTime TimeOfDay(const COleDateTime& t)
{
    COleDateTime timeOfDay;
    timeOfDay.SetTime(t.GetHour(), t.GetMinute(), 0);
    return timeOfDay;
}

} // namespace

TradingSession SessionOfRow(const ExchangeInfo& row)
{
    return TradingSession{ExchangeCalendar(row.timeZone.empty() ? "UTC" : row.timeZone), row.open, row.close};
}

TradingSession AllDaySession()
{
    return SessionOfRow(ExchangeTable::Instance().Find(ExchangeTable::kAllDay));
}

std::optional<TradingSession> SessionBetween(const ExchangeCalendar& calendar, std::optional<long long> start,
                                             std::optional<long long> end)
{
    if (!start || !end || *end <= *start || *end - *start >= kSecondsPerDay)
        return std::nullopt;
    const COleDateTime open = calendar.TimeOf(*start), close = calendar.TimeOf(*end);
    if (open.GetStatus() != COleDateTime::valid || close.GetStatus() != COleDateTime::valid)
        return std::nullopt;
    return TradingSession{calendar, TimeOfDay(open), TimeOfDay(close)};
}
