// Bringing the account to a time: fills, the replay of positions and ledgers
// into the statistics, automatic loans, margin calls and monthly interest.
#include "account/Account.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/ScopedFlag.h"
#include "account/AccountHost.h"
#include "account/Money.h"
#include "account/PriceDollars.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

constexpr double kNeedThreshold = 0.009;
constexpr double kCallThreshold = 0.01;
constexpr double kDaysPerYear = 365.0;

const char* const kMarginCallCaption = "Insufficient funds in account";
const char* const kMarginCallText =
    "There is insufficient funding in your account to support your\n"
    "current position. Would you like to deposit additional funds\n"
    "to cover the current position? (If you select no, QRN-KV will\n"
    "step the time back until the margin call is not be required.)\n";

COleDateTime FirstOfNextMonth(const COleDateTime& date)
{
    int year = date.GetYear();
    int month = date.GetMonth() + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    return COleDateTime(year, month, 1, 0, 0, 0);
}

double WholeDays(const COleDateTime& from, const COleDateTime& to)
{
    return std::floor(to.m_dt - from.m_dt + 1e-9);
}

bool g_incrementalSteps = true;

template <typename Entry>
bool OpenAt(const Entry& e, const COleDateTime& d)
{
    return !e.closing && !(e.closed && e.closedAt <= d);
}

// Whether the replay to the time takes the entry into effect.
template <typename Entry>
bool TakesEffect(const Entry& e, const COleDateTime& T)
{
    return !((e.order->IsCancelled() && e.order->GetCancelDate() < T) || e.fill.IsEmpty() || e.fill.GetDate() > T);
}

// The rates of a step's symbols: the dollars a unit of each one's prices is
// worth, asked of the book once a symbol and day.
class StepRates {
public:
    explicit StepRates(AccountHost* host) : m_host(host) {}

    const PriceDollars& Of(const std::string& symbol)
    {
        auto found = m_symbols.find(symbol);
        if (found == m_symbols.end()) {
            Symbol entry;
            entry.chart = m_host ? m_host->FindChart(symbol) : nullptr;
            entry.dollars = PriceDollars(m_host, entry.chart.get());
            found = m_symbols.emplace(symbol, std::move(entry)).first;
        }
        return found->second.dollars;
    }
    // Whether an amount at the time has a rate (always, for dollars).
    bool Known(const std::string& symbol, const COleDateTime& time) { return Of(symbol).At(BookTime(time)).has_value(); }
    // The amount in dollars; 0 without the rate.
    double Dollars(const std::string& symbol, double amount, const COleDateTime& time)
    {
        return Of(symbol).ToDollars(amount, BookTime(time)).value_or(0.0);
    }
    // A holding's worth at its chart's close of the time, in dollars (see
    // PriceDollars::ValueAt); 0 without the rate.
    double Worth(const std::string& symbol, double amount, const COleDateTime& time)
    {
        const std::optional<double> rate = Of(symbol).ValueAt(BookTime(time));
        return rate ? amount * *rate : 0.0;
    }
    // The symbols whose rates of some days the book did not hold, with the
    // first such day.
    std::vector<std::pair<std::string, COleDateTime>> Missing() const
    {
        std::vector<std::pair<std::string, COleDateTime>> missing;
        for (const auto& [symbol, entry] : m_symbols)
            if (!entry.dollars.MissingDays().empty())
                missing.emplace_back(symbol, entry.dollars.MissingDays().front());
        return missing;
    }

private:
    struct Symbol {
        std::shared_ptr<AccountChart> chart;
        PriceDollars dollars;
    };
    AccountHost* m_host;
    std::map<std::string, Symbol> m_symbols;
};

bool SameEvent(const OrderEvent& a, const OrderEvent& b)
{
    return a.GetDate() == b.GetDate() && a.GetPrice() == b.GetPrice() && a.GetQuantity() == b.GetQuantity() &&
           a.GetKind() == b.GetKind();
}

// Keeps the earliest date offered.
void KeepEarliest(COleDateTime& bound, bool& have, const COleDateTime& date)
{
    if (!have || date < bound) {
        bound = date;
        have = true;
    }
}

} // namespace

void Account::Update(const COleDateTime& time, int force)
{
    if (force == -1 || !AreChartsLoaded())
        return;
    if (time == m_statistics.updated && force == 0)
        return;
    std::lock_guard lock(m_updateLock);
    UpdateToTime(time, force);
}

AccountStatistics Account::StatisticsAt(const COleDateTime& time)
{
    std::lock_guard lock(m_updateLock);
    UpdateToTime(time, 1);
    return m_statistics;
}

void Account::UpdateToTime(const COleDateTime& time, int force)
{
    // A step asked for while one runs (from a question it put to the user)
    // waits for the clock to move once the running step is over.
    if (m_stepRunning)
        return;
    const ScopedFlag running(m_stepRunning);
    // A step asks the same settings for every order and bar: read each once.
    PrefReadBatch batch;

    while (RunStep(time, force) && ChargeInterest(time)) {
    }
}

bool Account::RunStep(const COleDateTime& T, int force)
{
    AccountHost* host = GetAccountHost();
    // Nothing touched the account since the last step kept its place.
    bool resumable = g_incrementalSteps && force == 0 && m_checkpoint.valid && m_checkpoint.revision == m_revision;
    m_checkpoint.valid = false;
    m_loanRate = kLoanRate;
    Touch();

    // Loans and interest dated after the time belong to a later clock (also
    // after a step that a margin call cut short).
    {
        const std::size_t before = m_loans.size();
        m_loans.erase(std::remove_if(m_loans.begin(), m_loans.end(),
                                     [&](const AccountTransaction& r) { return r.Date() > T; }),
                      m_loans.end());
        resumable = resumable && m_loans.size() == before;
    }

    const int fills = ProcessOrders(T) + std::exchange(m_fillsBeforeSplit, 0);
    if (fills > 0 && host) {
        host->PlayOrderFilledSound();
        const int command = host->GetPlaybackCommand();
        if (command != kPlaybackAutofollow && command != kPlaybackStop)
            host->SetPlaybackCommand(kPlaybackStop);
    }

    for (auto& [symbol, lists] : m_symbols)
        lists->RebuildPositions();

    const bool forexMode = host && host->GetAppMode() == 1;
    StepReplay replay;
    bool inPlace = false;
    m_lastStepResumed = resumable && ResumeReplay(T, host, forexMode, replay, inPlace);
    if (m_lastStepResumed) {
        m_statistics = m_checkpoint.statistics;
    } else {
        m_statistics.Reset();
        replay = StepReplay();
        replay.entries = CollectEntries(T);
    }

    // A step that lends or takes a deposit changes the ledgers it replays:
    // the next step replays them whole.
    const std::uint64_t revision = m_revision;
    const bool replayed = Replay(T, host, forexMode, replay);
    TellMissingRates(host);
    if (!replayed)
        return false;
    // A replay going on from here stands where the last record left it.
    const COleDateTime lastRecord = m_statistics.updated;
    m_statistics.updated = T;
    // An entry left out for want of its rate is booked once the rate comes:
    // the next step replays from the start.
    if (m_revision == revision && !replay.rateMissing) {
        SaveCheckpoint(T, host, forexMode, std::move(replay), inPlace);
        m_checkpoint.statistics.updated = lastRecord;
    }
    return true;
}

void Account::SetIncrementalSteps(bool on)
{
    g_incrementalSteps = on;
}

// The entries in the order the positions were placed.
std::vector<Account::StepEntry> Account::CollectEntries(const COleDateTime& T)
{
    std::vector<const AccountOrder*> collected;
    for (auto& [symbol, lists] : m_symbols) {
        for (const AccountOrder& p : lists->Positions()) {
            collected.push_back(&p);
            if (p.HasLinkedOrder())
                collected.push_back(p.GetLinkedOrder());
        }
    }
    // The order of placement as of the figures' starting time.
    const COleDateTime sortTime = AccountStatistics().updated;
    std::stable_sort(collected.begin(), collected.end(),
                     [&](const AccountOrder* a, const AccountOrder* b) { return a->IsEarlierThan(*b, sortTime); });
    std::vector<StepEntry> entries;
    entries.reserve(collected.size());
    for (const AccountOrder* order : collected) {
        StepEntry e;
        e.order = order;
        e.fill = order->GetFillEventAsOf(T);
        e.paidAt = order->GetFillEventAsOf(T, true).GetDate();
        e.closing = order->GetParentId() != -1;
        if (const AccountOrder* linked = order->GetLinkedOrder()) {
            e.closed = true;
            e.closedAt = linked->GetFillEventAsOf(T, true).GetDate();
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

// Takes up the last step's replay when the one to this time would begin
// with exactly what it did: the same entries in effect in the same order,
// the same ledgers, nothing in between changing with the time.
bool Account::ResumeReplay(const COleDateTime& T, const AccountHost* host, bool forexMode, StepReplay& replay,
                           bool& inPlace)
{
    StepCheckpoint& cp = m_checkpoint;
    if (cp.host != host || cp.forexMode != forexMode || !(T > cp.time))
        return false;
    if (m_cash.size() != cp.cashCount || m_loans.size() != cp.loanCount)
        return false;
    if (cp.haveCashBound && !(T < cp.cashBound))
        return false;

    bool samePositions = cp.lists.size() == m_symbols.size();
    if (samePositions) {
        std::size_t k = 0;
        for (const auto& [symbol, lists] : m_symbols) {
            if (cp.lists[k].first != lists.get() || cp.lists[k].second != lists->Revision()) {
                samePositions = false;
                break;
            }
            ++k;
        }
    }
    if (samePositions) {
        if ((cp.haveEventBound && !(T < cp.eventBound)) || (cp.haveCancelBound && !(T <= cp.cancelBound)) ||
            (cp.havePendingBound && !(T < cp.pendingBound)))
            return false;
        replay = std::move(cp.replay);
        replay.t = cp.resumeAt;
        inPlace = true;
        return true;
    }

    // The positions were rebuilt: the entries in effect now must begin with
    // the booked ones, as they were.
    std::vector<StepEntry> entries = CollectEntries(T);
    std::vector<std::size_t> booked;
    booked.reserve(cp.keys.size());
    std::size_t k = 0;
    std::size_t resumeAt = 0;
    for (std::size_t i = 0; i < entries.size() && k < cp.keys.size(); ++i) {
        StepEntry& e = entries[i];
        if (!TakesEffect(e, T))
            continue;
        const BookedKey& key = cp.keys[k];
        const AccountOrder& order = *e.order;
        const bool closedBefore = e.closed && e.closedAt <= cp.time;
        if (order.GetId() != key.id || order.GetParentId() != key.parentId || order.IsBuy() != key.buy ||
            order.HasForexTerms() || order.GetCommission() != key.commission || order.Symbol() != key.symbol ||
            !SameEvent(e.fill, key.fill) || e.closing != key.closing || closedBefore != key.closedBefore ||
            (closedBefore && !(e.closedAt == key.closedAt)))
            return false;
        e.margin = key.margin;
        booked.push_back(i);
        ++k;
        resumeAt = i + 1;
    }
    if (k != cp.keys.size())
        return false;
    replay.entries = std::move(entries);
    replay.booked = std::move(booked);
    replay.charged = std::move(cp.replay.charged);
    replay.t = resumeAt;
    replay.o = cp.replay.o;
    replay.m = cp.replay.m;
    return true;
}

void Account::SaveCheckpoint(const COleDateTime& T, const AccountHost* host, bool forexMode, StepReplay&& replay,
                             bool inPlace)
{
    StepCheckpoint& cp = m_checkpoint;
    cp.valid = false;
    if (inPlace && replay.booked.size() == cp.keys.size()) {
        // Nothing new took effect: the entries, their keys and the bounds
        // (all after this time) stay as they were.
        cp.time = T;
        cp.statistics = m_statistics;
        cp.replay = std::move(replay);
        cp.revision = m_revision;
        cp.valid = true;
        return;
    }
    cp.keys.clear();
    cp.lists.clear();
    cp.haveEventBound = cp.haveCancelBound = cp.havePendingBound = cp.haveCashBound = false;

    const std::vector<StepEntry>& entries = replay.entries;
    // A forex position's figures depend on the close at the step's time.
    for (std::size_t index : replay.booked) {
        if (entries[index].order->HasForexTerms())
            return;
    }
    cp.resumeAt = replay.booked.empty() ? 0 : replay.booked.back() + 1;
    std::size_t next = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StepEntry& e = entries[i];
        const AccountOrder& order = *e.order;
        // A later event after the fill moves the fill as the clock passes it.
        const std::vector<OrderEvent>& events = order.Events();
        std::size_t fillIndex = 0;
        for (std::size_t j = 1; j < events.size() && fillIndex == 0; ++j) {
            if (events[j].IsFill())
                fillIndex = j;
        }
        if (fillIndex > 0) {
            for (std::size_t j = fillIndex + 1; j < events.size(); ++j) {
                if (events[j].GetDate() > T)
                    KeepEarliest(cp.eventBound, cp.haveEventBound, events[j].GetDate());
            }
        }
        if (i >= cp.resumeAt)
            continue;
        const bool booked = next < replay.booked.size() && replay.booked[next] == i;
        if (booked) {
            ++next;
            if (order.IsCancelled() && !(order.GetCancelDate() < T))
                KeepEarliest(cp.cancelBound, cp.haveCancelBound, order.GetCancelDate());
            BookedKey key;
            key.id = order.GetId();
            key.parentId = order.GetParentId();
            key.buy = order.IsBuy();
            key.commission = order.GetCommission();
            key.symbol = order.Symbol();
            key.fill = e.fill;
            key.closing = e.closing;
            key.closedBefore = e.closed && e.closedAt <= T;
            key.closedAt = e.closedAt;
            key.margin = e.margin;
            cp.keys.push_back(std::move(key));
        } else if (!e.fill.IsEmpty() && e.fill.GetDate() > T) {
            KeepEarliest(cp.pendingBound, cp.havePendingBound, e.fill.GetDate());
        }
    }
    for (const AccountTransaction& r : m_cash) {
        if (r.Date() > T)
            KeepEarliest(cp.cashBound, cp.haveCashBound, r.Date());
    }
    for (const auto& [symbol, lists] : m_symbols)
        cp.lists.emplace_back(lists.get(), lists->Revision());
    cp.cashCount = m_cash.size();
    cp.loanCount = m_loans.size();
    cp.host = host;
    cp.forexMode = forexMode;
    cp.time = T;
    cp.statistics = m_statistics;
    cp.replay = std::move(replay);
    cp.revision = m_revision;
    cp.valid = true;
}

bool Account::Replay(const COleDateTime& T, AccountHost* host, bool forexMode, StepReplay& replay)
{
    std::vector<StepEntry>& entries = replay.entries;
    std::vector<std::size_t>& booked = replay.booked; // entries taken into effect, in order
    std::set<int>& charged = replay.charged;
    std::size_t& t = replay.t;
    std::size_t& o = replay.o;
    std::size_t& m = replay.m;
    const double r = m_marginRequirement;
    // A stock priced in another currency takes effect with its day's rate.
    StepRates rates(host);
    const auto booksAt = [&](const StepEntry& e) {
        if (!TakesEffect(e, T))
            return false;
        if (rates.Known(e.order->Symbol(), e.paidAt))
            return true;
        replay.rateMissing = true;
        return false;
    };
    const auto noteMissing = [&] {
        for (const auto& missing : rates.Missing())
            m_missingRates.push_back(missing);
    };

    for (;;) {
        // Only what takes effect at or before the time counts.
        while (t < entries.size() && !booksAt(entries[t]))
            ++t;
        while (o < m_loans.size() && m_loans[o].Date() > T)
            ++o;
        while (m < m_cash.size() && m_cash[m].Date() > T)
            ++m;
        if (t >= entries.size() && o >= m_loans.size() && m >= m_cash.size())
            break;

        bool haveD = false;
        COleDateTime D;
        auto consider = [&](const COleDateTime& date) {
            if (!haveD || date < D) {
                D = date;
                haveD = true;
            }
        };
        if (t < entries.size())
            consider(entries[t].fill.GetDate());
        if (o < m_loans.size())
            consider(m_loans[o].Date());
        if (m < m_cash.size())
            consider(m_cash[m].Date());

        // Credit given by the long stock positions taken before this pass and open at D.
        m_statistics.creditBase = 0.0;
        for (std::size_t index : booked) {
            const StepEntry& e = entries[index];
            if (!OpenAt(e, D) || e.order->HasForexTerms() || !e.order->IsBuy() || !host)
                continue;
            std::shared_ptr<AccountChart> chart = host->FindChart(e.order->Symbol());
            if (chart && chart->GetDisplayedCount() > 0) {
                const double v = chart->GetBarValue(ACCOUNT_BAR_CLOSE, BookTime(D), false);
                if (v > 0.0)
                    m_statistics.creditBase += rates.Worth(e.order->Symbol(), e.fill.GetQuantity() * v, D);
            }
        }

        if (t < entries.size() && entries[t].fill.GetDate() == D) {
            StepEntry& entry = entries[t];
            const AccountOrder& order = *entry.order;
            std::shared_ptr<AccountChart> chart = host ? host->FindChart(order.Symbol()) : nullptr;
            if (charged.insert(order.GetId()).second)
                m_statistics.cashBalance -= order.GetCommission();
            const double q = entry.fill.GetQuantity();
            if (order.HasForexTerms()) {
                double conv = chart ? chart->GetDailyBarValue(ACCOUNT_BAR_SPLIT_FACTOR, BookTime(D)) : 0.0;
                if (!(conv > 0.0)) {
                    // Without the day's factor only a pair quoted in dollars has a known one.
                    const std::string& s = order.Symbol();
                    conv = s.size() >= 3 && s.compare(s.size() - 3, 3, "USD") == 0 ? 1.0 : 0.0;
                }
                if (entry.closing) {
                    AccountOrder opened;
                    opened.SetSymbol(order.Symbol());
                    opened.SetId(order.GetParentId());
                    const OrderLists* lists = FindLists(order.Symbol());
                    if (lists && lists->GetOrder(opened)) {
                        double profit = (entry.fill.GetPrice() - opened.GetFillEventAsOf(T).GetPrice()) * q;
                        if (!opened.IsBuy())
                            profit = -profit;
                        m_statistics.cashBalance += profit * order.GetAccountSize() * conv;
                    }
                } else {
                    entry.margin = q * (order.GetLeverage() == 100 ? 1000.0 : 50.0);
                    if (!entry.closed && chart && chart->IsDataLoaded()) {
                        double L = chart->GetBarValue(ACCOUNT_BAR_CLOSE, BookTime(T), false);
                        if (L > 0.0) {
                            const bool jpy = order.Symbol().find("JPY") != std::string::npos;
                            const double pip = host->GetPipSpread(order.Symbol()) / (jpy ? 100.0 : 10000.0);
                            switch (chart->GetForexPriceBasis()) {
                            case FX_BASIS_ASK:
                                if (order.IsBuy())
                                    L -= pip;
                                break;
                            case FX_BASIS_BID:
                                if (!order.IsBuy())
                                    L += pip;
                                break;
                            default:
                                L += order.IsBuy() ? -pip / 2.0 : pip / 2.0;
                                break;
                            }
                            const double L2 = money::CutToDigits(L, chart->GetPriceDigits());
                            double profit = (L2 - entry.fill.GetPrice()) * q;
                            if (!order.IsBuy())
                                profit = -profit;
                            m_statistics.openForexProfit += profit * order.GetAccountSize() * conv;
                        }
                    }
                }
            } else {
                const double amount = rates.Dollars(order.Symbol(), q * entry.fill.GetPrice(), entry.paidAt);
                if (order.IsBuy()) {
                    m_statistics.cashBalance -= amount;
                } else {
                    m_statistics.cashBalance += amount;
                    if (!entry.closing)
                        entry.margin = amount * r;
                }
            }
            booked.push_back(t);
            ++t;
        }
        if (o < m_loans.size() && m_loans[o].Date() == D) {
            const AccountTransaction& loan = m_loans[o];
            if (loan.GetKind() == TRANSACTION_LOAN) {
                // Lent cash comes with its loan and goes with it.
                m_statistics.loans += loan.GetAmount();
                m_statistics.cashBalance += loan.GetAmount();
            } else {
                m_statistics.interest += loan.GetAmount();
            }
            ++o;
        }
        if (m < m_cash.size() && m_cash[m].Date() == D) {
            m_statistics.cashBalance += m_cash[m].GetAmount();
            ++m;
        }

        // Margin held by the positions open at D.
        m_statistics.usedMargin = 0.0;
        for (std::size_t index : booked) {
            if (OpenAt(entries[index], D))
                m_statistics.usedMargin += entries[index].margin;
        }

        double need = m_statistics.usedMargin - m_statistics.cashBalance;
        if (forexMode)
            need -= m_statistics.openForexProfit;
        const double credit = m_statistics.creditBase * r;

        auto lend = [&](double amount) {
            const std::size_t before = m_loans.size();
            const std::size_t at = AddLoan(D, amount);
            if (m_loans.size() > before && at <= o)
                ++o;
            m_statistics.loans += amount;
            m_statistics.cashBalance += amount;
        };

        if (need > kNeedThreshold) {
            if (credit >= need) {
                lend(need);
            } else {
                if (credit > 0.0) {
                    lend(credit);
                    need -= credit;
                }
                if (host)
                    host->SetPlaybackCommand(kPlaybackStop);
                while (need >= kCallThreshold) {
                    const int answer = host ? host->ShowMessage(kMarginCallText, kMarginCallCaption, 0x4) : 7;
                    double amount = need;
                    const double shown = forexMode ? m_statistics.cashBalance + m_statistics.openForexProfit -
                                                         m_statistics.usedMargin
                                                   : m_statistics.cashBalance;
                    if (answer == 6 && host->AskDeposit(amount, D, shown) && amount > 0.0 && std::isfinite(amount)) {
                        const std::size_t before = m_cash.size();
                        const std::size_t at = AddDeposit(D, amount);
                        if (m_cash.size() > before && at <= m)
                            ++m;
                        m_statistics.cashBalance += amount;
                        need -= amount;
                        continue;
                    }
                    // Step the clock back to the bar before the shortfall, once this step is over.
                    std::shared_ptr<AccountChart> active = host ? host->GetActiveChart() : nullptr;
                    if (active && active->GetDisplayedCount() > 0) {
                        std::size_t i = active->FindDisplayedBar(BookTime(D));
                        if (i > 0)
                            --i;
                        if (host)
                            host->RequestPlayToDate(active->DisplayedBarTime(i).NewYork(), 0);
                    } else if (host) {
                        host->RequestPlayToDate(D, -1);
                    }
                    noteMissing();
                    return false;
                }
            }
        }
        m_statistics.updated = D;
    }
    noteMissing();
    return true;
}

// Each pair whose rate a step missed is told once (until the account is
// reset): the fills of its stocks wait for it.
void Account::TellMissingRates(AccountHost* host)
{
    std::vector<std::pair<std::string, COleDateTime>> missing;
    missing.swap(m_missingRates);
    if (!host)
        return;
    for (const auto& [symbol, day] : missing) {
        std::shared_ptr<AccountChart> chart = host->FindChart(symbol);
        const std::string pair = chart ? chart->GetPriceCurrency().RatePair() : std::string();
        if (!pair.empty() && m_toldMissingRates.insert(pair).second)
            host->TellMissingRate(pair, day, symbol);
    }
}

bool Account::ChargeInterest(const COleDateTime& T)
{
    if (m_loans.empty())
        return false;
    double S = 0.0;
    COleDateTime e;
    bool found = false;
    std::size_t d = 0;
    for (std::size_t i = 1; i < m_loans.size(); ++i) {
        if (m_loans[i].GetKind() == TRANSACTION_INTEREST) {
            e = m_loans[i].Date();
            S += m_loans[i].GetAmount();
            found = true;
            d = i;
        }
    }
    if (!found) {
        d = 0;
        e = m_loans[0].Date();
    }
    if (e.GetStatus() != COleDateTime::valid)
        return false;
    const double daily = 1.0 + m_loanRate / kDaysPerYear;
    auto accrue = [&](const COleDateTime& from, const COleDateTime& to) {
        const double base = GetLoanPrincipal(from) + S;
        const double days = std::max(WholeDays(from, to), 0.0);
        return base * std::pow(daily, days) - base;
    };

    COleDateTime month = FirstOfNextMonth(e);
    bool added = false;
    while (month <= T) {
        double interest = 0.0;
        if (!added) {
            while (d + 1 < m_loans.size() && m_loans[d + 1].Date() <= month) {
                ++d;
                if (m_loans[d].GetKind() != TRANSACTION_LOAN)
                    continue;
                const COleDateTime x = m_loans[d].Date();
                const double increment = accrue(e, x);
                interest += increment;
                S += increment;
                e = x;
            }
        }
        if (e < month) {
            const double increment = accrue(e, month);
            interest += increment;
            S += increment;
        }
        // Booked after every record of the month's first day.
        const auto at = std::upper_bound(m_loans.begin(), m_loans.end(), month,
                                         [](const COleDateTime& date, const AccountTransaction& r) { return date < r.Date(); });
        const std::size_t position = static_cast<std::size_t>(at - m_loans.begin());
        m_loans.insert(at, AccountTransaction(month, interest, TRANSACTION_INTEREST));
        if (position <= d)
            ++d;
        e = month;
        month = FirstOfNextMonth(month);
        added = true;
    }
    if (added)
        Touch();
    return added;
}
