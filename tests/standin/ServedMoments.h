// A served day and moment as the web stand-in's tests name them: a weekday
// inside the generated stocks' history, and a New York moment in seconds
// since 1970.
#pragma once

#include "standin/SampleMarket.h"

#include <cstdint>

namespace qrn::test {

inline constexpr std::int64_t kStandinDay1970 = 25569;

// A weekday two weeks back (New York), inside the generated stocks' history.
inline standin::Stamp RecentWeekday()
{
    standin::Stamp day{standin::NowInNewYork().day - 14, 0};
    while (!day.IsWeekday())
        --day.day;
    return day;
}

inline std::int64_t UnixOf(const standin::Stamp& newYork)
{
    return standin::NewYorkToUtc(newYork).Seconds() - kStandinDay1970 * 86400;
}

} // namespace qrn::test
