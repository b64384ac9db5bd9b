// Band and line overlays of the price pane: Bollinger Bands, the Donchian
// channel, the Alligator and the ribbon.
#include "studies/ChartPreferences.h"

#include <algorithm>

#include "studies/OverlayMath.h"
#include "studies/OverlayCalcSupport.h"

namespace {

// Fills the band and line series of the price pane, forming the Donchian channel here and leaving
// the other arithmetic to overlaymath. Except for the ribbon, a run on the object's own settings
// resumes at the bar stored in progress, then marks its series computed and stores where the next
// run begins. Lines formed together share one progress entry, while each ribbon line has its own.
// Bollinger, Alligator and ribbon runs can also fill vectors supplied by the caller, and then
// touch neither progress nor computed.
constexpr int kBollingerMiddle = 0, kBollingerUpper = 46, kBollingerLower = 47;
constexpr int kDonchianUpper = 1, kDonchianLower = 48;
constexpr int kAlligatorLips = 7, kAlligatorJaws = 49, kAlligatorTeeth = 50;
constexpr int kRibbonFirst = 11, kRibbonRest = 60;
constexpr double kEmptyHigh = -1000000.0, kEmptyLow = 1000000.0;

// Used as the next run's start, so the newest bar is formed again and picks up changes to its
// prices. An empty series gives 0 rather than -1.
int LastIndex(const std::vector<double>& v)
{
    return std::max(0, static_cast<int>(v.size()) - 1);
}

} // namespace

void ChartPreferences::CalcBollinger(const OverlayBars& in, int start, int period, int kind, int field,
                                     int deviation, std::vector<double>* upper, std::vector<double>* middle,
                                     std::vector<double>* lower)
{
    const int n = in.Count();
    // A period of 0 or more selects the caller's vectors; a negative one selects the stored
    // settings and series. If a vector is missing, nothing is written.
    if (period >= 0) {
        if (upper && middle && lower && n > 0)
            overlaymath::Bollinger(in.bars, start, period, kind, field, deviation, *upper, *middle, *lower);
        return;
    }
    // The clamp keeps the start inside the chart when it now has fewer bars than at the last run.
    const int s = std::clamp(progress[kBollingerMiddle], 0, n);
    if (n > 0)
        overlaymath::Bollinger(in.bars, s, VAL_OVERLAY_BB_PERIOD, VAL_OVERLAY_BB_TYPE, VAL_OVERLAY_BB_DATA,
                               VAL_OVERLAY_BB_DEVIATION, series[kBollingerUpper], series[kBollingerMiddle],
                               series[kBollingerLower]);
    for (int id : {kBollingerUpper, kBollingerMiddle, kBollingerLower}) {
        overlaycalc::Cut(series[id], n);
        computed[id] = true;
    }
    progress[kBollingerMiddle] = LastIndex(series[kBollingerMiddle]);
}

// Highest high and lowest low of the bars before each bar (the bar itself is
// not included, so at most period - 1 bars).
void ChartPreferences::CalcDonchian(const OverlayBars& in)
{
    const int n = in.Count();
    const int s = std::clamp(progress[kDonchianUpper], 0, n);
    const int period = std::max(1, VAL_OVERLAY_DON_PERIOD);
    std::vector<double>& up = series[kDonchianUpper];
    std::vector<double>& down = series[kDonchianLower];
    up.resize(static_cast<std::size_t>(n));
    down.resize(static_cast<std::size_t>(n));
    for (int i = s; i < n; ++i) {
        // Bar 0 has no bars before it, so it keeps these start values: -1000000 above and 1000000
        // below.
        double hi = kEmptyHigh, lo = kEmptyLow;
        // With period 20, bar 30 looks at bars 11 to 29, which is 19 bars.
        for (int j = std::max(0, i - period + 1); j < i; ++j) {
            hi = std::max(hi, in.H(j));
            lo = std::min(lo, in.L(j));
        }
        up[static_cast<std::size_t>(i)] = hi;
        down[static_cast<std::size_t>(i)] = lo;
    }
    // The upper line's entry serves both lines, as they are written in the same loop.
    progress[kDonchianUpper] = LastIndex(up);
    computed[kDonchianUpper] = computed[kDonchianLower] = true;
}

void ChartPreferences::CalcAlligator(const OverlayBars& in, int start, int kind, int field, int jawsPeriod,
                                     std::vector<double>* jaws, int teethPeriod, std::vector<double>* teeth,
                                     int lipsPeriod, std::vector<double>* lips)
{
    const int n = in.Count();
    // Here the jaws vector selects the mode: null means the stored settings, and the other
    // arguments are then ignored.
    if (jaws) {
        if (teeth && lips && n > 0)
            overlaymath::Alligator(in.bars, start, kind, field, jawsPeriod, *jaws, teethPeriod, *teeth, lipsPeriod,
                                   *lips);
        return;
    }
    const int s = std::clamp(progress[kAlligatorLips], 0, n);
    if (n > 0)
        overlaymath::Alligator(in.bars, s, VAL_OVERLAY_ALL_TYPE, VAL_OVERLAY_ALL_DATA, VAL_OVERLAY_ALL_PERIOD_JAWS,
                               series[kAlligatorJaws], VAL_OVERLAY_ALL_PERIOD_TEETH, series[kAlligatorTeeth],
                               VAL_OVERLAY_ALL_PERIOD_LIPS, series[kAlligatorLips]);
    for (int id : {kAlligatorJaws, kAlligatorTeeth, kAlligatorLips}) {
        overlaycalc::Cut(series[id], n);
        computed[id] = true;
    }
    progress[kAlligatorLips] = LastIndex(series[kAlligatorLips]);
}

void ChartPreferences::CalcRibbon(const OverlayBars& in)
{
    std::vector<double>* lines[8] = {&series[kRibbonFirst]};
    for (int k = 1; k < 8; ++k) lines[k] = &series[kRibbonRest + k - 1];
    ComputeRibbon(in, VAL_OVERLAY_RBN_BASE, VAL_OVERLAY_RBN_INCR_MULT, BOOL_OVERLAY_RBN_ARITH_OR_GEO, lines, true);
}

// Pass bookkeeping as true only when lines points at the object's own ribbon series, because the
// loop below updates those series by id and not through lines.
void ChartPreferences::ComputeRibbon(const OverlayBars& in, int base, int increment, bool arithmetic,
                                     std::vector<double>* lines[8], bool bookkeeping)
{
    const int n = in.Count();
    overlaymath::Ribbon(in.bars, base, increment, arithmetic, lines);
    if (!bookkeeping) return;
    for (int k = 0; k < 8; ++k) {
        const int id = k == 0 ? kRibbonFirst : kRibbonRest + k - 1;
        overlaycalc::Cut(series[id], n);
        // This stores the full size, not the last index as the other overlays do; the ribbon call
        // takes no start bar, so the value does not steer the calculation here.
        progress[id] = static_cast<int>(series[id].size());
        computed[id] = true;
    }
}
