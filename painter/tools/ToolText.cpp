/*
 * Formats text in the "C" locale and takes the minus off numbers that came out as zero.
 * FormatToolText prints into a stack buffer, prints again into a string when that was too short,
 * and cleans either result.
 */
#include "painter/tools/ToolText.h"

#include "platform/core/ClassicNumbers.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Drops the minus of a number that prints as zero ("-0.00" becomes "0.00").
std::string WithoutNegativeZeros(std::string text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-')
            continue;
        size_t j = i + 1;
        bool digits = false;
        bool allZero = true;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) {
            if (text[j] != '.') {
                digits = true;
                allZero = allZero && text[j] == '0';
            }
            ++j;
        }
        // "-0.00" loses its minus, "-0.05" keeps it because of the 5, and a dash with no digit
        // after it stays.
        if (digits && allZero)
            text.erase(i, 1);
    }
    return text;
}

} // namespace

std::string FormatToolText(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = qrn::ClassicVsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof buffer)
        return WithoutNegativeZeros(std::string(buffer, static_cast<size_t>(n)));
    std::string text(static_cast<size_t>(n) + 1, '\0');
    // Started afresh, since the first pass used up the arguments.
    va_start(args, format);
    qrn::ClassicVsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(n));
    return WithoutNegativeZeros(text);
}

double PrintableValue(double value)
{
    // Negative zero compares equal to 0.0, so it leaves here as plain zero.
    if (!std::isfinite(value) || value == 0.0)
        return 0.0;
    return value;
}
