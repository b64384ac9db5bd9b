// Two doubles side by side in one 16-byte register, for the window loops that
// advance two or four sums at once.
#pragma once

#include <cstring>

namespace indcalc {

using Pair = double __attribute__((vector_size(16)));

// x[at] and x[at + 1], from any alignment.
inline Pair LoadPair(const double* x, int at)
{
    Pair v;
    std::memcpy(&v, x + at, sizeof v);
    return v;
}

// |v| of each lane: the sign bits cleared.
inline Pair AbsolutePair(Pair v)
{
    using Bits = long long __attribute__((vector_size(16)));
    const Pair sign = {-0.0, -0.0};
    return reinterpret_cast<Pair>(reinterpret_cast<Bits>(v) & ~reinterpret_cast<Bits>(sign));
}

} // namespace indcalc
