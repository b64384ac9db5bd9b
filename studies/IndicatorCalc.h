// The indicator calculators of CP_IndSettings, over a plain view of a chart's
// displayed bars and their signal records. The CP_IndSettings::Calc* members
// hand the chart's bars to these; tests and benchmarks call them directly.
//
// Every calculator writes element i of its series for bar i, starts at its
// kind's progress index (0 after every clearing invalidation), stores the index
// of its last written bar back, sets the computed flags of what it filled and
// marks buy and sell signals in the instance's cell of each bar it writes.
// No series ever holds NaN or infinity: a zero divisor gives 0, and periods
// are taken as at least 1.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "studies/ChartBar.h"
#include "studies/DoublePair.h"
#include "studies/OverlayMath.h"
#include "studies/SignalStore.h"
#include "foundation/PriceBar.h"
#include "studies/ScratchArray.h"

class CP_IndSettings;

namespace indcalc {

// What a calculator reads: the displayed bars, the chart's signal record per
// bar (null: no signals are marked) and the chart's time-frame code (0 to 4
// intraday, 5 daily, 6 weekly, 7 monthly).
struct IndBars {
    std::span<const PriceBar> bars;
    SignalStore* marks = nullptr;
    int timeFrame = 5;

    int Count() const { return static_cast<int>(bars.size()); }
    double O(int i) const { return bars[static_cast<std::size_t>(i)].GetOpenValue(); }
    double H(int i) const { return bars[static_cast<std::size_t>(i)].GetHighValue(); }
    double L(int i) const { return bars[static_cast<std::size_t>(i)].GetLowValue(); }
    double C(int i) const { return bars[static_cast<std::size_t>(i)].GetCloseValue(); }
    double V(int i) const { return static_cast<double>(bars[static_cast<std::size_t>(i)].GetVolumeValue()); }
};

// ---- Part one: oscillators and directional movement ----
void CalcWAD(CP_IndSettings& ind, const IndBars& in);
void CalcCCI(CP_IndSettings& ind, const IndBars& in);
void CalcDMI(CP_IndSettings& ind, const IndBars& in);
void CalcHVOL(CP_IndSettings& ind, const IndBars& in);
void CalcMACD(CP_IndSettings& ind, const IndBars& in);
// period <= 0: own settings from the progress index; period > 0: from start
// with that period, and with out only the raw momentum into out.
void CalcMomentum(CP_IndSettings& ind, const IndBars& in, int start, int period, std::vector<double>* out);
void CalcWilliamsR(CP_IndSettings& ind, const IndBars& in);
// Without out: own settings into series 16 with signals. With out: the given
// period and smoothing (0 exponential, 1 simple, 2 Wilder), values only.
// Always from bar 0.
void CalcRSI(CP_IndSettings& ind, const IndBars& in, int start, int period, int smoothing,
             std::vector<double>* out);
void CalcFastStochastic(CP_IndSettings& ind, const IndBars& in);
void CalcSlowStochastic(CP_IndSettings& ind, const IndBars& in);

// ---- Part two ----
// rsiPeriod and rsiSmoothing of -1 (a caller other than the painter) stand for
// the instance's own underlying RSI settings.
void CalcStochRSI(CP_IndSettings& ind, const IndBars& in, int rsiPeriod, int rsiSmoothing);
// Without out: own settings (period and progress of the ROC); with out: from
// start with period, into out only.
void CalcROC(CP_IndSettings& ind, const IndBars& in, int start, int period, std::vector<double>* out);
void CalcTrueRange(const IndBars& in, int start, std::vector<double>& out);
// Without out: own settings into series 0. With out: from start with period
// (-1: the plain true range). Both read the instance's smoothing choice.
void CalcATR(CP_IndSettings& ind, const IndBars& in, int start, int period, std::vector<double>* out);
void CalcUltimateOscillator(CP_IndSettings& ind, const IndBars& in);
void CalcTRIX(CP_IndSettings& ind, const IndBars& in);
void CalcPVO(CP_IndSettings& ind, const IndBars& in);
void CalcOBV(CP_IndSettings& ind, const IndBars& in);
void CalcPPO(CP_IndSettings& ind, const IndBars& in);
void CalcMoneyFlowVolume(const IndBars& in, int start, std::vector<double>& out);
void CalcCMF(CP_IndSettings& ind, const IndBars& in);
void CalcMFI(CP_IndSettings& ind, const IndBars& in);
void CalcGator(CP_IndSettings& ind, const IndBars& in);
void CalcRibbon(CP_IndSettings& ind, const IndBars& in);
void SmoothKST(const CP_IndSettings& ind, int start, int period, const std::vector<double>& in,
               std::vector<double>& out);
void CalcKST(CP_IndSettings& ind, const IndBars& in);
void CalcPercentB(CP_IndSettings& ind, const IndBars& in);
// Without out: own settings into series 24; with out: the arguments, out only.
void CalcBandwidth(CP_IndSettings& ind, const IndBars& in, int start, int period, int averageType, int priceField,
                   int deviation, std::vector<double>* out);
void CalcTimeOfDayProfile(CP_IndSettings& ind, const IndBars& in);

// Runs the calculator that fills a study kind's series with its own settings,
// as GetValue does; kinds without one (22 volume) do nothing.
void RunStudy(CP_IndSettings& ind, const IndBars& in, int kind, int rsiPeriod = -1, int rsiSmoothing = -1);

// One study of a chart to compute: the instance and the kind whose series
// RunStudy fills.
struct StudyRun {
    CP_IndSettings* ind = nullptr;
    int kind = -1;
};

// RunStudy for every run over the same bars. Runs of instances that mark
// different signal cells (or none) go side by side on a few worker threads;
// runs of one instance, or of instances that share a cell, go one after
// another in the given order. Returns when every run has ended; an exception
// a calculator throws is thrown again then.
void RunStudies(std::span<const StudyRun> runs, const IndBars& in);

// ---- Shared pieces of the calculators ----

// Grows a series to n elements (new ones 0); never shrinks it.
inline void EnsureSize(std::vector<double>& v, int n)
{
    if (static_cast<int>(v.size()) < n)
        v.resize(static_cast<std::size_t>(n), 0.0);
}

// A finite value as it is, anything else 0.
inline double Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Finite(v) for a value carried from bar to bar: the test is a branch the
// predictor learns (a non-finite value is rare), where a select would sit in
// the chain every later bar waits on.
inline double KeepFinite(double v)
{
    if (!std::isfinite(v)) [[unlikely]] {
        v = 0.0;
        KeepAsBranch(v);
    }
    return v;
}

// SafeDiv by a branch: a / b is finite exactly when b is not 0 and the
// quotient does not overflow, so the two give the same value.
inline double KeepFiniteQuotient(double a, double b)
{
    return KeepFinite(a / b);
}

// a / b, or 0 when b is 0 or the quotient is not finite.
inline double SafeDiv(double a, double b)
{
    if (b == 0.0)
        return 0.0;
    return Finite(a / b);
}

inline double Single(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// 2 / (n + 1) formed in single precision.
inline float SingleFactor(int n)
{
    return 2.0f / static_cast<float>(n + 1);
}

// A period as the calculators serve it: at least 1, and at most the longest
// period a setting may hold (a longer one from a damaged book would overflow
// the sums and allocate without bound).
inline int AtLeastOne(int period)
{
    return overlaymath::ServedPeriod(period);
}

// Where a run of a kind starts: its progress index, within 0 to n.
int StartOf(const CP_IndSettings& ind, int kind, int n);

// Records the last bar a kind has computed as its progress index.
void StoreLastIndex(CP_IndSettings& ind, int kind, const std::vector<double>& series);

// How many bars a loop forms before it marks them (see
// SignalMarker::InBlocks): a block's series stay in the nearest cache.
constexpr int kMarkBlock = 256;

// The end of the block of bars that starts at bar b of n.
inline int MarkBlockEnd(int b, int n)
{
    return n - b > kMarkBlock ? b + kMarkBlock : n;
}

// Signal directions.
constexpr int kBuy = 1;
constexpr int kSell = -1;
constexpr int kNoSignal = 0;

// A direction from whether a buy and whether a sell condition hold (a buy
// wins), formed without branches: the conditions change from bar to bar at
// random, and a guess that fails costs more than the sum.
inline int Direction(bool buy, bool sell)
{
    return static_cast<int>(buy) - static_cast<int>(sell & !buy);
}

// Up when the value rises through the lower threshold t2, else down when it
// falls through the upper threshold t1.
inline int LevelCross(double prev, double x, double t1, double t2)
{
    return Direction((prev <= t2) & (x > t2), (prev >= t1) & (x < t1));
}

// Up when the value crosses above its signal line, else down when it crosses
// below it.
inline int SignalLineCross(double prev, double x, double signalPrev, double signal)
{
    return Direction((signalPrev >= prev) & (x > signal), (signalPrev <= prev) & (x < signal));
}

// A bar's buy and sell conditions (a buy wins when both hold): bools, or one
// mask per lane when bars are tested side by side.
template <typename Mask>
struct Conditions {
    Mask buy;
    Mask sell;
};
template <typename Mask>
Conditions(Mask, Mask) -> Conditions<Mask>;

// What a conditions function reads series through, so that one written on
// `auto` values serves both: OneBar gives the value at one bar (offset 0) or
// a bar before it, TwoBars the values at two neighbouring bars, one to a lane
// of a Pair, whose comparisons give one mask per lane.
struct OneBar {
    int bar;
    double operator()(const double* x, int offset = 0) const { return x[bar + offset]; }
};
struct TwoBars {
    int bar;
    Lanes operator()(const double* x, int offset = 0) const { return {LoadPair(x, bar + offset)}; }
};

// Up when the value rises through the lower threshold t2, else down when it
// falls through the upper threshold t1 (LevelCross), for OneBar or TwoBars.
template <typename Value>
auto LevelCrossing(Value prev, Value x, double t1, double t2)
{
    return Conditions{(prev <= t2) & (x > t2), (prev >= t1) & (x < t1)};
}

// SignalLineCross, for OneBar or TwoBars.
template <typename Value>
auto SignalLineCrossing(Value prev, Value x, Value signalPrev, Value signal)
{
    return Conditions{(signalPrev >= prev) & (x > signal), (signalPrev <= prev) & (x < signal)};
}

// Marks one study's signals in the instance's (window, slot) cell: buy in the
// up grid, sell in the down grid, or the bit cleared in both. With arrows off
// (arrow mode 0, or mode 1 on an instance of another kind) every mark clears.
//
// The cell is one plane of the chart's SignalStore: marking a bar reads and
// writes its 8-byte entry there and nothing else, without a branch on the
// signal. A cell never marked has no plane, and with arrows off nothing is
// then written at all.
class SignalMarker {
public:
    SignalMarker(const CP_IndSettings& ind, const IndBars& in, int kind, int arrowMode);
    SignalMarker(const SignalMarker&) = delete;
    SignalMarker& operator=(const SignalMarker&) = delete;

    bool ArrowsOn() const { return m_on; }
    // A direction above 0 is a buy, below 0 a sell.
    void Mark(int bar, int direction)
    {
        if (m_cells != nullptr && bar >= 0 && bar < m_count)
            m_update.Apply(m_cells[bar], direction > 0 ? kBuy : (direction < 0 ? kSell : kNoSignal));
    }

    // Forms bars from to last in blocks of kMarkBlock: body(b, e) forms bars
    // b to e - 1, and the block's marks follow at once, read off the values
    // while they are still in the nearest cache, as MarkSpan forms them from
    // conditions, two bars to one instruction. Without a plane body forms
    // all the bars at once.
    template <typename Conditions, typename Body>
    void InBlocks(int from, int last, Conditions conditions, Body body)
    {
        if (m_cells == nullptr) {
            body(from, last + 1);
            return;
        }
        for (int b = from; b <= last;) {
            const int e = MarkBlockEnd(b, last + 1);
            body(b, e);
            MarkSpan(b, e - 1, conditions);
            b = e;
        }
    }

    // Marks bars from to last as MarkBars would with Direction(buy, sell),
    // each bar's conditions given by conditions(OneBar{bar}), two bars at a
    // time by conditions(TwoBars{bar}); every bar's conditions are formed.
    // The entry update is MarkBars's, on masks instead of a look-up.
    template <typename ConditionsAt>
    void MarkSpan(int from, int last, ConditionsAt conditions)
    {
        if (m_cells == nullptr || !m_on) {
            MarkBars(from, last, [](int) { return kNoSignal; });
            return;
        }
        ClampSpan(from, last);
        using Word = std::uint64_t __attribute__((may_alias));
        using Words = LaneMask;
        Word* const words = reinterpret_cast<Word*>(m_cells);
        const std::uint64_t up = m_update.set[kBuy + 1], down = m_update.set[kSell + 1];
        const std::uint64_t clear = m_update.keep[kNoSignal + 1];
        const Words ups = {up, up}, downs = {down, down}, clears = {clear, clear};
        int b = from;
        for (; b < last; b += 2) {
            const auto c = conditions(TwoBars{b});
            const Words buy = c.buy;
            const Words sell = c.sell & ~buy;
            Words w;
            std::memcpy(&w, words + b, sizeof w);
            w = (w & (clears | buy | sell)) | (buy & ups) | (sell & downs);
            std::memcpy(words + b, &w, sizeof w);
        }
        if (b == last) {
            const auto c = conditions(OneBar{b});
            const std::uint64_t buy = 0 - static_cast<std::uint64_t>(c.buy != 0);
            const std::uint64_t sell = 0 - static_cast<std::uint64_t>((c.sell != 0) & (c.buy == 0));
            words[b] = (words[b] & (clear | buy | sell)) | (buy & up) | (sell & down);
        }
    }

    // Marks bars from to last with direction(bar) exactly as MarkBars does,
    // where quiet(TwoBars{bar}) tells, before bars bar and bar + 1 are
    // asked, whether neither can have a signal: such bars are cleared
    // together without asking direction, and direction is asked of the
    // others, in rising order. For signals that are rare and cheap to rule
    // out, but costly (or stateful) to form.
    template <typename Quiet, typename DirectionAt>
    void MarkSparse(int from, int last, Quiet quiet, DirectionAt direction)
    {
        if (m_cells == nullptr || !m_on) {
            MarkBars(from, last, direction);
            return;
        }
        ClampSpan(from, last);
        using Word = std::uint64_t __attribute__((may_alias));
        Word* const words = reinterpret_cast<Word*>(m_cells);
        SignalCell* const cells = m_cells;
        const Update update = m_update;
        const LaneMask clears = {update.keep[kNoSignal + 1], update.keep[kNoSignal + 1]};
        int b = from;
        for (; b < last; b += 2) {
            if (quiet(TwoBars{b})) [[likely]] {
                LaneMask w;
                std::memcpy(&w, words + b, sizeof w);
                w &= clears;
                std::memcpy(words + b, &w, sizeof w);
            } else {
                update.Apply(cells[b], direction(b));
                update.Apply(cells[b + 1], direction(b + 1));
            }
        }
        if (b == last)
            update.Apply(cells[b], direction(b));
    }

    // Marks bars from to last, each with direction(bar), exactly as Mark on
    // each would. direction is asked once of each bar it is asked of, in
    // rising order; it is not asked when no signal is ever set.
    template <typename DirectionAt>
    void MarkBars(int from, int last, DirectionAt direction)
    {
        if (m_cells == nullptr)
            return;
        ClampSpan(from, last);
        SignalCell* const cells = m_cells;
        const Update update = m_update;
        if (!m_on) {
            for (int b = from; b <= last; ++b)
                update.Apply(cells[b], kNoSignal);
            return;
        }
        for (int b = from; b <= last; ++b)
            update.Apply(cells[b], direction(b));
    }

private:
    // What marking does to a bar's entry (up grid in the low half, down grid
    // in the high half) for each direction, sell, none and buy: the bits it
    // keeps and the bits it sets. A signal sets the bit in its grid and
    // leaves the other grid as it is; no signal, or any direction with
    // arrows off, clears the bit from both. One look-up and no branch per
    // bar: signals come at random.
    struct Update {
        std::uint64_t keep[3] = {~0ull, ~0ull, ~0ull};
        std::uint64_t set[3] = {0, 0, 0};

        void Apply(SignalCell& cell, int direction) const
        {
            const int k = direction + 1;
            std::uint64_t bits;
            std::memcpy(&bits, &cell, sizeof bits);
            bits = (bits & keep[k]) | set[k];
            std::memcpy(static_cast<void*>(&cell), &bits, sizeof bits);
        }
    };
    static Update UpdateFor(std::uint32_t mask, bool on);
    // Bars from to last kept within the plane.
    void ClampSpan(int& from, int& last) const
    {
        from = from < 0 ? 0 : from;
        last = last < m_count ? last : m_count - 1;
    }

    // The plane of the instance's cell (null: nothing is ever marked) and
    // its bar count.
    SignalCell* m_cells = nullptr;
    int m_count = 0;
    Update m_update;
    bool m_on = false;
};

// Sum of x over a window [first, last] whose two ends only move forward: each
// step adds what enters and subtracts what leaves, and a window that no longer
// overlaps the previous one is summed afresh.
class SlidingSum {
public:
    explicit SlidingSum(const double* x) : m_x(x) {}

    double Sum(int first, int last)
    {
        // The window moved on by one bar, as in every run over bars in
        // order: the same one addition and at most one subtraction the loops
        // below would make.
        if (last == m_last + 1 && first >= m_first && first <= m_first + 1 && first <= m_last && m_started)
            [[likely]] {
            m_sum += m_x[last];
            if (first != m_first)
                m_sum -= m_x[m_first];
            m_first = first;
            m_last = last;
            return m_sum;
        }
        if (last < first)
            return 0.0;
        if (!m_started || first > m_last || first < m_first || last < m_last) {
            m_sum = 0.0;
            for (int j = first; j <= last; ++j)
                m_sum += m_x[j];
            m_started = true;
        } else {
            for (int j = m_last + 1; j <= last; ++j)
                m_sum += m_x[j];
            for (int j = m_first; j < first; ++j)
                m_sum -= m_x[j];
        }
        m_first = first;
        m_last = last;
        return m_sum;
    }

private:
    const double* m_x;
    double m_sum = 0.0;
    int m_first = 0;
    int m_last = -1;
    bool m_started = false;
};

// Sum of x over bars max(0, i - d + 1) to i for bars i = s, s + 1, s + 2, ...
// in order, formed exactly as SlidingSum forms it: the first window summed
// afresh, then one addition and, once the window is full, one subtraction; a
// window of one bar is its bar alone. Start at s with StartAt, or at bar 0
// with Step alone.
class RunningSum {
public:
    explicit RunningSum(int d) : m_d(d) {}
    double StartAt(const double* x, int s)
    {
        m_sum = 0.0;
        for (int j = s + 1 - m_d > 0 ? s + 1 - m_d : 0; j <= s; ++j)
            m_sum += x[j];
        return m_sum;
    }
    double Step(const double* x, int i)
    {
        if (m_d == 1) {
            m_sum = 0.0 + x[i];
        } else {
            m_sum += x[i];
            if (i >= m_d)
                m_sum -= x[i - m_d];
        }
        return m_sum;
    }

private:
    int m_d;
    double m_sum = 0.0;
};

// average[j] = the mean of x over bars max(0, j - period) to j - 1 (the bars
// before j, not j itself) for j = first, first + 1, ..., formed a stretch at
// a time; bar 0 has none and reads 0. The sums are RunningSum's, so each mean
// is the one a SlidingSum gives.
class MeansOfBarsBefore {
public:
    MeansOfBarsBefore(int first, int period) : m_sum(period), m_period(period), m_next(first > 0 ? first : 0) {}

    // The means of bars next to end - 1, from x up to bar end - 2.
    void Fill(const double* x, int end, double* average)
    {
        int j = m_next;
        if (j >= end)
            return;
        if (j == 0)
            average[j++] = 0.0;
        // The state in locals while the loop runs: the stores of the means
        // could otherwise fall on it, and every sum would go through memory.
        RunningSum sum = m_sum;
        const int period = m_period;
        if (!m_started && j < end) {
            const double total = sum.StartAt(x, j - 1);
            m_started = true;
            average[j] = Finite(total / (j < period ? j : period));
            ++j;
        }
        for (; j < end; ++j) {
            const double total = sum.Step(x, j - 1);
            average[j] = Finite(total / (j < period ? j : period));
        }
        m_sum = sum;
        m_next = j;
    }

private:
    RunningSum m_sum;
    int m_period;
    int m_next;
    bool m_started = false;
};

// Largest high(j) and smallest low(j) over j = max(0, i + 1 - period) to i,
// written into hi[i] and lo[i] for every i from first to n - 1.
//
// Windows are read off blocks of period bars that start at bar 0: a window
// either lies in one block, where it ends, or spans the tail of one block and
// the head of the next, so its extreme is that of the tail's suffix and the
// head's prefix. Three reads per bar, whatever the period.
template <typename HighAt, typename LowAt>
void RollingExtremes(int n, int first, int period, HighAt high, LowAt low, std::vector<double>& hi,
                     std::vector<double>& lo)
{
    period = AtLeastOne(period);
    EnsureSize(hi, n);
    EnsureSize(lo, n);
    first = first > 0 ? first : 0;
    if (first >= n)
        return;
    const int from = first + 1 - period > 0 ? first + 1 - period : 0;
    const int blockStart = from - from % period;
    // Suffix extremes from each bar to the end of its block.
    studies::ScratchArray suffixHigh(n, studies::ScratchArray::Unset{});
    studies::ScratchArray suffixLow(n, studies::ScratchArray::Unset{});
    double* sh = suffixHigh.Data();
    double* sl = suffixLow.Data();
    int blockEnd = blockStart + ((n - 1 - blockStart) / period) * period; // start of the last block
    for (int j = n - 1; j >= from; --j) {
        const double h = high(j), l = low(j);
        if (j == n - 1 || j + 1 == blockEnd + period) {
            sh[j] = h;
            sl[j] = l;
        } else {
            sh[j] = h > sh[j + 1] ? h : sh[j + 1];
            sl[j] = l < sl[j + 1] ? l : sl[j + 1];
        }
        if (j == blockEnd)
            blockEnd -= period;
    }
    // Prefix extremes from the start of each block, met with the suffixes.
    double runHigh = 0.0, runLow = 0.0;
    int inBlock = 0;
    for (int i = blockStart; i < n; ++i) {
        const double h = high(i), l = low(i);
        if (inBlock == 0) {
            runHigh = h;
            runLow = l;
        } else {
            runHigh = h > runHigh ? h : runHigh;
            runLow = l < runLow ? l : runLow;
        }
        if (++inBlock == period)
            inBlock = 0;
        if (i < first)
            continue;
        const int a = i + 1 - period;
        if (a <= 0) {
            hi[static_cast<std::size_t>(i)] = runHigh;
            lo[static_cast<std::size_t>(i)] = runLow;
        } else {
            hi[static_cast<std::size_t>(i)] = sh[a] > runHigh ? sh[a] : runHigh;
            lo[static_cast<std::size_t>(i)] = sl[a] < runLow ? sl[a] : runLow;
        }
    }
}

// Highest high and lowest low of bars max(0, i + 1 - period) to i, written
// into hh[i] and ll[i] for every bar i from first to the last one.
void RollingHighLow(const IndBars& in, int first, int period, std::vector<double>& hh, std::vector<double>& ll);

} // namespace indcalc
