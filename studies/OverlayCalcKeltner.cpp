// Keltner bands: a middle line of typical prices with bands one range average
// (or a multiple of the average true range) away.
#include "studies/ChartPreferences.h"

#include <algorithm>
#include <memory>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "studies/OverlayCalcSupport.h"

namespace {

// Forms a middle line and a half-width for each bar and writes middle, middle plus width and
// middle minus width. The kind picks the averaging: 2 is exponential, 1 is weighted and any other
// value is a simple moving average. The width is the same average taken over the bars' high-low
// ranges, or a multiple of the average true range when which is 1. A null upper vector selects the
// stored settings and series, and only such a run updates progress and computed.
constexpr int kKeltnerMiddle = 8, kKeltnerUpper = 51, kKeltnerLower = 52;

// Rounds to single precision and back. The exponential averages pass through it at each step, so
// the rounding carries into later bars and removing it changes the drawn values.
double Single(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// Average true range of every bar from bar 0, smoothed as the user's default
// study settings say.
std::vector<double> AverageTrueRange(const OverlayBars& in, int atrPeriod)
{
    // The zeros remain if no settings object can be created, and bands that use this width then
    // fall onto the middle line.
    std::vector<double> atr(static_cast<std::size_t>(in.Count()), 0.0);
    std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
    if (!ind) return atr;
    indcalc::IndBars bars;
    bars.bars = in.bars;
    indcalc::CalcATR(*ind, bars, 0, std::max(1, atrPeriod), &atr);
    return atr;
}

} // namespace

void ChartPreferences::CalcKeltner(const OverlayBars& in, int start, int period, int kind, int which,
                                   int atrPeriod, double multiplier, std::vector<double>* upper,
                                   std::vector<double>* middle, std::vector<double>* lower)
{
    const bool own = upper == nullptr;
    const int n = in.Count();
    if (own) {
        start = progress[kKeltnerMiddle];
        period = VAL_OVERLAY_KLT_PERIOD;
        kind = VAL_OVERLAY_KLT_TYPE;
        which = VAL_OVERLAY_KLT_WHICH;
        atrPeriod = VAL_OVERLAY_KLT_PERIODATR;
        multiplier = VAL_OVERLAY_KLT_MULT;
        upper = &series[kKeltnerUpper];
        middle = &series[kKeltnerMiddle];
        lower = &series[kKeltnerLower];
    } else if (!middle || !lower) {
        return;
    }
    // At least 1, because the simple average divides by the period.
    period = std::max(1, period);
    // The exponential kind keeps no range average between runs, so it always
    // runs from bar 0.
    int s = kind == 2 ? 0 : std::clamp(start, 0, n);
    if (n == 0) s = 0;

    // Vectors are only lengthened here, so values before the start bar survive a resumed run.
    for (std::vector<double>* v : {middle, upper, lower})
        if (static_cast<int>(v->size()) < n) v->resize(static_cast<std::size_t>(n), 0.0);
    // Formed for the whole chart even when the run starts late, so that atr can be indexed by bar
    // number.
    const std::vector<double> atr = which == 1 && n > 0 ? AverageTrueRange(in, atrPeriod) : std::vector<double>();
    auto tp = [&](int j) { return (in.H(j) + in.L(j) + in.C(j)) / 3.0; };
    auto range = [&](int j) { return in.H(j) - in.L(j); };
    auto write = [&](int i, double m, double a) {
        const double w = which == 1 ? atr[static_cast<std::size_t>(i)] * multiplier : a;
        overlaycalc::Put(*middle, i, m);
        overlaycalc::Put(*upper, i, m + w);
        overlaycalc::Put(*lower, i, m - w);
    };

    if (kind == 2) {
        // With period 19 the factor is 2 / 20 = 0.1, and 0.9 of the previous average is kept.
        const float f = 2.0f / static_cast<float>(period + 1);
        const double keep = static_cast<double>(1.0f - f);
        double a = 0.0, m = 0.0;
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                // Bar 0 seeds both averages and is written directly, so its width is its own range
                // even when which is 1.
                a = range(0);
                m = tp(0);
                overlaycalc::Put(*middle, 0, m);
                overlaycalc::Put(*upper, 0, m + a);
                overlaycalc::Put(*lower, 0, m - a);
                continue;
            }
            a = Single(static_cast<double>(f) * range(i) + keep * a);
            m = Single(static_cast<double>(f) * tp(i) + keep * m);
            write(i, m, a);
        }
    } else if (kind == 1) {
        for (int i = s; i < n; ++i) {
            const int first = std::max(0, i - period + 1);
            double sa = 0.0, sm = 0.0, weights = 0.0;
            for (int j = first; j <= i; ++j) {
                // With period 3, bar 5 weighs bars 3, 4 and 5 by 3, 2 and 1. Bar 1 has only two
                // bars, weighed 3 and 2, and its sums are divided by 5.
                const double w = static_cast<double>(period - (j - first));
                sa += w * range(j);
                sm += w * tp(j);
                weights += w;
            }
            const double d = static_cast<double>(static_cast<float>(weights));
            write(i, overlaycalc::Ratio(sm, d), overlaycalc::Ratio(sa, d));
        }
    } else {
        double sa = 0.0, sm = 0.0;
        bool haveSum = false;
        for (int i = s; i < n; ++i) {
            // Bars up to and including the period's number repeat bar 0's values. With period 3
            // those are bars 0 to 3, and bar 4 is the first with an average of its own.
            if (i <= period) {
                write(i, tp(0), range(0));
                continue;
            }
            // The first averaged bar of a run sums its window afresh, as no sums are kept between
            // runs. With period 3, bar 4 sums bars 2 to 4, and bar 5 then adds itself and drops
            // bar 2.
            if (!haveSum) {
                sa = sm = 0.0;
                for (int j = i - period + 1; j <= i; ++j) {
                    sa += range(j);
                    sm += tp(j);
                }
                haveSum = true;
            } else {
                sa += range(i) - range(i - period);
                sm += tp(i) - tp(i - period);
            }
            write(i, sm / period, sa / period);
        }
    }
    if (!own) return;
    for (int id : {kKeltnerUpper, kKeltnerMiddle, kKeltnerLower}) {
        if (static_cast<int>(series[id].size()) > n) series[id].resize(static_cast<std::size_t>(n));
        computed[id] = true;
    }
    // The last bar is formed again by the next run of the kinds that resume.
    progress[kKeltnerMiddle] = std::max(0, static_cast<int>(series[kKeltnerMiddle].size()) - 1);
}
