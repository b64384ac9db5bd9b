// The regular session of an exchange, on its own clock: the quote poll asks
// for quotes while it runs (and 70 minutes after) on the exchange's trading
// days, asks for the history at its opening minute on those days and gives a
// quote the time of its close. A session that opens the evening before (a
// close before the open) belongs to the day it closes on.
//
// An exchange code the exchange table has: its row's zone, session and
// week. A code the table lacks: the session its chart answers tell (their
// meta's regular trading period on the clock of the zone the answer's days
// are dated by, in the week the answers' days show), else the "AllDay" row's
// (UTC, 00:00 to 23:59, every day), so that it is quoted at any hour.
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "foundation/SessionHours.h"
#include "foundation/TradingWeek.h"
#include "marketdata/ExchangeTable.h"
#include "platform/core/OleDateTime.h"

#include <memory>
#include <optional>
#include <string>

struct TradingSession {
    ExchangeCalendar calendar = ExchangeCalendar("UTC");
    COleDateTime open{0.0};   // times of day on the calendar's clock
    COleDateTime close{0.0};
    // The days its sessions close on.
    TradingWeek week = TradingWeek::MondayToFriday();
    // Days whose session the answers told apart from these hours (an early
    // close, no session at all), by the day number of the calendar's day
    // they close on; none: these hours on every day of the week.
    std::shared_ptr<const ToldDays> days;

    // The same zone and hours (the week aside).
    bool SameHours(const TradingSession& other) const;
};

// The session of an exchange table row.
TradingSession SessionOfRow(const ExchangeInfo& row);

// The session of the "AllDay" row: any hour of any day.
TradingSession AllDaySession();

// The session of an exchange code: its table row's ("AllDay": any hour of
// any day); none for a code the table lacks.
std::optional<TradingSession> SessionOfExchange(const std::string& code);

// Whether seconds since 1970 UTC are a real moment of a chart answer: 1970
// to 2038, as a history's timestamps.
bool IsRealMoment(long long seconds);

// The longest an exchange's calendar keeps it closed (the Lunar New Year's
// and the October holidays close some for nine days): a told period further
// than this from the market's now is no session of these days.
inline constexpr long long kLongestClosureSeconds = 14LL * 86400;

// The session from `start` to `end` (seconds since 1970 UTC) on the
// calendar's clock. None unless both are given and are real moments, the
// end is after the start and less than a day later, and, when `now` (the
// market's present moment) is given, the start lies within
// kLongestClosureSeconds of it: the period of the last session or of the
// coming one, however far the answer's last trade lies. `why`, when given,
// gets why a period that was given is not taken (empty when none was given
// or it was taken).
std::optional<TradingSession> SessionBetween(const ExchangeCalendar& calendar, std::optional<long long> start,
                                             std::optional<long long> end,
                                             std::optional<long long> now = std::nullopt,
                                             std::string* why = nullptr);

// Whether the session, with `graceMinutes` after its close, holds the
// moment `local` (a date and time on the session's clock): some run of it
// from its open to its close (a close before the open is the next day's),
// with the grace added as a span, so that it crosses midnight whole, holds
// the moment, and that run closes on a day of the session's week. A session
// that with its grace lasts a day or more holds every moment of its trading
// days. A told day runs from its told open to its told close, or not at all.
bool SessionHolds(const TradingSession& session, const COleDateTime& local, int graceMinutes);

// Whether `local` is the opening minute of a run of the session that closes
// on a day of its week, or on a told day with a session (the minute the
// history of a trading day is asked).
bool OpensATradingDay(const TradingSession& session, const COleDateTime& local);

// The close of the run of the session a trade at `local` (on the session's
// clock) belongs to: the same day's close, or for a session across midnight
// a trade at or after its open closes the next day; a told day's told close.
COleDateTime CloseOfTradeAt(const TradingSession& session, const COleDateTime& local);
