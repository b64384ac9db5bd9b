// The averaging and band routines that price-pane overlays and indicator
// studies share: the moving-average engine with its six kinds and eight price
// fields, Bollinger bands, the Alligator's three lines and the ribbon's eight
// exponential averages. They read a run of bars and write caller arrays only;
// the overlay and study calculators keep their own flags and progress.
#pragma once

#include <span>
#include <vector>

#include "foundation/PriceBar.h"
#include "foundation/SettingRow.h"

namespace overlaymath {

// The period a calculator works with: at least 1 and at most the longest
// period a setting may hold, whatever a book or a settings file stored.
constexpr int ServedPeriod(int period) { return period < 1 ? 1 : (period > settings::kMaxPeriod ? settings::kMaxPeriod : period); }

// Price field codes: 0 open (and any code not listed), 1 high, 2 low, 3 close,
// 4 mean of open, high, low and close, 5 median of high and low, 6 the smaller
// of open and close, 7 pivot (high + low + close) / 3.
double PriceField(const PriceBar& bar, int field);

// Runs body with a reader of the price field (the codes of PriceField), so
// that hot loops read one field without a switch per bar.
template <typename Body>
void WithPriceField(int field, Body body)
{
    switch (field) {
    case 1: body([](const PriceBar& b) { return b.GetHighValue(); }); break;
    case 2: body([](const PriceBar& b) { return b.GetLowValue(); }); break;
    case 3: body([](const PriceBar& b) { return b.GetCloseValue(); }); break;
    case 4: case 5: case 6: case 7: body([field](const PriceBar& b) { return PriceField(b, field); }); break;
    default: body([](const PriceBar& b) { return b.GetOpenValue(); }); break;
    }
}

// Price fields the band routines know: 1 high, 2 low, 3 close, anything
// else the open.
double BandPriceField(const PriceBar& bar, int field);

// Average kinds: 0 (and any code not listed) simple, 1 linear weight,
// 2 exponential, 3 adaptive (efficiency ratio) of the close, 4 exponential of a
// direction-adjusted close, 5 triple exponential.
enum AverageKind : int {
    kAverageSimple = 0,
    kAverageLinearWeight = 1,
    kAverageExponential = 2,
    kAverageAdaptive = 3,
    kAverageDirectional = 4,
    kAverageTripleExponential = 5,
};

// The moving-average engine for a caller's array: writes element m of out for
// every bar m from start to the last bar (growing out as needed; elements
// before start are left as they are, except that the exponential kind also
// seeds the bar before start). Kinds 3 to 5 always run from bar 0. A period
// below 1 counts as 1.
void MovingAverage(std::span<const PriceBar> bars, int start, int period, int kind, int field,
                   std::vector<double>& out);

// Bollinger bands for a caller's arrays, from bar start - period (0 when that
// is negative) to the last bar. Window of bar i: bars i, i - 1, ..., i - k + 1
// with k = min(period, i), so bar 0 stands only in its own window. kind 1 is a
// weighted middle (bar i weighs period, bar i - 1 period - 1, ...), kind 2 the
// exponential average of the moving-average engine over every bar from bar 0,
// any other kind a plain mean; the deviation is taken around the middle over
// the window, and is in hundredths of a standard deviation.
void Bollinger(std::span<const PriceBar> bars, int start, int period, int kind, int field, int deviation,
               std::vector<double>& upper, std::vector<double>& middle, std::vector<double>& lower);

// The Alligator's jaws, teeth and lips: three moving averages of one kind and
// price field, each from start - 2 x the longest period (0 when negative). The
// lines are not shifted here.
void Alligator(std::span<const PriceBar> bars, int start, int kind, int field, int jawsPeriod,
               std::vector<double>& jaws, int teethPeriod, std::vector<double>& teeth, int lipsPeriod,
               std::vector<double>& lips);

// Periods of the ribbon's eight averages: base, then each one adds increment
// (arithmetic) or multiplies by it (geometric). Each period is at least 1.
void RibbonPeriods(int base, int increment, bool arithmetic, double periods[8]);

// The ribbon: eight exponential averages of the close (factor 2 / (q + 1) in
// double), fastest first, all starting at the first close; always rebuilt from
// bar 0. lines[k] may be null to skip a line.
void Ribbon(std::span<const PriceBar> bars, int base, int increment, bool arithmetic,
            std::vector<double>* lines[8]);

} // namespace overlaymath
