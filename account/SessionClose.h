// The daily close of a stock's sessions on its exchange's clock, and the
// present moment on that clock: which session's close an order placed at a
// time waits for, when a day's session closes, and whether it has closed.
#pragma once

#include "platform/core/OleDateTime.h"

class SessionClose {
public:
    // closeTime: the session's close (its time of day counts); exchangeNow:
    // the present moment on the same clock.
    SessionClose(const COleDateTime& closeTime, const COleDateTime& exchangeNow);

    // The close of the session of the day (any time of it): that day at the
    // close time. A session that opens the evening before, as futures trade,
    // closes on the day its bar is dated too.
    COleDateTime CloseOf(const COleDateTime& day) const;
    // The day of the first session that closes after the time: the time's own
    // day before its close, else the next day.
    COleDateTime FirstDayClosingAfter(const COleDateTime& time) const;
    // Whether the day's session has closed by the present moment.
    bool HasClosed(const COleDateTime& day) const;

private:
    int m_closeSeconds = 0;
    COleDateTime m_now;
};
