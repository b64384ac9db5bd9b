// A walker over the bars the fill engine tests an order on (see
// AccountChart::WalkFrom): the chart's main series (intraday below frame 5,
// else daily), then for a daily main series the chart's current bar, then
// the live tail, as one series. It stands on a bar, before the first bar or
// past the last; from before the first, Next goes to the first bar, and past
// the last, Next stays there. It keeps the bar each step reached.
#pragma once

#include "foundation/PriceBar.h"

class AccountBarWalk {
public:
    virtual ~AccountBarWalk() = default;

    virtual void Next() = 0;
    virtual void Prev() = 0;

    // True while it stands on a bar.
    bool IsValid() const { return m_valid; }
    // The bar it stands on (only while valid), as the orders trade on it.
    const PriceBar& Bar() const { return m_bar; }
    // Where it stands, for a later walker to come back to
    // (AccountChart::WalkAt): the number of bars of the walk before it; -1
    // before the first bar.
    long Place() const { return m_place; }

protected:
    // Where a step left the walker, and the bar there when valid.
    void Stand(long place, const PriceBar* bar)
    {
        m_place = place;
        m_valid = bar != nullptr;
        if (bar)
            m_bar = *bar;
    }
    PriceBar& StoodOn() { return m_bar; }

private:
    bool m_valid = false;
    long m_place = -1;
    PriceBar m_bar;
};
