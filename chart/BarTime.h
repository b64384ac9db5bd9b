// Small helpers of the bar builders: bar times as whole seconds, searches of
// a series by time and the Heikin-Ashi transform.
#pragma once

#include "foundation/PriceBar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qrn::bartime {

// Whole seconds since 1899-12-30 of a bar time (bar times lie after that day).
inline int64_t ToSeconds(DATE t)
{
    return std::llround(t * 86400.0);
}

inline DATE FromSeconds(int64_t seconds)
{
    return static_cast<double>(seconds) / 86400.0;
}

// The time with its seconds dropped.
inline int64_t FloorToMinute(int64_t seconds)
{
    return seconds - seconds % 60;
}

// Volumes summed into one bar stop at the largest (or smallest) the field holds.
inline int64_t AddVolumes(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

// The start of the n-minute period that holds the time: minutes past the hour
// rounded down to a multiple of n, second 0.
inline int64_t PeriodStartSeconds(int64_t seconds, int n)
{
    const int64_t minute = FloorToMinute(seconds);
    const int64_t minuteOfHour = (minute / 60) % 60;
    return minute - (minuteOfHour % n) * 60;
}

// Lower bound: the first bar that does not come before the time.
template <class Series>
auto FirstAtOrAfter(Series& series, DATE t)
{
    return std::lower_bound(series.begin(), series.end(), t,
                            [](const PriceBar& bar, DATE key) { return bar.GetTimeValue() < key; });
}

// The Heikin-Ashi form of a bar after the (already transformed) bar before it.
inline void ApplyHeikinAshi(PriceBar& bar, const PriceBar& before)
{
    const double close =
        (bar.GetOpenValue() + bar.GetHighValue() + bar.GetLowValue() + bar.GetCloseValue()) / 4.0;
    const double open = (before.GetOpenValue() + before.GetCloseValue()) / 2.0;
    bar.SetClose(close);
    bar.SetOpen(open);
    bar.SetHigh(std::max(bar.GetHighValue(), open));
    bar.SetLow(std::min(bar.GetLowValue(), open));
}

} // namespace qrn::bartime
