/*
 * Computes moving averages, Bollinger bands, the Alligator lines and the ribbon lines over a span
 * of price bars, writing into vectors the caller supplies. MovingAverage clamps the start bar and
 * hands over to one routine per kind; some resume near that bar, others run from bar 0. Alligator
 * builds on MovingAverage, except for a combined pass for exponential averages. Bollinger has
 * averages of its own, whose windows near bar 0 differ. No state is kept between calls, so a
 * restart must recompute enough earlier bars.
 */
#include "studies/OverlayMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "studies/DoublePair.h"
#include "studies/ScratchArray.h"
#include "studies/WindowSums.h"

namespace overlaymath {

namespace {

using indcalc::LoadPair;
using indcalc::Pair;
using indcalc::SqrtPair;
using indcalc::SquaredDeviation;
using indcalc::WindowSum;
using indcalc::WindowSumPair;
using indcalc::WindowSumQuad;

int Count(std::span<const PriceBar> bars)
{
    return static_cast<int>(bars.size());
}

// Grows the series with zeros but does not shorten it: cells beyond n stay.
void EnsureSize(std::vector<double>& v, int n)
{
    if (static_cast<int>(v.size()) < n)
        v.resize(static_cast<std::size_t>(n), 0.0);
}

// Writes a series bar by bar from a first bar on, in order: bars within the
// series' size are overwritten and later ones appended, so a series emptied by
// an invalidation is written once instead of first being filled with zeros.
// A series shorter than the first bar is padded with zeros up to it; bars
// before it are left as they are.
class SeriesWriter {
public:
    SeriesWriter(std::vector<double>& v, int first, int n) : m_v(v)
    {
        if (static_cast<int>(v.size()) < first)
            v.resize(static_cast<std::size_t>(first), 0.0);
        if (static_cast<int>(v.capacity()) < n)
            v.reserve(static_cast<std::size_t>(n));
        m_size = v.size();
    }
    // Beyond the current size x lands at the end whatever m is, so bars must come one after
    // another; a skipped bar would shift the later values.
    void Put(int m, double x)
    {
        const std::size_t k = static_cast<std::size_t>(m);
        if (k < m_size) {
            m_v[k] = x;
        } else {
            m_v.push_back(x);
            ++m_size;
        }
    }

private:
    std::vector<double>& m_v;
    std::size_t m_size;
};

// Stores a value rounded to single precision, as the exponential kinds keep
// their averages.
double Single(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

float SingleFactor(int period)
{
    return 2.0f / static_cast<float>(period + 1);
}

// With a period of 3, bars 0 to 3 hold the price of bar 0, and bar 4 is the first real average,
// over bars 2 to 4. From then on a running sum adds bar m and drops bar m - period. The first sum
// is built from prices, so a restart needs no stored one.
template <typename Price>
void SimpleAverageOf(std::span<const PriceBar> bars, int s, int period, Price price, std::vector<double>& out)
{
    const int n = Count(bars);
    SeriesWriter o(out, s, n);
    const double x0 = price(bars[0]);
    const double divisor = static_cast<double>(static_cast<float>(period));
    const int held = std::min(n - 1, period); // bars up to the period hold bar 0's value
    for (int m = s; m <= held; ++m)
        o.Put(m, x0);
    const int first = std::max(s, period + 1);
    if (first >= n)
        return;
    double sum = 0.0;
    for (int j = first - period + 1; j <= first; ++j)
        sum += price(bars[j]);
    o.Put(first, sum / divisor);
    for (int m = first + 1; m < n; ++m) {
        sum += price(bars[m]) - price(bars[m - period]);
        o.Put(m, sum / divisor);
    }
}

void SimpleAverage(std::span<const PriceBar> bars, int s, int period, int field, std::vector<double>& out)
{
    WithPriceField(field, [&](auto price) { SimpleAverageOf(bars, s, period, price, out); });
}

// The oldest bar of the window weighs the period, each newer one one less.
void LinearWeightAverage(std::span<const PriceBar> bars, int s, int period, int field, std::vector<double>& out)
{
    const int n = Count(bars);
    for (int m = s; m < n; ++m) {
        // Near bar 0 the window is short but its weights still count down from the period: with a
        // period of 4, bar 1 uses 4 and 3 and divides by 7.
        const int first = std::max(0, m - period + 1);
        double sum = 0.0;
        double weights = 0.0;
        for (int j = first; j <= m; ++j) {
            const double w = static_cast<double>(period - (j - first));
            sum += w * PriceField(bars[j], field);
            weights += w;
        }
        const double divisor = static_cast<double>(static_cast<float>(weights));
        out[m] = divisor != 0.0 ? sum / divisor : 0.0;
    }
}

// A restart seeds with the price of bar s - 1, not with the average stored there, and overwrites
// that cell. Values just after a restart therefore depend on s; the seed's share shrinks by the
// factor keep on each bar.
template <typename Price>
void ExponentialAverageOf(std::span<const PriceBar> bars, int s, int period, Price price, std::vector<double>& out)
{
    const int n = Count(bars);
    const float a = SingleFactor(period);
    // Subtracted in single precision before widening. ThreeExponentialAveragesOf and
    // ExponentialLine do the same, so equal seeds give equal lines; a change here must be made
    // there too.
    const double keep = static_cast<double>(1.0f - a);
    const double ad = static_cast<double>(a);
    const int seed = std::max(s - 1, 0);
    SeriesWriter o(out, seed, n);
    double previous = Single(price(bars[seed]));
    o.Put(seed, previous);
    for (int m = seed + 1; m < n; ++m) {
        previous = Single(ad * price(bars[m]) + keep * previous);
        o.Put(m, previous);
    }
}

void ExponentialAverage(std::span<const PriceBar> bars, int s, int period, int field, std::vector<double>& out)
{
    WithPriceField(field, [&](auto price) { ExponentialAverageOf(bars, s, period, price, out); });
}

// Three exponential averages of one price field from one start, stepped side
// by side; each line gets exactly the values ExponentialAverage gives it.
template <typename Price>
void ThreeExponentialAveragesOf(std::span<const PriceBar> bars, int s, const int periods[3], Price price,
                                std::vector<double>* outs[3])
{
    const int n = Count(bars);
    double ad[3], keep[3], previous[3];
    double* o[3];
    const int seed = std::max(s - 1, 0);
    const double x0 = Single(price(bars[seed]));
    for (int k = 0; k < 3; ++k) {
        const float a = SingleFactor(periods[k]);
        ad[k] = static_cast<double>(a);
        keep[k] = static_cast<double>(1.0f - a);
        // Raw pointers do not grow: the caller must have sized all three series to n bars, as
        // Alligator does.
        o[k] = outs[k]->data();
        previous[k] = x0;
        o[k][seed] = x0;
    }
    for (int m = seed + 1; m < n; ++m) {
        const double x = price(bars[m]);
        for (int k = 0; k < 3; ++k) {
            previous[k] = Single(ad[k] * x + keep[k] * previous[k]);
            o[k][m] = previous[k];
        }
    }
}

// Runs from bar 0, since each value builds on the one before. The ratio is the net move over the
// period divided by the sum of the single moves. A straight run gives 1 and the close a share of
// about 0.444; prices that go back and forth bring the ratio near 0 and the share down to about
// 0.004.
void AdaptiveAverage(std::span<const PriceBar> bars, int period, std::vector<double>& out)
{
    const int n = Count(bars);
    out[0] = 0.0;
    for (int m = 1; m < n; ++m) {
        double volatility = 0.0;
        for (int j = std::max(m - period + 1, 2); j <= m; ++j)
            volatility += std::fabs(bars[j].GetCloseValue() - bars[j - 1].GetCloseValue());
        double ratio = 0.0;
        if (period < m) {
            const double v = volatility > 0.0 ? volatility : 1.0;
            ratio = std::fabs(bars[m].GetCloseValue() - bars[m - period].GetCloseValue()) / v;
        }
        const double sc = (0.6022 * ratio + 0.0645) * (0.6022 * ratio + 0.0645);
        out[m] = bars[m].GetCloseValue() * sc + (1.0 - sc) * out[m - 1];
    }
}

// Leans towards the side the bar moved to: open 10, high 14 and close 12 give 13. A bar that
// closes where it opened counts with its close.
double DirectionalPrice(const PriceBar& bar)
{
    const double c = bar.GetCloseValue();
    const double o = bar.GetOpenValue();
    if (c > o)
        return (bar.GetHighValue() + c) / 2.0;
    if (c < o)
        return (bar.GetLowValue() + c) / 2.0;
    return c;
}

void DirectionalAverage(std::span<const PriceBar> bars, int period, std::vector<double>& out)
{
    const int n = Count(bars);
    const float a = SingleFactor(period);
    const double keep = static_cast<double>(1.0f - a);
    out[0] = Single(bars[0].GetCloseValue());
    for (int m = 1; m < n; ++m)
        out[m] = Single(static_cast<double>(a) * DirectionalPrice(bars[m]) + keep * out[m - 1]);
}

// The codes differ from PriceField: whatever is not 0, 2 or 3 means the high here, so the blended
// codes 4 to 7 give the high as well.
double TriplePrice(const PriceBar& bar, int field)
{
    switch (field) {
    case 0: return bar.GetOpenValue();
    case 2: return bar.GetLowValue();
    case 3: return bar.GetCloseValue();
    default: return bar.GetHighValue();
    }
}

void TripleExponentialAverage(std::span<const PriceBar> bars, int period, int field, std::vector<double>& out)
{
    const int n = Count(bars);
    const double a = static_cast<double>(SingleFactor(period));
    double e1 = TriplePrice(bars[0], field);
    double e2 = e1;
    double e3 = e2;
    out[0] = 3.0 * e1 - 3.0 * e2 + e3;
    for (int m = 1; m < n; ++m) {
        e1 = a * TriplePrice(bars[m], field) + (1.0 - a) * e1;
        e2 = a * e1 + (1.0 - a) * e2;
        e3 = a * e2 + (1.0 - a) * e3;
        out[m] = 3.0 * e1 - 3.0 * e2 + e3;
    }
}

// Square root of the mean squared distance of x[first..last] from middle.
double Deviation(const double* x, int first, int last, double middle)
{
    return std::sqrt(WindowSum(SquaredDeviation{}, x, first, last, middle) / static_cast<double>(last - first + 1));
}

// Deviation of the windows of count elements from first (low lane) and from
// first + 1 (high lane), each from its own middle.
Pair DeviationPair(const double* x, int first, int count, Pair middle)
{
    return SqrtPair(WindowSumPair(SquaredDeviation{}, x, first, count, middle) / static_cast<double>(count));
}

// DeviationPair of the windows from first (bars i, i + 1) and from first + 2
// (bars i + 2, i + 3), four windows at once.
void DeviationQuad(const double* x, int first, int count, Pair middleLow, Pair middleHigh, Pair& low, Pair& high)
{
    // The last of the four windows ends at x[first + count + 2]; Bollinger calls this only while
    // bar i + 3 exists.
    WindowSumQuad(SquaredDeviation{}, x, first, count, middleLow, middleHigh, low, high);
    low = SqrtPair(low / static_cast<double>(count));
    high = SqrtPair(high / static_cast<double>(count));
}

// Here the newest bar weighs the period and older ones less, the reverse of LinearWeightAverage.
// With a period of 3 and k = 2 the result is (3 * x[i] + 2 * x[i - 1]) / 5. An empty window gives
// 0.
double WeightedMiddle(const double* x, int i, int k, int period)
{
    if (k == 0)
        return 0.0;
    double sum = 0.0;
    double weights = 0.0;
    for (int t = 0; t < k; ++t) {
        const double w = static_cast<double>(period - t);
        sum += w * x[i - t];
        weights += w;
    }
    const double divisor = static_cast<double>(static_cast<float>(weights));
    return divisor != 0.0 ? sum / divisor : 0.0;
}

} // namespace

double PriceField(const PriceBar& bar, int field)
{
    switch (field) {
    case 1: return bar.GetHighValue();
    case 2: return bar.GetLowValue();
    case 3: return bar.GetCloseValue();
    case 4: return (bar.GetOpenValue() + bar.GetHighValue() + bar.GetLowValue() + bar.GetCloseValue()) / 4.0;
    case 5: return (bar.GetHighValue() + bar.GetLowValue()) / 2.0;
    case 6: return std::min(bar.GetOpenValue(), bar.GetCloseValue());
    case 7: return (bar.GetHighValue() + bar.GetLowValue() + bar.GetCloseValue()) / 3.0;
    default: return bar.GetOpenValue();
    }
}

// Knows only the plain prices: codes 4 to 7, which are derived prices in PriceField, give the open
// here, the same choice Bollinger makes.
double BandPriceField(const PriceBar& bar, int field)
{
    switch (field) {
    case 1: return bar.GetHighValue();
    case 2: return bar.GetLowValue();
    case 3: return bar.GetCloseValue();
    default: return bar.GetOpenValue();
    }
}

// Without bars, out is left as it is. Simple, linear weight and exponential averages use the start
// bar, the exponential one rewriting the bar before it too. The adaptive, directional and triple
// exponential ones ignore it and rewrite the series from bar 0. An unknown kind gets the simple
// average.
void MovingAverage(std::span<const PriceBar> bars, int start, int period, int kind, int field,
                   std::vector<double>& out)
{
    const int n = Count(bars);
    if (n == 0)
        return;
    const int p = ServedPeriod(period);
    const int s = std::clamp(start, 0, n);
    // These kinds index out directly and need it at full size beforehand. The simple and
    // exponential ones append through SeriesWriter, so filling with zeros first would be wasted
    // work. The range test relies on the order of the kind constants.
    if (kind != kAverageExponential && kind >= kAverageLinearWeight && kind <= kAverageTripleExponential)
        EnsureSize(out, n);
    switch (kind) {
    case kAverageLinearWeight: LinearWeightAverage(bars, s, p, field, out); break;
    case kAverageExponential: ExponentialAverage(bars, s, p, field, out); break;
    case kAverageAdaptive: AdaptiveAverage(bars, p, out); break;
    case kAverageDirectional: DirectionalAverage(bars, p, out); break;
    case kAverageTripleExponential: TripleExponentialAverage(bars, p, field, out); break;
    default: SimpleAverage(bars, s, p, field, out); break;
    }
}

namespace {

// The exponential average of the moving-average engine (factor 2 / (period +
// 1) and each value in single precision) over prices[0..n), seeded with the
// first price.
std::vector<double> ExponentialLine(const double* prices, int n, int period)
{
    std::vector<double> line(static_cast<std::size_t>(n));
    const float a = SingleFactor(period);
    const double keep = static_cast<double>(1.0f - a);
    const double ad = static_cast<double>(a);
    double previous = Single(prices[0]);
    line[0] = previous;
    for (int i = 1; i < n; ++i) {
        previous = Single(ad * prices[i] + keep * previous);
        line[static_cast<std::size_t>(i)] = previous;
    }
    return line;
}

} // namespace

void Bollinger(std::span<const PriceBar> bars, int start, int period, int kind, int field, int deviation,
               std::vector<double>& upper, std::vector<double>& middle, std::vector<double>& lower)
{
    const int n = Count(bars);
    if (n == 0)
        return;
    const int p = ServedPeriod(period);
    // Goes back one period further than asked; cells before s stay as they are.
    const int s = std::clamp(start - p, 0, n);
    // The deviation comes in hundredths: 200 means two deviations.
    const double width = static_cast<double>(deviation) / 100.0;
    EnsureSize(upper, n);
    EnsureSize(middle, n);
    EnsureSize(lower, n);

    // Left uninitialised, as fill writes all n cells before one is read.
    studies::ScratchArray x(n, studies::ScratchArray::Unset{});
    double* xs = x.Data();
    // The field chosen once, not per bar.
    auto fill = [&](auto price) {
        for (int i = 0; i < n; ++i)
            xs[i] = price(bars[static_cast<std::size_t>(i)]);
    };
    switch (field) {
    case 1: fill([](const PriceBar& b) { return b.GetHighValue(); }); break;
    case 2: fill([](const PriceBar& b) { return b.GetLowValue(); }); break;
    case 3: fill([](const PriceBar& b) { return b.GetCloseValue(); }); break;
    default: fill([](const PriceBar& b) { return b.GetOpenValue(); }); break;
    }

    // The exponential middle runs over every bar from bar 0, whichever bar
    // the bands start at, so a later run continues the same line.
    std::vector<double> exponential;
    if (kind == kAverageExponential)
        exponential = ExponentialLine(xs, n, p);
    double sum = 0.0; // plain sum over the window of bar i (simple kind)
    // The middle of bar i; bars are taken in order.
    auto middleAt = [&](int i) {
        // For the simple kind bar 0 averages just itself, and from bar 1 on bar 0 is left out:
        // with a period of 3, bar 2 averages bars 1 and 2.
        const int k = std::min(p, i);
        const int kk = std::max(k, 1);
        if (kind == kAverageLinearWeight)
            return WeightedMiddle(x.Data(), i, k, p);
        if (kind == kAverageExponential)
            return exponential[static_cast<std::size_t>(i)];
        // The sum is rebuilt at the first bar and at bar 1, whose window no longer holds bar 0.
        // Elsewhere it slides, which is right only if bars are asked for one by one in order.
        if (i == s || i <= 1) {
            sum = 0.0;
            for (int j = i - kk + 1; j <= i; ++j)
                sum += x[j];
        } else {
            sum += x[i];
            if (i > p)
                sum -= x[i - p];
        }
        return sum / static_cast<double>(kk);
    };
    auto store = [&](int i, double mid, double dev) {
        middle[i] = mid;
        upper[i] = mid + dev;
        lower[i] = mid - dev;
    };
    int i = s;
    // Windows still short of the period.
    for (; i < n && i < p; ++i) {
        const int first = i - std::max(std::min(p, i), 1) + 1;
        const double mid = middleAt(i);
        store(i, mid, Deviation(x.Data(), first, i, mid) * width);
    }
    // Full windows four bars at a time, then two (bar i in the low lane,
    // i + 1 in the high one).
    for (; i + 3 < n; i += 4) {
        // Taken in bar order, one statement each, because middleAt carries its running sum from
        // one bar to the next.
        const double mid0 = middleAt(i);
        const double mid1 = middleAt(i + 1);
        const double mid2 = middleAt(i + 2);
        const double mid3 = middleAt(i + 3);
        Pair low, high;
        DeviationQuad(x.Data(), i - p + 1, p, Pair{mid0, mid1}, Pair{mid2, mid3}, low, high);
        store(i, mid0, low[0] * width);
        store(i + 1, mid1, low[1] * width);
        store(i + 2, mid2, high[0] * width);
        store(i + 3, mid3, high[1] * width);
    }
    for (; i + 1 < n; i += 2) {
        const double mid0 = middleAt(i);
        const double mid1 = middleAt(i + 1);
        const Pair dev = DeviationPair(x.Data(), i - p + 1, p, Pair{mid0, mid1});
        store(i, mid0, dev[0] * width);
        store(i + 1, mid1, dev[1] * width);
    }
    for (; i < n; ++i) {
        const double mid = middleAt(i);
        store(i, mid, Deviation(x.Data(), i - p + 1, i, mid) * width);
    }
}

void Alligator(std::span<const PriceBar> bars, int start, int kind, int field, int jawsPeriod,
               std::vector<double>& jaws, int teethPeriod, std::vector<double>& teeth, int lipsPeriod,
               std::vector<double>& lips)
{
    jawsPeriod = ServedPeriod(jawsPeriod);
    teethPeriod = ServedPeriod(teethPeriod);
    lipsPeriod = ServedPeriod(lipsPeriod);
    // Starting twice the longest period early gives the averages bars to settle before start;
    // exponential ones begin again from a single price.
    const int lookback = 2 * std::max({jawsPeriod, teethPeriod, lipsPeriod});
    const int s = std::max(0, start - lookback);
    const int n = Count(bars);
    if (kind == kAverageExponential && n > 0) {
        const int periods[3] = {jawsPeriod, teethPeriod, lipsPeriod};
        std::vector<double>* outs[3] = {&jaws, &teeth, &lips};
        for (std::vector<double>* out : outs)
            EnsureSize(*out, n);
        const int from = std::clamp(s, 0, n);
        WithPriceField(field, [&](auto price) { ThreeExponentialAveragesOf(bars, from, periods, price, outs); });
        return;
    }
    MovingAverage(bars, s, jawsPeriod, kind, field, jaws);
    MovingAverage(bars, s, teethPeriod, kind, field, teeth);
    MovingAverage(bars, s, lipsPeriod, kind, field, lips);
}

// Base 5 with increment 3 gives 5, 8, 11 up to 26 when arithmetic, and 5, 15, 45 and so on when
// not. Each step is held at 1 or more, so adding -2 gives 5, 3, 1, 1, and the smoothing factor in
// Ribbon stays at most 1.
void RibbonPeriods(int base, int increment, bool arithmetic, double periods[8])
{
    double q = std::max(1.0, static_cast<double>(base));
    for (int k = 0; k < 8; ++k) {
        periods[k] = q;
        q = arithmetic ? q + increment : q * increment;
        q = std::max(1.0, q);
    }
}

// Rebuilds the requested lines from bar 0 as exponential averages of the close, seeded with the
// first close and kept in double precision. A null entry in lines is skipped.
void Ribbon(std::span<const PriceBar> bars, int base, int increment, bool arithmetic,
            std::vector<double>* lines[8])
{
    const int n = Count(bars);
    if (n == 0)
        return;
    double periods[8];
    RibbonPeriods(base, increment, arithmetic, periods);
    // The lines are independent chains: stepping them side by side lets one
    // line's arithmetic overlap another's.
    double* out[8];
    double factor[8];
    double value[8];
    int count = 0;
    const double c0 = bars[0].GetCloseValue();
    for (int k = 0; k < 8; ++k) {
        if (lines[k] == nullptr)
            continue;
        EnsureSize(*lines[k], n);
        out[count] = lines[k]->data();
        factor[count] = 2.0 / (periods[k] + 1.0);
        value[count] = c0;
        out[count][0] = c0;
        // Packs the requested lines together, so k in the loop below no longer matches the
        // position in lines.
        ++count;
    }
    for (int i = 1; i < n; ++i) {
        const double c = bars[i].GetCloseValue();
        for (int k = 0; k < count; ++k) {
            value[k] = value[k] + (c - value[k]) * factor[k];
            out[k][i] = value[k];
        }
    }
}

} // namespace overlaymath
