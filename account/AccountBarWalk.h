// A walker over the bars the fill engine tests an order on (see
// AccountChart::WalkFrom): the chart's main series (intraday below frame 5,
// else daily), then for a daily main series the chart's current bar, then
// the live tail, as one series. It stands on a bar, before the first bar or
// past the last; from before the first, Next goes to the first bar, and past
// the last, Next stays there.
#pragma once

#include "foundation/PriceBar.h"

class AccountBarWalk {
public:
    virtual ~AccountBarWalk() = default;

    // True while it stands on a bar.
    virtual bool IsValid() const = 0;
    virtual void Next() = 0;
    virtual void Prev() = 0;
    // The bar it stands on (only while valid), as the orders trade on it.
    virtual PriceBar Bar() const = 0;
    // Where it stands, for a later walker to come back to
    // (AccountChart::WalkAt): the number of bars of the walk before it; -1
    // before the first bar.
    virtual long Place() const = 0;
};
