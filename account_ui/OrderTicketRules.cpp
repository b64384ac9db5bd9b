/*
 * Supplies the order ticket with its lists, wording, entry checks and affordability figures,
 * without touching any widget. The functions keep no state: results come from the arguments and
 * one constant table of rules. Throughout, mode 1 selects the forex variant, with fewer order
 * types, more trailing kinds and a cost per lot instead of per share. A check returns the message
 * to show, or nothing when the order passes. CheckEntry looks at the typed values alone, while
 * CheckPlacement compares the price with a close and so needs one.
 */
#include "account_ui/OrderTicketRules.h"

#include "account/AccountHost.h"
#include "account/AccountOrder.h"
#include "account/AccountTransaction.h"
#include "account/OrderChangeRules.h"
#include "account_ui/AccountViewRows.h"
#include "platform/core/ClassicNumbers.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace ticket {

namespace {

// The gap a buy stop must keep above the close while the ten-cent rule applies.
constexpr double kTenCents = 0.10;
// A typed price a hair below the ten-cent line (binary fractions) still meets it.
constexpr double kPriceSlack = 1e-9;

// Each entry is an id, a title and a text. The id is stored in the ticket's list and looked up
// again by RuleTextFor, and IsStocksOnlyRule names some ids as literals, so a changed id must be
// changed there too. The table's order is the order on screen.
const RuleEntry kRules[] = {
    {1512, "Limit Order ( LMT )",
     "Limit Orders to buy are placed below the current price;  limit orders to sell are placed above the current "
     "price.\r\n\r\nThe market may touch a limit price several times, without filling. In most cases, the market "
     "must trade BETTER than the limit for the order to fill. Ostrel fills limit orders when the market trades "
     "BETTER then the limit price."},
    {1526, "Market If Touched ( MIT )",
     "Similar to a limit order, orders to buy are placed below the current price; orders to sell are placed above "
     "the current price.\r\n\r\nMIT orders fill once the limit price is touched or passed through. Ostrel will "
     "fill limit orders at the limit price on the day your order fills if that price is in the trading range, or "
     "at the opening price of that day."},
    {1528, "Market Order ( MKT )",
     "A market order does not specify a price, it is executed at the best possible price available. A market "
     "order can keep you from 'chasing' a market.\r\n\r\nOstrel fills these orders at the opening price of the "
     "next day's trading."},
    {1530, "Market On Open ( MOO )",
     "This is an order that you wish to be executed during the opening range of trading at the best possible "
     "price obtainable within the opening range.\r\n\r\nOstrel will fill these orders at the opening price of the "
     "next day's trading."},
    {1532, "Market On Close ( MOC )",
     "Market On Close orders will be filled during the final minutes of trading at whatever price is "
     "available.\r\n\r\nOstrel will fill these orders at the closing price of the next day's trading."},
    {1534, "Stop Order ( STP )",
     "Place a buy stop order above the market price; place a sell stop order below the market price. A stop "
     "order becomes a MARKET ORDER when the specified price is reached.\r\n\r\nOstrel fills these orders at the "
     "specified price if the price is within the trading range of the fill date, or at the opening price of the "
     "fill day."},
    {1536, "Good Till Cancelled ( GTC )",
     "An order that is Good Till Cancelled (GTC) will be left until either cancelled by the client or executed by "
     "the broker.\r\n\r\nOstrel treats all orders as Good Till Cancelled. It will attempt to fill the order on any "
     "subsequent day after placing the order.  If you cancelled the order, simply delete it from Ostrel's order "
     "system."},
};

// These ids are the MIT, MOO and MOC entries, the same three types that OrderTypeEntries leaves
// out in mode 1. The two must stay in step.
bool IsStocksOnlyRule(int titleId)
{
    return titleId == 1526 || titleId == 1530 || titleId == 1532;
}

// Types that need a typed price; the others pass CheckEntry even with a price of 0.
bool IsPricedType(int type)
{
    return type == ORDER_MIT || type == ORDER_LMT || type == ORDER_STP;
}

int ClampCount(double count)
{
    // Written as a negated test so that NaN gives 0 as well as zero and negative counts.
    if (!(count > 0.0))
        return 0;
    // Must come before the cast, because converting a double beyond the int range is undefined.
    // Below the limit the count is rounded down: 2.9 becomes 2.
    if (count >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(std::floor(count));
}

} // namespace

std::vector<ListEntry> OrderTypeEntries(int mode)
{
    if (mode == 1)
        return {{"Market", ORDER_MKT}, {"Limit", ORDER_LMT}, {"Stop", ORDER_STP}};
    return {{"Market", ORDER_MKT}, {"MOO", ORDER_MOO}, {"MOC", ORDER_MOC},
            {"MIT", ORDER_MIT},    {"Limit", ORDER_LMT}, {"Stop", ORDER_STP}};
}

std::vector<ListEntry> TrailKindEntries(int mode)
{
    std::vector<ListEntry> entries = {{"TDM Blue Light", TRAIL_BLUE_LIGHT},
                                      {"Dollars", TRAIL_DOLLARS},
                                      {"Price Bars Back", TRAIL_BARS_BACK},
                                      {"PSAR", TRAIL_PSAR},
                                      {"Zig Zag", TRAIL_ZIGZAG}};
    // The extra kinds go at the end, so the first entry, which the ticket selects by default, is
    // the same in both modes.
    if (mode == 1) {
        entries.push_back({"% Total Balance", TRAIL_PERCENT_BALANCE});
        entries.push_back({"Number of Pips", TRAIL_PIPS});
    }
    return entries;
}

// For these kinds the ticket shows an empty amount and disables its box.
bool TrailKindHasNoAmount(int kind)
{
    return kind == TRAIL_PSAR || kind == TRAIL_ZIGZAG || kind == TRAIL_BLUE_LIGHT;
}

std::string TrailAmountText(int kind, double amount)
{
    if (TrailKindHasNoAmount(kind))
        return {};
    char text[64];
    // Dollars keep their cents, so 2.5 shows as "2.50" and 0 as "0.00", unlike the whole-number
    // kinds below.
    if (kind == TRAIL_DOLLARS) {
        qrn::ClassicSnprintf(text, sizeof text, "%.2f", amount);
        return text;
    }
    // "%.d": the integer part, nothing for 0.
    const double whole = std::trunc(amount);
    // Also keeps the cast below within int: infinite, NaN or huge amounts give empty text. 3.7
    // shows as "3", and 0.4 shows nothing because it truncates to 0.
    if (!std::isfinite(whole) || whole == 0.0 || std::fabs(whole) > static_cast<double>(INT_MAX))
        return {};
    std::snprintf(text, sizeof text, "%d", static_cast<int>(whole));
    return text;
}

std::vector<RuleEntry> RuleEntries(int mode)
{
    std::vector<RuleEntry> entries;
    for (const RuleEntry& rule : kRules) {
        if (mode != 1 || !IsStocksOnlyRule(rule.titleId))
            entries.push_back(rule);
    }
    return entries;
}

// Searches the whole table whatever the mode; an unknown id gives empty text.
std::string RuleTextFor(int titleId)
{
    for (const RuleEntry& rule : kRules) {
        if (rule.titleId == titleId)
            return rule.text;
    }
    return {};
}

// Wider than IsPricedType: a market order needs no typed price, but a new one still needs a close
// to exist for its symbol.
bool NewOrderNeedsPrice(int orderType)
{
    return orderType != ORDER_MOO && orderType != ORDER_MOC;
}

std::optional<std::string> CheckEntry(int orderType, int quantity, double price)
{
    // Text without a leading number is read as 0 by the ticket, so it is refused here too.
    if (quantity < 1)
        return std::string("The quantity must be a whole number of at least 1.");
    // The comparison rejects NaN and the isfinite test rejects infinity, both of which a typed
    // "nan" or "inf" can produce.
    if (IsPricedType(orderType) && !(price > 0.0 && std::isfinite(price)))
        return std::string("The price of this order must be a number above 0.");
    return std::nullopt;
}

// Each test is a negated strict comparison, so a price equal to the close is refused: with a close
// of 50, a buy limit at 49.99 passes and one at 50 does not. Types without a case here pass.
std::optional<std::string> CheckPlacement(int orderType, bool buy, double price, double close, bool tenCentRule,
                                          bool forexTerms)
{
    const double p = price;
    const double c = close;
    switch (orderType) {
    case ORDER_MIT:
        if (buy && !(p < c))
            return std::string("Market If Touched orders to buy must be placed\nbelow the current market close price.");
        if (!buy && !(p > c))
            return std::string("Market If Touched orders to sell must be placed\nabove the current market close price.");
        break;
    case ORDER_LMT:
        if (buy && !(p < c))
            return std::string("Limit orders to buy must be placed\nbelow the current market close price.");
        if (!buy && !(p > c))
            return std::string("Limit orders to sell must be placed\nabove the current market close price.");
        break;
    case ORDER_STP:
        if (buy && !(p > c))
            return std::string("Stop orders to buy must be placed\nabove the current market close price.");
        // Applies to buy stops only, and not on forex terms. With a close of 50, 50.09 is refused
        // and 50.10 passes. The slack matters for a close of 0.20 and a price of 0.30, since 0.20
        // + 0.10 in doubles lands just above 0.30.
        if (buy && !forexTerms && tenCentRule && !(p >= c + kTenCents - kPriceSlack))
            return std::string("Stop orders to buy must be placed $0.10\nabove the current market close price.");
        if (!buy && !(p < c))
            return std::string("Stop orders to sell must be placed\nbelow the current market close price.");
        break;
    default:
        break;
    }
    return std::nullopt;
}

Affordability ComputeAffordability(int mode, const AccountStatistics& statistics, double close,
                                   const AccountOrder& order, const AccountHost* host, const AccountChart* chart,
                                   const COleDateTime& factorDate)
{
    Affordability result;
    result.balance = statistics.cashBalance;
    if (mode != 1) {
        // Shares at the close out of the cash that margin does not hold.
        const double available = statistics.cashBalance - statistics.usedMargin;
        // With 10000 in cash, 4000 in used margin and a close of 125, 6000 / 125 gives 48 shares.
        // A close of 0, which also stands for a missing price, gives 0 instead of a division by
        // zero.
        result.count = close > 0.0 ? ClampCount(available / close) : 0;
        return result;
    }
    // Without forex terms there is no lot size or leverage to reckon with, so the count stays as
    // Affordability starts it and only the cash balance is reported.
    if (!order.HasForexTerms())
        return result;
    // Here the balance includes the profit or loss of open positions, replacing the plain cash
    // figure set above.
    result.balance = statistics.cashBalance + statistics.openForexProfit;
    const std::string& symbol = order.Symbol();
    const double pip = host ? figures::SpreadOf(*host, symbol) : 0.0;
    const int basis = chart ? chart->GetForexPriceBasis() : FX_BASIS_MID;
    // Only the distance between entry and close counts, because its sign is dropped later. On an
    // ask basis a sell is one spread away and a buy none; on a bid basis it is the reverse;
    // otherwise each side is half a spread away.
    double entry = close;
    if (basis == FX_BASIS_ASK) {
        if (!order.IsBuy())
            entry += pip;
    } else if (basis == FX_BASIS_BID) {
        if (order.IsBuy())
            entry -= pip;
    } else {
        entry += order.IsBuy() ? -pip / 2.0 : pip / 2.0;
    }
    const double lot = order.GetAccountSize();
    const double factor = figures::DailyFactor(chart, symbol, BookTime(factorDate));
    const double spreadCost = (close - entry) * lot * factor;
    // Works out to 1 / leverage, so 50 gives 0.02. A leverage of 0 or less gives 0 without
    // dividing, and the lot cost is then the spread alone.
    const double share = order.GetLeverage() > 0 ? 100.0 / order.GetLeverage() / 100.0 : 0.0;
    const double margin = lot * close * share * factor;
    // A lot costs its margin and the spread paid to open it, whichever side.
    const double lotCost = margin + std::fabs(spreadCost);
    // With a lot of 100000, a close of 1.2, a share of 0.02 and a factor of 1, margin is 2400.
    // Half of a 0.0002 spread adds 10, so 10000 available pays for 10000 / 2410, rounded down to 4
    // lots. A negative remainder gives 0.
    const double available = result.balance - statistics.usedMargin;
    result.count = lotCost > 0.0 ? ClampCount(available / lotCost) : 0;
    return result;
}

std::string AffordabilityText(const Affordability& affordability)
{
    char text[128];
    qrn::ClassicSnprintf(text, sizeof text, "You can afford %d qty with $%.2f balance", affordability.count,
                         affordability.balance);
    return text;
}

// Used when no close exists. It leaves the count out, since a 0 would read as a real result, but
// still shows the balance.
std::string NoPriceAffordabilityText(const std::string& symbol, const Affordability& affordability)
{
    char balance[64];
    qrn::ClassicSnprintf(balance, sizeof balance, "$%.2f", affordability.balance);
    return "There is no market price for " + symbol + " yet, so no quantity to afford with " + balance + " balance";
}

// Dollars are the unmarked case; a currency whose code is EUR gives "Price (EUR)".
std::string PriceLabelText(const PriceCurrency& currency)
{
    return currency.IsDollar() ? std::string("Price") : "Price (" + currency.Code() + ")";
}

} // namespace ticket
