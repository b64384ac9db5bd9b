/*
 * Copies a clamped range of a bar series and keeps its first index, so that callers go on using
 * series indices.
 */
#include "painter/VisibleBars.h"

#include <algorithm>

void VisibleBars::CopyFrom(const std::vector<PriceBar>& series, long first, long last)
{
    m_bars.clear();
    const long n = static_cast<long>(series.size());
    first = std::max(first, 0L);
    last = std::min(last, n - 1);
    m_first = first;
    if (first > last)
        return;
    m_bars.assign(series.begin() + first, series.begin() + last + 1);
}
