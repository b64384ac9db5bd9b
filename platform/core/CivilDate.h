// Proleptic Gregorian dates and day numbers. A day number counts days since
// 1899-12-30, the epoch of DATE, so it is the whole part of a DATE at or after
// that epoch.
#pragma once

#include <cstdint>

namespace qrn {

struct CivilDate {
    int year;
    int month; // 1 to 12
    int day;   // 1 to 31
};

namespace detail {

constexpr std::int64_t kDayNumberOf1970 = 25569;
constexpr std::int64_t kDaysFrom0000To1970 = 719468; // from 0000-03-01

constexpr std::int64_t FloorDivide(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace detail

constexpr std::int64_t DayNumberFromCivil(std::int64_t year, int month, int day)
{
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = detail::FloorDivide(y, 400);
    const std::int64_t yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - detail::kDaysFrom0000To1970 + detail::kDayNumberOf1970;
}

constexpr CivilDate CivilFromDayNumber(std::int64_t dayNumber)
{
    const std::int64_t z = dayNumber - detail::kDayNumberOf1970 + detail::kDaysFrom0000To1970;
    const std::int64_t era = detail::FloorDivide(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

static_assert(DayNumberFromCivil(1899, 12, 30) == 0);
static_assert(DayNumberFromCivil(1970, 1, 1) == 25569);
static_assert(CivilFromDayNumber(25569).year == 1970 && CivilFromDayNumber(-1).day == 29);

} // namespace qrn
