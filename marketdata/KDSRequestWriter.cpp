/*
 * Builds each request in two steps: Request makes a record with its type and symbol, then the
 * public function adds the fields that type carries. Stock and forex history differ in layout:
 * stocks put a day count at offset 28, where forex puts the hour and minute. The records are
 * returned by value, and nothing is sent here.
 */
#include "marketdata/KDSRequestWriter.h"

namespace kds {

namespace {

KDSRequest Request(KDSRequest::Type type, const std::string& symbol = {})
{
    KDSRequest request;
    request.SetRequestType(type);
    request.SetSymbol(symbol);
    return request;
}

void PutDate(KDSRequest& request, const COleDateTime& t)
{
    request.SetDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

void PutDateHourMinute(KDSRequest& request, const COleDateTime& t)
{
    // Seconds are dropped, since the forex layout ends with the minute.
    PutDate(request, t);
    request.SetHourMinute(t.GetHour(), t.GetMinute());
}

} // namespace

KDSRequest StockDailyHistoryRequest(const std::string& symbol, const COleDateTime& asOf, std::int32_t days)
{
    KDSRequest request = Request(KDSRequest::DAILYHISTORY, symbol);
    PutDate(request, asOf);
    // This int32 fills bytes 28 to 31, which SetHourMinute would overwrite, so a request takes one
    // or the other.
    request.SetDays(days);
    return request;
}

KDSRequest ForexDailyHistoryRequest(const std::string& symbol, const COleDateTime& from)
{
    KDSRequest request = Request(KDSRequest::DAILYHISTORY_FX, symbol);
    PutDateHourMinute(request, from);
    return request;
}

KDSRequest StockIntradayHistoryRequest(const std::string& symbol, const COleDateTime& utcNow, std::int32_t days)
{
    KDSRequest request = Request(KDSRequest::INTRAHISTORY, symbol);
    // For 14:30:05 the fields at 22, 24 and 26 hold 14, 30 and 5; no date is sent.
    request.SetTimeOfDay(utcNow.GetHour(), utcNow.GetMinute(), utcNow.GetSecond());
    request.SetDays(days);
    return request;
}

KDSRequest ForexIntradayHistoryRequest(const std::string& symbol, const COleDateTime& utcFrom)
{
    KDSRequest request = Request(KDSRequest::INTRAHISTORY_FX, symbol);
    PutDateHourMinute(request, utcFrom);
    return request;
}

KDSRequest QuotesRequest(const std::string& symbol, QuoteAction action, int recordType)
{
    KDSRequest request = Request(KDSRequest::WATCH, symbol);
    // The action takes four bytes from 22, so the record type follows at 26.
    request.PutInt32(KDSRequest::kActionAt, static_cast<std::int32_t>(action));
    request.PutInt16(KDSRequest::kRecordTypeAt, static_cast<std::int16_t>(recordType));
    return request;
}

KDSRequest SymbolDetailsRequest(const std::string& symbol)
{
    return Request(KDSRequest::SYMBOLSPEC, symbol);
}

KDSRequest LookupRequest(const std::string& keyword)
{
    return Request(KDSRequest::LOOKUP, keyword);
}

KDSRequest UserInfoRequest()
{
    return Request(KDSRequest::USERINFO);
}

} // namespace kds
