/*
 * Infers an exchange's trading week from the days a stock traded. Dates become day numbers, whose
 * remainder by seven gives the weekday and so a bit of the week's mask. ShownBy compares calendar
 * and traded counts per weekday over one window.
 */
#include "foundation/TradingWeek.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kDaysAWeek = 7;
// A weekday met this often is judged by the stock's days alone.
constexpr int kTimesToJudge = 3;

// The weekday of a day number: 0 Sunday ... 6 Saturday.
int WeekdayOfDay(long dayNumber)
{
    // Day 0, 1899-12-30, was a Saturday.
    return static_cast<int>(((dayNumber + 6) % kDaysAWeek + kDaysAWeek) % kDaysAWeek);
}

} // namespace

long DayNumberOf(const COleDateTime& t)
{
    return static_cast<long>(std::lround(COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0).m_dt));
}

bool TradingWeek::TradesOnDay(long dayNumber) const
{
    return TradesOnWeekday(WeekdayOfDay(dayNumber));
}

TradingWeek TradingWeek::ShownBy(const std::set<long>& tradedDays, TradingWeek assumed)
{
    if (tradedDays.empty())
        return assumed;
    const long newest = *tradedDays.rbegin();
    // A full window is 35 days, so it meets each weekday five times; a shorter history starts at
    // its own first day, so earlier days don't count as missed.
    const long first = std::max(*tradedDays.begin(), newest - kDaysRead + 1);
    std::array<int, kDaysAWeek> met{}, traded{};
    for (long day = first; day <= newest; ++day)
        ++met[static_cast<std::size_t>(WeekdayOfDay(day))];
    for (auto it = tradedDays.lower_bound(first); it != tradedDays.end(); ++it)
        ++traded[static_cast<std::size_t>(WeekdayOfDay(*it))];
    std::uint8_t days = 0;
    for (int weekday = 0; weekday < kDaysAWeek; ++weekday) {
        const auto w = static_cast<std::size_t>(weekday);
        // Of 5 met, 3 traded is in (6 >= 5) and 2 is out (4 < 5).
        const bool trades = met[w] >= kTimesToJudge ? 2 * traded[w] >= met[w]
                                                    : traded[w] > 0 || assumed.TradesOnWeekday(weekday);
        if (trades)
            days = static_cast<std::uint8_t>(days | (1U << weekday));
    }
    // Sparse days can leave no weekday: days 0 and 34 alone give two weekdays 1 of 5 each.
    return days == 0 ? assumed : TradingWeek(days);
}
