// Bringing the account to a time: fills, the replay of positions and ledgers
// into the statistics, automatic loans, margin calls and monthly interest.
#include "account/Account.h"
#include "foundation/PreferenceStore.h"
#include "account/AccountHost.h"
#include "account/Money.h"

#include <algorithm>
#include <cmath>
#include <set>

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

// One entry of the replay: a position or the fill that closed one.
struct Entry {
    const AccountOrder* order = nullptr;
    OrderEvent fill;
    bool closing = false;  // the copy of a closing fill
    COleDateTime closedAt; // for a position: its closing fill's date (invalid while open)
    bool closed = false;
    double margin = 0.0;
};

bool OpenAt(const Entry& e, const COleDateTime& d)
{
    return !e.closing && !(e.closed && e.closedAt <= d);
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

void Account::UpdateToTime(const COleDateTime& time, int force)
{
    // A step asked for while one runs (from a question it put to the user)
    // waits for the clock to move once the running step is over.
    if (m_stepRunning)
        return;
    m_stepRunning = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{m_stepRunning};
    // A step asks the same settings for every order and bar: read each once.
    PrefReadBatch batch;

    while (RunStep(time, force) && ChargeInterest(time)) {
    }
}

bool Account::RunStep(const COleDateTime& T, int /*force*/)
{
    AccountHost* host = GetAccountHost();
    m_loanRate = kLoanRate;
    Touch();

    // Loans and interest dated after the time belong to a later clock (also
    // after a step that a margin call cut short).
    {
        m_loans.erase(std::remove_if(m_loans.begin(), m_loans.end(),
                                     [&](const AccountTransaction& r) { return r.Date() > T; }),
                      m_loans.end());
    }

    const int fills = ProcessOrders(T);
    if (fills > 0 && host) {
        host->PlayOrderFilledSound();
        const int command = host->GetPlaybackCommand();
        if (command != kPlaybackAutofollow && command != kPlaybackStop)
            host->SetPlaybackCommand(kPlaybackStop);
    }

    m_statistics.Reset();

    // The entries in the order the positions were placed.
    std::vector<const AccountOrder*> collected;
    for (auto& [symbol, lists] : m_symbols) {
        lists->RebuildPositions();
        for (const AccountOrder& p : lists->Positions()) {
            collected.push_back(&p);
            if (p.HasLinkedOrder())
                collected.push_back(p.GetLinkedOrder());
        }
    }
    const COleDateTime sortTime = m_statistics.updated;
    std::stable_sort(collected.begin(), collected.end(),
                     [&](const AccountOrder* a, const AccountOrder* b) { return a->IsEarlierThan(*b, sortTime); });
    std::vector<Entry> entries;
    entries.reserve(collected.size());
    for (const AccountOrder* order : collected) {
        Entry e;
        e.order = order;
        e.fill = order->GetFillEventAsOf(T);
        e.closing = order->GetParentId() != -1;
        if (const AccountOrder* linked = order->GetLinkedOrder()) {
            e.closed = true;
            e.closedAt = linked->GetFillEventAsOf(T, true).GetDate();
        }
        entries.push_back(std::move(e));
    }

    const bool forexMode = host && host->GetAppMode() == 1;
    const double r = m_marginRequirement;
    std::set<int> charged;
    std::vector<std::size_t> booked; // entries taken into effect, in order
    std::size_t t = 0;
    std::size_t o = 0;
    std::size_t m = 0;

    for (;;) {
        // Only what takes effect at or before the time counts.
        while (t < entries.size() &&
               ((entries[t].order->IsCancelled() && entries[t].order->GetCancelDate() < T) ||
                entries[t].fill.IsEmpty() || entries[t].fill.GetDate() > T))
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
            const Entry& e = entries[index];
            if (!OpenAt(e, D) || e.order->HasForexTerms() || !e.order->IsBuy() || !host)
                continue;
            std::shared_ptr<AccountChart> chart = host->FindChart(e.order->Symbol());
            if (chart && chart->GetDisplayedCount() > 0) {
                const double v = chart->GetBarValue(ACCOUNT_BAR_CLOSE, D, false);
                if (v > 0.0)
                    m_statistics.creditBase += e.fill.GetQuantity() * v;
            }
        }

        if (t < entries.size() && entries[t].fill.GetDate() == D) {
            Entry& entry = entries[t];
            const AccountOrder& order = *entry.order;
            std::shared_ptr<AccountChart> chart = host ? host->FindChart(order.Symbol()) : nullptr;
            if (charged.insert(order.GetId()).second)
                m_statistics.cashBalance -= order.GetCommission();
            const double q = entry.fill.GetQuantity();
            if (order.HasForexTerms()) {
                double conv = chart ? chart->GetDailyBarValue(ACCOUNT_BAR_SPLIT_FACTOR, D) : 0.0;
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
                        double L = chart->GetBarValue(ACCOUNT_BAR_CLOSE, T, false);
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
                const double amount = q * entry.fill.GetPrice();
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
                        std::size_t i = active->FindDisplayedBar(D);
                        if (i > 0)
                            --i;
                        if (host)
                            host->RequestPlayToDate(active->GetDisplayedBar(i).GetDate(), 0);
                    } else if (host) {
                        host->RequestPlayToDate(D, -1);
                    }
                    return false;
                }
            }
        }
        m_statistics.updated = D;
    }
    m_statistics.updated = T;
    return true;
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
