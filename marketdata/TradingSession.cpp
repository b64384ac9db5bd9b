/*
 * Builds trading sessions from exchange table rows or from a chart answer's period, and tells
 * whether a moment lies in a run, opens one, or which close a trade belongs to. Times are compared
 * in whole minutes, counted from day 0 where a run may cross midnight. A run is found by the day
 * it opens on, while the week and the told days are looked up by the day it closes on, so
 * CloseDayOf links the two. What is told of a day goes before the session's own hours and week.
 * The moments asked about must already be on the session's clock.
 */
#include "marketdata/TradingSession.h"

#include <cstdlib>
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

int MinuteOfDay(const COleDateTime& t)
{
    return t.GetHour() * 60 + t.GetMinute();
}

// The minutes from a run's open to its close: a close before the open is
// the next day's.
int RunMinutes(const TradingSession& session)
{
    // Adding a day before the remainder keeps it from going negative: 17:00 to 16:00 gives (960 -
    // 1020 + 1440) % 1440 = 1380. An equal open and close give 0, not a full day.
    return (MinuteOfDay(session.close) - MinuteOfDay(session.open) + kMinutesPerDay) % kMinutesPerDay;
}


// The day a run of the session that opens on `openDay` closes on.
long CloseDayOf(const TradingSession& session, long openDay)
{
    // A 17:00 open with 1380 minutes to run closes 2400 minutes into the opening day, which
    // divides to the next day; 09:00 to 15:00 ends at minute 900 and stays on the same day.
    const long long closeMinute = static_cast<long long>(openDay) * kMinutesPerDay + MinuteOfDay(session.open) +
                                  RunMinutes(session);
    return static_cast<long>(closeMinute / kMinutesPerDay);
}

// What the answers told of the day's session; none when they told nothing.
const ToldDay* ToldDayOf(const TradingSession& session, long day)
{
    if (!session.days)
        return nullptr;
    const auto found = session.days->find(day);
    // The pointer leads into the map the session shares, so it holds only as long as that map
    // does.
    return found == session.days->end() ? nullptr : &found->second;
}

// Minutes since day 0 (1899-12-30) of a moment on the session's clock.
long long MinutesSinceDayZero(long day, const COleDateTime& t)
{
    return static_cast<long long>(day) * kMinutesPerDay + MinuteOfDay(t);
}
long long MinutesSinceDayZero(const COleDateTime& t)
{
    return MinutesSinceDayZero(DayNumberOf(t), t);
}

// Whether the run that opens on the day closes on a day of the week.
bool RunClosesOnATradingDay(const TradingSession& session, long openDay)
{
    return session.week.TradesOnDay(CloseDayOf(session, openDay));
}

bool SessionUsable(const TradingSession& session)
{
    return session.open.GetStatus() == COleDateTime::valid && session.close.GetStatus() == COleDateTime::valid;
}

// The period's fault, or empty when it is a session.
std::string PeriodFault(long long start, long long end, std::optional<long long> now)
{
    if (!IsRealMoment(start) || !IsRealMoment(end))
        return "it is no real moment";
    if (end <= start)
        return "it ends before it starts";
    // RunMinutes wraps at a day, so a period of exactly 24 hours would come out as a run of 0
    // minutes.
    if (end - start >= kSecondsPerDay)
        return "it lasts a day or more";
    if (now && std::llabs(start - *now) > kLongestClosureSeconds)
        return "it starts more than " + std::to_string(kLongestClosureSeconds / kSecondsPerDay) +
               " days from the market's now";
    return {};
}

std::string PeriodText(long long start, long long end)
{
    return std::to_string(start) + " to " + std::to_string(end);
}

} // namespace

bool TradingSession::SameHours(const TradingSession& other) const
{
    return calendar.ZoneName() == other.calendar.ZoneName() && MinuteOfDay(open) == MinuteOfDay(other.open) &&
           MinuteOfDay(close) == MinuteOfDay(other.close);
}

bool IsRealMoment(long long seconds)
{
    return seconds >= 0 && seconds <= kLatestMoment;
}

TradingSession SessionOfRow(const ExchangeInfo& row)
{
    return TradingSession{ExchangeCalendar(row.timeZone.empty() ? "UTC" : row.timeZone), row.open, row.close,
                          row.week, nullptr};
}

TradingSession AllDaySession()
{
    TradingSession session = SessionOfRow(ExchangeTable::Instance().Find(ExchangeTable::kAllDay));
    session.week = TradingWeek::EveryDay();
    return session;
}

std::optional<TradingSession> SessionOfExchange(const std::string& code)
{
    // Asked before the table, because SessionOfRow would give the row's own week instead of every
    // day.
    if (code == ExchangeTable::kAllDay)
        return AllDaySession();
    const ExchangeTable& table = ExchangeTable::Instance();
    if (!table.Contains(code))
        return std::nullopt;
    return SessionOfRow(table.Find(code));
}

std::optional<TradingSession> SessionBetween(const ExchangeCalendar& calendar, std::optional<long long> start,
                                             std::optional<long long> end, std::optional<long long> now,
                                             std::string* why)
{
    // Cleared first, so that a string used for several calls keeps no earlier reason.
    if (why)
        why->clear();
    if (!start && !end)
        return std::nullopt;
    if (!start || !end) {
        if (why)
            *why = std::string("the answer's regular trading period has no ") + (start ? "end" : "start");
        return std::nullopt;
    }
    const std::string fault = PeriodFault(*start, *end, now);
    COleDateTime open, close;
    // Only a period without fault is put on the calendar's clock; the times may still come out
    // invalid, which the next check catches.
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
    // One period shows hours but neither a week nor special days, so the session starts with
    // Monday to Friday and no told days.
    return TradingSession{calendar, TimeOfDay(open), TimeOfDay(close), TradingWeek::MondayToFriday(), nullptr};
}

bool SessionHolds(const TradingSession& session, const COleDateTime& local, int graceMinutes)
{
    if (local.GetStatus() != COleDateTime::valid || !SessionUsable(session))
        return false;
    const long today = DayNumberOf(local);
    const long long now = MinutesSinceDayZero(today, local);
    const int length = RunMinutes(session);
    // A run with its grace lasts less than two days: the runs that opened
    // today, yesterday and the day before are the only ones that may hold now.
    for (long openDay = today; openDay >= today - 2; --openDay) {
        const long long opened = static_cast<long long>(openDay) * kMinutesPerDay + MinuteOfDay(session.open);
        // A told day decides for its run alone: the `continue` keeps the usual hours from holding
        // a moment after an early close or on a day without trading.
        if (const ToldDay* told = ToldDayOf(session, CloseDayOf(session, openDay))) {
            if (told->trades && now >= MinutesSinceDayZero(told->open) &&
                now <= MinutesSinceDayZero(told->close) + graceMinutes)
                return true;
            continue;
        }
        // Both ends count. With 09:00 to 15:00 and 70 minutes of grace, 16:10 is still held and
        // 16:11 is not.
        if (now >= opened && now <= opened + length + graceMinutes && RunClosesOnATradingDay(session, openDay))
            return true;
    }
    return false;
}

bool OpensATradingDay(const TradingSession& session, const COleDateTime& local)
{
    if (local.GetStatus() != COleDateTime::valid || !SessionUsable(session))
        return false;
    const long today = DayNumberOf(local);
    // The whole moment is compared, day included, so a told open that falls on another day than
    // `local` does not match.
    if (const ToldDay* told = ToldDayOf(session, CloseDayOf(session, today)))
        return told->trades && MinutesSinceDayZero(today, local) == MinutesSinceDayZero(told->open);
    return MinuteOfDay(local) == MinuteOfDay(session.open) && RunClosesOnATradingDay(session, today);
}

COleDateTime CloseOfTradeAt(const TradingSession& session, const COleDateTime& local)
{
    COleDateTime close(local.GetYear(), local.GetMonth(), local.GetDay(), session.close.GetHour(),
                       session.close.GetMinute(), session.close.GetSecond());
    const bool acrossMidnight = MinuteOfDay(session.close) < MinuteOfDay(session.open);
    // For 17:00 to 16:00, a trade on Monday at 18:00 closes on Tuesday at 16:00, and one on
    // Tuesday at 10:00 closes that same day.
    if (acrossMidnight && MinuteOfDay(local) >= MinuteOfDay(session.open))
        close += COleDateTimeSpan(1, 0, 0, 0);
    // Looked up after the shift past midnight, since told days go by their closing day. A told day
    // without trades leaves the usual close.
    if (const ToldDay* told = ToldDayOf(session, DayNumberOf(close)); told && told->trades)
        return told->close;
    return close;
}
