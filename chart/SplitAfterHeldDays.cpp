#include "chart/SplitAfterHeldDays.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

namespace {

// Split factors of one ratio agree to this (they are whole ten-thousandths).
constexpr double kSameFactorRatio = 1e-3;

std::int64_t SplitDayNumber(DATE time)
{
    return static_cast<std::int64_t>(std::floor(time));
}

// The change of the split factor from a bar to the next one (1 when none, or
// when a factor is missing).
double FactorChange(const PriceBar& before, const PriceBar& after)
{
    const int from = before.GetSplitFactorValue();
    const int to = after.GetSplitFactorValue();
    if (from <= 0 || to <= 0)
        return 1.0;
    return static_cast<double>(from) / static_cast<double>(to);
}

bool SameRatio(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b));
}

// The held days' split factor on the day: their bar of that day, else
// their last bar before it; none when they begin after it.
std::optional<int> HeldFactorOn(const std::vector<PriceBar>& held, std::int64_t day)
{
    const auto after = std::ranges::upper_bound(held, day, {}, [](const PriceBar& b) { return SplitDayNumber(b.GetTimeValue()); });
    if (after == held.begin())
        return std::nullopt;
    return std::prev(after)->GetSplitFactorValue();
}

// Whether the answer names a split: its factor changes from a day to the next.
bool NamesASplit(const std::map<DATE, PriceBar>& answer)
{
    for (auto before = answer.begin(), after = std::next(before); after != answer.end(); ++before, ++after)
        if (!SameRatio(FactorChange(before->second, after->second), 1.0, kSameFactorRatio))
            return true;
    return false;
}

// Whether the held days' split factor differs from the answer's on a day of
// the answer the held days reach (their bar of that day, else their last
// before it).
bool FactorsDiffer(const std::vector<PriceBar>& held, const std::map<DATE, PriceBar>& answer)
{
    const std::int64_t lastHeld = SplitDayNumber(held.back().GetTimeValue());
    for (const auto& [time, bar] : answer) {
        const std::int64_t day = SplitDayNumber(time);
        if (day > lastHeld)
            break;
        const std::optional<int> heldFactor = HeldFactorOn(held, day);
        if (!heldFactor)
            continue;  // before the first held day
        const int theirs = bar.GetSplitFactorValue();
        if (*heldFactor <= 0 || theirs <= 0 ||
            !SameRatio(static_cast<double>(*heldFactor), static_cast<double>(theirs), kSameFactorRatio))
            return true;
    }
    return false;
}

// The ratio of a held close to the answer's close of the same day; none
// when either is not a price.
std::vector<double> SharedDayRatios(const std::vector<PriceBar>& held, const std::map<DATE, PriceBar>& answer)
{
    std::map<std::int64_t, const PriceBar*> served;
    for (const auto& [time, bar] : answer)
        served[SplitDayNumber(time)] = &bar;
    std::vector<double> ratios;
    for (const PriceBar& bar : held) {
        const auto it = served.find(SplitDayNumber(bar.GetTimeValue()));
        if (it == served.end())
            continue;
        const double mine = bar.GetCloseValue();
        const double theirs = it->second->GetCloseValue();
        if (mine > 0.0 && theirs > 0.0 && std::isfinite(mine / theirs))
            ratios.push_back(mine / theirs);
    }
    return ratios;
}

// Most of the shared days (the newest held day may have been written while
// its session ran) stand at one ratio that is no longer 1.
bool OverlapAtARatio(const std::vector<PriceBar>& held, const std::map<DATE, PriceBar>& answer)
{
    std::vector<double> ratios = SharedDayRatios(held, answer);
    if (ratios.size() < static_cast<std::size_t>(kFewestSharedDays))
        return false;
    std::ranges::nth_element(ratios, ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2));
    const double middle = ratios[ratios.size() / 2];
    if (std::fabs(middle - 1.0) < kLeastScaleChange)
        return false;
    const auto alike = std::ranges::count_if(ratios, [middle](double r) { return SameRatio(r, middle, kSameRatio); });
    return 2 * static_cast<std::size_t>(alike) > ratios.size();
}

} // namespace

HeldScale JudgeHeldScale(const std::vector<PriceBar>& held, const std::map<DATE, PriceBar>& answer, bool forex)
{
    if (forex || held.empty() || answer.empty())
        return HeldScale::Current;
    if (FactorsDiffer(held, answer))
        return NamesASplit(answer) ? HeldScale::SplitInAnswer : HeldScale::OtherFactors;
    if (OverlapAtARatio(held, answer))
        return HeldScale::OverlapAtARatio;
    return HeldScale::Current;
}
