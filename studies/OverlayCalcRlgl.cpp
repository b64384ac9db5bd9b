// Red Light Green Light (state per bar from bands, confirmation, filters and a
// latch, with Parabolic SAR dots) and the Roduzoviv Avedo advantage lines.
#include "studies/ChartPreferences.h"

#include <algorithm>
#include <limits>

#include "studies/OverlayCalcSupport.h"
#include "studies/OverlayMath.h"
#include "studies/ScratchArray.h"

namespace {

constexpr int kRlglGroup = 9;
// Slot 54 must stay equal to kRlglSarSeries in OverlayCalcSwings.cpp: CalcRLGL resets the progress
// in this slot, and CalcParabolicSAR reads it there to decide where to start.
constexpr int kRlglSar = 54, kRlglUpper = 55, kRlglLower = 56;
constexpr int kRlglSignalBit = 0x80000;
constexpr int kAdvFast = 10, kAdvLine = 57, kAdvHighs = 58, kAdvLows = 59;
constexpr int kAdvSignalBit = 0x100000;
enum State { kRed = 0, kGreen = 1, kYellow = 2 };

// An index outside the vector reads as 0.0; a negative one wraps to a huge unsigned value and ends
// the same way.
double At(const std::vector<double>& v, int i)
{
    return static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0;
}

void Mark(SignalStore* marks, int i, int bit, int direction)
{
    overlaycalc::MarkPriceCell(marks, i, bit, direction);
}

} // namespace

// Works in three stages: SAR dots, band series, then the state loop, which needs both. Each state
// depends on the bar before it and on rlglLatch, so bars must be taken in order. With fewer than
// two bars nothing is touched.
void ChartPreferences::CalcRLGL(const OverlayBars& in)
{
    const int n = in.Count();
    if (n < 2) return;
    const int P = overlaymath::ServedPeriod(VAL_OVERLAY_RLGL_PERIOD);
    const int F = VAL_OVERLAY_RLGL_FORMULA;
    const int K = std::clamp(VAL_OVERLAY_RLGL_ARROW_NUMBAR, 0, settings::kMaxPeriod);
    // First bar to recompute. It cannot pass the stored states, since the loop reads the state of
    // bar s - 1.
    const int s = std::clamp(progress[kRlglGroup], 0, std::min(n, static_cast<int>(rlglStates.size())));

    // SAR dots.
    const int limit = F != 2 ? (P + 64 != 0 ? 15000 / (P + 64) + 5000 / (P + 64) - 105 : 0)
                             : (P + 15 != 0 ? 2900 / (P + 15) + 500 / (P + 15) - 10 : 0);
    // The SAR has a progress count of its own, so a full restart must reset it too; it then seeds
    // again from bars 0 and 1.
    if (s == 0) progress[kRlglSar] = 0;
    // The limit is in thousandths and comes from whole-number division: P = 14 with a formula
    // other than 2 gives 192 + 64 - 105 = 151. Long periods give a negative limit, which
    // CalcParabolicSAR raises to 0.
    CalcParabolicSAR(in, limit, &series[kRlglSar]);
    std::vector<double>& sar = series[kRlglSar];

    // Bands.
    std::vector<double>& up = series[kRlglUpper];
    std::vector<double>& down = series[kRlglLower];
    auto copyFrom = [&](const std::vector<double>& u, const std::vector<double>& l) {
        up.resize(static_cast<std::size_t>(n));
        down.resize(static_cast<std::size_t>(n));
        for (int i = s; i < n; ++i) {
            up[static_cast<std::size_t>(i)] = At(u, i);
            down[static_cast<std::size_t>(i)] = At(l, i);
        }
    };
    auto averages = [&](int lookback, int pu, int ku, int fu, int pd, int kd, int fd, bool lowerToo) {
        // An average needs bars before s for its window, so the bands are cut and recomputed from
        // lookback bars earlier. A lower band that is not refilled then reads as 0.0 through At.
        const int from = std::max(0, s - lookback);
        overlaycalc::Cut(up, from);
        overlaycalc::Cut(down, from);
        CalcMovingAverage(-1, in, from, pu, ku, fu, &up);
        if (lowerToo) CalcMovingAverage(-1, in, from, pd, kd, fd, &down);
    };
    switch (F) {
    case 2: averages(P, P, 0, 3, 0, 0, 0, false); break;
    case 3: {
        std::vector<double> u, m, l;
        const int period = overlaymath::ServedPeriod(VAL_OVERLAY_RLGL_BB_PERIOD);
        CalcBollinger(in, std::max(0, s - 2 * period), period,
                      VAL_OVERLAY_RLGL_BB_TYPE, VAL_OVERLAY_RLGL_BB_DATA, VAL_OVERLAY_RLGL_BB_DEVIATION, &u, &m, &l);
        copyFrom(u, l);
        break;
    }
    case 4: {
        std::vector<double> u, m, l;
        const int lookback = std::max(overlaymath::ServedPeriod(VAL_OVERLAY_RLGL_KLT_PERIOD),
                                      overlaymath::ServedPeriod(VAL_OVERLAY_RLGL_KLT_PERIODATR));
        CalcKeltner(in, std::max(0, s - lookback), VAL_OVERLAY_RLGL_KLT_PERIOD, VAL_OVERLAY_RLGL_KLT_TYPE,
                    VAL_OVERLAY_RLGL_KLT_WHICH, VAL_OVERLAY_RLGL_KLT_PERIODATR, VAL_OVERLAY_RLGL_KLT_ATRMULT, &u, &m,
                    &l);
        copyFrom(u, l);
        break;
    }
    case 5:
        averages(10, 10, VAL_OVERLAY_RLGL_MAC10x8_TYPE1, VAL_OVERLAY_RLGL_MAC10x8_DATA1, 8,
                 VAL_OVERLAY_RLGL_MAC10x8_TYPE2, VAL_OVERLAY_RLGL_MAC10x8_DATA2, true);
        break;
    default: averages(P, P, 0, 1, P, 0, 2, true); break;
    }

    // Lets the first accepted signal of a run from bar 0 be marked whichever way it points,
    // although the latch starts out false.
    bool first = false;
    if (s == 0) {
        rlglLatch = false;
        first = true;
    }
    rlglStates.resize(static_cast<std::size_t>(n), kYellow);
    SignalStore* marks = in.Marks(n);
    const bool byRange = F == 0 || F == 5;
    const bool confirm = BOOL_OVERLAY_RLGL_BARSBEFORE && F != 0 && F != 2;
    auto upperAt = [&](int i) { return At(up, i); };
    auto lowerAt = [&](int i) { return At(down, i); };
    auto greenValue = [&](int i) { return F == 5 ? in.L(i) : in.C(i); };
    auto redValue = [&](int i) { return F == 5 ? in.H(i) : in.C(i); };
    // Every bar from m - K + 1 to m strictly beyond its band, and bar m - K not.
    auto confirmedGreen = [&](int m) {
        // With K = 2 and m = 10, bars 9 and 10 must be above the band and bar 8 below it. At bar
        // 11 the test fails, as bar 9 is already above, so only the K-th bar of a run can confirm.
        if (greenValue(m - K) >= upperAt(m - K)) return false;
        for (int j = m - K + 1; j <= m; ++j)
            if (!(greenValue(j) > upperAt(j))) return false;
        return true;
    };
    auto confirmedRed = [&](int m) {
        if (redValue(m - K) <= lowerAt(m - K)) return false;
        for (int j = m - K + 1; j <= m; ++j)
            if (!(redValue(j) < lowerAt(j))) return false;
        return true;
    };

    int latest = -1; // latest state at or before m that is not yellow
    // A resumed run picks up the colour left by the kept bars. From bar 0 it stays -1, which
    // blanks the dots until a first red or green.
    for (int j = s - 1; j >= 0 && latest < 0; --j)
        if (rlglStates[static_cast<std::size_t>(j)] != kYellow) latest = rlglStates[static_cast<std::size_t>(j)];

    for (int m = s; m < n; ++m) {
        // The two lines can cross, for instance in formula 5 where each has its own kind and
        // price, so they are sorted before the comparison.
        const double hiBand = std::max(upperAt(m), lowerAt(m)), loBand = std::min(upperAt(m), lowerAt(m));
        int state;
        if (F == 2) {
            state = in.C(m) > upperAt(m) ? kGreen : kRed;
        } else if (byRange) {
            state = in.L(m) > hiBand ? kGreen : in.H(m) < loBand ? kRed : kYellow;
        } else {
            state = in.C(m) > hiBand ? kGreen : in.C(m) < loBand ? kRed : kYellow;
        }
        // m > K keeps the look-back inside the chart. K = 0 is left out because the test would ask
        // bar m to be both beyond its band and not.
        if (confirm && m > K && K >= 1) {
            // Confirmation is asked only for a turn against the latch; once the latch agrees with
            // the colour, bars pass unchecked.
            if (state == kGreen && !rlglLatch && !confirmedGreen(m)) state = kYellow;
            if (state == kRed && rlglLatch && !confirmedRed(m)) state = kYellow;
        }
        Mark(marks, m, kRlglSignalBit, 0);

        if (m > 0) {
            const int before = rlglStates[static_cast<std::size_t>(m - 1)];
            const double o = in.O(m), c = in.C(m), hp = in.H(m - 1), lp = in.L(m - 1);
            const bool inside = BOOL_RLGL_FILTER_1 && hp >= in.H(m) && in.L(m) >= lp;
            if (state == kRed && before != kRed) {
                if (inside || (BOOL_RLGL_FILTER_2 && c >= o) || (BOOL_RLGL_FILTER_3 && c >= lp)) {
                    // A rejected turn is stored as yellow, or as the opposite colour in formula 2,
                    // which has no yellow. The next bar therefore still sees a change and can
                    // raise the signal itself.
                    state = F == 2 ? kGreen : kYellow;
                } else if (BOOL_OVERLAY_RLGL_FILTER4 || rlglLatch || first) {
                    // Without BOOL_OVERLAY_RLGL_FILTER4 the latch makes marks alternate: of red,
                    // yellow, red just the first red is marked. BOOL_OVERLAY_RLGL_FLOP turns the
                    // arrow round but leaves state and latch alone.
                    rlglLatch = false;
                    first = false;
                    Mark(marks, m, kRlglSignalBit, BOOL_OVERLAY_RLGL_FLOP ? 1 : -1);
                }
            } else if (state == kGreen && before != kGreen) {
                if (inside || (BOOL_RLGL_FILTER_2 && o >= c) || (BOOL_RLGL_FILTER_3 && hp >= c)) {
                    state = F == 2 ? kRed : kYellow;
                } else if (BOOL_OVERLAY_RLGL_FILTER4 || !rlglLatch || first) {
                    rlglLatch = true;
                    first = false;
                    Mark(marks, m, kRlglSignalBit, BOOL_OVERLAY_RLGL_FLOP ? -1 : 1);
                }
            }
        }
        rlglStates[static_cast<std::size_t>(m)] = state;
        if (state != kYellow) latest = state;

        if (BOOL_OVERLAY_RLGL_SHOWBLUE == 0 && static_cast<std::size_t>(m) < sar.size()) {
            double& dot = sar[static_cast<std::size_t>(m)];
            // A dot stays only on the side that fits the latest colour: at or above the close for
            // red, at or below it for green. The SAR continues from its saved state, not from
            // these cells, so blanking them does not disturb a later run.
            if (dot > overlaycalc::kNoValue &&
                (latest < 0 || (latest == kRed && dot < in.C(m)) || (latest == kGreen && dot > in.C(m))))
                dot = overlaycalc::kNoValue;
        }
    }
    progress[kRlglGroup] = static_cast<int>(rlglStates.size());
    computed[kRlglSar] = computed[kRlglUpper] = computed[kRlglLower] = true;
    rlglComputed = true;
}

void ChartPreferences::CalcAdvantageLines(const OverlayBars& in)
{
    ComputeAdvantageLines(in, progress[kAdvFast], series[kAdvFast], series[kAdvLine], &series[kAdvHighs],
                          &series[kAdvLows]);
    // One less than the bars held, so the next run computes the last bar again.
    progress[kAdvFast] = std::max(0, static_cast<int>(series[kAdvFast].size()) - 1);
    computed[kAdvFast] = computed[kAdvLine] = computed[kAdvHighs] = computed[kAdvLows] = true;
}

// Each line value depends on the one before it, so a restart at s continues from line[s - 1].
// highs and lows may be null; scratch space then takes their place.
void ChartPreferences::ComputeAdvantageLines(const OverlayBars& in, int start, std::vector<double>& fast,
                                             std::vector<double>& line, std::vector<double>* highs,
                                             std::vector<double>* lows)
{
    const int n = in.Count();
    const int n1 = std::max(1, BOOL_OVERLAY_ADV_PERIOD), n2 = std::max(1, BOOL_OVERLAY_ADV_PERIOD2);
    const int s = std::clamp(start, 0, std::min(n, static_cast<int>(std::min(fast.size(), line.size()))));
    fast.resize(static_cast<std::size_t>(n));
    line.resize(static_cast<std::size_t>(n));
    if (n == 0) return;
    const int from = std::max(0, s - std::max(n1, n2));
    studies::ScratchArray highScratch(n, studies::ScratchArray::Unset{}), lowScratch(n, studies::ScratchArray::Unset{});
    std::vector<double>& hi = highs ? *highs : highScratch.Get();
    std::vector<double>& lo = lows ? *lows : lowScratch.Get();
    overlaycalc::Cut(hi, n);
    overlaycalc::Cut(lo, n);
    // A restart keeps the fast values before s as they are.
    studies::ScratchArray fastScratch(from == s ? 0 : n, studies::ScratchArray::Unset{});
    std::vector<double>& f = from == s ? fast : fastScratch.Get();
    CalcMovingAverage(-1, in, from, n1, 0, 3, &f);
    CalcMovingAverage(-1, in, from, n2, 0, 1, &hi);
    CalcMovingAverage(-1, in, from, n2, 0, 2, &lo);
    for (int i = s; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        fast[k] = f[k];
        // With a previous line value of 100, a fast value of 101 picks lo, while 100 or 99 picks
        // hi. Bars 0 and 1 take hi whatever the fast value is.
        line[k] = (i > 1 && f[k] > line[k - 1]) ? lo[k] : hi[k];
    }

    const bool arrows = (BOOL_OVERLAY_ADV_SHOW_ARROW == 1 && BOOL_OVERLAY_SHOW_ADV) || BOOL_OVERLAY_ADV_SHOW_ARROW == 2;
    SignalStore* marks = in.Marks(n);
    // The latest bar at or before i - 2 where the two lines differ.
    int lastDiffer = -1;
    for (int j = s - 2; j >= 0; --j)
        if (fast[static_cast<std::size_t>(j)] != line[static_cast<std::size_t>(j)]) {
            lastDiffer = j;
            break;
        }
    for (int i = std::max(s, 1); i < n; ++i) {
        if (i >= 2 && fast[static_cast<std::size_t>(i - 2)] != line[static_cast<std::size_t>(i - 2)])
            lastDiffer = i - 2;
        const double x = fast[static_cast<std::size_t>(i)], xp = fast[static_cast<std::size_t>(i - 1)];
        const double y = line[static_cast<std::size_t>(i)], yp = line[static_cast<std::size_t>(i - 1)];
        int candidate = 0;
        if (yp >= xp && x > y) candidate = 1;
        else if (yp <= xp && x < y) candidate = -1;
        // When the lines met on the previous bar, the last bar where they differed decides. Fast
        // minus line of -1, 0, 1 is a crossing; 1, 0, 1 is only a touch and gets no mark. With no
        // such bar the candidate stands.
        if (candidate != 0 && yp == xp && lastDiffer >= 0) {
            const double lf = fast[static_cast<std::size_t>(lastDiffer)];
            const double ll = line[static_cast<std::size_t>(lastDiffer)];
            if ((candidate > 0 && ll < lf) || (candidate < 0 && ll > lf)) candidate = 0;
        }
        Mark(marks, i, kAdvSignalBit, arrows ? candidate : 0);
    }
}
