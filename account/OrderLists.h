// The orders of one symbol in the simulated account, the positions their
// fills make and the symbol's money figures. The fill engine beside them
// (FillEngine) fills their working orders.
#pragma once

#include "account/AccountOrder.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class Account;
class CArchive;
class FillEngine;

// An order named by its id and its piece number.
struct AcctSequencePairs {
    int id = -1;
    int part = -1;
};

class OrderLists {
public:
    explicit OrderLists(const Account* account = nullptr);
    virtual ~OrderLists() = default;

    // Figures at a time (0 without an open book).
    virtual double GetClosedProfit(const COleDateTime& x) const;
    virtual double GetOpenProfit(const COleDateTime& x) const;
    virtual double GetPositionCost(const COleDateTime& x) const;
    virtual double GetCommissions(const COleDateTime& x) const;
    virtual double GetUsedMargin(const COleDateTime& x) const;
    virtual double GetMarketValue(const COleDateTime& x) const;
    // Writes the symbol's orders; loading is the account's.
    virtual void Serialize(CArchive& ar, int version) const;

    // Lookup and selection.
    void AddOrder(const AccountOrder& order);
    bool GetOrder(AccountOrder& order) const;
    bool UpdateOrder(const AccountOrder& order);
    bool GetFirstUnconfirmed(AccountOrder& order) const;
    bool HasUnconfirmed() const;
    bool GetFirstSelected(AccountOrder& order) const;
    int GetSelectedId() const;
    void GetOrderIds(std::vector<int>& ids) const;
    // Every order not filled by the book's simulation time, cancelled ones included.
    void GetWorkingOrders(std::vector<AcctSequencePairs>& out) const;
    void GetOpenPositions(std::vector<AcctSequencePairs>& out) const;
    void GetClosedPositions(std::vector<AcctSequencePairs>& out) const;
    bool FindOrder(int id, int part, AccountOrder& order) const;
    int GetNetQuantity(const COleDateTime& x) const;
    bool Select(int id);
    void ClearSelection();
    void ReplayLastPlacements();
    void Clear();
    int GetOrderCount() const { return static_cast<int>(m_orders.size()); }
    // Grows with every change of the orders or the positions.
    std::uint64_t Revision() const { return m_revision; }
    // Tells these lists from every other lists object made in the process.
    std::uint64_t Instance() const { return m_instance; }
    const std::vector<AccountOrder>& Orders() const { return m_orders; }
    const std::vector<AccountOrder>& Positions() const { return m_positions; }

    // Positions.
    void RebuildPositions();
    // Matches a fill against the open positions as they stand at the book's
    // time `at` (the time the positions are rebuilt for: fills and their
    // later changes count up to it); true when a remainder was left in rest.
    bool MatchFill(AccountOrder& fill, AccountOrder& rest, const COleDateTime& at);

    // Editing.
    // True when the order was there and is gone.
    bool DeleteOrder(int id);
    bool MoveOrder(int id, const COleDateTime& date, double price, int quantity, double referenceClose, int kind,
                   bool tenCentRule, double commission);
    int HitTest(const std::string& symbol, const COleDateTime& time, CPoint point) const;
    // Rescales the orders that stand in their terms from before the split
    // (`date`: its moment on the book's clock): an order placed (or filled)
    // before it by a split adjustment then, its events after the moment (a
    // move, a fill, made while the split was not known) kept after it,
    // rescaled too. `justLearned` (the chart's days hold the split only now):
    // an order dated on the split's day or after it, placed against the old
    // scale, has its events from that day on rescaled where they stand, its
    // dates kept.
    void ApplySplit(const COleDateTime& date, double ratio, double referenceClose, bool tenCentRule,
                    bool justLearned = false);
    // Whether an order still stands in its terms from before a split of the
    // date and ratio (ApplySplit would rescale it): an order already
    // rescaled for that split (whatever day it was told on, a few days off
    // the split's own), or placed after it (unless `justLearned`), does not.
    bool NeedsSplit(const COleDateTime& date, double ratio, bool justLearned = false) const;

private:
    // The engine records fills, trailing moves and expiries in the orders.
    friend class FillEngine;

    double MarginRequirement() const;
    // Whether the symbol's prices are in dollars as the figures read them
    // at the time: the figures of one moment (open profit, margin, value)
    // look the symbol's chart up once between them.
    bool SeenInDollarsAt(const COleDateTime& x) const
    {
        return m_dollarsSeen.inDollars && m_dollarsSeen.revision == m_revision && m_dollarsSeen.at == x.m_dt;
    }
    void NoteDollarsAt(const COleDateTime& x, bool inDollars) const
    {
        m_dollarsSeen = DollarsSeen{x.m_dt, m_revision, inDollars};
    }

    const Account* m_account = nullptr;
    std::uint64_t m_instance = 0;
    std::vector<AccountOrder> m_orders;
    std::vector<AccountOrder> m_positions;
    std::uint64_t m_revision = 1;
    // What the positions were last rebuilt from: the revision and, per
    // order, how many of its events lay at or before the time.
    std::uint64_t m_builtRevision = 0;
    std::vector<int> m_builtEventCounts;
    // What the last figures found of the prices' currency, and the time and
    // revision they were read at.
    struct DollarsSeen {
        double at = 0.0;
        std::uint64_t revision = 0;
        bool inDollars = false;
    };
    mutable DollarsSeen m_dollarsSeen;
};
