// The simulated trading account of one book: its orders by symbol, its
// figures and its forex settings.
#pragma once

#include "account/AccountOrder.h"
#include "account/OrderLists.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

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

    // Orders placed, moved and confirmed on a chart (first forms: the fills
    // against the bars and the order lines' screen places come with the
    // account's own work).
    // Fills the working orders due by the time; the number of fills.
    virtual int ProcessOrders(const COleDateTime& time);
    // Brings the account's figures to the time.
    virtual void UpdateToTime(const COleDateTime& time, int flag);
    // Moves the order (symbol set by the caller) with the id to the price at
    // the time; false when it is gone, cancelled or filled by then.
    virtual bool MoveOrder(AccountOrder& order, int id, const COleDateTime& time, double price, int quantity,
                           double commission, int bar);
    // The id of the symbol's order whose line lies under the point, -1 none.
    virtual int HitTestOrder(const std::string& symbol, CPoint point, const COleDateTime& time);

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
