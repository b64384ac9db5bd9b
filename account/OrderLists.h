// The orders of one symbol in the simulated account, the positions their
// fills make, the symbol's money figures and the fill engine.
#pragma once

#include "account/AccountOrder.h"
#include "foundation/PriceBar.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class Account;
class AccountChart;
class AccountHost;
class CArchive;

// An order named by its id and its piece number.
struct AcctSequencePairs {
    int id = -1;
    int part = -1;
};

class OrderLists {
public:
    explicit OrderLists(const Account* account = nullptr) : m_account(account) {}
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
    const std::vector<AccountOrder>& Orders() const { return m_orders; }
    const std::vector<AccountOrder>& Positions() const { return m_positions; }

    // Positions.
    void RebuildPositions();
    bool MatchFill(AccountOrder& fill, AccountOrder& rest);

    // Editing.
    void DeleteOrder(int id);
    bool MoveOrder(int id, const COleDateTime& date, double price, int quantity, double referenceClose, int kind,
                   bool tenCentRule, double commission);
    int HitTest(const std::string& symbol, const COleDateTime& time, CPoint point) const;
    void ApplySplit(const COleDateTime& date, double ratio, double referenceClose, bool tenCentRule);

    // The fill engine.
    int ProcessOrders(const COleDateTime& t);
    bool TryFill(std::size_t position, const COleDateTime& t);
    OrderEvent TrailingStopPrice(AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                                 AccountChart& chart, double close);
    // Orders waiting at an unchanged price share one walk over the bars that
    // came since their last test (on unless switched off; the results are the
    // same either way, only the cost differs).
    static void SetSharedWalk(bool on);
    bool LastPassShared() const { return m_lastPassShared; }

private:
    struct FillContext;
    enum class BarTest { Filled, NotFilled, AfterClock };
    BarTest TestBar(AccountOrder& order, const FillContext& context, const PriceBar& bar, OrderEvent& working);
    double TrailingTarget(const AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                          AccountChart& chart, std::size_t bar, double close, bool& moves) const;
    double MarginRequirement() const;
    void ProcessOrder(std::size_t position, const COleDateTime& t, int& fills, bool& changed);
    bool ProcessSharedWalk(const COleDateTime& t, AccountChart* chart, int& fills, bool& changed);
    void ForgetChangedBars(AccountChart* chart);
    void ForgetTestedBars(const COleDateTime* from, int timeFrame);
    void RememberSeenBars(AccountChart* chart, const COleDateTime& t);
    void PrepareSharedWalk(const COleDateTime& t);
    void SettleSharedProgress(AccountOrder& order) const;
    void SettleSharedProgress();

    const Account* m_account = nullptr;
    std::vector<AccountOrder> m_orders;
    std::vector<AccountOrder> m_positions;
    std::uint64_t m_revision = 1;
    // What the positions were last rebuilt from: the revision and, per
    // order, how many of its events lay at or before the time.
    std::uint64_t m_builtRevision = 0;
    std::vector<int> m_builtEventCounts;

    // A limit, stop or market-if-touched order that waits at its price with
    // every event at or before the last pass and every bar up to the shared
    // one tested: whether it fills on the next bars depends only on their
    // lowest low and highest high.
    struct QuietOrder {
        std::size_t index = 0;
        double price = 0.0;
        bool buy = false;
        bool belowFills = false; // fills on a price at or below its own
        bool gtc = true;
        COleDateTime day; // the working event's day: a day order ends after it
    };
    // The walk the quiet orders share, valid while the orders are as they
    // were (the revision) and the clock moves on.
    struct SharedWalk {
        std::uint64_t id = 0; // the quiet orders carry it instead of their own last bar
        bool valid = false;
        std::uint64_t revision = 0;
        COleDateTime time;          // the last pass
        COleDateTime testedThrough; // the last bar every quiet order tested
        long position = -1;         // where that bar is in the walk
        PriceBar bar;               // and the bar as it was tested
        int timeFrame = -1;
        bool dayOrders = false; // any quiet day order, and the earliest day of them
        COleDateTime firstDay;
        std::vector<QuietOrder> quiet;
        std::vector<std::size_t> others; // tried one by one
    };
    SharedWalk m_walk;
    bool m_lastPassShared = false;

    // What the last pass saw of the chart: its rebuild stamp and the last
    // bar at or before the pass's time. A bar tested before that changed
    // since (a rebuild from a time behind it, a bar arriving ahead of it, the
    // last bar growing) is tested again.
    struct SeenBars {
        bool valid = false;
        std::uint64_t stamp = 0;
        int timeFrame = -1;
        long position = -1; // -1: no bar at or before the time
        PriceBar bar;
    };
    SeenBars m_seen;
};
