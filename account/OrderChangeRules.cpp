/*
 * Decides what an order change may do and writes accepted entries into an order, through free
 * functions that keep no state between calls. The refusals and the trailing-stop question only
 * fill in an OrderChangeAnswer, so acting on it is left to the caller. HeldWithout yields the kind
 * of quantity that CashAccountRefusal compares with a sale. ApplyEntries alone changes an order,
 * and it works on the one passed in, so a caller holding a copy must store it back.
 */
#include "account/OrderChangeRules.h"

#include "account/AccountHost.h"
#include "account/Money.h"
#include "account/OrderLists.h"

#include <cstdio>

namespace order_rules {

namespace {

constexpr char kCashAccountCaption[] = "Cash Account Restriction";
constexpr char kTrailingStopCaption[] = "Moving Trailing Stop";
constexpr char kTrailingStopText[] = "Moving this stop will disable the auto-trailing function.\n\nDo you want to continue?";
constexpr char kTrailingStopKey[] = "MOVE_TRAIL_STOP";

// The price as a window shows it: rounded to the digits.
double Shown(double price, int digits)
{
    // Half a unit of the last digit is added before the cut: 1.237 at 2 digits becomes 1.242, then
    // 1.24.
    return money::CutToDigits(price + 0.5 / money::Pow10(digits), digits);
}

// The order's fill keeps its price for good.
void SettleFill(AccountOrder& order)
{
    for (OrderEvent& e : order.MutableEvents()) {
        if (e.IsFill()) {
            e.SetKind(ORDER_EVENT_FILL_SETTLED);
            return;
        }
    }
}

} // namespace

std::string NoPriceMessage(const std::string& symbol)
{
    return "There is no market price for " + symbol +
           " yet: its chart has no price bars.\n\nNothing was placed or changed. Try again once the chart shows "
           "its prices.";
}

OrderChangeAnswer NoPriceRefusal(const std::string& symbol)
{
    OrderChangeAnswer answer;
    answer.result = OrderChangeResult::Refused;
    answer.caption = kIncorrectOrderCaption;
    answer.text = NoPriceMessage(symbol);
    answer.boxType = kMbOk | kMbIconExclamation;
    return answer;
}

bool DropBuys(int type, double price, const std::optional<double>& market)
{
    if (!market)
        return true;
    // Every type but a stop follows the limit rule. With the market at 100, a stop at 105 buys and
    // a limit at 95 buys; at exactly 100 both sell.
    return type == ORDER_STP ? *market < price : *market > price;
}

int HeldWithout(const OrderLists& lists, int id, const COleDateTime& now)
{
    int held = lists.GetNetQuantity(now);
    AccountOrder own;
    own.SetId(id);
    // The net counts an order only once it is filled, so only a filled one is taken out again.
    // With buys of 100 and 50 the net is 150, and without the first it is 50. A negative id, as a
    // new order has, leaves the net whole.
    if (id >= 0 && lists.GetOrder(own) && own.IsFilledAt(now))
        held -= (own.IsBuy() ? 1 : -1) * own.GetFillEventAsOf(now).GetQuantity();
    return held;
}

std::optional<OrderChangeAnswer> CashAccountRefusal(bool marginAccount, bool buy, int quantity, int held)
{
    // Selling exactly what is held passes. A net short holding is negative, so any sale of a
    // positive quantity is then refused.
    if (marginAccount || buy || held >= quantity)
        return std::nullopt;
    char text[256];
    std::snprintf(text, sizeof text,
                  "You are attempting to sell %d quantity.\nYou currently have %d quantity.\nWhen using a cash "
                  "account, you are not\nallowed to sell what you have not bought.",
                  quantity, held);
    OrderChangeAnswer answer;
    answer.result = OrderChangeResult::Refused;
    answer.caption = kCashAccountCaption;
    answer.text = text;
    answer.boxType = kMbOk;
    return answer;
}

void ApplyEntries(AccountOrder& order, const OrderEntries& entries, const COleDateTime& now, int priceDigits)
{
    order.SetOrderType(entries.type);
    order.SetBuy(entries.buy);
    if (entries.commission)
        order.SetCommission(*entries.commission);
    if (entries.gtc)
        order.SetGTC(*entries.gtc);
    // Lot size and leverage are set together, so one without the other changes neither.
    if (order.HasForexTerms() && entries.accountSize && entries.leverage)
        order.SetForexTerms(*entries.accountSize, *entries.leverage);
    if (order.IsFilledAt(now)) {
        // The fill as the window showed it changes nothing; another price or
        // quantity takes the fill's place at its date. A market-on-close
        // fill the user confirmed keeps its price for good: no closing
        // price corrects it later.
        const OrderEvent fill = order.GetFillEvent();
        // A window hands back the rounded price. A fill at 1.23456 shown with 4 digits returns as
        // 1.2346, which must count as unchanged or the fill would lose its exact price.
        const bool samePrice = entries.price == fill.GetPrice() || entries.price == Shown(fill.GetPrice(), priceDigits);
        // Reads the type just set from the entries, not the one the order had before.
        const bool atClose = order.GetOrderType() == ORDER_MOC;
        if (!samePrice || entries.quantity != fill.GetQuantity())
            order.AddEvent(OrderEvent(order.GetFillEvent(true).GetDate(), entries.price, entries.quantity,
                                      atClose ? ORDER_EVENT_FILL_SETTLED : ORDER_EVENT_FILL));
        else if (atClose)
            SettleFill(order);
    } else {
        order.AddEvent(OrderEvent(entries.date, entries.price, entries.quantity, ORDER_EVENT_PLACEMENT));
    }
    order.SetUnconfirmed(false);
    order.SetLocal(true);
    // Unlike the optional trail values below, this flag is always written: entries that leave it
    // at false end the trailing.
    order.SetTrailingStop(entries.trailing);
    if (entries.trailKind)
        order.SetTrailKind(*entries.trailKind);
    if (entries.trailAmount)
        order.SetTrailAmount(*entries.trailAmount);
}

OrderChangeAnswer TrailingStopQuestion(int id)
{
    OrderChangeAnswer answer;
    answer.result = OrderChangeResult::NeedsConfirmation;
    answer.id = id;
    answer.caption = kTrailingStopCaption;
    answer.text = kTrailingStopText;
    answer.boxType = kMbYesNo | kMbIconQuestion | kMbHelp | kMbDontAskAgain;
    answer.rememberKey = kTrailingStopKey;
    // Nothing is changed yet; the id and this kind let the caller send the Yes back as its own
    // change.
    answer.onYes = OrderChangeKind::StopTrailing;
    return answer;
}

} // namespace order_rules
