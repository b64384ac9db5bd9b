// Studies drawn from the price-pane routines: the Gator Oscillator (from the
// Alligator), the Ribbon, %B and Bollinger's Bandwidth (from the bands).
#include "studies/IndicatorCalc.h"

#include <algorithm>
#include <cmath>

#include "studies/IndSettings.h"
#include "studies/ScratchArray.h"
#include "studies/OverlayMath.h"

namespace indcalc {

namespace {

// Line x read k bars back; the unshifted value where that lies before bar 0.
double Shifted(const std::vector<double>& x, int i, int k)
{
    // A shift reaching past the start falls back to the bar itself: at i = 10 and k = 8 bar 2 is
    // read, at i = 3 and k = 8 bar 3. CalcGator clamps its offsets to 0 or more, so j stays
    // between 0 and i.
    const int j = i - k >= 0 ? i - k : i;
    // A line shorter than the bar count reads as 0 past its end.
    return j < static_cast<int>(x.size()) ? x[static_cast<std::size_t>(j)] : 0.0;
}

} // namespace

void CalcGator(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_GTR, n);
    const int jawsPeriod = AtLeastOne(s.VAL_INDICATOR_GTR_PERIOD_JAWS);
    const int teethPeriod = AtLeastOne(s.VAL_INDICATOR_GTR_PERIOD_TEETH);
    const int lipsPeriod = AtLeastOne(s.VAL_INDICATOR_GTR_PERIOD_LIPS);
    // A negative offset would make Shifted read bars later than i, so the offsets stop at 0.
    const int jawsOffset = std::clamp(s.VAL_INDICATOR_GTR_OFFSET_JAWS, 0, settings::kMaxPeriod);
    const int teethOffset = std::clamp(s.VAL_INDICATOR_GTR_OFFSET_TEETH, 0, settings::kMaxPeriod);
    const int lipsOffset = std::clamp(s.VAL_INDICATOR_GTR_OFFSET_LIPS, 0, settings::kMaxPeriod);
    // Twice the largest period or offset, so the averages have run for at least half the lookback
    // before the first shifted read. With periods 13, 8, 5 and offsets 8, 5, 3 it is 26: a run
    // from bar 100 starts the averages at bar 74, and the earliest jaws value read is bar 92.
    const int lookback = 2 * std::max({jawsPeriod, teethPeriod, lipsPeriod, jawsOffset, teethOffset, lipsOffset});

    studies::ScratchArray jawsArray(n, p == 0), teethArray(n, p == 0), lipsArray(n, p == 0);
    std::vector<double>& jaws = jawsArray.Get();
    std::vector<double>& teeth = teethArray.Get();
    std::vector<double>& lips = lipsArray.Get();
    overlaymath::Alligator(in.bars, p - lookback >= 0 ? p - lookback : p, s.VAL_INDICATOR_GTR_TYPE,
                           s.VAL_INDICATOR_GTR_DATA, jawsPeriod, jaws, teethPeriod, teeth, lipsPeriod, lips);

    std::vector<double>& upper = ind.Series(5);
    std::vector<double>& lower = ind.Series(49);
    EnsureSize(upper, n);
    EnsureSize(lower, n);
    for (int i = p; i < n; ++i) {
        const double j = Shifted(jaws, i, jawsOffset);
        const double t = Shifted(teeth, i, teethOffset);
        const double l = Shifted(lips, i, lipsOffset);
        // The upper series is never below zero and the lower never above it. Jaws 10, teeth 12 and
        // lips 13 give 2 and -1.
        upper[i] = Finite(std::fabs(j - t));
        lower[i] = Finite(-std::fabs(t - l));
    }
    StoreLastIndex(ind, STUDY_GTR, upper);
    // ComputeStudies passes over an instance whose main series is already flagged, so the flags
    // are set only after the values are stored.
    ind.SetComputed(5, true);
    ind.SetComputed(49, true);
}

// Ribbon is given no start bar, so nothing here depends on where an earlier run ended. Its eight
// lines are then cleaned in place at whatever length it leaves them.
void CalcRibbon(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    // The order matters: lines[k] is Ribbon's k-th output, and 25 is the series whose last index
    // is stored.
    static const int kIds[8] = {25, 51, 52, 53, 54, 55, 56, 57};
    std::vector<double>* lines[8];
    for (int k = 0; k < 8; ++k)
        lines[k] = &ind.Series(kIds[k]);
    overlaymath::Ribbon(in.bars, s.VAL_INDICATOR_RBN_BASE, s.VAL_INDICATOR_RBN_INCR_MULT,
                        s.BOOL_INDICATOR_RBN_ARITH_OR_GEO, lines);
    for (int k = 0; k < 8; ++k) {
        for (double& v : *lines[k])
            v = Finite(v);
        ind.SetComputed(kIds[k], true);
    }
    StoreLastIndex(ind, STUDY_RBN, ind.Series(25));
}

void CalcPercentB(CP_IndSettings& ind, const IndBars& in)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    const int p = StartOf(ind, STUDY_PRCB, n);
    // Only elements from p on are read below, the same range Bollinger is asked for, so the
    // scratch arrays need no starting values.
    studies::ScratchArray upper(n, studies::ScratchArray::Unset{}), middle(n, studies::ScratchArray::Unset{}), lower(n, studies::ScratchArray::Unset{});
    overlaymath::Bollinger(in.bars, p, AtLeastOne(s.VAL_INDICATOR_PRCB_PERIOD), s.VAL_INDICATOR_PRCB_TYPE,
                           s.VAL_INDICATOR_PRCB_DATA, s.VAL_INDICATOR_PRCB_DEVIATION, upper.Get(), middle.Get(),
                           lower.Get());

    std::vector<double>& percentB = ind.Series(23);
    EnsureSize(percentB, n);
    SignalMarker marker(ind, in, STUDY_PRCB, s.VAL_INDICATOR_SHOW_ARROWS_PRCB);
    // Each bar's %B, then the marks.
    const double* up = upper.Data();
    const double* low = lower.Data();
    double* out = percentB.data();
    // Taking the price getter as a parameter lets the switch below choose the field once instead
    // of at each bar.
    auto run = [&](auto price) {
        // The value is 0 at the lower band and 1 at the upper: price 103 between bands 98 and 108
        // gives 0.5. Bands that coincide make the divisor 0, hence the guarded quotient.
        for (int i = p; i < n; ++i)
            out[i] = KeepFiniteQuotient(price(in.bars[static_cast<std::size_t>(i)]) - low[i], up[i] - low[i]);
    };
    // This must follow the same setting that Bollinger was given, or the price would be measured
    // against bands of another field.
    switch (s.VAL_INDICATOR_PRCB_DATA) {
    case 1: run([](const PriceBar& b) { return b.GetHighValue(); }); break;
    case 2: run([](const PriceBar& b) { return b.GetLowValue(); }); break;
    case 3: run([](const PriceBar& b) { return b.GetCloseValue(); }); break;
    default: run([](const PriceBar& b) { return b.GetOpenValue(); }); break;
    }
    // Marks start at bar 1 at the earliest because each test reads the bar before. Only crossings
    // of the lower band count. A bar resting on 0 is not marked itself; the bar that leaves it is:
    // -0.2, 0, 0.1 gives a buy on the third bar.
    marker.MarkSpan(std::max(p, 1), n - 1, [out](auto at) {
        const auto x = at(out), prev = at(out, -1);
        return Conditions{(prev <= 0.0) & (x > 0.0), (prev >= 0.0) & (x < 0.0)};
    });
    StoreLastIndex(ind, STUDY_PRCB, percentB);
    ind.SetComputed(23, true);
}

void CalcBandwidth(CP_IndSettings& ind, const IndBars& in, int start, int period, int averageType, int priceField,
                   int deviation, std::vector<double>* out)
{
    const IndSettingsFields& s = ind.m_settings;
    const int n = in.Count();
    // A null out means the study itself is being computed: the arguments from start to deviation
    // are then replaced by the instance's own settings.
    const bool ownSettings = out == nullptr;
    if (ownSettings) {
        start = StartOf(ind, STUDY_BW, n);
        period = s.VAL_INDICATOR_BW_PERIOD;
        averageType = s.VAL_INDICATOR_BW_TYPE;
        priceField = s.VAL_INDICATOR_BW_DATA;
        deviation = s.VAL_INDICATOR_BW_DEVIATION;
    }
    start = std::clamp(start, 0, n);
    studies::ScratchArray upper(n, studies::ScratchArray::Unset{}), middle(n, studies::ScratchArray::Unset{}), lower(n, studies::ScratchArray::Unset{});
    overlaymath::Bollinger(in.bars, start, AtLeastOne(period), averageType, priceField, deviation, upper.Get(),
                           middle.Get(), lower.Get());

    std::vector<double>& bandwidth = ownSettings ? ind.Series(24) : *out;
    EnsureSize(bandwidth, n);
    // A plain ratio, not a percentage: bands at 110 and 90 around 100 give 0.2.
    for (int i = start; i < n; ++i)
        bandwidth[i] = SafeDiv(upper[i] - lower[i], middle[i]);
    // A run for another caller leaves this instance's last index and computed flag alone, since
    // its own series was not written.
    if (!ownSettings)
        return;
    StoreLastIndex(ind, STUDY_BW, bandwidth);
    ind.SetComputed(24, true);
}

} // namespace indcalc
