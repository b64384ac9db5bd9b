// The days of the week an exchange trades, each session counted on the day
// it closes on (a session that opens the evening before belongs to the next
// day): Monday to Friday for most exchanges, Sunday to Thursday for Cairo's.
//
//   const TradingWeek cairo = TradingWeek::SundayToThursday();
//   cairo.TradesOnDay(DayNumberOf(COleDateTime(2026, 3, 1, 0, 0, 0)));  // true: a Sunday
//   TradingWeek::ShownBy(daysTheAnswersHeld);  // the week a stock's own days show
#pragma once

#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <set>

class TradingWeek {
public:
    // The days back from a stock's newest day its week is read from: five weeks.
    static constexpr long kDaysRead = 5 * 7;

    static constexpr TradingWeek MondayToFriday() { return TradingWeek(0b0111110); }
    static constexpr TradingWeek SundayToThursday() { return TradingWeek(0b0011111); }
    static constexpr TradingWeek EveryDay() { return TradingWeek(0b1111111); }

    // The week a stock's traded days show (day numbers of its exchange's
    // calendar, each the day a session closed on). Of the newest five weeks
    // the days reach, a weekday met at least three times is in the week when
    // the stock traded on at least half of them (so a holiday or two leave
    // it in, and a lone special session adds none); a weekday met fewer
    // times is in when the stock traded on it or `assumed` has it. No day,
    // or none left in the week: `assumed`.
    static TradingWeek ShownBy(const std::set<long>& tradedDays, TradingWeek assumed = MondayToFriday());

    // Whether the exchange trades on the day (a day number, see DayNumberOf).
    bool TradesOnDay(long dayNumber) const;
    // 0 Sunday ... 6 Saturday.
    bool TradesOnWeekday(int weekday) const { return (m_days >> weekday) & 1U; }

    constexpr bool operator==(const TradingWeek&) const = default;

private:
    constexpr explicit TradingWeek(std::uint8_t days) : m_days(days) {}

    std::uint8_t m_days;
};

// The day number of a date and time: whole days since 1899-12-30 (the
// time of day is not read).
long DayNumberOf(const COleDateTime& t);
