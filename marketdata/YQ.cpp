/*
 * Keeps one history and one route handler under a shared mutex and passes checked requests on. The
 * handler is copied under the lock and called after its release, so it may install handlers itself
 * without deadlock, and a copy already taken can still run after its removal.
 */
#include "marketdata/YQ.h"

#include <mutex>

namespace api::YQ {

namespace {

std::mutex g_lock;
HistoryHandler g_history;
RouteHandler g_route;

} // namespace

void SetHistoryHandler(HistoryHandler handler)
{
    std::lock_guard lock(g_lock);
    g_history = std::move(handler);
}

void SetRouteHandler(RouteHandler handler)
{
    std::lock_guard lock(g_lock);
    g_route = std::move(handler);
}

bool RequestHistory(const HistoryRequest& request)
{
    // An equal start and end pass, so a single day can be asked for.
    if (request.symbol.empty() || request.start.GetStatus() != COleDateTime::valid ||
        request.end.GetStatus() != COleDateTime::valid || request.end < request.start)
        return false;
    HistoryHandler handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_history;
    }
    return handler ? handler(request) : false;
}

bool Route(int kind, const std::string& symbol)
{
    if (symbol.empty())
        return false;
    RouteHandler handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_route;
    }
    return handler ? handler(kind, symbol) : false;
}

} // namespace api::YQ
