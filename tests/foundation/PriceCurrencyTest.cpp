/*
 * Checks how a currency code is turned into a major currency, a dollar rate pair and a text form
 * for prices. The tests build a currency from its code, feed it a quote of its pair and compare
 * the dollar worth of one price unit. Text that names no currency falls back to dollars, which
 * need no pair, while an unusable quote gives no worth at all.
 */
#include "foundation/PriceCurrency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct CurrencyCase {
    const char* code;
    const char* major;
    int unitsPerMajor;
    const char* pair;
    // Some pairs quote the currency per dollar and others dollars per unit, so the worth is either
    // one over the quote or the quote itself, then divided by the units per major. For ZAc at 20.0
    // that is 1 / 20 / 100 = 1/2000; for GBp at 1.27 it is 1.27 / 100 = 0.0127.
    double pairQuote;
    double dollarsPerUnit;
};

// The service's codes, its pairs (yen, rand and shekels quoted per dollar;
// the pound and the euro in dollars) and what a unit of the prices is worth.
const CurrencyCase kCases[] = {
    {"JPY", "JPY", 1, "JPY=X", 150.0, 1.0 / 150.0},
    {"EUR", "EUR", 1, "EURUSD=X", 1.08, 1.08},
    {"GBP", "GBP", 1, "GBPUSD=X", 1.27, 1.27},
    {"GBp", "GBP", 100, "GBPUSD=X", 1.27, 0.0127},
    {"GBX", "GBP", 100, "GBPUSD=X", 1.25, 0.0125},
    {"ZAR", "ZAR", 1, "ZAR=X", 18.5, 1.0 / 18.5},
    {"ZAc", "ZAR", 100, "ZAR=X", 20.0, 1.0 / 2000.0},
    {"ILS", "ILS", 1, "ILS=X", 4.0, 0.25},
    {"ILA", "ILS", 100, "ILS=X", 4.0, 0.0025},
    {"AUD", "AUD", 1, "AUDUSD=X", 0.66, 0.66},
    {"CAD", "CAD", 1, "CAD=X", 1.25, 0.8},
};

TEST(PriceCurrencyTest, TheServicesCodesNameTheirPairAndAUnitsWorthInDollars)
{
    for (const CurrencyCase& c : kCases) {
        SCOPED_TRACE(c.code);
        const PriceCurrency currency = PriceCurrency::Of(c.code);
        EXPECT_FALSE(currency.IsDollar());
        EXPECT_EQ(currency.Code(), c.code);
        EXPECT_EQ(currency.Major(), c.major);
        EXPECT_EQ(currency.UnitsPerMajor(), c.unitsPerMajor);
        EXPECT_EQ(currency.IsMinorUnit(), c.unitsPerMajor != 1);
        EXPECT_EQ(currency.RatePair(), c.pair);
        ASSERT_TRUE(currency.DollarsPerUnit(c.pairQuote).has_value());
        EXPECT_NEAR(*currency.DollarsPerUnit(c.pairQuote), c.dollarsPerUnit, 1e-12);
    }
}

TEST(PriceCurrencyTest, DollarsAndWhatNamesNoCurrencyAreDollarsWithoutAPair)
{
    for (const char* code : {"", "USD", "usd", "Yen", "cad", "gbp", "JP", "YENS", "J1Y", "¥", "U$D"}) {
        SCOPED_TRACE(code);
        const PriceCurrency currency = PriceCurrency::Of(code);
        EXPECT_TRUE(currency.IsDollar());
        EXPECT_EQ(currency.RatePair(), "");
        // Dollars ignore the quote: even 0.0, which gives no rate for other currencies, yields
        // 1.0.
        EXPECT_EQ(currency.DollarsPerUnit(0.0), 1.0);
    }
    EXPECT_EQ(PriceCurrency(), PriceCurrency::Of(""));
    EXPECT_TRUE(PriceCurrency::IsCode("GBp"));
    EXPECT_TRUE(PriceCurrency::IsCode("ZAc"));
    EXPECT_FALSE(PriceCurrency::IsCode("Yen"));
    EXPECT_FALSE(PriceCurrency::IsCode("GB"));
    EXPECT_FALSE(PriceCurrency::IsCode("GB1"));
}

TEST(PriceCurrencyTest, AQuoteThatIsNoRateGivesNone)
{
    const PriceCurrency yen = PriceCurrency::Of("JPY");
    // Zero would mean dividing by zero for a currency quoted per dollar, and NaN slips past a
    // plain "less than or equal to zero" check.
    for (double quote : {0.0, -150.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(yen.DollarsPerUnit(quote).has_value()) << quote;
}

TEST(PriceCurrencyTest, PricesReadWithTheCurrencysSign)
{
    struct TextCase {
        const char* code;
        double price;
        int digits;
        const char* text;
    };
    // Prices are already in the code's own unit, so 48.08 GBp stays 48.08p. Signs of major
    // currencies go in front, after any minus; minor units get a suffix, and a currency without a
    // sign is followed by its code. A value that rounds to zero loses its minus. The byte escapes
    // stand in literals of their own because a hex escape would otherwise swallow the digits after
    // it.
    const TextCase cases[] = {
        {"JPY", 274.27, 2, "\xA5" "274.27"},        // ¥ in Windows-1252
        {"GBP", 4.808, 2, "\xA3" "4.81"},           // £
        {"EUR", 12.3, 2, "\x80" "12.30"},           // €
        {"GBp", 48.08, 2, "48.08p"},
        {"GBX", 480.8, 1, "480.8p"},
        {"ZAc", 1230.0, 2, "1230.00c"},
        {"ZAR", 12.3, 2, "R12.30"},
        {"ILA", 980.0, 0, "980ag"},
        {"ILS", 3.5, 2, "\xE2\x82\xAA" "3.50"},     // ₪ has no Windows-1252 byte: UTF-8
        {"KRW", 71200.0, 0, "71200 KRW"},
        {"JPY", -3.5, 2, "-\xA5" "3.50"},
        {"GBp", -0.001, 2, "0.00p"},
        {"USD", 274.27, 2, "$274.27"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(PriceCurrency::Of(c.code).PriceText(c.price, c.digits), c.text) << c.code << " " << c.price;
}

} // namespace
