// The fill engine: when and at which price the working orders of a symbol
// fill against the bars of its chart.
#include "account/FillEngine.h"

#include "account/AccountHost.h"
#include "account/ChartTerms.h"
#include "account/Money.h"
#include "account/OrderLists.h"
#include "account/PriceDollars.h"
#include "account/SessionClose.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace {

// A bar's time without the calendar check of the date constructor (a bar's
// stored time is what PriceBar::GetDate returns, as valid).
COleDateTime TimeOf(const PriceBar& bar)
{
    COleDateTime time;
    time.m_dt = bar.GetTimeValue();
    return time;
}

COleDateTime DayOf(const COleDateTime& t)
{
    COleDateTime day;
    day.m_dt = std::floor(t.m_dt);
    return day;
}

// When a day order whose session closes at `close` ends.
COleDateTime EndOfDayOrder(const COleDateTime& close)
{
    return close + COleDateTimeSpan(0, 0, 0, 1);
}

// The session a day order lives in, on the chart's clock: its day (00:00),
// open and close.
struct OrderDay {
    COleDateTime day;
    COleDateTime open;
    COleDateTime close;

    // The moment the order ends, just after the close (bar times are whole
    // seconds): from then on it is cancelled, dated there.
    COleDateTime Ends() const { return EndOfDayOrder(close); }
};

} // namespace

struct FillEngine::BarContext {
    AccountChart* chart = nullptr;
    const PriceDollars* dollars = nullptr;
    double cashBalance = 0.0;
    COleDateTime target;
    bool daily = false;
    const SessionHours* session = nullptr; // the pass's (ChartTerms)
    bool spread = false;
    double pipFactor = 1.0;
    long long adjust = 0;

    // When a bar's trading starts: a daily bar's at the market's open of its
    // day (the evening before for a session that opens then), an intraday
    // bar's at its own time.
    COleDateTime TradedFrom(const COleDateTime& barTime) const
    {
        if (!daily)
            return barTime;
        return session->OpenOfSessionAt(barTime);
    }
    // Whether a bar trades after the order's working event: a daily bar when
    // its session opens after it (a history bar is stamped at the start of
    // its day, the day in progress with its quote's time; an order placed
    // before the open fills at that open either way), unless the order
    // stands at the bar's own stamp, as a playback's clock stands on a day
    // whose prices the chart shows whole. tradedFrom: TradedFrom(barTime).
    static bool TradesAfter(const COleDateTime& barTime, const COleDateTime& tradedFrom, const COleDateTime& placed)
    {
        return tradedFrom > placed && barTime != placed;
    }

    // The session a day order dated at `placed` lives in: the one that time
    // lies in, else the next (after a weekend, a holiday, the night or the
    // close). On daily bars an order dated at a bar's own stamp, the start
    // of its day (as a playback's clock stands on a day whose prices the
    // chart shows whole), is for the session after that day's. `start`: the
    // walk's start bar for that time (AccountChart::WalkFrom).
    OrderDay DayOfOrder(const AccountBarWalk& start, const COleDateTime& placed) const
    {
        COleDateTime from = placed;
        if (daily && start.IsValid() && TimeOf(start.Bar()) == placed && placed == DayOf(placed))
            from = session->CloseOf(session->TradingDayOf(placed)) + COleDateTimeSpan(0, 0, 0, 1);
        const COleDateTime day = session->SessionDayFrom(from);
        return OrderDay{day, session->OpenOf(day), session->CloseOf(day)};
    }
    // Whether a bar trades in the day's session: a daily bar of that day, an
    // intraday bar from its open to its close.
    bool InDay(const OrderDay& day, const COleDateTime& barTime) const
    {
        if (daily)
            return session->TradingDayOf(barTime) == day.day;
        return !(barTime < day.open) && !(barTime > day.close);
    }
    // Whether a bar trades after the day's session.
    bool AfterDay(const OrderDay& day, const COleDateTime& barTime) const
    {
        if (daily)
            return session->TradingDayOf(barTime) > day.day;
        return barTime > day.close;
    }

    // A bar's price as the order sees it: for a forex pair cut to whole pips
    // and moved by the whole pips of half the spread toward the order's side.
    double Priced(double price) const
    {
        if (!spread)
            return price;
        return static_cast<double>(money::WholeUnits(price, pipFactor) + adjust) / pipFactor;
    }
    // Whether a fill at the time (the chart's clock) has its day's rate.
    bool HasRateAt(const COleDateTime& time) const { return !dollars || dollars->AtChartTime(time).has_value(); }
};

namespace {

bool g_sharedWalk = true;
std::atomic<std::uint64_t> g_sharedWalkIds{0};

bool SameWorkingState(const AccountOrder& order, const OrderEvent& working)
{
    const AccountOrder::FillProgress& p = order.Progress();
    return p.valid && p.workingDate == working.GetDate() && p.workingPrice == working.GetPrice() &&
           p.workingQuantity == working.GetQuantity() && p.eventCount == order.GetEventCount() &&
           p.type == order.GetOrderType() && p.buy == order.IsBuy() && p.trailing == order.IsTrailingStop();
}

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
    p.sharedWalk = 0;
}

bool IsTrailingStopOrder(const AccountOrder& order)
{
    return order.IsTrailingStop() && order.GetOrderType() == ORDER_STP;
}

// Whether the walker stands on a bar at or before the time (that bar).
bool StandsAtOrBefore(const AccountBarWalk& walk, const COleDateTime& t, PriceBar& bar)
{
    if (!walk.IsValid())
        return false;
    bar = walk.Bar();
    return !(TimeOf(bar) > t);
}

// The day of the chart's last bar at or before the time (both on the
// chart's clock); none when no bar is.
std::optional<COleDateTime> LastBarDayAtOrBefore(const AccountChart& chart, const COleDateTime& t)
{
    const std::unique_ptr<AccountBarWalk> walk = chart.WalkFrom(t);
    PriceBar bar;
    for (; walk->Place() >= 0; walk->Prev()) {
        if (StandsAtOrBefore(*walk, t, bar))
            return DayOf(TimeOf(bar));
    }
    return std::nullopt;
}

// Steps the walker back from a bar later than the time to the last bar at or
// before it (before the first bar when none is; a walker past the last bar
// stays there); the bar it stops on.
bool StepBackTo(AccountBarWalk& walk, const COleDateTime& t, PriceBar& bar)
{
    while (walk.IsValid()) {
        if (StandsAtOrBefore(walk, t, bar))
            return true;
        walk.Prev();
    }
    return false;
}

// The chart's bars keep its exchange's clock, the book's times New York's:
// for the length of one try an order's history and cancel date are read on
// the chart's clock. Dates the try left as they were get their own New York
// time back; those it wrote (a fill, a trailing move, a cancellation) are
// taken to New York's clock.
class OrderOnChartClock {
public:
    OrderOnChartClock(AccountOrder& order, const ExchangeCalendar& clock) : m_order(order), m_clock(clock)
    {
        for (OrderEvent& e : order.MutableEvents()) {
            m_newYork.push_back(e.GetDate());
            e.SetDate(clock.FromNewYork(e.GetDate()));
            m_onChart.push_back(e.GetDate());
        }
        m_cancelNewYork = order.GetCancelDate();
        m_cancelOnChart = clock.FromNewYork(m_cancelNewYork);
        order.SetCancelDate(m_cancelOnChart);
    }
    OrderOnChartClock(const OrderOnChartClock&) = delete;
    OrderOnChartClock& operator=(const OrderOnChartClock&) = delete;
    ~OrderOnChartClock()
    {
        std::vector<OrderEvent>& events = m_order.MutableEvents();
        for (std::size_t i = 0; i < events.size(); ++i) {
            const bool kept = i < m_onChart.size() && events[i].GetDate() == m_onChart[i];
            events[i].SetDate(kept ? m_newYork[i] : m_clock.ToNewYork(events[i].GetDate()));
        }
        const COleDateTime cancel = m_order.GetCancelDate();
        m_order.SetCancelDate(cancel == m_cancelOnChart ? m_cancelNewYork : m_clock.ToNewYork(cancel));
    }

private:
    AccountOrder& m_order;
    const ExchangeCalendar& m_clock;
    std::vector<COleDateTime> m_newYork;
    std::vector<COleDateTime> m_onChart;
    COleDateTime m_cancelNewYork;
    COleDateTime m_cancelOnChart;
};

} // namespace

int FillEngine::ProcessOrders(OrderLists& lists, const FillMarket& given, const COleDateTime& t)
{
    if (m_listsInstance != lists.Instance()) {
        // Other lists than the last pass's: nothing kept applies to them.
        m_listsInstance = lists.Instance();
        m_walk = SharedWalk();
        m_seen = SeenBars();
        m_closingSettled = ClosingFillsSettled();
    }
    // The chart's clock and sessions, read once for the whole pass.
    std::optional<ChartTerms> ownTerms;
    FillMarket market = given;
    if (!market.terms)
        market.terms = &ownTerms.emplace(market.chart);
    const ChartTerms& terms = *market.terms;
    AccountChart* chart = lists.m_orders.empty() ? nullptr : market.chart;
    ForgetChangedBars(lists, chart);

    int fills = 0;
    bool changed = false;
    // The orders of another exchange's chart take their walks one by one.
    const bool sharing = terms.KeepsNewYorkTime();
    if (!sharing)
        m_walk.valid = false;
    const bool shared = sharing && ProcessSharedWalk(lists, market, t, fills, changed);
    m_lastPassShared = shared;
    if (!shared) {
        SettleSharedProgress(lists);
        for (std::size_t i = 0; i < lists.m_orders.size(); ++i)
            ProcessOrder(lists, i, market, t, fills, changed);
    }
    changed = SettleClosingFills(lists, market, t) || changed;
    if (changed) {
        ++lists.m_revision;
        lists.RebuildPositions();
    }
    if (sharing && (!shared || changed || !m_walk.valid))
        PrepareSharedWalk(lists, market, t);
    RememberSeenBars(chart, chart ? terms.Clock().FromNewYork(t) : t);
    return fills;
}

// Bars tested in earlier passes are taken as tested only while they stand as
// they were: a rebuild of the chart's bars from a time behind the last bar
// tested, a bar arriving ahead of that bar (it moves along), and that bar
// itself changing (the forming bar) each send the orders back over them.
void FillEngine::ForgetChangedBars(OrderLists& lists, AccountChart* chart)
{
    if (!chart)
        return;
    const int timeFrame = chart->GetTimeFrame();
    const std::uint64_t stamp = chart->GetRebuildStamp();
    if (!m_seen.valid || timeFrame != m_seen.timeFrame) {
        ForgetTestedBars(lists, nullptr, timeFrame);
        m_seen.stamp = stamp;
        return;
    }
    bool all = false;
    bool have = false;
    COleDateTime from;
    if (stamp != m_seen.stamp) {
        have = chart->GetRebuiltFrom(m_seen.stamp, from);
        all = !have;
    }
    if (!all && m_seen.position >= 0) {
        const std::unique_ptr<AccountBarWalk> walk = chart->WalkAt(m_seen.position);
        const PriceBar now = walk->IsValid() ? walk->Bar() : PriceBar();
        if (!walk->IsValid() || now.GetTimeValue() != m_seen.bar.GetTimeValue()) {
            all = true;
            m_seen.position = -1;
        } else if (!(now == m_seen.bar)) {
            const COleDateTime at = TimeOf(now);
            if (!have || at < from)
                from = at;
            have = true;
            m_seen.bar = now;
        }
    }
    if (all)
        ForgetTestedBars(lists, nullptr, timeFrame);
    else if (have)
        ForgetTestedBars(lists, &from, timeFrame);
    m_seen.stamp = stamp;
}

// Without a time, every bar is forgotten.
void FillEngine::ForgetTestedBars(OrderLists& lists, const COleDateTime* from, int timeFrame)
{
    SettleSharedProgress(lists);
    m_walk.valid = false;
    COleDateTime cut;
    if (from) {
        // A daily bar stands at the start of its day and grows all day.
        cut = timeFrame >= 5 ? DayOf(*from) : *from;
        // Just before it: bar times are whole seconds.
        cut.m_dt -= 0.5 / 86400.0;
    }
    for (AccountOrder& order : lists.m_orders) {
        AccountOrder::FillProgress& p = order.Progress();
        if (!p.valid)
            continue;
        if (!from)
            p.valid = false;
        else if (!(p.testedThrough < cut))
            p.testedThrough = cut;
    }
}

void FillEngine::RememberSeenBars(AccountChart* chart, const COleDateTime& t)
{
    if (!chart) {
        m_seen.valid = false;
        return;
    }
    const int timeFrame = chart->GetTimeFrame();
    const SharedWalk& w = m_walk;
    if (m_lastPassShared && w.valid && !w.quiet.empty() && w.timeFrame == timeFrame) {
        // The shared walk stands on the last bar tested, as it was tested.
        m_seen.valid = true;
        m_seen.timeFrame = timeFrame;
        m_seen.position = w.position;
        m_seen.bar = w.bar;
        return;
    }
    // From where the last pass stood: the clock mostly moves a bar or two.
    const bool resume = m_seen.valid && m_seen.timeFrame == timeFrame && m_seen.position >= 0;
    const std::unique_ptr<AccountBarWalk> walk = resume ? chart->WalkAt(m_seen.position) : chart->WalkFrom(t);
    PriceBar bar;
    PriceBar next;
    if (resume && !(TimeOf(m_seen.bar) > t))
        bar = m_seen.bar;
    else
        while (walk->Place() >= 0 && !StandsAtOrBefore(*walk, t, bar))
            walk->Prev();
    long pos = walk->Place();
    for (walk->Next(); StandsAtOrBefore(*walk, t, next); walk->Next()) {
        pos = walk->Place();
        bar = next;
    }
    m_seen.valid = true;
    m_seen.timeFrame = timeFrame;
    m_seen.position = pos;
    if (pos >= 0)
        m_seen.bar = bar;
}

void FillEngine::ProcessOrder(OrderLists& lists, std::size_t i, const FillMarket& market, const COleDateTime& t,
                              int& fills, bool& changed)
{
    AccountOrder& order = lists.m_orders[i];
    const bool tried = !order.IsUnconfirmed() && t > order.GetLastPlacement().GetDate() && !order.IsFilledAt(t) &&
                       !order.IsCancelled();
    if (tried) {
        const int events = order.GetEventCount();
        const bool cancelled = order.IsCancelled();
        if (TryFill(lists, i, market, t)) {
            ++fills;
            changed = true;
        } else if (order.GetEventCount() != events || order.IsCancelled() != cancelled) {
            changed = true;
        }
    } else if (order.IsCancelled() && order.GetCancelDate() > t) {
        order.SetCancelled(false);
        changed = true;
    }
}

void FillEngine::SetSharedWalk(bool on)
{
    g_sharedWalk = on;
}

// Quiet orders are compared with the extremes of the bars since the shared
// last tested one; an order that may fill there, or a day order whose day is
// over, takes the order-by-order walk, which decides exactly as before.
bool FillEngine::ProcessSharedWalk(OrderLists& lists, const FillMarket& market, const COleDateTime& t, int& fills,
                                   bool& changed)
{
    SharedWalk& w = m_walk;
    if (!g_sharedWalk || !w.valid || w.revision != lists.m_revision || !(t > w.time))
        return false;
    if (w.quiet.empty()) {
        for (std::size_t i : w.others)
            ProcessOrder(lists, i, market, t, fills, changed);
        w.time = t;
        return true;
    }
    AccountChart* chart = market.chart;
    if (!chart || chart->GetTimeFrame() != w.timeFrame)
        return false;
    const std::unique_ptr<AccountBarWalk> walk = chart->WalkAt(w.position);
    PriceBar bar;
    // The bar this pass found as the last one saw it needs no second look.
    if (m_seen.valid && m_seen.position == w.position)
        bar = m_seen.bar;
    else if (walk->IsValid())
        bar = walk->Bar();
    else
        return false;
    if (TimeOf(bar) != w.testedThrough)
        return false;
    PriceBar lastBar = bar;

    const bool daily = w.timeFrame >= 5;

    // The bars every quiet order would test now, as the single walk does.
    long lastPos = w.position;
    COleDateTime lastTested = w.testedThrough;
    bool any = false;
    double low = 0.0;
    double high = 0.0;
    for (walk->Next(); walk->IsValid(); walk->Next()) {
        bar = walk->Bar();
        const COleDateTime barTime = TimeOf(bar);
        if (barTime > w.testedThrough && barTime <= t) {
            if (daily && market.terms->Session().OpenOfSessionAt(barTime) > t)
                break;
            const double l = bar.GetLowValue();
            const double h = bar.GetHighValue();
            if (!std::isfinite(l) || !std::isfinite(h))
                return false;
            low = any ? std::min(low, l) : l;
            high = any ? std::max(high, h) : h;
            any = true;
            lastTested = barTime;
            lastPos = walk->Place();
            lastBar = bar;
        }
        if (!(barTime < t))
            break;
    }

    // The extremes as each side sees them: the spread moves every price of a
    // side alike, so the extremes stay extremes.
    double lowBuy = low;
    double lowSell = low;
    double highBuy = high;
    double highSell = high;
    if (any && chart->IsForexSymbol() && market.forexMode) {
        const double pipFactor = static_cast<double>(static_cast<long long>(money::Pow10(chart->GetPipDigits())));
        const long long half = static_cast<long long>(market.pipSpread / 2.0);
        auto adjusted = [pipFactor](double price, long long units) {
            return static_cast<double>(money::WholeUnits(price, pipFactor) + units) / pipFactor;
        };
        lowBuy = adjusted(low, half);
        highBuy = adjusted(high, half);
        lowSell = adjusted(low, -half);
        highSell = adjusted(high, -half);
    }

    const bool dayOver = w.dayOrders && !(t < w.firstEnd);
    std::vector<std::size_t> own; // orders that take their own walk
    for (const QuietOrder *q = w.quiet.data(), *end = q + w.quiet.size(); q != end; ++q) {
        bool reaches = false;
        if (any) {
            if (q->buy)
                reaches = q->belowFills ? q->price >= lowBuy : highBuy >= q->price;
            else
                reaches = q->belowFills ? q->price >= lowSell : highSell >= q->price;
        }
        if (reaches || (dayOver && !q->gtc && !(t < q->ends))) {
            own.push_back(q->index);
            continue;
        }
    }
    bool stale = false;
    for (std::size_t i : own) {
        SettleSharedProgress(lists.m_orders[i]);
        ProcessOrder(lists, i, market, t, fills, changed);
        // An order that took its own walk and stayed waiting must have
        // tested the same bars; else the sharing starts afresh.
        stale = stale || lists.m_orders[i].Progress().testedThrough != lastTested;
    }
    for (std::size_t i : w.others)
        ProcessOrder(lists, i, market, t, fills, changed);

    w.time = t;
    w.testedThrough = lastTested;
    w.position = lastPos;
    w.bar = lastBar;
    w.valid = !stale;
    return true;
}

// An order the shared walk stands for gets its own last tested bar back.
void FillEngine::SettleSharedProgress(AccountOrder& order) const
{
    AccountOrder::FillProgress& p = order.Progress();
    if (p.sharedWalk != 0 && p.sharedWalk == m_walk.id)
        p.testedThrough = m_walk.testedThrough;
    p.sharedWalk = 0;
}

void FillEngine::SettleSharedProgress(OrderLists& lists)
{
    if (m_walk.id == 0)
        return;
    for (AccountOrder& order : lists.m_orders)
        SettleSharedProgress(order);
    m_walk.id = 0;
}

void FillEngine::PrepareSharedWalk(OrderLists& lists, const FillMarket& market, const COleDateTime& t)
{
    SharedWalk& w = m_walk;
    SettleSharedProgress(lists);
    w.valid = false;
    w.dayOrders = false;
    w.quiet.clear();
    w.others.clear();
    const std::vector<AccountOrder>& orders = lists.m_orders;
    if (!g_sharedWalk || orders.empty())
        return;
    const std::string* symbol = nullptr;
    bool haveTested = false;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const AccountOrder& order = orders[i];
        const AccountOrder::FillProgress& p = order.Progress();
        const int type = order.GetOrderType();
        bool quiet = !order.IsUnconfirmed() && !order.IsCancelled() && !order.IsTrailingStop() &&
                     (type == ORDER_LMT || type == ORDER_STP || type == ORDER_MIT) && !order.HasFillEvent() &&
                     p.valid && (!symbol || order.Symbol() == *symbol) &&
                     (!haveTested || p.testedThrough == w.testedThrough);
        if (quiet) {
            for (const OrderEvent& e : order.Events())
                quiet = quiet && !(e.GetDate() > t);
        }
        OrderEvent working;
        if (quiet) {
            working = order.GetEventAt(t);
            quiet = SameWorkingState(order, working) && p.testedThrough > working.GetDate();
        }
        if (!quiet) {
            // Orders filled, cancelled or unconfirmed by now stay so as the
            // clock moves on: the passes leave them alone.
            const bool settled = (order.IsUnconfirmed() || order.IsCancelled() || order.IsFilledAt(t)) &&
                                 !(order.IsCancelled() && order.GetCancelDate() > t);
            if (!settled)
                w.others.push_back(i);
            continue;
        }
        symbol = &order.Symbol();
        if (!haveTested) {
            w.testedThrough = p.testedThrough;
            haveTested = true;
        }
        QuietOrder q;
        q.index = i;
        q.price = working.GetPrice();
        q.buy = order.IsBuy();
        q.belowFills = type == ORDER_STP ? !q.buy : q.buy;
        q.gtc = order.IsGTC();
        if (!q.gtc) {
            // The shared walk stands on New York's clock, as the order's dates.
            const SessionHours& session = market.terms->Session();
            q.ends = EndOfDayOrder(session.CloseOf(session.SessionDayFrom(working.GetDate())));
            if (!w.dayOrders || q.ends < w.firstEnd)
                w.firstEnd = q.ends;
            w.dayOrders = true;
        }
        w.quiet.push_back(q);
    }
    if (w.quiet.empty()) {
        // Only orders tried one by one, or none at all.
        w.time = t;
        w.revision = lists.m_revision;
        w.valid = true;
        return;
    }
    AccountChart* chart = market.chart;
    if (!chart)
        return;
    // Where the single walk would resume after the shared bar.
    const std::unique_ptr<AccountBarWalk> resume = chart->WalkFrom(w.testedThrough);
    PriceBar bar;
    if (!StepBackTo(*resume, w.testedThrough, bar) || TimeOf(bar) != w.testedThrough)
        return;
    w.position = resume->Place();
    w.bar = bar;
    w.timeFrame = chart->GetTimeFrame();
    w.time = t;
    w.revision = lists.m_revision;
    w.id = ++g_sharedWalkIds;
    for (const QuietOrder& q : w.quiet)
        orders[q.index].Progress().sharedWalk = w.id;
    w.valid = true;
}

// The bars of the market's chart as the order trades on them.
FillEngine::BarContext FillEngine::MarketContext(const AccountOrder& order, const FillMarket& market)
{
    BarContext context;
    AccountChart* chart = market.chart;
    context.chart = chart;
    context.dollars = market.dollars;
    context.cashBalance = market.cashBalance;
    context.daily = chart->GetTimeFrame() >= 5;
    context.session = &market.terms->Session();
    if (chart->IsForexSymbol() && market.forexMode) {
        context.spread = true;
        context.pipFactor = static_cast<double>(static_cast<long long>(money::Pow10(chart->GetPipDigits())));
        const double half = market.pipSpread / 2.0;
        context.adjust = static_cast<long long>(order.IsBuy() ? half : -half);
    }
    return context;
}

bool FillEngine::TryFill(OrderLists& lists, std::size_t position, const FillMarket& market, const COleDateTime& t)
{
    if (!market.terms) {
        const ChartTerms terms(market.chart);
        FillMarket withTerms = market;
        withTerms.terms = &terms;
        return TryFill(lists, position, withTerms, t);
    }
    if (position < lists.m_orders.size() && !market.terms->KeepsNewYorkTime()) {
        const ExchangeCalendar& clock = market.terms->Clock();
        const OrderOnChartClock onChart(lists.m_orders[position], clock);
        FillMarket onChartClock = market;
        onChartClock.exchangeNow = clock.FromNewYork(market.exchangeNow);
        return TryFillOnChartClock(lists, position, onChartClock, clock.FromNewYork(t));
    }
    return TryFillOnChartClock(lists, position, market, t);
}

bool FillEngine::TryFillOnChartClock(OrderLists& lists, std::size_t position, const FillMarket& market,
                                     const COleDateTime& t)
{
    if (position >= lists.m_orders.size())
        return false;
    AccountOrder& order = lists.m_orders[position];
    AccountChart* chart = market.chart;
    if (!chart || order.HasFillEvent())
        return false;

    OrderEvent working = order.GetEventAt(t);

    BarContext context = MarketContext(order, market);
    context.target = t;
    if (order.GetOrderType() == ORDER_MOC)
        return TryFillAtClose(order, context, working,
                              SessionClose(chart->GetMarketOpenTime(), chart->GetMarketCloseTime(), market.exchangeNow,
                                           *context.session));

    // The walk starts on the bar of the working event's time and goes on
    // with the bars after it; on daily bars it starts a bar earlier, so that
    // the day of the event is tried too (TradesAfter). Bars already tested
    // against this very working state are not tested again: the walk
    // resumes after them.
    std::unique_ptr<AccountBarWalk> walk = chart->WalkFrom(working.GetDate());
    // A day order lives in one session (BarContext::DayOfOrder): it is tried
    // on that session's bars only and ends with its close.
    const std::optional<OrderDay> day =
        order.IsGTC() ? std::nullopt : std::optional<OrderDay>(context.DayOfOrder(*walk, working.GetDate()));
    if (context.daily)
        walk->Prev();
    bool resumed = false;
    COleDateTime testedAfter = working.GetDate();
    if (SameWorkingState(order, working) && order.Progress().testedThrough < t &&
        order.Progress().testedThrough > working.GetDate()) {
        testedAfter = order.Progress().testedThrough;
        std::unique_ptr<AccountBarWalk> resume = chart->WalkFrom(testedAfter);
        PriceBar bar;
        StepBackTo(*resume, testedAfter, bar);
        if (resume->Place() > walk->Place()) {
            walk = std::move(resume);
            resumed = true;
        }
    }

    bool reached = false;
    bool waitsForRate = false;
    PriceBar bar;
    COleDateTime lastTested = testedAfter;
    bool anyTested = false;
    for (walk->Next(); walk->IsValid(); walk->Next()) {
        const PriceBar next = walk->Bar();
        const COleDateTime barTime = TimeOf(next);
        if (day && context.AfterDay(*day, barTime))
            break;
        if (day && !context.InDay(*day, barTime)) {
            if (!(barTime < t))
                break;
            continue;
        }
        bar = next;
        reached = true;
        const COleDateTime tradedFrom = context.TradedFrom(barTime);
        if (BarContext::TradesAfter(barTime, tradedFrom, working.GetDate()) && (!resumed || barTime > testedAfter) &&
            barTime <= t) {
            const BarTest test = TestBar(order, context, bar, tradedFrom, working);
            if (test == BarTest::Filled)
                return true;
            if (test == BarTest::WaitsForRate) {
                waitsForRate = true;
                break;
            }
            if (test == BarTest::AfterClock)
                break;
            anyTested = true;
            lastTested = barTime;
        }
        if (!(barTime < t))
            break;
    }

    // One more trailing step at the target on the last bar reached.
    if (reached) {
        const COleDateTime barTime = TimeOf(bar);
        const bool dayOver = day && !(t < day->Ends());
        if (BarContext::TradesAfter(barTime, context.TradedFrom(barTime), working.GetDate()) && barTime <= t &&
            IsTrailingStopOrder(order) && !dayOver) {
            const OrderEvent moved =
                TrailingStopPrice(order, t, working, *chart, bar.GetCloseValue(), market.cashBalance, market.dollars);
            if (!moved.IsEmpty())
                working = moved;
        }
    }

    // A day order ends with its session's close, and is dated there however
    // late the clock comes past it; one that waits for its fill's rate keeps
    // its day until the rate comes.
    if (day && !waitsForRate && !(t < day->Ends())) {
        order.SetCancelled(true);
        order.SetCancelDate(day->Ends());
    }
    if (anyTested)
        RememberProgress(order, order.GetEventAt(t), lastTested);
    return false;
}

// A market-on-close order fills at the close of the session it was placed in
// (on a daily chart an order dated outside a session, as in the night or at
// the start of the day's bar a playback shows, is for the next trading day's;
// on intraday bars, the first session closing at or after it), once that
// session has ended on the exchange's clock and the book's clock has reached
// its close: at the day's last price, dated at the close. A price of a day
// still trading is never taken, though its bar stands in the series with its
// latest price. The order waits for that close, so a day order is not ended
// at midnight.
bool FillEngine::TryFillAtClose(AccountOrder& order, const BarContext& context, const OrderEvent& working,
                                const SessionClose& session) const
{
    const COleDateTime placed = working.GetDate();
    const COleDateTime firstDay = context.daily ? session.SessionDayFrom(placed) : session.FirstDayClosingFrom(placed);
    const std::unique_ptr<AccountBarWalk> walk = context.chart->WalkFrom(placed);
    bool found = false;
    bool givenWhole = false;  // a bar after the day's session came
    COleDateTime day;
    PriceBar last;
    for (; walk->IsValid(); walk->Next()) {
        const PriceBar bar = walk->Bar();
        const COleDateTime time = TimeOf(bar);
        const COleDateTime barDay = DayOf(time);
        // A daily bar stands at the start of its day; an intraday bar counts
        // from after the placement.
        if (barDay < firstDay || (!context.daily && !(time > placed)))
            continue;
        if (found && barDay != day) {
            givenWhole = true;
            break;
        }
        // Bars after a day's close belong to no session.
        if (time > session.CloseOf(barDay)) {
            if (found) {
                givenWhole = true;
                break;
            }
            continue;
        }
        found = true;
        day = barDay;
        last = bar;
    }
    if (!found)
        return false;
    // Dated at the close, and after the order's own time (the day's quotes
    // stand the book's clock at the close while the session trades): a fill
    // never replaces the placement.
    COleDateTime date = session.CloseOf(day);
    if (!(date > placed))
        date = placed + COleDateTimeSpan(0, 0, 0, 1);
    if (date > context.target || !session.HasClosed(day))
        return false;
    // The price the day closed at, as the service gives it: the first quote
    // traded at or after the close, else the day's last bar once bars after
    // it show the day given whole. Until then the order waits: the day's bar
    // holds the last price polled before the close.
    std::optional<double> close = context.chart->ClosingQuoteOf(day);
    if (!close && givenWhole)
        close = last.GetCloseValue();
    if (!close || !context.HasRateAt(date))
        return false;
    order.AddEvent(OrderEvent(date, context.Priced(*close), working.GetQuantity(), ORDER_EVENT_FILL_SETTLED));
    order.SetSelected(false);
    return true;
}

// A market-on-close fill made at a price from before its day's close (by an
// earlier version of the program, which filled at the last price polled, and
// kept so in its books) takes its day's closing price once, from the first
// quote traded at or after that close; it is settled then. It is settled as
// it stands once the bars up to the book's time reach a later day without
// such a quote (the day's close no quote will bring any more; an older
// book's fill may hold a price the user gave it). A fill made at the close,
// or given a price by the user, is settled from the start. Settled fills are
// kept so in the book and never looked at again; the fills still waiting
// are looked up once per day and pass. Lists found without such a fill are
// not looked through again until they change.
bool FillEngine::SettleClosingFills(OrderLists& lists, const FillMarket& market, const COleDateTime& t)
{
    if (!market.chart)
        return false;
    if (m_closingSettled.valid && m_closingSettled.revision == lists.m_revision)
        return false;
    bool waiting = false; // a fill left waiting for its closing price
    struct DayClose {
        COleDateTime day;
        std::optional<double> close;
    };
    std::vector<DayClose> looked;
    const ExchangeCalendar& clock = market.terms->Clock();
    bool lastBarRead = false;
    std::optional<COleDateTime> lastBarDay;
    // The fills of a day's close share their time: its day is taken once.
    std::optional<COleDateTime> filled;
    COleDateTime day;
    bool changed = false;
    for (AccountOrder& order : lists.m_orders) {
        if (order.GetOrderType() != ORDER_MOC)
            continue;
        std::vector<OrderEvent>& events = order.MutableEvents();
        const auto fill = std::find_if(events.begin(), events.end(), [](const OrderEvent& e) { return e.IsFill(); });
        if (fill == events.end() || fill->IsSettledFill())
            continue;
        if (fill->GetDate() > t) {
            waiting = true;
            continue;
        }
        if (!lastBarRead) {
            lastBarDay = LastBarDayAtOrBefore(*market.chart, clock.FromNewYork(t));
            lastBarRead = true;
        }
        if (!filled || fill->GetDate().m_dt != filled->m_dt) {
            filled = fill->GetDate();
            day = DayOf(clock.FromNewYork(*filled));
        }
        auto at = std::find_if(looked.begin(), looked.end(), [&](const DayClose& d) { return d.day == day; });
        if (at == looked.end())
            at = looked.insert(looked.end(), DayClose{day, market.chart->ClosingQuoteOf(day)});
        if (at->close) {
            fill->SetPrice(MarketContext(order, market).Priced(*at->close));
        } else if (!lastBarDay || !(*lastBarDay > day)) {
            waiting = true;
            continue;
        }
        fill->SetKind(ORDER_EVENT_FILL_SETTLED);
        changed = true;
    }
    if (!waiting && !changed)
        m_closingSettled = ClosingFillsSettled{true, lists.m_revision};
    return changed;
}

FillEngine::BarTest FillEngine::TestBar(AccountOrder& order, const BarContext& context, const PriceBar& bar,
                                        const COleDateTime& tradedFrom, OrderEvent& working) const
{
    double o = bar.GetOpenValue();
    double h = bar.GetHighValue();
    double l = bar.GetLowValue();
    double c = bar.GetCloseValue();
    const COleDateTime& t = tradedFrom;
    // A fill is never stamped after the time the account is brought to.
    if (context.daily && t > context.target)
        return BarTest::AfterClock;
    o = context.Priced(o);
    h = context.Priced(h);
    l = context.Priced(l);
    c = context.Priced(c);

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
    // A market-on-close order waits for a session's close (TryFillAtClose).
    case ORDER_MIT:
        fills = buy ? p >= l : h >= p;
        price = buy ? std::max(p, o) : std::min(p, o);
        break;
    case ORDER_LMT:
        fills = buy ? p >= l : h >= p;
        price = buy ? std::min(p, o) : std::max(p, o);
        break;
    case ORDER_STP:
        fills = buy ? h >= p : p >= l;
        price = buy ? std::max(p, o) : std::min(p, o);
        break;
    default:
        break;
    }
    if (fills) {
        if (!context.HasRateAt(t))
            return BarTest::WaitsForRate;
        order.AddEvent(OrderEvent(t, price, working.GetQuantity(), ORDER_EVENT_FILL));
        order.SetSelected(false);
        return BarTest::Filled;
    }
    if (IsTrailingStopOrder(order)) {
        const OrderEvent moved =
            TrailingStopPrice(order, t, working, *context.chart, c, context.cashBalance, context.dollars);
        if (!moved.IsEmpty())
            working = moved;
    }
    return BarTest::NotFilled;
}

OrderEvent FillEngine::TrailingStopPrice(AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                                         AccountChart& chart, double close, double cashBalance,
                                         const PriceDollars* dollars) const
{
    if (chart.GetDisplayedCount() == 0)
        return OrderEvent();
    const std::size_t i = chart.FindDisplayedBar(ExchangeTime(t));
    bool moves = true;
    double target = TrailingTarget(order, t, working, chart, i, close, cashBalance, dollars, moves);
    if (!moves || !std::isfinite(target))
        return OrderEvent();
    target = money::CutToDigits(target, chart.GetPriceDigits());
    const double barClose = chart.GetDisplayedBar(i).GetCloseValue();
    const bool accept = order.IsBuy() ? (target < working.GetPrice() && barClose <= target)
                                      : (target > working.GetPrice() && target <= barClose);
    if (!accept)
        return OrderEvent();
    const OrderEvent moved(t, target, working.GetQuantity(), ORDER_EVENT_PLACEMENT);
    order.AddEvent(moved);
    return moved;
}

double FillEngine::TrailingTarget(const AccountOrder& order, const COleDateTime& t, const OrderEvent& working,
                                  AccountChart& chart, std::size_t i, double close, double cashBalance,
                                  const PriceDollars* dollars, bool& moves) const
{
    const double a = order.GetTrailAmount();
    const bool buy = order.IsBuy();
    switch (order.GetTrailKind()) {
    case TRAIL_PERCENT_BALANCE:
    case TRAIL_DOLLARS: {
        double amount = a;
        if (order.GetTrailKind() == TRAIL_PERCENT_BALANCE)
            amount = a / 100.0 * cashBalance;
        if (working.GetQuantity() <= 0) {
            moves = false;
            return 0.0;
        }
        double distance = amount / working.GetQuantity();
        if (order.HasForexTerms()) {
            // Without the day's conversion factor the distance is unknown.
            const double v = chart.GetDailyBarValue(ACCOUNT_BAR_SPLIT_FACTOR, ExchangeTime(t));
            if (!(v > 0.0) || order.GetAccountSize() <= 0) {
                moves = false;
                return 0.0;
            }
            distance = amount / (order.GetAccountSize() * v) / working.GetQuantity();
        } else if (dollars) {
            // The dollars back in the stock's own prices, at the day's rate.
            const std::optional<double> rate = dollars->AtChartTime(t);
            if (!rate) {
                moves = false;
                return 0.0;
            }
            distance = amount / *rate / working.GetQuantity();
        }
        return buy ? close + distance : close - distance;
    }
    case TRAIL_BARS_BACK: {
        const int n = static_cast<int>(a);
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
        const double distance = a / money::Pow10(chart.GetPipDigits());
        const PriceBar bar = chart.GetDisplayedBar(i);
        return buy ? bar.GetHighValue() + distance : bar.GetLowValue() - distance;
    }
    default:
        return 0.0;
    }
}
