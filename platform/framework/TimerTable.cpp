/*
 * Keeps one QTimer per number in a map and reads from that timer whether it runs and with what
 * period. Stopping leaves the timer in the map, so setting the number again reuses the object and
 * its single connection.
 */
#include "platform/framework/TimerTable.h"

#include <QTimer>

#include <algorithm>

TimerTable::TimerTable(Callback onTimer) : m_onTimer(std::move(onTimer)) {}

TimerTable::~TimerTable() = default;

bool TimerTable::Set(UINT_PTR id, UINT periodMs)
{
    // The upper bound keeps the value within the int that QTimer takes; a request of 0 becomes 10
    // ms.
    const int period = static_cast<int>(std::clamp<UINT>(periodMs, kMinimumPeriodMs, 0x7FFFFFFF));
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::PreciseTimer);
        // Connected only on creation: a second connection would call back twice per tick.
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
            if (m_onTimer)
                m_onTimer(id);
        });
    }
    timer->start(period);
    return true;
}

bool TimerTable::Kill(UINT_PTR id)
{
    auto found = m_timers.find(id);
    if (found == m_timers.end() || !found->second->isActive())
        return false;
    found->second->stop();
    return true;
}

void TimerTable::KillAll()
{
    for (auto& [id, timer] : m_timers)
        timer->stop();
}

bool TimerTable::IsActive(UINT_PTR id) const
{
    auto found = m_timers.find(id);
    return found != m_timers.end() && found->second->isActive();
}

std::optional<UINT> TimerTable::Period(UINT_PTR id) const
{
    auto found = m_timers.find(id);
    if (found == m_timers.end() || !found->second->isActive())
        return std::nullopt;
    return static_cast<UINT>(found->second->interval());
}
