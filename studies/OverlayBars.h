// What the price-pane overlay calculators read: the chart's displayed bars,
// its signal record per bar, and for the intraday pivots the daily series and
// the live bar, taken from the chart before the calculators run so that no
// calculator reaches into another series' lock.
#pragma once

#include <span>
#include <vector>

#include "studies/SignalStore.h"
#include "foundation/PriceBar.h"

struct OverlayBars {
    std::span<const PriceBar> bars;          // the displayed series
    SignalStore* marks = nullptr;            // signal cells; null: no signals are marked
    std::span<const PriceBar> daily;         // daily series (intraday pivots)
    const PriceBar* liveBar = nullptr;       // bar built from the last quote, if any
    std::span<const PriceBar> liveTail;      // one-minute live tail (intraday pivots)
    int marketOpenMinutes = 9 * 60 + 30;     // market open as minutes after midnight
    bool forexMode = false;                  // the program runs in forex mode
    bool forexSymbol = false;                // the chart's symbol is a forex pair
    int priceDigits = 2;
    int pipDigits = 1;
    int pipSpread = 3;

    int Count() const { return static_cast<int>(bars.size()); }
    const PriceBar& Bar(int i) const { return bars[static_cast<std::size_t>(i)]; }
    double O(int i) const { return Bar(i).GetOpenValue(); }
    double H(int i) const { return Bar(i).GetHighValue(); }
    double L(int i) const { return Bar(i).GetLowValue(); }
    double C(int i) const { return Bar(i).GetCloseValue(); }
    double T(int i) const { return Bar(i).GetTimeValue(); }
    // Grows the signal records to one per bar; null when signals are off.
    SignalStore* Marks(int n) const
    {
        if (marks && static_cast<int>(marks->size()) < n) marks->resize(static_cast<std::size_t>(n));
        return marks;
    }
};
