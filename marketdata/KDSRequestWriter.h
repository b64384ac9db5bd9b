// The requests the program sends the data server, written field by field as
// the server reads them (KDSRequest.h lays the 512-byte record out). Every
// request of the charts, the book and the main window is written here; the
// data-server client writes only its own logon, logoff and keep-alive.
//
//   auto request = std::make_unique<KDSRequest>(kds::SymbolDetailsRequest("IBM"));
//   client.PostKDSRequest(KDS_REQUEST_SPEC, std::move(request));
#pragma once

#include "marketdata/KDSRequest.h"
#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <string>

namespace kds {

// The days field of a stock's daily history request that asks for all of it.
constexpr std::int32_t kWholeHistory = -1;

enum class QuoteAction : std::int32_t { Start = 1, Stop = 2 };

// Daily bars of a stock: `days` days back from the date of `asOf`, or the
// whole history (kWholeHistory).
KDSRequest StockDailyHistoryRequest(const std::string& symbol, const COleDateTime& asOf, std::int32_t days);
// Daily bars of a forex pair from `from` (its date, hour and minute) on.
KDSRequest ForexDailyHistoryRequest(const std::string& symbol, const COleDateTime& from);
// One-minute bars of a stock: `days` days of sessions up to the time of day
// of `utcNow` (UTC).
KDSRequest StockIntradayHistoryRequest(const std::string& symbol, const COleDateTime& utcNow, std::int32_t days);
// One-minute bars of a forex pair from the moment `utcFrom` (UTC) on.
KDSRequest ForexIntradayHistoryRequest(const std::string& symbol, const COleDateTime& utcFrom);
// Starts or stops the live quotes of a symbol; the record type is the one its
// details gave (the client turns the request into the mode's quote type).
KDSRequest QuotesRequest(const std::string& symbol, QuoteAction action, int recordType);
KDSRequest SymbolDetailsRequest(const std::string& symbol);
KDSRequest LookupRequest(const std::string& keyword);
// The user information; nothing reads the answer: the keep-alive of a link
// through a router that forgets idle connections.
KDSRequest UserInfoRequest();

} // namespace kds
