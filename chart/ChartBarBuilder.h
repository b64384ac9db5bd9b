// Building a chart's displayed bars from its sources: one-minute bars folded
// into the bars of an intraday frame (with fillers for open-market minutes
// without trades), and daily bars, the live bar and the live tail folded into
// daily, weekly or monthly periods. CChart delegates its bar building here;
// the builder keeps no state of its own between calls.
//
// Locks: the builders take the source series, the displayed series and the
// live tail in the chart's lock order.
#pragma once

#include "chart/Chart.h"

#include <cstdint>

class ChartBarBuilder {
public:
    explicit ChartBarBuilder(CChart& chart) : m_chart(chart) {}

    // Rebuilds the displayed bars from the time on; the number of filler bars made.
    int BuildIntradayBars(const COleDateTime& from);
    int BuildPeriodBars(const COleDateTime& from);
    // Folds one one-minute bar into the displayed intraday series (see CChart::AddMinuteBar).
    int AddMinuteBar(const PriceBar& minute);
    // Folds one daily bar into the displayed daily, weekly or monthly series.
    int AddDailyBar(PriceBar bar);

private:
    // What folding daily bars into periods needs to know, and the period of
    // the last displayed bar.
    struct PeriodContext;
    PeriodContext MakePeriodContext() const;
    int AddDailyBarIn(PeriodContext& context, PriceBar bar) QRN_REQUIRES(m_chart.m_barsLock);
    void ComputePeriod(PeriodContext& context, const COleDateTime& reference) const;
    void StepPeriod(PeriodContext& context) const;
    int AddMinuteBarIn(const PriceBar& minute, int minutes, double shift, bool forexPair)
        QRN_REQUIRES(m_chart.m_barsLock);

    CChart& m_chart;
};
