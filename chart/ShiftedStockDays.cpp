#include "chart/ShiftedStockDays.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::int64_t kMondayBeforeSaturday = 5;
constexpr std::int64_t kMondayAfterSaturday = 2;

// The day of a bar time, counted from 1899-12-30 (a Saturday).
std::int64_t DayNumber(const PriceBar& bar)
{
    return static_cast<std::int64_t>(std::floor(bar.GetTimeValue()));
}

bool IsSaturday(std::int64_t day)
{
    return ((day % 7) + 7) % 7 == 0;
}

} // namespace

bool HoldsShiftedStockDays(const std::vector<PriceBar>& daily)
{
    if (daily.empty())
        return false;
    const std::int64_t first = DayNumber(daily.front());
    const std::int64_t last = DayNumber(daily.back());
    // The bars run in time order, so their days may be searched as they stand.
    const auto held = [&daily](std::int64_t day) { return std::ranges::binary_search(daily, day, {}, DayNumber); };
    for (const PriceBar& bar : daily) {
        const std::int64_t day = DayNumber(bar);
        if (!IsSaturday(day))
            continue;
        const std::int64_t mondayBefore = day - kMondayBeforeSaturday;
        const std::int64_t mondayAfter = day + kMondayAfterSaturday;
        if ((mondayBefore >= first && !held(mondayBefore)) || (mondayAfter <= last && !held(mondayAfter)))
            return true;
    }
    return false;
}
