#include "chart/ChartAccountWalk.h"

#include "chart/Chart.h"

namespace {

bool IsDailyWalk(const CChart& chart)
{
    return chart.GetTimeFrame() > TIMEFRAME_INTRADAY_LAST;
}

int WalkMode(bool daily)
{
    return daily ? BarSeriesIterator::MODE_DAILY : BarSeriesIterator::MODE_INTRADAY;
}

// Runs the work holding the lock of the walk's main series (the live tail's
// lock, when the work needs it too, comes after it in the chart's lock
// order). Only a daily walk takes the bar being built, which reads the daily
// series.
template <class Work>
void WithMainSeries(CChart& chart, bool daily, Work&& work)
{
    if (daily) {
        const auto held = chart.Daily();
        work();
    } else {
        const auto held = chart.Intraday();
        work();
    }
}

} // namespace

ChartAccountWalk::ChartAccountWalk(CChart& chart, bool daily, const BarSeriesIterator& it)
    : m_chart(chart), m_daily(daily), m_asTraded(daily && !chart.IsForexSymbol()), m_it(it)
{
}

std::unique_ptr<ChartAccountWalk> ChartAccountWalk::From(CChart& chart, const COleDateTime& time)
{
    const bool daily = IsDailyWalk(chart);
    std::unique_ptr<ChartAccountWalk> walk;
    WithMainSeries(chart, daily, [&] {
        size_t position = chart.FindBarAtTime(daily ? SERIES_DAILY : SERIES_INTRADAY, time);
        int part = daily ? BarSeriesIterator::PART_DAILY : BarSeriesIterator::PART_INTRADAY;
        if (position >= (daily ? chart.Daily()->size() : chart.Intraday()->size())) {
            const auto live = chart.Live();
            // For a daily walk the tail counts only once it has begun by the time.
            if (!daily || (!live->empty() && !(time < live->front().GetDate()))) {
                position = chart.FindBarAtTime(SERIES_LIVE, time);
                part = BarSeriesIterator::PART_LIVE;
            }
        }
        walk.reset(new ChartAccountWalk(chart, daily, BarSeriesIterator(&chart, position, part, WalkMode(daily))));
        walk->SettleWhereItStands();
    });
    return walk;
}

std::unique_ptr<ChartAccountWalk> ChartAccountWalk::At(CChart& chart, long place)
{
    const bool daily = IsDailyWalk(chart);
    std::unique_ptr<ChartAccountWalk> walk;
    WithMainSeries(chart, daily, [&] {
        walk.reset(new ChartAccountWalk(chart, daily, BarSeriesIterator::AtWalkPlace(&chart, place, WalkMode(daily))));
        walk->SettleWhereItStands();
    });
    return walk;
}

void ChartAccountWalk::Next()
{
    Step(&BarSeriesIterator::Next);
}

void ChartAccountWalk::Prev()
{
    Step(&BarSeriesIterator::Prev);
}

// A step that starts off the tail reads only the main series; one on the
// tail reads the tail too.
void ChartAccountWalk::Step(void (BarSeriesIterator::*step)())
{
    WithMainSeries(m_chart, m_daily, [&] {
        if (OnTail()) {
            const auto live = m_chart.Live();
            (m_it.*step)();
            Settle();
        } else {
            (m_it.*step)();
            SettleWhereItStands();
        }
    });
}

void ChartAccountWalk::SettleWhereItStands()
{
    if (OnTail()) {
        const auto live = m_chart.Live();
        Settle();
    } else {
        Settle();
    }
}

// A stock's daily history is kept in the terms after its latest split; the
// orders are tried on each day's prices as they traded then (the terms the
// orders stood in that day). A forex pair's factor is its conversion factor.
void ChartAccountWalk::Settle()
{
    const PriceBar* bar = m_it.Get();
    Stand(m_it.GetWalkPlace(), bar);
    PriceBar& traded = StoodOn();
    if (bar && m_asTraded && !OnTail() && traded.GetSplitFactorValue() > 0)
        traded.AdjustForSplit(PriceBar::kNoSplit);
}
