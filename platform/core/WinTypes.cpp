/*
 * Scales an integer by a fraction through a 64-bit product, working on magnitudes and putting the
 * sign back at the end.
 */
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    const bool negative = (num < 0) != (c < 0);
    const std::uint64_t n = num < 0 ? static_cast<std::uint64_t>(-num) : static_cast<std::uint64_t>(num);
    const std::uint64_t d = c < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(c))
                                  : static_cast<std::uint64_t>(c);
    // For 7 * 1 / 2 this is (7 + 1) / 2 = 4, and -7 gives -4.
    const std::uint64_t q = (n + d / 2) / d; // half away from zero
    if (q > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return -1;
    return negative ? -static_cast<int>(q) : static_cast<int>(q);
}
