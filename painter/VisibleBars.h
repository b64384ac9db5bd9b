// A short copy of the displayed bars a paint can show: from a little left of
// the pane's left edge up to the current bar, indexed as in the series.
#pragma once

#include "foundation/PriceBar.h"

#include <vector>

class VisibleBars {
public:
    // Copies bars first..last (clamped to the series); empty when none.
    void CopyFrom(const std::vector<PriceBar>& series, long first, long last);

    bool Empty() const { return m_bars.empty(); }
    long First() const { return m_first; }
    long Last() const { return m_first + static_cast<long>(m_bars.size()) - 1; }
    bool Contains(long index) const { return index >= m_first && index <= Last(); }
    // The bar of that series index (which must lie in First()..Last()).
    const PriceBar& At(long index) const { return m_bars[static_cast<size_t>(index - m_first)]; }

private:
    long m_first = 0;
    std::vector<PriceBar> m_bars;
};
