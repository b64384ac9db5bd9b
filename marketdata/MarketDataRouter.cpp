/*
 * Turns each market data request into either a record posted to the data server's queue or a call
 * to the web service. The forex mode and the user's choice of stock service decide between them,
 * and both are asked again on each request, so a change takes effect at once. Web requests also
 * need the data server's logon. A true result means only that the request was handed over.
 */
#include "marketdata/MarketDataRouter.h"

#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/KDSRequestWriter.h"
#include "marketdata/MarketClock.h"
#include "marketdata/QRNWorkerThreads.h"
#include "marketdata/YQ.h"

namespace {

COleDateTime DateOf(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

std::string DayText(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d");
}

std::string TimeText(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M");
}

} // namespace

MarketDataRouter::MarketDataRouter(const QRNWorkerThreads& server, Services services)
    : m_server(server), m_services(std::move(services))
{
}

// Adapts a sink taking a raw pointer to the owning form Post uses. The sink must take ownership
// exactly when it returns true; after false the request is freed here.
std::function<bool(int, std::unique_ptr<KDSRequest>)> MarketDataRouter::PostingTo(Sink sink)
{
    return [sink = std::move(sink)](int kind, std::unique_ptr<KDSRequest> request) {
        if (!sink(kind, request.get()))
            return false;
        request.release();  // the sink owns it now
        return true;
    };
}

COleDateTime MarketDataRouter::MarketTime() const
{
    return MarketClockNow(&m_server);
}

MarketDataRequests::Service MarketDataRouter::StockService() const
{
    // Without a callback the web service is the default.
    return m_services.stocksViaDataServer && m_services.stocksViaDataServer() ? Service::DataServer
                                                                             : Service::WebService;
}

bool MarketDataRouter::IsForex() const
{
    return m_services.appMode && m_services.appMode() == 1;
}

bool MarketDataRouter::DataServerServes() const
{
    return IsForex() || StockService() == Service::DataServer;
}

bool MarketDataRouter::Post(int kind, const KDSRequest& request)
{
    // The request is copied to the heap because callers pass temporaries, while the posted one
    // must outlive this call.
    return m_services.post && m_services.post(kind, std::make_unique<KDSRequest>(request));
}

bool MarketDataRouter::Route(int kind, const std::string& symbol)
{
    return m_server.IsLoggedOn() && api::YQ::Route(kind, symbol);
}

bool MarketDataRouter::RequestDailyHistory(const DailyHistory& ask)
{
    if (!IsForex())
        return RequestStockDaily(ask);
    QRN_LOG_DEBUG(ask.haveBars ? "FXCM request [ %s ] for data back to %s\n"
                               : "FXCM request for [ %s ] data back to %s\n",
                  ask.symbol.c_str(), TimeText(ask.from).c_str());
    return Post(KDS_REQUEST_DAILY, kds::ForexDailyHistoryRequest(ask.symbol, ask.from));
}

// Both services are told in the log, whichever gets the request.
bool MarketDataRouter::RequestStockDaily(const DailyHistory& ask)
{
    // With no bars held, the marker for the whole history replaces the day count, and ask.days is
    // ignored.
    const int days = ask.haveBars ? ask.days : kds::kWholeHistory;
    QRN_LOG_DEBUG("TD request for [ %s ] %d days back from %s\n", ask.symbol.c_str(), days, DayText(ask.now).c_str());
    api::YQ::HistoryRequest web{ask.symbol, ask.from, DateOf(ask.now), ask.exchangeCode, PriceBar::kNoSplit};
    // The time of day is dropped before the overlap is taken off: a last bar of 20 March 15:30
    // gives a start of 10 March 00:00.
    if (ask.haveBars)
        web.start = DateOf(ask.from) - COleDateTimeSpan(static_cast<double>(DailyHistory::kOverlapDays));
    QRN_LOG_DEBUG("YQ request for [ %s ] Dates from %s to %s\n", ask.symbol.c_str(), DayText(web.start).c_str(),
                  DayText(web.end).c_str());
    if (StockService() == Service::DataServer)
        return Post(KDS_REQUEST_DAILY, kds::StockDailyHistoryRequest(ask.symbol, ask.now, days));
    return m_server.IsLoggedOn() && api::YQ::RequestHistory(web);
}

// The one-minute history comes from the data server alone.
bool MarketDataRouter::RequestIntradayHistory(const IntradayHistory& ask)
{
    // Stocks are asked by a day count ending now, forex pairs by a start time; both times go out
    // in UTC.
    if (!IsForex())
        return Post(KDS_REQUEST_INTRADAY,
                    kds::StockIntradayHistoryRequest(ask.symbol, ConvertNewYorkToUtc(ask.now), ask.days));
    // The days are taken off in New York time before converting, so the start keeps its wall-clock
    // hour across a daylight-saving change. Subtracting in UTC would shift it by an hour.
    const COleDateTime start = ConvertNewYorkToUtc(ask.now - COleDateTimeSpan(static_cast<double>(ask.days)));
    QRN_LOG_DEBUG("KDS RequestIntraData [ FXCM ] %d minutes (Back to %s)\n", ask.minutes, TimeText(start).c_str());
    return Post(KDS_REQUEST_INTRADAY, kds::ForexIntradayHistoryRequest(ask.symbol, start));
}

bool MarketDataRouter::StopQuotes(const std::string& symbol, int recordType)
{
    // In forex mode this posts to the data server whatever the stock service is. The record type
    // matters only on that path.
    if (!DataServerServes())
        return Route(KDS_REQUEST_WATCH, symbol);
    return Post(KDS_REQUEST_WATCH, kds::QuotesRequest(symbol, kds::QuoteAction::Stop, recordType));
}

// Details and look-ups are of stock symbols (the forex pairs are known): the
// service that serves the stocks answers them.
bool MarketDataRouter::RequestSymbolDetails(const std::string& symbol)
{
    // The mode is not consulted here, so even in forex mode the stock service alone decides.
    if (StockService() == Service::WebService)
        return Route(KDS_REQUEST_SPEC, symbol);
    return Post(KDS_REQUEST_SPEC, kds::SymbolDetailsRequest(symbol));
}

bool MarketDataRouter::RequestLookup(const std::string& keyword)
{
    if (StockService() == Service::WebService)
        return Route(KDS_REQUEST_LOOKUP, keyword);
    return Post(KDS_REQUEST_LOOKUP, kds::LookupRequest(keyword));
}
