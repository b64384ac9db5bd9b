/*
 * Tests and records a symbol's day under one lock, so two concurrent callers cannot both get true.
 */
#include "marketdata/OpeningHistoryLedger.h"

bool OpeningHistoryLedger::FirstOfDay(const std::string& symbol, long day)
{
    std::lock_guard lock(m_lock);
    const auto [entry, added] = m_lastDay.try_emplace(symbol, day);
    if (added)
        return true;
    if (entry->second == day)
        return false;
    entry->second = day;
    return true;
}
