// Small pieces the overlay calculators share: calendar arithmetic on bar
// dates, the pivot formulas, guarded division and the growing of series.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "studies/ChartBar.h"
#include "studies/SignalStore.h"
#include "foundation/PriceBar.h"
#include "platform/core/CivilDate.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace overlaycalc {

// Whole days of a bar date (midnight cut).
inline long DayNumber(double date)
{
    return static_cast<long>(std::floor(date));
}

// Minutes after midnight, rounded to the nearest minute.
inline int MinuteOfDay(double date)
{
    const double frac = date - std::floor(date);
    return std::min(1439, static_cast<int>(std::lround(frac * 1440.0)));
}

// 1 Sunday to 7 Saturday (day 0, 30 December 1899, was a Saturday).
inline int DayOfWeek(double date)
{
    const long d = DayNumber(date);
    return static_cast<int>(((d + 6) % 7 + 7) % 7) + 1;
}

struct YearMonth {
    int year, month;
};

inline YearMonth YearMonthOf(double date)
{
    const qrn::CivilDate civil = qrn::CivilFromDayNumber(DayNumber(date));
    return {civil.year, civil.month};
}

// The trading day of a bar: in forex mode the day begins at 17:00 of the
// calendar day before, so earlier hours belong to the previous day's session.
inline long TradingDay(double date, bool forexMode)
{
    long day = DayNumber(date);
    if (forexMode && MinuteOfDay(date) < 17 * 60) --day;
    return day;
}

// The bar of a date-ordered series whose date falls on day; null when none.
inline const PriceBar* FindDay(std::span<const PriceBar> bars, long day)
{
    auto it = std::lower_bound(bars.begin(), bars.end(), static_cast<double>(day),
                               [](const PriceBar& b, double t) { return b.GetTimeValue() < t; });
    if (it == bars.end() || DayNumber(it->GetTimeValue()) != day) return nullptr;
    return &*it;
}

// The first bar at or after time t that still lies on day; null when none.
inline const PriceBar* FindAtOrAfter(std::span<const PriceBar> bars, double t, long day)
{
    auto it = std::lower_bound(bars.begin(), bars.end(), t - 1e-9,
                               [](const PriceBar& b, double x) { return b.GetTimeValue() < x; });
    if (it == bars.end() || DayNumber(it->GetTimeValue()) != day) return nullptr;
    return &*it;
}

// Marks an overlay's bit in the price pane's cell of bar i: up (direction
// above 0), down (below 0), or cleared from both grids (0). A bar without
// the bit is left unwritten, and a cell never marked stays unallocated.
inline void MarkPriceCell(SignalStore* marks, int i, int bit, int direction)
{
    if (marks == nullptr) return;
    const std::size_t bar = static_cast<std::size_t>(i);
    if (direction > 0)
        marks->SetUp(bar, bit, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    else if (direction < 0)
        marks->SetDown(bar, bit, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    else if (marks->HasCellBits(bar, bit, ChartBar::kPriceRow, ChartBar::kOverlayColumn))
        marks->ClearCell(bar, bit, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
}

// a / b, or fallback when b is zero or the quotient is not finite.
inline double Ratio(double a, double b, double fallback = 0.0)
{
    if (b == 0.0) return fallback;
    const double r = a / b;
    return std::isfinite(r) ? r : fallback;
}

struct Pivot {
    double pp, s1, r1, s2, r2;
};

// Pivot formula kinds: 1 (H + L + C + O) / 4, 2 (H + L + O) / 3, else (H + L + C) / 3.
inline double PivotPoint(int kind, double h, double l, double c, double o)
{
    switch (kind) {
    case 1: return (h + l + c + o) / 4.0;
    case 2: return (h + l + o) / 3.0;
    default: return (h + l + c) / 3.0;
    }
}

inline Pivot PivotLines(double pp, double h, double l)
{
    return {pp, 2.0 * pp - h, 2.0 * pp - l, pp - (h - l), pp + (h - l)};
}

inline Pivot MakePivot(int kind, double h, double l, double c, double o)
{
    return PivotLines(PivotPoint(kind, h, l, c, o), h, l);
}

// The value of a series cell that holds nothing.
inline constexpr double kNoValue = -static_cast<double>(std::numeric_limits<float>::max());

// The series cut to n cells when longer.
inline void Cut(std::vector<double>& v, int n)
{
    if (static_cast<int>(v.size()) > n) v.resize(static_cast<std::size_t>(n));
}

// Stores the value at i, growing the series with zeros as needed.
inline void Put(std::vector<double>& v, int i, double value)
{
    if (static_cast<int>(v.size()) <= i) v.resize(static_cast<std::size_t>(i) + 1, 0.0);
    v[static_cast<std::size_t>(i)] = value;
}

} // namespace overlaycalc
