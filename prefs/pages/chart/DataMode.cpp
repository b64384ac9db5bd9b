/*
 * Answers forex or stocks from a pinned value if one is set, otherwise from CChart, and builds the
 * intraday check on that answer.
 */
#include "prefs/pages/chart/DataMode.h"

#include "chart/Chart.h"

namespace prefs {

namespace {
std::optional<bool>& Pinned()
{
    static std::optional<bool> pinned;
    return pinned;
}
} // namespace

bool IsForexDataMode()
{
    if (Pinned())
        return *Pinned();
    return CChart::IsForexAppMode();
}

bool HasIntradayFrames(const CChart& chart)
{
    return IsForexDataMode() || CChart::StocksFromDataServer() || chart.IsIntradayTimeFrame();
}

ScopedDataMode::ScopedDataMode(bool forex) : m_previous(Pinned()) { Pinned() = forex; }
// Puts back the outer scope's pin, or none.
ScopedDataMode::~ScopedDataMode() { Pinned() = m_previous; }

} // namespace prefs
