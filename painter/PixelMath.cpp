/*
 * Turns computed doubles into bounded integers and cuts prices to a step or to decimals, catching
 * values that are not finite before they reach a cast.
 */
#include "painter/PixelMath.h"

#include <algorithm>
#include <cmath>

namespace painter {

std::optional<int> ToPixel(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double clamped = std::clamp(std::trunc(value), -static_cast<double>(kPixelLimit),
                                      static_cast<double>(kPixelLimit));
    return static_cast<int>(clamped);
}

int ToPixelOr(double value, int fallback)
{
    return ToPixel(value).value_or(fallback);
}

double RoundToTick(double price, double step, int digits)
{
    if (!std::isfinite(price) || !std::isfinite(step) || step <= 0.0)
        return price;
    const double unit = std::pow(10.0, std::clamp(digits, 0, 10));
    const double f = std::max(1.0, std::round(step * unit));
    // The 0.5 is half a unit of the last digit, not half a step: 1.2347 with step 0.0005 and 4
    // digits gives 5 * trunc(12347.5 / 5) = 12345, so 1.2345.
    const double rounded = f * std::trunc((price * unit + 0.5) / f) / unit;
    return std::isfinite(rounded) ? rounded : price;
}

double TruncateToDigits(double value, int digits)
{
    if (!std::isfinite(value))
        return 0.0;
    const double unit = std::pow(10.0, std::clamp(digits, 0, 10));
    const double scaled = std::trunc(value * unit);
    // Scaling can overflow a huge value, which is then returned uncut.
    if (!std::isfinite(scaled))
        return value;
    return scaled / unit;
}

} // namespace painter
