// The rules of the order ticket without its window: the order types and
// trailing kinds offered in each mode, the texts of the rules panel, the
// checks of an entered order and the affordability line. The account tab's
// order panel uses the same checks.
#pragma once

#include "account/OrderChangeRules.h"
#include "foundation/PriceCurrency.h"
#include "platform/core/OleDateTime.h"

#include <optional>
#include <string>
#include <vector>

class AccountChart;
class AccountHost;
class AccountOrder;
struct AccountStatistics;

namespace ticket {

using order_rules::kIncorrectOrderCaption;
using order_rules::NoPriceMessage;

struct ListEntry {
    const char* text;
    int code;
};

// "Market", in stocks mode "MOO", "MOC", "MIT", then "Limit" and "Stop".
std::vector<ListEntry> OrderTypeEntries(int mode);
// "TDM Blue Light", "Dollars", "Price Bars Back", "PSAR", "Zig Zag", in forex
// mode also "% Total Balance" and "Number of Pips".
std::vector<ListEntry> TrailKindEntries(int mode);
// Kinds whose amount is not typed (PSAR, Zig Zag, Blue Light).
bool TrailKindHasNoAmount(int kind);
// The amount box's text for a kind.
std::string TrailAmountText(int kind, double amount);

struct RuleEntry {
    int titleId;
    const char* title;
    const char* text;
};
// The rules of the help panel, in list order (stocks-only ones in stocks mode only).
std::vector<RuleEntry> RuleEntries(int mode);
// The rule text of a title id; empty for an unknown one.
std::string RuleTextFor(int titleId);

// What any order must have before it changes: a quantity of at least 1 and,
// for the priced types, a finite price above 0. The message, or none.
std::optional<std::string> CheckEntry(int orderType, int quantity, double price);
// Whether a new order of the type needs the market's price: every type but
// MOO and MOC, which are placed as typed.
bool NewOrderNeedsPrice(int orderType);
// Where a new order may be placed against the market's close: the message of
// the first rule that fails, or none.
std::optional<std::string> CheckPlacement(int orderType, bool buy, double price, double close, bool tenCentRule,
                                          bool forexTerms);

struct Affordability {
    int count = 0;
    double balance = 0.0;
};
// What the account can afford of the order at the close (see the .cpp for
// the lot cost of an order on forex terms). Never divides by zero.
Affordability ComputeAffordability(int mode, const AccountStatistics& statistics, double close,
                                   const AccountOrder& order, const AccountHost* host, const AccountChart* chart,
                                   const COleDateTime& factorDate);
// "You can afford %d qty with $%.2f balance".
std::string AffordabilityText(const Affordability& affordability);
// The affordability line while the chart has no price bars: no quantity, the balance.
std::string NoPriceAffordabilityText(const std::string& symbol, const Affordability& affordability);

// The caption of the price field: "Price", and for a stock priced in
// another currency than dollars its code ("Price (JPY)").
std::string PriceLabelText(const PriceCurrency& currency);

} // namespace ticket
