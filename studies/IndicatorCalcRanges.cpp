// True range, Average True Range, Ultimate Oscillator, Rate Of Change and the
// Stochastic RSI.
#include "studies/IndicatorCalc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "studies/DoublePair.h"
#include "studies/IndSettings.h"
#include "studies/ScratchArray.h"

namespace indcalc {

namespace {

// Where scratch series of a run from p with lookback L begin: p - L, or p
// itself when that would lie before bar 0.
int ScratchStart(int p, int lookback)
{
    return p - lookback >= 0 ? p - lookback : p;
}

double TrueRangeAt(const IndBars& in, int i)
{
    const double previous = i == 0 ? in.C(0) : in.C(i - 1);
    return std::max({in.H(i) - in.L(i), std::fabs(in.H(i) - previous), std::fabs(previous - in.L(i))});
}

} // namespace

void CalcTrueRange(const IndBars& in, int start, std::vector<double>& out)
{
    const int n = in.Count();
    EnsureSize(out, n);
    for (int i = std::max(start, 0); i < n; ++i)
        out[i] = Finite(TrueRangeAt(in, i));
}

void CalcATR(CP_IndSettings& ind, const IndBars& in, int start, int period, std::vector<double>* out)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const bool ownSettings = out == nullptr;
    const int first = ownSettings ? StartOf(ind, STUDY_ATR, n) : std::clamp(start, 0, n);
    int length = ownSettings ? AtLeastOne(s.VAL_INDICATOR_PERIOD_ATR) : period;
    if (length != -1)
        length = AtLeastOne(length);
    const bool simple = s.VAL_INDICATOR_CALC_ATR == 0;

    std::vector<double>& values = ownSettings ? ind.Series(0) : *out;
    EnsureSize(values, n);
    studies::ScratchArray trArray(n, studies::ScratchArray::Unset{});
    std::vector<double>& tr = trArray.Get();
    CalcTrueRange(in, std::max(0, first - std::max(length, 0)), tr);

    // Wilder smoothing is seeded by the plain average only on a run from bar 0;
    // a later start continues from the stored value before it.
    bool seeding = first == 0;
    SlidingSum sum(tr.data());
    double* result = values.data();
    const double* range = tr.data();
    double previous = first > 0 && first < n ? result[first - 1] : 0.0;
    int i = first;
    // The plain true range while there are too few bars, and the averages
    // that seed or replace the smoothing.
    for (; i < n && (length == -1 || i < length || seeding || simple); ++i) {
        double value;
        if (length == -1 || i < length) {
            value = range[i];
        } else {
            value = sum.Sum(i - length, i) / (length + 1);
            seeding = false;
        }
        previous = Finite(value);
        result[i] = previous;
    }
    // Wilder smoothing.
    const double keep = static_cast<double>(length - 1), divisor = static_cast<double>(length);
    for (; i < n; ++i) {
        previous = KeepFinite((keep * previous + range[i]) / divisor);
        result[i] = previous;
    }
    if (!ownSettings)
        return;
    StoreLastIndex(ind, STUDY_ATR, values);
    ind.SetComputed(0, true);
}

void CalcROC(CP_IndSettings& ind, const IndBars& in, int start, int period, std::vector<double>* out)
{
    const int n = in.Count();
    const bool ownSettings = out == nullptr;
    const int first = ownSettings ? StartOf(ind, STUDY_ROC, n) : std::clamp(start, 0, n);
    const int length = AtLeastOne(ownSettings ? ind.m_settings.VAL_INDICATOR_PERIOD_ROC : period);
    std::vector<double>& values = ownSettings ? ind.Series(15) : *out;
    EnsureSize(values, n);
    for (int i = first; i < n; ++i) {
        if (i < length) {
            values[i] = 0.0;
            continue;
        }
        const double base = in.C(i - length);
        values[i] = SafeDiv(in.C(i) - base, base) * 100.0;
    }
    if (!ownSettings)
        return;
    StoreLastIndex(ind, STUDY_ROC, values);
    ind.SetComputed(15, true);
}

void CalcUltimateOscillator(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_ULT, n);
    int periods[3] = {AtLeastOne(s.VAL_INDICATOR_PERIOD1_ULT), AtLeastOne(s.VAL_INDICATOR_PERIOD2_ULT),
                      AtLeastOne(s.VAL_INDICATOR_PERIOD3_ULT)};
    std::sort(periods, periods + 3);
    const int shortest = periods[0], middle = periods[1], longest = periods[2];

    std::vector<double>& ult = ind.Series(21);
    EnsureSize(ult, n);
    const int scratch = ScratchStart(p, longest);
    studies::ScratchArray tr(n, p == 0), bp(n, p == 0);
    CalcTrueRange(in, scratch, tr.Get());
    for (int j = scratch; j < n; ++j) {
        const double previous = j == 0 ? in.C(0) : in.C(j - 1);
        bp[j] = in.C(j) - std::min(in.L(j), previous);
    }

    using Pair = double __attribute__((vector_size(16)));
    double* out = ult.data();
    const double* buying = bp.Data();
    const double* range = tr.Data();
    // The three windows' sums of buying pressure and true range, the short
    // and the middle ones side by side, two to a division.
    RunningSum bpShort(shortest), trShort(shortest), bpMiddle(middle), trMiddle(middle), bpLong(longest),
        trLong(longest);
    auto value = [&](int i, Pair bpSums, Pair trSums, double bpLongSum, double trLongSum) {
        const Pair q = bpSums / trSums;
        const Pair parts = FinitePair(q) * Pair{4.0, 2.0} / Pair{7.0, 7.0};
        const double longPart = KeepFiniteQuotient(bpLongSum, trLongSum) * 1.0 / 7.0;
        out[i] = KeepFinite((parts[0] + parts[1] + longPart) * 100.0);
    };
    if (p < n) {
        value(p, Pair{bpShort.StartAt(buying, p), bpMiddle.StartAt(buying, p)},
              Pair{trShort.StartAt(range, p), trMiddle.StartAt(range, p)}, bpLong.StartAt(buying, p),
              trLong.StartAt(range, p));
    }
    for (int i = p + 1; i < n; ++i) {
        value(i, Pair{bpShort.Step(buying, i), bpMiddle.Step(buying, i)},
              Pair{trShort.Step(range, i), trMiddle.Step(range, i)}, bpLong.Step(buying, i), trLong.Step(range, i));
    }

    SignalMarker marker(ind, in, STUDY_ULT, s.VAL_INDICATOR_SHOW_ARROWS_ULT);
    const double t1 = s.VAL_INDICATOR_THRESH_ULT[0], t2 = s.VAL_INDICATOR_THRESH_ULT[1];
    marker.MarkSpan(std::max(p, 1), n - 1, [=](auto at) { return LevelCrossing(at(out, -1), at(out), t1, t2); });
    StoreLastIndex(ind, STUDY_ULT, ult);
    ind.SetComputed(21, true);
}

namespace {

// The RSI's place between the low and the high of the bars before it, 0 to 1;
// in a flat window, 1 above it and 0 otherwise.
inline double StochRsiValue(double r, double high, double low)
{
    if (high == low)
        return r > low ? 1.0 : 0.0;
    return std::clamp(Finite((r - low) / (high - low)), 0.0, 1.0);
}

// StochRsiValue of two bars, from the raw extremes of the windows before
// them: the same steps lane by lane, without a branch, since a bar beyond the
// window before it (a new high or low) comes at random.
inline Pair StochRsiPair(Pair r, Pair rawHigh, Pair rawLow)
{
    const Pair high = MaxPair(rawHigh, Broadcast(0.0)); // std::max(0.0, high)
    const Pair low = MinPair(rawLow, Broadcast(1000.0)); // std::min(1000.0, low)
    const Pair place = FinitePair((r - low) / (high - low));
    const Pair clamped = MinPair(Broadcast(1.0), MaxPair(Broadcast(0.0), place));
    const Pair flat = KeepLanes(Broadcast(1.0), AsMask(r > low));
    return SelectLanes(AsMask(high == low), flat, clamped);
}

} // namespace

void CalcStochRSI(CP_IndSettings& ind, const IndBars& in, int rsiPeriod, int rsiSmoothing)
{
    const IndSettingsFields& s = ind.m_settings;
    if (rsiPeriod < 1)
        rsiPeriod = s.VAL_INDICATOR_PERIOD_SRSI_RSI;
    if (rsiSmoothing < 0)
        rsiSmoothing = s.VAL_INDICATOR_CALC_SRSI;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_SRSI, n);
    const int period = AtLeastOne(s.VAL_INDICATOR_PERIOD_SRSI);

    studies::ScratchArray rsiArray(n, studies::ScratchArray::Unset{});
    std::vector<double>& rsi = rsiArray.Get();
    CalcRSI(ind, in, ScratchStart(p, std::max(period, rsiPeriod)), rsiPeriod, rsiSmoothing, &rsi);
    EnsureSize(rsi, n);

    // Extremes of the N - 1 bars before each bar (the bar itself is left out).
    studies::ScratchArray highest(n, studies::ScratchArray::Unset{}), lowest(n, studies::ScratchArray::Unset{});
    const int window = period - 1;
    if (window >= 1 && n > 0) {
        auto at = [&](int j) { return rsi[static_cast<std::size_t>(j)]; };
        RollingExtremes(n, std::max(p - 1, 0), window, at, at, highest.Get(), lowest.Get());
    }

    std::vector<double>& srsi = ind.Series(17);
    EnsureSize(srsi, n);
    double* x = srsi.data();
    const double* values = rsi.data();
    const double* lows = lowest.Data();
    const double* highs = highest.Data();
    auto form = [&](int from, int end) {
        int i = from;
        for (; i < end && i < period; ++i)
            x[i] = values[i];
        if (window < 1) {
            for (; i < end; ++i)
                x[i] = StochRsiValue(values[i], 0.0, 1000.0);
            return;
        }
        for (; i + 1 < end; i += 2) {
            const Pair two = StochRsiPair(LoadPair(values, i), LoadPair(highs, i - 1), LoadPair(lows, i - 1));
            std::memcpy(x + i, &two, sizeof two);
        }
        if (i < end)
            x[i] = StochRsiValue(values[i], std::max(0.0, highs[i - 1]), std::min(1000.0, lows[i - 1]));
    };

    // A block of bars at a time, each block marked as soon as it is formed.
    SignalMarker marker(ind, in, STUDY_SRSI, s.VAL_INDICATOR_SHOW_ARROWS_SRSI);
    const double t1 = s.VAL_INDICATOR_THRESH_SRSI[0], t2 = s.VAL_INDICATOR_THRESH_SRSI[1];
    const int marked = std::max(p, 1);
    form(p, std::min(marked, n)); // bar 0, which has no mark
    marker.InBlocks(
        marked, n - 1, [=](auto at) { return LevelCrossing(100.0 * at(x, -1), 100.0 * at(x), t1, t2); }, form);
    StoreLastIndex(ind, STUDY_SRSI, srsi);
    ind.SetComputed(17, true);
}

} // namespace indcalc
