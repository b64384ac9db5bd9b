// The simulated trading account of one book: its orders by symbol, its
// figures and its forex settings.
#pragma once

#include "account/AccountOrder.h"
#include "account/OrderLists.h"
#include "platform/core/OleDateTime.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Figures of the last time step.
struct AccountStatistics {
    double cashBalance = 0.0;
    double loans = 0.0;
    double interest = 0.0;
    double creditBase = 0.0;
    double usedMargin = 0.0;
    double openForexProfit = 0.0;
    COleDateTime updated{1900, 7, 4, 0, 0, 0};

    void Reset() { *this = AccountStatistics(); }
};

class Account {
public:
    Account() = default;
    virtual ~Account() = default;
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    // Order operations; the symbol of the caller's order selects its lists.
    int AddUnconfirmedOrder(const std::string& symbol, const COleDateTime& date, double price,
                            double commission, int quantity, bool gtc, int orderType, bool buy);
    bool AddOrder(const AccountOrder& order);
    bool UpdateOrder(const AccountOrder& order);
    bool GetOrder(AccountOrder& order);
    bool getUnconfirmedOrd(AccountOrder& order);
    bool getSelectedOrd(AccountOrder& order);
    bool SelectOrder(const std::string& symbol, int id);
    bool ClearSelection();
    void GetWorkingOrders(const std::string& symbol, std::vector<AcctSequencePairs>& out);
    void GetOrderIds(const std::string& symbol, std::vector<int>& ids);
    OrderLists* FindLists(const std::string& symbol);

    // Figures and settings.
    const AccountStatistics& GetStatistics() const { return m_statistics; }
    AccountStatistics& Statistics() { return m_statistics; }
    double GetBalance() const { return m_statistics.cashBalance; }
    int GetAccountSize() const { return m_accountSize; }
    void SetAccountSize(int size) { m_accountSize = size; }
    int GetLeverage() const { return m_leverage; }
    void SetLeverage(int leverage) { m_leverage = leverage; }

private:
    AccountStatistics m_statistics;
    unsigned int m_sequenceCounter = 0;
    std::map<std::string, std::unique_ptr<OrderLists>> m_symbols;
    int m_nextOrderId = 1000;
    std::recursive_mutex m_mutex;
    int m_accountSize = 100000;
    int m_leverage = 100;
};
