// The rolling window extremes against a plain scan of every window, over
// periods that divide the length, do not, exceed it, and runs that start late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "studies/IndicatorCalc.h"

namespace {

// Unsigned arithmetic wraps modulo 2^32, so the series is the same on each run. With only 50
// possible values for 61 bars, ties are certain.
std::vector<double> Wiggle(int n)
{
    std::vector<double> x;
    std::uint32_t state = 12345;
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        x.push_back(static_cast<double>(state % 50)); // many equal values
    }
    return x;
}

TEST(RollingExtremes, MatchAPlainScanOfEveryWindow)
{
    const std::vector<double> x = Wiggle(61);
    const int n = static_cast<int>(x.size());
    auto at = [&](int j) { return x[static_cast<std::size_t>(j)]; };
    // 61 is prime, so 1 and 61 are the only periods here that divide the length.
    for (int period : {1, 2, 3, 5, 7, 14, 60, 61, 100}) {
        for (int first : {0, 1, 4, 13, 30, 60}) {
            // Wiggle yields 0 to 49, so -7 can only be a value the call did not write.
            std::vector<double> hi(static_cast<std::size_t>(n), -7.0), lo(static_cast<std::size_t>(n), -7.0);
            indcalc::RollingExtremes(n, first, period, at, at, hi, lo);
            for (int i = 0; i < n; ++i) {
                if (i < first) {
                    ASSERT_EQ(hi[i], -7.0) << period << " " << first << " " << i; // left as it was
                    ASSERT_EQ(lo[i], -7.0);
                    continue;
                }
                // Bars before first still count in the window: with first 30 and period 7, bar 30
                // looks back to bar 24.
                const int from = std::max(0, i + 1 - period);
                ASSERT_EQ(hi[i], *std::max_element(x.begin() + from, x.begin() + i + 1)) << period << " " << first << " " << i;
                ASSERT_EQ(lo[i], *std::min_element(x.begin() + from, x.begin() + i + 1)) << period << " " << first << " " << i;
            }
        }
    }
}

TEST(RollingExtremes, GrowsShortOutputsAndIgnoresAStartPastTheEnd)
{
    const std::vector<double> x = {3, 1, 4, 1, 5};
    auto at = [&](int j) { return x[static_cast<std::size_t>(j)]; };
    // Empty vectors, so the comparisons below also check that the call sized them to 5.
    std::vector<double> hi, lo;
    indcalc::RollingExtremes(5, 0, 2, at, at, hi, lo);
    // Bar 0 has only itself; bar 3 takes the larger of 4 and 1.
    EXPECT_EQ(hi, (std::vector<double>{3, 3, 4, 4, 5}));
    EXPECT_EQ(lo, (std::vector<double>{3, 1, 1, 1, 1}));
    std::vector<double> untouched(5, 9.0), alsoUntouched(5, 9.0);
    // A start equal to the length leaves no bar to compute.
    indcalc::RollingExtremes(5, 5, 2, at, at, untouched, alsoUntouched);
    EXPECT_EQ(untouched, std::vector<double>(5, 9.0));
}

} // namespace
