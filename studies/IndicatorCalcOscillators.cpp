// Oscillators and directional movement: Williams' Accumulation / Distribution,
// Commodity Channel Index, Directional Movement, Historic Volatility, MACD,
// Momentum, Williams' %R, RSI and the fast and slow stochastics.
#include "studies/IndicatorCalc.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "studies/DoublePair.h"
#include "studies/WindowSums.h"
#include "studies/IndSettings.h"
#include "studies/ScratchArray.h"

namespace indcalc {

namespace {

// Mean of x over bars i - d + 1 to i, where a bar before 0 counts as x[i].
double PaddedMean(const std::vector<double>& x, int i, int d, SlidingSum& sum)
{
    const int first = std::max(0, i - d + 1);
    const double total = sum.Sum(first, i) + static_cast<double>(std::max(0, d - 1 - i)) * x[i];
    return total / static_cast<double>(d);
}

// Stochastic smoothing rule of mode 0: ((d - 1) x previous + x) / d.
double ExponentialStep(double previous, double x, int d)
{
    return ((d - 1) * previous + x) / d;
}

// %K crossing %D: up below the upper threshold t2, down above the lower one t1.
template <typename At>
auto StochasticCrossing(At at, const double* ks, const double* ds, double t1, double t2)
{
    const auto kPrev = at(ks, -1), k = at(ks), dPrev = at(ds, -1), d = at(ds);
    return Conditions{(dPrev >= kPrev) & (k > d) & (k < t2) & (d < t2), (dPrev <= kPrev) & (k < d) & (k > t1) & (d > t1)};
}

// %K of one bar from its window's extremes: where the close lies within the
// window's range, 0 for a flat window.
double RawK(double close, double high, double low)
{
    const double range = high - low;
    return range == 0.0 ? 0.0 : Finite(100.0 * (close - low) / range);
}

// %K of bars first to n - 1 over period k.
void StochasticK(const IndBars& in, int first, int k, std::vector<double>& out)
{
    const int n = in.Count();
    studies::ScratchArray hh(n, studies::ScratchArray::Unset{}), ll(n, studies::ScratchArray::Unset{});
    RollingHighLow(in, first, k, hh.Get(), ll.Get());
    EnsureSize(out, n);
    for (int i = first; i < n; ++i)
        out[i] = RawK(in.C(i), hh[i], ll[i]);
}


} // namespace

void CalcWAD(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_WAD, n);
    std::vector<double>& line = ind.Series(1);
    EnsureSize(line, n);
    // The running value in a local; each bar's step chosen without a branch
    // (a rising or falling close is a coin toss to the predictor): v - x is
    // v + (c - h) exactly, and adding 0 leaves the value (never -0) as it is.
    double* w = line.data();
    const PriceBar* bars = in.bars.data();
    double value = p > 0 ? w[p - 1] : 0.0;
    auto formLine = [&](int from, int end) {
        for (int i = from; i < end; ++i) {
            if (i == 0) {
                w[0] = value = 0.0;
                continue;
            }
            const double c = bars[i].GetCloseValue(), before = bars[i - 1].GetCloseValue();
            const double rise = c - bars[i].GetLowValue(), fall = c - bars[i].GetHighValue();
            value = KeepFinite(value + (c > before ? rise : (c < before ? fall : 0.0)));
            w[i] = value;
        }
    };
    if (!s.BOOL_INDICATOR_SHOW_ADMA) {
        formLine(p, n);
    } else {
        // The line and its average (the mean of the bars before each bar)
        // a block at a time, each block marked as soon as it is formed.
        std::vector<double>& averageSeries = ind.Series(44);
        EnsureSize(averageSeries, n);
        double* a = averageSeries.data();
        MeansOfBarsBefore means(p, AtLeastOne(s.VAL_INDICATOR_PERIOD_ADMA));
        auto form = [&](int from, int end) {
            formLine(from, end);
            means.Fill(w, end, a);
        };
        SignalMarker marker(ind, in, STUDY_WAD, s.VAL_INDICATOR_SHOW_ARROWS_AD);
        const int first = std::max(p, 1);
        form(p, std::min(first, n)); // bar 0, which has no mark
        marker.InBlocks(first, n - 1, [a, w](auto at) {
            const auto ap = at(a, -1), x = at(a), wp = at(w, -1), y = at(w);
            return Conditions{(ap >= wp) & (x < y), (ap <= wp) & (x > y)};
        }, form);
        ind.SetComputed(44, true);
    }
    StoreLastIndex(ind, STUDY_WAD, line);
    ind.SetComputed(1, true);
}

namespace {

// The CCI of two bars from their typical prices, averages and mean
// deviations, as one bar's steps take them: 0 for a flat window or a divisor
// of 0, a non-finite quotient 0, the result clamped to -300 to 300.
inline Pair CciPair(Pair typical, Pair average, Pair deviation)
{
    const Pair zero = Broadcast(0.0);
    const Pair divisor = Broadcast(0.015) * deviation;
    const LaneMask divides = AsMask(deviation != zero) & AsMask(divisor != zero);
    const Pair v = KeepLanes(FinitePair((typical - average) / divisor), divides);
    return MinPair(Broadcast(300.0), MaxPair(Broadcast(-300.0), v)); // std::clamp(v, -300.0, 300.0)
}

} // namespace

void CalcCCI(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_CCI, n);
    const int period = AtLeastOne(s.VAL_INDICATOR_PERIOD_CCI);
    std::vector<double>& cci = ind.Series(2);
    EnsureSize(cci, n);

    studies::ScratchArray tp(n, studies::ScratchArray::Unset{});
    for (int i = std::max(0, p - period); i < n; ++i)
        tp[i] = (in.H(i) + in.L(i) + in.C(i)) / 3.0;

    SlidingSum sum(tp.Data());
    const double* typical = tp.Data();
    double* out = cci.data();
    auto value = [&](int i, double average, double deviation) {
        const double v = deviation == 0.0 ? 0.0 : SafeDiv(typical[i] - average, 0.015 * deviation);
        out[i] = std::clamp(v, -300.0, 300.0);
    };
    int i = p;
    // Windows still short of the period, one bar at a time.
    for (; i < n && i < period - 1; ++i) {
        const double average = sum.Sum(0, i) / period;
        value(i, average, WindowSum(AbsoluteDeviation{}, typical, 0, i, average) / period);
    }
    // Full windows four bars at a time, then two: bar i in the low lane
    // and i + 1 in the high one of a pair, each lane summing its terms in
    // the order one bar alone would.
    // The divisions and the clamp lane by lane as well.
    const Pair periods = Broadcast(period);
    auto valuePair = [&](int at, Pair average, Pair deviations) {
        const Pair v = CciPair(LoadPair(typical, at), average, deviations / periods);
        std::memcpy(out + at, &v, sizeof v);
    };
    for (; i + 3 < n; i += 4) {
        const double s0 = sum.Sum(i - period + 1, i);
        const double s1 = sum.Sum(i - period + 2, i + 1);
        const double s2 = sum.Sum(i - period + 3, i + 2);
        const double s3 = sum.Sum(i - period + 4, i + 3);
        const Pair averageLow = Pair{s0, s1} / periods, averageHigh = Pair{s2, s3} / periods;
        Pair low, high;
        WindowSumQuad(AbsoluteDeviation{}, typical, i - period + 1, period, averageLow, averageHigh, low, high);
        valuePair(i, averageLow, low);
        valuePair(i + 2, averageHigh, high);
    }
    for (; i + 1 < n; i += 2) {
        const double s0 = sum.Sum(i - period + 1, i);
        const double s1 = sum.Sum(i - period + 2, i + 1);
        const Pair average = Pair{s0, s1} / periods;
        valuePair(i, average, WindowSumPair(AbsoluteDeviation{}, typical, i - period + 1, period, average));
    }
    for (; i < n; ++i) {
        const int first = i - period + 1;
        const double average = sum.Sum(first, i) / period;
        value(i, average, WindowSum(AbsoluteDeviation{}, typical, first, i, average) / period);
    }

    SignalMarker marker(ind, in, STUDY_CCI, s.VAL_INDICATOR_SHOW_ARROWS_CCI);
    const double t1 = s.VAL_INDICATOR_THRESH_CCI[0];
    const double t2 = s.VAL_INDICATOR_THRESH_CCI[1];
    const bool levels = s.VAL_INDICATOR_TYPE_CCI == 1;
    if (levels) {
        marker.MarkSpan(std::max(p, 1), n - 1, [=](auto at) { return LevelCrossing(at(out, -1), at(out), t1, t2); });
    } else {
        marker.MarkSpan(std::max(p, 1), n - 1, [=](auto at) {
            const auto x = at(out), y = at(out, -1);
            return Conditions{(y <= 0.0) & (x > 0.0), (y >= 0.0) & (x < 0.0)};
        });
    }
    // The CCI keeps its count, not its last index.
    ind.SetProgress(STUDY_CCI, static_cast<int>(cci.size()));
    ind.SetComputed(2, true);
}

namespace {

// Arrow filters of the directional movement; the pending direction and its
// trigger price carry from bar to bar within one run.
struct DmiArrows {
    int pending = kNoSignal;
    double trigger = 0.0;
};

// The direction in which the lines cross between bars j - 1 and j, tested
// without branches: their order changes at random, a crossing is rare.
inline int DmiCross(const double* plus, const double* minus, int j)
{
    return Direction((minus[j - 1] >= plus[j - 1]) & (plus[j] > minus[j]),
                     (minus[j - 1] <= plus[j - 1]) & (plus[j] < minus[j]));
}

// The arrow of bar j, given the lines' crossing there.
int DmiSignal(const IndSettingsFields& s, const IndBars& in, const std::vector<double>& plus,
              const std::vector<double>& minus, const std::vector<double>& adx, int j, int cross, DmiArrows& state)
{
    int signal = kNoSignal;
    if (cross != kNoSignal) [[unlikely]] {
        signal = state.pending = cross;
        state.trigger = cross == kBuy ? in.H(j) : in.L(j);
        if (s.BOOL_INDICATOR_TREND_DMI && !(adx[j] > s.VAL_INDICATOR_THRESH_DMI[0] / 100.0))
            signal = state.pending = kNoSignal;
        if (s.BOOL_INDICATOR_TURNPT_DMI) {
            // The lines taken as straight between bars j - 1 and j.
            const double a = plus[j] - plus[j - 1];
            const double b = minus[j] - minus[j - 1];
            const double x = SafeDiv(b - a + plus[j] - minus[j], b - a);
            const double level = plus[j] + a * (x - 1.0);
            const double adxThere = adx[j - 1] + (adx[j] - adx[j - 1]) * x;
            if (!(adxThere > level))
                signal = state.pending = kNoSignal;
        }
        if (s.BOOL_INDICATOR_XPT_DMI)
            signal = kNoSignal;
        return signal;
    }
    if (s.BOOL_INDICATOR_XPT_DMI && state.pending != kNoSignal) {
        if (state.pending == kBuy && in.H(j) > state.trigger) {
            state.pending = kNoSignal;
            return kBuy;
        }
        if (state.pending == kSell && in.L(j) < state.trigger) {
            state.pending = kNoSignal;
            return kSell;
        }
    }
    return kNoSignal;
}

} // namespace

void CalcDMI(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_DMI, n);
    const int period = AtLeastOne(s.VAL_INDICATOR_PERIOD_DMI);
    const int adxPeriod = AtLeastOne(s.VAL_INDICATOR_PERIOD_DMIADX);
    std::vector<double>& dx = ind.Series(4);
    std::vector<double>& plus = ind.Series(40);
    std::vector<double>& minus = ind.Series(41);
    std::vector<double>& adx = ind.Series(42);
    if (n > 0) {
        EnsureSize(dx, n);
        EnsureSize(plus, n);
        EnsureSize(minus, n);
        EnsureSize(adx, n);
        dx[0] = plus[0] = minus[0] = adx[0] = 0.0;
    }

    // Smoothed sums of the true range and the directional movements, always
    // from bar 0.
    const PriceBar* bars = in.bars.data();
    double* dxOut = dx.data();
    double* plusOut = plus.data();
    double* minusOut = minus.data();
    double* adxOut = adx.data();
    double sTR = 0.0;
    Pair directional = {0.0, 0.0}; // the smoothed sums of the plus and the minus movement
    const Pair periods = {static_cast<double>(period), static_cast<double>(period)};
    double adxPrevious = p > 0 && p < n ? adxOut[p - 1] : 0.0;
    double hp = 0.0, lp = 0.0, cp = 0.0; // the bar before
    // The smoothed sums and the two indicators of bar j (stored from the
    // run's first bar on).
    auto lines = [&](int j) {
        const double h = bars[j].GetHighValue(), l = bars[j].GetLowValue(), c = bars[j].GetCloseValue();
        if (j == 0) {
            sTR = h - l;
        } else {
            const double tr = std::max({std::fabs(h - l), std::fabs(h - cp), std::fabs(l - cp)});
            sTR = sTR - sTR / period + tr;
            // The two directional sums side by side, one division for both.
            // Their moves are chosen without a branch (which way a bar moves
            // further is a coin toss): the move up max(h - hp, 0) counts
            // where it exceeds the move down max(lp - l, 0), and the other way
            // round, 0 otherwise.
            const Pair zero = {0.0, 0.0};
            const Pair raw = {h - hp, lp - l};
            const Pair upDown = KeepLanes(raw, ~AsMask(raw < zero));
            const Pair moves = KeepLanes(upDown, AsMask(upDown > SwapLanes(upDown)));
            directional = directional - directional / periods + moves;
        }
        hp = h;
        lp = l;
        cp = c;
        if (j < p)
            return;
        double diPlus = 0.0, diMinus = 0.0;
        if (sTR > 0.0) {
            const Pair di = directional / sTR;
            diPlus = KeepFinite(di[0]);
            diMinus = KeepFinite(di[1]);
        }
        plusOut[j] = diPlus;
        minusOut[j] = diMinus;
    };
    // The movement index of bar j from its stored indicators, and its average.
    auto average = [&](int j) {
        const double diPlus = plusOut[j], diMinus = minusOut[j];
        const double x = diPlus + diMinus > 0.0 ? Finite(std::fabs(diPlus - diMinus) / (diPlus + diMinus)) : 0.0;
        double a;
        if (j <= 1)
            a = 0.0;
        else if (adxPeriod < 2)
            a = x;
        else
            a = ((adxPeriod - 1) * adxPrevious + x) / adxPeriod;
        dxOut[j] = x;
        adxOut[j] = a;
        adxPrevious = a;
    };
    // Three chains each wait on a division every bar: the two smoothed sums
    // and the average. The sums run kDmiLead bars ahead of the average, so
    // that one loop advances all three side by side where each bar's
    // average would otherwise wait for its own bar's sums.
    constexpr int kDmiLead = 8;
    int ahead = 0; // the next bar of the sums
    for (; ahead < n && ahead < p + kDmiLead; ++ahead)
        lines(ahead);
    auto form = [&](int from, int end) {
        for (int j = from; j < end; ++j) {
            if (ahead < n) [[likely]]
                lines(ahead++);
            average(j);
        }
    };

    // The marks of each block follow it. The arrow filters carry state from
    // bar to bar: every bar is asked, in order, whenever arrows are on. Most
    // bars neither cross nor wait for a pending crossing's price: those are
    // told apart in line.
    SignalMarker marker(ind, in, STUDY_DMI, s.VAL_INDICATOR_SHOW_ARROWS_DMI);
    DmiArrows state;
    const bool arrows = marker.ArrowsOn();
    const bool afterCrossing = s.BOOL_INDICATOR_XPT_DMI;
    auto direction = [&](int j) {
        if (!arrows)
            return kNoSignal;
        const int cross = DmiCross(plusOut, minusOut, j);
        if (cross == kNoSignal && !(afterCrossing && state.pending != kNoSignal)) [[likely]]
            return kNoSignal;
        return DmiSignal(s, in, plus, minus, adx, j, cross, state);
    };
    // Two bars at a time where the lines cross at neither and no crossing
    // waits for its price.
    auto quiet = [&](TwoBars at) {
        const Lanes pp = at(plusOut, -1), x = at(plusOut), mp = at(minusOut, -1), y = at(minusOut);
        const LaneMask crossing = ((mp >= pp) & (x > y)) | ((mp <= pp) & (x < y));
        return ((crossing[0] | crossing[1]) == 0) & !(afterCrossing && state.pending != kNoSignal);
    };
    // Without the turning-point and the crossing-price filters an arrow is
    // the crossing itself, kept where the average shows a trend when that
    // filter is on: the arrows of a block are then formed side by side.
    const bool plain = !s.BOOL_INDICATOR_TURNPT_DMI && !afterCrossing;
    const bool trend = s.BOOL_INDICATOR_TREND_DMI;
    const double trendLevel = s.VAL_INDICATOR_THRESH_DMI[0] / 100.0;
    auto crossing = [=](auto at) {
        const auto pp = at(plusOut, -1), x = at(plusOut), mp = at(minusOut, -1), y = at(minusOut);
        return Conditions{(mp >= pp) & (x > y), (mp <= pp) & (x < y)};
    };
    auto trending = [=](auto at) {
        const auto c = crossing(at);
        const auto strong = at(adxOut) > trendLevel;
        return Conditions{c.buy & strong, c.sell & strong};
    };
    const int marked = std::max(p, 1);
    form(p, std::min(marked, n)); // bar 0, which has no mark
    for (int b = marked; b < n;) {
        const int e = MarkBlockEnd(b, n);
        form(b, e);
        if (!plain)
            marker.MarkSparse(b, e - 1, quiet, direction);
        else if (trend)
            marker.MarkSpan(b, e - 1, trending);
        else
            marker.MarkSpan(b, e - 1, crossing);
        b = e;
    }

    ind.SetProgress(STUDY_DMI, static_cast<int>(dx.size()) - 1 < 0 ? 0 : static_cast<int>(dx.size()) - 1);
    for (int id : {4, 40, 41, 42})
        ind.SetComputed(id, true);
}

namespace {

// The spread of the returns r over the window of period bars ending at each
// bar from from to n, four bars at a time, each bar's sum of squares formed
// in the order a single bar's loop forms it.
void HvolSpread(const double* r, const double* means, int from, int n, int period, double year, double* out)
{
    auto spread = [=](Pair squares) {
        return SqrtPair(squares / Broadcast(period - 1)) * Broadcast(year);
    };
    int j = from;
    for (; j + 3 < n; j += 4) {
        Pair low, high;
        WindowSumQuad(SquaredDeviation{}, r, j - period + 1, period, LoadPair(means, j), LoadPair(means, j + 2), low,
                      high);
        const Pair a = spread(low), b = spread(high);
        out[j] = Finite(a[0]);
        out[j + 1] = Finite(a[1]);
        out[j + 2] = Finite(b[0]);
        out[j + 3] = Finite(b[1]);
    }
    for (; j < n; ++j) {
        const double squares = WindowSum(SquaredDeviation{}, r, j - period + 1, j, means[j]);
        out[j] = Finite(std::sqrt(squares / (period - 1)) * year);
    }
}

} // namespace

void CalcHVOL(CP_IndSettings& ind, const IndBars& in)
{
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_HVOL, n);
    const int period = AtLeastOne(ind.m_settings.VAL_INDICATOR_PERIOD_HVOL);
    std::vector<double>& hvol = ind.Series(6);
    EnsureSize(hvol, n);

    static const double kYear = std::sqrt(262.0);
    const int from = std::max(p, period);
    double* out = hvol.data();
    for (int j = p; j < std::min(from, n); ++j)
        out[j] = 0.0; // the window is not full yet
    if (period < 2) {
        for (int j = from; j < n; ++j)
            out[j] = 0.0; // a one-bar window has no spread
    }
    const bool spread = period >= 2 && from < n;

    // The log returns, and once a window is full the mean of the window: the
    // running sum's chain overlaps the logarithms.
    studies::ScratchArray r(n, studies::ScratchArray::Unset{});
    studies::ScratchArray means(spread ? n : 0, studies::ScratchArray::Unset{});
    SlidingSum sum(r.Data());
    for (int i = std::max(0, p - period); i < n; ++i) {
        if (i == 0) {
            r[0] = 1.0;
            continue;
        }
        const double previous = in.C(i - 1) == 0.0 ? 1.0 : in.C(i - 1);
        const double ratio = in.C(i) / previous;
        r[i] = ratio > 0.0 ? Finite(std::log(ratio)) : 0.0;
        if (spread && i >= from)
            means[i] = sum.Sum(i - period + 1, i) / period;
    }
    if (spread)
        HvolSpread(r.Data(), means.Data(), from, n, period, kYear, out);
    StoreLastIndex(ind, STUDY_HVOL, hvol);
    ind.SetComputed(6, true);
}

namespace {

// The MACD's arrow conditions from the compared pair at the bar before and
// at the bar (the line and its trigger, or the histogram and its average):
// with the trigger shown, crossings on the far side of zero; without, the
// first of the pair turning through zero.
template <typename At>
auto MacdCrossing(At at, const double* xs, const double* ys)
{
    const auto xp = at(xs, -1), x = at(xs), yp = at(ys, -1), y = at(ys);
    return Conditions{(yp >= xp) & (x > y) & (y < 0.0), (xp >= yp) & (y > x) & (y > 0.0)};
}

template <typename At>
auto MacdTurn(At at, const double* xs)
{
    const auto xp = at(xs, -1), x = at(xs);
    return Conditions{(x > 0.0) & (xp < 0.0), (x < 0.0) & (xp > 0.0)};
}

} // namespace

void CalcMACD(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_MACD, n);
    const double kFast = 2.0 / (AtLeastOne(s.VAL_INDICATOR_PERIOD_MACD1) + 1);
    const double kSlow = 2.0 / (AtLeastOne(s.VAL_INDICATOR_PERIOD_MACD2) + 1);
    const double kTrigger = 2.0 / (AtLeastOne(s.VAL_INDICATOR_PERIOD_MACDT) + 1);
    std::vector<double>& triggerSeries = ind.Series(36);
    std::vector<double>& lineSeries = ind.Series(37);
    std::vector<double>& histogramSeries = ind.Series(38);
    std::vector<double>& averageSeries = ind.Series(39);
    const std::size_t triggerSize = triggerSeries.size();
    const std::size_t averageSize = averageSeries.size();
    for (std::vector<double>* v : {&triggerSeries, &lineSeries, &histogramSeries, &averageSeries})
        EnsureSize(*v, n);

    const bool extraSmoothing = s.VAL_INDICATOR_CALC_MACD == 1;
    const bool withTrigger = s.BOOL_INDICATOR_SHOW_TRIG_MACD;
    SignalMarker marker(ind, in, STUDY_MACD, s.VAL_INDICATOR_SHOW_ARROWS_MACD);
    const PriceBar* bars = in.bars.data();
    double* trigger = triggerSeries.data();
    double* line = lineSeries.data();
    double* histogram = histogramSeries.data();
    double* average = averageSeries.data();
    // The compared pair: the line and its trigger, or the histogram and its
    // average.
    const double* xs = extraSmoothing ? line : histogram;
    const double* ys = extraSmoothing ? trigger : average;

    // The two averages of the close run from bar 0 up to the run's first bar.
    double fast = 0.0, slow = 0.0;
    for (int i = 0; i < p; ++i) {
        const double c = bars[i].GetCloseValue();
        fast = i == 0 ? c : fast + kFast * (c - fast);
        slow = i == 0 ? c : slow + kSlow * (c - slow);
    }
    // The values at the bar before the run, as stored; the trigger and the
    // histogram's average start afresh at bar 0, and at the run's first bar
    // when the series held nothing there before.
    double tp = 0.0, ap = 0.0;
    if (p > 0 && p < n) {
        tp = trigger[p - 1];
        ap = average[p - 1];
    }
    // Bar i of the run; the trigger and the average start afresh where
    // seeded, which only the run's first bar can be.
    auto bar = [&](int i, bool seedTrigger, bool seedAverage) {
        const double c = bars[i].GetCloseValue();
        fast = i == 0 ? c : fast + kFast * (c - fast);
        slow = i == 0 ? c : slow + kSlow * (c - slow);
        const double l = KeepFinite(fast - slow);
        const double t = seedTrigger ? l : KeepFinite(tp + kTrigger * (l - tp));
        const double h = l - t;
        const double a = seedAverage ? h : KeepFinite(ap + kTrigger * (h - ap));
        line[i] = l;
        trigger[i] = t;
        histogram[i] = h;
        average[i] = a;
        tp = t;
        ap = a;
    };
    int i = p;
    if (i < n) {
        bar(i, i == 0 || triggerSize < static_cast<std::size_t>(i), i == 0 || averageSize < static_cast<std::size_t>(i));
        ++i;
    }
    auto form = [&](int from, int end) {
        for (int j = from; j < end; ++j) {
            const double c = bars[j].GetCloseValue();
            fast = fast + kFast * (c - fast);
            slow = slow + kSlow * (c - slow);
            const double l = KeepFinite(fast - slow);
            const double t = KeepFinite(tp + kTrigger * (l - tp));
            const double h = l - t;
            const double a = KeepFinite(ap + kTrigger * (h - ap));
            line[j] = l;
            trigger[j] = t;
            histogram[j] = h;
            average[j] = a;
            tp = t;
            ap = a;
        }
    };
    // The run's first bar, formed above, is marked on its own; every later
    // bar (no seed, and bar 0 lies behind) with its block.
    auto run = [&](auto conditions) {
        marker.MarkSpan(std::max(p, 1), i - 1, conditions);
        marker.InBlocks(i, n - 1, conditions, form);
    };
    if (withTrigger)
        run([=](auto at) { return MacdCrossing(at, xs, ys); });
    else
        run([=](auto at) { return MacdTurn(at, xs); });

    StoreLastIndex(ind, STUDY_MACD, averageSeries);
    for (int id : {36, 37, 38, 39})
        ind.SetComputed(id, true);
}

void CalcMomentum(CP_IndSettings& ind, const IndBars& in, int start, int period, std::vector<double>* out)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const bool ownSettings = period <= 0;
    const int first = ownSettings ? StartOf(ind, STUDY_MOM, n) : std::clamp(start, 0, n);
    const int length = ownSettings ? AtLeastOne(s.VAL_INDICATOR_PERIOD_MOM) : period;

    std::vector<double>& momentum = (out != nullptr && !ownSettings) ? *out : ind.Series(10);
    EnsureSize(momentum, n);
    const PriceBar* bars = in.bars.data();
    double* values = momentum.data();
    auto value = [bars, length](int i) {
        return Finite(bars[i].GetCloseValue() - bars[std::max(i - length, 0)].GetCloseValue());
    };
    if (out != nullptr && !ownSettings) {
        for (int i = first; i < n; ++i)
            values[i] = value(i);
        return;
    }

    // The momentum and its average (the mean of the bars before each bar)
    // in one loop, a block at a time, each block marked as soon as it is
    // formed. The average's sum is formed as MeansOfBarsBefore forms it
    // (RunningSum: the first window afresh, then one addition and, once the
    // window is full, one subtraction), held in a local while the loop runs.
    std::vector<double>& averageSeries = ind.Series(43);
    EnsureSize(averageSeries, n);
    double* average = averageSeries.data();
    const int d = AtLeastOne(s.VAL_INDICATOR_PERIOD_MOMMA);
    double runningTotal = 0.0;
    bool started = false;
    auto form = [&](int from, int end) {
        double total = runningTotal;
        int i = from;
        if (i == 0 && i < end) {
            values[0] = value(0);
            average[i++] = 0.0; // no bars before bar 0
        }
        if (!started && i < end) {
            values[i] = value(i);
            total = 0.0;
            for (int j = std::max(i - d, 0); j < i; ++j)
                total += values[j];
            average[i] = Finite(total / (i < d ? i : d));
            started = true;
            ++i;
        }
        for (; i < end; ++i) {
            values[i] = value(i);
            if (d == 1) {
                total = 0.0 + values[i - 1];
            } else {
                total += values[i - 1];
                if (i - 1 >= d)
                    total -= values[i - 1 - d];
            }
            average[i] = Finite(total / (i < d ? i : d));
        }
        runningTotal = total;
    };
    SignalMarker marker(ind, in, STUDY_MOM, s.VAL_INDICATOR_SHOW_ARROWS_MOM);
    const int marked = std::max(first, 1);
    form(first, std::min(marked, n)); // bar 0, which has no mark
    const double* m = values;
    const double* a = average;
    if (s.BOOL_INDICATOR_SHOW_MOMMA) {
        marker.InBlocks(marked, n - 1, [m, a](auto at) {
            const auto mp = at(m, -1), x = at(m), ap = at(a, -1), y = at(a);
            return Conditions{(ap >= mp) & (x > y) & (y < 0.0), (mp >= ap) & (y > x) & (y > 0.0)};
        }, form);
    } else {
        marker.InBlocks(marked, n - 1, [m](auto at) {
            const auto mp = at(m, -1), x = at(m);
            return Conditions{(x > 0.0) & (mp <= 0.0), (x < 0.0) & (mp >= 0.0)};
        }, form);
    }
    StoreLastIndex(ind, STUDY_MOM, momentum);
    ind.SetComputed(10, true);
    ind.SetComputed(43, true);
}

void CalcWilliamsR(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_WPR, n);
    const int period = AtLeastOne(s.VAL_INDICATOR_PERIOD_PRCR);
    const bool updated = s.VAL_INDICATOR_CALC_PRCR != 0;
    std::vector<double>& wpr = ind.Series(14);
    EnsureSize(wpr, n);
    studies::ScratchArray hh(n, studies::ScratchArray::Unset{}), ll(n, studies::ScratchArray::Unset{});
    RollingHighLow(in, p, period, hh.Get(), ll.Get());
    double* r = wpr.data();
    const double* high = hh.Data();
    const double* low = ll.Data();
    const PriceBar* bars = in.bars.data();
    auto form = [&](int from, int end) {
        for (int i = from; i < end; ++i) {
            const double c = bars[i].GetCloseValue();
            const double numerator = updated ? c - low[i] : high[i] - c;
            const double range = high[i] - low[i];
            r[i] = (numerator == 0.0 || range == 0.0) ? 0.0 : Finite(-100.0 * numerator / range);
        }
    };

    // A block of bars at a time, each block marked as soon as it is formed,
    // on the scale that runs from 0 at the bottom of the range: -%R for the
    // updated formula, %R + 100 for the original one.
    SignalMarker marker(ind, in, STUDY_WPR, s.VAL_INDICATOR_SHOW_ARROWS_PRCR);
    const double t1 = s.VAL_INDICATOR_THRESH_PRCR[0], t2 = s.VAL_INDICATOR_THRESH_PRCR[1];
    const int marked = std::max(p, 1);
    form(p, std::min(marked, n)); // bar 0, which has no mark
    if (updated)
        marker.InBlocks(marked, n - 1, [=](auto at) { return LevelCrossing(-at(r, -1), -at(r), t1, t2); }, form);
    else
        marker.InBlocks(
            marked, n - 1, [=](auto at) { return LevelCrossing(at(r, -1) + 100.0, at(r) + 100.0, t1, t2); }, form);
    StoreLastIndex(ind, STUDY_WPR, wpr);
    ind.SetComputed(14, true);
}

namespace {

// Running averages of gains and losses by smoothing kind: 0 exponential,
// 1 simple (a sum over the last min(period, i) bars divided by the period),
// 2 Wilder's; any other kind leaves both at 0, so the RSI reads 1. Hands each
// bar's value to emit(i, value) as it is formed.
// -d where d <= 0 (a fall, or no move: -0.0), else +0.0, chosen by a mask:
// a close's direction is as likely up as down, so a branch on it is
// mispredicted every other bar.
inline double FallOf(double d)
{
    const std::uint64_t keep = d <= 0.0 ? ~std::uint64_t{0} : 0;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(-d) & keep);
}

template <typename Emit>
void ComputeRsi(const IndBars& in, int period, int smoothing, Emit emit)
{
    const int n = in.Count();
    const PriceBar* bars = in.bars.data();
    auto ratio = [](double g, double q) { return g + q == 0.0 ? 1.0 : Finite(g / (g + q)); };
    if (smoothing == 1) {
        studies::ScratchArray gain(n, studies::ScratchArray::Unset{}), loss(n, studies::ScratchArray::Unset{});
        if (n > 0)
            gain[0] = loss[0] = 0.0;
        for (int i = 1; i < n; ++i) {
            const double d = bars[i].GetCloseValue() - bars[i - 1].GetCloseValue();
            gain[i] = d > 0.0 ? d : 0.0;
            loss[i] = FallOf(d);
        }
        SlidingSum gains(gain.Data());
        SlidingSum losses(loss.Data());
        for (int i = 0; i < n; ++i) {
            const int m = std::min(period, i);
            emit(i, ratio(gains.Sum(i - m + 1, i) / period, losses.Sum(i - m + 1, i) / period));
        }
        return;
    }
    if (smoothing != 0 && smoothing != 2) {
        for (int i = 0; i < n; ++i)
            emit(i, ratio(0.0, 0.0));
        return;
    }
    const double k = 2.0 / (period + 1);
    double g = 0.0, q = 0.0;
    double previous = n > 0 ? bars[0].GetCloseValue() : 0.0;
    for (int i = 0; i < n; ++i) {
        double up = 0.0, down = 0.0;
        if (i > 0) {
            const double c = bars[i].GetCloseValue();
            const double d = c - previous;
            previous = c;
            up = d > 0.0 ? d : 0.0;
            down = FallOf(d);
        }
        if (smoothing == 0) {
            g = (1.0 - k) * g + k * up;
            q = (1.0 - k) * q + k * down;
        } else {
            g += (up - g) / period;
            q += (down - q) / period;
        }
        emit(i, ratio(g, q));
    }
}

} // namespace

void CalcRSI(CP_IndSettings& ind, const IndBars& in, int /*start*/, int period, int smoothing,
             std::vector<double>* out)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    if (out != nullptr) {
        EnsureSize(*out, n);
        double* values = out->data();
        ComputeRsi(in, AtLeastOne(period), smoothing, [values](int i, double v) { values[i] = v; });
        return;
    }
    std::vector<double>& rsiSeries = ind.Series(16);
    EnsureSize(rsiSeries, n);
    double* rsi = rsiSeries.data();
    SignalMarker marker(ind, in, STUDY_RSI, s.VAL_INDICATOR_SHOW_ARROWS_RSI);
    const double t1 = s.VAL_INDICATOR_THRESH_RSI[0], t2 = s.VAL_INDICATOR_THRESH_RSI[1];
    // The series first, then the marks: no call sits in the loop of the
    // running averages, so they stay in registers.
    ComputeRsi(in, AtLeastOne(s.VAL_INDICATOR_PERIOD_RSI), s.VAL_INDICATOR_CALC_RSI,
               [rsi](int i, double v) { rsi[i] = v; });
    marker.MarkSpan(1, n - 1, [=](auto at) { return LevelCrossing(100.0 * at(rsi, -1), 100.0 * at(rsi), t1, t2); });
    StoreLastIndex(ind, STUDY_RSI, rsiSeries);
    ind.SetComputed(16, true);
}

void CalcFastStochastic(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int mode = s.VAL_INDICATOR_CALC_FSTO;
    const int start = mode != 0 ? StartOf(ind, STUDY_FSTO, n) : 0;
    const int kPeriod = AtLeastOne(s.VAL_INDICATOR_PERIOD_FSTO);
    int dPeriod = AtLeastOne(s.VAL_INDICATOR_SMOOTHING_FSTO);
    std::vector<double>& kSeries = ind.Series(18);
    std::vector<double>& dSeries = ind.Series(33);
    if (mode != 0) {
        StochasticK(in, start, kPeriod, kSeries);
    } else {
        EnsureSize(kSeries, n);
    }
    EnsureSize(dSeries, n);
    double* k = kSeries.data();
    double* d = dSeries.data();
    SignalMarker marker(ind, in, STUDY_FSTO, s.VAL_INDICATOR_SHOW_ARROWS_FSTO);
    const double t1 = s.VAL_INDICATOR_THRESH_FSTO[0], t2 = s.VAL_INDICATOR_THRESH_FSTO[1];
    // %D of each bar, then the marks.
    if (mode != 0) {
        SlidingSum sum(kSeries.data());
        for (int i = start; i < n; ++i)
            d[i] = PaddedMean(kSeries, i, dPeriod, sum);
    } else {
        // %K and %D in one loop from bar 0: the work of %K overlaps the
        // chain of %D, whose every step waits on a division.
        dPeriod = std::max(dPeriod, 2);
        studies::ScratchArray hh(n, studies::ScratchArray::Unset{}), ll(n, studies::ScratchArray::Unset{});
        RollingHighLow(in, 0, kPeriod, hh.Get(), ll.Get());
        const PriceBar* bars = in.bars.data();
        const double* high = hh.Data();
        const double* low = ll.Data();
        double dp = n > 0 ? RawK(bars[0].GetCloseValue(), high[0], low[0]) : 0.0;
        for (int i = 0; i < n; ++i) {
            const double kv = RawK(bars[i].GetCloseValue(), high[i], low[i]);
            k[i] = kv;
            const double v = ExponentialStep(dp, kv, dPeriod);
            d[i] = v;
            dp = v;
        }
    }
    // The marks after the series: no call sits in the loop of %D.
    marker.MarkSpan(std::max(mode != 0 ? start : 0, 1), n - 1,
                    [=](auto at) { return StochasticCrossing(at, k, d, t1, t2); });
    StoreLastIndex(ind, STUDY_FSTO, kSeries);
    ind.SetComputed(18, true);
    ind.SetComputed(33, true);
}

void CalcSlowStochastic(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int mode = s.VAL_INDICATOR_CALC_SSTO;
    studies::ScratchArray rawArray(n, studies::ScratchArray::Unset{});
    studies::ScratchArray hh(n, studies::ScratchArray::Unset{}), ll(n, studies::ScratchArray::Unset{});
    RollingHighLow(in, 0, AtLeastOne(s.VAL_INDICATOR_PERIOD_SSTO), hh.Get(), ll.Get());
    const PriceBar* bars = in.bars.data();
    const double* high = hh.Data();
    const double* low = ll.Data();
    double* raw = rawArray.Data();
    std::vector<double>& kSeries = ind.Series(19);
    std::vector<double>& dSeries = ind.Series(34);
    const int kSmoothing = AtLeastOne(s.VAL_INDICATOR_KSMOOTHING_SSTO);
    const int dSmoothing = AtLeastOne(s.VAL_INDICATOR_DSMOOTHING_SSTO);
    EnsureSize(kSeries, n);
    EnsureSize(dSeries, n);
    double* k = kSeries.data();
    double* d = dSeries.data();
    SignalMarker marker(ind, in, STUDY_SSTO, s.VAL_INDICATOR_SHOW_ARROWS_SSTO);
    const double t1 = s.VAL_INDICATOR_THRESH_SSTO[0], t2 = s.VAL_INDICATOR_THRESH_SSTO[1];
    // %K smoothed from the raw values and %D from %K (mode not 0: a padded
    // mean over the smoothing; 0: the exponential step, the value itself for
    // a smoothing of 1), then the marks in a pass of their own.
    // The raw %K of each bar is formed in the same loop.
    if (mode != 0) {
        RunningSum rawSum(kSmoothing), kSum(dSmoothing);
        for (int i = 0; i < n; ++i) {
            const double r = RawK(bars[i].GetCloseValue(), high[i], low[i]);
            raw[i] = r;
            const double kv = (rawSum.Step(raw, i) + static_cast<double>(std::max(0, kSmoothing - 1 - i)) * r) /
                              static_cast<double>(kSmoothing);
            k[i] = kv;
            d[i] = (kSum.Step(k, i) + static_cast<double>(std::max(0, dSmoothing - 1 - i)) * kv) /
                   static_cast<double>(dSmoothing);
        }
    } else {
        const double r0 = n > 0 ? RawK(bars[0].GetCloseValue(), high[0], low[0]) : 0.0;
        double kp = 0.0, dp = 0.0;
        for (int i = 0; i < n; ++i) {
            const double ri = RawK(bars[i].GetCloseValue(), high[i], low[i]);
            const double kv = kSmoothing > 1 ? ExponentialStep(i == 0 ? r0 : kp, ri, kSmoothing) : ri;
            const double dv = dSmoothing > 1 ? ExponentialStep(i == 0 ? kv : dp, kv, dSmoothing) : kv;
            k[i] = kv;
            d[i] = dv;
            kp = kv;
            dp = dv;
        }
    }
    marker.MarkSpan(1, n - 1, [=](auto at) { return StochasticCrossing(at, k, d, t1, t2); });
    StoreLastIndex(ind, STUDY_SSTO, kSeries);
    ind.SetComputed(19, true);
    ind.SetComputed(34, true);
}

} // namespace indcalc
