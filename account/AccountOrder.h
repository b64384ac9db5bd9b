// One order or position of the simulated account, with its whole history.
#pragma once

#include "account/OrderEvent.h"
#include "platform/core/OleDateTime.h"

#include <string>
#include <vector>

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

const char* GetOrderTypeShortName(int type);

class AccountOrder {
public:
    AccountOrder() = default;

    unsigned int sequenceNumber = 0;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetParentId() const { return m_parentId; }
    void SetParentId(int id) { m_parentId = id; }
    std::string GetSymbol() const { return m_symbol; }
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
    void SetForexTerms(int accountSize, int leverage)
    {
        m_hasForexTerms = true;
        m_accountSize = accountSize;
        m_leverage = leverage;
    }
    int GetPart() const { return m_part; }
    void SetPart(int part) { m_part = part; }
    bool IsSelected() const { return m_isSelected; }
    void SetSelected(bool selected) { m_isSelected = selected; }
    int GetSource() const;

    // History. AddEvent truncates the history at the new event's date.
    bool AddEvent(const OrderEvent& e);
    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    OrderEvent GetEvent(int index) const;
    OrderEvent GetLastPlacement() const;
    OrderEvent GetEventAt(const COleDateTime& at, bool noFold = false) const;
    OrderEvent GetFillEvent(bool noFold = false) const;
    bool IsFilledAt(const COleDateTime& at) const;

private:
    int m_parentId = -1;
    int m_id = -1;
    std::string m_symbol;
    int m_type = ORDER_MKT;
    bool m_isBuy = true;
    bool m_isGTC = true;
    double m_commission = 0.0;
    std::vector<OrderEvent> m_events;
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
};
