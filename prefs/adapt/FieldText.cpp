/*
 * Turns the numbers of the settings into edit text and typed text back into numbers. Real numbers
 * go through qrn::ToUserDecimal after printing and through qrn::FromUserDecimal before reading, so
 * the printing and parsing between them work with a point in any locale. The readers take the
 * longest number at the start of the text and ignore the rest, which lets change handlers call
 * them on half-typed input.
 */
#include "prefs/adapt/FieldText.h"

#include "platform/core/ClassicNumbers.h"
#include "platform/framework/UserNumbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace prefs {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The point, or a comma: whatever the locale, a comma in a number edit is
// the decimal mark (the pages never show grouped numbers).
bool IsDecimalMark(char c) { return c == '.' || c == ','; }

// The span of the decimal number at the start of text (after blanks), as
// "[sign] digits [. digits] [e [sign] digits]"; empty when there is none.
std::string NumberSpan(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && IsDecimalMark(text[i])) {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // One digit on either side of the mark is enough: ".5" and "5." are numbers, while "-" and "."
    // give an empty span.
    if (digits == 0)
        return {};
    // The exponent is taken only when a digit follows it, so "2e" and "2e+" both yield "2".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    std::string span(text.substr(start, i - start));
    // ClassicStrtod is handed a point: "1,5" becomes "1.5".
    std::replace(span.begin(), span.end(), ',', '.');
    return span;
}

// The range is tested before the cast because converting a double outside the range of int is
// undefined.
int ClampToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

int LeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps a text of any length from overflowing. The cap is one
        // above INT_MAX so that "-2147483648" still comes out as INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool IsNumberBeingTyped(std::string_view typed)
{
    const std::string text = qrn::FromUserDecimal(typed);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i < text.size() && IsDecimalMark(text[i])) {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
    }
    // Any character left over makes the answer false: "1-" and "12x" fail, and so does "1e5",
    // although LeadingReal reads an exponent.
    return i == text.size();
}

double LeadingReal(std::string_view text)
{
    const std::string span = NumberSpan(qrn::FromUserDecimal(text));
    if (span.empty())
        return 0.0;
    errno = 0;
    const double value = qrn::ClassicStrtod(span.c_str(), nullptr);
    // A number too large for a double, such as "1e999", becomes infinite in strtod and is returned
    // as 0.
    return std::isfinite(value) ? value : 0.0;
}

std::string IntText(int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string RealText(double value)
{
    // The largest double prints as 309 digits, a point and six decimals, which fits with room to
    // spare.
    char buffer[512];
    qrn::ClassicSnprintf(buffer, sizeof buffer, "%f", value);
    return qrn::ToUserDecimal(buffer);
}

std::string FixedText(double value, int decimals)
{
    char buffer[512];
    qrn::ClassicSnprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return qrn::ToUserDecimal(buffer);
}

std::string FontSizeText(int tenths)
{
    if (tenths % 10 != 0)
        return FixedText(tenths / 10.0, 1);
    return IntText(tenths / 10);
}

int FontHeightFromText(std::string_view text)
{
    // "8.55" gives 85.5 and is cut to 85.
    return ClampToInt(std::trunc(LeadingReal(text) * 10.0));
}

} // namespace prefs
