#include "marketdata/TradingSession.h"

#include <cmath>
#include <string>

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr int kMinutesPerDay = 1440;
// The latest real moment of a told period (the largest 32-bit count of
// seconds, as a history's timestamps).
constexpr long long kLatestMoment = 0x7FFFFFFFLL;

COleDateTime TimeOfDay(const COleDateTime& t)
{
    COleDateTime timeOfDay;
    timeOfDay.SetTime(t.GetHour(), t.GetMinute(), 0);
    return timeOfDay;
}

bool IsRealMoment(long long seconds)
{
    return seconds >= 0 && seconds <= kLatestMoment;
}

int MinuteOfDay(const COleDateTime& t)
{
    return t.GetHour() * 60 + t.GetMinute();
}

// The period's fault, or empty when it is a session.
std::string PeriodFault(long long start, long long end, std::optional<long long> reference)
{
    if (!IsRealMoment(start) || !IsRealMoment(end))
        return "it is no real moment";
    if (end <= start)
        return "it ends before it starts";
    if (end - start >= kSecondsPerDay)
        return "it lasts a day or more";
    if (reference && IsRealMoment(*reference) && std::llabs(start - *reference) > kSecondsPerDay)
        return "it starts more than a day from the answer's time";
    return {};
}

std::string PeriodText(long long start, long long end)
{
    return std::to_string(start) + " to " + std::to_string(end);
}

} // namespace

TradingSession SessionOfRow(const ExchangeInfo& row)
{
    return TradingSession{ExchangeCalendar(row.timeZone.empty() ? "UTC" : row.timeZone), row.open, row.close};
}

TradingSession AllDaySession()
{
    TradingSession session = SessionOfRow(ExchangeTable::Instance().Find(ExchangeTable::kAllDay));
    session.weekdaysOnly = false;
    return session;
}

std::optional<TradingSession> SessionBetween(const ExchangeCalendar& calendar, std::optional<long long> start,
                                             std::optional<long long> end, std::optional<long long> reference,
                                             std::string* why)
{
    if (why)
        why->clear();
    if (!start && !end)
        return std::nullopt;
    if (!start || !end) {
        if (why)
            *why = std::string("the answer's regular trading period has no ") + (start ? "end" : "start");
        return std::nullopt;
    }
    const std::string fault = PeriodFault(*start, *end, reference);
    COleDateTime open, close;
    if (fault.empty()) {
        open = calendar.TimeOf(*start);
        close = calendar.TimeOf(*end);
    }
    if (!fault.empty() || open.GetStatus() != COleDateTime::valid || close.GetStatus() != COleDateTime::valid) {
        if (why)
            *why = "the answer's regular trading period " + PeriodText(*start, *end) + " is not taken: " +
                   (fault.empty() ? std::string("it is no time") : fault);
        return std::nullopt;
    }
    return TradingSession{calendar, TimeOfDay(open), TimeOfDay(close)};
}

bool SessionHolds(const TradingSession& session, const COleDateTime& local, int graceMinutes)
{
    if (local.GetStatus() != COleDateTime::valid || session.open.GetStatus() != COleDateTime::valid ||
        session.close.GetStatus() != COleDateTime::valid)
        return false;
    const int open = MinuteOfDay(session.open), now = MinuteOfDay(local);
    const int length = (MinuteOfDay(session.close) - open + kMinutesPerDay) % kMinutesPerDay;
    const int sinceOpen = (now - open + kMinutesPerDay) % kMinutesPerDay;
    if (length + graceMinutes < kMinutesPerDay && sinceOpen > length + graceMinutes)
        return false;
    if (!session.weekdaysOnly)
        return true;
    // The day the run opened: today, or yesterday when the open is later in
    // the day than now.
    COleDateTime opened(local.GetYear(), local.GetMonth(), local.GetDay(), 0, 0, 0);
    if (now < open)
        opened -= COleDateTimeSpan(1, 0, 0, 0);
    const int weekday = opened.GetDayOfWeek();  // 1 Sunday .. 7 Saturday
    return weekday != 1 && weekday != 7;
}

COleDateTime CloseOfTradeAt(const TradingSession& session, const COleDateTime& local)
{
    COleDateTime close(local.GetYear(), local.GetMonth(), local.GetDay(), session.close.GetHour(),
                       session.close.GetMinute(), session.close.GetSecond());
    const bool acrossMidnight = MinuteOfDay(session.close) < MinuteOfDay(session.open);
    if (acrossMidnight && MinuteOfDay(local) >= MinuteOfDay(session.open))
        close += COleDateTimeSpan(1, 0, 0, 0);
    return close;
}
