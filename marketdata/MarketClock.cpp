/*
 * Picks one source for the market's time, the data server's clock if it holds a usable date and
 * the system clock otherwise, and gives it in New York time, in UTC or as both. The server's clock
 * starts as New York time and is converted to UTC; the system clock goes the other way.
 */
#include "marketdata/MarketClock.h"

#include "foundation/TimeZoneConverter.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/Clock.h"
#include "platform/framework/Services.h"

#include <optional>

namespace {

COleDateTime SystemClockUtc()
{
    return OleTimeOf(Services::Clock().ServerNow(), true);
}

// The data server's clock (New York time) once a logon answer has set it to a date.
std::optional<COleDateTime> DataServerClock(const QRNWorkerThreads* server)
{
    if (!server || !server->HasServerTime())
        return std::nullopt;
    const COleDateTime t = server->GetServerTime();
    // A zero date value is treated as a clock not yet set, although its status may be valid.
    if (t.GetStatus() != COleDateTime::valid || t.m_dt == 0.0)
        return std::nullopt;
    return t;
}

} // namespace

COleDateTime SystemClockInNewYork()
{
    return ConvertUtcToNewYork(SystemClockUtc());
}

COleDateTime MarketClockNow(const QRNWorkerThreads* server)
{
    return DataServerClock(server).value_or(SystemClockInNewYork());
}

COleDateTime MarketClockUtc(const QRNWorkerThreads* server)
{
    if (const std::optional<COleDateTime> newYork = DataServerClock(server)) {
        const COleDateTime utc = ConvertNewYorkToUtc(*newYork);
        // If the server's time has no valid UTC equivalent, the system clock answers instead.
        if (utc.GetStatus() == COleDateTime::valid)
            return utc;
    }
    return SystemClockUtc();
}

MarketInstant MarketClockInstant(const QRNWorkerThreads* server)
{
    if (const std::optional<COleDateTime> newYork = DataServerClock(server)) {
        const COleDateTime utc = ConvertNewYorkToUtc(*newYork);
        // Both members come from the same reading. If the conversion fails, the server's time is
        // dropped for both, so the pair does not mix two clocks.
        if (utc.GetStatus() == COleDateTime::valid)
            return {*newYork, utc};
    }
    const COleDateTime utc = SystemClockUtc();
    return {ConvertUtcToNewYork(utc), utc};
}
