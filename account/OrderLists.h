// The orders of one symbol in the simulated account.
#pragma once

#include "account/AccountOrder.h"

#include <vector>

// An order named by its id and its piece number.
struct AcctSequencePairs {
    int id = -1;
    int part = -1;
};

class OrderLists {
public:
    void AddOrder(const AccountOrder& order);
    bool GetOrder(AccountOrder& order) const;
    bool UpdateOrder(const AccountOrder& order);
    bool GetFirstUnconfirmed(AccountOrder& order) const;
    bool GetFirstSelected(AccountOrder& order) const;
    int GetSelectedId() const;
    void GetOrderIds(std::vector<int>& ids) const;
    // Every order not filled by the document's simulation time, cancelled ones included.
    void GetWorkingOrders(std::vector<AcctSequencePairs>& out) const;
    bool Select(int id);
    void ClearSelection();
    void Clear() { m_orders.clear(); }
    int GetOrderCount() const { return static_cast<int>(m_orders.size()); }

private:
    std::vector<AccountOrder> m_orders;
};
