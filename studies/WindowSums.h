// Sums of a term over a window of a series, about the window's own centre
// (its mean, middle or average): one bar at a time, two bars side by side
// in the lanes of a Pair, or four at once. Every lane adds its terms in the
// order the one-bar form adds them, so each bar's sum is the same to the bit
// whichever form formed it.
#pragma once

#include <cmath>

#include "studies/DoublePair.h"

namespace indcalc {

// Sum of term(centre, x[k]) over k = first to last: the even steps from
// first and the odd ones in two sums, added at the end. Term takes doubles
// and Pairs alike.
template <typename Term>
double WindowSum(Term term, const double* x, int first, int last, double centre)
{
    double d0 = 0.0, d1 = 0.0;
    int k = first;
    for (; k + 1 <= last; k += 2) {
        d0 += term(centre, x[k]);
        d1 += term(centre, x[k + 1]);
    }
    if (k <= last)
        d0 += term(centre, x[k]);
    return d0 + d1;
}

// WindowSum of the windows of count elements from first (low lane) and from
// first + 1 (high lane), each about its own centre.
template <typename Term>
Pair WindowSumPair(Term term, const double* x, int first, int count, Pair centre)
{
    Pair d0 = {0.0, 0.0}, d1 = {0.0, 0.0};
    const int last = first + count - 1;
    int k = first;
    for (; k + 1 <= last; k += 2) {
        d0 += term(centre, LoadPair(x, k));
        d1 += term(centre, LoadPair(x, k + 1));
    }
    if (k <= last)
        d0 += term(centre, LoadPair(x, k));
    return d0 + d1;
}

// WindowSumPair of the windows from first (bars i, i + 1) and from first + 2
// (bars i + 2, i + 3): four windows at once, so that four sums of each
// parity advance side by side instead of waiting on one another.
template <typename Term>
void WindowSumQuad(Term term, const double* x, int first, int count, Pair centreLow, Pair centreHigh, Pair& low,
                   Pair& high)
{
    Pair a0 = {0.0, 0.0}, a1 = {0.0, 0.0}, b0 = {0.0, 0.0}, b1 = {0.0, 0.0};
    const int last = first + count - 1;
    int k = first;
    for (; k + 1 <= last; k += 2) {
        a0 += term(centreLow, LoadPair(x, k));
        a1 += term(centreLow, LoadPair(x, k + 1));
        b0 += term(centreHigh, LoadPair(x, k + 2));
        b1 += term(centreHigh, LoadPair(x, k + 3));
    }
    if (k <= last) {
        a0 += term(centreLow, LoadPair(x, k));
        b0 += term(centreHigh, LoadPair(x, k + 2));
    }
    low = a0 + a1;
    high = b0 + b1;
}

// The mean deviation's term, |average - x|.
struct AbsoluteDeviation {
    double operator()(double average, double x) const { return std::fabs(average - x); }
    Pair operator()(Pair average, Pair x) const { return AbsolutePair(average - x); }
};

// The variance's term, (x - mean)^2.
struct SquaredDeviation {
    template <typename T>
    T operator()(T mean, T x) const
    {
        const T d = x - mean;
        return d * d;
    }
};

} // namespace indcalc
