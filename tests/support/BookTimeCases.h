// The book's times met on a chart's own clock: a New York chart, a Tokyo
// chart and a chart of a session told in UTC, each with daily bars from
// Monday 7 to Monday 14 December 2026 stamped at the start of the day on its
// exchange's clock (closes 100, 110, ... 150), read at New York's evening
// and morning. Thursday 21:00 in New York is Friday 11:00 in Tokyo and
// Friday 02:00 UTC: there the bar at the book's time is Friday's; at
// Thursday 09:45 in New York (23:45 in Tokyo) it is Thursday's everywhere.
#pragma once

#include "foundation/BookTime.h"
#include "foundation/ExchangeCalendar.h"
#include "foundation/PriceBar.h"
#include "foundation/SecurityInfo.h"
#include "platform/core/OleDateTime.h"

#include <vector>

namespace qrn::test {

struct BookTimeCase {
    const char* name;
    const char* timeZone;  // the chart's description ("Asia/Tokyo (UTC + 9)")
    const char* zone;      // the clock it gives the chart
    BookTime book;         // New York's time
    int bar;               // the bar at the book's time: 0 Monday to 4 Friday
};

inline BookTime ThursdayInNewYork(int hour, int minute)
{
    return BookTime(COleDateTime(2026, 12, 10, hour, minute, 0));
}

inline const std::vector<BookTimeCase>& BookTimeCases()
{
    static const std::vector<BookTimeCase> cases = {
        {"New York, in the evening", "America/New_York (UTC - 5)", "America/New_York", ThursdayInNewYork(21, 0), 3},
        {"New York, in the morning", "America/New_York (UTC - 5)", "America/New_York", ThursdayInNewYork(9, 45), 3},
        {"Tokyo, in New York's evening", "Asia/Tokyo (UTC + 9)", "Asia/Tokyo", ThursdayInNewYork(21, 0), 4},
        {"Tokyo, in New York's morning", "Asia/Tokyo (UTC + 9)", "Asia/Tokyo", ThursdayInNewYork(9, 45), 3},
        {"a session told in UTC, in New York's evening", "UTC (UTC + 0)", "UTC", ThursdayInNewYork(21, 0), 4},
    };
    return cases;
}

constexpr int kBookTimeBars = 6;

inline double BookTimeClose(int bar)
{
    return 100.0 + 10.0 * bar;
}

// Monday 7 to Monday 14 December 2026 at 00:00 on the chart's clock.
inline std::vector<PriceBar> BookTimeWeek()
{
    std::vector<PriceBar> bars;
    for (int i = 0; i < kBookTimeBars; ++i) {
        PriceBar bar;
        bar.SetDateTime(COleDateTime(2026, 12, i < 5 ? 7 + i : 14, 0, 0, 0));
        const double c = BookTimeClose(i);
        bar.SetOpen(c - 1).SetHigh(c + 2).SetLow(c - 2).SetClose(c).SetVolume(1000).SetSplitFactor(10000);
        bars.push_back(bar);
    }
    return bars;
}

// The case's book time as the chart's clock shows it.
inline COleDateTime OnTheChartsClock(const BookTimeCase& c)
{
    return ExchangeCalendar(c.zone).FromNewYork(c.book.NewYork());
}

inline SecurityInfo BookTimeSecurity(const SecurityInfo& base, const BookTimeCase& c)
{
    SecurityInfo info = base;
    info.m_timeZone = c.timeZone;
    return info;
}

} // namespace qrn::test
