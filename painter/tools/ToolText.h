// printf-style texts of the tool renderers.
#pragma once

#include <string>

// A number that prints as zero never shows a minus ("-0.00" reads "0.00").
std::string FormatToolText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A value fit to be printed: non-finite values and negative zero become 0.
double PrintableValue(double value);
