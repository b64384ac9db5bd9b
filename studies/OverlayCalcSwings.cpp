// Swing overlays of the price pane: the Parabolic SAR and the zig-zag.
#include "studies/ChartPreferences.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "studies/OverlayCalcSupport.h"
#include "studies/OverlayMath.h"

namespace {

constexpr int kSarSeries = 3;
constexpr int kRlglSarSeries = 54;
constexpr int kZigZagSeries = 53;
constexpr int kSarSignalBit = 0x200000;
constexpr int kZigZagSignalBit = 0x20000;

enum class Signal { kNone, kUp, kDown };

void MarkSignal(SignalStore* marks, int i, int bit, Signal signal)
{
    overlaycalc::MarkPriceCell(marks, i, bit, signal == Signal::kUp ? 1 : signal == Signal::kDown ? -1 : 0);
}

} // namespace

// Serves two studies. A null out means the overlay's own SAR, with its settings, series and marks.
// Otherwise the values go to out with fixed accelerations of 20 and the given limit, and no marks
// are set. Each use has its own saved state and progress, so neither disturbs the other.
void ChartPreferences::CalcParabolicSAR(const OverlayBars& in, int limit, std::vector<double>* out)
{
    const bool own = out == nullptr;
    PsarState& saved = own ? psarState : rlglPsarState;
    const int progressId = own ? kSarSeries : kRlglSarSeries;
    std::vector<double>& values = own ? series[kSarSeries] : *out;
    // Accelerations in thousandths; a negative one would drive the SAR away
    // from the prices without end.
    auto served = [](int thousandths) { return static_cast<double>(std::clamp(thousandths, 0, settings::kMaxPeriod)); };
    const double afInit = served(own ? VAL_OVERLAY_PSAR_INIT_ACC : 20);
    const double afStep = served(own ? VAL_OVERLAY_PSAR_ADD_ACC : 20);
    const double afMax = served(own ? VAL_OVERLAY_PSAR_LIMIT_ACC : limit);
    const int n = in.Count();

    PsarState st = saved;
    int start = std::clamp(progress[progressId], 0, n);
    // Seeds afresh from bars 0 and 1 when nothing is done yet or the series is shorter than its
    // progress claims.
    if (start == 0 || static_cast<int>(values.size()) < start) {
        if (n < 2) return;
        st.acceleration = afInit;
        st.rising = !(in.C(0) > in.C(1));
        // SAR and extreme start equal, so the step at bar 2 leaves the SAR where it is.
        st.sar = st.extreme = st.rising ? std::min(in.L(0), in.L(1)) : std::max(in.H(0), in.H(1));
        st.pipSpread = in.pipSpread;
        overlaycalc::Put(values, 0, overlaycalc::kNoValue);
        overlaycalc::Put(values, 1, overlaycalc::kNoValue);
        start = 2;
    }
    SignalStore* marks = own ? in.Marks(n) : nullptr;
    if (static_cast<int>(values.size()) < n) values.resize(static_cast<std::size_t>(n), 0.0);
    for (int i = start; i < n; ++i) {
        // Moves the SAR towards the extreme by a share of the gap: from 100, with an extreme of
        // 110 and 20 thousandths, it goes to 100.2.
        st.sar = st.sar + st.acceleration / 1000.0 * (st.extreme - st.sar);
        Signal signal = Signal::kNone;
        double value = st.sar;
        if (st.rising) {
            if (st.sar >= in.L(i)) {
                // The low has reached the SAR, so the trend turns: the SAR jumps to the highest
                // point of the rise and the new extreme is this bar's low.
                value = std::max(in.H(i), st.extreme);
                st.rising = false;
                st.acceleration = afInit;
                st.sar = value;
                st.extreme = in.L(i);
                signal = Signal::kDown;
            } else if (in.H(i) > st.extreme) {
                st.extreme = in.H(i);
                // Only a new extreme speeds the SAR up. The cap is applied here and not to the
                // initial acceleration, so with a limit of 0 the first new extreme stops the SAR
                // until the next turn.
                st.acceleration = std::min(st.acceleration + afStep, afMax);
            }
        } else {
            if (st.sar <= in.H(i)) {
                value = std::min(in.L(i), st.extreme);
                st.rising = true;
                st.acceleration = afInit;
                st.sar = value;
                st.extreme = in.H(i);
                signal = Signal::kUp;
            } else if (in.L(i) < st.extreme) {
                st.extreme = in.L(i);
                st.acceleration = std::min(st.acceleration + afStep, afMax);
            }
        }
        values[static_cast<std::size_t>(i)] = value;
        MarkSignal(marks, i, kSarSignalBit, signal);
    }
    if (static_cast<int>(values.size()) > n) values.resize(static_cast<std::size_t>(n));
    saved = st;
    progress[progressId] = static_cast<int>(values.size());
    if (own) computed[kSarSeries] = true;
}

namespace {

// Percent change from extreme to price, measured against the price; 0 when
// the price is 0.
double PercentFrom(double price, double extreme)
{
    // Falling from 100 to 95 gives 5 / 95, about 5.26 percent and not 5, since the newer price is
    // the base.
    return std::fabs(overlaycalc::Ratio(price - extreme, price) * 100.0);
}

} // namespace

// Rebuilds everything from bar 0: the first loop looks for the first leg, the second follows it
// and its turns. A series cell holds the bar's own index where the bar starts or extends a leg,
// and 0 elsewhere, while zigZagPivots takes the starting bar and the ends of finished legs.
void ChartPreferences::CalcZigZag(const OverlayBars& in)
{
    const int n = in.Count();
    const double change = VAL_OVERLAY_ZZ_CHANGE;
    const bool arrows = (VAL_OVERLAY_ZZ_SHOW_ARROW == 1 && BOOL_OVERLAY_SHOW_ZZ) || VAL_OVERLAY_ZZ_SHOW_ARROW == 2;
    std::vector<double>& out = series[kZigZagSeries];
    out.assign(static_cast<std::size_t>(n), 0.0);
    zigZagPivots.clear();
    zigZagPivots.push_back(Ziggy{0, 0});
    SignalStore* marks = in.Marks(n);
    auto arrow = [&](int i, Signal s) { MarkSignal(marks, i, kZigZagSignalBit, arrows ? s : Signal::kNone); };

    bool up = false;
    double extreme = n > 0 ? in.C(0) : 0.0;
    int last = 0;
    int i = 1;
    bool found = false;
    if (n > 0) arrow(0, Signal::kNone);
    for (; i < n && !found; ++i) {
        const double t = overlaycalc::Ratio(in.C(i) - in.C(0), in.C(i)) * 100.0;
        if (std::fabs(t) > change) {
            found = true;
            up = t > 0;
            extreme = up ? in.H(i) : in.L(i);
            last = i;
            out[static_cast<std::size_t>(i)] = i;
            arrow(i, up ? Signal::kUp : Signal::kDown);
        } else {
            arrow(i, Signal::kNone);
        }
    }
    // No move beyond the threshold means no zig-zag, so the starting pivot goes too; a chart of
    // one bar keeps it.
    if (n == 0 || (!found && n > 1)) zigZagPivots.clear();
    for (; i < n; ++i) {
        Signal event = Signal::kNone;
        if (up) {
            if (extreme > in.H(i) && PercentFrom(in.L(i), extreme) > change) {
                // The pivot belongs to the bar of the old extreme, not to bar i, which only proves
                // the turn. With a change of 5, a high of 100 at bar 20 and a low of 95 at bar 23,
                // bar 20 is stored and the down leg starts from 95.
                zigZagPivots.push_back(Ziggy{last, 1});
                extreme = in.L(i);
                up = false;
                last = i;
                out[static_cast<std::size_t>(i)] = i;
                event = Signal::kDown;
            } else if (in.H(i) >= extreme) {
                // An equal high counts as well, which moves the coming pivot to the later bar.
                out[static_cast<std::size_t>(i)] = i;
                extreme = in.H(i);
                last = i;
            }
        } else {
            if (in.L(i) > extreme && PercentFrom(in.H(i), extreme) > change) {
                zigZagPivots.push_back(Ziggy{last, 0});
                extreme = in.H(i);
                up = true;
                last = i;
                out[static_cast<std::size_t>(i)] = i;
                event = Signal::kUp;
            } else if (in.L(i) <= extreme) {
                out[static_cast<std::size_t>(i)] = i;
                extreme = in.L(i);
                last = i;
            }
        }
        arrow(i, event);
    }
    computed[kZigZagSeries] = true;
    zigZagComputed = true;
}
