/*
 * Checks the fixed list of currency pairs and the exact, case-sensitive lookup in it.
 */
#include "chart/ForexPairs.h"

#include <gtest/gtest.h>

TEST(ForexPairs, ExactlyTheThirtyTwoPairs)
{
    int count = 0;
    const std::string_view* pairs = GetForexPairs(count);
    ASSERT_EQ(count, 32);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(IsForexPair(pairs[i])) << pairs[i];
    EXPECT_EQ(pairs[0], "EURUSD");
    EXPECT_EQ(pairs[31], "EURDKK");
}

// One letter more or less is a miss, and so is a pair with its currencies reversed: USDEUR is not
// EURUSD.
TEST(ForexPairs, CaseAndWholeStringMatter)
{
    EXPECT_TRUE(IsForexPair("EURUSD"));
    EXPECT_TRUE(IsForexPair("USDJPY"));
    EXPECT_FALSE(IsForexPair("eurusd"));
    EXPECT_FALSE(IsForexPair("EURUSDX"));
    EXPECT_FALSE(IsForexPair("EURUS"));
    EXPECT_FALSE(IsForexPair(""));
    EXPECT_FALSE(IsForexPair("IBM"));
    EXPECT_FALSE(IsForexPair("USDEUR"));
}
