// The market's clock (the platform clock the book reads, in UTC) stopped at a
// New York wall-clock time for the lifetime of the object, as a book whose
// charts' newest bar is the market's today sees it.
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "platform/framework/Clock.h"
#include "platform/framework/Services.h"

#include <chrono>

namespace qrn::test {

class MarketClockAt {
public:
    explicit MarketClockAt(const COleDateTime& newYork)
        : m_clock(IClock::TimePoint(std::chrono::seconds(ExchangeCalendar().SecondsAt(newYork))))
    {
    }

private:
    ManualClock m_clock;
    ScopedService<IClock> m_installed{m_clock};
};

} // namespace qrn::test
