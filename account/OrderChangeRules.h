// The rules an order change obeys, whichever window asks for it: the side an
// order dropped on the chart takes, what a cash account may sell, how the
// entries of the ticket or the Account tab go into an order (a placement, or
// a corrected fill of a filled order), and the question before a trailing
// stop is moved by hand.
#pragma once

#include "account/OrderChange.h"

#include <optional>
#include <string>

class AccountOrder;
class OrderLists;

namespace order_rules {

// A stop above the market buys, a limit below it buys; without a market
// every order buys.
bool DropBuys(int type, double price, const std::optional<double>& market);

// What the symbol's lists hold at the time apart from the stored order with
// the id (an order's own fill is not held against itself).
int HeldWithout(const OrderLists& lists, int id, const COleDateTime& now);
// A cash account selling more than it holds: the refusal shown; none when the
// sale is allowed.
std::optional<OrderChangeAnswer> CashAccountRefusal(bool marginAccount, bool buy, int quantity, int held);

// The entries over the order at the time: type, side and the values given;
// a filled order has its fill replaced when the price (as shown in the
// price digits) or the quantity changed, any other order takes a placement
// at the entries' date; the order is then confirmed and held locally.
void ApplyEntries(AccountOrder& order, const OrderEntries& entries, const COleDateTime& now, int priceDigits);

// The caption of every notice that refuses an order as entered.
inline constexpr const char* kIncorrectOrderCaption = "Incorrect Order";
// What is said of a new order of a chart without bars (its history not come
// yet): it has no market price, and nothing is placed.
std::string NoPriceMessage(const std::string& symbol);
// That refusal, as the "Incorrect Order" notice of every order window.
OrderChangeAnswer NoPriceRefusal(const std::string& symbol);

// The question asked before a trailing stop is moved by hand; Yes stops the trailing.
OrderChangeAnswer TrailingStopQuestion(int id);

} // namespace order_rules
