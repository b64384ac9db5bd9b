#include "account/OrderLists.h"

#include "account/SimulationClock.h"

void OrderLists::AddOrder(const AccountOrder& order)
{
    m_orders.push_back(order);
}

bool OrderLists::GetOrder(AccountOrder& order) const
{
    for (const AccountOrder& o : m_orders) {
        if (o.GetId() == order.GetId()) {
            order = o;
            return true;
        }
    }
    return false;
}

bool OrderLists::UpdateOrder(const AccountOrder& order)
{
    for (AccountOrder& o : m_orders) {
        if (o.GetId() == order.GetId()) {
            o = order;
            return true;
        }
    }
    return false;
}

bool OrderLists::GetFirstUnconfirmed(AccountOrder& order) const
{
    for (const AccountOrder& o : m_orders) {
        if (o.IsUnconfirmed()) {
            order = o;
            return true;
        }
    }
    return false;
}

bool OrderLists::GetFirstSelected(AccountOrder& order) const
{
    for (const AccountOrder& o : m_orders) {
        if (o.IsSelected()) {
            order = o;
            return true;
        }
    }
    return false;
}

int OrderLists::GetSelectedId() const
{
    for (const AccountOrder& o : m_orders) {
        if (o.IsSelected())
            return o.GetId();
    }
    return -1;
}

void OrderLists::GetOrderIds(std::vector<int>& ids) const
{
    ids.clear();
    for (const AccountOrder& o : m_orders)
        ids.push_back(o.GetId());
}

void OrderLists::GetWorkingOrders(std::vector<AcctSequencePairs>& out) const
{
    const SimulationClock* clock = SimulationClock::Active();
    const COleDateTime now = clock ? clock->GetSimulationTime() : COleDateTime::GetCurrentTime();
    for (const AccountOrder& o : m_orders) {
        if (!o.IsFilledAt(now))
            out.push_back({o.GetId(), o.GetPart()});
    }
}

bool OrderLists::Select(int id)
{
    bool any = false;
    for (AccountOrder& o : m_orders) {
        if (o.GetId() == id) {
            o.SetSelected(true);
            any = true;
        }
    }
    return any;
}

void OrderLists::ClearSelection()
{
    for (AccountOrder& o : m_orders)
        o.SetSelected(false);
}
