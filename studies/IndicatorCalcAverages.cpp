// Studies built on exponential averages kept in single precision: TRIX, the %
// Price Oscillator and the Know Sure Thing with its smoothing.
#include "studies/IndicatorCalc.h"

#include <algorithm>

#include "studies/DoublePair.h"
#include "studies/IndSettings.h"
#include "studies/ScratchArray.h"
#include "studies/OverlayMath.h"

namespace indcalc {

namespace {

// The bar that seeds the scratch averages of a run from p with lookback L:
// bar 0 on a first run, else bar p - L - 1 (p - 1 when p - L lies before bar
// 0). A restart whose seed would fall before bar 0 runs from bar 0 instead.
// Returns the seed bar and sets p to 0 when the run becomes a first run.
int SeedBar(int& p, int lookback)
{
    if (p == 0)
        return 0;
    const int l = p - lookback >= 0 ? lookback : 0;
    const int seed = p - l - 1;
    if (seed < 0) {
        p = 0;
        return 0;
    }
    return seed;
}

// next = a x value + (1 - a) x previous, rounded to single precision: only the
// factor a is a float; 1 - a and the step are formed in double.
double SingleStep(float a, double value, double previous)
{
    const double ad = static_cast<double>(a);
    return Single(ad * value + (1.0 - ad) * previous);
}

// The four rates of change of the close from start, in one pass over the
// bars, each exactly as CalcROC writes it.
void FourRatesOfChange(const IndBars& in, int start, const int periods[4], std::vector<double>* out[4])
{
    const int n = in.Count();
    const int first = std::clamp(start, 0, n);
    int length[4];
    double* o[4];
    for (int k = 0; k < 4; ++k) {
        EnsureSize(*out[k], n);
        length[k] = AtLeastOne(periods[k]);
        o[k] = out[k]->data();
    }
    for (int i = first; i < n; ++i) {
        const double c = in.C(i);
        for (int k = 0; k < 4; ++k) {
            if (i < length[k]) {
                o[k][i] = 0.0;
                continue;
            }
            const double base = in.C(i - length[k]);
            o[k][i] = SafeDiv(c - base, base) * 100.0;
        }
    }
}

} // namespace

void CalcTRIX(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    int p = StartOf(ind, STUDY_TRIX, n);
    const int period = AtLeastOne(s.VAL_INDICATOR_PERIOD_TRIX);
    const int signalPeriod = AtLeastOne(s.VAL_INDICATOR_SIGNAL_TRIX);
    const float a = SingleFactor(period);
    const float b = SingleFactor(signalPeriod);
    std::vector<double>& trixSeries = ind.Series(20);
    std::vector<double>& signalSeries = ind.Series(46);
    EnsureSize(trixSeries, n);
    EnsureSize(signalSeries, n);

    if (n > 0) {
        const int seed = SeedBar(p, 6 * std::max(period, signalPeriod));
        const PriceBar* bars = in.bars.data();
        double* trix = trixSeries.data();
        double* signal = signalSeries.data();
        // The seed is kept in single precision like every later average, so a
        // constant price leaves all three averages unchanged.
        double e1 = Single(bars[seed].GetCloseValue());
        double e2 = e1, e3 = e1;

        int first = p;
        if (p == 0) {
            trix[0] = 0.0;
            signal[0] = 0.0;
            first = 1;
        }
        // The signal line at the bar before the run's first bar.
        double sp = first < n ? signal[first - 1] : 0.0;
        SignalMarker marker(ind, in, STUDY_TRIX, s.VAL_INDICATOR_SHOW_ARROWS_TRIX);
        const bool histogram = s.VAL_INDICATOR_STYLE_TRIX == 0;
        // The three averages up to the run's first bar, then with the rate
        // and its signal line.
        const double ad = static_cast<double>(a), keep = 1.0 - ad;
        const double bd = static_cast<double>(b), keepSignal = 1.0 - bd;
        int i = seed + 1;
        for (; i < n && i < first; ++i) {
            e1 = Single(ad * bars[i].GetCloseValue() + keep * e1);
            e2 = Single(ad * e1 + keep * e2);
            e3 = Single(ad * e2 + keep * e3);
        }
        // Each block of bars marked as soon as it is formed.
        auto form = [&](int from, int end) {
            for (int j = from; j < end; ++j) {
                const double e3p = e3;
                e1 = Single(ad * bars[j].GetCloseValue() + keep * e1);
                e2 = Single(ad * e1 + keep * e2);
                e3 = Single(ad * e2 + keep * e3);
                const double x = KeepFiniteQuotient(e3 - e3p, e3) * 100.0;
                const double sig = KeepFinite(Single(bd * x + keepSignal * sp));
                trix[j] = x;
                signal[j] = sig;
                sp = sig;
            }
        };
        if (histogram) {
            // The histogram's arrows only below zero for a buy, above for a
            // sell (the line cannot cross both ways at once).
            marker.InBlocks(i, n - 1, [=](auto at) {
                const auto xp = at(trix, -1), x = at(trix);
                const auto cross = SignalLineCrossing(xp, x, at(signal, -1), at(signal));
                return Conditions{cross.buy & (x < 0.0) & (xp < 0.0), cross.sell & (x > 0.0) & (xp > 0.0)};
            }, form);
        } else {
            marker.InBlocks(i, n - 1, [=](auto at) {
                return SignalLineCrossing(at(trix, -1), at(trix), at(signal, -1), at(signal));
            }, form);
        }
    }
    StoreLastIndex(ind, STUDY_TRIX, trixSeries);
    ind.SetComputed(20, true);
    ind.SetComputed(46, true);
}

void CalcPPO(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    int p = StartOf(ind, STUDY_PPO, n);
    const int period1 = AtLeastOne(s.VAL_INDICATOR_PERIOD_PPO1);
    const int period2 = AtLeastOne(s.VAL_INDICATOR_PERIOD_PPO2);
    const float a1 = SingleFactor(period1);
    const float a2 = SingleFactor(period2);
    const float aT = SingleFactor(AtLeastOne(s.VAL_INDICATOR_PERIOD_PPOT));
    const int field = s.VAL_INDICATOR_COMP_PPO;
    std::vector<double>& ppoSeries = ind.Series(11);
    std::vector<double>& triggerSeries = ind.Series(48);
    EnsureSize(ppoSeries, n);
    EnsureSize(triggerSeries, n);
    if (n == 0) {
        StoreLastIndex(ind, STUDY_PPO, ppoSeries);
        ind.SetComputed(11, true);
        ind.SetComputed(48, true);
        return;
    }

    const int seed = SeedBar(p, 4 * std::max(period1, period2));
    double* ppo = ppoSeries.data();
    double* trigger = triggerSeries.data();
    int first = p;
    if (p == 0) {
        ppo[0] = 0.0;
        trigger[0] = ppo[0];
        first = 1;
    }
    SignalMarker marker(ind, in, STUDY_PPO, s.VAL_INDICATOR_SHOW_ARROWS_PPO);
    // The trigger at the bar before the run's first bar.
    double tp = first < n ? trigger[first - 1] : 0.0;
    // The two averages up to the run's first bar, then with the oscillator
    // and its trigger.
    const double a1d = static_cast<double>(a1), keep1 = 1.0 - a1d;
    const double a2d = static_cast<double>(a2), keep2 = 1.0 - a2d;
    const double aTd = static_cast<double>(aT), keepT = 1.0 - aTd;
    overlaymath::WithPriceField(field, [&](auto price) {
        const PriceBar* bars = in.bars.data();
        double e1 = price(bars[seed]);
        double e2 = e1;
        int i = seed + 1;
        for (; i < n && i < first; ++i) {
            const double x = price(bars[i]);
            e1 = Single(a1d * x + keep1 * e1);
            e2 = Single(a2d * x + keep2 * e2);
        }
        // Each block of bars marked as soon as it is formed.
        marker.InBlocks(
            i, n - 1,
            [=](auto at) { return SignalLineCrossing(at(ppo, -1), at(ppo), at(trigger, -1), at(trigger)); },
            [&](int from, int end) {
                for (int j = from; j < end; ++j) {
                    const double x = price(bars[j]);
                    e1 = Single(a1d * x + keep1 * e1);
                    e2 = Single(a2d * x + keep2 * e2);
                    const double v = KeepFiniteQuotient(e1 - e2, e1) * 100.0;
                    const double t = KeepFinite(Single(aTd * v + keepT * tp));
                    ppo[j] = v;
                    trigger[j] = t;
                    tp = t;
                }
            });
    });
    StoreLastIndex(ind, STUDY_PPO, ppoSeries);
    ind.SetComputed(11, true);
    ind.SetComputed(48, true);
}

void SmoothKST(const CP_IndSettings& ind, int start, int period, const std::vector<double>& in,
               std::vector<double>& out)
{
    const int size = static_cast<int>(in.size());
    const int a = AtLeastOne(period);
    start = std::clamp(start, 0, size);
    EnsureSize(out, size);
    if (size == 0)
        return;
    switch (ind.m_settings.VAL_INDICATOR_KST_TYPE) {
    case 1: // linearly weighted, the oldest element heaviest
        for (int e = start; e < size; ++e) {
            const int first = std::max(0, e - a + 1);
            double sum = 0.0, weights = 0.0;
            for (int j = first; j <= e; ++j) {
                const double w = static_cast<double>(a - (j - first));
                sum += w * in[j];
                weights += w;
            }
            out[e] = SafeDiv(sum, static_cast<double>(static_cast<float>(weights)));
        }
        break;
    case 2: { // exponential, restarting at start
        if (start >= size)
            break;
        const float f = SingleFactor(a);
        if (start > 0)
            out[start - 1] = in[start];
        out[start] = in[start];
        for (int i = start + 1; i < size; ++i)
            out[i] = Finite(SingleStep(f, in[i], out[i - 1]));
        break;
    }
    default: { // simple; the first element stands in while there are too few
        int e = start;
        for (; e < size && e <= a; ++e)
            out[e] = in[0];
        if (e >= size)
            break;
        if (a == 1) { // a window of one element is its element, summed afresh
            for (; e < size; ++e)
                out[e] = Finite((0.0 + in[e]) / a);
            break;
        }
        // The first full window summed in order, then each step adds the
        // element that enters and takes away the one that leaves.
        double sum = 0.0;
        for (int j = e - a + 1; j <= e; ++j)
            sum += in[j];
        out[e] = Finite(sum / a);
        for (++e; e < size; ++e) {
            sum += in[e];
            sum -= in[e - a];
            out[e] = Finite(sum / a);
        }
        break;
    }
    }
}

void CalcKST(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_KST, n);
    const int rocPeriods[4] = {AtLeastOne(s.VAL_INDICATOR_KST_ROCPERIOD1), AtLeastOne(s.VAL_INDICATOR_KST_ROCPERIOD2),
                               AtLeastOne(s.VAL_INDICATOR_KST_ROCPERIOD3), AtLeastOne(s.VAL_INDICATOR_KST_ROCPERIOD4)};
    const int smoothPeriods[4] = {AtLeastOne(s.VAL_INDICATOR_KST_PERIOD1), AtLeastOne(s.VAL_INDICATOR_KST_PERIOD2),
                                  AtLeastOne(s.VAL_INDICATOR_KST_PERIOD3), AtLeastOne(s.VAL_INDICATOR_KST_OFFSET4)};
    int lookback = 1;
    for (int k = 0; k < 4; ++k)
        lookback = std::max({lookback, rocPeriods[k], smoothPeriods[k]});
    lookback *= 2;
    const int scratch = p - lookback >= 0 ? p - lookback : p;

    std::vector<double>& kstSeries = ind.Series(7);
    std::vector<double>& triggerSeries = ind.Series(50);
    EnsureSize(kstSeries, n);
    EnsureSize(triggerSeries, n);
    double* kst = kstSeries.data();
    double* trigger = triggerSeries.data();
    const double f = static_cast<double>(SingleFactor(AtLeastOne(s.VAL_INDICATOR_KST_PERIOD_TRIG)));
    const double keepTrigger = 1.0 - f;
    SignalMarker marker(ind, in, STUDY_KST, s.VAL_INDICATOR_SHOW_ARROWS_KST);
    const bool line = s.VAL_INDICATOR_KST_DRAWN_TYPE != 0;
    // The trigger at the bar before the run.
    double sp = p > 0 && p < n ? trigger[p - 1] : 0.0;
    // Bar i's sum from the four smoothed rates and its trigger; the marks
    // follow the series in a pass of their own.
    auto emit = [&](int i, double m1, double m2, double m3, double m4) {
        const double x = KeepFinite((m1 + 2.0 * m2 + 3.0 * m3 + 4.0 * m4) / 10.0);
        kst[i] = x;
        const double sig = i == 0 ? x : KeepFinite(Single(f * x + keepTrigger * sp));
        trigger[i] = sig;
        sp = sig;
    };

    if (s.VAL_INDICATOR_KST_TYPE == 2) {
        // Exponential smoothing: one pass from the scratch start, each rate
        // and its average as FourRatesOfChange and SmoothFourExponentials
        // would store them.
        const PriceBar* bars = in.bars.data();
        int length[4];
        double factor[4], keep[4];
        double m[4] = {0.0, 0.0, 0.0, 0.0};
        int longest = 0;
        for (int k = 0; k < 4; ++k) {
            length[k] = AtLeastOne(rocPeriods[k]);
            factor[k] = static_cast<double>(SingleFactor(AtLeastOne(smoothPeriods[k])));
            keep[k] = 1.0 - factor[k];
            longest = std::max(longest, length[k]);
        }
        int i = scratch;
        // The seed bar and the bars where a rate still lacks its base.
        for (; i < n && (i == scratch || i < longest); ++i) {
            const double c = bars[i].GetCloseValue();
            for (int k = 0; k < 4; ++k) {
                double rate = 0.0;
                if (i >= length[k]) {
                    const double base = bars[i - length[k]].GetCloseValue();
                    rate = SafeDiv(c - base, base) * 100.0;
                }
                m[k] = i == scratch ? rate : Finite(Single(factor[k] * rate + keep[k] * m[k]));
            }
            if (i >= p)
                emit(i, m[0], m[1], m[2], m[3]);
        }
        // Every rate has its base: the four averages as straight chains, their
        // rates two to a division.
        const Pair f01 = {factor[0], factor[1]}, f23 = {factor[2], factor[3]};
        const Pair k01 = {keep[0], keep[1]}, k23 = {keep[2], keep[3]};
        const Pair hundred = {100.0, 100.0};
        // The averages carried as pairs: no lane is taken out or put back in
        // the chains.
        Pair m01 = {m[0], m[1]}, m23 = {m[2], m[3]};
        auto step = [&](int at) {
            const double c = bars[at].GetCloseValue();
            const Pair base01 = {bars[at - length[0]].GetCloseValue(), bars[at - length[1]].GetCloseValue()};
            const Pair base23 = {bars[at - length[2]].GetCloseValue(), bars[at - length[3]].GetCloseValue()};
            const Pair c2 = {c, c};
            const Pair r01 = FinitePair((c2 - base01) / base01) * hundred;
            const Pair r23 = FinitePair((c2 - base23) / base23) * hundred;
            m01 = KeepFinitePair(SinglePair(f01 * r01 + k01 * m01));
            m23 = KeepFinitePair(SinglePair(f23 * r23 + k23 * m23));
        };
        for (; i < n && i < p; ++i)
            step(i);
        for (; i < n; ++i) {
            step(i);
            emit(i, m01[0], m01[1], m23[0], m23[1]);
        }
    } else {
        const studies::ScratchArray::Unset unset;
        studies::ScratchArray r1(n, unset), r2(n, unset), r3(n, unset), r4(n, unset);
        studies::ScratchArray m1(n, unset), m2(n, unset), m3(n, unset), m4(n, unset);
        std::vector<double>* rocs[4] = {&r1.Get(), &r2.Get(), &r3.Get(), &r4.Get()};
        std::vector<double>* smoothed[4] = {&m1.Get(), &m2.Get(), &m3.Get(), &m4.Get()};
        for (int k = 0; k < 4; ++k)
            if (scratch > 0) // elements before the run's start read as 0
                rocs[k]->assign(static_cast<std::size_t>(n), 0.0);
        FourRatesOfChange(in, scratch, rocPeriods, rocs);
        for (int k = 0; k < 4; ++k)
            SmoothKST(ind, scratch, smoothPeriods[k], *rocs[k], *smoothed[k]);
        for (int i = p; i < n; ++i)
            emit(i, m1[i], m2[i], m3[i], m4[i]);
    }
    // The marks in a pass of their own, two bars at a time.
    if (line) {
        marker.MarkSpan(std::max(p, 1), n - 1, [kst, trigger](auto at) {
            return SignalLineCrossing(at(kst, -1), at(kst), at(trigger, -1), at(trigger));
        });
    } else {
        marker.MarkSpan(std::max(p, 1), n - 1, [kst, trigger](auto at) {
            const auto xp = at(kst, -1), x = at(kst), sp = at(trigger, -1), sig = at(trigger);
            return Conditions{(x > sig) & (x < 0.0) & (sp > xp), (x < sig) & (x > 0.0) & (sp < xp)};
        });
    }
    StoreLastIndex(ind, STUDY_KST, kstSeries);
    ind.SetComputed(7, true);
    ind.SetComputed(50, true);
}

} // namespace indcalc
