// One order or position of the simulated account, with its whole history.
#pragma once

#include "account/OrderDisplayStyle.h"
#include "account/OrderEvent.h"
#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;

// Codes of AccountOrder::type.
enum OrderType : int {
    ORDER_MKT = 0,
    ORDER_MOO = 1,
    ORDER_MOC = 2,
    ORDER_MIT = 3,
    ORDER_LMT = 4,
    ORDER_STP = 5,
};

// Codes of AccountOrder::trailKind.
enum TrailingStopKind : int {
    TRAIL_PERCENT_BALANCE = 0,
    TRAIL_DOLLARS = 1,
    TRAIL_BARS_BACK = 2,
    TRAIL_PSAR = 3,
    TRAIL_ZIGZAG = 4,
    TRAIL_BLUE_LIGHT = 5,
    TRAIL_PIPS = 6,
};

// Where an order is held; derived, never stored.
enum OrderSource : int {
    ORDER_SOURCE_UNCONFIRMED = 0,
    ORDER_SOURCE_LOCAL = 1,
    ORDER_SOURCE_BROKER = 2,
    ORDER_SOURCE_BROKER_OCO_LMT = 3,
    ORDER_SOURCE_BROKER_OCO_STP = 4,
};

// Book versions the stored order depends on.
constexpr int kBookVersionCurrent = 38;
// From this version an order also stores its good-till-cancelled flag and its
// cancellation, so a cancelled order stays cancelled across a save.
constexpr int kBookVersionOrderState = 39;

const char* GetOrderTypeShortName(int type);
const char* GetOrderSourceText(int source);

class AccountOrder {
public:
    AccountOrder() = default;
    AccountOrder(const AccountOrder& other);
    AccountOrder& operator=(const AccountOrder& other);
    AccountOrder(AccountOrder&&) noexcept = default;
    AccountOrder& operator=(AccountOrder&&) noexcept = default;
    ~AccountOrder() = default;

    OrderDisplayStyle style;
    unsigned int sequenceNumber = 0;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetParentId() const { return m_parentId; }
    void SetParentId(int id) { m_parentId = id; }
    std::string GetSymbol() const { return m_symbol; }
    const std::string& Symbol() const { return m_symbol; }
    void SetSymbol(const std::string& symbol) { m_symbol = symbol; }
    int GetOrderType() const { return m_type; }
    void SetOrderType(int type) { m_type = type; }
    bool IsBuy() const { return m_isBuy; }
    void SetBuy(bool buy) { m_isBuy = buy; }
    bool IsGTC() const { return m_isGTC; }
    void SetGTC(bool gtc) { m_isGTC = gtc; }
    double GetCommission() const { return m_commission; }
    void SetCommission(double commission) { m_commission = commission; }
    std::string GetNote() const { return m_note; }
    void SetNote(const std::string& note) { m_note = note; }
    bool IsUnconfirmed() const { return m_isUnconfirmed; }
    void SetUnconfirmed(bool unconfirmed) { m_isUnconfirmed = unconfirmed; }
    bool IsCancelled() const { return m_isCancelled; }
    void SetCancelled(bool cancelled) { m_isCancelled = cancelled; }
    COleDateTime GetCancelDate() const { return m_cancelDate; }
    void SetCancelDate(const COleDateTime& date) { m_cancelDate = date; }
    bool IsTrailingStop() const { return m_isTrailingStop; }
    void SetTrailingStop(bool trailing) { m_isTrailingStop = trailing; }
    int GetTrailKind() const { return m_trailKind; }
    void SetTrailKind(int kind) { m_trailKind = kind; }
    double GetTrailAmount() const { return m_trailAmount; }
    void SetTrailAmount(double amount) { m_trailAmount = amount; }
    bool IsLocal() const { return m_isLocal; }
    void SetLocal(bool local) { m_isLocal = local; }
    bool HasForexTerms() const { return m_hasForexTerms; }
    int GetAccountSize() const { return m_accountSize; }
    int GetLeverage() const { return m_leverage; }
    void SetForexTerms(int accountSize, int leverage);
    int GetPart() const { return m_part; }
    void SetPart(int part) { m_part = part; }
    bool IsSelected() const { return m_isSelected; }
    void SetSelected(bool selected) { m_isSelected = selected; }
    int GetSource() const;

    // The linked order: for a position, the fill that closed it.
    bool HasLinkedOrder() const { return m_linked != nullptr; }
    AccountOrder* GetLinkedOrder() { return m_linked.get(); }
    const AccountOrder* GetLinkedOrder() const { return m_linked.get(); }
    // Replaces the linked order by a copy of the other order, whose parent id
    // becomes this order's id.
    void SetLinkedOrder(const AccountOrder& other);
    void ClearLinkedOrder() { m_linked.reset(); }

    // History. AddEvent truncates the history at the new event's date.
    bool AddEvent(const OrderEvent& e);
    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    OrderEvent GetEvent(int index) const;
    const std::vector<OrderEvent>& Events() const { return m_events; }
    // The history to retime in place (dates only: their order must stay).
    std::vector<OrderEvent>& MutableEvents() { return m_events; }
    OrderEvent GetLastPlacement() const;
    // The working event in force at the time (price and quantity then).
    OrderEvent GetEventAt(const COleDateTime& at, bool noFold = false) const;
    // The fill, with the split adjustments up to the book's time folded in
    // unless noFold; empty when there is none or no book is open.
    OrderEvent GetFillEvent(bool noFold = false) const;
    // The same with the adjustments up to a given time folded in.
    OrderEvent GetFillEventAsOf(const COleDateTime& now, bool noFold = false) const;
    // True when the order was filled at or before the time: the fill's own
    // date decides, not the date of a later split adjustment.
    bool IsFilledAt(const COleDateTime& at) const;
    bool HasFillEvent() const;
    // The order of orders and positions by time at the time the account was
    // last brought to.
    bool IsEarlierThan(const AccountOrder& other, const COleDateTime& accountTime) const;

    // Writes or reads the stored form; version is the book's.
    void Serialize(CArchive& ar, int version, int depth = 0);

    // Where the fill engine left off: bars up to this time were tested
    // against the working event with this key without a fill. Not stored.
    struct FillProgress {
        COleDateTime testedThrough;
        COleDateTime workingDate;
        double workingPrice = 0.0;
        int workingQuantity = 0;
        int eventCount = -1;
        int type = -1;
        bool buy = false;
        bool trailing = false;
        bool valid = false;
        // Non-zero: tested further, through the last bar of the shared walk
        // with this id (see OrderLists).
        std::uint64_t sharedWalk = 0;
    };
    FillProgress& Progress() const { return m_progress; }

private:
    void CopyFrom(const AccountOrder& other);
    int FindFillIndex() const;

    int m_parentId = -1;
    int m_id = -1;
    std::string m_symbol;
    int m_type = ORDER_MKT;
    bool m_isBuy = true;
    bool m_isGTC = true;
    double m_commission = 0.0;
    std::vector<OrderEvent> m_events;
    std::unique_ptr<AccountOrder> m_linked;
    std::string m_note;
    bool m_isUnconfirmed = true;
    bool m_isCancelled = false;
    COleDateTime m_cancelDate{1899, 12, 30, 0, 0, 0};
    bool m_isTrailingStop = false;
    int m_trailKind = TRAIL_DOLLARS;
    double m_trailAmount = 0.0;
    bool m_isLocal = true;
    bool m_hasForexTerms = false;
    int m_accountSize = 1;
    int m_leverage = 1;
    int m_part = -1;
    bool m_isSelected = false;
    mutable FillProgress m_progress;
};
