// Volume studies: % Volume Oscillator, On Balance Volume, money-flow volume,
// Chaikin Money Flow and the Money Flow Index.
#include "studies/IndicatorCalc.h"

#include <algorithm>

#include "studies/IndSettings.h"
#include "studies/ScratchArray.h"

namespace indcalc {

namespace {

} // namespace

void CalcPVO(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    int p = StartOf(ind, STUDY_PVO, n);
    const int period1 = AtLeastOne(s.VAL_INDICATOR_PERIOD_PVO1);
    const int period2 = AtLeastOne(s.VAL_INDICATOR_PERIOD_PVO2);
    const float a1 = SingleFactor(period1);
    const float a2 = SingleFactor(period2);
    const float a3 = SingleFactor(AtLeastOne(s.VAL_INDICATOR_PERIOD_PVO3));
    std::vector<double>& pvoSeries = ind.Series(12);
    std::vector<double>& signalSeries = ind.Series(47);
    EnsureSize(pvoSeries, n);
    EnsureSize(signalSeries, n);

    if (n > 0) {
        // Seed bar: 0 on a first run, else p - L - 1; a restart whose seed would
        // lie before bar 0 runs from bar 0.
        int seed = 0;
        if (p > 0) {
            const int lookback = std::max(period1, period2);
            seed = p - (p - lookback >= 0 ? lookback : 0) - 1;
            if (seed < 0)
                seed = p = 0;
        }
        const PriceBar* bars = in.bars.data();
        double* pvo = pvoSeries.data();
        double* signal = signalSeries.data();
        const double keep1 = 1.0 - static_cast<double>(a1);
        const double keep2 = 1.0 - static_cast<double>(a2);
        const double a3d = static_cast<double>(a3);
        const double keep3 = 1.0 - a3d;
        SignalMarker marker(ind, in, STUDY_PVO, s.VAL_INDICATOR_SHOW_ARROWS_PVO);
        double e1 = static_cast<double>(bars[seed].GetVolumeValue());
        double e2 = e1;
        // The signal at the bar before the run.
        double sp = p > 0 && p < n ? signal[p - 1] : 0.0;
        // The two averages (the products formed in single precision, the
        // sums in double) up to the run's first bar, then with the
        // oscillator and its signal.
        auto volumeAt = [bars](int at) {
            return static_cast<float>(static_cast<double>(bars[at].GetVolumeValue()));
        };
        int i = seed + 1;
        for (; i < n && i < p; ++i) {
            const float v = volumeAt(i);
            e1 = static_cast<double>(a1 * v) + keep1 * e1;
            e2 = static_cast<double>(a2 * v) + keep2 * e2;
        }
        if (p == 0) { // bar 0 is the seed: its signal is its own value
            const double x = SafeDiv(e1 - e2, e1) * 100.0;
            pvo[0] = signal[0] = sp = x;
        }
        // Each block of bars marked as soon as it is formed.
        marker.InBlocks(
            i, n - 1,
            [=](auto at) { return SignalLineCrossing(at(pvo, -1), at(pvo), at(signal, -1), at(signal)); },
            [&](int from, int end) {
                for (int j = from; j < end; ++j) {
                    const float v = volumeAt(j);
                    e1 = static_cast<double>(a1 * v) + keep1 * e1;
                    e2 = static_cast<double>(a2 * v) + keep2 * e2;
                    const double x = KeepFiniteQuotient(e1 - e2, e1) * 100.0;
                    const double sig = KeepFinite(Single(a3d * x + keep3 * sp));
                    pvo[j] = x;
                    signal[j] = sig;
                    sp = sig;
                }
            });
    }
    StoreLastIndex(ind, STUDY_PVO, pvoSeries);
    ind.SetComputed(12, true);
    ind.SetComputed(47, true);
}

void CalcOBV(CP_IndSettings& ind, const IndBars& in)
{
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_OBV, n);
    std::vector<double>& obv = ind.Series(13);
    EnsureSize(obv, n);
    int first = p;
    if (p == 0 && n > 0) {
        obv[0] = in.V(0);
        first = 1;
    }
    // The running value in a local; each bar's step chosen without a branch
    // (a rising or falling close is a coin toss to the predictor): v - x is
    // v + (-x) exactly, and adding 0 leaves the value (never -0) as it is.
    double* out = obv.data();
    const PriceBar* bars = in.bars.data();
    double value = first > 0 && first < n ? out[first - 1] : 0.0;
    for (int i = first; i < n; ++i) {
        const double c = bars[i].GetCloseValue(), before = bars[i - 1].GetCloseValue();
        const double v = static_cast<double>(bars[i].GetVolumeValue());
        value = KeepFinite(value + (c > before ? v : (c < before ? -v : 0.0)));
        out[i] = value;
    }
    StoreLastIndex(ind, STUDY_OBV, obv);
    ind.SetComputed(13, true);
}

void CalcMoneyFlowVolume(const IndBars& in, int start, std::vector<double>& out)
{
    const int n = in.Count();
    EnsureSize(out, n);
    for (int i = std::max(start, 0); i < n; ++i) {
        const double c = in.C(i), h = in.H(i), l = in.L(i);
        out[i] = SafeDiv((c - l) - (h - c), h - l) * in.V(i);
        out[i] = Finite(out[i]);
    }
}

void CalcCMF(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_CMF, n);
    const int period = AtLeastOne(s.VAL_INDICATOR_PERIOD_CMF);
    const int scratch = p - period >= 0 ? p - period : p;
    // Each bar's money-flow volume and volume kept for the bar that leaves
    // the window later; a run from bar 0 writes every element, a later one
    // reads 0 before its scratch start.
    studies::ScratchArray mfv(n, p == 0), volume(n, p == 0);
    double* flows = mfv.Data();
    double* volumes = volume.Data();
    const PriceBar* bars = in.bars.data();
    auto keep = [&](int i) {
        const double c = bars[i].GetCloseValue(), h = bars[i].GetHighValue(), l = bars[i].GetLowValue();
        const double v = static_cast<double>(bars[i].GetVolumeValue());
        flows[i] = Finite(SafeDiv((c - l) - (h - c), h - l) * v);
        volumes[i] = v;
    };
    for (int i = scratch; i < p && i < n; ++i)
        keep(i);

    std::vector<double>& cmf = ind.Series(3);
    EnsureSize(cmf, n);
    double* out = cmf.data();
    SignalMarker marker(ind, in, STUDY_CMF, s.VAL_INDICATOR_SHOW_ARROWS_CMF);
    if (p < n) {
        // The window sums as a sliding sum forms them (RunningSum), with
        // each bar's values in the same pass, a block of bars at a time, each
        // block marked as soon as it is formed.
        keep(p);
        RunningSum flowSum(period), volumeSum(period);
        out[p] = SafeDiv(flowSum.StartAt(flows, p), volumeSum.StartAt(volumes, p));
        auto conditions = [out](auto at) {
            const auto x = at(out), prev = at(out, -1);
            return Conditions{(x > 0.0) & (prev < 0.0), (x < 0.0) & (prev > 0.0)};
        };
        marker.MarkSpan(std::max(p, 1), p, conditions);
        marker.InBlocks(p + 1, n - 1, conditions, [&](int from, int end) {
            for (int i = from; i < end; ++i) {
                keep(i);
                const double flow = flowSum.Step(flows, i);
                const double total = volumeSum.Step(volumes, i);
                out[i] = SafeDiv(flow, total);
            }
        });
    }
    StoreLastIndex(ind, STUDY_CMF, cmf);
    ind.SetComputed(3, true);
}

void CalcMFI(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_MFI, n);
    const int period = AtLeastOne(s.VAL_INDICATOR_PERIOD_MFI);
    const int scratch = period >= p ? p : p - (period + 1);

    // Typical prices split into rising (at or above the one before) and
    // falling steps; volume does not enter.
    // Each step is written to both arrays (0 in the other one), without a
    // branch: rises and falls come at random. A run from bar 0 writes every
    // element; a later one reads 0 before its scratch start.
    studies::ScratchArray rising(n, scratch == 0), falling(n, scratch == 0);
    double* up = rising.Data();
    double* down = falling.Data();
    const PriceBar* bars = in.bars.data();
    auto typical = [bars](int i) {
        return (bars[i].GetHighValue() + bars[i].GetLowValue() + bars[i].GetCloseValue()) / 3.0;
    };
    double previousTp = 0.0;
    auto split = [&](int i) {
        const double tp = typical(i);
        const double before = i == 0 ? tp : (i == scratch ? 0.0 : previousTp);
        const bool rises = tp >= before;
        up[i] = rises ? tp : 0.0;
        down[i] = rises ? 0.0 : tp;
        previousTp = tp;
    };
    // The steps before the run's first bar, then each bar's step with its
    // window sums and the index in one pass: the sums are formed as a
    // sliding sum forms them (the first window afresh, then one addition
    // and, once the window is full, one subtraction).
    for (int i = scratch; i < p && i < n; ++i)
        split(i);
    std::vector<double>& mfi = ind.Series(9);
    EnsureSize(mfi, n);
    double* index = mfi.data();
    if (p < n) {
        split(p);
        RunningSum positive(period), negative(period);
        double pos = positive.StartAt(up, p), neg = negative.StartAt(down, p);
        for (int i = p;;) {
            const double ratio = SafeDiv(pos, neg);
            index[i] = Finite(100.0 - SafeDiv(100.0, 1.0 + ratio));
            if (++i >= n)
                break;
            split(i);
            pos = positive.Step(up, i);
            neg = negative.Step(down, i);
        }
    }

    SignalMarker marker(ind, in, STUDY_MFI, s.VAL_INDICATOR_SHOW_ARROWS_MFI);
    const double t1 = s.VAL_INDICATOR_THRESH_MFI[0], t2 = s.VAL_INDICATOR_THRESH_MFI[1];
    marker.MarkSpan(std::max(p, 1), n - 1, [=](auto at) { return LevelCrossing(at(index, -1), at(index), t1, t2); });
    StoreLastIndex(ind, STUDY_MFI, mfi);
    ind.SetComputed(9, true);
}

} // namespace indcalc
