// Studies built on exponential averages kept in single precision: TRIX, the %
// Price Oscillator and the Know Sure Thing with its smoothing.
#include "studies/IndicatorCalc.h"

#include <algorithm>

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

// The exponential smoothing of SmoothKST for the four rates of change at
// once: the four chains step side by side, each exactly as SmoothKST steps it.
void SmoothFourExponentials(int start, const int periods[4], std::vector<double>* in[4], std::vector<double>* out[4])
{
    const int size = static_cast<int>(in[0]->size());
    start = std::clamp(start, 0, size);
    for (int k = 0; k < 4; ++k)
        EnsureSize(*out[k], size);
    if (start >= size)
        return;
    float f[4];
    const double* x[4];
    double* o[4];
    for (int k = 0; k < 4; ++k) {
        f[k] = SingleFactor(AtLeastOne(periods[k]));
        x[k] = in[k]->data();
        o[k] = out[k]->data();
        if (start > 0)
            o[k][start - 1] = x[k][start];
        o[k][start] = x[k][start];
    }
    for (int i = start + 1; i < size; ++i)
        for (int k = 0; k < 4; ++k)
            o[k][i] = Finite(SingleStep(f[k], x[k][i], o[k][i - 1]));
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
    std::vector<double>& trix = ind.Series(20);
    std::vector<double>& signal = ind.Series(46);
    EnsureSize(trix, n);
    EnsureSize(signal, n);

    if (n > 0) {
        const int seed = SeedBar(p, 6 * std::max(period, signalPeriod));
        studies::ScratchArray e1(n, studies::ScratchArray::Unset{}), e2(n, studies::ScratchArray::Unset{}), e3(n, studies::ScratchArray::Unset{});
        // The seed is kept in single precision like every later average, so a
        // constant price leaves all three averages unchanged.
        e1[seed] = e2[seed] = e3[seed] = Single(in.C(seed));

        int first = p;
        if (p == 0) {
            trix[0] = 0.0;
            signal[0] = 0.0;
            first = 1;
        }
        SignalMarker marker(ind, in, STUDY_TRIX, s.VAL_INDICATOR_SHOW_ARROWS_TRIX);
        const bool histogram = s.VAL_INDICATOR_STYLE_TRIX == 0;
        // One pass: the three averages of each bar, then (from the run's
        // first bar) the rate, its signal line and the bar's mark.
        for (int i = seed + 1; i < n; ++i) {
            e1[i] = SingleStep(a, in.C(i), e1[i - 1]);
            e2[i] = SingleStep(a, e1[i], e2[i - 1]);
            e3[i] = SingleStep(a, e2[i], e3[i - 1]);
            if (i < first)
                continue;
            trix[i] = SafeDiv(e3[i] - e3[i - 1], e3[i]) * 100.0;
            signal[i] = Finite(SingleStep(b, trix[i], signal[i - 1]));
            int direction = SignalLineCross(trix[i - 1], trix[i], signal[i - 1], signal[i]);
            if (histogram && direction == kBuy && !(trix[i] < 0.0 && trix[i - 1] < 0.0))
                direction = kNoSignal;
            if (histogram && direction == kSell && !(trix[i] > 0.0 && trix[i - 1] > 0.0))
                direction = kNoSignal;
            marker.Mark(i, direction);
        }
    }
    StoreLastIndex(ind, STUDY_TRIX, trix);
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
    std::vector<double>& ppo = ind.Series(11);
    std::vector<double>& trigger = ind.Series(48);
    EnsureSize(ppo, n);
    EnsureSize(trigger, n);

    if (n > 0) {
        const int seed = SeedBar(p, 4 * std::max(period1, period2));
        studies::ScratchArray e1(n, studies::ScratchArray::Unset{}), e2(n, studies::ScratchArray::Unset{});
        e1[seed] = e2[seed] = overlaymath::PriceField(in.bars[seed], field);
        for (int i = seed + 1; i < n; ++i) {
            const double x = overlaymath::PriceField(in.bars[i], field);
            e1[i] = SingleStep(a1, x, e1[i - 1]);
            e2[i] = SingleStep(a2, x, e2[i - 1]);
        }
        int first = p;
        if (p == 0) {
            ppo[0] = 0.0;
            trigger[0] = ppo[0];
            first = 1;
        }
        for (int i = first; i < n; ++i) {
            ppo[i] = SafeDiv(e1[i] - e2[i], e1[i]) * 100.0;
            trigger[i] = Finite(SingleStep(aT, ppo[i], trigger[i - 1]));
        }
    }

    SignalMarker marker(ind, in, STUDY_PPO, s.VAL_INDICATOR_SHOW_ARROWS_PPO);
    for (int i = std::max(p, 1); i < n; ++i)
        marker.Mark(i, SignalLineCross(ppo[i - 1], ppo[i], trigger[i - 1], trigger[i]));
    StoreLastIndex(ind, STUDY_PPO, ppo);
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
    const int rocPeriods[4] = {s.VAL_INDICATOR_KST_ROCPERIOD1, s.VAL_INDICATOR_KST_ROCPERIOD2,
                               s.VAL_INDICATOR_KST_ROCPERIOD3, s.VAL_INDICATOR_KST_ROCPERIOD4};
    const int smoothPeriods[4] = {s.VAL_INDICATOR_KST_PERIOD1, s.VAL_INDICATOR_KST_PERIOD2,
                                  s.VAL_INDICATOR_KST_PERIOD3, s.VAL_INDICATOR_KST_OFFSET4};
    int lookback = 1;
    for (int k = 0; k < 4; ++k)
        lookback = std::max({lookback, rocPeriods[k], smoothPeriods[k]});
    lookback *= 2;
    const int scratch = p - lookback >= 0 ? p - lookback : p;

    const studies::ScratchArray::Unset unset;
    studies::ScratchArray r1(n, unset), r2(n, unset), r3(n, unset), r4(n, unset);
    studies::ScratchArray m1(n, unset), m2(n, unset), m3(n, unset), m4(n, unset);
    std::vector<double>* rocs[4] = {&r1.Get(), &r2.Get(), &r3.Get(), &r4.Get()};
    std::vector<double>* smoothed[4] = {&m1.Get(), &m2.Get(), &m3.Get(), &m4.Get()};
    for (int k = 0; k < 4; ++k)
        if (scratch > 0) // elements before the run's start read as 0
            rocs[k]->assign(static_cast<std::size_t>(n), 0.0);
    FourRatesOfChange(in, scratch, rocPeriods, rocs);
    if (s.VAL_INDICATOR_KST_TYPE == 2) {
        SmoothFourExponentials(scratch, smoothPeriods, rocs, smoothed);
    } else {
        for (int k = 0; k < 4; ++k)
            SmoothKST(ind, scratch, smoothPeriods[k], *rocs[k], *smoothed[k]);
    }

    std::vector<double>& kst = ind.Series(7);
    std::vector<double>& trigger = ind.Series(50);
    EnsureSize(kst, n);
    EnsureSize(trigger, n);
    const double f = static_cast<double>(SingleFactor(AtLeastOne(s.VAL_INDICATOR_KST_PERIOD_TRIG)));
    SignalMarker marker(ind, in, STUDY_KST, s.VAL_INDICATOR_SHOW_ARROWS_KST);
    const bool line = s.VAL_INDICATOR_KST_DRAWN_TYPE != 0;
    // One pass: the sum, its trigger and the bar's mark.
    for (int i = p; i < n; ++i) {
        kst[i] = Finite((m1[i] + 2.0 * m2[i] + 3.0 * m3[i] + 4.0 * m4[i]) / 10.0);
        if (i == 0) {
            trigger[0] = kst[0];
            continue;
        }
        trigger[i] = Finite(Single(f * kst[i] + (1.0 - f) * trigger[i - 1]));
        const double x = kst[i], xp = kst[i - 1], sig = trigger[i], sp = trigger[i - 1];
        int direction;
        if (line)
            direction = SignalLineCross(xp, x, sp, sig);
        else if (x > sig && x < 0.0 && sp > xp)
            direction = kBuy;
        else if (x < sig && x > 0.0 && sp < xp)
            direction = kSell;
        else
            direction = kNoSignal;
        marker.Mark(i, direction);
    }
    StoreLastIndex(ind, STUDY_KST, kst);
    ind.SetComputed(7, true);
    ind.SetComputed(50, true);
}

} // namespace indcalc
