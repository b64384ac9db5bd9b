// Walks a chart's bars forward and backward across the daily or intraday
// history, the bar being built from live quotes and the live tail as if they
// were one series. The caller holds the locks of the series it walks.
#pragma once

#include "foundation/PriceBar.h"
#include "platform/core/ThreadAnnotations.h"

#include <cstddef>
#include <vector>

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

    int GetPart() const { return m_part; }
    int GetMode() const { return m_mode; }
    size_t GetPosition() const { return m_position; }

private:
    const std::vector<PriceBar>& Series() const QRN_NO_THREAD_SAFETY_ANALYSIS;
    bool HasValidMode() const { return m_mode == MODE_DAILY || m_mode == MODE_INTRADAY; }
    // The stored history of the mode, and the part that follows it: the
    // forming bar after daily history, the live tail after intraday history.
    int StoredPart() const { return m_mode == MODE_DAILY ? PART_DAILY : PART_INTRADAY; }
    int AfterStoredPart() const { return m_mode == MODE_DAILY ? PART_FORMING : PART_LIVE; }
    const std::vector<PriceBar>& StoredSeries() const QRN_NO_THREAD_SAFETY_ANALYSIS;

    CChart* m_chart;
    size_t m_position;  // SIZE_MAX once stepped back before the first bar
    int m_part;
    int m_mode;
    std::vector<PriceBar> m_forming;  // the bar being built, copied at construction
};
