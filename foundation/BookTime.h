// A time on the book's clock: New York's wall-clock time, which the play-to
// date, the simulation time and every date of the account keep. A chart's
// bars keep their exchange's clock instead (ExchangeTime); the two meet only
// through the chart's ExchangeCalendar, so a book time handed to a chart
// unconverted does not compile:
//
//   const BookTime playTo = doc.GetPlayToDate();
//   chart.FindBarAtTime(SERIES_DISPLAYED, playTo);           // converts
//   chart.ExchangeClock().FromNewYork(playTo);               // an ExchangeTime
//   account.Update(playTo.NewYork());                        // the account's own dates are New York's
#pragma once

#include "platform/core/OleDateTime.h"

class BookTime {
public:
    BookTime() = default;
    explicit BookTime(const COleDateTime& newYork) : m_newYork(newYork) {}

    // The time as New York's clock shows it.
    const COleDateTime& NewYork() const { return m_newYork; }
    bool IsValid() const { return m_newYork.GetStatus() == COleDateTime::valid; }

    bool operator==(const BookTime& other) const { return m_newYork == other.m_newYork; }
    bool operator!=(const BookTime& other) const { return !(*this == other); }
    bool operator<(const BookTime& other) const { return m_newYork < other.m_newYork; }
    bool operator>(const BookTime& other) const { return other < *this; }
    bool operator<=(const BookTime& other) const { return !(other < *this); }
    bool operator>=(const BookTime& other) const { return !(*this < other); }

private:
    COleDateTime m_newYork;
};
