// A chart series held under its lock: the holder takes the series' lock when
// made and releases it when it goes, and reaches the series through ->, *
// and [] (and begin/end, so a range-for over the holder keeps the lock for
// the whole loop). The locks are re-entrant, so a holder may be made while
// the same thread holds the lock already. Keep a holder named while a
// reference into the series is in use:
//
//     auto bars = chart.Bars();
//     for (const PriceBar& bar : bars) ...
//     const PriceBar& last = bars->back();
//
// A holder made inside an expression holds the lock to the end of that
// expression only.
#pragma once

#include "platform/core/CriticalSection.h"

#include <cstddef>

template <class Series>
class LockedSeries {
public:
    // The lock analysis does not follow a holder returned from an accessor;
    // the series reached through it is held by construction.
    LockedSeries(Series& series, CCriticalSection& lock) QRN_NO_THREAD_SAFETY_ANALYSIS : m_series(series), m_lock(lock)
    {
        m_lock.lock();
    }
    ~LockedSeries() QRN_NO_THREAD_SAFETY_ANALYSIS { m_lock.unlock(); }
    LockedSeries(const LockedSeries&) = delete;
    LockedSeries& operator=(const LockedSeries&) = delete;

    Series* operator->() const { return &m_series; }
    Series& operator*() const { return m_series; }
    template <class Key>
    decltype(auto) operator[](const Key& key) const
    {
        return m_series[key];
    }
    auto begin() const { return m_series.begin(); }
    auto end() const { return m_series.end(); }

private:
    Series& m_series;
    CCriticalSection& m_lock;
};
