// The Account tab's rules without widgets: the market price pair, the order
// checks and their texts, the margin percentage, and the overview texts.
#include "account/AccountOrder.h"
#include "account_ui/panel/AccountOverview.h"
#include "account_ui/panel/MarginPercent.h"
#include "account_ui/panel/MarketPricePair.h"
#include "account_ui/panel/PanelOrderRules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Display says which price the bars hold: 0 the average, 1 the sell side, 2 the buy side. It
// decides how the spread is shared between the pair. Four pip digits make a pip 0.0001; two make
// it 0.01.
MarketTerms Forex(int spread, int display, int pipDigits = 4)
{
    MarketTerms terms;
    terms.forex = true;
    terms.spreadPips = spread;
    terms.display = display;
    terms.pipDigits = pipDigits;
    return terms;
}

// Builds a check that fails only on what a test gives it: the quantity of 10 passes the quantity
// rule, and the trailing and order state flags keep their defaults. A test of a confirmed or
// filled order must set those flags itself.
PanelOrderCheck Order(int type, bool buy, double rate, double buyPrice, double sellPrice)
{
    PanelOrderCheck c;
    c.type = type;
    c.buy = buy;
    c.rate = rate;
    c.market = {buyPrice, sellPrice};
    // Messages print prices with this many digits, so the expected texts below read 50.10 and
    // 0.00, not 50.1 or 0.
    c.priceDigits = 2;
    c.quantity = 10;
    return c;
}

} // namespace

TEST(MarketPricePair, StocksUseTheCloseForBothSides)
{
    // Default terms stand for a stock: no spread is added, and the close comes back unchanged on
    // both sides.
    const MarketPricePair pair = ComputeMarketPricePair(101.25, MarketTerms{});
    EXPECT_DOUBLE_EQ(pair.buy, 101.25);
    EXPECT_DOUBLE_EQ(pair.sell, 101.25);
}

// The expected prices follow from whole pips. A close of 1.1000 is pip 11000; with average prices
// a spread of 3 gives 3 / 2 = 1 pip a side, so 11001 and 10999, a pair only 2 pips wide. With
// sell-side or buy-side bars all 3 pips go to one price and the other stays at the close.
TEST(MarketPricePair, ForexWidensByTheSpreadAndTheChartsSide)
{
    struct Case {
        int spread;
        int display;
        int pipDigits;
        double close;
        double buy;
        double sell;
    };
    const Case cases[] = {
        // Average prices, a spread of 3: half of it (1 pip) on each side.
        {3, 0, 4, 1.1000, 1.1001, 1.0999},
        {4, 0, 4, 1.1000, 1.1002, 1.0998},
        // Sell-side bars: the buy price carries the whole spread.
        {3, 1, 4, 1.1000, 1.1003, 1.1000},
        // Buy-side bars: the sell price carries it.
        {3, 2, 4, 1.1000, 1.1000, 1.0997},
        // JPY pairs count pips at two decimals.
        {4, 0, 2, 150.00, 150.02, 149.98},
        // A close between pips is cut to the pip first (1.10019 is pip 11001).
        {2, 0, 4, 1.10019, 1.1002, 1.1000},
        // 10.2 in binary is 10.1999...: still pip 102000.
        {0, 0, 4, 10.2, 10.2, 10.2},
    };
    for (const Case& c : cases) {
        const MarketPricePair pair = ComputeMarketPricePair(c.close, Forex(c.spread, c.display, c.pipDigits));
        // The tolerance absorbs the rounding of scaling to pips and back, yet is far below one
        // pip, so a result off by a single pip still fails.
        EXPECT_NEAR(pair.buy, c.buy, 1e-9) << c.spread << "/" << c.display << " " << c.close;
        EXPECT_NEAR(pair.sell, c.sell, 1e-9) << c.spread << "/" << c.display << " " << c.close;
    }
}

// The comparison is strict: a rate equal to the market price of its side is refused, so a buy stop
// fails at 50.10 and passes at 50.11. ORDER_MIT follows the limit rule and uses its text. A
// negative rate is refused even where it lies on the right side of the market, as -1.0 does for a
// buy. MOO, MOC and MKT rates are not compared at all.
TEST(PanelOrderRules, RateAgainstTheMarketByType)
{
    struct Case {
        int type;
        bool buy;
        double rate;
        bool accepted;
        const char* message;
    };
    // Buy price 50.10, sell price 49.90.
    const Case cases[] = {
        {ORDER_STP, true, 50.10, false,
         "Stop orders to buy must be placed above\n50.10 and the current market close price."},
        {ORDER_STP, true, 50.11, true, ""},
        {ORDER_STP, false, 49.90, false,
         "Stop orders to sell must be placed below\n49.90 and the current market close price."},
        {ORDER_STP, false, 49.89, true, ""},
        {ORDER_LMT, true, 50.10, false,
         "Limit orders to buy must be placed below\n50.10 and the current market close price."},
        {ORDER_LMT, true, 50.00, true, ""},
        {ORDER_LMT, false, 49.90, false,
         "Limit orders to sell must be placed above\n49.90 and the current market close price."},
        {ORDER_MIT, false, 49.95, true, ""},
        {ORDER_MIT, true, -1.0, false,
         "Limit orders to buy must be placed below\n50.10 and the current market close price."},
        {ORDER_MOO, true, 12.0, true, ""},
        {ORDER_MOC, false, 0.0, true, ""},
        {ORDER_MKT, true, 0.0, true, ""},
    };
    for (const Case& c : cases) {
        const PanelOrderVerdict v = CheckPanelOrder(Order(c.type, c.buy, c.rate, 50.10, 49.90));
        EXPECT_EQ(v.accepted, c.accepted) << c.type << " " << c.buy << " " << c.rate;
        // Accepted cases carry an empty text, so this also proves that an accepted order brings no
        // message with it.
        EXPECT_EQ(v.message, c.message) << c.type << " " << c.buy << " " << c.rate;
    }
}

// The verdict's rate, not the one in the check, is the price the order gets. For ORDER_MKT the
// typed 12.0 gives way to 50.10 on a buy and 49.90 on a sell.
TEST(PanelOrderRules, MarketOrdersTakeTheMarketPriceOfTheirSide)
{
    struct Case {
        int type;
        bool buy;
        double rate;
        bool filledSelected;
        double placedAt;
    };
    const Case cases[] = {
        {ORDER_MKT, true, 12.0, false, 50.10},
        {ORDER_MKT, false, 12.0, false, 49.90},
        // MOO and MOC keep the rate typed, none included.
        {ORDER_MOO, true, 12.0, false, 12.0},
        {ORDER_MOC, false, 0.0, false, 0.0},
        // A filled order being edited keeps the price typed for its fill.
        {ORDER_MKT, true, 48.0, true, 48.0},
    };
    for (const Case& c : cases) {
        PanelOrderCheck check = Order(c.type, c.buy, c.rate, 50.10, 49.90);
        // A filled order takes both flags. Clearing unconfirmed alone describes a confirmed order,
        // whose typed rate is still replaced by the market price, as the next test shows.
        if (c.filledSelected) {
            check.unconfirmed = false;
            check.filledAtPlayTo = true;
        }
        const PanelOrderVerdict v = CheckPanelOrder(check);
        EXPECT_TRUE(v.accepted) << v.message;
        EXPECT_DOUBLE_EQ(v.rate, c.placedAt) << c.type << " " << c.buy;
    }
}

TEST(PanelOrderRules, ConfirmedMarketOrderIsPlacedAtTheMarket)
{
    PanelOrderCheck check = Order(ORDER_MKT, false, 3.0, 50.10, 49.90);
    check.unconfirmed = false;
    const PanelOrderVerdict v = CheckPanelOrder(check);
    EXPECT_TRUE(v.accepted);
    EXPECT_DOUBLE_EQ(v.rate, 49.90);
}

// An empty field reads as 0.0, which counts as no rate. The buy limit shows why this needs its own
// rule: 0.0 is below 50.10 and would pass the market comparison. The message is a fixed lead
// followed by a hint chosen by the trailing settings.
TEST(PanelOrderRules, EmptyRateOnLimitOrStopNamesTheInvalidRateWithTheHint)
{
    const std::string lead = "0.00 is not a valid rate for this type of order.\n\nNote: Some types of trailing stops "
                             "require an\ninitial stop rate to be valid.\n\n";
    PanelOrderCheck check = Order(ORDER_LMT, true, ReadPanelDecimal(""), 50.10, 49.90);
    PanelOrderVerdict v = CheckPanelOrder(check);
    EXPECT_FALSE(v.accepted);
    EXPECT_EQ(v.message, lead + "You must specify a rate for this type of order");

    struct Hint {
        int kind;
        const char* amount;
        const char* text;
    };
    // The amount text goes into the hint, and an empty one reads as 0, hence "0 dollars". The
    // bars-back hint speaks of the high because the order checked is a buy.
    const Hint hints[] = {
        {TRAIL_DOLLARS, "", "Is 0 dollars less than the value of one (1)\npip for this account type? Note: This is\noften "
                            "the case with full-sized accounts.\n\nMinimum move is always one (1) pip.\n"},
        {TRAIL_BARS_BACK, "7", "The high for the last 7 price bars may be\ntoo close to the market.\n\nMinimum move is "
                               "always one (1) pip.\n"},
        {TRAIL_PIPS, "12", "12 pips may be too close to the market.\n\nMinimum move is always one (1) pip.\n"},
        {TRAIL_PSAR, "", "The PSAR may not currently have an auto-\ncalculated value, or the current value for\nthe "
                         "PSAR is on the wrong side of the market.\n"},
    };
    for (const Hint& h : hints) {
        // A buy stop at 0.0 would also break the rule that it lies above 50.10; the expected text
        // shows that the missing rate is reported first.
        check = Order(ORDER_STP, true, 0.0, 50.10, 49.90);
        check.trailing = true;
        check.trailKind = h.kind;
        check.trailAmountText = h.amount;
        v = CheckPanelOrder(check);
        EXPECT_FALSE(v.accepted);
        EXPECT_EQ(v.message, lead + h.text) << h.kind;
    }
}

TEST(PanelOrderRules, QuantityMustBeAtLeastOne)
{
    for (int quantity : {0, -5}) {
        // A market order needs no rate, so the quantity is the only reason left to refuse this
        // one.
        PanelOrderCheck check = Order(ORDER_MKT, true, 0.0, 50.10, 49.90);
        check.quantity = quantity;
        const PanelOrderVerdict v = CheckPanelOrder(check);
        EXPECT_FALSE(v.accepted) << quantity;
        EXPECT_EQ(v.message, "The quantity must be a whole number of at least 1.");
    }
    // Type -1 matches no order type; quantity and rate are both usable, so the refusal comes from
    // the type.
    PanelOrderCheck none = Order(-1, true, 10.0, 50.10, 49.90);
    EXPECT_FALSE(CheckPanelOrder(none).accepted);
    // A fill cannot be edited to no price.
    PanelOrderCheck fill = Order(ORDER_MOO, true, 0.0, 50.10, 49.90);
    // An MOO or MOC order not yet confirmed may have no rate; these two flags turn the same order
    // into a fill, which needs a price.
    fill.unconfirmed = false;
    fill.filledAtPlayTo = true;
    EXPECT_FALSE(CheckPanelOrder(fill).accepted);
}

// Reading skips leading blanks, takes a sign and stops at the first character that cannot continue
// the number. Text without a number gives 0, and so do "inf" and "nan", so no value that is not
// finite reaches the price comparisons.
TEST(PanelOrderRules, FieldsReadTheirLeadingNumber)
{
    EXPECT_DOUBLE_EQ(ReadPanelDecimal("  12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(ReadPanelDecimal("+3"), 3.0);
    EXPECT_DOUBLE_EQ(ReadPanelDecimal("-2.25"), -2.25);
    EXPECT_DOUBLE_EQ(ReadPanelDecimal("abc"), 0.0);
    EXPECT_DOUBLE_EQ(ReadPanelDecimal("inf"), 0.0);
    EXPECT_DOUBLE_EQ(ReadPanelDecimal("nan"), 0.0);
    EXPECT_DOUBLE_EQ(ReadPanelDecimal("1e400"), 0.0);
    EXPECT_EQ(ReadPanelInteger(" 42 lots"), 42);
    EXPECT_EQ(ReadPanelInteger("-5"), -5);
    EXPECT_EQ(ReadPanelInteger("x"), 0);
    // Too large an integer is held at the largest 32-bit int, unlike a decimal out of range, which
    // reads as 0.
    EXPECT_EQ(ReadPanelInteger("99999999999"), 2147483647);
    EXPECT_EQ(FormatPrice(1.1, 5), "1.10000");
}

// The first run of digits counts and the rest is dropped: "12x3" is 12, not 123, and the minus of
// "-12" is lost, giving 0.12. The parser sets no upper limit, so "150" gives 1.5 and it is
// IsValidMarginRequirement that refuses it.
TEST(MarginPercent, LettersAndSymbolsAroundTheNumberAreIgnored)
{
    struct Case {
        const char* text;
        double fraction;
    };
    const Case cases[] = {{"25%", 0.25},     {"50.00", 0.5},  {"abc", 0.0},     {"", 0.0},
                          {"$30 pct", 0.30}, {"-12", 0.12},   {" 40 ", 0.40},   {"%%7.5%%", 0.075},
                          {"12x3", 0.12},    {"150", 1.5},    {"...", 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(ParseMarginPercent(c.text), c.fraction, 1e-12) << c.text;
    EXPECT_TRUE(IsValidMarginRequirement(0.25));
    EXPECT_FALSE(IsValidMarginRequirement(1.5));
    EXPECT_FALSE(IsValidMarginRequirement(-0.1));
}

// Rows count from 0, so stock row 18 is the last and row 19, one past the end, gives an empty
// text. Forex row 12 is within the count but has no name. The second argument changes the name of
// some stock rows, such as 17, but not of the currency row.
TEST(AccountOverview, FieldNamesByMode)
{
    EXPECT_EQ(OverviewRowCount(1), 13);
    // The described 18 stock rows, then the currency of the stock's prices.
    EXPECT_EQ(OverviewRowCount(0), 19);
    EXPECT_EQ(OverviewFieldText(1, false, 5), "Under Margin Call");
    EXPECT_EQ(OverviewFieldText(1, false, 12), "");
    EXPECT_EQ(OverviewFieldText(0, false, 17), "Start Date");
    EXPECT_EQ(OverviewFieldText(0, true, 17), "Industry Group");
    EXPECT_EQ(OverviewFieldText(0, true, 1), "Ticker");
    EXPECT_EQ(OverviewFieldText(0, false, 18), "Currency");
    EXPECT_EQ(OverviewFieldText(0, true, 18), "Currency");
    EXPECT_EQ(OverviewFieldText(0, false, 19), "");
}

TEST(AccountOverview, TheLastStockRowNamesTheCurrencyOfThePrices)
{
    StockOverviewSource s;
    EXPECT_EQ(StockOverviewValue(18, false, s), "USD") << "a stock whose answers name none is in dollars";
    s.security.m_currency = "JPY";
    EXPECT_EQ(StockOverviewValue(18, false, s), "JPY");
    s.security.m_currency = "GBp";
    EXPECT_EQ(StockOverviewValue(18, true, s), "GBp");
}

// Row 3 is the first figure less the second plus the third: 1000 - 1500 + 0 = -500. Being
// negative, it turns on YES in row 5 and is repeated in row 6.
TEST(AccountOverview, ForexFiguresUnderMarginCall)
{
    const std::string title = "book.QRNKV";
    const ForexOverviewFigures figures{1000.0, 1500.0, 0.0};
    const char* const expected[kForexOverviewRows] = {
        "Simulation", "book.QRNKV", "", "~$+~-500.00", "~$+~1500.00", "YES", "~$+~-500.00", "", "~$+~0.00", "",
        "~$+~1000.00", "~$+~1000.00", ""};
    for (int row = 0; row < kForexOverviewRows; ++row)
        EXPECT_EQ(ForexOverviewValue(row, &title, &figures), expected[row]) << row;

    // Here 5000 - 1000 + 250 = 4250 is positive, so rows 5 and 6 stay blank. Null pointers also
    // give blank values.
    const ForexOverviewFigures healthy{5000.0, 1000.0, 250.0};
    EXPECT_EQ(ForexOverviewValue(3, &title, &healthy), "~$+~4250.00");
    EXPECT_EQ(ForexOverviewValue(5, &title, &healthy), "");
    EXPECT_EQ(ForexOverviewValue(6, &title, &healthy), "");
    EXPECT_EQ(ForexOverviewValue(1, nullptr, nullptr), "");
    EXPECT_EQ(ForexOverviewValue(3, nullptr, nullptr), "");
}

TEST(AccountOverview, StockValues)
{
    StockOverviewSource s;
    s.security.m_name = "Procter & Gamble";
    s.security.m_eps = -1.5;
    s.security.m_peRatio = 0.0005;
    s.security.m_shortRatio = 2.25;
    s.security.m_avgDailyVolume = -40;
    // 1899-12-30 is day zero of COleDateTime, so this value holds a time of day alone.
    s.marketOpen = COleDateTime(1899, 12, 30, 9, 30, 0);
    std::memcpy(s.security.m_cusip, "037833100ABC", 12);
    EXPECT_EQ(StockOverviewValue(0, false, s), "Procter && Gamble");
    EXPECT_EQ(StockOverviewValue(6, false, s), "9:30");
    EXPECT_EQ(StockOverviewValue(12, false, s), "0");
    EXPECT_EQ(StockOverviewValue(14, false, s), "2.250");
    EXPECT_EQ(StockOverviewValue(15, false, s), "-2");
    // Row 16 depends on the flag: the volume without it, where the negative -40 shows as 0, and
    // the twelve characters of m_cusip with it.
    EXPECT_EQ(StockOverviewValue(16, false, s), "0");
    EXPECT_EQ(StockOverviewValue(16, true, s), "037833100ABC");

    // From 0.001 up a value gets three decimals; below that it is rounded to a whole number, so
    // -1.5 becomes -2 and 0.0005 becomes 0.
    EXPECT_EQ(ThreeOrNone(-1.5), "-2");
    EXPECT_EQ(ThreeOrNone(0.0005), "0");
    EXPECT_EQ(ThreeOrNone(0.001), "0.001");
}

// Years below 70 belong to the 2000s and 70 to 99 to the 1900s, so 69 is 2069 and 70 is 1970; 105
// is taken as the year itself.
TEST(AccountOverview, StartDateYears)
{
    const COleDateTime y2069(2069, 3, 4, 0, 0, 0);
    const COleDateTime y1970(1970, 3, 4, 0, 0, 0);
    const COleDateTime y105(105, 3, 4, 0, 0, 0);
    // The cast picks the overload of Format that takes flags; a bare 0 could also mean a null
    // format string. Formatting the expected date the same way keeps the test free of the locale's
    // date style.
    EXPECT_EQ(StartDateText(69, 3, 4), y2069.Format(static_cast<DWORD>(0)));
    EXPECT_EQ(StartDateText(70, 3, 4), y1970.Format(static_cast<DWORD>(0)));
    EXPECT_EQ(StartDateText(105, 3, 4), y105.Format(static_cast<DWORD>(0)));
    EXPECT_NE(StartDateText(69, 3, 4), StartDateText(70, 3, 4));
    // The year is in range, but February has no 30th, so the text is the one COleDateTime gives
    // for an invalid date.
    EXPECT_EQ(StartDateText(99, 2, 30), "Invalid DateTime");
}
