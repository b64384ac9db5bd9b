// One entry of an order's history: placed, moved, filled or adjusted for a split.
#pragma once

#include "platform/core/OleDateTime.h"

// Codes of OrderEvent::kind.
enum OrderEventKind : int {
    ORDER_EVENT_NONE = 0,
    ORDER_EVENT_PLACEMENT = 1,
    ORDER_EVENT_UNUSED = 2,
    ORDER_EVENT_FILL = 3,
    ORDER_EVENT_SPLIT = 4,
    // A fill whose price stands for good: a market-on-close fill at its
    // day's closing price, or at a price the user gave it. Stored as the
    // further fill code that every reader of a book takes for a fill, so a
    // book keeps it without a format of its own.
    ORDER_EVENT_FILL_SETTLED = 5,
    ORDER_EVENT_FILL_3 = 6,
};

class OrderEvent {
public:
    OrderEvent() = default;
    OrderEvent(const COleDateTime& date, double price, int quantity, int kind)
        : m_date(date), m_price(price), m_kind(kind), m_quantity(quantity) {}

    const COleDateTime& GetDate() const { return m_date; }
    double GetPrice() const { return m_price; }
    int GetQuantity() const { return m_quantity; }
    int GetKind() const { return m_kind; }
    void SetDate(const COleDateTime& date) { m_date = date; }
    void SetPrice(double price) { m_price = price; }
    void SetQuantity(int quantity) { m_quantity = quantity; }
    void SetKind(int kind) { m_kind = kind; }

    bool IsEmpty() const { return m_kind == ORDER_EVENT_NONE; }
    bool IsPlacement() const { return m_kind == ORDER_EVENT_PLACEMENT; }
    bool IsFill() const
    {
        return m_kind == ORDER_EVENT_FILL || m_kind == ORDER_EVENT_FILL_SETTLED || m_kind == ORDER_EVENT_FILL_3;
    }
    bool IsSettledFill() const { return m_kind == ORDER_EVENT_FILL_SETTLED; }
    bool IsSplitAdjustment() const { return m_kind == ORDER_EVENT_SPLIT; }
    void SetFilled() { m_kind = ORDER_EVENT_FILL; }
    void ClearKind() { m_kind = ORDER_EVENT_NONE; }

private:
    COleDateTime m_date{1800, 1, 1, 0, 0, 0};
    double m_price = 0.0;
    int m_kind = ORDER_EVENT_NONE;
    int m_quantity = 1;
};
