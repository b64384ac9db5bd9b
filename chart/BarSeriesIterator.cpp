#include "chart/BarSeriesIterator.h"

#include "chart/Chart.h"

#include <cstdint>

namespace {
constexpr size_t kBeforeFirst = SIZE_MAX;
}

BarSeriesIterator::BarSeriesIterator(CChart* chart, size_t position, int part, int mode)
    : m_chart(chart), m_position(position), m_part(part), m_mode(mode)
{
    m_forming.push_back(chart->GetLiveBar());
    if (mode == MODE_DAILY && part == PART_DAILY && position == chart->m_daily.size()) {
        m_part = PART_FORMING;
        m_position = 0;
    } else if (mode == MODE_INTRADAY && part == PART_INTRADAY && position == chart->m_intraday.size()) {
        m_part = PART_LIVE;
        m_position = 0;
    }
}

const std::vector<PriceBar>& BarSeriesIterator::Series() const
{
    switch (m_part) {
    case PART_DAILY: return m_chart->m_daily;
    case PART_INTRADAY: return m_chart->m_intraday;
    case PART_FORMING: return m_forming;
    default: return m_chart->m_live;
    }
}

void BarSeriesIterator::Next()
{
    if (m_mode == MODE_DAILY) {
        switch (m_part) {
        case PART_DAILY:
            if (m_position != m_chart->m_daily.size())
                ++m_position;
            if (m_position == m_chart->m_daily.size()) {
                m_part = PART_FORMING;
                m_position = 0;
            }
            return;
        case PART_FORMING:
            m_part = PART_LIVE;
            m_position = 0;
            return;
        case PART_LIVE:
            if (m_position < m_chart->m_live.size())
                ++m_position;
            return;
        default:
            return;
        }
    }
    if (m_mode == MODE_INTRADAY) {
        switch (m_part) {
        case PART_INTRADAY:
            if (m_position != m_chart->m_intraday.size())
                ++m_position;
            if (m_position == m_chart->m_intraday.size()) {
                m_part = PART_LIVE;
                m_position = 0;
            }
            return;
        case PART_LIVE:
            if (m_position < m_chart->m_live.size())
                ++m_position;
            return;
        default:
            return;
        }
    }
}

void BarSeriesIterator::Prev()
{
    if (m_mode == MODE_DAILY) {
        switch (m_part) {
        case PART_DAILY:
            m_position = (m_position == 0 || m_position == kBeforeFirst) ? kBeforeFirst : m_position - 1;
            return;
        case PART_FORMING:
            m_part = PART_DAILY;
            m_position = m_chart->m_daily.empty() ? kBeforeFirst : m_chart->m_daily.size() - 1;
            return;
        case PART_LIVE:
            if (m_position == 0) {
                m_part = PART_FORMING;
                m_position = 0;
            } else {
                --m_position;
            }
            return;
        default:
            return;
        }
    }
    if (m_mode == MODE_INTRADAY) {
        switch (m_part) {
        case PART_INTRADAY:
            m_position = (m_position == 0 || m_position == kBeforeFirst) ? kBeforeFirst : m_position - 1;
            return;
        case PART_LIVE:
            if (m_position == 0) {
                m_part = PART_INTRADAY;
                m_position = m_chart->m_intraday.empty() ? kBeforeFirst : m_chart->m_intraday.size() - 1;
            } else {
                --m_position;
            }
            return;
        default:
            return;
        }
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
