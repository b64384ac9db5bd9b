// Each recursive calculator against a bare loop of its formula, in the same
// run over the same 100,000 bars from bar 0 with factory settings.
//
// The bare loops are written plainly: the bar fields read straight from the
// bar records, no signal marks, no settings object, no series store; each is checked to give
// the calculator's values bit for bit before it is timed. Reported per kind:
//   calc_ms     the calculator with its signal marks (the benchmark's time)
//   series_ms   the calculator without signal records (series only)
//   bare_ms     the bare loop
//   vs_bare     calc_ms / bare_ms     (target: 1.3 or less)
//   marks_cost  calc_ms / series_ms   (target: 1.5 or less)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "bench/studies/StudyBenchSupport.h"

namespace {

// The bar fields, read straight from the chart's bar records (the input every
// calculator is given), each as an array-like view.
template <double (PriceBar::*Get)() const>
struct Column {
    const PriceBar* bars = nullptr;
    // Calls the getter named by the template argument on each access, so nothing is copied out of
    // the records beforehand and the loops pay for the same reads on every run.
    double operator[](int i) const { return (bars[i].*Get)(); }
};

inline double VolumeOf(const PriceBar& b)
{
    return static_cast<double>(b.GetVolumeValue());
}

// Column accepts just getters that return double. Volume goes through VolumeOf for its conversion,
// so it has a view of its own with the same indexing.
struct VolumeColumn {
    const PriceBar* bars = nullptr;
    double operator[](int i) const { return VolumeOf(bars[i]); }
};

// Borrows the vector's storage: the bars must outlive this object and must not be reallocated.
// Copying a column, as the loops do with their local c, h and l, copies one pointer.
struct Fields {
    Column<&PriceBar::GetHighValue> high;
    Column<&PriceBar::GetLowValue> low;
    Column<&PriceBar::GetCloseValue> close;
    VolumeColumn volume;
    int n = 0;

    explicit Fields(const std::vector<PriceBar>& bars) : n(static_cast<int>(bars.size()))
    {
        high.bars = low.bars = close.bars = volume.bars = bars.data();
    }
};

// Turns NaN and both infinities into 0. Where a loop feeds the result back into its state, one bad
// bar then cannot spoil every later value.
double Fin(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// A zero divisor gives 0 instead of an infinity or NaN, and a quotient too large for a double also
// ends as 0 through Fin.
double Div(double a, double b)
{
    return b == 0.0 ? 0.0 : Fin(a / b);
}

// Rounds to single precision and widens again, so 0.1 comes back as about 0.1000000015. Where this
// rounding happens decides the last bits of a series, so moving or dropping a call can break the
// bit-for-bit check.
double Flt(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// The division is done in float and widened afterwards. For n = 9 it gives about 0.200000003, not
// the double 0.2, so it cannot be swapped for 2.0 / (n + 1), which BareMacd and BareRsi use.
double FloatFactor(int n)
{
    return static_cast<double>(2.0f / static_cast<float>(n + 1));
}

using Out = std::vector<std::vector<double>>;

// ---- The bare loops, each with the factory settings of its kind ----

void BareMacd(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const double kf = 2.0 / (s.VAL_INDICATOR_PERIOD_MACD1 + 1), ks = 2.0 / (s.VAL_INDICATOR_PERIOD_MACD2 + 1);
    const double kt = 2.0 / (s.VAL_INDICATOR_PERIOD_MACDT + 1);
    double *line = o[0].data(), *trig = o[1].data(), *hist = o[2].data(), *avg = o[3].data();
    const auto c = f.close;
    // Reads bar 0 before the loop, so at least one bar is required. Several of the other loops
    // rely on the same thing.
    double fast = c[0], slow = c[0], t = 0.0, a = 0.0;
    for (int i = 0; i < f.n; ++i) {
        // Bar 0 seeds both averages with the close. The step is written as old + k * (new - old);
        // the form k * new + (1 - k) * old is equal on paper but rounds differently.
        fast = i == 0 ? c[i] : fast + kf * (c[i] - fast);
        slow = i == 0 ? c[i] : slow + ks * (c[i] - slow);
        const double l = Fin(fast - slow);
        t = i == 0 ? l : Fin(t + kt * (l - t));
        const double h = l - t;
        // The fourth series is an exponential average of the histogram, with the trigger's factor
        // kt and seeded by the first histogram value, which is 0 because both averages start at
        // the same close.
        a = i == 0 ? h : Fin(a + kt * (h - a));
        line[i] = l;
        trig[i] = t;
        hist[i] = h;
        avg[i] = a;
    }
}

void BareTrix(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const double a = FloatFactor(s.VAL_INDICATOR_PERIOD_TRIX), b = FloatFactor(s.VAL_INDICATOR_SIGNAL_TRIX);
    double *trix = o[0].data(), *sig = o[1].data();
    const auto c = f.close;
    double e1 = Flt(c[0]), e2 = e1, e3 = e1, x = 0.0, g = 0.0;
    trix[0] = sig[0] = 0.0;
    for (int i = 1; i < f.n; ++i) {
        const double before = e3;
        // Three averages in cascade, each fed by the one just updated and rounded to float at
        // every step, so the order of these lines matters.
        e1 = Flt(a * c[i] + (1.0 - a) * e1);
        e2 = Flt(a * e1 + (1.0 - a) * e2);
        e3 = Flt(a * e2 + (1.0 - a) * e3);
        // The change is taken against the new e3, not the one before: from 100 to 101 gives 1 /
        // 101 * 100, about 0.990, rather than 1.
        x = Div(e3 - before, e3) * 100.0;
        // The signal starts from 0 at bar 0, so bar 1 gives just b * x and the line needs some
        // bars to reach the level of x.
        g = Fin(Flt(b * x + (1.0 - b) * g));
        trix[i] = x;
        sig[i] = g;
    }
}

void BarePpo(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const double a1 = FloatFactor(s.VAL_INDICATOR_PERIOD_PPO1), a2 = FloatFactor(s.VAL_INDICATOR_PERIOD_PPO2);
    const double at = FloatFactor(s.VAL_INDICATOR_PERIOD_PPOT);
    double *ppo = o[0].data(), *trig = o[1].data();
    const auto c = f.close;
    // The seeds keep the close in double precision, unlike BareTrix, which rounds its seed.
    // Rounding to float starts with bar 1.
    double e1 = c[0], e2 = c[0], t = 0.0;
    ppo[0] = trig[0] = 0.0;
    for (int i = 1; i < f.n; ++i) {
        e1 = Flt(a1 * c[i] + (1.0 - a1) * e1);
        e2 = Flt(a2 * c[i] + (1.0 - a2) * e2);
        // The difference is a percentage of the first average: 102 against 100 gives 2 / 102 *
        // 100, about 1.961.
        const double x = Div(e1 - e2, e1) * 100.0;
        t = Fin(Flt(at * x + (1.0 - at) * t));
        ppo[i] = x;
        trig[i] = t;
    }
}

void BarePvo(const Fields& f, const IndSettingsFields& s, Out& o)
{
    // These two factors stay float because they are multiplied with a float volume below. Their
    // complements k1 and k2 are taken in double, so the two halves of each step have different
    // precision.
    const float a1 = 2.0f / static_cast<float>(s.VAL_INDICATOR_PERIOD_PVO1 + 1);
    const float a2 = 2.0f / static_cast<float>(s.VAL_INDICATOR_PERIOD_PVO2 + 1);
    const double a3 = FloatFactor(s.VAL_INDICATOR_PERIOD_PVO3);
    const double k1 = 1.0 - static_cast<double>(a1), k2 = 1.0 - static_cast<double>(a2);
    double *pvo = o[0].data(), *sig = o[1].data();
    const auto v = f.volume;
    double e1 = v[0], e2 = v[0], g = 0.0;
    for (int i = 0; i < f.n; ++i) {
        if (i > 0) {
            const float x = static_cast<float>(v[i]);
            // The product a1 * x is rounded to float before it is widened, while the sum is left
            // in double. Wrapping the sum in Flt, or multiplying in double, would change the low
            // bits.
            e1 = static_cast<double>(a1 * x) + k1 * e1;
            e2 = static_cast<double>(a2 * x) + k2 * e2;
        }
        const double p = Div(e1 - e2, e1) * 100.0;
        g = i == 0 ? p : Fin(Flt(a3 * p + (1.0 - a3) * g));
        pvo[i] = p;
        sig[i] = g;
    }
}

void BareKst(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int len[4] = {s.VAL_INDICATOR_KST_ROCPERIOD1, s.VAL_INDICATOR_KST_ROCPERIOD2, s.VAL_INDICATOR_KST_ROCPERIOD3,
                        s.VAL_INDICATOR_KST_ROCPERIOD4};
    // The fourth smoothing length comes from VAL_INDICATOR_KST_OFFSET4 and is used just like the
    // three KST_PERIOD fields.
    const double a[4] = {FloatFactor(s.VAL_INDICATOR_KST_PERIOD1), FloatFactor(s.VAL_INDICATOR_KST_PERIOD2),
                         FloatFactor(s.VAL_INDICATOR_KST_PERIOD3), FloatFactor(s.VAL_INDICATOR_KST_OFFSET4)};
    const double ft = FloatFactor(s.VAL_INDICATOR_KST_PERIOD_TRIG);
    double *kst = o[0].data(), *trig = o[1].data();
    const auto c = f.close;
    double m[4] = {0, 0, 0, 0}, t = 0.0;
    for (int i = 0; i < f.n; ++i) {
        for (int k = 0; k < 4; ++k) {
            // The rate of change is 0 until len[k] earlier bars exist, which also keeps the index
            // from going negative: with a length of 10, bar 9 gives 0 and bar 10 is measured
            // against bar 0.
            const double r = i < len[k] ? 0.0 : Div(c[i] - c[i - len[k]], c[i - len[k]]) * 100.0;
            m[k] = i == 0 ? r : Fin(Flt(a[k] * r + (1.0 - a[k]) * m[k]));
        }
        // The weights 1 to 4 add up to 10, so the division keeps the result on the scale of the
        // rates. Smoothed rates of 1, 2, 3 and 4 give 30 / 10 = 3.
        const double x = Fin((m[0] + 2.0 * m[1] + 3.0 * m[2] + 4.0 * m[3]) / 10.0);
        t = i == 0 ? x : Fin(Flt(ft * x + (1.0 - ft) * t));
        kst[i] = x;
        trig[i] = t;
    }
}

void BareRsi(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const double k = 2.0 / (s.VAL_INDICATOR_PERIOD_RSI + 1);
    double* rsi = o[0].data();
    const auto c = f.close;
    double g = 0.0, q = 0.0;
    for (int i = 0; i < f.n; ++i) {
        const double d = i == 0 ? 0.0 : c[i] - c[i - 1];
        // Both averages start at 0 and use the factor 2 / (period + 1). With a period of 3, k is
        // 0.5: a rise of 2 gives g = 1, then a fall of 1 gives g = 0.5 and q = 0.5, so the result
        // is 0.5.
        g = (1.0 - k) * g + k * (d > 0.0 ? d : 0.0);
        q = (1.0 - k) * q + k * (d <= 0.0 && i > 0 ? -d : 0.0);
        // The result is a fraction from 0 to 1, not a percentage. With no movement so far, as on
        // bar 0, both averages are 0 and the value is 1.
        rsi[i] = g + q == 0.0 ? 1.0 : Fin(g / (g + q));
    }
}

// Wilder's smoothing seeded by the mean of the first period + 1 true ranges.
void BareAtr(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_ATR;
    double* atr = o[0].data();
    const auto h = f.high;
    const auto l = f.low;
    const auto c = f.close;
    double sum = 0.0, v = 0.0;
    for (int i = 0; i < f.n; ++i) {
        // Bar 0 has no earlier close and uses its own, so its true range is simply high minus low.
        const double cp = i == 0 ? c[0] : c[i - 1];
        const double tr = Fin(std::max({h[i] - l[i], std::fabs(h[i] - cp), std::fabs(cp - l[i])}));
        // Bars before p show their own true range while the sum builds up. With p = 3 and ranges
        // 2, 4, 3, 3, 6 the output is 2, 4, 3, then 12 / 4 = 3, then (2 * 3 + 6) / 3 = 4.
        if (i < p) {
            sum += tr;
            v = tr;
        } else if (i == p) {
            sum += tr;
            v = Fin(sum / (p + 1));
        } else {
            v = Fin(((p - 1) * v + tr) / p);
        }
        atr[i] = v;
    }
}

// %K over the window's range, %D by the exponential step of mode 0.
void BareFastStochastic(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_FSTO;
    // A smoothing setting below 2 is treated as 2.
    const int dp = std::max(s.VAL_INDICATOR_SMOOTHING_FSTO, 2);
    double *k = o[0].data(), *d = o[1].data();
    const auto h = f.high;
    const auto l = f.low;
    const auto c = f.close;
    double dv = 0.0;
    for (int i = 0; i < f.n; ++i) {
        double hh = h[i], ll = l[i];
        // The extremes start from bar i itself and the scan adds the earlier bars of the window:
        // with p = 5, bar 7 scans bars 3 to 6. Near the start the window is simply shorter.
        for (int j = std::max(0, i + 1 - p); j < i; ++j) {
            hh = std::max(hh, h[j]);
            ll = std::min(ll, l[j]);
        }
        const double range = hh - ll;
        const double kv = range == 0.0 ? 0.0 : Fin(100.0 * (c[i] - ll) / range);
        // On bar 0 the previous %D is taken to be the current %K, so both lines start together.
        // Later, with dp = 3, a %D of 40 and a %K of 70 give (2 * 40 + 70) / 3 = 50.
        dv = ((dp - 1) * (i == 0 ? kv : dv) + kv) / dp;
        k[i] = kv;
        d[i] = dv;
    }
}

// %K over the window's range and %D, each a mean over the smoothing that
// pads bars before bar 0 with the current value (mode 1).
void BareSlowStochastic(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_SSTO;
    const int ks = s.VAL_INDICATOR_KSMOOTHING_SSTO, ds = s.VAL_INDICATOR_DSMOOTHING_SSTO;
    double *k = o[0].data(), *d = o[1].data();
    const auto h = f.high;
    const auto l = f.low;
    const auto c = f.close;
    static std::vector<double> raw; // the loop's own scratch, kept between runs
    // After the first run the size is already right, so no allocation falls into the timed runs.
    // Old values remain in the array, which is harmless because raw[i] is written before it is
    // read.
    raw.resize(static_cast<std::size_t>(f.n));
    double rawSum = 0.0, kSum = 0.0;
    for (int i = 0; i < f.n; ++i) {
        double hh = h[i], ll = l[i];
        for (int j = std::max(0, i + 1 - p); j < i; ++j) {
            hh = std::max(hh, h[j]);
            ll = std::min(ll, l[j]);
        }
        const double range = hh - ll;
        raw[i] = range == 0.0 ? 0.0 : Fin(100.0 * (c[i] - ll) / range);
        rawSum += raw[i];
        if (i >= ks)
            rawSum -= raw[i - ks];
        // The padding stands in for the missing bars. With ks = 3 and raw values 60 and 30, bar 0
        // gives (60 + 2 * 60) / 3 = 60 and bar 1 gives (90 + 1 * 30) / 3 = 40. From bar ks - 1 on
        // the padding is 0.
        k[i] = (rawSum + std::max(0, ks - 1 - i) * raw[i]) / ks;
        kSum += k[i];
        if (i >= ds)
            kSum -= k[i - ds];
        // %D repeats the same padded mean over the finished %K values, so k[i] must be stored
        // first.
        d[i] = (kSum + std::max(0, ds - 1 - i) * k[i]) / ds;
    }
}

// The Alligator's three exponential averages of the price field (kept in
// single precision), shifted by their offsets.
void BareGator(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int periods[3] = {s.VAL_INDICATOR_GTR_PERIOD_JAWS, s.VAL_INDICATOR_GTR_PERIOD_TEETH,
                            s.VAL_INDICATOR_GTR_PERIOD_LIPS};
    const int offsets[3] = {s.VAL_INDICATOR_GTR_OFFSET_JAWS, s.VAL_INDICATOR_GTR_OFFSET_TEETH,
                            s.VAL_INDICATOR_GTR_OFFSET_LIPS};
    static std::vector<double> lines[3]; // the loop's own scratch, kept between runs
    const auto x = f.close;
    for (int k = 0; k < 3; ++k) {
        const float a = 2.0f / static_cast<float>(periods[k] + 1);
        // Here the complement 1 - a is also computed in float, unlike the loops that write 1.0 - a
        // in double. The two can differ in the last bits.
        const double ad = static_cast<double>(a), keep = static_cast<double>(1.0f - a);
        lines[k].resize(static_cast<std::size_t>(f.n));
        double v = Flt(x[0]);
        lines[k][0] = v;
        for (int i = 1; i < f.n; ++i) {
            v = Flt(ad * x[i] + keep * v);
            lines[k][i] = v;
        }
    }
    // A bar reads the average from its offset's number of bars earlier; if that lies before bar 0,
    // it reads the unshifted value at its own index. With an offset of 8, bar 10 reads bar 2 and
    // bar 5 reads bar 5.
    auto at = [&](int k, int i) { return lines[k][i - offsets[k] >= 0 ? i - offsets[k] : i]; };
    for (int i = 0; i < f.n; ++i) {
        // The first series is the distance between jaws and teeth, at or above zero. The second is
        // the distance between teeth and lips with its sign turned, at or below zero.
        o[0][i] = Fin(std::fabs(at(0, i) - at(1, i)));
        o[1][i] = Fin(-std::fabs(at(1, i) - at(2, i)));
    }
}

void BareDmi(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_DMI, ap = s.VAL_INDICATOR_PERIOD_DMIADX;
    double *dx = o[0].data(), *plus = o[1].data(), *minus = o[2].data(), *adx = o[3].data();
    const auto h = f.high;
    const auto l = f.low;
    const auto c = f.close;
    double str = 0.0, sp = 0.0, sm = 0.0, a = 0.0;
    for (int j = 0; j < f.n; ++j) {
        if (j == 0) {
            // Bar 0 seeds the true range with its own high minus low, while both directional sums
            // stay 0.
            str = h[0] - l[0];
        } else {
            const double tr =
                std::max({std::fabs(h[j] - l[j]), std::fabs(h[j] - c[j - 1]), std::fabs(l[j] - c[j - 1])});
            // Just the larger of the two moves counts. A high up by 2 with a low down by 1 adds 2
            // to sp and nothing to sm; equal moves add nothing to either.
            const double up = std::max(h[j] - h[j - 1], 0.0), down = std::max(l[j - 1] - l[j], 0.0);
            // These are decaying sums, not averages: a steady true range of 2 drives str towards 2
            // * p. Since sp and sm decay the same way, the scale cancels when they are divided by
            // str.
            str = str - str / p + tr;
            sp = sp - sp / p + (up > down ? up : 0.0);
            sm = sm - sm / p + (down > up ? down : 0.0);
        }
        const double dip = str > 0.0 ? Fin(sp / str) : 0.0, dim = str > 0.0 ? Fin(sm / str) : 0.0;
        const double x = dip + dim > 0.0 ? Fin(std::fabs(dip - dim) / (dip + dim)) : 0.0;
        // The average is held at 0 on bars 0 and 1 and then starts from there: with ap = 4, an x
        // of 0.8 on bar 2 gives 0.2. A period below 2 passes x through, which also avoids a
        // division by zero.
        a = j <= 1 ? 0.0 : (ap < 2 ? x : ((ap - 1) * a + x) / ap);
        dx[j] = x;
        plus[j] = dip;
        minus[j] = dim;
        adx[j] = a;
    }
}

// Sums of rising and falling typical prices over the window.
void BareMfi(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_MFI;
    double* mfi = o[0].data();
    const auto h = f.high;
    const auto l = f.low;
    const auto c = f.close;
    static std::vector<double> up, down; // the loop's own scratch, kept between runs
    // Each bar writes just one of the two arrays, so both must be cleared on every run; resize
    // alone would leave values from the run before in the other array.
    up.assign(static_cast<std::size_t>(f.n), 0.0);
    down.assign(static_cast<std::size_t>(f.n), 0.0);
    double pos = 0.0, neg = 0.0, before = 0.0;
    for (int i = 0; i < f.n; ++i) {
        // A typical price equal to the one before counts as rising, and so does bar 0, which is
        // compared with itself.
        const double tp = (h[i] + l[i] + c[i]) / 3.0;
        (tp >= (i == 0 ? tp : before) ? up : down)[i] = tp;
        before = tp;
        pos += up[i];
        neg += down[i];
        if (i >= p) {
            pos -= up[i - p];
            neg -= down[i - p];
        }
        // With rising prices summing to 300 and falling ones to 100, the ratio is 3 and the result
        // 100 - 100 / 4 = 75.
        mfi[i] = Fin(100.0 - Div(100.0, 1.0 + Div(pos, neg)));
    }
}

// Eight exponential averages of the close.
void BareRibbon(const Fields& f, const IndSettingsFields& s, Out& o)
{
    double factor[8], value[8];
    // q is the period of each line in turn and may be fractional: a base of 10 and an increment of
    // 1.5 give 10, 15, 22.5 when multiplying, or 10, 11.5, 13 when adding. The floor of 1 keeps
    // every factor at 1 or below.
    double q = std::max(1.0, static_cast<double>(s.VAL_INDICATOR_RBN_BASE));
    for (int k = 0; k < 8; ++k) {
        factor[k] = 2.0 / (q + 1.0);
        q = std::max(1.0, s.BOOL_INDICATOR_RBN_ARITH_OR_GEO ? q + s.VAL_INDICATOR_RBN_INCR_MULT
                                                            : q * s.VAL_INDICATOR_RBN_INCR_MULT);
        value[k] = f.close[0];
        o[k][0] = Fin(value[k]);
    }
    for (int i = 1; i < f.n; ++i)
        for (int k = 0; k < 8; ++k) {
            // The running value stays in unrounded double precision, and Fin is applied to the
            // stored output but not to this state.
            value[k] = value[k] + (f.close[i] - value[k]) * factor[k];
            o[k][i] = Fin(value[k]);
        }
}

// Bollinger's bands over the window ending at each bar: the simple middle and
// the deviation, handed to `write` with the bar.
template <class Write>
void BareBands(const Fields& f, int p, double width, Write write)
{
    const auto x = f.close;
    double sum = 0.0;
    for (int i = 0; i < f.n; ++i) {
        // While the window fills, it holds i bars rather than i + 1: bar 1 covers itself alone and
        // bar 5 covers bars 1 to 5 when p is at least 5. Bar 0 therefore counts in its own value
        // and in no later one.
        const int k = std::max(std::min(p, i), 1);
        const int first = i - k + 1;
        // Bars 0 and 1 build the sum afresh, which drops bar 0's price from it. From then on the
        // sum slides, and the first price to leave is x[1], at bar p + 1.
        if (i <= 1) {
            sum = 0.0;
            for (int j = first; j <= i; ++j)
                sum += x[j];
        } else {
            sum += x[i];
            if (i > p)
                sum -= x[i - p];
        }
        const double mid = sum / k;
        double s0 = 0.0, s1 = 0.0;
        int j = first;
        // The squares go into two alternating sums that are joined at the end, with an odd last
        // bar added to s0. Floating-point addition depends on its order, so a single sum could
        // give other last bits.
        for (; j + 1 <= i; j += 2) {
            s0 += (x[j] - mid) * (x[j] - mid);
            s1 += (x[j + 1] - mid) * (x[j + 1] - mid);
        }
        if (j <= i)
            s0 += (x[j] - mid) * (x[j] - mid);
        // Divides by the number of bars in the window, not by one less: prices 10 and 14 have the
        // mean 12 and the deviation 2 before the width is applied.
        const double dev = std::sqrt((s0 + s1) / (i - first + 1)) * width;
        write(i, mid, dev);
    }
}

// Bollinger's bandwidth: the simple middle and the deviation over the window.
void BareBandwidth(const Fields& f, const IndSettingsFields& s, Out& o)
{
    double* bw = o[0].data();
    // The deviation setting is in hundredths, so 200 means a width of 2. The band distance is
    // written out as upper minus lower rather than 2 * dev, which may round differently; a middle
    // of 50 and a dev of 2 give 4 / 50 = 0.08.
    BareBands(f, s.VAL_INDICATOR_BW_PERIOD, s.VAL_INDICATOR_BW_DEVIATION / 100.0,
              [bw](int i, double mid, double dev) { bw[i] = Div((mid + dev) - (mid - dev), mid); });
}

// Williams' Accumulation / Distribution and its average over the bars before
// each bar.
void BareWad(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_ADMA;
    double *line = o[0].data(), *avg = o[1].data();
    const auto h = f.high;
    const auto l = f.low;
    const auto c = f.close;
    double value = 0.0, sum = 0.0;
    line[0] = avg[0] = 0.0;
    for (int i = 1; i < f.n; ++i) {
        // A rising close adds its distance above the bar's own low, a falling one takes away its
        // distance below the bar's own high, and an unchanged close leaves the total alone.
        if (c[i] > c[i - 1])
            value += c[i] - l[i];
        else if (c[i] < c[i - 1])
            value -= h[i] - c[i];
        value = Fin(value);
        line[i] = value;
        // The sum takes in the bar before, so the average leaves out the current one. With p = 3,
        // bar 5 adds line[4], drops line[1] and averages bars 2 to 4; early bars divide by the i
        // bars there are.
        sum += line[i - 1];
        if (i > p)
            sum -= line[i - p - 1];
        avg[i] = Fin(sum / std::min(i, p));
    }
}

// The typical price's distance from its mean in mean absolute deviations.
void BareCci(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_CCI;
    double* cci = o[0].data();
    static std::vector<double> tp; // the loop's own scratch, kept between runs
    tp.resize(static_cast<std::size_t>(f.n));
    double sum = 0.0;
    for (int i = 0; i < f.n; ++i) {
        tp[i] = (f.high[i] + f.low[i] + f.close[i]) / 3.0;
        sum += tp[i];
        if (i >= p)
            sum -= tp[i - p];
        // The divisor is p even before p bars exist, so early means are low. With p = 20 and a
        // first typical price of 100, the mean is 5, the deviation 95 / 20 = 4.75 and the quotient
        // about 1333, which the clamp below cuts to 300.
        const double mean = sum / p;
        double d0 = 0.0, d1 = 0.0;
        int k = std::max(0, i - p + 1);
        // Two alternating sums again, as in BareBands, and for the same reason: the order of the
        // additions fixes the last bits.
        for (; k + 1 <= i; k += 2) {
            d0 += std::fabs(mean - tp[k]);
            d1 += std::fabs(mean - tp[k + 1]);
        }
        if (k <= i)
            d0 += std::fabs(mean - tp[k]);
        const double dev = (d0 + d1) / p;
        cci[i] = std::clamp(dev == 0.0 ? 0.0 : Div(tp[i] - mean, 0.015 * dev), -300.0, 300.0);
    }
}

// Money-flow volume over volume, each summed over the window.
void BareCmf(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_CMF;
    double* cmf = o[0].data();
    static std::vector<double> flow; // the loop's own scratch, kept between runs
    flow.resize(static_cast<std::size_t>(f.n));
    double flows = 0.0, volumes = 0.0;
    for (int i = 0; i < f.n; ++i) {
        const double h = f.high[i], l = f.low[i], c = f.close[i];
        // The factor runs from -1 for a close at the low to 1 for a close at the high. High 12,
        // low 8 and close 11 give (3 - 1) / 4 = 0.5, so a volume of 1000 adds 500. A bar with no
        // range adds 0.
        flow[i] = Fin(Div((c - l) - (h - c), h - l) * f.volume[i]);
        flows += flow[i];
        volumes += f.volume[i];
        if (i >= p) {
            flows -= flow[i - p];
            volumes -= f.volume[i - p];
        }
        cmf[i] = Div(flows, volumes);
    }
}

// The spread of the log returns over the window, a year of 262 bars.
void BareHvol(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_HVOL;
    double* hvol = o[0].data();
    static std::vector<double> r; // the loop's own scratch, kept between runs
    r.resize(static_cast<std::size_t>(f.n));
    const double year = std::sqrt(262.0);
    double sum = 0.0;
    for (int i = 0; i < f.n; ++i) {
        const double before = i == 0 ? 1.0 : (f.close[i - 1] == 0.0 ? 1.0 : f.close[i - 1]);
        const double ratio = f.close[i] / before;
        // Bar 0 gets a placeholder of 1 that no window includes, since the first sum starts at bar
        // 1. A ratio at or below zero has no usable logarithm and counts as a return of 0.
        r[i] = i == 0 ? 1.0 : (ratio > 0.0 ? Fin(std::log(ratio)) : 0.0);
        if (i < p) {
            hvol[i] = 0.0;
            continue;
        }
        // Bar p is the first with p real returns, and its sum is built from bars 1 to p. After
        // that each bar adds its own return and drops the one p bars back.
        if (i == p) {
            sum = 0.0;
            for (int k = 1; k <= p; ++k)
                sum += r[k];
        } else {
            sum += r[i];
            sum -= r[i - p];
        }
        const double mean = sum / p;
        double v0 = 0.0, v1 = 0.0;
        int k = i - p + 1;
        for (; k + 1 <= i; k += 2) {
            v0 += (r[k] - mean) * (r[k] - mean);
            v1 += (r[k + 1] - mean) * (r[k + 1] - mean);
        }
        if (k <= i)
            v0 += (r[k] - mean) * (r[k] - mean);
        // Uses the sample variance, dividing by p - 1. With p = 1 that division has no finite
        // result and Fin stores 0.
        hvol[i] = Fin(std::sqrt((v0 + v1) / (p - 1)) * year);
    }
}

// The close's change over the period and its average over the bars before.
void BareMomentum(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_MOM, ap = s.VAL_INDICATOR_PERIOD_MOMMA;
    double *mom = o[0].data(), *avg = o[1].data();
    double sum = 0.0;
    for (int i = 0; i < f.n; ++i) {
        // Before p bars have passed, the change is measured from bar 0, so with p = 10 bar 4 gives
        // its close minus the first close.
        mom[i] = Fin(f.close[i] - f.close[std::max(i - p, 0)]);
        if (i == 0) {
            avg[0] = 0.0;
            continue;
        }
        // As in BareWad, the average covers the bars before this one, here up to ap of them.
        sum += mom[i - 1];
        if (i > ap)
            sum -= mom[i - ap - 1];
        avg[i] = Fin(sum / std::min(i, ap));
    }
}

// Volume added on rising closes, taken away on falling ones.
void BareObv(const Fields& f, const IndSettingsFields&, Out& o)
{
    double* obv = o[0].data();
    // The total starts from bar 0's volume rather than 0. Volumes 100, 50 and 30 with a rising and
    // then a falling close give 100, 150 and 120; an equal close changes nothing.
    double value = f.volume[0];
    obv[0] = value;
    for (int i = 1; i < f.n; ++i) {
        if (f.close[i] > f.close[i - 1])
            value += f.volume[i];
        else if (f.close[i] < f.close[i - 1])
            value -= f.volume[i];
        value = Fin(value);
        obv[i] = value;
    }
}

// Where the close lies below the window's high, in the window's range.
void BareWilliamsR(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_PRCR;
    double* wpr = o[0].data();
    for (int i = 0; i < f.n; ++i) {
        double hh = f.high[i], ll = f.low[i];
        for (int j = std::max(0, i + 1 - p); j < i; ++j) {
            hh = std::max(hh, f.high[j]);
            ll = std::min(ll, f.low[j]);
        }
        const double numerator = hh - f.close[i], range = hh - ll;
        // The test for a zero numerator matters for the sign: -100.0 * 0.0 is -0.0, whose bytes
        // differ from 0.0 in SameSeries. High 12, low 8 and close 11 give -100 * 1 / 4 = -25.
        wpr[i] = numerator == 0.0 || range == 0.0 ? 0.0 : Fin(-100.0 * numerator / range);
    }
}

// The first p bars are 0 because there is no earlier close to compare with, and an earlier close
// of 0 also gives 0 through Div. A close going from 50 to 55 gives 10.
void BareRoc(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_ROC;
    double* roc = o[0].data();
    for (int i = 0; i < f.n; ++i)
        roc[i] = i < p ? 0.0 : Div(f.close[i] - f.close[i - p], f.close[i - p]) * 100.0;
}

// The RSI's place within its range over the bars before each bar.
void BareStochRsi(const Fields& f, const IndSettingsFields& s, Out& o)
{
    const int p = s.VAL_INDICATOR_PERIOD_SRSI;
    const double k = 2.0 / (s.VAL_INDICATOR_PERIOD_SRSI_RSI + 1);
    double* srsi = o[0].data();
    static std::vector<double> rsi; // the loop's own scratch, kept between runs
    rsi.resize(static_cast<std::size_t>(f.n));
    double g = 0.0, q = 0.0;
    for (int i = 0; i < f.n; ++i) {
        const double d = i == 0 ? 0.0 : f.close[i] - f.close[i - 1];
        g = (1.0 - k) * g + k * (d > 0.0 ? d : 0.0);
        q = (1.0 - k) * q + k * (d <= 0.0 && i > 0 ? -d : 0.0);
        const double r = g + q == 0.0 ? 1.0 : Fin(g / (g + q));
        rsi[i] = r;
        // Until p bars have passed, the output is the plain RSI fraction.
        if (i < p) {
            srsi[i] = r;
            continue;
        }
        // The range covers the p - 1 bars before this one: with p = 5, bar 9 looks at bars 5 to 8.
        double high = rsi[i - 1], low = rsi[i - 1];
        for (int j = std::max(0, i - p + 1); j < i - 1; ++j) {
            high = std::max(high, rsi[j]);
            low = std::min(low, rsi[j]);
        }
        low = std::min(1000.0, low);
        high = std::max(0.0, high);
        // The current value is not part of the range and may lie outside it, hence the clamp: in a
        // range of 0.3 to 0.7, 0.5 gives 0.5 and 0.8 gives 1. A range without width gives 1 if the
        // value is above it and 0 otherwise.
        srsi[i] = high == low ? (r > low ? 1.0 : 0.0) : std::clamp(Fin((r - low) / (high - low)), 0.0, 1.0);
    }
}

// Buying pressure over true range in three windows, weighted 4, 2 and 1.
void BareUltimate(const Fields& f, const IndSettingsFields& s, Out& o)
{
    int periods[3] = {s.VAL_INDICATOR_PERIOD1_ULT, s.VAL_INDICATOR_PERIOD2_ULT, s.VAL_INDICATOR_PERIOD3_ULT};
    // Sorting gives the shortest window the largest weight, whatever order the settings are in.
    std::sort(periods, periods + 3);
    double* ult = o[0].data();
    static std::vector<double> tr, bp; // the loop's own scratch, kept between runs
    tr.resize(static_cast<std::size_t>(f.n));
    bp.resize(static_cast<std::size_t>(f.n));
    double bpSum[3] = {0, 0, 0}, trSum[3] = {0, 0, 0};
    for (int i = 0; i < f.n; ++i) {
        const double h = f.high[i], l = f.low[i], c = f.close[i];
        const double before = i == 0 ? f.close[0] : f.close[i - 1];
        tr[i] = Fin(std::max({h - l, std::fabs(h - before), std::fabs(before - l)}));
        // Measured from the lower of the bar's low and the previous close, so a gap up counts as
        // buying pressure. On bar 0 it is simply close minus low.
        bp[i] = c - std::min(l, before);
        double part[3];
        for (int w = 0; w < 3; ++w) {
            bpSum[w] += bp[i];
            trSum[w] += tr[i];
            if (i >= periods[w]) {
                bpSum[w] -= bp[i - periods[w]];
                trSum[w] -= tr[i - periods[w]];
            }
            part[w] = Div(bpSum[w], trSum[w]);
        }
        // The weights add up to 1, so three parts of 0.5 give 50. The products are divided by 7
        // one at a time, and regrouping them could change the last bits.
        ult[i] = Fin((part[0] * 4.0 / 7.0 + part[1] * 2.0 / 7.0 + part[2] * 1.0 / 7.0) * 100.0);
    }
}

// Where the close lies within Bollinger's bands.
void BarePercentB(const Fields& f, const IndSettingsFields& s, Out& o)
{
    double* b = o[0].data();
    const auto x = f.close;
    // Gives 0 at the lower band and 1 at the upper, without a clamp: with a middle of 50 and a dev
    // of 2, a close of 51 gives 0.75 and one of 55 gives 1.75. Bands without width give 0.
    BareBands(f, s.VAL_INDICATOR_PRCB_PERIOD, s.VAL_INDICATOR_PRCB_DEVIATION / 100.0,
              [b, x](int i, double mid, double dev) { b[i] = Div(x[i] - (mid - dev), (mid + dev) - (mid - dev)); });
}

struct Case {
    int kind;
    std::vector<int> series; // the series the bare loop writes, in its order
    void (*bare)(const Fields&, const IndSettingsFields&, Out&);
};

// The benchmark argument is an index into this table. It sits inside a function because
// CaseArguments needs it while the benchmarks are being registered, at static initialization. The
// order of each series list must follow the loop's o[0], o[1] and so on, or the comparison fails.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {STUDY_MACD, {37, 36, 38, 39}, BareMacd},
        {STUDY_TRIX, {20, 46}, BareTrix},
        {STUDY_PPO, {11, 48}, BarePpo},
        {STUDY_PVO, {12, 47}, BarePvo},
        {STUDY_KST, {7, 50}, BareKst},
        {STUDY_RSI, {16}, BareRsi},
        {STUDY_ATR, {0}, BareAtr},
        {STUDY_FSTO, {18, 33}, BareFastStochastic},
        {STUDY_SSTO, {19, 34}, BareSlowStochastic},
        {STUDY_GTR, {5, 49}, BareGator},
        {STUDY_DMI, {4, 40, 41, 42}, BareDmi},
        {STUDY_MFI, {9}, BareMfi},
        {STUDY_RBN, {25, 51, 52, 53, 54, 55, 56, 57}, BareRibbon},
        {STUDY_BW, {24}, BareBandwidth},
        {STUDY_WAD, {1, 44}, BareWad},
        {STUDY_CCI, {2}, BareCci},
        {STUDY_CMF, {3}, BareCmf},
        {STUDY_HVOL, {6}, BareHvol},
        {STUDY_MOM, {10, 43}, BareMomentum},
        {STUDY_OBV, {13}, BareObv},
        {STUDY_WPR, {14}, BareWilliamsR},
        {STUDY_ROC, {15}, BareRoc},
        {STUDY_SRSI, {17}, BareStochRsi},
        {STUDY_ULT, {21}, BareUltimate},
        {STUDY_PRCB, {23}, BarePercentB},
    };
    return cases;
}

// The study must stay declared before fields, which takes a pointer to its bars while being
// constructed. A copy of this struct would still point at the bars of the original.
struct Chart {
    qrn::bench::StudyChart study{100000, 0};
    Fields fields{study.bars};
};

// Built on first use and shared by every case, so the bars are made once and all kinds run over
// the same data.
Chart& BenchChart()
{
    static Chart chart;
    return chart;
}

// The calling thread's processor time: on a shared machine, time the core
// gives to other work does not count.
double ThreadSeconds()
{
    // Counts the calling thread alone; work handed to another thread would not show up in any of
    // the figures.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The three runs of each iteration, timed one after the other so that the
// machine's load falls alike on all three, and their mean times and ratios.
class SideBySide {
public:
    // kRuns is the number of runs, not a run itself: it sizes m_total and is the modulus for
    // turning the order.
    enum Run { kMarked, kSeriesOnly, kBare, kRuns };

    // Adds the run to its total and also returns its seconds, which the caller needs for the
    // marked run. The call through std::function falls inside the measured span for all three
    // alike.
    double Time(Run run, const std::function<void()>& body)
    {
        const double t0 = ThreadSeconds();
        body();
        const double seconds = ThreadSeconds() - t0;
        m_total[run] += seconds;
        return seconds;
    }

    void Report(benchmark::State& state) const
    {
        // Meant for after the loop, when the iteration count is final. The ratios divide the
        // totals directly, since the number of runs would cancel out.
        const double runs = static_cast<double>(state.iterations());
        state.counters["calc_ms"] = 1e3 * m_total[kMarked] / runs;
        state.counters["series_ms"] = 1e3 * m_total[kSeriesOnly] / runs;
        state.counters["bare_ms"] = 1e3 * m_total[kBare] / runs;
        state.counters["vs_bare"] = m_total[kMarked] / m_total[kBare];
        state.counters["marks_cost"] = m_total[kMarked] / m_total[kSeriesOnly];
    }

private:
    double m_total[kRuns] = {};
};

bool SameSeries(const std::vector<double>& a, const std::vector<double>& b)
{
    // Compares bytes, so 0.0 and -0.0 count as different although == calls them equal. The size
    // test comes first and keeps memcmp within both arrays.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void BM_CalcVersusBareLoop(benchmark::State& state)
{
    const Case& c = Cases()[static_cast<std::size_t>(state.range(0))];
    Chart& chart = BenchChart();
    std::unique_ptr<CP_IndSettings> ind = qrn::bench::FactoryInstance(c.kind);
    const indcalc::IndBars withMarks = chart.study.View();
    const indcalc::IndBars seriesOnly = chart.study.SeriesOnly();
    // Sized in full here because the loops write by index and do not grow their outputs.
    Out bare(c.series.size(), std::vector<double>(chart.study.bars.size(), 0.0));
    auto calc = [&](const indcalc::IndBars& view) { qrn::bench::RecomputeStudy(*ind, view, c.kind); };
    auto plain = [&] {
        c.bare(chart.fields, ind->m_settings, bare);
        // Together with the clobber below, this keeps the compiler from discarding the loop's
        // writes, whose results nobody reads during timing.
        benchmark::DoNotOptimize(bare[0].data());
        benchmark::ClobberMemory();
    };

    // One untimed run of each fills the series for the check and lets the loops allocate their
    // static scratch before anything is measured.
    calc(withMarks);
    plain();
    for (std::size_t k = 0; k < c.series.size(); ++k) {
        if (!SameSeries(ind->Series(c.series[k]), bare[k])) {
            state.SkipWithError("the bare loop does not give the calculator's values");
            return;
        }
    }

    // The order of the three runs turns each iteration, so that none always
    // follows the one that left the caches full of its own arrays.
    SideBySide times;
    int turn = 0;
    for (auto _ : state) {
        double marked = 0.0;
        for (int k = 0; k < SideBySide::kRuns; ++k) {
            // With turn = 1 the order is series only, bare, marked; after three iterations each
            // run has had every place once.
            switch ((turn + k) % SideBySide::kRuns) {
            case SideBySide::kMarked: marked = times.Time(SideBySide::kMarked, [&] { calc(withMarks); }); break;
            case SideBySide::kSeriesOnly: times.Time(SideBySide::kSeriesOnly, [&] { calc(seriesOnly); }); break;
            default: times.Time(SideBySide::kBare, plain); break;
            }
        }
        // Reports just the marked run, in seconds, as the iteration's time. UseManualTime at the
        // registration depends on this call in every iteration.
        state.SetIterationTime(marked);
        turn = (turn + 1) % SideBySide::kRuns;
    }
    times.Report(state);
    state.SetLabel(GetStudyShortName(c.kind));
}

// Adds one argument per entry of the table, so a new case is registered without any change here.
void CaseArguments(benchmark::internal::Benchmark* b)
{
    for (std::size_t k = 0; k < Cases().size(); ++k)
        b->Arg(static_cast<int>(k));
}

BENCHMARK(BM_CalcVersusBareLoop)->Apply(CaseArguments)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
