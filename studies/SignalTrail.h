// Which bars of a chart's signal records carry one study's bit in one cell,
// as the study's last run left them: a run that knows them marks the bars
// that get a signal and clears the bars that had one, and reads no other
// record. A run that knows nothing reads every record it visits, as before,
// and leaves its trail for the next run.
//
// Trails are kept per (cell plane, bar count, cell, bit) in a small
// process-wide table. They stay true as long as the cell's bit is only set
// through SignalMarker: clearing bits elsewhere (the chart's ClearBits) is
// harmless, and anything else that sets an indicator cell's bit must call
// ForgetSignalTrails().
#pragma once

#include <cstddef>
#include <vector>

#include "studies/ChartBar.h"

namespace indcalc {

struct SignalTrail {
    const void* records = nullptr; // the cell's plane in the chart's SignalStore
    std::size_t count = 0;
    int row = -1;
    int column = -1;
    int bit = 0;
    // Bars from..to (inclusive) are known; bars lists, in rising order, those
    // among them that carry the bit, each as Entry(bar, grids).
    int from = 0;
    int to = -1;
    std::vector<int> bars;

    // grids: 1 the bit is in the up grid, 2 in the down grid, 3 in both.
    static constexpr int kUp = 1;
    static constexpr int kDown = 2;
    static int Entry(int bar, int grids) { return bar * 4 + grids; }
    static int BarOf(int entry) { return entry >> 2; }
    static int GridsOf(int entry) { return entry & 3; }

    bool SameCell(const SignalTrail& other) const
    {
        return records == other.records && count == other.count && row == other.row && column == other.column &&
               bit == other.bit;
    }
};

// Takes the trail of key's cell out of the table into key; false when none
// is kept.
bool TakeSignalTrail(SignalTrail& key);
// Keeps a trail (replacing any of the same cell).
void KeepSignalTrail(SignalTrail&& trail);
// Drops every trail: for writers of indicator cells other than SignalMarker.
void ForgetSignalTrails();

} // namespace indcalc
