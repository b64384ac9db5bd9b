/*
 * Keeps closing prices for one symbol at a time, keyed by whole day number. Take filters a quote
 * by its trade time before storing its last price, and Of looks a day up under the same mutex. An
 * accepted quote of another symbol drops the stored days, so Of then answers for the new symbol
 * only.
 */
#include "chart/ClosingQuotes.h"

#include <cmath>

namespace {

long long DayNumber(const COleDateTime& time)
{
    return static_cast<long long>(std::floor(time.m_dt));
}

COleDateTime AtTimeOfDay(long long day, const COleDateTime& timeOfDay)
{
    COleDateTime at;
    at.m_dt = static_cast<double>(day) + (timeOfDay.m_dt - std::floor(timeOfDay.m_dt));
    return at;
}

} // namespace

void ClosingQuotes::Take(const std::string& symbol, const QuoteRecord& quote, const COleDateTime& closeTime)
{
    if (quote.time.GetStatus() != COleDateTime::valid || closeTime.GetStatus() != COleDateTime::valid)
        return;
    const long long day = DayNumber(quote.time);
    // A quote without a trade time is judged by its own time.
    const COleDateTime traded = quote.tradeTime.value_or(quote.time);
    if (traded.GetStatus() != COleDateTime::valid || traded < AtTimeOfDay(day, closeTime))
        return;
    std::lock_guard lock(m_lock);
    if (symbol != m_symbol) {
        m_symbol = symbol;
        m_closes.clear();
    }
    // Inserting leaves an existing entry alone, so the day's first price stands.
    m_closes.emplace(day, quote.last);
    // The map is ordered by day, so the oldest goes first.
    while (m_closes.size() > kKeptDays)
        m_closes.erase(m_closes.begin());
}

std::optional<double> ClosingQuotes::Of(const std::string& symbol, const COleDateTime& day) const
{
    std::lock_guard lock(m_lock);
    if (symbol != m_symbol)
        return std::nullopt;
    const auto found = m_closes.find(DayNumber(day));
    if (found == m_closes.end())
        return std::nullopt;
    return found->second;
}
