// The regular session of an exchange, on its own clock: the quote poll asks
// for quotes while it runs (and 70 minutes after), asks for the history at
// its opening minute and gives a quote the time of its close.
//
// An exchange code the exchange table has: its row's zone and session. A
// code the table lacks: the session its chart answers tell (their meta's
// regular trading period on the clock of the zone the answer's days are
// dated by), else the "AllDay" row's (UTC, 00:00 to 23:59), so that it is
// quoted at any hour.
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "marketdata/ExchangeTable.h"
#include "platform/core/OleDateTime.h"

#include <optional>

struct TradingSession {
    ExchangeCalendar calendar = ExchangeCalendar("UTC");
    COleDateTime open{0.0};   // times of day on the calendar's clock
    COleDateTime close{0.0};
};

// The session of an exchange table row.
TradingSession SessionOfRow(const ExchangeInfo& row);

// The session of the "AllDay" row: any hour.
TradingSession AllDaySession();

// The session from `start` to `end` (seconds since 1970 UTC) on the
// calendar's clock; none unless both are given and the end is after the
// start, less than a day later.
std::optional<TradingSession> SessionBetween(const ExchangeCalendar& calendar, std::optional<long long> start,
                                             std::optional<long long> end);
