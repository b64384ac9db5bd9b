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

namespace indcalc {

// Every bit of a lane set where a comparison holds, none where it fails.
using LaneMask = unsigned long long __attribute__((vector_size(16)));

// A Pair read as the values of two neighbouring bars, one to a lane, in code
// written for one bar's double: arithmetic as on the doubles, comparisons
// giving a LaneMask, so that a condition formed with & and | reads the same
// for one bar (bools) and for two.
struct Lanes {
    Pair v;
};

// A comparison's result as a plain mask: read through memory, so that the
// compiler keeps it in its register as a mask and does not convert it lane by
// lane when it is combined.
inline LaneMask AsMask(decltype(Pair{} < Pair{}) m)
{
    LaneMask mask;
    std::memcpy(&mask, &m, sizeof mask);
    return mask;
}

inline Pair Broadcast(double x)
{
    return Pair{x, x};
}

inline Lanes operator+(Lanes a, Lanes b) { return {a.v + b.v}; }
inline Lanes operator-(Lanes a, Lanes b) { return {a.v - b.v}; }
inline Lanes operator*(Lanes a, Lanes b) { return {a.v * b.v}; }
inline Lanes operator/(Lanes a, Lanes b) { return {a.v / b.v}; }
inline Lanes operator-(Lanes a) { return {-a.v}; }
inline Lanes operator+(Lanes a, double b) { return {a.v + Broadcast(b)}; }
inline Lanes operator-(Lanes a, double b) { return {a.v - Broadcast(b)}; }
inline Lanes operator*(double a, Lanes b) { return {Broadcast(a) * b.v}; }
inline Lanes operator*(Lanes a, double b) { return {a.v * Broadcast(b)}; }

inline LaneMask operator<(Lanes a, Lanes b) { return AsMask(a.v < b.v); }
inline LaneMask operator>(Lanes a, Lanes b) { return AsMask(a.v > b.v); }
inline LaneMask operator<=(Lanes a, Lanes b) { return AsMask(a.v <= b.v); }
inline LaneMask operator>=(Lanes a, Lanes b) { return AsMask(a.v >= b.v); }
inline LaneMask operator<(Lanes a, double b) { return AsMask(a.v < Broadcast(b)); }
inline LaneMask operator>(Lanes a, double b) { return AsMask(a.v > Broadcast(b)); }
inline LaneMask operator<=(Lanes a, double b) { return AsMask(a.v <= Broadcast(b)); }
inline LaneMask operator>=(Lanes a, double b) { return AsMask(a.v >= Broadcast(b)); }
inline LaneMask operator<(double a, Lanes b) { return AsMask(Broadcast(a) < b.v); }
inline LaneMask operator>(double a, Lanes b) { return AsMask(Broadcast(a) > b.v); }
inline LaneMask operator<=(double a, Lanes b) { return AsMask(Broadcast(a) <= b.v); }
inline LaneMask operator>=(double a, Lanes b) { return AsMask(Broadcast(a) >= b.v); }

} // namespace indcalc

namespace indcalc {

// The lanes of v where mask is set, +0.0 in the others: a choice made without
// a branch.
inline Pair KeepLanes(Pair v, LaneMask mask)
{
    LaneMask bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= mask;
    Pair kept;
    std::memcpy(&kept, &bits, sizeof kept);
    return kept;
}

// The two lanes exchanged.
inline Pair SwapLanes(Pair v)
{
    return Pair{v[1], v[0]};
}

} // namespace indcalc
