// Walks a chart's bars forward and backward across the daily or intraday
// history, the bar being built from live quotes and the live tail as if they
// were one series. The caller holds the locks of the series it walks.
#pragma once

#include "foundation/PriceBar.h"
#include "platform/core/ThreadAnnotations.h"

#include <cstddef>
#include <span>

class CChart;

class BarSeriesIterator {
public:
    enum Part : int { PART_DAILY = 1, PART_INTRADAY = 2, PART_FORMING = 3, PART_LIVE = 4 };
    enum Mode : int { MODE_DAILY = 1, MODE_INTRADAY = 2 };

    // position: index into the series of the part.
    BarSeriesIterator(CChart* chart, size_t position, int part, int mode);

    // The caller holds the locks of the series walked (see above); the lock
    // analysis cannot follow a series picked at run time.
    void Next() QRN_NO_THREAD_SAFETY_ANALYSIS;
    void Prev() QRN_NO_THREAD_SAFETY_ANALYSIS;
    BarSeriesIterator& operator++() { Next(); return *this; }
    BarSeriesIterator& operator--() { Prev(); return *this; }
    const PriceBar& operator*() const { return Series()[m_position]; }
    const PriceBar* operator->() const { return &Series()[m_position]; }
    bool IsValid() const QRN_NO_THREAD_SAFETY_ANALYSIS;
    // The bar at the position; none where the iterator is not valid.
    const PriceBar* Get() const { return IsValid() ? &Series()[m_position] : nullptr; }

    int GetPart() const { return m_part; }
    int GetMode() const { return m_mode; }
    size_t GetPosition() const { return m_position; }

    // Where it stands in the walk of its mode: the number of bars of the walk
    // before it (-1 before the first bar; the walk's length past the last),
    // and an iterator standing there. A place names the same part and
    // position while the series keep their lengths. An iterator on a part
    // its mode does not walk has no place (-1).
    long GetWalkPlace() const QRN_NO_THREAD_SAFETY_ANALYSIS;
    static BarSeriesIterator AtWalkPlace(CChart* chart, long place, int mode) QRN_NO_THREAD_SAFETY_ANALYSIS;

private:
    std::span<const PriceBar> Series() const QRN_NO_THREAD_SAFETY_ANALYSIS;
    bool HasValidMode() const { return m_mode == MODE_DAILY || m_mode == MODE_INTRADAY; }
    // The stored history of the mode, and the part that follows it: the
    // forming bar after daily history, the live tail after intraday history.
    int StoredPart() const { return m_mode == MODE_DAILY ? PART_DAILY : PART_INTRADAY; }
    int AfterStoredPart() const { return m_mode == MODE_DAILY ? PART_FORMING : PART_LIVE; }
    std::span<const PriceBar> StoredSeries() const QRN_NO_THREAD_SAFETY_ANALYSIS;

    CChart* m_chart;
    size_t m_position;  // SIZE_MAX once stepped back before the first bar
    int m_part;
    int m_mode;
    // The bar being built, copied at construction where the walk can reach it
    // (a daily walk, or one built on it).
    PriceBar m_forming;
};
