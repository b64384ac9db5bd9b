// The per-minute intraday profile (study kind 26): a running price per minute
// of the day, and for every minute a vote on whether the next five minutes
// tend to trade higher or lower.
#include "studies/IndicatorCalc.h"

#include <algorithm>
#include <cmath>

#include "platform/core/OleDateTime.h"
#include "studies/IndSettings.h"

namespace indcalc {

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr long long kSecondsPerDay = 86400;

// Day number and second of the day of a bar time, rounded to the second as
// the date type does.
void SplitTime(double dt, long long& day, int& second)
{
    const long long total = static_cast<long long>(std::fabs(dt) * static_cast<double>(kSecondsPerDay) + 0.5);
    day = total / kSecondsPerDay;
    second = static_cast<int>(total % kSecondsPerDay);
    if (dt < 0)
        day = -day;
}

bool IsIntradayFrame(int timeFrame)
{
    return timeFrame >= 0 && timeFrame < 5;
}

// Slot k: a running price of minute k over every bar whose day of the month
// is below 28, each new close averaged in with half weight; -1 while empty.
void FillSlots(const IndBars& in, double slots[kMinutesPerDay])
{
    std::fill(slots, slots + kMinutesPerDay, -1.0);
    long long lastDay = 0;
    int dayOfMonth = 0;
    bool haveDay = false;
    for (int i = 0; i < in.Count(); ++i) {
        const double dt = in.bars[static_cast<std::size_t>(i)].GetTimeValue();
        if (!std::isfinite(dt))
            continue;
        long long day = 0;
        int second = 0;
        SplitTime(dt, day, second);
        if (!haveDay || day != lastDay) {
            dayOfMonth = COleDateTime(dt).GetDay();
            lastDay = day;
            haveDay = true;
        }
        if (dayOfMonth < 0 || dayOfMonth >= 28)
            continue;
        const int k = second / 60;
        const double c = in.C(i);
        slots[k] = slots[k] >= 0.0 ? (slots[k] + c) / 2.0 : c;
    }
}

// First bar at or after midnight of the last bar's day.
int FirstBarOfLastDay(const IndBars& in)
{
    const int n = in.Count();
    const double last = in.bars[static_cast<std::size_t>(n - 1)].GetTimeValue();
    long long day = 0;
    int second = 0;
    SplitTime(last, day, second);
    const double midnight = static_cast<double>(day);
    auto it = std::lower_bound(in.bars.begin(), in.bars.end(), midnight,
                               [](const PriceBar& bar, double t) { return bar.GetTimeValue() < t; });
    return static_cast<int>(it - in.bars.begin());
}

} // namespace

void CalcTimeOfDayProfile(CP_IndSettings& ind, const IndBars& in)
{
    if (!IsIntradayFrame(in.timeFrame))
        return; // daily, weekly and monthly charts have no profile
    const int n = in.Count();
    std::vector<double>& profile = ind.Series(26);
    if (n > 0) {
        static thread_local double slots[kMinutesPerDay];
        FillSlots(in, slots);
        const int b = FirstBarOfLastDay(in);
        EnsureSize(profile, b + kMinutesPerDay);
        for (int k = 0; k < kMinutesPerDay; ++k) {
            int votes = 0;
            for (int l = 1; l <= 5; ++l) {
                int m = k + l;
                while (m > kMinutesPerDay - 1)
                    m -= kMinutesPerDay - 1; // minute 1440 wraps to 1
                if (slots[m] > slots[k])
                    ++votes;
                else if (slots[m] < slots[k])
                    --votes;
            }
            profile[static_cast<std::size_t>(b + k)] = votes;
        }
    }
    ind.SetComputed(26, true);
}

} // namespace indcalc
