// The Account tab's check of an order before it is placed: the rate against
// the market by order type, the invalid-rate hints of the trailing kinds, and
// the quantity and price every order needs (the order ticket's own check).
// Free of widgets so the rules can be tested on their own.
#pragma once

#include "account_ui/panel/MarketPricePair.h"

#include <string>

// What the panel knows when the Confirm/Place button is pressed.
struct PanelOrderCheck {
    int type = 0;                  // OrderType of the order type list
    bool buy = true;               // the Buy button is checked
    double rate = 0.0;             // the rate field read as a decimal number
    MarketPricePair market;        // buy and sell prices of the close at the play-to date
    bool hasMarket = true;         // false while the chart has no bar: `market` is then no price
    std::string symbol;            // the chart's symbol, named when there is no price
    int priceDigits = 2;
    bool unconfirmed = true;       // the order checked is unconfirmed (a fresh one is)
    bool filledAtPlayTo = false;   // the selected order is filled at the play-to date
    int quantity = 0;              // the quantity field read as a decimal integer
    bool trailing = false;         // the Trailing Stop box is checked
    int trailKind = -1;            // the kind selected in the trailing kind list
    std::string trailAmountText;   // the amount field as typed
};

struct PanelOrderVerdict {
    bool accepted = false;
    double rate = 0.0;             // the rate the order is placed at
    std::string message;           // why it was refused
};

PanelOrderVerdict CheckPanelOrder(const PanelOrderCheck& check);

// Whether the order needs the market's price: a new one (placed or confirmed
// from the chart) of a type that is checked against the market or goes in
// at it. An order already working changes its quantity or price without
// one, a fill is corrected without one, and MOO and MOC orders are placed
// with the rate as typed. Without a price such an order is refused (see
// ticket::NoPriceMessage), and every other is taken without the checks
// against the market.
bool NeedsMarketPrice(const PanelOrderCheck& check);

// The text shown when a Limit or Stop order has no usable rate.
std::string InvalidRateMessage(double rate, int priceDigits, bool trailing, int trailKind,
                               const std::string& trailAmountText);
// The hint of a trailing kind, with the amount written into it; empty for an unknown kind.
std::string TrailKindHint(int trailKind, const std::string& amountText);

// Numbers as the panel's fields hold them: leading blanks, a sign and the
// leading digits; 0 when the text does not begin with a number.
double ReadPanelDecimal(const std::string& text);
int ReadPanelInteger(const std::string& text);

// "%.*f" of the value.
std::string FormatPrice(double value, int digits);
