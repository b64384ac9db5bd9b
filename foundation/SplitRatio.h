// Whether two split ratios name the same split: equal within a thousandth of
// the second, as a ratio read back from rescaled prices or a service's text
// comes out.
//
//   SameSplitRatio(47.0 / 23.5, 2.0);  // true
#pragma once

#include <cmath>

inline constexpr double kSameSplitRatio = 1e-3;

inline bool SameSplitRatio(double a, double b)
{
    return std::fabs(a - b) <= kSameSplitRatio * b;
}
