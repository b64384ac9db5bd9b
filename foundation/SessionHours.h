// The daily session of a chart's security on its exchange's clock, read the
// way its daily bars are dated: when a day's session opens and which day a
// moment trades for. A stock's session whose close comes earlier on the
// clock than its open (the CME's 19:00 to 17:00 Chicago, a told 17:00 to
// 16:00) opens on the evening before the day it closes on and belongs to
// that day. Any other session lies on its own calendar day, and so does a
// forex pair's trading day, whose bars are dated by the day it opens on.
//
//   const SessionHours cme(COleDateTime(1899, 12, 30, 19, 0, 0), COleDateTime(1899, 12, 30, 17, 0, 0), false);
//   cme.OpenOf(COleDateTime(2024, 3, 18, 0, 0, 0));       // Sunday 17 March 19:00
//   cme.TradingDayOf(COleDateTime(2024, 3, 18, 17, 30, 0)); // Tuesday 19 March
#pragma once

#include "platform/core/OleDateTime.h"

class SessionHours {
public:
    SessionHours() = default; // from midnight, on its calendar day
    // open, close: the session's open and close (their times of day count);
    // forexPair: the chart's symbol is a forex pair.
    SessionHours(const COleDateTime& open, const COleDateTime& close, bool forexPair);

    // Whether the session opens on the evening before the day it closes on.
    bool OpensTheEveningBefore() const { return m_eveningBefore; }

    // The open of the session of the day (any time of it): that day at the
    // open's hour and minute, second 0; the evening before for a session
    // that opens then.
    COleDateTime OpenOf(const COleDateTime& day) const;
    // The day (at 00:00) a moment trades for: its own calendar day; for a
    // session that opens the evening before, after the day's close the next
    // day's.
    COleDateTime TradingDayOf(const COleDateTime& t) const;
    // The open of the session a moment trades for.
    COleDateTime OpenOfSessionAt(const COleDateTime& t) const { return OpenOf(TradingDayOf(t)); }

private:
    int m_openHour = 0;
    int m_openMinute = 0;
    int m_closeSeconds = 0;
    bool m_eveningBefore = false;
};
