#include "account/Account.h"

#include "foundation/ForexPairs.h"

int Account::AddUnconfirmedOrder(const std::string& symbol, const COleDateTime& date, double price,
                                 double commission, int quantity, bool gtc, int orderType, bool buy)
{
    AccountOrder order;
    order.sequenceNumber = m_sequenceCounter++;
    order.SetId(m_nextOrderId++);
    order.SetPart(0);
    order.SetSymbol(symbol);
    order.SetOrderType(orderType);
    order.SetBuy(buy);
    order.SetCommission(commission);
    order.AddEvent(OrderEvent(date, price, quantity, ORDER_EVENT_PLACEMENT));
    order.SetNote("");
    order.SetUnconfirmed(true);
    order.SetSelected(true);
    order.SetGTC(gtc);
    order.SetTrailingStop(false);
    order.SetTrailAmount(5.0);
    if (IsForexPair(symbol))
        order.SetForexTerms(m_accountSize, m_leverage);
    AddOrder(order);
    return order.GetId();
}

bool Account::AddOrder(const AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    std::unique_ptr<OrderLists>& lists = m_symbols[order.GetSymbol()];
    if (!lists)
        lists = std::make_unique<OrderLists>();
    lists->AddOrder(order);
    return true;
}

OrderLists* Account::FindLists(const std::string& symbol)
{
    auto it = m_symbols.find(symbol);
    return it == m_symbols.end() ? nullptr : it->second.get();
}

bool Account::UpdateOrder(const AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.GetSymbol());
    return lists && lists->UpdateOrder(order);
}

bool Account::GetOrder(AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.GetSymbol());
    return lists && lists->GetOrder(order);
}

bool Account::getUnconfirmedOrd(AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.GetSymbol());
    return lists && lists->GetFirstUnconfirmed(order);
}

bool Account::getSelectedOrd(AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.GetSymbol());
    return lists && lists->GetFirstSelected(order);
}

bool Account::ClearSelection()
{
    std::lock_guard lock(m_mutex);
    for (auto& [symbol, lists] : m_symbols)
        lists->ClearSelection();
    return true;
}

bool Account::SelectOrder(const std::string& symbol, int id)
{
    std::lock_guard lock(m_mutex);
    ClearSelection();
    OrderLists* lists = FindLists(symbol);
    return lists && lists->Select(id);
}

void Account::GetWorkingOrders(const std::string& symbol, std::vector<AcctSequencePairs>& out)
{
    std::lock_guard lock(m_mutex);
    if (OrderLists* lists = FindLists(symbol))
        lists->GetWorkingOrders(out);
}

void Account::GetOrderIds(const std::string& symbol, std::vector<int>& ids)
{
    std::lock_guard lock(m_mutex);
    ids.clear();
    if (OrderLists* lists = FindLists(symbol))
        lists->GetOrderIds(ids);
}

int Account::ProcessOrders(const COleDateTime& /*time*/)
{
    return 0;
}

void Account::UpdateToTime(const COleDateTime& time, int /*flag*/)
{
    std::lock_guard lock(m_mutex);
    m_statistics.updated = time;
}

bool Account::MoveOrder(AccountOrder& order, int id, const COleDateTime& time, double price, int quantity,
                        double commission, int /*bar*/)
{
    std::lock_guard lock(m_mutex);
    order.SetId(id);
    OrderLists* lists = FindLists(order.GetSymbol());
    if (!lists || !lists->GetOrder(order) || order.IsCancelled() || order.IsFilledAt(time))
        return false;
    order.SetCommission(commission);
    order.AddEvent(OrderEvent(time, price, quantity, ORDER_EVENT_PLACEMENT));
    return lists->UpdateOrder(order);
}

int Account::HitTestOrder(const std::string& /*symbol*/, CPoint /*point*/, const COleDateTime& /*time*/)
{
    return -1;
}
