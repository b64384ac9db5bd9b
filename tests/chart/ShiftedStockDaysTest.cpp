// The judging of a stock's held days against the service's answer: days an
// earlier build moved a date later or earlier are found by their bars on the
// neighbouring date of the answer's, while the weeks of a real exchange
// (a Saturday session with the Monday after closed, weeks from Sunday to
// Thursday, a halted stock's days alike) stand on their own dates.
#include "chart/ShiftedStockDays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// COleDateTime::GetDayOfWeek's numbers: 1 Sunday ... 7 Saturday.
constexpr int kSun = 1, kMon = 2, kTue = 3, kWed = 4, kThu = 5, kFri = 6, kSat = 7;
const std::set<int> kMondayToFriday{kMon, kTue, kWed, kThu, kFri};

COleDateTime Day(int year, int month, int day)
{
    return COleDateTime(year, month, day, 0, 0, 0);
}

// A bar at the session's open of `day`; each day's prices and volume its own
// unless `flat`.
PriceBar DayBar(const COleDateTime& day, bool flat = false)
{
    const double price = flat ? 50.0 : 100.0 + 0.37 * static_cast<double>(static_cast<int>(day.m_dt) % 97);
    PriceBar bar;
    bar.SetDateTime(COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 9, 15, 0));
    bar.SetOpen(price).SetHigh(price + 1.25).SetLow(price - 0.75).SetClose(price + 0.5);
    bar.SetVolume(flat ? 0 : 1000 + static_cast<int>(day.m_dt) % 1000).SetSplitFactor(10000);
    return bar;
}

// A bar on each day from `first` up to `last` whose weekday trades, the days
// in `extra` too, the days in `closed` not.
std::vector<PriceBar> Days(const COleDateTime& first, const COleDateTime& last, const std::set<int>& week,
                           const std::vector<COleDateTime>& extra = {}, const std::vector<COleDateTime>& closed = {},
                           bool flat = false)
{
    std::vector<PriceBar> bars;
    for (COleDateTime day = first; day <= last; day += COleDateTimeSpan(1.0)) {
        const bool traded = week.count(day.GetDayOfWeek()) > 0 || std::ranges::count(extra, day) > 0;
        if (traded && std::ranges::count(closed, day) == 0)
            bars.push_back(DayBar(day, flat));
    }
    return bars;
}

std::vector<PriceBar> MovedBy(std::vector<PriceBar> bars, double days)
{
    for (PriceBar& bar : bars)
        bar.SetDateTime(COleDateTime(bar.GetTimeValue() + days));
    return bars;
}

// The answer to a renewal: the bars from `from` on.
std::map<DATE, PriceBar> Answer(const std::vector<PriceBar>& bars, const COleDateTime& from)
{
    std::map<DATE, PriceBar> answer;
    for (const PriceBar& bar : bars)
        if (bar.GetTimeValue() >= from.m_dt)
            answer[bar.GetTimeValue()] = bar;
    return answer;
}

// India's weeks of January 2024: a session on Saturday the 20th, closed on
// Monday the 22nd (and on Friday the 26th, Republic Day).
std::vector<PriceBar> IndiasJanuary2024()
{
    return Days(Day(2024, 1, 1), Day(2024, 1, 31), kMondayToFriday, {Day(2024, 1, 20)},
                {Day(2024, 1, 22), Day(2024, 1, 26)});
}

// India's weeks of November 2020: a session on Saturday the 14th (Diwali's
// trading hour), closed on Monday the 16th.
std::vector<PriceBar> IndiasNovember2020()
{
    return Days(Day(2020, 11, 2), Day(2020, 11, 27), kMondayToFriday, {Day(2020, 11, 14)}, {Day(2020, 11, 16)});
}

TEST(ShiftedStockDays, HeldDaysAreMovedOnlyWhenTheAnswersBarsStandOnTheNeighbouringDate)
{
    const std::vector<PriceBar> newYork = Days(Day(2026, 2, 2), Day(2026, 3, 6), kMondayToFriday);
    const std::vector<PriceBar> india = IndiasJanuary2024();
    // The last day's bar moves while its session runs: the answer's differs.
    std::map<DATE, PriceBar> sessionRunning = Answer(newYork, Day(2026, 2, 23));
    sessionRunning.rbegin()->second.SetClose(sessionRunning.rbegin()->second.GetCloseValue() + 2.0);
    // A renewal of the cache's last days reaching a single moved day before
    // the cache's end, its other days the service's.
    std::vector<PriceBar> twoMovedAtTheEnd(newYork.begin(), newYork.end() - 2);
    for (const PriceBar& bar : MovedBy({newYork.end() - 2, newYork.end()}, 1.0))
        twoMovedAtTheEnd.push_back(bar);

    struct Case {
        const char* what;
        std::vector<PriceBar> held;
        std::map<DATE, PriceBar> answer;
        bool forex;
        HeldDays judged;
    } cases[] = {
        {"no held day", {}, Answer(newYork, Day(2026, 2, 23)), false, HeldDays::OnTheirDates},
        {"no answer", newYork, {}, false, HeldDays::OnTheirDates},
        {"New York's days", newYork, Answer(newYork, Day(2026, 2, 23)), false, HeldDays::OnTheirDates},
        {"a date late", MovedBy(newYork, 1.0), Answer(newYork, Day(2026, 2, 23)), false, HeldDays::ADateLate},
        {"a date early", MovedBy(newYork, -1.0), Answer(newYork, Day(2026, 2, 23)), false, HeldDays::ADateEarly},
        {"a date late, the running session's bar changed", MovedBy(newYork, 1.0), sessionRunning, false,
         HeldDays::ADateLate},
        {"a date late, a whole history answered", MovedBy(newYork, 1.0), Answer(newYork, Day(2026, 1, 1)), false,
         HeldDays::ADateLate},
        {"a Saturday session, the Monday after closed (2024)", india, Answer(india, Day(2024, 1, 12)), false,
         HeldDays::OnTheirDates},
        {"a Saturday session, the Monday after closed (2020)", IndiasNovember2020(),
         Answer(IndiasNovember2020(), Day(2020, 11, 10)), false, HeldDays::OnTheirDates},
        {"India's days a date late", MovedBy(india, 1.0), Answer(india, Day(2024, 1, 12)), false,
         HeldDays::ADateLate},
        {"weeks from Sunday to Thursday", Days(Day(2026, 2, 1), Day(2026, 3, 5), {kSun, kMon, kTue, kWed, kThu}),
         Answer(Days(Day(2026, 2, 1), Day(2026, 3, 5), {kSun, kMon, kTue, kWed, kThu}), Day(2026, 2, 20)), false,
         HeldDays::OnTheirDates},
        {"a halted stock's days alike",
         Days(Day(2026, 2, 2), Day(2026, 3, 6), kMondayToFriday, {}, {}, true),
         Answer(Days(Day(2026, 2, 2), Day(2026, 3, 6), kMondayToFriday, {}, {}, true), Day(2026, 2, 23)), false,
         HeldDays::OnTheirDates},
        {"two moved days, too few", twoMovedAtTheEnd, Answer(newYork, Day(2026, 2, 23)), false,
         HeldDays::OnTheirDates},
        {"three moved days of two weeks answered",
         [&] {
             std::vector<PriceBar> held(newYork.begin(), newYork.end() - 3);
             for (const PriceBar& bar : MovedBy({newYork.end() - 3, newYork.end()}, 1.0))
                 held.push_back(bar);
             return held;
         }(),
         Answer(newYork, Day(2026, 2, 23)), false, HeldDays::OnTheirDates},
        {"a forex pair's days a date late", MovedBy(newYork, 1.0), Answer(newYork, Day(2026, 2, 23)), true,
         HeldDays::OnTheirDates},
        {"a forex pair's days a date early", MovedBy(newYork, -1.0), Answer(newYork, Day(2026, 2, 23)), true,
         HeldDays::OnTheirDates},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeHeldDays(c.held, c.answer, c.forex), c.judged) << c.what;
}

// The renewal an earlier build made of a cache last written on each weekday,
// one to four days later, east of New York (its days a date late) and west
// of Tokyo (a date early): the next renewal's answer finds them moved.
TEST(ShiftedStockDays, EveryMovedRenewalIsFoundByTheNextRenewalsAnswer)
{
    const std::vector<PriceBar> real = Days(Day(2026, 10, 1), Day(2026, 12, 31), kMondayToFriday);
    for (const double by : {1.0, -1.0}) {
        for (int lastWeekday = 0; lastWeekday < 5; ++lastWeekday) {
            const COleDateTime last = Day(2026, 11, 30) + COleDateTimeSpan(lastWeekday);  // Monday + n
            for (int later = 1; later <= 4; ++later) {
                const COleDateTime renewedOn = last + COleDateTimeSpan(later);
                // The renewal's days, from ten days before the last held one,
                // moved; they replaced the held days from the first of them on.
                std::vector<PriceBar> renewal;
                for (const PriceBar& bar : real)
                    if (bar.GetTimeValue() >= (last - COleDateTimeSpan(10.0)).m_dt &&
                        bar.GetTimeValue() < (renewedOn + COleDateTimeSpan(1.0)).m_dt)
                        renewal.push_back(bar);
                renewal = MovedBy(renewal, by);
                std::vector<PriceBar> held;
                for (const PriceBar& bar : real)
                    if (bar.GetTimeValue() < renewal.front().GetTimeValue())
                        held.push_back(bar);
                held.insert(held.end(), renewal.begin(), renewal.end());
                // The next renewal asks from ten days before the last held day.
                const COleDateTime from =
                    COleDateTime(std::floor(held.back().GetTimeValue())) - COleDateTimeSpan(10.0);
                EXPECT_EQ(JudgeHeldDays(held, Answer(real, from), false),
                          by > 0 ? HeldDays::ADateLate : HeldDays::ADateEarly)
                    << "moved by " << by << ", last written " << last.Format("%a %Y-%m-%d") << ", renewed " << later
                    << " days later";
            }
        }
    }
}

} // namespace
