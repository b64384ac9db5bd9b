/*
 * Keeps a part number and an index into that part, and moves the pair along. A daily walk runs
 * from the daily history to the one forming bar and then the live tail; an intraday walk goes from
 * its history straight to the live tail. The constructor and Next turn the end of the stored
 * history into index 0 of the part after it, and Prev undoes that step. GetWalkPlace flattens the
 * pair into one number, which AtWalkPlace turns back into an iterator. Series lengths are read
 * afresh on each call.
 */
#include "chart/BarSeriesIterator.h"

#include "chart/Chart.h"

#include <cstdint>

namespace {
constexpr size_t kBeforeFirst = SIZE_MAX;
}

BarSeriesIterator::BarSeriesIterator(CChart* chart, size_t position, int part, int mode)
    : m_chart(chart), m_position(position), m_part(part), m_mode(mode)
{
    if (m_mode == MODE_DAILY || m_part == PART_FORMING)
        m_forming = chart->GetLiveBar();
    if (HasValidMode() && part == StoredPart() && position == StoredSeries().size()) {
        m_part = AfterStoredPart();
        m_position = 0;
    }
}

std::span<const PriceBar> BarSeriesIterator::StoredSeries() const
{
    return m_mode == MODE_DAILY ? m_chart->m_daily : m_chart->m_intraday;
}

std::span<const PriceBar> BarSeriesIterator::Series() const
{
    switch (m_part) {
    case PART_DAILY: return m_chart->m_daily;
    case PART_INTRADAY: return m_chart->m_intraday;
    // The span points into this iterator, so a reference to the forming bar lasts no longer than
    // the iterator itself.
    case PART_FORMING: return {&m_forming, 1};
    default: return m_chart->m_live;
    }
}

void BarSeriesIterator::Next()
{
    if (!HasValidMode())
        return;
    if (m_part == StoredPart()) {
        const size_t size = StoredSeries().size();
        if (m_position != size)
            ++m_position;  // from before the first bar this wraps to bar 0
        // Tested after the step, so an empty history is left at once: before-first wraps to 0,
        // which equals the size.
        if (m_position == size) {
            m_part = AfterStoredPart();
            m_position = 0;
        }
    } else if (m_part == PART_FORMING && m_mode == MODE_DAILY) {
        m_part = PART_LIVE;
        m_position = 0;
    } else if (m_part == PART_LIVE && m_position < m_chart->m_live.size()) {
        ++m_position;
    }
}

void BarSeriesIterator::Prev()
{
    if (!HasValidMode())
        return;
    if (m_part == StoredPart()) {
        // Before-first stays put; one more subtraction would leave an index that Next could not
        // wrap to bar 0.
        m_position = (m_position == 0 || m_position == kBeforeFirst) ? kBeforeFirst : m_position - 1;
    } else if (m_part == PART_LIVE && m_position != 0) {
        --m_position;
    } else if (m_part == PART_LIVE && m_mode == MODE_DAILY) {
        m_part = PART_FORMING;
        m_position = 0;
    } else if (m_part == AfterStoredPart()) {
        const std::span<const PriceBar> stored = StoredSeries();
        m_part = StoredPart();
        m_position = stored.empty() ? kBeforeFirst : stored.size() - 1;
    }
}

bool BarSeriesIterator::IsValid() const
{
    switch (m_part) {
    case PART_DAILY: return m_position < m_chart->m_daily.size();
    case PART_INTRADAY: return m_position < m_chart->m_intraday.size();
    case PART_FORMING: return m_position == 0 || m_position < m_chart->m_live.size();
    case PART_LIVE: return m_position < m_chart->m_live.size();
    default: return false;
    }
}

long BarSeriesIterator::GetWalkPlace() const
{
    if (!HasValidMode())
        return -1;
    if (m_part == StoredPart())
        return m_position == kBeforeFirst ? -1 : static_cast<long>(m_position);
    const long stored = static_cast<long>(StoredSeries().size());
    if (m_part == PART_FORMING && m_mode == MODE_DAILY)
        return stored;
    // With 5 stored bars, live bar 0 has place 6 in a daily walk, after the forming bar at 5, and
    // place 5 in an intraday one.
    if (m_part == PART_LIVE)
        return stored + (m_mode == MODE_DAILY ? 1 : 0) + static_cast<long>(m_position);
    return -1;
}

BarSeriesIterator BarSeriesIterator::AtWalkPlace(CChart* chart, long place, int mode)
{
    const int stored = mode == MODE_DAILY ? PART_DAILY : PART_INTRADAY;
    if (place < 0)
        return BarSeriesIterator(chart, kBeforeFirst, stored, mode);
    const size_t at = static_cast<size_t>(place);
    const size_t size = mode == MODE_DAILY ? chart->m_daily.size() : chart->m_intraday.size();
    if (at <= size)
        return BarSeriesIterator(chart, at, stored, mode);  // the end is where the walk goes on
    const size_t forming = mode == MODE_DAILY ? 1 : 0;
    // Here the place exceeds the stored size, so the subtraction cannot wrap: daily place 7 after
    // 5 stored bars gives live index 1.
    return BarSeriesIterator(chart, at - size - forming, PART_LIVE, mode);
}
