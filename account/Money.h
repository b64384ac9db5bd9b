// Cutting prices and amounts to a number of decimals without letting the
// binary form of a decimal (10.2 is 10.1999...) lose a whole unit.
#pragma once

#include <cmath>

namespace money {

// Powers of ten for 0 to 9 decimals (others computed).
inline double Pow10(int digits)
{
    static constexpr double kPowers[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (digits >= 0 && digits <= 9)
        return kPowers[digits];
    return std::pow(10.0, digits);
}

// The value cut toward zero to the digits, where a value within a ten-millionth
// of a unit below the next step counts as that step.
inline double CutToDigits(double value, int digits)
{
    const double scale = Pow10(digits);
    const double scaled = value * scale;
    constexpr double kSlack = 1e-7;
    const double cut = scaled >= 0.0 ? std::floor(scaled + kSlack) : -std::floor(-scaled + kSlack);
    return cut / scale;
}

// Whole units of the scale, cut the same way (the int the forex spread works in).
inline long long WholeUnits(double value, double scale)
{
    const double scaled = value * scale;
    constexpr double kSlack = 1e-7;
    return static_cast<long long>(scaled >= 0.0 ? std::floor(scaled + kSlack) : -std::floor(-scaled + kSlack));
}

// A share of a divisor; 0 when the divisor is 0 (or the result is not a number).
inline double Ratio(double value, double divisor)
{
    if (divisor == 0.0)
        return 0.0;
    const double r = value / divisor;
    return std::isfinite(r) ? r : 0.0;
}

} // namespace money
