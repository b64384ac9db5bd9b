// The fill engine: when and at which price the working orders of a symbol
// fill against the bars of its chart.
#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/Money.h"
#include "account/OrderLists.h"

#include <algorithm>
#include <cmath>

// Values TryFill works out once per order and hands to TestBar for each bar. The chart pointer is
// borrowed; TryFill holds the shared_ptr during the walk.
struct OrderLists::FillContext {
    AccountChart* chart = nullptr;
    COleDateTime target;
    bool daily = false;
    int openHour = 0;
    int openMinute = 0;
    bool spread = false;
    double pipFactor = 1.0;
    long long adjust = 0;
};

namespace {

// Tells whether the tests remembered in the order's progress still hold. A change in the working
// event, event count, type, side or trailing flag makes TryFill walk again from the working event,
// because bars that missed the old terms may meet the new ones.
bool SameWorkingState(const AccountOrder& order, const OrderEvent& working)
{
    const AccountOrder::FillProgress& p = order.Progress();
    return p.valid && p.workingDate == working.GetDate() && p.workingPrice == working.GetPrice() &&
           p.workingQuantity == working.GetQuantity() && p.eventCount == order.GetEventCount() &&
           p.type == order.GetOrderType() && p.buy == order.IsBuy() && p.trailing == order.IsTrailingStop();
}

// Stores what SameWorkingState compares, so a field added to one belongs in the other too. The
// progress can be written through a const order.
void RememberProgress(const AccountOrder& order, const OrderEvent& working, const COleDateTime& tested)
{
    AccountOrder::FillProgress& p = order.Progress();
    p.testedThrough = tested;
    p.workingDate = working.GetDate();
    p.workingPrice = working.GetPrice();
    p.workingQuantity = working.GetQuantity();
    p.eventCount = order.GetEventCount();
    p.type = order.GetOrderType();
    p.buy = order.IsBuy();
    p.trailing = order.IsTrailingStop();
    p.valid = true;
}

bool IsTrailingStopOrder(const AccountOrder& order)
{
    return order.IsTrailingStop() && order.GetOrderType() == ORDER_STP;
}

COleDateTime DayOf(const COleDateTime& t)
{
    COleDateTime day;
    day.m_dt = std::floor(t.m_dt);
    return day;
}

} // namespace

// Brings the orders to time t, which may lie before that of an earlier call. The result counts
// fills only, but trailing moves and expiries rebuild the positions too.
int OrderLists::ProcessOrders(const COleDateTime& t)
{
    int fills = 0;
    bool changed = false;
    for (std::size_t i = 0; i < m_orders.size(); ++i) {
        AccountOrder& order = m_orders[i];
        const bool tried = !order.IsUnconfirmed() && t > order.GetLastPlacement().GetDate() && !order.IsFilledAt(t) &&
                           !order.IsCancelled();
        if (tried) {
            // TryFill also returns false after a trailing move or an expiry; the values taken here
            // reveal those changes.
            const int events = order.GetEventCount();
            const bool cancelled = order.IsCancelled();
            if (TryFill(i, t)) {
                ++fills;
                changed = true;
            } else if (order.GetEventCount() != events || order.IsCancelled() != cancelled) {
                changed = true;
            }
        } else if (order.IsCancelled() && order.GetCancelDate() > t) {
            // The clock stands before the cancellation, so the order works again. It is tried at
            // the next call, not in this one.
            order.SetCancelled(false);
            changed = true;
        }
    }
    if (changed) {
        // The positions are kept with the revision they were built from, so it grows before the
        // rebuild.
        ++m_revision;
        RebuildPositions();
    }
    return fills;
}

// Walks the bars after the working event up to t and stops at the first that fills the order.
// False covers a missing host or chart, a trailing move and an expiry as well as no fill.
bool OrderLists::TryFill(std::size_t position, const COleDateTime& t)
{
    if (position >= m_orders.size())
        return false;
    AccountHost* host = GetAccountHost();
    if (!host)
        return false;
    AccountOrder& order = m_orders[position];
    std::shared_ptr<AccountChart> chart = host->FindChart(order.Symbol());
    // A fill dated after t leaves the order unfilled at t, so ProcessOrders still sends it here;
    // this check prevents a second fill.
    if (!chart || order.HasFillEvent())
        return false;

    OrderEvent working = order.GetEventAt(t);

    FillContext context;
    context.chart = chart.get();
    context.target = t;
    context.daily = chart->GetTimeFrame() >= 5;
    const COleDateTime open = chart->GetMarketOpenTime();
    context.openHour = std::max(open.GetHour(), 0);
    context.openMinute = std::max(open.GetMinute(), 0);
    if (chart->IsForexSymbol() && host->GetAppMode() == 1) {
        context.spread = true;
        context.pipFactor = static_cast<double>(static_cast<long long>(money::Pow10(chart->GetPipDigits())));
        const double half = host->GetPipSpread(order.Symbol()) / 2.0;
        // The cast drops the fraction: a spread of 3 gives 1 for a buy and -1 for a sell.
        context.adjust = static_cast<long long>(order.IsBuy() ? half : -half);
    }

    // The start bar is never tested. Bars already tested against this very
    // working state are not tested again: the walk resumes after them.
    const long origin = chart->WalkStart(working.GetDate());
    long start = origin;
    COleDateTime testedAfter = working.GetDate();
    if (SameWorkingState(order, working) && order.Progress().testedThrough < t &&
        order.Progress().testedThrough > working.GetDate()) {
        testedAfter = order.Progress().testedThrough;
        long resume = chart->WalkStart(testedAfter);
        PriceBar bar;
        // Steps back to a bar no later than testedAfter. The loop below advances before it reads,
        // so starting on an untested bar would skip it.
        while (resume >= 0 && chart->WalkBar(resume, bar) && bar.GetDate() > testedAfter)
            --resume;
        start = std::max(origin, resume);
    }

    long pos = start;
    long last = -1;
    PriceBar bar;
    COleDateTime lastTested = testedAfter;
    bool anyTested = false;
    for (;;) {
        ++pos;
        if (!chart->WalkBar(pos, bar))
            break;
        last = pos;
        const COleDateTime barTime = bar.GetDate();
        if (barTime > working.GetDate() && barTime > testedAfter && barTime <= t) {
            // TestBar updates working when the stop trails, so the next bar is tested against the
            // moved price.
            const BarTest test = TestBar(order, context, bar, working);
            if (test == BarTest::Filled)
                return true;
            if (test == BarTest::AfterClock)
                break;
            anyTested = true;
            lastTested = barTime;
        }
        if (!(barTime < t))
            break;
    }

    // One more trailing step at the target on the last bar reached.
    if (last >= 0 && chart->WalkBar(last, bar)) {
        const COleDateTime barTime = bar.GetDate();
        if (barTime > working.GetDate() && barTime <= t && IsTrailingStopOrder(order)) {
            const OrderEvent moved = TrailingStopPrice(order, t, working, *chart, bar.GetCloseValue());
            if (!moved.IsEmpty())
                working = moved;
        }
    }

    // Reached only when no bar filled the order. The day counts from the working event, which a
    // trailing move renews: an order last placed on Monday expires at the first call dated Tuesday
    // or later.
    if (!order.IsGTC() && DayOf(t) > DayOf(working.GetDate())) {
        order.SetCancelled(true);
        order.SetCancelDate(t);
    }
    // The event is read again because a trailing move may have replaced it; the next call compares
    // its own working event with this one.
    if (anyTested)
        RememberProgress(order, order.GetEventAt(t), lastTested);
    return false;
}

// Tests the bar against the price as it stood before the bar, and only then lets the close move a
// trailing stop. In the other order a bar could fill at a price taken from its own close.
OrderLists::BarTest OrderLists::TestBar(AccountOrder& order, const FillContext& context, const PriceBar& bar,
                                        OrderEvent& working)
{
    double o = bar.GetOpenValue();
    double h = bar.GetHighValue();
    double l = bar.GetLowValue();
    double c = bar.GetCloseValue();
    COleDateTime t = bar.GetDate();
    if (context.daily) {
        // A daily bar's events are stamped at the market open. With an open at 9:30 and a target
        // of 9:00 that day, the bar is not tested yet.
        t = COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), context.openHour, context.openMinute, 0);
        // A fill is never stamped after the time the account is brought to.
        if (t > context.target)
            return BarTest::AfterClock;
    }
    if (context.spread) {
        auto adjust = [&](double price) {
            // With pipFactor 10000 and adjust 1, 1.2345 becomes 1.2346. All four prices shift, so
            // the trigger and the fill price both carry the spread.
            return static_cast<double>(money::WholeUnits(price, context.pipFactor) + context.adjust) / context.pipFactor;
        };
        o = adjust(o);
        h = adjust(h);
        l = adjust(l);
        c = adjust(c);
    }

    const double p = working.GetPrice();
    const bool buy = order.IsBuy();
    bool fills = false;
    double price = 0.0;
    switch (order.GetOrderType()) {
    case ORDER_MKT:
    case ORDER_MOO:
        fills = true;
        price = o;
        break;
    case ORDER_MOC:
        fills = true;
        price = c;
        break;
    case ORDER_MIT:
        fills = buy ? p >= l : h >= p;
        price = buy ? std::max(p, o) : std::min(p, o);
        break;
    case ORDER_LMT:
        fills = buy ? p >= l : h >= p;
        // A buy limit at 50 fills at 48 if the bar opens there, and at 50 if it opens at 52 and
        // falls to 49.
        price = buy ? std::min(p, o) : std::max(p, o);
        break;
    case ORDER_STP:
        fills = buy ? h >= p : p >= l;
        // A gap through the stop fills at the open: a buy stop at 50 fills at 52 if the bar opens
        // there, and at 50 if it opens at 48 and reaches 51.
        price = buy ? std::max(p, o) : std::min(p, o);
        break;
    default:
        break;
    }
    if (fills) {
        order.AddEvent(OrderEvent(t, price, working.GetQuantity(), ORDER_EVENT_FILL));
        order.SetSelected(false);
        return BarTest::Filled;
    }
    if (IsTrailingStopOrder(order)) {
        const OrderEvent moved = TrailingStopPrice(order, t, working, *context.chart, c);
        if (!moved.IsEmpty())
            working = moved;
    }
    return BarTest::NotFilled;
}

// Takes a candidate from TrailingTarget and, if it passes, adds it as a new placement, so the
// earlier prices stay among the order's events. An empty event means the stop stays put.
OrderEvent OrderLists::TrailingStopPrice(AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                                         AccountChart& chart, double close)
{
    if (!GetAccountHost() || chart.GetDisplayedCount() == 0)
        return OrderEvent();
    const std::size_t i = chart.FindDisplayedBar(t);
    bool moves = true;
    double target = TrailingTarget(order, t, working, chart, i, close, moves);
    if (!moves || !std::isfinite(target))
        return OrderEvent();
    target = money::CutToDigits(target, chart.GetPriceDigits());
    const double barClose = chart.GetDisplayedBar(i).GetCloseValue();
    // The stop only tightens and never passes the bar's close. With a close of 103, a sell stop at
    // 95 may rise to 98, but neither 94 nor 104 is taken.
    const bool accept = order.IsBuy() ? (target < working.GetPrice() && barClose <= target)
                                      : (target > working.GetPrice() && target <= barClose);
    if (!accept)
        return OrderEvent();
    const OrderEvent moved(t, target, working.GetQuantity(), ORDER_EVENT_PLACEMENT);
    order.AddEvent(moved);
    return moved;
}

// Gives a raw candidate; TrailingStopPrice decides whether the stop may go there. The function
// only ever clears moves, so the caller sets it to true first. Once it is cleared, the returned 0
// means nothing.
double OrderLists::TrailingTarget(const AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                                  AccountChart& chart, std::size_t i, double close, bool& moves) const
{
    const double a = order.GetTrailAmount();
    const bool buy = order.IsBuy();
    switch (order.GetTrailKind()) {
    case TRAIL_PERCENT_BALANCE:
    case TRAIL_DOLLARS: {
        double amount = a;
        // 2 percent of a cash balance of 50,000 is 1,000; without forex terms, a quantity of 200
        // then trails the close by 5.
        if (order.GetTrailKind() == TRAIL_PERCENT_BALANCE)
            amount = a / 100.0 * (m_account ? m_account->GetStatistics().cashBalance : 0.0);
        if (working.GetQuantity() <= 0) {
            moves = false;
            return 0.0;
        }
        double distance = amount / working.GetQuantity();
        if (order.HasForexTerms()) {
            // Without the day's conversion factor the distance is unknown.
            const double v = chart.GetDailyBarValue(ACCOUNT_BAR_SPLIT_FACTOR, t);
            if (!(v > 0.0) || order.GetAccountSize() <= 0) {
                moves = false;
                return 0.0;
            }
            distance = amount / (order.GetAccountSize() * v) / working.GetQuantity();
        }
        return buy ? close + distance : close - distance;
    }
    case TRAIL_BARS_BACK: {
        const int n = static_cast<int>(a);
        // The window runs back from bar i: with n of 3 at bar 10 it reads bars 10, 9 and 8. An
        // empty window returns the start value, which the caller's check against the close refuses
        // at ordinary prices.
        double extreme = buy ? 0.0 : 10000000.0;
        std::size_t j = i;
        for (int k = 0; k < n && j > 0; ++k, --j) {
            const PriceBar bar = chart.GetDisplayedBar(j);
            extreme = buy ? std::max(extreme, bar.GetHighValue()) : std::min(extreme, bar.GetLowValue());
        }
        return extreme;
    }
    case TRAIL_PSAR:
        return chart.GetOverlayValue(3, static_cast<int>(i));
    case TRAIL_ZIGZAG: {
        int count = chart.GetZigZagPivotCount();
        int pivotBar = -1;
        bool high = false;
        if (count <= 0) {
            chart.GetZigZagPivot(0, pivotBar, high);
            count = chart.GetZigZagPivotCount();
        }
        chart.GetZigZagPivot(count - 1, pivotBar, high);
        const int bar = static_cast<int>(i);
        bool after = false;
        if (pivotBar != bar) {
            if (pivotBar < bar) {
                after = true;
            } else {
                // Goes back from the newest pivot to one not after bar i: with pivots at 4, 9 and
                // 15, bar 12 takes 9.
                for (int k = count - 2; k >= 0 && pivotBar > bar; --k)
                    chart.GetZigZagPivot(k, pivotBar, high);
                after = pivotBar != bar;
            }
        }
        bool found = false;
        double price = 0.0;
        if (after) {
            for (int j = pivotBar + 1; j <= bar; ++j) {
                if (j < 0)
                    continue;
                if (static_cast<int>(chart.GetOverlayValue(53, j)) > 0) {
                    const PriceBar mark = chart.GetDisplayedBar(static_cast<std::size_t>(j));
                    price = high ? mark.GetLowValue() : mark.GetHighValue();
                    found = true;
                }
            }
        }
        if (!found) {
            if (pivotBar < 0) {
                moves = false;
                return 0.0;
            }
            const PriceBar pivot = chart.GetDisplayedBar(static_cast<std::size_t>(pivotBar));
            price = high ? pivot.GetHighValue() : pivot.GetLowValue();
        }
        // After a high pivot, a marked low of 90 and 5 percent give 94.5. Without a mark, a pivot
        // high of 100 gives 95.
        const double d = std::fabs(price * chart.GetZigZagPercent() / 100.0);
        if (found)
            return high ? price + d : price - d;
        return high ? price - d : price + d;
    }
    case TRAIL_BLUE_LIGHT:
        return chart.GetOverlayValue(54, static_cast<int>(i));
    case TRAIL_PIPS: {
        if (!order.HasForexTerms()) {
            moves = false;
            return 0.0;
        }
        // 20 pips at four pip digits are 0.002, measured from the bar's high or low, not its
        // close.
        const double distance = a / money::Pow10(chart.GetPipDigits());
        const PriceBar bar = chart.GetDisplayedBar(i);
        return buy ? bar.GetHighValue() + distance : bar.GetLowValue() - distance;
    }
    default:
        // For positive prices the caller refuses 0 on both sides, so the stop stays.
        return 0.0;
    }
}
