#include "account/OrderLists.h"

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/OrderMarker.h"
#include "account/PriceDollars.h"
#include "foundation/SplitRatio.h"
#include "platform/core/Archive.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace {

constexpr double kTenCents = 0.10;

std::atomic<std::uint64_t> g_listsInstances{0};

double Sign(bool buy)
{
    return buy ? 1.0 : -1.0;
}

} // namespace

OrderLists::OrderLists(const Account* account) : m_account(account), m_instance(++g_listsInstances) {}

double OrderLists::MarginRequirement() const
{
    return m_account ? m_account->GetMarginRequirement() : Account::kDefaultMarginRequirement;
}

// ---- Lookup and selection ---------------------------------------------------------------

void OrderLists::AddOrder(const AccountOrder& order)
{
    ++m_revision;
    const COleDateTime first = order.GetEvent(0).GetDate();
    const auto at = std::find_if(m_orders.begin(), m_orders.end(),
                                 [&](const AccountOrder& o) { return o.GetEvent(0).GetDate() > first; });
    // A copy's last tested bar may stand in a shared walk of other orders.
    m_orders.insert(at, order)->Progress().sharedWalk = 0;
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
    ++m_revision;
    for (AccountOrder& o : m_orders) {
        if (o.GetId() == order.GetId()) {
            o = order;
            o.Progress().sharedWalk = 0;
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

bool OrderLists::HasUnconfirmed() const
{
    return std::any_of(m_orders.begin(), m_orders.end(), [](const AccountOrder& o) { return o.IsUnconfirmed(); });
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
    COleDateTime now;
    if (!GetActiveSimulationTime(now))
        return;
    for (const AccountOrder& o : m_orders) {
        if (!o.IsFilledAt(now))
            out.push_back({o.GetId(), o.GetPart()});
    }
}

void OrderLists::GetOpenPositions(std::vector<AcctSequencePairs>& out) const
{
    for (const AccountOrder& p : m_positions) {
        if (!p.HasLinkedOrder() && !p.IsCancelled())
            out.push_back({p.GetId(), p.GetPart()});
    }
}

void OrderLists::GetClosedPositions(std::vector<AcctSequencePairs>& out) const
{
    for (const AccountOrder& p : m_positions) {
        if (p.HasLinkedOrder())
            out.push_back({p.GetId(), p.GetPart()});
    }
}

bool OrderLists::FindOrder(int id, int part, AccountOrder& order) const
{
    for (const auto* list : {&m_positions, &m_orders}) {
        for (const AccountOrder& o : *list) {
            if (o.GetId() == id && o.GetPart() == part) {
                order = o;
                return true;
            }
        }
    }
    return false;
}

int OrderLists::GetNetQuantity(const COleDateTime& x) const
{
    int net = 0;
    for (const AccountOrder& o : m_orders) {
        if (o.IsFilledAt(x))
            net += (o.IsBuy() ? 1 : -1) * o.GetFillEventAsOf(x).GetQuantity();
    }
    return net;
}

bool OrderLists::Select(int id)
{
    ++m_revision;
    bool any = false;
    for (AccountOrder& o : m_orders) {
        if (o.GetId() == id) {
            o.SetSelected(true);
            any = true;
        }
    }
    for (AccountOrder& p : m_positions) {
        if (p.GetId() == id) {
            p.SetSelected(true);
            any = true;
        } else if (p.HasLinkedOrder() && p.GetLinkedOrder()->GetId() == id) {
            p.GetLinkedOrder()->SetSelected(true);
            any = true;
        }
    }
    return any;
}

void OrderLists::ClearSelection()
{
    ++m_revision;
    for (AccountOrder& o : m_orders)
        o.SetSelected(false);
    for (AccountOrder& p : m_positions) {
        p.SetSelected(false);
        if (p.HasLinkedOrder())
            p.GetLinkedOrder()->SetSelected(false);
    }
}

void OrderLists::ReplayLastPlacements()
{
    ++m_revision;
    for (AccountOrder& o : m_orders) {
        const OrderEvent last = o.GetLastPlacement();
        if (!last.IsEmpty())
            o.AddEvent(last);
    }
}

void OrderLists::Clear()
{
    ++m_revision;
    m_positions.clear();
    m_orders.clear();
}

// ---- Positions ----------------------------------------------------------------------------

void OrderLists::RebuildPositions()
{
    COleDateTime t;
    if (!GetActiveSimulationTime(t)) {
        m_positions.clear();
        ++m_revision;
        return;
    }
    // Nothing to do when no order changed and no event crossed the time.
    auto eventsBy = [&t](const AccountOrder& order) {
        const auto& events = order.Events();
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&t](const OrderEvent& e) { return e.GetDate() <= t; }));
    };
    if (m_builtRevision == m_revision && m_builtEventCounts.size() == m_orders.size()) {
        std::size_t i = 0;
        while (i < m_orders.size() && eventsBy(m_orders[i]) == m_builtEventCounts[i])
            ++i;
        if (i == m_orders.size())
            return;
    }
    std::vector<int> counts;
    counts.reserve(m_orders.size());
    for (const AccountOrder& order : m_orders)
        counts.push_back(eventsBy(order));
    m_positions.clear();
    for (const AccountOrder& order : m_orders) {
        if (!order.IsFilledAt(t))
            continue;
        AccountOrder fill = order;
        AccountOrder rest;
        while (MatchFill(fill, rest, t)) {
            fill = rest;
            rest = AccountOrder();
        }
    }
    ++m_revision;
    m_builtRevision = m_revision;
    m_builtEventCounts = std::move(counts);
}

bool OrderLists::MatchFill(AccountOrder& fill, AccountOrder& rest, const COleDateTime& at)
{
    ++m_revision;
    AccountOrder* best = nullptr;
    double bestPrice = 0.0;
    for (AccountOrder& p : m_positions) {
        if (p.HasLinkedOrder() || p.IsBuy() == fill.IsBuy())
            continue;
        const double price = p.GetFillEventAsOf(at).GetPrice();
        const bool better = !best || (fill.IsBuy() ? price < bestPrice : price > bestPrice);
        if (better) {
            best = &p;
            bestPrice = price;
        }
    }
    if (!best) {
        m_positions.push_back(fill);
        return false;
    }
    const OrderEvent bestFill = best->GetFillEventAsOf(at);
    const OrderEvent fillEvent = fill.GetFillEventAsOf(at);
    const int qB = bestFill.GetQuantity();
    const int qF = fillEvent.GetQuantity();
    if (qB == qF) {
        best->SetLinkedOrder(fill);
        return false;
    }
    if (qB > qF) {
        rest = *best;
        rest.AddEvent(OrderEvent(bestFill.GetDate(), bestFill.GetPrice(), qB - qF, ORDER_EVENT_FILL));
        rest.SetPart(best->GetPart() + 1);
        best->AddEvent(OrderEvent(bestFill.GetDate(), bestFill.GetPrice(), qF, ORDER_EVENT_FILL));
        best->SetLinkedOrder(fill);
        return true;
    }
    rest = fill;
    rest.AddEvent(OrderEvent(fillEvent.GetDate(), fillEvent.GetPrice(), qF - qB, ORDER_EVENT_FILL));
    rest.SetPart(fill.GetPart() + 1);
    fill.AddEvent(OrderEvent(fillEvent.GetDate(), fillEvent.GetPrice(), qB, ORDER_EVENT_FILL));
    best->SetLinkedOrder(fill);
    return true;
}

// ---- Editing ------------------------------------------------------------------------------

bool OrderLists::DeleteOrder(int id)
{
    if (m_orders.empty()) {
        if (AccountHost* host = GetAccountHost())
            host->ShowMessage("Only locally held orders can be deleted.", "Cannot delete order", kMbOk);
        return false;
    }
    const auto it = std::find_if(m_orders.begin(), m_orders.end(), [&](const AccountOrder& o) { return o.GetId() == id; });
    if (it == m_orders.end())
        return false;
    ++m_revision;
    m_orders.erase(it);
    RebuildPositions();
    return true;
}

bool OrderLists::MoveOrder(int id, const COleDateTime& date, double price, int quantity, double referenceClose,
                           int kind, bool tenCentRule, double commission)
{
    const auto it = std::find_if(m_orders.begin(), m_orders.end(), [&](const AccountOrder& o) { return o.GetId() == id; });
    if (it == m_orders.end())
        return false;
    ++m_revision;
    AccountOrder& order = *it;
    AccountHost* host = GetAccountHost();

    if (!order.IsUnconfirmed() && kind == ORDER_EVENT_PLACEMENT) {
        std::shared_ptr<AccountChart> chart = host ? host->FindChart(order.Symbol()) : nullptr;
        if (!chart)
            return false;
        const double spreadPrice = order.HasForexTerms()
                                       ? host->GetPipSpread(order.Symbol()) / 2.0 * std::pow(10.0, -chart->GetPipDigits())
                                       : 0.0;
        double buffer = tenCentRule ? kTenCents : 0.0;
        switch (order.GetOrderType()) {
        case ORDER_MIT:
        case ORDER_LMT:
            if (order.HasForexTerms())
                buffer = -spreadPrice;
            price = order.IsBuy() ? std::min(price, referenceClose - buffer) : std::max(price, referenceClose + buffer);
            break;
        case ORDER_STP:
            // A trailing stop is not moved by hand: the user first turns its
            // trailing off (the account asks, Account::ChangeOrder).
            if (order.IsTrailingStop())
                return false;
            if (order.HasForexTerms())
                buffer = spreadPrice;
            price = order.IsBuy() ? std::max(price, referenceClose + buffer) : std::min(price, referenceClose - buffer);
            break;
        default:
            break;
        }
    } else if (order.IsUnconfirmed()) {
        if (order.GetOrderType() == ORDER_STP)
            order.SetBuy(price >= referenceClose);
        else
            order.SetBuy(price <= referenceClose);
    }

    order.AddEvent(OrderEvent(date, price, quantity, kind));
    if (commission >= 0.0)
        order.SetCommission(commission);
    return true;
}

int OrderLists::HitTest(const std::string& symbol, const COleDateTime& time, CPoint point) const
{
    AccountHost* host = GetAccountHost();
    std::shared_ptr<AccountChart> chart = host ? host->FindChart(symbol) : nullptr;
    if (!chart)
        return -1;
    for (const AccountOrder& order : m_orders) {
        // The box the chart painter's marker of the order covers.
        const OrderMarkerEvents events = SelectOrderMarkerEvents(order, time);
        if (events.pending)
            continue;  // not drawn before its placement
        const CPoint apex(chart->TimeToPoint(BookTime(OrderMarkerColumnTime(events.time.GetDate()))),
                          chart->PriceToPoint(events.price.GetPrice()));
        const OrderMarkerGeometry marker =
            ComputeOrderMarker(OrderMarkerShapeOf(order, events), apex, chart->GetLabelTextAscent(order.style.font),
                               order.IsCancelled(), order.style.outlinePen.lopnWidth.x);
        if (marker.hitBox.PtInRect(point))
            return order.GetId();
    }
    return -1;
}

namespace {

// A split is known by its ratio and its day: told again on a day a few
// days off (a cache whose days lay a date early, then mended by the whole
// history), it is the same split. Two splits of one ratio are never days
// apart.
constexpr double kSameSplitDays = 3.0;

// The event a split of the date rescales: the fill with the splits before
// folded in when the order is filled by then, else the event in force.
OrderEvent EventBeforeSplit(const AccountOrder& order, const COleDateTime& date)
{
    return order.IsFilledAt(date) ? order.GetFillEventAsOf(date) : order.GetEventAt(date);
}

// The ratio an event rescaled the order by from the event before it: the
// prices' (the quantities' where a price is no price); 0 when neither tells.
double RescaledBy(const OrderEvent& before, const OrderEvent& after)
{
    if (before.GetPrice() > 0.0 && after.GetPrice() > 0.0)
        return before.GetPrice() / after.GetPrice();
    if (before.GetQuantity() > 0 && after.GetQuantity() > 0)
        return static_cast<double>(after.GetQuantity()) / before.GetQuantity();
    return 0.0;
}

// Whether the order holds its adjustment for the split: a split adjustment
// of the split's ratio dated on or near the split's day.
bool AdjustedForSplit(const AccountOrder& order, const COleDateTime& date, double ratio)
{
    const std::vector<OrderEvent>& events = order.Events();
    for (std::size_t i = 1; i < events.size(); ++i) {
        if (!events[i].IsSplitAdjustment() ||
            std::fabs(std::floor(events[i].GetDate().m_dt) - std::floor(date.m_dt)) > kSameSplitDays)
            continue;
        const double by = RescaledBy(events[i - 1], events[i]);
        if (by > 0.0 && SameSplitRatio(by, ratio))
            return true;
    }
    return false;
}

// How an order stands against a split: in its terms from before it when it
// was placed (or filled) before the split's date; placed on the split's day
// or after it against the old scale when the split was just learned; else
// (or when it holds its adjustment for the split) in the new terms.
enum class SplitTerms { New, BeforeItsDay, OnItsDayOrAfter };

SplitTerms TermsAgainstSplit(const AccountOrder& order, const COleDateTime& date, double ratio, bool justLearned)
{
    if (order.Events().empty() || AdjustedForSplit(order, date, ratio))
        return SplitTerms::New;
    if (date > EventBeforeSplit(order, date).GetDate())
        return SplitTerms::BeforeItsDay;
    return justLearned ? SplitTerms::OnItsDayOrAfter : SplitTerms::New;
}

// An event of the old terms in the new ones: its price divided by the
// split's ratio, its quantity multiplied by it.
OrderEvent Rescaled(OrderEvent e, double ratio)
{
    e.SetPrice(e.GetPrice() / ratio);
    e.SetQuantity(static_cast<int>(e.GetQuantity() * ratio));
    return e;
}

// The order's events dated after the time, in the new terms of a split
// taking effect then.
std::vector<OrderEvent> RescaledEventsAfter(const AccountOrder& order, const COleDateTime& date, double ratio)
{
    std::vector<OrderEvent> later;
    for (const OrderEvent& e : order.Events())
        if (e.GetDate() > date)
            later.push_back(Rescaled(e, ratio));
    return later;
}

} // namespace

bool OrderLists::NeedsSplit(const COleDateTime& date, double ratio, bool justLearned) const
{
    return std::any_of(m_orders.begin(), m_orders.end(), [&](const AccountOrder& order) {
        return TermsAgainstSplit(order, date, ratio, justLearned) != SplitTerms::New;
    });
}

void OrderLists::ApplySplit(const COleDateTime& date, double ratio, double referenceClose, bool tenCentRule,
                            bool justLearned)
{
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return;
    for (AccountOrder& order : m_orders) {
        switch (TermsAgainstSplit(order, date, ratio, justLearned)) {
        case SplitTerms::New:
            break;
        case SplitTerms::BeforeItsDay: {
            // What the order went through after the split's moment (a move
            // the user made, a fill) came while the split was not yet known,
            // in the old terms: it stays, in the new ones, after the split.
            const std::vector<OrderEvent> later = RescaledEventsAfter(order, date, ratio);
            const OrderEvent e = Rescaled(EventBeforeSplit(order, date), ratio);
            MoveOrder(order.GetId(), date, e.GetPrice(), e.GetQuantity(), referenceClose, ORDER_EVENT_SPLIT,
                      tenCentRule, -1.0);
            for (const OrderEvent& each : later)
                order.AddEvent(each);
            break;
        }
        case SplitTerms::OnItsDayOrAfter:
            ++m_revision;
            for (OrderEvent& e : order.MutableEvents())
                e = Rescaled(e, ratio);
            break;
        }
    }
    RebuildPositions();
}

// ---- Figures ------------------------------------------------------------------------------

namespace {

bool IsOpenAt(const AccountOrder& p, const COleDateTime& x)
{
    return p.IsFilledAt(x) && (!p.HasLinkedOrder() || !p.GetLinkedOrder()->IsFilledAt(x));
}

bool IsClosedAt(const AccountOrder& p, const COleDateTime& x)
{
    return p.IsFilledAt(x) && p.HasLinkedOrder() && p.GetLinkedOrder()->IsFilledAt(x);
}

// The chart of the positions' symbol; none without positions or an account host.
std::shared_ptr<AccountChart> PositionsChart(const std::vector<AccountOrder>& positions)
{
    AccountHost* host = GetAccountHost();
    if (!host || positions.empty())
        return nullptr;
    return host->FindChart(positions.front().Symbol());
}

// The rates of the positions' symbol (the chart kept while they are read):
// a stock priced in another currency than dollars is paid and valued in
// dollars at the rate of the day of each fill and of the time asked about.
struct PositionsDollars {
    std::shared_ptr<AccountChart> chart;
    PriceDollars dollars;
    ExchangeTime now; // the time Close was asked, on the chart's clock

    explicit PositionsDollars(const std::vector<AccountOrder>& positions)
        : chart(PositionsChart(positions)), dollars(GetAccountHost(), chart.get())
    {
    }
    // The current close at x of the chart, its last bar at or before x;
    // false without a chart or a close. x is kept on the chart's clock for
    // ValueNow.
    bool Close(const COleDateTime& x, double& close)
    {
        if (!chart)
            return false;
        now = chart->OnChartClock(BookTime(x));
        close = chart->GetBarValue(ACCOUNT_BAR_CLOSE, now, false);
        return close >= 0.0 && std::isfinite(close);
    }
    // What a unit is worth at the close Close read (PriceDollars::ValueAt).
    std::optional<double> ValueNow() const { return dollars.ValueAt(now); }
    // The dollars of an amount of an order's fill, at the rate of the fill's
    // own day; none without it.
    std::optional<double> OfFill(const AccountOrder& order, const COleDateTime& x, double amount) const
    {
        return dollars.ToDollars(amount, BookTime(order.GetFillEventAsOf(x, true).GetDate()));
    }
};

} // namespace

double OrderLists::GetClosedProfit(const COleDateTime& x) const
{
    AccountHost* host = GetAccountHost();
    if (!host || m_positions.empty())
        return 0.0;
    const PositionsDollars rates(m_positions);
    const bool forexChart = rates.chart && rates.chart->IsForexSymbol();
    double sum = 0.0;
    for (const AccountOrder& p : m_positions) {
        if (!IsClosedAt(p, x))
            continue;
        const OrderEvent entry = p.GetFillEventAsOf(x);
        const double exit = p.GetLinkedOrder()->GetFillEventAsOf(x).GetPrice();
        if (!forexChart && !rates.dollars.InDollars()) {
            // The dollars received less the dollars paid, each at its day's rate.
            const std::optional<double> paid = rates.OfFill(p, x, entry.GetQuantity() * entry.GetPrice());
            const std::optional<double> got = rates.OfFill(*p.GetLinkedOrder(), x, entry.GetQuantity() * exit);
            if (paid && got)
                sum += (*got - *paid) * Sign(p.IsBuy());
            continue;
        }
        double profit = entry.GetQuantity() * (exit - entry.GetPrice()) * Sign(p.IsBuy());
        if (forexChart)
            profit *= p.GetAccountSize();
        sum += profit;
    }
    return sum;
}

double OrderLists::GetOpenProfit(const COleDateTime& x) const
{
    PositionsDollars rates(m_positions);
    NoteDollarsAt(x, rates.dollars.InDollars());
    double close = 0.0;
    if (!rates.Close(x, close))
        return 0.0;
    // The rate of the close's day, the same for every position.
    std::optional<std::optional<double>> closeRate;
    double sum = 0.0;
    for (const AccountOrder& p : m_positions) {
        if (!IsOpenAt(p, x))
            continue;
        const OrderEvent entry = p.GetFillEventAsOf(x);
        if (!p.HasForexTerms() && !rates.dollars.InDollars()) {
            // What the position is worth now less what it cost, in dollars.
            const std::optional<double> paid = rates.OfFill(p, x, entry.GetQuantity() * entry.GetPrice());
            if (!closeRate)
                closeRate = rates.ValueNow();
            const std::optional<double>& rate = *closeRate;
            const std::optional<double> worth =
                rate ? std::optional<double>(entry.GetQuantity() * close * *rate) : std::nullopt;
            if (paid && worth)
                sum += (*worth - *paid) * Sign(p.IsBuy());
            continue;
        }
        double profit = (close - entry.GetPrice()) * entry.GetQuantity() * Sign(p.IsBuy());
        if (p.HasForexTerms())
            profit *= p.GetAccountSize();
        sum += profit;
    }
    return sum;
}

double OrderLists::GetPositionCost(const COleDateTime& x) const
{
    if (!GetAccountHost())
        return 0.0;
    const PositionsDollars rates(m_positions);
    double sum = 0.0;
    for (const AccountOrder& p : m_positions) {
        if (!IsOpenAt(p, x) || p.HasForexTerms())
            continue;
        const OrderEvent entry = p.GetFillEventAsOf(x);
        sum += rates.OfFill(p, x, Sign(p.IsBuy()) * entry.GetQuantity() * entry.GetPrice()).value_or(0.0);
    }
    return sum;
}

double OrderLists::GetCommissions(const COleDateTime& x) const
{
    double sum = 0.0;
    for (const AccountOrder& o : m_orders) {
        if (o.IsFilledAt(x))
            sum += o.GetCommission();
    }
    return sum;
}

double OrderLists::GetUsedMargin(const COleDateTime& x) const
{
    if (!GetAccountHost())
        return 0.0;
    // Margin is held by open positions only: a closed position gives it back.
    // The rates are read for the first short sale only, not at all when the
    // figures of the moment found the prices in dollars.
    const bool inDollars = SeenInDollarsAt(x);
    std::optional<PositionsDollars> rates;
    double sum = 0.0;
    for (const AccountOrder& p : m_positions) {
        if (!IsOpenAt(p, x))
            continue;
        const OrderEvent entry = p.GetFillEventAsOf(x);
        if (p.HasForexTerms()) {
            if (p.GetLeverage() > 0)
                sum += entry.GetQuantity() * static_cast<double>(p.GetAccountSize()) * entry.GetPrice() *
                       (100.0 / p.GetLeverage());
        } else if (!p.IsBuy()) {
            const double held = entry.GetQuantity() * entry.GetPrice() * MarginRequirement();
            if (inDollars) {
                sum += held;
                continue;
            }
            if (!rates) {
                rates.emplace(m_positions);
                NoteDollarsAt(x, rates->dollars.InDollars());
            }
            sum += rates->dollars.InDollars() ? held : rates->OfFill(p, x, held).value_or(0.0);
        }
    }
    return sum;
}

double OrderLists::GetMarketValue(const COleDateTime& x) const
{
    PositionsDollars rates(m_positions);
    NoteDollarsAt(x, rates.dollars.InDollars());
    double close = 0.0;
    if (!rates.Close(x, close))
        return 0.0;
    const std::optional<double> rate = rates.ValueNow();
    double sum = 0.0;
    for (const AccountOrder& p : m_positions) {
        if (IsOpenAt(p, x) && !p.HasForexTerms() && rate)
            sum += p.GetFillEventAsOf(x).GetQuantity() * close * *rate;
    }
    return sum;
}

void OrderLists::Serialize(CArchive& ar, int version) const
{
    if (!ar.IsStoring())
        return;
    ar << static_cast<std::int32_t>(m_orders.size());
    for (const AccountOrder& order : m_orders)
        const_cast<AccountOrder&>(order).Serialize(ar, version);
}
