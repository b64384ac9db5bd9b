// Numbers as display text and back: Roman numerals, fixed-precision numbers
// in the user's regional format, and abbreviated magnitudes (" K", " M",
// " B", " T") for volumes.
#pragma once

#include <cstdint>
#include <string>

// The parts of a regional number format that the texts below use.
struct NumberFormat {
    std::string decimalPoint = ".";
    std::string thousandsSeparator;   // empty: digits are not grouped
    std::string grouping;             // sizes of the digit groups, as the C library gives them

    // The user's regional settings (the locale of the empty name), read once
    // on first use and kept until the program ends.
    static const NumberFormat& User();
    // Puts a format in the place of the user's (a test's fixed one; it must
    // outlive its use); null gives the user's back.
    static void ReplaceUser(const NumberFormat* format);
    // The format of a named locale; the plain "C" format when it does not exist.
    static NumberFormat FromLocale(const char* name);
};

// Roman numeral of n for 1 to 3999; an empty text for any other n.
std::string FormatRomanNumeral(int n);

// The value in fixed notation with `digits` digits after the decimal
// separator, grouped as the format says: 1,234,567.89 in US English.
std::string FormatFixed(double value, int digits);
std::string FormatFixed(double value, int digits, const NumberFormat& format);

// The number at the start of the text (leading blanks skipped, the format's
// decimal separator and digit groups accepted, and a point typed in place of
// a decimal comma: "1234.50" and "1.234,50" alike in German; the rest of the
// text ignored); 0 when the text does not begin with a number.
double ParseNumberText(const std::string& text);
double ParseNumberText(const std::string& text, const NumberFormat& format);

// Whole-number text of the value, shortened with a magnitude suffix from a
// million on (from a thousand on with abbreviateThousands): 1.2 M, 12.3 K.
std::string FormatMagnitude(std::int64_t value, bool abbreviateThousands);
std::string FormatMagnitude(std::int64_t value, bool abbreviateThousands, const NumberFormat& format);
