#include "marketdata/MarketClock.h"

#include "foundation/TimeZoneConverter.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/framework/Clock.h"
#include "platform/framework/Services.h"

COleDateTime SystemClockInNewYork()
{
    return ConvertUtcToNewYork(OleTimeOf(Services::Clock().ServerNow(), true));
}

COleDateTime MarketClockNow(const QRNWorkerThreads* server)
{
    if (server && server->HasServerTime()) {
        const COleDateTime t = server->GetServerTime();
        if (t.GetStatus() == COleDateTime::valid && t.m_dt != 0.0)
            return t;
    }
    return SystemClockInNewYork();
}
