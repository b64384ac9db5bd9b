// What one chart answer tells of its stock's exchange: the exchange code it
// names, the regular session its current trading period gives, and the days
// its stock traded. The web client gathers these by symbol (AnswerSessions)
// into the one exchange, zone and session the stock goes by.
#pragma once

#include "marketdata/TradingSession.h"

#include <optional>
#include <string>
#include <vector>

struct ToldExchange {
    // Its meta's "exchangeName" ("JPX"); empty when it names none.
    std::string exchangeCode;
    // Its meta's "currency" ("JPY"), when it names a currency code; empty
    // when it names none.
    std::string currency;
    // Its meta's regular trading period, on the clock its days are dated by,
    // when the period is taken (see SessionBetween); none when it tells none
    // or it is not taken.
    std::optional<TradingSession> session;
    // The days it holds trades of, as day numbers of that clock (whole days
    // since 1899-12-30): each the day the session the trade belongs to
    // closes on (by the told session, else the trade's own day).
    std::vector<long> tradedDays;
    // That regular trading period as moments (seconds since 1970 UTC) when
    // it is taken, and the market's now it was judged against: the session
    // of its day, which may close early, and the days before it that hold
    // none (see AnswerSessions).
    std::optional<long long> periodStart, periodEnd, now;
};
