// A time on an exchange's clock: the wall-clock time where the exchange
// trades, which a chart's bars, its session and its quotes keep. The book's
// times are New York's (BookTime); the chart's ExchangeCalendar takes one to
// the other (FromNewYork, ToNewYork), and neither converts silently.
#pragma once

#include "platform/core/OleDateTime.h"

class ExchangeTime {
public:
    ExchangeTime() = default;
    explicit ExchangeTime(const COleDateTime& local) : m_time(local) {}

    // The time as the exchange's own (local) clock shows it: comparable
    // with the bars'.
    const COleDateTime& Local() const { return m_time; }

    bool operator==(const ExchangeTime& other) const { return m_time == other.m_time; }
    bool operator!=(const ExchangeTime& other) const { return !(*this == other); }
    bool operator<(const ExchangeTime& other) const { return m_time < other.m_time; }

private:
    COleDateTime m_time;
};
