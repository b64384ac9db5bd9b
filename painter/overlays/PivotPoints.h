// What the pivot overlay and the price legend share.
#pragma once

struct PaintContext;

namespace painter::overlays {

// First series of each group of five levels (PP, S1, R1, S2, R2).
constexpr int kBarPivotSeries = 15;
constexpr int kWeeklyPivotSeries = 20;
constexpr int kMonthlyPivotSeries = 25;
constexpr int kDailyPivotSeries = 30;

// The steps back from bar to the newest bar whose PP (series ppSeries) is
// set (above 0); 0 when no bar back to the first has one.
long PivotReferenceSteps(PaintContext& context, int ppSeries, long bar);

} // namespace painter::overlays
