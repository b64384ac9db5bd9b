// What one pass over a symbol's orders reads of its chart's clock and
// sessions, taken from the chart once for the whole pass instead of once for
// every order and bar: the calendar of the chart's exchange, whether its bars
// keep New York's time as the book's times do, and its sessions (read when
// first asked: a pass that tries no order on its own needs none). Without a
// chart, New York's clock and every calendar day whole.
//
//   const ChartTerms terms(chart);
//   if (!terms.KeepsNewYorkTime())
//       onChart = terms.Clock().FromNewYork(t);
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "foundation/SessionHours.h"

#include <optional>

class AccountChart;

class ChartTerms {
public:
    explicit ChartTerms(const AccountChart* chart);
    ChartTerms(const ChartTerms&) = delete;
    ChartTerms& operator=(const ChartTerms&) = delete;

    const ExchangeCalendar& Clock() const { return m_own ? *m_own : ExchangeCalendar::NewYork(); }
    bool KeepsNewYorkTime() const { return !m_own; }
    const SessionHours& Session() const;

private:
    const AccountChart* m_chart;
    std::optional<ExchangeCalendar> m_own; // a clock other than New York's
    mutable std::optional<SessionHours> m_session;
};
