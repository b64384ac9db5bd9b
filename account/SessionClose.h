// The daily sessions of a stock on its exchange's clock, and the present
// moment on that clock: which session's close an order placed at a time waits
// for, when a day's session closes, and whether it has closed.
#pragma once

#include "foundation/SessionHours.h"
#include "platform/core/OleDateTime.h"

class SessionClose {
public:
    // openTime, closeTime: the session's open and close (their times of day
    // count); exchangeNow: the present moment on the same clock; told: the
    // days whose session the market data told apart (an early close), which
    // follow what was told.
    SessionClose(const COleDateTime& openTime, const COleDateTime& closeTime, const COleDateTime& exchangeNow,
                 SessionHours told = SessionHours());

    // The close of the session of the day (any time of it): that day at the
    // close time. A session that opens the evening before, as futures trade,
    // closes on the day its bar is dated.
    COleDateTime CloseOf(const COleDateTime& day) const;
    // The day of the first session that closes at or after the time: the
    // time's own day up to its close, else the next day.
    COleDateTime FirstDayClosingFrom(const COleDateTime& time) const;
    // The day of the session the time lies in (open to close, both counted),
    // else the day after the time's: a daily bar stands for its whole day, so
    // an order dated on a day outside its session (as a daily chart's clock
    // stands at the start of the bar it shows) is for the next day.
    COleDateTime SessionDayFrom(const COleDateTime& time) const;
    // Whether the day's session has closed by the present moment.
    bool HasClosed(const COleDateTime& day) const;

private:
    SessionHours m_told;
    int m_openSeconds = 0;
    int m_closeSeconds = 0;
    COleDateTime m_now;
};
