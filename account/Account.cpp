#include "account/Account.h"

#include "account/AccountHost.h"
#include "foundation/ForexPairs.h"
#include "foundation/PreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr int kLeverages[] = {1, 10, 20, 25, 33, 50, 100, 200, 250, 300, 400};
constexpr int kAccountSizes[] = {1000, 5000, 10000, 50000, 100000, 500000, 1000000};

// The key of a cached figure: whole seconds of the time.
std::int64_t SecondKey(const COleDateTime& x)
{
    return static_cast<std::int64_t>(std::floor(x.m_dt * 86400.0 + 0.5));
}

// Position of the first record not earlier than the date.
std::size_t LowerBound(const std::vector<AccountTransaction>& ledger, const COleDateTime& date)
{
    return static_cast<std::size_t>(
        std::lower_bound(ledger.begin(), ledger.end(), date,
                         [](const AccountTransaction& r, const COleDateTime& d) { return r.Date() < d; }) -
        ledger.begin());
}

// Merges into a same-date positive record of the kind, else inserts in date order.
std::size_t AddInOrder(std::vector<AccountTransaction>& ledger, const COleDateTime& date, double amount, int kind)
{
    const std::size_t at = LowerBound(ledger, date);
    if (at < ledger.size() && ledger[at].Date() == date && ledger[at].GetKind() == kind &&
        ledger[at].GetAmount() > 0.0) {
        ledger[at].SetAmount(ledger[at].GetAmount() + amount);
        return at;
    }
    ledger.insert(ledger.begin() + static_cast<std::ptrdiff_t>(at), AccountTransaction(date, amount, kind));
    return at;
}

} // namespace

// ---- Figures ------------------------------------------------------------------------------

double Account::GetDeposits(const COleDateTime& x) const
{
    double sum = 0.0;
    for (const AccountTransaction& r : m_cash) {
        if (r.Date() <= x)
            sum += r.GetAmount();
    }
    return sum;
}

double Account::CachedFigure(int which, const COleDateTime& x)
{
    std::uint64_t revision = m_revision;
    for (const auto& [symbol, lists] : m_symbols)
        revision += lists->Revision();
    CachedValue& cache = m_cached[which];
    const std::int64_t key = SecondKey(x);
    if (cache.stamp == key && cache.revision == revision)
        return cache.value;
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

double Account::GetLoanBalance(const COleDateTime& x) const
{
    double sum = 0.0;
    for (const AccountTransaction& r : m_loans) {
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
    order.SetTrailingStop(false);
    std::int32_t trailKind = 0;
    GetPref("VAL_ACCT_TRAIL_WHAT", &trailKind, sizeof trailKind, PREF_INT, -1);
    order.SetTrailKind(trailKind);
    order.SetTrailAmount(5.0);
    if (IsForexPair(symbol))
        order.SetForexTerms(m_accountSize, m_leverage);
    AddOrder(order);
    return order.GetId();
}

OrderLists& Account::ListsFor(const std::string& symbol)
{
    std::unique_ptr<OrderLists>& lists = m_symbols[symbol];
    if (!lists)
        lists = std::make_unique<OrderLists>(this);
    return *lists;
}

bool Account::AddOrder(const AccountOrder& order)
{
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

bool Account::UpdateOrder(const AccountOrder& order)
{
    std::lock_guard lock(m_mutex);
    OrderLists* lists = FindLists(order.Symbol());
    return lists && lists->UpdateOrder(order);
}

bool Account::MoveOrder(const std::string& symbol, int id, const COleDateTime& date, double price, int quantity,
                        double referenceClose, int kind, double commission)
{
    OrderLists* lists = FindLists(symbol);
    return lists && lists->MoveOrder(id, date, price, quantity, referenceClose, kind, m_tenCentRule, commission);
}

bool Account::MoveOrder(AccountOrder& order, int id, const COleDateTime& time, double price, int quantity,
                        double commission, int /*bar*/)
{
    std::lock_guard lock(m_mutex);
    order.SetId(id);
    OrderLists* lists = FindLists(order.Symbol());
    if (!lists || !lists->GetOrder(order) || order.IsCancelled() || order.IsFilledAt(time))
        return false;
    AccountHost* host = GetAccountHost();
    std::shared_ptr<AccountChart> chart = host ? host->FindChart(order.Symbol()) : nullptr;
    const double close = chart ? chart->GetBarValue(ACCOUNT_BAR_CLOSE, time, false) : price;
    if (!lists->MoveOrder(id, time, price, quantity, close, ORDER_EVENT_PLACEMENT, m_tenCentRule, commission))
        return false;
    return lists->GetOrder(order);
}

bool Account::SelectOrder(const std::string& symbol, int id)
{
    std::lock_guard lock(m_mutex);
    ClearSelection();
    OrderLists* lists = FindLists(symbol);
    return lists && lists->Select(id);
}

bool Account::ClearSelection()
{
    std::lock_guard lock(m_mutex);
    for (auto& [symbol, lists] : m_symbols)
        lists->ClearSelection();
    return true;
}

bool Account::DeleteOrder(const std::string& symbol, int id)
{
    std::lock_guard lock(m_mutex);
    if (OrderLists* lists = FindLists(symbol))
        lists->DeleteOrder(id);
    Touch();
    return true;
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

bool Account::AdjustForSplit(const std::string& symbol, const COleDateTime& date, double ratio, double referenceClose)
{
    OrderLists* lists = FindLists(symbol);
    if (!lists)
        return false;
    lists->ApplySplit(date, ratio, referenceClose, m_tenCentRule);
    return true;
}

int Account::ProcessOrders(const COleDateTime& time)
{
    int fills = 0;
    for (auto& [symbol, lists] : m_symbols)
        fills += lists->ProcessOrders(time);
    return fills;
}

void Account::ReprocessOrders(const COleDateTime& time)
{
    for (auto& [symbol, lists] : m_symbols)
        lists->ReplayLastPlacements();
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

std::string Account::GetSymbolList() const
{
    std::string list;
    for (const auto& [symbol, lists] : m_symbols)
        list += symbol + ",";
    return list;
}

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
        if (r.GetAmount() > 0.0 && (!first || r.Date() < first->Date()))
            first = &r;
    }
    if (first)
        return *first;
    AccountTransaction none;
    const AccountHost* host = GetAccountHost();
    COleDateTime date = host ? host->GetServerTime() : COleDateTime::GetCurrentTime();
    date.SetStatus(COleDateTime::invalid);
    none.SetDate(date);
    return none;
}

std::size_t Account::AddLoan(const COleDateTime& date, double amount)
{
    Touch();
    return AddInOrder(m_loans, date, amount, TRANSACTION_LOAN);
}

std::size_t Account::AddDeposit(const COleDateTime& date, double amount)
{
    Touch();
    return AddInOrder(m_cash, date, amount, TRANSACTION_CASH);
}

void Account::AddWithdrawal(const COleDateTime& date, double amount)
{
    Touch();
    m_cash.emplace_back(date, amount, TRANSACTION_CASH);
}

void Account::Reset(bool keep)
{
    std::lock_guard lock(m_mutex);
    Touch();
    m_cash.clear();
    m_loans.clear();
    m_statistics.Reset();
    if (!keep) {
        AddDeposit(COleDateTime(1900, 1, 1, 0, 0, 0), kOpeningDeposit);
        m_statistics.cashBalance = kOpeningDeposit;
    }
    m_symbols.clear();
}

// ---- Settings -------------------------------------------------------------------------------

void Account::SetMarginTerms(bool marginAccount, double requirement)
{
    Touch();
    m_marginAccount = marginAccount;
    if (std::isfinite(requirement) && requirement >= 0.0 && requirement <= 1.0)
        m_marginRequirement = requirement;
}

bool Account::IsValidLeverage(int leverage)
{
    return std::find(std::begin(kLeverages), std::end(kLeverages), leverage) != std::end(kLeverages);
}

bool Account::IsValidAccountSize(int size)
{
    return std::find(std::begin(kAccountSizes), std::end(kAccountSizes), size) != std::end(kAccountSizes);
}

bool Account::SetLeverage(int leverage)
{
    if (!IsValidLeverage(leverage))
        return false;
    m_leverage = leverage;
    return true;
}

bool Account::SetAccountSize(int size)
{
    if (!IsValidAccountSize(size))
        return false;
    m_accountSize = size;
    return true;
}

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
