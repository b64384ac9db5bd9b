// Numbers in edits: shown with the user's decimal separator, read with it or
// with a point.
#include "platform/framework/UserNumbers.h"

#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qrn::test::ScopedLocale;

TEST(UserNumbers, ShownAndReadInEachLocale)
{
    const struct {
        const char* locale;
        const char* point;
    } cases[] = {{"C", "."}, {"en_US.UTF-8", "."}, {"de_DE.UTF-8", ","}, {"fr_FR.UTF-8", ","}};
    for (const auto& c : cases) {
        ScopedLocale locale(c.locale);
        ASSERT_TRUE(locale.Ok()) << c.locale << " is not installed (scripts/setup.sh --tests generates it)";
        const std::string point = c.point;
        EXPECT_EQ(qrn::UserDecimalPoint(), point) << c.locale;
        EXPECT_EQ(qrn::ToUserDecimal("2.500000"), "2" + point + "500000") << c.locale;
        EXPECT_EQ(qrn::ToUserDecimal("-12"), "-12") << c.locale;
        // Typed with the locale's separator or with a point, the same number.
        EXPECT_EQ(qrn::FromUserDecimal("0" + point + "75"), "0.75") << c.locale;
        EXPECT_EQ(qrn::FromUserDecimal("0.75"), "0.75") << c.locale;
        EXPECT_EQ(qrn::FromUserDecimal(qrn::ToUserDecimal("8.5 pt")), "8.5 pt") << c.locale;
    }
}

} // namespace
