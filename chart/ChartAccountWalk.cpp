#include "chart/ChartAccountWalk.h"

#include "chart/Chart.h"

namespace {

bool IsDailyWalk(const CChart& chart)
{
    return chart.GetTimeFrame() > TIMEFRAME_INTRADAY_LAST;
}

// Runs the work holding the locks of the series a walk reads, in the chart's
// lock order: the daily or the intraday series, then the live tail. (Only a
// daily walk takes the bar being built, which reads the daily series.)
template <class Work>
void WithWalkLocks(CChart& chart, bool daily, Work&& work)
{
    if (daily) {
        const auto dailyBars = chart.Daily();
        const auto live = chart.Live();
        work();
    } else {
        const auto intraday = chart.Intraday();
        const auto live = chart.Live();
        work();
    }
}

int WalkMode(bool daily)
{
    return daily ? BarSeriesIterator::MODE_DAILY : BarSeriesIterator::MODE_INTRADAY;
}

} // namespace

ChartAccountWalk::ChartAccountWalk(CChart& chart, bool daily, bool asTraded, const BarSeriesIterator& it)
    : m_chart(chart), m_daily(daily), m_asTraded(asTraded), m_it(it)
{
    Settle();
}

std::unique_ptr<ChartAccountWalk> ChartAccountWalk::From(CChart& chart, const COleDateTime& time)
{
    const bool daily = IsDailyWalk(chart);
    const bool asTraded = !chart.IsForexSymbol();
    std::unique_ptr<ChartAccountWalk> walk;
    WithWalkLocks(chart, daily, [&] {
        const int series = daily ? SERIES_DAILY : SERIES_INTRADAY;
        const size_t size = daily ? chart.Daily()->size() : chart.Intraday()->size();
        size_t position = chart.FindBarAtTime(series, time);
        int part = daily ? BarSeriesIterator::PART_DAILY : BarSeriesIterator::PART_INTRADAY;
        const auto live = chart.Live();
        // For a daily walk the tail counts only once it has begun by the time.
        const bool tail = !daily || (!live->empty() && !(time < live->front().GetDate()));
        if (position >= size && tail) {
            position = chart.FindBarAtTime(SERIES_LIVE, time);
            part = BarSeriesIterator::PART_LIVE;
        }
        walk.reset(new ChartAccountWalk(chart, daily, asTraded, BarSeriesIterator(&chart, position, part, WalkMode(daily))));
    });
    return walk;
}

std::unique_ptr<ChartAccountWalk> ChartAccountWalk::At(CChart& chart, long place)
{
    const bool daily = IsDailyWalk(chart);
    const bool asTraded = !chart.IsForexSymbol();
    std::unique_ptr<ChartAccountWalk> walk;
    WithWalkLocks(chart, daily, [&] {
        walk.reset(new ChartAccountWalk(chart, daily, asTraded, BarSeriesIterator::AtWalkPlace(&chart, place, WalkMode(daily))));
    });
    return walk;
}

void ChartAccountWalk::Next()
{
    WithWalkLocks(m_chart, m_daily, [this] {
        m_it.Next();
        Settle();
    });
}

void ChartAccountWalk::Prev()
{
    WithWalkLocks(m_chart, m_daily, [this] {
        m_it.Prev();
        Settle();
    });
}

// A stock's daily history is kept in the terms after its latest split; the
// orders are tried on each day's prices as they traded then (the terms the
// orders stood in that day). A forex pair's factor is its conversion factor.
void ChartAccountWalk::Settle()
{
    m_valid = m_it.IsValid();
    m_place = m_it.GetWalkPlace();
    if (!m_valid)
        return;
    m_bar = *m_it;
    const bool dailyPrices = m_daily && m_it.GetPart() != BarSeriesIterator::PART_LIVE;
    if (dailyPrices && m_asTraded && m_bar.GetSplitFactorValue() > 0)
        m_bar.AdjustForSplit(PriceBar::kNoSplit);
}
