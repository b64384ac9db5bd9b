#include "chart/ShiftedStockDays.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Prices the service gave twice agree to far better than this.
constexpr double kSamePriceRatio = 1e-6;

// The day of a bar time, counted from 1899-12-30.
std::int64_t DayNumber(DATE time)
{
    return static_cast<std::int64_t>(std::floor(time));
}

std::int64_t DayNumber(const PriceBar& bar)
{
    return DayNumber(bar.GetTimeValue());
}

bool SamePrice(double a, double b)
{
    return std::fabs(a - b) <= kSamePriceRatio * std::max(std::fabs(a), std::fabs(b));
}

bool SameBar(const PriceBar& a, const PriceBar& b)
{
    return SamePrice(a.GetOpenValue(), b.GetOpenValue()) && SamePrice(a.GetHighValue(), b.GetHighValue()) &&
           SamePrice(a.GetLowValue(), b.GetLowValue()) && SamePrice(a.GetCloseValue(), b.GetCloseValue()) &&
           a.GetVolumeValue() == b.GetVolumeValue();
}

// The answer's bars by their days (a day twice keeps its later bar).
std::map<std::int64_t, const PriceBar*> ByDay(const std::map<DATE, PriceBar>& answer)
{
    std::map<std::int64_t, const PriceBar*> days;
    for (const auto& [time, bar] : answer)
        days[DayNumber(time)] = &bar;
    return days;
}

} // namespace

HeldDays JudgeHeldDays(const std::vector<PriceBar>& held, const std::map<DATE, PriceBar>& answer, bool forex)
{
    if (forex || held.empty() || answer.empty())
        return HeldDays::OnTheirDates;
    const std::map<std::int64_t, const PriceBar*> served = ByDay(answer);
    const std::int64_t first = served.begin()->first - 1;
    const std::int64_t last = served.rbegin()->first + 1;
    const auto sameAs = [&served](const PriceBar& bar, std::int64_t day) {
        const auto it = served.find(day);
        return it != served.end() && SameBar(bar, *it->second);
    };
    // The held days the answer reaches, a date either side included.
    int reached = 0;
    int late = 0;
    int early = 0;
    for (auto it = std::ranges::lower_bound(held, first, {}, [](const PriceBar& b) { return DayNumber(b); });
         it != held.end() && DayNumber(*it) <= last; ++it) {
        const std::int64_t day = DayNumber(*it);
        ++reached;
        if (sameAs(*it, day))
            continue;  // on its own date, however alike its neighbours
        if (sameAs(*it, day - 1))
            ++late;
        else if (sameAs(*it, day + 1))
            ++early;
    }
    const auto judged = [reached](int moved) { return moved >= kFewestMovedDays && 2 * moved > reached; };
    if (judged(late))
        return HeldDays::ADateLate;
    if (judged(early))
        return HeldDays::ADateEarly;
    return HeldDays::OnTheirDates;
}
