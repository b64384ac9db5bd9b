/*
 * Keeps one opening day per symbol under a mutex; a later Note replaces the day, and a wait lapses
 * by itself once Waits is asked with another day.
 */
#include "marketdata/UnlistedQuotes.h"

void UnlistedQuotes::Note(const std::string& symbol, long openingDay)
{
    std::lock_guard lock(m_lock);
    m_openingDay[symbol] = openingDay;
}

bool UnlistedQuotes::Waits(const std::string& symbol, long openingDay) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_openingDay.find(symbol);
    return it != m_openingDay.end() && it->second == openingDay;
}

bool UnlistedQuotes::Forget(const std::string& symbol)
{
    std::lock_guard lock(m_lock);
    return m_openingDay.erase(symbol) != 0;
}
