/*
 * Checks the conversion between numbers and the text shown to users: Roman numerals, fixed
 * decimals, shortened magnitudes and parsing. Most tests pass an explicit NumberFormat, either
 * taken from the en_US locale or filled in by hand, so the result does not depend on the user's
 * environment. The last test covers the calls that take no format and sets the locale in a child
 * process.
 */
#include "foundation/NumberText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const NumberFormat& UsEnglish()
{
    static const NumberFormat format = NumberFormat::FromLocale("en_US.UTF-8");
    return format;
}

// Filled in by hand, so no German locale has to be installed. Each byte of grouping is the size of
// a digit group, counted from the right.
NumberFormat German()
{
    NumberFormat format;
    format.decimalPoint = ",";
    format.thousandsSeparator = '.';
    format.grouping = std::string("\3\3");
    return format;
}

} // namespace

TEST(NumberText, UsEnglishLocaleIsInstalled)
{
    // The set-up script generates it; the grouped texts below depend on it.
    EXPECT_EQ(UsEnglish().thousandsSeparator, ",");
    EXPECT_EQ(UsEnglish().decimalPoint, ".");
    // A fatal check, because the next line reads the first byte of grouping.
    ASSERT_FALSE(UsEnglish().grouping.empty());
    EXPECT_EQ(UsEnglish().grouping[0], 3);
}

TEST(NumberText, RomanNumerals)
{
    // Numerals exist for 1 to 3999; outside that range the text is empty. 1994 is built as M, CM,
    // XC, IV.
    const struct {
        int n;
        const char* text;
    } cases[] = {
        {1, "I"},     {4, "IV"},   {9, "IX"},   {14, "XIV"},     {40, "XL"},          {90, "XC"},
        {400, "CD"},  {1994, "MCMXCIV"},        {3888, "MMMDCCCLXXXVIII"},           {3999, "MMMCMXCIX"},
        {0, ""},      {-5, ""},    {4000, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRomanNumeral(c.n), c.text) << c.n;
}

TEST(NumberText, FixedTextUnderUsEnglish)
{
    // -0.25 is exact in binary, so one decimal is a true tie and goes to the even digit, giving
    // -0.2. The minus sign does not count as a digit when groups are formed.
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1234567.891, 2, "1,234,567.89"},
        {12345, 0, "12,345"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {-1234567, 0, "-1,234,567"},
        {0.5, 3, "0.500"},
        {-0.25, 1, "-0.2"},
        {1.005, 0, "1"},
        {123456.5, 1, "123,456.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.digits, UsEnglish()), c.text) << c.value;
}

TEST(NumberText, FixedTextFollowsTheFormat)
{
    EXPECT_EQ(FormatFixed(1234567.891, 2, German()), "1.234.567,89");
    EXPECT_EQ(FormatFixed(1234567.891, 2, NumberFormat{}), "1234567.89");
    NumberFormat indian;
    indian.thousandsSeparator = ",";
    // The last group size repeats: 789 is split off first, then 56, 34 and 12.
    indian.grouping = std::string("\3\2");
    EXPECT_EQ(FormatFixed(123456789, 0, indian), "12,34,56,789");
    NumberFormat wide;
    // This separator takes three bytes in UTF-8, so it must be inserted as a string and not as a
    // single character.
    wide.thousandsSeparator = "\u202f";
    wide.grouping = '\3';
    EXPECT_EQ(FormatFixed(1234567, 0, wide), "1\u202f234\u202f567");
}

TEST(NumberText, FixedTextWithOddDigitCounts)
{
    // A negative digit count acts as zero, so 1.5 is rounded to a whole number.
    EXPECT_EQ(FormatFixed(1.5, -3, UsEnglish()), "2");
    EXPECT_EQ(FormatFixed(1.0, 1000, UsEnglish()).size(), 42u); // capped at 40 digits
}

TEST(NumberText, ParseUnderUsEnglish)
{
    // Parsing uses the longest number at the start and ignores what follows: "2e" has no exponent
    // digits and gives 2. Text without a number gives 0, and so does 1e999, which would overflow
    // to infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5},   {"7.25 USD", 7.25}, {"abc", 0.0},      {"", 0.0},         {"  -3.5", -3.5},
        {"1,234.5", 1234.5}, {".5", 0.5},     {"5.", 5.0},       {"1e3", 1000.0},   {"2e", 2.0},
        {"+4", 4.0},      {"-", 0.0},         {".", 0.0},        {"12,", 12.0},     {"1e999", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumberText(c.text, UsEnglish()), c.value) << c.text;
}

TEST(NumberText, ParseAcceptsTheFormatsDecimalSeparator)
{
    EXPECT_DOUBLE_EQ(ParseNumberText("12,5", German()), 12.5);
    EXPECT_DOUBLE_EQ(ParseNumberText("1.234,5", German()), 1234.5);
    // A point typed as the decimal separator, where it cannot group digits.
    EXPECT_DOUBLE_EQ(ParseNumberText("1234.50", German()), 1234.5);
    EXPECT_DOUBLE_EQ(ParseNumberText("0.75", German()), 0.75);
    // Three digits after the point form a valid group, so the point is read as a separator, not as
    // a decimal sign.
    EXPECT_DOUBLE_EQ(ParseNumberText("1.234", German()), 1234.0);
    EXPECT_DOUBLE_EQ(ParseNumberText("1.234.567", German()), 1234567.0);
    EXPECT_DOUBLE_EQ(ParseNumberText("12.5 EUR", German()), 12.5);
    EXPECT_DOUBLE_EQ(ParseNumberText("12.5", NumberFormat{}), 12.5);
    // Without a thousands separator the comma ends the number.
    EXPECT_DOUBLE_EQ(ParseNumberText("1,234", NumberFormat{}), 1.0);
}

TEST(NumberText, MagnitudesUnderUsEnglish)
{
    // The decimal is cut off, not rounded: 1299999 gives 1.2 M. The flag allows the K form;
    // without it, values below a million are written out. From 1,000 trillion the decimal is
    // dropped, and a negative value is written in full.
    const struct {
        long long value;
        bool thousands;
        const char* text;
    } cases[] = {
        {999, true, "999"},
        {12345, false, "12,345"},
        {12345, true, "12.3 K"},
        {999999, false, "999,999"},
        {1000000, false, "1.0 M"},
        {1234567, false, "1.2 M"},
        {1299999, false, "1.2 M"},
        {987654321, false, "987.6 M"},
        {1500000000, false, "1.5 B"},
        {999999999999999LL, false, "999.9 T"},
        {1000000000000000LL, false, "1,000 T"},
        {2500000000000000LL, false, "2,500 T"},
        {-1234567, true, "-1,234,567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMagnitude(c.value, c.thousands, UsEnglish()), c.text) << c.value;
}

TEST(NumberText, MagnitudesWithoutDigitGroups)
{
    // A locale that does not group digits still gets the leading group.
    EXPECT_EQ(FormatMagnitude(12345, true, NumberFormat{}), "12.3 K");
    EXPECT_EQ(FormatMagnitude(1234567, false, NumberFormat{}), "1.2 M");
    EXPECT_EQ(FormatMagnitude(2500000000000000LL, false, NumberFormat{}), "2500 T");
    // The decimal sign of a magnitude is a point even where the format has a comma.
    EXPECT_EQ(FormatMagnitude(1234567, false, German()), "1.2 M");
}

TEST(NumberText, UserLocaleIsTheEnvironments)
{
    // The child starts as a new process, so LC_ALL is set before this test formats anything and
    // the change does not reach other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "en_US.UTF-8", 1);
            const bool ok = FormatFixed(1234567.891, 2) == "1,234,567.89" && FormatMagnitude(12345, true) == "12.3 K" &&
                            ParseNumberText("1,234.5") == 1234.5 && FormatMagnitude(1994, false) == "1,994";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
