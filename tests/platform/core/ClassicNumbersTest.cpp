// Numbers written and read with a point in every locale, while the C library's
// own printf and strtod follow the locale (a decimal comma in German and
// French).
#include "platform/core/ClassicNumbers.h"

#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using qrn::test::kNumberLocales;
using qrn::test::ScopedLocale;

class ClassicNumbersTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ClassicNumbersTest, WriteAndReadWithAPointWhateverTheLocale)
{
    ScopedLocale locale(GetParam());
    ASSERT_TRUE(locale.Ok()) << GetParam() << " is not installed (scripts/setup.sh --tests generates it)";

    char text[64];
    EXPECT_EQ(qrn::ClassicSnprintf(text, sizeof text, "%f|%.2f|%g|%.*f", 2.5, 6.5, 0.75, 1, 8.5), 22);
    EXPECT_STREQ(text, "2.500000|6.50|0.75|8.5");
    EXPECT_EQ(qrn::ClassicFormat("%.3f %s %d", 1234.5678, "x", 7), "1234.568 x 7");
    // Longer than the first buffer the string form tries.
    const std::string wide(300, 'w');
    EXPECT_EQ(qrn::ClassicFormat("%s%.1f", wide.c_str(), 0.5), wide + "0.5");

    char* end = nullptr;
    const char* typed = "0.75 rest";
    EXPECT_EQ(qrn::ClassicStrtod(typed, &end), 0.75);
    EXPECT_STREQ(end, " rest");
    EXPECT_EQ(qrn::ClassicAtof("6.5"), 6.5);
    // A comma ends the number, as in the C locale.
    EXPECT_EQ(qrn::ClassicAtof("2,1"), 2.0);

    int year = 0;
    double open = 0, close = 0;
    EXPECT_EQ(qrn::ClassicSscanf("2024,1.25,2.5", "%d,%lf,%lf", &year, &open, &close), 3);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(open, 1.25);
    EXPECT_EQ(close, 2.5);
}

// The locale is really in force: the C library's own forms follow it, and
// using the classic forms leaves it so.
TEST_P(ClassicNumbersTest, TheLocalesOwnFormsAreLeftAlone)
{
    ScopedLocale locale(GetParam());
    ASSERT_TRUE(locale.Ok()) << GetParam() << " is not installed (scripts/setup.sh --tests generates it)";
    const bool comma = std::string(GetParam()) != "C";
    char text[32];
    qrn::ClassicSnprintf(text, sizeof text, "%.1f", 2.5);
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, comma ? "2,5" : "2.5");
    EXPECT_EQ(std::strtod("2,5", nullptr), comma ? 2.5 : 2.0);
}

INSTANTIATE_TEST_SUITE_P(Locales, ClassicNumbersTest, ::testing::ValuesIn(kNumberLocales));

} // namespace
