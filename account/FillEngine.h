// The fill engine of one symbol: when and at which price the symbol's working
// orders fill against the bars of its chart, how trailing stops follow the
// bars and when day orders end. It keeps where its last pass left off (the
// bars it saw, the walk that orders waiting at one price share) and is handed
// the chart and the market's terms by the step that runs it.
#pragma once

#include "account/AccountOrder.h"
#include "foundation/PriceBar.h"
#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <vector>

class AccountChart;
class ChartTerms;
class OrderLists;
class PriceDollars;
class SessionClose;

// What a pass needs of the book for one symbol: its chart (none: no order of
// the symbol is tried), whether the book trades forex (then a forex pair's
// bars are moved by half the symbol's pip spread toward the order's side),
// the account's cash balance (trailing stops that trail a share of it), and
// the market's present moment in New York's time, taken to the chart's
// exchange clock where the chart keeps another (a market-on-close order fills
// only at the close of a session that has ended by then, whatever time the
// book's clock reads).
//
// The prices of a stock in another currency than dollars (`dollars`, null
// for dollars) enter the account at their day's rate: on a day whose rate is
// not known no order fills (it waits for the rate), and a stop trailing a
// sum of dollars trails that sum's worth in the stock's prices.
struct FillMarket {
    AccountChart* chart = nullptr;
    bool forexMode = false;
    int pipSpread = 0;
    double cashBalance = 0.0;
    COleDateTime exchangeNow;
    const PriceDollars* dollars = nullptr;
    // The chart's clock and sessions, read once for a pass (the engine reads
    // them itself when none are given).
    const ChartTerms* terms = nullptr;
};

class FillEngine {
public:
    // Tries every working order of the lists at the time; the number filled.
    // The positions are rebuilt when anything changed.
    int ProcessOrders(OrderLists& lists, const FillMarket& market, const COleDateTime& t);
    // Tries the order at the position of the lists; true when it filled.
    bool TryFill(OrderLists& lists, std::size_t position, const FillMarket& market, const COleDateTime& t);
    // One trailing step of the order at the bar of time t: the new stop, already
    // added to the order, or an empty event when the stop stays.
    OrderEvent TrailingStopPrice(AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                                 AccountChart& chart, double close, double cashBalance,
                                 const PriceDollars* dollars = nullptr) const;

    // Orders waiting at an unchanged price share one walk over the bars that
    // came since their last test (on unless switched off; the results are the
    // same either way, only the cost differs).
    static void SetSharedWalk(bool on);
    bool LastPassShared() const { return m_lastPassShared; }

private:
    struct BarContext;
    enum class BarTest { Filled, NotFilled, AfterClock, WaitsForRate };
    // tradedFrom: when the bar's trading starts (BarContext::TradedFrom).
    BarTest TestBar(AccountOrder& order, const BarContext& context, const PriceBar& bar, const COleDateTime& tradedFrom,
                    OrderEvent& working) const;
    static BarContext MarketContext(const AccountOrder& order, const FillMarket& market);
    bool TryFillAtClose(AccountOrder& order, const BarContext& context, const OrderEvent& working,
                        const SessionClose& session) const;
    bool SettleClosingFills(OrderLists& lists, const FillMarket& market, const COleDateTime& t);
    // TryFill with the order's times and t on the chart's clock.
    bool TryFillOnChartClock(OrderLists& lists, std::size_t position, const FillMarket& market, const COleDateTime& t);
    double TrailingTarget(const AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                          AccountChart& chart, std::size_t bar, double close, double cashBalance,
                          const PriceDollars* dollars, bool& moves) const;
    void ProcessOrder(OrderLists& lists, std::size_t position, const FillMarket& market, const COleDateTime& t,
                      int& fills, bool& changed);
    bool ProcessSharedWalk(OrderLists& lists, const FillMarket& market, const COleDateTime& t, int& fills,
                           bool& changed);
    void ForgetChangedBars(OrderLists& lists, AccountChart* chart);
    void ForgetTestedBars(OrderLists& lists, const COleDateTime* from, int timeFrame);
    void RememberSeenBars(AccountChart* chart, const COleDateTime& t);
    void PrepareSharedWalk(OrderLists& lists, const FillMarket& market, const COleDateTime& t);
    void SettleSharedProgress(AccountOrder& order) const;
    void SettleSharedProgress(OrderLists& lists);

    // The lists whose orders the walk and the bars below were kept for: an
    // engine handed other lists starts afresh.
    std::uint64_t m_listsInstance = 0;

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
        COleDateTime ends; // a day order's end, just after its session's close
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
        bool dayOrders = false; // any quiet day order, and the earliest end of them
        COleDateTime firstEnd;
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

    // No market-on-close fill of the lists waits for its day's closing
    // price, as the lists stood at that revision (valid: so found).
    struct ClosingFillsSettled {
        bool valid = false;
        std::uint64_t revision = 0;
    };
    ClosingFillsSettled m_closingSettled;
};
