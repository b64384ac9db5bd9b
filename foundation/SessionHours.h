// The daily sessions of a chart's security on its exchange's clock, read the
// way its daily bars are dated: when a day's session opens and closes, which
// days the exchange trades on, which day a moment trades for, and which
// day's session an order dated at a moment lives in. A stock's session whose
// close comes earlier on the clock than its open (the CME's 19:00 to 17:00
// Chicago, a told 17:00 to 16:00) opens on the evening before the day it
// closes on and belongs to that day. Any other session lies on its own
// calendar day, and so does a forex pair's trading day, whose bars are dated
// by the day it opens on and which lasts the whole calendar day.
//
// The exchange trades on the days of its week, each session counted on the
// day it closes on; days the market data told otherwise (a half day, a
// holiday: see ToldDays) follow what was told, the regular hours every other
// day. A copy is cheap: the told days are shared.
//
//   const SessionHours cme(COleDateTime(1899, 12, 30, 19, 0, 0), COleDateTime(1899, 12, 30, 17, 0, 0), false);
//   cme.OpenOf(COleDateTime(2024, 3, 18, 0, 0, 0));       // Sunday 17 March 19:00
//   cme.TradingDayOf(COleDateTime(2024, 3, 18, 17, 30, 0)); // Tuesday 19 March
//   cme.SessionDayFrom(COleDateTime(2024, 3, 22, 17, 30, 0)); // after Friday's close: Monday 25 March
#pragma once

#include "foundation/TradingWeek.h"
#include "platform/core/OleDateTime.h"

#include <map>
#include <memory>

// One day's session as the market data told it, on the exchange's clock:
// its open and close (dates and times; the open may lie on the evening
// before), or no session at all that day.
struct ToldDay {
    bool trades = true;
    COleDateTime open;
    COleDateTime close;

    bool operator==(const ToldDay& other) const
    {
        return trades == other.trades && (!trades || (open == other.open && close == other.close));
    }
};

// Told days by their day number (see DayNumberOf): the day a session closes on.
using ToldDays = std::map<long, ToldDay>;

class SessionHours {
public:
    SessionHours() = default; // every calendar day, whole
    // open, close: the session's open and close (their times of day count);
    // forexPair: the chart's symbol is a forex pair; week: the days its
    // sessions close on.
    SessionHours(const COleDateTime& open, const COleDateTime& close, bool forexPair,
                 TradingWeek week = TradingWeek::MondayToFriday());

    // The same hours with the days the market data told (none: the regular
    // hours and week every day).
    SessionHours WithToldDays(std::shared_ptr<const ToldDays> days) const;
    const TradingWeek& Week() const { return m_week; }

    // Whether the session opens on the evening before the day it closes on.
    bool OpensTheEveningBefore() const { return m_eveningBefore; }

    // The open of the session of the day (any time of it): that day at the
    // open's hour and minute, second 0; the evening before for a session
    // that opens then; the told open of a told day.
    COleDateTime OpenOf(const COleDateTime& day) const;
    // The close of the session of the day (any time of it): that day at the
    // close; the told close of a told day; the day's last second for a
    // session of the whole day.
    COleDateTime CloseOf(const COleDateTime& day) const;
    // Whether the exchange holds a session that closes on the day.
    bool TradesOn(const COleDateTime& day) const;
    // The day (at 00:00) a moment trades for: its own calendar day; for a
    // session that opens the evening before, after the day's close the next
    // day's.
    COleDateTime TradingDayOf(const COleDateTime& t) const;
    // The open of the session a moment trades for.
    COleDateTime OpenOfSessionAt(const COleDateTime& t) const { return OpenOf(TradingDayOf(t)); }
    // The day (at 00:00) of the session a moment lies in, from its open to
    // its close; for a moment outside every session (the night, a weekend,
    // a holiday, after the close), the day of the next session.
    COleDateTime SessionDayFrom(const COleDateTime& t) const;

    // What the market data told of the day's session; null when it told
    // nothing (the regular hours and week stand).
    const ToldDay* ToldOf(const COleDateTime& day) const;

private:

    int m_openHour = 0;
    int m_openMinute = 0;
    int m_closeSeconds = 0;
    bool m_eveningBefore = false;
    bool m_wholeDay = true; // a forex pair's, or a session without a usable close
    TradingWeek m_week = TradingWeek::EveryDay();
    std::shared_ptr<const ToldDays> m_told;
};
