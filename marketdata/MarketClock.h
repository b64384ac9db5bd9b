// The market's clock, in New York time as the bars are: the data server's
// clock once a logon answer has set it, else the system clock passed from
// UTC to New York time, whatever zone the computer keeps. The book's play-to date, the
// painter's "today" and the requests' "now" all read this one clock, so a
// chart's bars and the time its book stands at never differ by a zone.
//
//   const COleDateTime now = MarketClockNow(app->GetDataServer());
#pragma once

#include "platform/core/OleDateTime.h"

class QRNWorkerThreads;

// The system clock (the platform clock service: tests set it) in New York time.
COleDateTime SystemClockInNewYork();

// The data server's clock once a logon answer has set it; otherwise (no
// client, no logon yet, or a clock that is not a date) the system clock in
// New York time.
COleDateTime MarketClockNow(const QRNWorkerThreads* server);

// The same clock in UTC: the web quote client asks by it whether a session
// is open and which day is the exchange's today.
COleDateTime MarketClockUtc(const QRNWorkerThreads* server);

// The market's now read once, both as New York's wall clock and as the
// moment in UTC. In the hour New York's clock repeats each autumn the wall
// clock goes back while the moment goes on.
struct MarketInstant {
    COleDateTime newYork;
    COleDateTime utc;
};
MarketInstant MarketClockInstant(const QRNWorkerThreads* server);
