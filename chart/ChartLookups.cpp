// Finding bars of the chart's series by time.
#include "chart/Chart.h"
#include "foundation/TradingCalendar.h"

#include <algorithm>
#include <cmath>

namespace {

// Lower bound: the first bar that does not come before the time.
size_t FirstAtOrAfter(const std::vector<PriceBar>& series, DATE t)
{
    auto it = std::lower_bound(series.begin(), series.end(), t,
                               [](const PriceBar& bar, DATE key) { return bar.GetTimeValue() < key; });
    return static_cast<size_t>(it - series.begin());
}

} // namespace

double CChart::GetBarField(const PriceBar& bar, int field)
{
    switch (field) {
    case BAR_FIELD_OPEN: return bar.GetOpenValue();
    case BAR_FIELD_HIGH: return bar.GetHighValue();
    case BAR_FIELD_LOW: return bar.GetLowValue();
    case BAR_FIELD_CLOSE: return bar.GetCloseValue();
    case BAR_FIELD_VOLUME: return static_cast<double>(bar.GetVolumeValue());
    case BAR_FIELD_OPEN_INTEREST: return bar.GetOpenInterestValue();
    case BAR_FIELD_TIME: return bar.GetTimeValue();
    case BAR_FIELD_SPLIT_FACTOR: return bar.GetSplitFactorValue() / 10000.0;
    default: return -1.0;
    }
}

size_t CChart::FindBarAtTime(int series, const COleDateTime& t) const
{
    switch (series) {
    case SERIES_DAILY: return FindDailyBarAt(t);
    case SERIES_INTRADAY: return FindIntradayBarAt(t);
    case SERIES_LIVE: return FindLiveBarAt(t);
    case SERIES_DISPLAYED: return FindDisplayedBarAt(t);
    default: return 0;
    }
}

size_t CChart::FindDailyBarAt(const COleDateTime& t) const
{
    // The whole part is the day, before 1899-12-30 too.
    return FirstAtOrAfter(m_daily, std::trunc(t.m_dt));
}

size_t CChart::FindIntradayBarAt(const COleDateTime& t) const
{
    return FirstAtOrAfter(m_intraday, t.m_dt);
}

size_t CChart::FindLiveBarAt(const COleDateTime& t) const
{
    return FirstAtOrAfter(m_live, t.m_dt);
}

size_t CChart::FindDisplayedBarAt(const COleDateTime& t) const
{
    size_t i = FirstAtOrAfter(m_bars, t.m_dt);
    if (i == m_bars.size() && i != 0)
        --i;
    if (i != 0 && m_bars[i].GetTimeValue() > t.m_dt)
        --i;
    return i;
}

// Takes a source lock for a look-up. A thread that holds the displayed-series
// lock never waits for a source lock (the response worker may hold it while it
// waits for nothing of ours, but the painter's order is the reverse of the
// builders'), so then the lock is only tried. (The lock analysis sees the
// result through the declaration; it cannot follow the two ways in here.)
bool CChart::LockSourceForLookup(CCriticalSection& lock) const QRN_NO_THREAD_SAFETY_ANALYSIS
{
    if (m_barsLock.IsLockedByCurrentThread() && !lock.IsLockedByCurrentThread())
        return lock.try_lock();
    lock.lock();
    return true;
}

bool CChart::HoldsSeriesLock() const
{
    return m_dailyLock.IsLockedByCurrentThread() || m_intradayLock.IsLockedByCurrentThread() ||
           m_barsLock.IsLockedByCurrentThread() || m_liveLock.IsLockedByCurrentThread();
}

double CChart::GetDailyBarValue(int field, const COleDateTime& t) const
{
    if (!LockSourceForLookup(m_dailyLock))
        return -1.0;
    CSingleLock held(&m_dailyLock, std::adopt_lock);
    const size_t i = FirstAtOrAfter(m_daily, t.m_dt);
    if (i == 0)
        return -1.0;
    return GetBarField(m_daily[i - 1], field);
}

double CChart::GetIntradayBarValue(int field, const COleDateTime& t) const
{
    if (!LockSourceForLookup(m_intradayLock))
        return -1.0;
    CSingleLock held(&m_intradayLock, std::adopt_lock);
    const size_t i = FirstAtOrAfter(m_intraday, t.m_dt);
    if (i == m_intraday.size())
        return -1.0;
    return GetBarField(m_intraday[i], field);
}

size_t CChart::GetDisplayedBarCount() const
{
    CSingleLock bars(&m_barsLock, TRUE);
    return m_bars.size();
}

bool CChart::FindDisplayedBar(const COleDateTime& t, PriceBar& bar) const
{
    if (m_bars.empty())
        return false;
    size_t low = 0;
    size_t high = m_bars.size() - 1;
    size_t middle = 0;
    while (low <= high) {
        middle = low + (high - low) / 2;
        const DATE probe = m_bars[middle].GetTimeValue();
        if (std::fabs(probe - t.m_dt) < kHalfSecond) {
            bar = m_bars[middle];
            return true;
        }
        if (probe < t.m_dt) {
            low = middle + 1;
        } else {
            if (middle == 0)
                break;
            high = middle - 1;
        }
    }
    // The last bar before the time, or bar 0 when the time precedes every bar.
    const size_t after = FirstAtOrAfter(m_bars, t.m_dt);
    bar = m_bars[after == 0 ? 0 : after - 1];
    return false;
}

size_t CChart::FindBarAtTime(int series, const BookTime& t) const
{
    return FindBarAtTime(series, ExchangeTimeOf(t).Local());
}
