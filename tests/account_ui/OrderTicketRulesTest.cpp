/*
 * Checks the ticket's rules as plain functions, with no window open. CheckEntry judges quantity
 * and price on their own, CheckPlacement measures a price against the close, and
 * ComputeAffordability turns account statistics into a count that AffordabilityText puts into
 * words. The message texts and list sizes are pinned exactly, so rewording a rule or adding an
 * entry means changing the expectations here too.
 */
#include "account/AccountTransaction.h"
#include "account_ui/OrderTicketRules.h"
#include "tests/account/AccountFakes.h"

#include <gtest/gtest.h>

#include <cfloat>

using fakes::At;

TEST(OrderTicketRules, PlacementRulesAgainstTheClose)
{
    struct Case {
        int type;
        bool buy;
        double price;
        bool tenCents;
        bool forexTerms;
        const char* message; // null: passes
    };
    // The close is 25.00 in each case. With the ten cent rule a buy stop needs 25.10: 25.05 fails,
    // 25.10 itself passes, and forex terms lift the rule. A price equal to the close fails for
    // stops and limits alike, while market, MOO and MOC orders pass at whatever price is given.
    const Case cases[] = {
        {ORDER_STP, true, 25.0, true, false, "Stop orders to buy must be placed\nabove the current market close price."},
        {ORDER_STP, true, 25.05, true, false, "Stop orders to buy must be placed $0.10\nabove the current market close price."},
        {ORDER_STP, true, 25.05, false, false, nullptr},
        {ORDER_STP, true, 25.10, true, false, nullptr},
        {ORDER_STP, true, 25.05, true, true, nullptr},
        {ORDER_STP, false, 25.0, true, false, "Stop orders to sell must be placed\nbelow the current market close price."},
        {ORDER_STP, false, 24.0, true, false, nullptr},
        {ORDER_LMT, true, 25.0, true, false, "Limit orders to buy must be placed\nbelow the current market close price."},
        {ORDER_LMT, false, 25.0, true, false, "Limit orders to sell must be placed\nabove the current market close price."},
        {ORDER_LMT, true, 24.0, true, false, nullptr},
        {ORDER_MIT, true, 26.0, true, false,
         "Market If Touched orders to buy must be placed\nbelow the current market close price."},
        {ORDER_MIT, false, 24.0, true, false,
         "Market If Touched orders to sell must be placed\nabove the current market close price."},
        {ORDER_MKT, true, 99.0, true, false, nullptr},
        {ORDER_MOO, false, 1.0, true, false, nullptr},
        {ORDER_MOC, true, 25.0, true, false, nullptr},
    };
    for (const Case& c : cases) {
        const auto message = ticket::CheckPlacement(c.type, c.buy, c.price, 25.0, c.tenCents, c.forexTerms);
        if (c.message) {
            ASSERT_TRUE(message.has_value()) << c.type << " " << c.price;
            EXPECT_EQ(*message, c.message);
        } else {
            EXPECT_FALSE(message.has_value()) << c.type << " " << c.price << ": " << message.value_or("");
        }
    }
}

TEST(OrderTicketRules, QuantityAndPriceAreCheckedFirst)
{
    EXPECT_TRUE(ticket::CheckEntry(ORDER_MKT, 0, 10.0).has_value());
    EXPECT_TRUE(ticket::CheckEntry(ORDER_MKT, -5, 10.0).has_value());
    // A market order needs no price of its own, so zero passes here but fails for the limit below.
    EXPECT_FALSE(ticket::CheckEntry(ORDER_MKT, 1, 0.0).has_value());
    EXPECT_TRUE(ticket::CheckEntry(ORDER_LMT, 1, 0.0).has_value());
    EXPECT_TRUE(ticket::CheckEntry(ORDER_STP, 1, -1.0).has_value());
    EXPECT_FALSE(ticket::CheckEntry(ORDER_STP, 1, 0.01).has_value());
}

TEST(OrderTicketRules, ListsByMode)
{
    // The argument is the mode, 0 or 1, and each mode has its own lists; a row's position
    // therefore means nothing without the mode.
    EXPECT_EQ(ticket::OrderTypeEntries(0).size(), 6u);
    EXPECT_EQ(ticket::OrderTypeEntries(1).size(), 3u);
    EXPECT_STREQ(ticket::OrderTypeEntries(1)[1].text, "Limit");
    EXPECT_EQ(ticket::TrailKindEntries(0).size(), 5u);
    EXPECT_EQ(ticket::TrailKindEntries(1).size(), 7u);
    EXPECT_EQ(ticket::RuleEntries(0).size(), 7u);
    EXPECT_EQ(ticket::RuleEntries(1).size(), 4u);
    EXPECT_EQ(ticket::RuleTextFor(1534).substr(0, 25), "Place a buy stop order ab");
    // An id without a rule gives an empty text, not a failure.
    EXPECT_EQ(ticket::RuleTextFor(1), "");
}

TEST(OrderTicketRules, TrailAmountText)
{
    EXPECT_EQ(ticket::TrailAmountText(TRAIL_DOLLARS, 1.5), "1.50");
    EXPECT_EQ(ticket::TrailAmountText(TRAIL_BARS_BACK, 0.0), "");
    // Bars are counted whole, so 3.7 is cut to 3 and not rounded to 4. Zero bars and the PSAR kind
    // leave the field blank.
    EXPECT_EQ(ticket::TrailAmountText(TRAIL_BARS_BACK, 3.7), "3");
    EXPECT_EQ(ticket::TrailAmountText(TRAIL_PSAR, 3.0), "");
}

TEST(OrderTicketRules, StocksAffordability)
{
    AccountStatistics stats;
    stats.cashBalance = 10000.0;
    AccountOrder order;
    const auto a = ticket::ComputeAffordability(0, stats, 25.0, order, nullptr, nullptr, At(2024, 1, 1));
    // 10000 / 25 = 400.
    EXPECT_EQ(a.count, 400);
    EXPECT_EQ(ticket::AffordabilityText(a), "You can afford 400 qty with $10000.00 balance");
    // Margin held is not spendable.
    stats.usedMargin = 5000.0;
    EXPECT_EQ(ticket::ComputeAffordability(0, stats, 25.0, order, nullptr, nullptr, At(2024, 1, 1)).count, 200);
}

TEST(OrderTicketRules, AffordabilityNeverDividesByZero)
{
    AccountStatistics stats;
    stats.cashBalance = 10000.0;
    AccountOrder order;
    EXPECT_EQ(ticket::ComputeAffordability(0, stats, 0.0, order, nullptr, nullptr, At(2024, 1, 1)).count, 0);
    EXPECT_EQ(ticket::ComputeAffordability(0, stats, -1.0, order, nullptr, nullptr, At(2024, 1, 1)).count, 0);
    // The smallest normal double is above zero, so the division does take place. Its quotient is
    // far beyond an int, and the count must stop at INT_MAX because converting such a value
    // directly is undefined.
    EXPECT_EQ(ticket::ComputeAffordability(0, stats, DBL_MIN, order, nullptr, nullptr, At(2024, 1, 1)).count,
              INT_MAX);
    // Forex: without forex terms nothing; with them a lot costing nothing is none.
    EXPECT_EQ(ticket::ComputeAffordability(1, stats, 1.25, order, nullptr, nullptr, At(2024, 1, 1)).count, 0);
    order.SetSymbol("EURGBP");
    order.SetForexTerms(100000, 100);
    fakes::FakeChart chart;
    chart.dailyFactor = -1.0;
    EXPECT_EQ(ticket::ComputeAffordability(1, stats, 1.25, order, nullptr, &chart, At(2024, 1, 1)).count, 0);
}

TEST(OrderTicketRules, ForexAffordabilityCountsMarginAndSpread)
{
    fakes::FakeHost host;
    host.spreads["EURUSD"] = 2;
    fakes::FakeChart chart;
    chart.basis = FX_BASIS_MID;
    AccountStatistics stats;
    stats.cashBalance = 10000.0;
    stats.openForexProfit = 500.0;
    AccountOrder order;
    order.SetSymbol("EURUSD");
    order.SetForexTerms(10000, 100);
    // The open forex profit counts as spendable: 10000 + 500 = 10500. The division gives 83.3, and
    // the part of a lot is dropped.
    const auto a = ticket::ComputeAffordability(1, stats, 1.25, order, &host, &chart, At(2024, 1, 1));
    // Margin 10000 x 1.25 / 100 = 125, spread 0.0001 x 10000 = 1: 10500 / 126.
    EXPECT_EQ(a.count, 83);
    EXPECT_DOUBLE_EQ(a.balance, 10500.0);
}
