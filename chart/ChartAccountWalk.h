// The walk over a chart's bars that the account's fill engine tests orders
// on: a BarSeriesIterator over the main series of the chart's time frame
// (daily from frame 5 on, else intraday), then the bar being built (daily
// only) and the live tail. Each step takes the series' locks in the chart's
// lock order (the tail's only on the tail) and keeps the bar it reached, so
// the walker may live while the engine reads other parts of the chart. A
// stock's daily bars and the bar being built come at the prices they traded
// at (the split factor undone).
#pragma once

#include "account/AccountBarWalk.h"
#include "chart/BarSeriesIterator.h"

#include <memory>

class CChart;
class COleDateTime;

class ChartAccountWalk : public AccountBarWalk {
public:
    // The walker a working event of the time starts from: the first bar at
    // or after it in the main series (a daily series searched from the start
    // of its day); when there is none, the first such bar of the live tail
    // (for a daily series only when the tail has begun by the time), else the
    // end of the main series (the bar being built, for a daily series).
    static std::unique_ptr<ChartAccountWalk> From(CChart& chart, const COleDateTime& time);
    // The walker at a place of the walk (AccountBarWalk::Place).
    static std::unique_ptr<ChartAccountWalk> At(CChart& chart, long place);

    void Next() override;
    void Prev() override;

private:
    // Made under the lock of the main series; settled before it is handed out.
    ChartAccountWalk(CChart& chart, bool daily, const BarSeriesIterator& it);
    void Step(void (BarSeriesIterator::*step)());
    bool OnTail() const { return m_it.GetPart() == BarSeriesIterator::PART_LIVE; }
    // Keeps where the iterator stands and the bar there: the caller holds the
    // main series' lock, and for Settle the tail's too.
    void SettleWhereItStands();
    void Settle();

    CChart& m_chart;
    const bool m_daily;
    const bool m_asTraded;  // a stock's daily walk: bars at the prices they traded at
    BarSeriesIterator m_it;
};
