// Two doubles side by side in one 16-byte register, for the window loops that
// advance two or four sums at once.
#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The square root of each lane, correctly rounded as std::sqrt rounds it.
inline Pair SqrtPair(Pair v)
{
#if defined(__SSE2__)
    return _mm_sqrt_pd(v);
#else
    return Pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

} // namespace indcalc

namespace indcalc {

// A value chosen under a rare branch, hidden from the optimiser so that the
// branch stays a branch: no select is formed, whose inputs would sit in the
// chain every later bar waits on.
template <typename T>
inline void KeepAsBranch(T& v)
{
#if defined(__SSE2__)
    asm volatile("" : "+x"(v));
#else
    asm volatile("" : "+m"(v));
#endif
}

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

// a where mask is set, b elsewhere, lane by lane.
inline Pair SelectLanes(LaneMask mask, Pair a, Pair b)
{
    LaneMask x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    const LaneMask bits = (x & mask) | (y & ~mask);
    Pair chosen;
    std::memcpy(&chosen, &bits, sizeof chosen);
    return chosen;
}

// Finite(v) of each lane: a finite value as it is, anything else +0.0.
inline Pair FinitePair(Pair v)
{
    return KeepLanes(v, AsMask(AbsolutePair(v) <= Broadcast(std::numeric_limits<double>::max())));
}

// a > b ? a : b of each lane, as the processor's max takes it (b where
// either is NaN or both are zero).
inline Pair MaxPair(Pair a, Pair b)
{
#if defined(__SSE2__)
    return _mm_max_pd(a, b);
#else
    return Pair{a[0] > b[0] ? a[0] : b[0], a[1] > b[1] ? a[1] : b[1]};
#endif
}

// a < b ? a : b of each lane, as the processor's min takes it.
inline Pair MinPair(Pair a, Pair b)
{
#if defined(__SSE2__)
    return _mm_min_pd(a, b);
#else
    return Pair{a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1]};
#endif
}

// Single(v) of each lane: rounded to single precision and back, as
// static_cast<float> rounds.
inline Pair SinglePair(Pair v)
{
#if defined(__SSE2__)
    return _mm_cvtps_pd(_mm_cvtpd_ps(v));
#else
    return Pair{static_cast<double>(static_cast<float>(v[0])), static_cast<double>(static_cast<float>(v[1]))};
#endif
}

// FinitePair(v) for two values carried from bar to bar: the test is a branch
// the predictor learns (a non-finite value is rare), where the masks would
// sit in the chain every later bar waits on.
inline Pair KeepFinitePair(Pair v)
{
    const LaneMask finite = AsMask(AbsolutePair(v) <= Broadcast(std::numeric_limits<double>::max()));
    if (!(finite[0] & finite[1])) [[unlikely]] {
        v = KeepLanes(v, finite);
        KeepAsBranch(v);
    }
    return v;
}

// The two lanes exchanged.
inline Pair SwapLanes(Pair v)
{
    return Pair{v[1], v[0]};
}

} // namespace indcalc
