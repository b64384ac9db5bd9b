// The simulated trading account of one book: cash and loan ledgers, the
// orders by symbol, the account's figures, its settings and its time steps.
#pragma once

#include "account/AccountOrder.h"
#include "account/AccountTransaction.h"
#include "account/FillEngine.h"
#include "account/OrderChange.h"
#include "account/OrderLists.h"
#include "foundation/BookTime.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class AccountHost;
class CArchive;

class Account {
public:
    static constexpr double kDefaultMarginRequirement = 0.5;
    static constexpr double kLoanRate = 0.2399;
    static constexpr double kOpeningDeposit = 50000.0;
    static constexpr int kFirstOrderId = 1000;
    static constexpr int kDefaultAccountSize = 100000;
    static constexpr int kDefaultLeverage = 100;

    Account() = default;
    virtual ~Account() = default;
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    // Figures at a time.
    virtual double GetDeposits(const COleDateTime& x) const;
    virtual double GetClosedProfit(const COleDateTime& x);
    virtual double GetOpenProfit(const COleDateTime& x);
    virtual double GetPositionCost(const COleDateTime& x) const;
    virtual double GetCommissions(const COleDateTime& x) const;
    virtual double GetUsedMargin(const COleDateTime& x) const;
    virtual double GetLoanBalance(const COleDateTime& x) const;
    virtual double GetMarketValue(const COleDateTime& x);
    double GetLoanPrincipal(const COleDateTime& x) const;
    double GetSymbolOpenProfit(const std::string& symbol, const COleDateTime& x) const;
    int GetPositionQuantity(const std::string& symbol, const COleDateTime& x) const;

    // Order operations; the symbol of the caller's order selects its lists.
    int AddUnconfirmedOrder(const std::string& symbol, const COleDateTime& date, double price,
                            double commission, int quantity, bool gtc, int orderType, bool buy);
    bool AddOrder(const AccountOrder& order);
    bool UpdateOrder(const AccountOrder& order);
    bool MoveOrder(const std::string& symbol, int id, const COleDateTime& date, double price, int quantity,
                   double referenceClose, int kind, double commission);
    // One change to one order as a window asks for it (Drop and Place make
    // a new order), with every rule the change obeys, under the account's
    // locks. Place, Edit and Confirm then process the orders at the play-to
    // date and bring the account to the simulation time. The answer says
    // whether the change was applied, refused (and why) or waits for the
    // user's answer to a question.
    OrderChangeAnswer ChangeOrder(const OrderChange& change);
    // Whatever a window changes of what the book keeps of the account (an
    // order changed, deleted or restyled, a deposit or withdrawal, a setting,
    // a split taken into the orders), whichever window asked for it, is told
    // to the account's owner: the book, which then has something to save.
    // Reading the account's section and a reset tell nothing; nor does a
    // time step, but for the deposit a margin call asks the user for.
    void SetChangedListener(std::function<void()> listener) { m_changed = std::move(listener); }
    bool SelectOrder(const std::string& symbol, int id);
    // True when an order was selected.
    bool ClearSelection();
    // True when the order was there and is gone.
    bool DeleteOrder(const std::string& symbol, int id);
    bool GetOrder(AccountOrder& order);
    virtual int HitTestOrder(const std::string& symbol, CPoint point, const COleDateTime& time);
    bool getSelectedOrd(AccountOrder& order);
    bool getUnconfirmedOrd(AccountOrder& order);
    // Whether the symbol has an order waiting for confirmation (asked many
    // times a second; copies no order).
    bool HasUnconfirmedOrder(const std::string& symbol);
    void GetOrderIds(const std::string& symbol, std::vector<int>& ids);
    void GetWorkingOrders(const std::string& symbol, std::vector<AcctSequencePairs>& out);
    void GetOpenPositions(const std::string& symbol, std::vector<AcctSequencePairs>& out);
    void GetClosedPositions(const std::string& symbol, std::vector<AcctSequencePairs>& out);
    bool FindOrder(const std::string& symbol, int id, int part, AccountOrder& order);
    bool RebuildPositions(const std::string& symbol);
    std::vector<AccountOrder> CollectPositions();
    // Rescales the symbol's orders and positions for a split taking effect at
    // the moment (the start of its day on the exchange's clock, told on the
    // book's); an order already rescaled for it is left alone, so the split
    // may be told again, on its day or a few days off it. `justLearned`: the
    // chart held the split only now, so the orders dated on its day and after
    // it stand at the old scale too (OrderLists::ApplySplit). True when an
    // order changed.
    bool AdjustForSplit(const std::string& symbol, const BookTime& moment, double ratio, double referenceClose,
                        bool justLearned = false);
    virtual int ProcessOrders(const COleDateTime& time);
    void ReprocessOrders(const COleDateTime& time);

    // Symbols.
    OrderLists* FindLists(const std::string& symbol);
    const OrderLists* FindLists(const std::string& symbol) const;
    // The fill engine of the symbol's orders; none before their first pass.
    const FillEngine* FindFillEngine(const std::string& symbol) const;
    void GetSymbols(std::vector<std::string>& symbols) const;
    std::string GetSymbolList() const;
    const std::map<std::string, std::unique_ptr<OrderLists>>& SymbolMap() const { return m_symbols; }
    bool Lock();
    void Unlock();
    const std::string& GetLastLockError() const { return m_lastLockError; }

    // Ledgers.
    int GetCashRecordCount() const { return static_cast<int>(m_cash.size()); }
    int GetLoanRecordCount() const { return static_cast<int>(m_loans.size()); }
    bool GetCashRecord(int index, AccountTransaction& record) const;
    bool GetLoanRecord(int index, AccountTransaction& record) const;
    AccountTransaction GetFirstDeposit() const;
    std::size_t AddLoan(const COleDateTime& date, double amount);
    std::size_t AddDeposit(const COleDateTime& date, double amount);
    void AddWithdrawal(const COleDateTime& date, double amount);
    void Reset(bool keep);

    // Settings.
    bool IsMarginAccount() const { return m_marginAccount; }
    double GetMarginRequirement() const { return m_marginRequirement; }
    void SetMarginTerms(bool marginAccount, double requirement);
    bool GetTenCentRule() const { return m_tenCentRule; }
    void SetTenCentRule(bool on);
    int GetLeverage() const { return m_leverage; }
    // Leverage and lot sizes outside their ranges are refused (false).
    bool SetLeverage(int leverage);
    int GetAccountSize() const { return m_accountSize; }
    bool SetAccountSize(int size);
    static bool IsValidLeverage(int leverage);
    static bool IsValidAccountSize(int size);
    double GetLoanRateValue() const { return m_loanRate; }
    int GetNextOrderId() const { return m_nextOrderId; }
    bool AreChartsLoaded() const;

    // Time steps.
    const AccountStatistics& GetStatistics() const { return m_statistics; }
    double GetBalance() const { return m_statistics.cashBalance; }
    void Update(const COleDateTime& time, int force);
    virtual void UpdateToTime(const COleDateTime& time, int force);
    // The account brought to the time (a step, under the update lock) and
    // its figures there, for a window that shows them.
    AccountStatistics StatisticsAt(const COleDateTime& time);
    bool ChargeInterest(const COleDateTime& time);
    // A step of the clock goes on from where the last one left off when
    // nothing before it changed (on unless switched off; the figures are the
    // same either way, only the cost differs).
    static void SetIncrementalSteps(bool on);
    bool LastStepResumed() const { return m_lastStepResumed; }

    // The account section of the book. Loading reads into a staging account
    // and changes this one only when the whole section read; false (with the
    // reason in error) leaves it as it was.
    void Serialize(CArchive& ar, int version);
    bool Load(CArchive& ar, int version, std::string& error);

protected:
    // Held by Update around every step it runs.
    std::recursive_mutex& UpdateLock() { return m_updateLock; }

private:
    // One entry of a step's replay: a position or the fill that closed one.
    struct StepEntry {
        const AccountOrder* order = nullptr;
        OrderEvent fill;
        COleDateTime paidAt;   // the fill's own date (a split folded in moves `fill`): its rate's day
        bool closing = false;  // the copy of a closing fill
        COleDateTime closedAt; // for a position: its closing fill's date (invalid while open)
        bool closed = false;
        double margin = 0.0;
    };
    // The replay's place: the entries in the order the positions were
    // placed, those taken into effect, the orders charged commission, and
    // the next entry and ledger records to look at.
    struct StepReplay {
        std::vector<StepEntry> entries;
        std::vector<std::size_t> booked;
        std::set<int> charged;
        std::size_t t = 0;
        std::size_t o = 0;
        std::size_t m = 0;
        // An entry was left out: its stock's rate of its day is not known.
        bool rateMissing = false;
    };
    // What a booked entry was, to know it again among rebuilt positions.
    struct BookedKey {
        int id = -1;
        int parentId = -1;
        bool buy = true;
        double commission = 0.0;
        std::string symbol;
        OrderEvent fill;
        bool closing = false;
        bool closedBefore = false; // closed by the step's time
        COleDateTime closedAt;
        double margin = 0.0;
    };
    // Where the last step stopped, kept for the next one while the account,
    // its ledgers and its positions stay as they were.
    struct StepCheckpoint {
        bool valid = false;
        std::uint64_t revision = 0;
        const AccountHost* host = nullptr;
        bool forexMode = false;
        COleDateTime time;
        std::vector<std::pair<const OrderLists*, std::uint64_t>> lists;
        std::size_t cashCount = 0;
        std::size_t loanCount = 0;
        std::size_t resumeAt = 0;
        // The next step goes on only before these (inclusive for the cancel bound).
        COleDateTime eventBound, cancelBound, pendingBound, cashBound;
        bool haveEventBound = false, haveCancelBound = false, havePendingBound = false, haveCashBound = false;
        std::vector<BookedKey> keys;
        AccountStatistics statistics;
        StepReplay replay;
    };

    OrderLists& ListsFor(const std::string& symbol);
    int ProcessSymbolOrders(const std::string& symbol, OrderLists& lists, const COleDateTime& time);
    OrderChangeAnswer ApplyChange(const OrderChange& change);
    OrderChangeAnswer PlaceFromEntries(const OrderChange& change);
    OrderChangeAnswer ChangeStoredOrder(const OrderChange& change, OrderLists& lists, AccountOrder& order);
    void StepAfterChange(const OrderClock& clock, OrderChangeAnswer& answer);
    void Touch() { ++m_revision; }
    // Tells the owner that what the book keeps changed (not while silent).
    void TellChanged();
    // While one lives, the account tells nothing.
    class Silence {
    public:
        explicit Silence(Account& account) : m_account(account) { ++m_account.m_silent; }
        ~Silence() { --m_account.m_silent; }
        Silence(const Silence&) = delete;
        Silence& operator=(const Silence&) = delete;

    private:
        Account& m_account;
    };
    void ReadSection(CArchive& ar, int version);
    void CommitFrom(Account& staged);
    double CachedFigure(int which, const COleDateTime& x);
    bool RunStep(const COleDateTime& time, int force);
    std::vector<StepEntry> CollectEntries(const COleDateTime& time);
    bool ResumeReplay(const COleDateTime& time, const AccountHost* host, bool forexMode, StepReplay& replay,
                      bool& inPlace);
    bool Replay(const COleDateTime& time, AccountHost* host, bool forexMode, StepReplay& replay);
    void SaveCheckpoint(const COleDateTime& time, const AccountHost* host, bool forexMode, StepReplay&& replay,
                        bool inPlace);
    void TellMissingRates(AccountHost* host);

    AccountStatistics m_statistics;
    unsigned int m_sequenceCounter = 0;
    bool m_tenCentRule = true;
    bool m_marginAccount = true;
    double m_marginRequirement = kDefaultMarginRequirement;
    double m_loanRate = kLoanRate;
    std::vector<AccountTransaction> m_cash;
    std::vector<AccountTransaction> m_loans;
    std::map<std::string, std::unique_ptr<OrderLists>> m_symbols;
    // The fill engine beside each symbol's lists.
    std::map<std::string, FillEngine> m_engines;
    int m_nextOrderId = kFirstOrderId;

    // Cached open profit, closed profit and market value: the second of the
    // time asked about and the account's revision when they were computed.
    struct CachedValue {
        std::int64_t stamp = INT64_MIN;
        std::uint64_t revision = 0;
        double value = 0.0;
    };
    CachedValue m_cached[3];
    std::uint64_t m_revision = 1;

    std::recursive_mutex m_mutex;
    int m_accountSize = kDefaultAccountSize;
    int m_leverage = kDefaultLeverage;
    std::recursive_mutex m_updateLock;
    bool m_stepRunning = false;
    StepCheckpoint m_checkpoint;
    bool m_lastStepResumed = false;
    // Fills found on the bars before a split, counted by the next step.
    int m_fillsBeforeSplit = 0;
    // The rates a step found missing (a symbol and its first day without
    // one), and the pairs the user was told of.
    std::vector<std::pair<std::string, COleDateTime>> m_missingRates;
    std::set<std::string> m_toldMissingRates;
    std::string m_lastLockError;
    std::function<void()> m_changed;
    // Above 0 while the account is read or reset: changes then are not the user's.
    std::atomic<int> m_silent{0};
};
