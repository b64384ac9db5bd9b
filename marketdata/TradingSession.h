// The regular session of an exchange, on its own clock: the quote poll asks
// for quotes while it runs (and 70 minutes after) on the exchange's weekdays,
// asks for the history at its opening minute and gives a quote the time of
// its close.
//
// An exchange code the exchange table has: its row's zone and session. A
// code the table lacks: the session its chart answers tell (their meta's
// regular trading period on the clock of the zone the answer's days are
// dated by), else the "AllDay" row's (UTC, 00:00 to 23:59, every day), so
// that it is quoted at any hour.
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "marketdata/ExchangeTable.h"
#include "platform/core/OleDateTime.h"

#include <optional>
#include <string>

struct TradingSession {
    ExchangeCalendar calendar = ExchangeCalendar("UTC");
    COleDateTime open{0.0};   // times of day on the calendar's clock
    COleDateTime close{0.0};
    // The exchange trades Monday to Friday on its own clock (the day its
    // session opens); false for a session of any day.
    bool weekdaysOnly = true;
};

// The session of an exchange table row.
TradingSession SessionOfRow(const ExchangeInfo& row);

// The session of the "AllDay" row: any hour of any day.
TradingSession AllDaySession();

// The session from `start` to `end` (seconds since 1970 UTC) on the
// calendar's clock. None unless both are given and are real moments (1970
// to 2038, as a history's timestamps), the end is after the start and less
// than a day later, and, when `reference` is given (the answer's last trade,
// else the market's now), the start lies within a day of it. `why`, when
// given, gets why a period that was given is not taken (empty when none was
// given or it was taken).
std::optional<TradingSession> SessionBetween(const ExchangeCalendar& calendar, std::optional<long long> start,
                                             std::optional<long long> end,
                                             std::optional<long long> reference = std::nullopt,
                                             std::string* why = nullptr);

// Whether the session, with `graceMinutes` after its close, holds the
// moment `local` (a date and time on the session's clock). The session runs
// from its open to its close (a close before the open is the next day's),
// the grace is added as a span, so that it crosses midnight whole, and a
// session that with its grace lasts a day or more is always open. A
// session of weekdays only holds no moment of a run that opened on a
// Saturday or a Sunday.
bool SessionHolds(const TradingSession& session, const COleDateTime& local, int graceMinutes);

// The close of the run of the session a trade at `local` (on the session's
// clock) belongs to: the same day's close, or for a session across midnight
// a trade at or after its open closes the next day.
COleDateTime CloseOfTradeAt(const TradingSession& session, const COleDateTime& local);
