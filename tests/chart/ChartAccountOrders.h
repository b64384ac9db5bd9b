// Orders of the book's account as the chart tests make and read them.
#pragma once

#include "account/Account.h"

#include <string>
#include <utility>

namespace qrn::test {

// A confirmed buy limit placed at the time (New York's).
inline AccountOrder WorkingBuy(int id, const std::string& symbol, double price, int quantity,
                               const COleDateTime& placed)
{
    AccountOrder order;
    order.SetId(id);
    order.SetPart(0);
    order.SetSymbol(symbol);
    order.SetOrderType(ORDER_LMT);
    order.SetBuy(true);
    order.SetUnconfirmed(false);
    order.AddEvent(OrderEvent(placed, price, quantity, ORDER_EVENT_PLACEMENT));
    return order;
}

// The order's price and quantity as they stand at `at`.
inline std::pair<double, int> Terms(Account& account, const std::string& symbol, int id, const COleDateTime& at)
{
    AccountOrder order;
    order.SetSymbol(symbol);
    order.SetId(id);
    if (!account.GetOrder(order))
        return {0.0, 0};
    const OrderEvent e = order.GetEventAt(at);
    return {e.GetPrice(), e.GetQuantity()};
}

} // namespace qrn::test
