#include "account/AccountOrder.h"

#include "account/SimulationClock.h"

const char* GetOrderTypeShortName(int type)
{
    static const char kNames[6][4] = {"MKT", "MOO", "MOC", "MIT", "LMT", "STP"};
    if (type < 0 || type > 5)
        return "";
    return kNames[type];
}

int AccountOrder::GetSource() const
{
    if (m_isUnconfirmed)
        return ORDER_SOURCE_UNCONFIRMED;
    return m_isLocal ? ORDER_SOURCE_LOCAL : ORDER_SOURCE_BROKER;
}

bool AccountOrder::AddEvent(const OrderEvent& e)
{
    for (size_t i = 0; i < m_events.size(); ++i) {
        if (!(m_events[i].GetDate() < e.GetDate())) {
            m_events.resize(i);
            break;
        }
    }
    m_events.push_back(e);
    return true;
}

OrderEvent AccountOrder::GetEvent(int index) const
{
    if (index < 0 || index >= GetEventCount())
        return OrderEvent();
    return m_events[static_cast<size_t>(index)];
}

OrderEvent AccountOrder::GetLastPlacement() const
{
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        if (it->IsPlacement())
            return *it;
    }
    return OrderEvent();
}

OrderEvent AccountOrder::GetEventAt(const COleDateTime& at, bool noFold) const
{
    OrderEvent result;
    bool found = false;
    bool haveSplit = false;
    OrderEvent split;
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        if (it->GetDate() > at || it->IsFill())
            continue;
        if (m_isCancelled && it->GetDate() > m_cancelDate)
            continue;
        if (it->IsSplitAdjustment() && !haveSplit) {
            haveSplit = true;
            split = *it;
            continue;
        }
        result = *it;
        found = true;
        break;
    }
    if (found && haveSplit && !noFold) {
        result.SetPrice(split.GetPrice());
        result.SetQuantity(split.GetQuantity());
        result.SetDate(split.GetDate());
    }
    if (!found || result.IsEmpty())
        return m_events.empty() ? OrderEvent() : m_events.front();
    return result;
}

OrderEvent AccountOrder::GetFillEvent(bool noFold) const
{
    if (m_events.size() < 2)
        return OrderEvent();
    size_t fillIndex = 0;
    for (size_t i = 1; i < m_events.size(); ++i) {
        if (m_events[i].IsFill()) {
            fillIndex = i;
            break;
        }
    }
    if (fillIndex == 0)
        return OrderEvent();
    const SimulationClock* clock = SimulationClock::Active();
    if (!clock)
        return OrderEvent();
    OrderEvent fill = m_events[fillIndex];
    if (!noFold) {
        const COleDateTime now = clock->GetSimulationTime();
        for (size_t i = fillIndex + 1; i < m_events.size(); ++i) {
            if (m_events[i].GetDate() > now)
                continue;
            fill.SetPrice(m_events[i].GetPrice());
            fill.SetQuantity(m_events[i].GetQuantity());
            fill.SetDate(m_events[i].GetDate());
        }
    }
    return fill;
}

bool AccountOrder::IsFilledAt(const COleDateTime& at) const
{
    const OrderEvent fill = GetFillEvent(false);
    return !fill.IsEmpty() && !(fill.GetDate() > at);
}
