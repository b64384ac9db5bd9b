// The web quote client's entry points that the charts call: daily history
// requests and the routing of quote requests. The client installs its
// handlers when it starts; until then every request is refused.
#pragma once

#include "platform/core/OleDateTime.h"

#include <functional>
#include <string>

namespace api::YQ {

// One daily history request: dates without time, the security's exchange
// code and the split factor of the history's first bar (10000 when unknown).
struct HistoryRequest {
    std::string symbol;
    COleDateTime start;
    COleDateTime end;
    std::string exchangeCode;
    int splitFactor = 10000;
};

using HistoryHandler = std::function<bool(const HistoryRequest&)>;
using RouteHandler = std::function<bool(int kind, const std::string& symbol)>;

// Installs (or, with an empty handler, removes) the client's handlers.
void SetHistoryHandler(HistoryHandler handler);
void SetRouteHandler(RouteHandler handler);

// Checks the request (a symbol, valid dates in order) and hands it to the
// client; true when the client took it.
bool RequestHistory(const HistoryRequest& request);
// Hands a quote (2), symbol-details (5) or look-up (6) request to the client.
bool Route(int kind, const std::string& symbol);

} // namespace api::YQ
