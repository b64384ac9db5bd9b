// The sign of a stock's daily history whose days a computer's calendar moved
// one date later (New York's Friday kept as Saturday, its Monday as Tuesday),
// against histories whose weeks are real: a Saturday session, weeks from
// Saturday to Wednesday or from Sunday to Thursday.
#include "chart/ShiftedStockDays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// COleDateTime::GetDayOfWeek's numbers: 1 Sunday ... 7 Saturday.
constexpr int kSun = 1, kMon = 2, kTue = 3, kWed = 4, kThu = 5, kFri = 6, kSat = 7;
const std::set<int> kMondayToFriday{kMon, kTue, kWed, kThu, kFri};

PriceBar DayBar(const COleDateTime& day)
{
    PriceBar bar;
    bar.SetDateTime(COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 9, 30, 0));
    bar.SetOpen(10).SetHigh(11).SetLow(9).SetClose(10).SetVolume(1000).SetSplitFactor(10000);
    return bar;
}

// A bar on each day from `first` up to `last` whose weekday trades.
std::vector<PriceBar> Days(const COleDateTime& first, const COleDateTime& last, const std::set<int>& week)
{
    std::vector<PriceBar> bars;
    for (COleDateTime day = first; day <= last; day += COleDateTimeSpan(1.0))
        if (week.count(day.GetDayOfWeek()))
            bars.push_back(DayBar(day));
    return bars;
}

std::vector<PriceBar> MovedOneDateLater(std::vector<PriceBar> bars)
{
    for (PriceBar& bar : bars)
        bar.SetDateTime(COleDateTime(bar.GetTimeValue() + 1.0));
    return bars;
}

// What an earlier build's renewal made of a cache of real days up to `last`
// when its computer lay east of New York: the days from ten before `last`
// up to `today` came one date later and replaced the held days from the
// first of them on.
std::vector<PriceBar> RenewedFarEast(const COleDateTime& first, const COleDateTime& last, const COleDateTime& today)
{
    std::vector<PriceBar> held = Days(first, last, kMondayToFriday);
    const std::vector<PriceBar> renewal =
        MovedOneDateLater(Days(last - COleDateTimeSpan(10.0), today, kMondayToFriday));
    const DATE from = renewal.front().GetTimeValue();
    held.erase(std::find_if(held.begin(), held.end(), [from](const PriceBar& b) { return b.GetTimeValue() >= from; }),
               held.end());
    held.insert(held.end(), renewal.begin(), renewal.end());
    return held;
}

const COleDateTime kFirst(2024, 1, 2, 0, 0, 0);   // a Tuesday
const COleDateTime kLast(2026, 12, 15, 0, 0, 0);  // a Tuesday

TEST(ShiftedStockDays, TheSignIsASaturdayBesideAMondayWithoutABar)
{
    std::vector<PriceBar> saturdaySession = Days(kFirst, kLast, kMondayToFriday);
    saturdaySession.push_back(DayBar(COleDateTime(2025, 2, 1, 0, 0, 0)));  // a budget day's session
    std::sort(saturdaySession.begin(), saturdaySession.end(),
              [](const PriceBar& a, const PriceBar& b) { return a.GetTimeValue() < b.GetTimeValue(); });
    std::vector<PriceBar> todayADateAhead = Days(kFirst, COleDateTime(2026, 12, 10, 0, 0, 0), kMondayToFriday);
    todayADateAhead.push_back(DayBar(COleDateTime(2026, 12, 12, 0, 0, 0)));  // Friday's day, as Saturday

    struct Case {
        const char* what;
        std::vector<PriceBar> daily;
        bool shifted;
    } cases[] = {
        {"no bar", {}, false},
        {"New York's weeks", Days(kFirst, kLast, kMondayToFriday), false},
        {"every day one date later", MovedOneDateLater(Days(kFirst, kLast, kMondayToFriday)), true},
        {"a Saturday session, the Mondays around it traded", saturdaySession, false},
        {"weeks from Saturday to Wednesday", Days(kFirst, kLast, {kSat, kSun, kMon, kTue, kWed}), false},
        {"weeks from Sunday to Thursday", Days(kFirst, kLast, {kSun, kMon, kTue, kWed, kThu}), false},
        // The renewal of the next week moves it back: no sign yet.
        {"only the last day a date ahead", todayADateAhead, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoldsShiftedStockDays(c.daily), c.shifted) << c.what;
}

// The shortest moved stretch an earlier build left: the renewal of a cache
// last written on each weekday, made one to four days later.
TEST(ShiftedStockDays, EveryRenewalAnEarlierBuildMadeEastOfNewYorkShowsTheSign)
{
    for (int lastWeekday = 0; lastWeekday < 5; ++lastWeekday) {
        const COleDateTime last = COleDateTime(2026, 11, 30, 0, 0, 0) + COleDateTimeSpan(lastWeekday);  // Mon + n
        for (int later = 1; later <= 4; ++later) {
            const std::vector<PriceBar> daily = RenewedFarEast(kFirst, last, last + COleDateTimeSpan(later));
            EXPECT_TRUE(HoldsShiftedStockDays(daily))
                << "last written " << last.Format("%a %Y-%m-%d") << ", renewed " << later << " days later";
        }
    }
}

} // namespace
