// Whether a renewal of a stock's last days brings a split the held days do
// not know. A renewal asks only the days after the held ones (and a few
// before, its overlap); when a split took effect since the held days were
// written, the service gives every day before the split at the new scale
// (a 2-for-1 split halves their prices and doubles their volumes) while the
// held days older than the overlap stand at the old one: kept together they
// would draw a cliff that never traded. Such held days are replaced by the
// whole history.
//
// Two signs tell: on a day the answer and the held days share, their split
// factors differ (each bar's factor carries the splits after it, counted
// from the service's newest day back, as the renewal's are: the held days
// lack a split the answer holds, or hold one it lacks, or carry factors the
// service never gave), or most of the shared days (three at least) stand at
// one ratio of their closes, other than 1 (the service gave the split's new
// scale without naming the split in the renewal's days). A split the held
// days already hold, inside the renewal's days or before them, is no news.
// A forex pair's days are never judged.
#pragma once

#include "foundation/PriceBar.h"

#include <map>
#include <vector>

enum class HeldScale {
    Current,           // the held days stand at the answer's scale, or too few days to tell
    SplitInAnswer,     // the answer holds a split the held days lack
    OtherFactors,      // the shared days' split factors differ, the answer naming no split
    OverlapAtARatio,   // the shared days stand at one ratio other than 1
};

// The least departure from 1 of the shared days' ratio that counts as a new
// scale (a dividend's adjustment of the older prices stays below it, the
// smallest split, 21 for 20, reaches it).
inline constexpr double kLeastScaleChange = 0.045;
// The fewest shared days whose ratio tells (a renewal shares a week or so).
inline constexpr int kFewestSharedDays = 3;
// How closely the shared days' ratios agree to count as one.
inline constexpr double kSameRatio = 0.005;

// The held daily bars (in time order) against the answer's daily bars
// (keyed by their times, split factors as the answer gives them: each bar
// carries the factors of the splits after it), both dated by the exchange's
// calendar.
HeldScale JudgeHeldScale(const std::vector<PriceBar>& held, const std::map<DATE, PriceBar>& answer, bool forex);
