/*
 * Turns numbers into display text and typed text back into numbers, following a regional format.
 * Formatting lets std::to_chars write plain digits, then puts in the format's separators; parsing
 * goes the other way, reducing the text to the plain form std::from_chars takes. Overloads without
 * a format argument use NumberFormat::User(), which is the locale of the empty name unless a
 * replacement is set. Magnitudes that are not shortened go through FormatFixed, while Roman
 * numerals use fixed tables and no format.
 */
#include "foundation/NumberText.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <langinfo.h>
#include <locale.h>

namespace {

// Together with the 400 characters in FormatFixed's buffer this leaves room for the largest
// double: 309 integer digits, a sign, a point and 40 decimals.
constexpr int kMaxFixedDigits = 40;

// Inserts the format's thousands separator into a run of integer digits.
std::string GroupDigits(const std::string& digits, const NumberFormat& format)
{
    if (format.thousandsSeparator.empty() || format.grouping.empty())
        return digits;
    std::string out;
    std::size_t remaining = digits.size();
    std::size_t groupIndex = 0;
    std::string tail;
    for (;;) {
        // Groups are taken from the right, and the last size repeats once the list runs out. With
        // size 3 and a comma, 1234567 gives the tail ",567", then ",234,567", and the remaining 1
        // goes in front.
        const int size = static_cast<unsigned char>(
            format.grouping[std::min(groupIndex, format.grouping.size() - 1)]);
        // A size of CHAR_MAX ends grouping in the C library's notation. Stopping when the size
        // equals the remaining digits keeps 123 from becoming ",123".
        if (size <= 0 || size == CHAR_MAX || static_cast<std::size_t>(size) >= remaining)
            break;
        tail.insert(0, format.thousandsSeparator + digits.substr(remaining - size, size));
        remaining -= size;
        ++groupIndex;
    }
    return digits.substr(0, remaining) + tail;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Not owned; null means no replacement is set.
std::atomic<const NumberFormat*> g_userReplacement{nullptr};

// Whether a point at pos is the decimal point a user typed in a locale that
// groups digits with points ("1234.50" in German): one not followed by
// exactly three digits cannot stand between digit groups.
bool TypedDecimalPoint(const std::string& text, std::size_t pos, const NumberFormat& format)
{
    if (pos >= text.size() || text[pos] != '.' || format.decimalPoint == ".")
        return false;
    std::size_t digits = 0;
    while (pos + 1 + digits < text.size() && IsDigit(text[pos + 1 + digits]))
        ++digits;
    // Where points do not group digits, any point is decimal, so 1.234 keeps its fraction; in
    // German the same text is 1234.
    return format.thousandsSeparator != "." || digits != 3;
}

bool StartsWithAt(const std::string& text, std::size_t pos, const std::string& part)
{
    // An empty part matches nothing. pos may equal the text's length but not pass it, or compare
    // throws.
    return !part.empty() && text.compare(pos, part.size(), part) == 0;
}

} // namespace

NumberFormat NumberFormat::FromLocale(const char* name)
{
    NumberFormat format;
    locale_t loc = newlocale(LC_NUMERIC_MASK, name != nullptr ? name : "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return format;
    const char* decimal = nl_langinfo_l(RADIXCHAR, loc);
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    const char* grouping = nl_langinfo_l(GROUPING, loc);
    if (decimal != nullptr && *decimal != '\0')
        format.decimalPoint = decimal;
    if (thousands != nullptr)
        format.thousandsSeparator = thousands;
    if (grouping != nullptr)
        format.grouping = grouping;
    // The langinfo texts belong to the locale, so they must be copied into the format before this
    // call.
    freelocale(loc);
    return format;
}

const NumberFormat& NumberFormat::User()
{
    // Checked on every call, so a replacement also takes effect after the static below has been
    // filled.
    if (const NumberFormat* replacement = g_userReplacement.load())
        return *replacement;
    static const NumberFormat user = FromLocale("");
    return user;
}

void NumberFormat::ReplaceUser(const NumberFormat* format) { g_userReplacement.store(format); }

std::string FormatRomanNumeral(int n)
{
    // The bounds also keep the thousands index within its four entries.
    if (n < 1 || n > 3999)
        return {};
    static const char* const kThousands[] = {"", "M", "MM", "MMM"};
    static const char* const kHundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const kTens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const kUnits[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    std::string text;
    // A zero digit picks an empty text: 1994 is M, CM, XC, IV, and 2005 is MM, V.
    text += kThousands[n / 1000];
    text += kHundreds[(n / 100) % 10];
    text += kTens[(n / 10) % 10];
    text += kUnits[n % 10];
    return text;
}

std::string FormatFixed(double value, int digits)
{
    return FormatFixed(value, digits, NumberFormat::User());
}

std::string FormatFixed(double value, int digits, const NumberFormat& format)
{
    digits = std::clamp(digits, 0, kMaxFixedDigits);
    char buffer[400 + kMaxFixedDigits];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    std::string plain(buffer, result.ec == std::errc() ? result.ptr : buffer);
    // Infinities and NaN have no digits to group, so they stay as to_chars wrote them.
    if (!std::isfinite(value))
        return plain;

    std::string sign;
    // The sign is set aside because GroupDigits counts characters: -123456 would otherwise come
    // out as "-,123,456".
    if (!plain.empty() && plain[0] == '-') {
        sign = "-";
        plain.erase(0, 1);
    }
    // With 0 digits there is no point; substr then takes the whole text.
    const std::size_t dot = plain.find('.');
    const std::string whole = plain.substr(0, dot);
    std::string text = sign + GroupDigits(whole, format);
    if (dot != std::string::npos)
        text += format.decimalPoint + plain.substr(dot + 1);
    return text;
}

double ParseNumberText(const std::string& text)
{
    return ParseNumberText(text, NumberFormat::User());
}

double ParseNumberText(const std::string& text, const NumberFormat& format)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;

    std::string plain;
    // A plus is dropped because from_chars does not accept one.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-')
            plain += '-';
        ++pos;
    }
    std::size_t digitCount = 0;
    while (pos < text.size()) {
        if (IsDigit(text[pos])) {
            plain += text[pos++];
            ++digitCount;
        } else if (digitCount > 0 && StartsWithAt(text, pos, format.thousandsSeparator) && !format.grouping.empty()
                   && pos + format.thousandsSeparator.size() < text.size()
                   && IsDigit(text[pos + format.thousandsSeparator.size()]) && !TypedDecimalPoint(text, pos, format)) {
            // A separator is skipped only between digits, so "1,234, 5" stops at the second comma.
            // Group sizes are not checked.
            pos += format.thousandsSeparator.size();
        } else {
            break;
        }
    }
    // The format's decimal separator, or a point typed in its place.
    const std::size_t point = StartsWithAt(text, pos, format.decimalPoint) ? format.decimalPoint.size()
                              : TypedDecimalPoint(text, pos, format)      ? 1
                                                                          : 0;
    if (point > 0) {
        std::size_t p = pos + point;
        std::string fraction;
        while (p < text.size() && IsDigit(text[p]))
            fraction += text[p++];
        // A point needs a digit on at least one side: "5." and ".5" are numbers, a lone "." is
        // not.
        if (!fraction.empty() || digitCount > 0) {
            plain += '.' + fraction;
            digitCount += fraction.size();
            pos = p;
        }
    }
    if (digitCount == 0)
        return 0.0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // The exponent is collected apart and joined only once a digit is found, so "2em" reads as
        // 2.
        std::size_t p = pos + 1;
        std::string exponent = "e";
        if (p < text.size() && (text[p] == '+' || text[p] == '-'))
            exponent += text[p++];
        if (p < text.size() && IsDigit(text[p])) {
            while (p < text.size() && IsDigit(text[p]))
                exponent += text[p++];
            plain += exponent;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A number out of double's range, such as 1e999, also gives 0.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

std::string FormatMagnitude(std::int64_t value, bool abbreviateThousands)
{
    return FormatMagnitude(value, abbreviateThousands, NumberFormat::User());
}

std::string FormatMagnitude(std::int64_t value, bool abbreviateThousands, const NumberFormat& format)
{
    constexpr std::int64_t kThousand = 1000;
    constexpr std::int64_t kMillion = 1000000;
    constexpr std::int64_t kBillion = 1000000000;
    constexpr std::int64_t kTrillion = 1000000000000;
    constexpr std::int64_t kThousandTrillion = 1000000000000000;

    // Negative values of any size take this branch and are written out in full.
    if (value < kThousand || (value < kMillion && !abbreviateThousands))
        return FormatFixed(static_cast<double>(value), 0, format);
    // From a thousand trillion on, whole trillions are grouped and the tenth is dropped:
    // 1,234,567,000,000,000 is "1,234 T" in US English.
    if (value >= kThousandTrillion)
        return FormatFixed(static_cast<double>(value / kTrillion), 0, format) + " T";

    // The leading group of three digits, a point and the next digit, cut
    // rather than rounded: 1,299,999 is 1.2 M.
    std::int64_t unit = kThousand;
    const char* suffix = " K";
    if (value >= kTrillion) {
        unit = kTrillion;
        suffix = " T";
    } else if (value >= kBillion) {
        unit = kBillion;
        suffix = " B";
    } else if (value >= kMillion) {
        unit = kMillion;
        suffix = " M";
    }
    const std::int64_t lead = value / unit;
    // Dividing by a tenth of the unit leaves the wanted digit last: 12,345 / 100 is 123, so the
    // text is "12.3 K". Integer division does the cutting.
    const std::int64_t tenth = (value / (unit / 10)) % 10;
    return std::to_string(lead) + "." + std::to_string(tenth) + suffix;
}
