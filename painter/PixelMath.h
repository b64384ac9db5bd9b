// Checked conversions from computed screen positions to pixels, and the
// rounding of prices to round multiples of a price step.
#pragma once

#include <optional>

namespace painter {

// The largest pixel offset handed to the device context either way.
constexpr int kPixelLimit = 1 << 26;

// A computed position truncated toward zero and kept within +-kPixelLimit;
// nothing for a value that is not finite.
std::optional<int> ToPixel(double value);
// As ToPixel, with `fallback` for a value that is not finite.
int ToPixelOr(double value, int fallback);

// The price rounded to a multiple of the step on a grid of 10^-digits:
// f = round(step * 10^digits), at least 1; f * trunc((price * 10^digits + 0.5) / f) / 10^digits.
// A step that is not finite or not positive returns the price unchanged.
double RoundToTick(double price, double step, int digits);

// The value truncated to that many decimals (the axis labels' rule).
double TruncateToDigits(double value, int digits);

} // namespace painter
