/*
 * Keeps the cash and loan records and the orders of a simulated trading account, the orders
 * grouped by symbol in OrderLists, and sums figures over them for an asked time. A window's change
 * enters at ChangeOrder, which locks, lets ApplyChange decide, and tells the listener once its own
 * locks are released. An edit, confirmation or cancellation works on a copy of the order and takes
 * effect when the copy is handed back to the symbol's lists. Fills come from one FillEngine per
 * symbol, which ProcessSymbolOrders supplies with chart and market terms. Touch raises m_revision,
 * and the cached figures are recomputed when that number no longer matches.
 */
#include "account/Account.h"

#include "account/AccountHost.h"
#include "account/OrderChangeRules.h"
#include "account/PriceDollars.h"
#include "foundation/ForexPairs.h"
#include "foundation/PreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

namespace {

// The listed values themselves are accepted, not the span between them: 33 passes, 30 is refused.
constexpr int kLeverages[] = {1, 10, 20, 25, 33, 50, 100, 200, 250, 300, 400};
constexpr int kAccountSizes[] = {1000, 5000, 10000, 50000, 100000, 500000, 1000000};

// The key of a cached figure: whole seconds of the time.
std::int64_t SecondKey(const COleDateTime& x)
{
    // The time counts in days, so 86400 turns it into seconds. Adding one half before the floor
    // rounds to the nearest second, so a day fraction that lands at 129599.9999 still gives the
    // key 129600.
    return static_cast<std::int64_t>(std::floor(x.m_dt * 86400.0 + 0.5));
}

// Position of the first record not earlier than the date.
std::size_t LowerBound(const std::vector<AccountTransaction>& ledger, const COleDateTime& date)
{
    // When every record is earlier than the date this is ledger.size(), so the caller must test
    // the position before it reads a record there.
    return static_cast<std::size_t>(
        std::lower_bound(ledger.begin(), ledger.end(), date,
                         [](const AccountTransaction& r, const COleDateTime& d) { return r.Date() < d; }) -
        ledger.begin());
}

// Merges into a same-date positive record of the kind, else inserts in date order.
std::size_t AddInOrder(std::vector<AccountTransaction>& ledger, const COleDateTime& date, double amount, int kind)
{
    const std::size_t at = LowerBound(ledger, date);
    // The bound is tested first because the position may be the end. Only the record at that
    // position is looked at: a deposit of 500 on the date of a 1000 deposit found there makes it
    // 1500, while a negative amount or another kind there is left alone.
    if (at < ledger.size() && ledger[at].Date() == date && ledger[at].GetKind() == kind &&
        ledger[at].GetAmount() > 0.0) {
        ledger[at].SetAmount(ledger[at].GetAmount() + amount);
        return at;
    }
    // The new record goes in front of any others with the same date, because the position is that
    // of the first one not earlier.
    ledger.insert(ledger.begin() + static_cast<std::ptrdiff_t>(at), AccountTransaction(date, amount, kind));
    return at;
}

} // namespace

// ---- Figures ------------------------------------------------------------------------------

double Account::GetDeposits(const COleDateTime& x) const
{
    double sum = 0.0;
    // Looks at the whole ledger instead of stopping at the first later record: AddWithdrawal
    // appends without regard to the date, so a later record may stand before an earlier one.
    for (const AccountTransaction& r : m_cash) {
        if (r.Date() <= x)
            sum += r.GetAmount();
    }
    return sum;
}

// Holds one value per figure: 0 is open profit, 1 closed profit, 2 market value. A value is reused
// only while both the second asked about and the combined revision match, so asking in turn for
// two different times recomputes at each call.
double Account::CachedFigure(int which, const COleDateTime& x)
{
    // The account's own counter is joined with those of the lists, so a change made directly in a
    // symbol's lists is noticed even if Touch was not called.
    std::uint64_t revision = m_revision;
    for (const auto& [symbol, lists] : m_symbols)
        revision += lists->Revision();
    CachedValue& cache = m_cached[which];
    const std::int64_t key = SecondKey(x);
    if (cache.stamp == key && cache.revision == revision)
        return cache.value;
    // Closed profit is summed without a host; the other two figures are 0 then. That 0 is not
    // stored, so the real value is computed as soon as a host is there.
    if (which != 1 && !GetAccountHost())
        return 0.0;
    double value = 0.0;
    for (const auto& [symbol, lists] : m_symbols) {
        switch (which) {
        case 0:
            value += lists->GetOpenProfit(x);
            break;
        case 1:
            value += lists->GetClosedProfit(x);
            break;
        default:
            value += lists->GetMarketValue(x);
            break;
        }
    }
    cache.stamp = key;
    cache.revision = revision;
    cache.value = value;
    return value;
}

double Account::GetOpenProfit(const COleDateTime& x)
{
    return CachedFigure(0, x);
}

double Account::GetClosedProfit(const COleDateTime& x)
{
    return CachedFigure(1, x);
}

double Account::GetMarketValue(const COleDateTime& x)
{
    return CachedFigure(2, x);
}

// Summed afresh at each call, unlike the three cached figures, and 0 while the account has no
// host.
double Account::GetPositionCost(const COleDateTime& x) const
{
    if (!GetAccountHost())
        return 0.0;
    double sum = 0.0;
    for (const auto& [symbol, lists] : m_symbols)
        sum += lists->GetPositionCost(x);
    return sum;
}

double Account::GetCommissions(const COleDateTime& x) const
{
    double sum = 0.0;
    for (const auto& [symbol, lists] : m_symbols)
        sum += lists->GetCommissions(x);
    return sum;
}

double Account::GetUsedMargin(const COleDateTime& x) const
{
    double sum = 0.0;
    for (const auto& [symbol, lists] : m_symbols)
        sum += lists->GetUsedMargin(x);
    return sum;
}

// Counts the loan records of every kind but TRANSACTION_CASH, so it can exceed the principal: a
// loan of 1000 and a record of 20 of another non-cash kind give 1020 here and 1000 in
// GetLoanPrincipal.
double Account::GetLoanBalance(const COleDateTime& x) const
{
    double sum = 0.0;
    for (const AccountTransaction& r : m_loans) {
        // Stopping here relies on the loan records standing in date order, which AddLoan keeps by
        // inserting through AddInOrder. A record appended out of order could be missed.
        if (!(r.Date() <= x))
            break;
        if (r.GetKind() != TRANSACTION_CASH)
            sum += r.GetAmount();
    }
    return sum;
}

double Account::GetLoanPrincipal(const COleDateTime& x) const
{
    double sum = 0.0;
    for (const AccountTransaction& r : m_loans) {
        if (!(r.Date() <= x))
            break;
        if (r.GetKind() == TRANSACTION_LOAN)
            sum += r.GetAmount();
    }
    return sum;
}

double Account::GetSymbolOpenProfit(const std::string& symbol, const COleDateTime& x) const
{
    // Looks the symbol up without creating lists for it, so asking about an unknown symbol gives 0
    // and leaves the map as it was.
    const OrderLists* lists = FindLists(symbol);
    return lists ? lists->GetOpenProfit(x) : 0.0;
}

int Account::GetPositionQuantity(const std::string& symbol, const COleDateTime& x) const
{
    const OrderLists* lists = FindLists(symbol);
    return lists ? lists->GetNetQuantity(x) : 0;
}

// ---- Order operations -------------------------------------------------------------------

int Account::AddUnconfirmedOrder(const std::string& symbol, const COleDateTime& date, double price,
                                 double commission, int quantity, bool gtc, int orderType, bool buy)
{
    AccountOrder order;
    // The sequence number and the id come from separate counters: the first starts at 0, the
    // second at kFirstOrderId, so the first order of a new account has id 1000.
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
    // The order starts without trailing, yet its trail kind and amount are filled in, so both hold
    // a value if trailing is switched on later.
    order.SetTrailingStop(false);
    std::int32_t trailKind = 0;
    GetPref("VAL_ACCT_TRAIL_WHAT", &trailKind, sizeof trailKind, PREF_INT, -1);
    order.SetTrailKind(trailKind);
    order.SetTrailAmount(5.0);
    // The lot size and leverage are handed to the order as they are now. SetAccountSize and
    // SetLeverage do not go back over existing orders.
    if (IsForexPair(symbol))
        order.SetForexTerms(m_accountSize, m_leverage);
    AddOrder(order);
    return order.GetId();
}

// Creates the symbol's lists on first use, where FindLists returns null. The map holds pointers,
// so the returned reference stays good while other symbols are added, until Reset clears the map.
OrderLists& Account::ListsFor(const std::string& symbol)
{
    std::unique_ptr<OrderLists>& lists = m_symbols[symbol];
    if (!lists)
        lists = std::make_unique<OrderLists>(this);
    return *lists;
}

bool Account::AddOrder(const AccountOrder& order)
{
    // ChangeOrder already holds this mutex when it gets here through AddUnconfirmedOrder, which
    // works because the mutex is recursive. AddOrder itself tells the listener nothing; on that
    // path ChangeOrder does.
    std::lock_guard lock(m_mutex);
    Touch();
    ListsFor(order.Symbol()).AddOrder(order);
    return true;
}

OrderLists* Account::FindLists(const std::string& symbol)
{
    auto it = m_symbols.find(symbol);
    return it == m_symbols.end() ? nullptr : it->second.get();
}

const OrderLists* Account::FindLists(const std::string& symbol) const
{
    auto it = m_symbols.find(symbol);
    return it == m_symbols.end() ? nullptr : it->second.get();
}

const FillEngine* Account::FindFillEngine(const std::string& symbol) const
{
    auto it = m_engines.find(symbol);
    return it == m_engines.end() ? nullptr : &it->second;
}

bool Account::UpdateOrder(const AccountOrder& order)
{
    bool updated = false;
    {
        // The inner scope ends the lock before TellChanged, so this method does not hold the mutex
        // while the listener runs.
        std::lock_guard lock(m_mutex);
        OrderLists* lists = FindLists(order.Symbol());
        updated = lists && lists->UpdateOrder(order);
    }
    if (updated)
        TellChanged();
    return updated;
}

bool Account::MoveOrder(const std::string& symbol, int id, const COleDateTime& date, double price, int quantity,
                        double referenceClose, int kind, double commission)
{
    OrderLists* lists = FindLists(symbol);
    return lists && lists->MoveOrder(id, date, price, quantity, referenceClose, kind, m_tenCentRule, commission);
}

// ---- Order changes ----------------------------------------------------------------------

namespace {

OrderChangeAnswer Applied(int id)
{
    OrderChangeAnswer answer;
    answer.result = OrderChangeResult::Applied;
    answer.id = id;
    return answer;
}

// Refused without a word: the order is gone or the change does not apply to it now.
OrderChangeAnswer Refused(int id)
{
    OrderChangeAnswer answer;
    answer.id = id;
    return answer;
}

// Price digits for an edit when the symbol has no chart to ask.
constexpr int kDigitsWithoutChart = 2;

} // namespace

// Holds both locks through the whole change, including the order processing and time step that an
// edit or confirmation sets off, so other threads taking these locks see none of it half done. The
// update lock is taken before the mutex; code that needs both must keep this order or two threads
// can block each other.
OrderChangeAnswer Account::ChangeOrder(const OrderChange& change)
{
    OrderChangeAnswer answer;
    {
        std::lock_guard update(m_updateLock);
        std::lock_guard lock(m_mutex);
        answer = ApplyChange(change);
    }
    if (answer.Applied())
        TellChanged();
    return answer;
}

// Drop and Place come first because they make their order and have no stored one to look up. The
// other kinds leave the switch, fetch the order by symbol and id, and go on in ChangeStoredOrder.
// The caller holds the locks.
OrderChangeAnswer Account::ApplyChange(const OrderChange& change)
{
    switch (change.kind) {
    case OrderChangeKind::Drop: {
        // The side of a dropped order is worked out from its type, the drop price and the market,
        // so without a price on the chart there is nothing to decide it from.
        if (!change.chartHasPrice)
            return order_rules::NoPriceRefusal(change.symbol);
        const bool buy = order_rules::DropBuys(change.type, change.price, change.market);
        // A dropped order is made good till cancelled and stays unconfirmed; no orders are
        // processed until it is confirmed or edited.
        return Applied(AddUnconfirmedOrder(change.symbol, change.time, change.price, change.commission,
                                           change.quantity, true, change.type, buy));
    }
    case OrderChangeKind::Place:
        return PlaceFromEntries(change);
    default:
        break;
    }
    OrderLists* lists = FindLists(change.symbol);
    AccountOrder order;
    // The id set here tells GetOrder which order to fetch. What comes back is a local object, so
    // later changes to it count only after UpdateOrder.
    order.SetId(change.id);
    if (!lists || !lists->GetOrder(order))
        return Refused(change.id);
    return ChangeStoredOrder(change, *lists, order);
}

// Places an order in two steps: it adds an unconfirmed one, then sends the same entries through
// ApplyChange as an edit of the new id. Placing and editing thus share one set of rules and one
// time step.
OrderChangeAnswer Account::PlaceFromEntries(const OrderChange& change)
{
    const OrderEntries& e = change.entries;
    const COleDateTime& now = change.clock.simulationTime;
    const OrderLists* held = FindLists(change.symbol);
    // Checked before the order is made, so a refusal here leaves no order behind. A symbol without
    // lists counts as a holding of 0.
    if (auto refusal = order_rules::CashAccountRefusal(m_marginAccount, e.buy, e.quantity,
                                                       held ? held->GetNetQuantity(now) : 0))
        return *refusal;
    // The stop type and the buy side are starting values for the new order; the edit below brings
    // in the side that was entered. A missing commission counts as 0 and a missing GTC choice as
    // true.
    const int id = AddUnconfirmedOrder(change.symbol, e.date, e.price, e.commission.value_or(0.0), e.quantity,
                                       e.gtc.value_or(true), ORDER_STP, true);
    OrderChange edit = change;
    // The kind must change, or ApplyChange would come straight back here and never end.
    edit.kind = OrderChangeKind::Edit;
    edit.id = id;
    return ApplyChange(edit);
}

// Two times are in play: fills up to playTo block a confirmation or a move, while cancelling looks
// at fills up to the simulation time. The order is the caller's copy and must go through
// UpdateOrder to take effect; Move instead works on the stored order through the lists.
OrderChangeAnswer Account::ChangeStoredOrder(const OrderChange& change, OrderLists& lists, AccountOrder& order)
{
    const COleDateTime& playTo = change.clock.playTo;
    const COleDateTime& now = change.clock.simulationTime;
    AccountHost* host = GetAccountHost();
    const std::shared_ptr<AccountChart> chart = host ? host->FindChart(change.symbol) : nullptr;
    OrderChangeAnswer answer = Applied(change.id);
    switch (change.kind) {
    case OrderChangeKind::Edit:
    case OrderChangeKind::Confirm: {
        // The chart confirms an order as it stands; the entries of the
        // ticket or the Account tab give it a new side and quantity.
        const bool edit = change.kind == OrderChangeKind::Edit;
        // An edit skips this test, so the entries can also be applied to an order that is
        // cancelled or filled.
        if (!edit && (order.IsCancelled() || order.IsFilledAt(playTo)))
            return Refused(change.id);
        const bool buy = edit ? change.entries.buy : order.IsBuy();
        const int quantity = edit ? change.entries.quantity : order.GetEventAt(now).GetQuantity();
        if (auto refusal = order_rules::CashAccountRefusal(m_marginAccount, buy, quantity,
                                                           order_rules::HeldWithout(lists, change.id, now)))
            return *refusal;
        if (edit) {
            order_rules::ApplyEntries(order, change.entries, now,
                                      chart ? chart->GetPriceDigits() : kDigitsWithoutChart);
        } else {
            order.SetUnconfirmed(false);
            order.SetLocal(true);
        }
        // Stored before the step, because ProcessOrders reads the lists and not this copy.
        lists.UpdateOrder(order);
        StepAfterChange(change.clock, answer);
        return answer;
    }
    case OrderChangeKind::Move: {
        if (order.IsCancelled() || order.IsFilledAt(playTo))
            return Refused(change.id);
        // A chart without a bar has no market close, as no chart has none.
        const std::optional<double> market = chart ? chart->DisplayedCloseAt(BookTime(playTo)) : std::nullopt;
        // An unconfirmed order may be moved without a market close; a working one is refused then.
        if (!order.IsUnconfirmed()) {
            // A working order keeps its distance from the market's close.
            if (!market)
                return Refused(change.id);
            // Nothing has been changed at this point. The question goes back to the window, and
            // the move goes through once the order no longer trails, which a StopTrailing change
            // brings about.
            if (order.GetOrderType() == ORDER_STP && order.IsTrailingStop())
                return order_rules::TrailingStopQuestion(change.id);
        }
        // Without a close the new price serves as its own reference: an unconfirmed order dragged
        // to 50.25 is moved with a reference close of 50.25, a distance of 0.
        const double close = market.value_or(change.price);
        // The quantity in force at the simulation time is passed on again, so a move changes the
        // price and not the size.
        const int quantity = order.GetEventAt(now).GetQuantity();
        if (!lists.MoveOrder(change.id, playTo, change.price, quantity, close, ORDER_EVENT_PLACEMENT, m_tenCentRule,
                             -1.0))
            return Refused(change.id);
        return answer;
    }
    case OrderChangeKind::Cancel:
        if (order.IsFilledAt(now))
            return Refused(change.id);
        // Works as a switch: the same request on a cancelled order brings it back. The cancel date
        // is set to the present time in both directions.
        order.SetCancelled(!order.IsCancelled());
        order.SetCancelDate(now);
        lists.UpdateOrder(order);
        // Positions are built from the orders, so they are rebuilt after the changed copy has been
        // stored.
        lists.RebuildPositions();
        return answer;
    case OrderChangeKind::StopTrailing:
        order.SetTrailingStop(false);
        lists.UpdateOrder(order);
        return answer;
    case OrderChangeKind::ToggleText:
        // Exclusive or flips this one flag and leaves the other style flags as they are.
        order.style.flags ^= ORDER_STYLE_TEXT;
        lists.UpdateOrder(order);
        lists.RebuildPositions();
        return answer;
    default:
        return Refused(change.id);
    }
}

// A change that confirms or edits an order: the orders processed at the
// play-to date, the account brought to the simulation time.
void Account::StepAfterChange(const OrderClock& clock, OrderChangeAnswer& answer)
{
    // Fills are looked for first, so the step that follows already works out the account with
    // them.
    answer.fills = ProcessOrders(clock.playTo);
    UpdateToTime(clock.simulationTime, 1);
}

bool Account::SelectOrder(const std::string& symbol, int id)
{
    std::lock_guard lock(m_mutex);
    // Clearing first leaves at most one order selected across all symbols. If the wanted order is
    // not found, the earlier selection is gone all the same.
    ClearSelection();
    OrderLists* lists = FindLists(symbol);
    return lists && lists->Select(id);
}

bool Account::ClearSelection()
{
    std::lock_guard lock(m_mutex);
    bool any = false;
    for (auto& [symbol, lists] : m_symbols) {
        // Read before the lists are cleared, as the selected id is lost after that. Once one is
        // found the question is skipped, but the clearing below still runs for each symbol.
        any = any || lists->GetSelectedId() >= 0;
        lists->ClearSelection();
    }
    return any;
}

bool Account::DeleteOrder(const std::string& symbol, int id)
{
    bool deleted = false;
    {
        std::lock_guard lock(m_mutex);
        if (OrderLists* lists = FindLists(symbol))
            deleted = lists->DeleteOrder(id);
        // The revision rises even when no order was deleted, which costs a recomputation of the
        // cached figures; the listener is told only of a real deletion.
        Touch();
    }
    if (deleted)
        TellChanged();
    return deleted;
}

bool Account::GetOrder(AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.Symbol());
    return lists && lists->GetOrder(order);
}

int Account::HitTestOrder(const std::string& symbol, CPoint point, const COleDateTime& time)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(symbol);
    return lists ? lists->HitTest(symbol, time, point) : -1;
}

bool Account::getSelectedOrd(AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.Symbol());
    return lists && lists->GetFirstSelected(order);
}

bool Account::getUnconfirmedOrd(AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.Symbol());
    return lists && lists->GetFirstUnconfirmed(order);
}

bool Account::HasUnconfirmedOrder(const std::string& symbol)
{
    std::lock_guard lock(m_mutex);
    const OrderLists* lists = FindLists(symbol);
    return lists && lists->HasUnconfirmed();
}

// Empties the caller's vector even for an unknown symbol. The three position and order getters
// below do not clear theirs, so with an unknown symbol the old content stays.
void Account::GetOrderIds(const std::string& symbol, std::vector<int>& ids)
{
    ids.clear();
    if (OrderLists* lists = FindLists(symbol))
        lists->GetOrderIds(ids);
}

void Account::GetWorkingOrders(const std::string& symbol, std::vector<AcctSequencePairs>& out)
{
    if (OrderLists* lists = FindLists(symbol))
        lists->GetWorkingOrders(out);
}

void Account::GetOpenPositions(const std::string& symbol, std::vector<AcctSequencePairs>& out)
{
    if (OrderLists* lists = FindLists(symbol))
        lists->GetOpenPositions(out);
}

void Account::GetClosedPositions(const std::string& symbol, std::vector<AcctSequencePairs>& out)
{
    if (OrderLists* lists = FindLists(symbol))
        lists->GetClosedPositions(out);
}

bool Account::FindOrder(const std::string& symbol, int id, int part, AccountOrder& order)
{
    OrderLists* lists = FindLists(symbol);
    return lists && lists->FindOrder(id, part, order);
}

bool Account::RebuildPositions(const std::string& symbol)
{
    OrderLists* lists = FindLists(symbol);
    if (!lists)
        return false;
    lists->RebuildPositions();
    return true;
}

// Returns copies, each position followed by its linked order if it has one, sorted by the time of
// the last account step. The sort is stable, so entries that compare equal keep this order.
std::vector<AccountOrder> Account::CollectPositions()
{
    std::vector<AccountOrder> result;
    for (auto& [symbol, lists] : m_symbols) {
        lists->RebuildPositions();
        for (const AccountOrder& p : lists->Positions()) {
            result.push_back(p);
            if (p.HasLinkedOrder())
                result.push_back(*p.GetLinkedOrder());
        }
    }
    const COleDateTime at = m_statistics.updated;
    std::stable_sort(result.begin(), result.end(),
                     [&](const AccountOrder& a, const AccountOrder& b) { return a.IsEarlierThan(b, at); });
    return result;
}

bool Account::AdjustForSplit(const std::string& symbol, const BookTime& moment, double ratio, double referenceClose,
                             bool justLearned)
{
    const COleDateTime& date = moment.NewYork();
    OrderLists* lists = FindLists(symbol);
    // Writing the test as not above zero also turns away a ratio that is not a number, and the
    // finite test turns away infinity. NeedsSplit comes last, after the ratio is known to be
    // usable.
    if (!lists || !(ratio > 0.0) || !std::isfinite(ratio) || !lists->NeedsSplit(date, ratio, justLearned))
        return false;
    std::lock_guard lock(m_updateLock);
    // The bars before the split are tried under the terms the orders had
    // then, even when the clock jumped the split: only then do the orders
    // take the new ones. The next step counts the fills this finds.
    if (AreChartsLoaded()) {
        COleDateTime before = date;
        // One second earlier, as the date counts in days: a split at midnight gives 23:59:59 of
        // the day before. The pass thus ends before the split takes effect.
        before.m_dt -= 1.0 / 86400.0;
        m_fillsBeforeSplit += ProcessSymbolOrders(symbol, *lists, before);
    }
    lists->ApplySplit(date, ratio, referenceClose, m_tenCentRule, justLearned);
    Touch();
    TellChanged();
    return true;
}

int Account::ProcessOrders(const COleDateTime& time)
{
    int fills = 0;
    for (auto& [symbol, lists] : m_symbols)
        fills += ProcessSymbolOrders(symbol, *lists, time);
    return fills;
}

// Runs one symbol's engine up to the time and returns its fills. The engine is created at the
// first pass and kept in m_engines for later ones. It runs even without a host, then with no
// chart.
int Account::ProcessSymbolOrders(const std::string& symbol, OrderLists& lists, const COleDateTime& time)
{
    // The engine is handed the symbol's chart and terms for the pass.
    AccountHost* host = GetAccountHost();
    const bool forexMode = host && host->GetAppMode() == 1;
    std::shared_ptr<AccountChart> chart;
    FillMarket market;
    market.forexMode = forexMode;
    market.cashBalance = m_statistics.cashBalance;
    // A symbol without orders skips the search for its chart.
    if (host && lists.GetOrderCount() > 0) {
        chart = host->FindChart(symbol);
        market.pipSpread = forexMode ? host->GetPipSpread(symbol) : 0;
        // The market's present moment on New York's clock; the fill engine
        // takes it to the chart's exchange clock.
        market.exchangeNow = host->GetServerTime();
    }
    // A plain pointer; the shared pointer above keeps the chart alive until the pass ends. The
    // rates object below is likewise local, so the engine must not keep either pointer after the
    // call.
    market.chart = chart.get();
    // An order of a stock priced in another currency fills with its day's rate.
    const PriceDollars dollars(host, chart.get());
    if (!dollars.InDollars())
        market.dollars = &dollars;
    const int fills = m_engines[symbol].ProcessOrders(lists, market, time);
    // One day per pass is enough to name the symbol's gap, so the first is recorded and the rest
    // are dropped.
    if (!dollars.MissingDays().empty())
        m_missingRates.emplace_back(symbol, dollars.MissingDays().front());
    return fills;
}

void Account::ReprocessOrders(const COleDateTime& time)
{
    for (auto& [symbol, lists] : m_symbols)
        lists->ReplayLastPlacements();
    // Raised before the update so that figures cached before the replay are not taken as current.
    Touch();
    Update(time, 1);
}

// ---- Symbols and locks ---------------------------------------------------------------------

void Account::GetSymbols(std::vector<std::string>& symbols) const
{
    symbols.clear();
    for (const auto& [symbol, lists] : m_symbols)
        symbols.push_back(symbol);
}

// Each symbol is followed by a comma, the last one too: two symbols A and B give "A,B,", and no
// symbols give an empty string.
std::string Account::GetSymbolList() const
{
    std::string list;
    for (const auto& [symbol, lists] : m_symbols)
        list += symbol + ",";
    return list;
}

void Account::TellChanged()
{
    // A counter instead of a flag lets Silence objects nest: telling starts again when the last of
    // them is gone.
    if (m_silent == 0 && m_changed)
        m_changed();
}

// Waits until the mutex is free, so the result is true whenever it returns. The same thread may
// lock repeatedly, but each Lock needs its own Unlock.
bool Account::Lock()
{
    m_mutex.lock();
    return true;
}

void Account::Unlock()
{
    m_mutex.unlock();
}

// ---- Ledgers --------------------------------------------------------------------------------

bool Account::GetCashRecord(int index, AccountTransaction& record) const
{
    // A bad index leaves the caller's record untouched.
    if (index < 0 || index >= GetCashRecordCount())
        return false;
    record = m_cash[static_cast<std::size_t>(index)];
    return true;
}

bool Account::GetLoanRecord(int index, AccountTransaction& record) const
{
    if (index < 0 || index >= GetLoanRecordCount())
        return false;
    record = m_loans[static_cast<std::size_t>(index)];
    return true;
}

AccountTransaction Account::GetFirstDeposit() const
{
    const AccountTransaction* first = nullptr;
    for (const AccountTransaction& r : m_cash) {
        // Goes through all records because withdrawals are not placed by date. The strict
        // comparison keeps the earlier position when two deposits share a date.
        if (r.GetAmount() > 0.0 && (!first || r.Date() < first->Date()))
            first = &r;
    }
    if (first)
        return *first;
    // None: a record at the data server's clock, marked invalid (without a
    // book there is no clock to read).
    AccountTransaction none;
    const AccountHost* host = GetAccountHost();
    COleDateTime date = host ? host->GetServerTime() : COleDateTime();
    date.SetStatus(COleDateTime::invalid);
    none.SetDate(date);
    return none;
}

std::size_t Account::AddLoan(const COleDateTime& date, double amount)
{
    Touch();
    return AddInOrder(m_loans, date, amount, TRANSACTION_LOAN);
}

// Returns the position of the record that took the amount. A merge into an existing deposit does
// not add a record, so the count may stay the same.
std::size_t Account::AddDeposit(const COleDateTime& date, double amount)
{
    Touch();
    const std::size_t at = AddInOrder(m_cash, date, amount, TRANSACTION_CASH);
    TellChanged();
    return at;
}

void Account::AddWithdrawal(const COleDateTime& date, double amount)
{
    Touch();
    // The amount is stored with the sign it comes with, and GetDeposits adds it as it is, so a
    // withdrawal lowers that sum only when passed as a negative number.
    m_cash.emplace_back(date, amount, TRANSACTION_CASH);
    TellChanged();
}

// Clears both ledgers and the orders whatever keep says; keep only leaves out the opening deposit.
// The settings and the order id counter are not touched, so new orders go on from the last id.
void Account::Reset(bool keep)
{
    std::lock_guard lock(m_mutex);
    // AddDeposit below would otherwise tell the listener of a change.
    const Silence silence(*this);
    Touch();
    m_cash.clear();
    m_loans.clear();
    m_statistics.Reset();
    if (!keep) {
        // Dated long before any trading so that figures asked for at later times include it. The
        // balance is set beside it because no step has run yet to work it out.
        AddDeposit(COleDateTime(1900, 1, 1, 0, 0, 0), kOpeningDeposit);
        m_statistics.cashBalance = kOpeningDeposit;
    }
    m_symbols.clear();
    m_engines.clear();
    m_fillsBeforeSplit = 0;
    m_missingRates.clear();
    m_toldMissingRates.clear();
}

// ---- Settings -------------------------------------------------------------------------------

void Account::SetMarginTerms(bool marginAccount, double requirement)
{
    Touch();
    const bool wasMargin = m_marginAccount;
    const double wasRequirement = m_marginRequirement;
    m_marginAccount = marginAccount;
    // Both ends count as valid, 0 and 1. A value such as 1.5 is ignored and the old requirement
    // stays, while the choice of account kind above is still taken.
    if (std::isfinite(requirement) && requirement >= 0.0 && requirement <= 1.0)
        m_marginRequirement = requirement;
    if (m_marginAccount != wasMargin || m_marginRequirement != wasRequirement)
        TellChanged();
}

void Account::SetTenCentRule(bool on)
{
    if (m_tenCentRule == on)
        return;
    m_tenCentRule = on;
    TellChanged();
}

bool Account::IsValidLeverage(int leverage)
{
    return std::find(std::begin(kLeverages), std::end(kLeverages), leverage) != std::end(kLeverages);
}

bool Account::IsValidAccountSize(int size)
{
    return std::find(std::begin(kAccountSizes), std::end(kAccountSizes), size) != std::end(kAccountSizes);
}

// True means the leverage is accepted, also when it was already set; the listener is told only of
// a different value.
bool Account::SetLeverage(int leverage)
{
    if (!IsValidLeverage(leverage))
        return false;
    if (m_leverage != leverage) {
        m_leverage = leverage;
        TellChanged();
    }
    return true;
}

bool Account::SetAccountSize(int size)
{
    if (!IsValidAccountSize(size))
        return false;
    if (m_accountSize != size) {
        m_accountSize = size;
        TellChanged();
    }
    return true;
}

// False without a host, but true when the host lists no charts. A listed symbol whose chart is not
// found does not hold the answer back. AdjustForSplit relies on this before it tries the bars
// ahead of a split.
bool Account::AreChartsLoaded() const
{
    AccountHost* host = GetAccountHost();
    if (!host)
        return false;
    for (const std::string& symbol : host->GetChartSymbolList()) {
        std::shared_ptr<AccountChart> chart = host->FindChart(symbol);
        if (chart && !chart->IsDataLoaded())
            return false;
    }
    return true;
}
