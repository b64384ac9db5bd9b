#include "account_ui/panel/PanelOrderRules.h"

#include "account/AccountOrder.h"
#include "account_ui/OrderTicketRules.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/UserNumbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const char kStopText[] = "Stop orders to %s must be placed %s\n%.*f and the current market close price.";
const char kLimitText[] = "Limit orders to %s must be placed %s\n%.*f and the current market close price.";
const char kInvalidRateText[] =
    "%.*f is not a valid rate for this type of order.\n\nNote: Some types of trailing stops require an\n"
    "initial stop rate to be valid.\n\n%s";
const char kNoRateText[] = "You must specify a rate for this type of order";
const char kNoTypeText[] = "Choose the type of the order first.";

// Digits of prices shown: a chart's digits stay within what a double carries.
int ShownDigits(int digits)
{
    return digits < 0 ? 0 : (digits > 15 ? 15 : digits);
}

std::string Printf(const char* format, auto... args)
{
    const int n = qrn::ClassicSnprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    qrn::ClassicSnprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string SideMessage(const char* format, bool buy, const char* buyWord, const char* sellWord, double price,
                        int digits)
{
    return Printf(format, buy ? "buy" : "sell", buy ? buyWord : sellWord, ShownDigits(digits), price);
}

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;
    return p;
}

} // namespace

std::string FormatPrice(double value, int digits)
{
    return Printf("%.*f", ShownDigits(digits), value);
}

double ReadPanelDecimal(const std::string& typed)
{
    const std::string text = qrn::FromUserDecimal(typed);
    const char* end = text.data() + text.size();
    const char* p = SkipBlanks(text.data(), end);
    if (p < end && *p == '+')
        ++p;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(p, end, value);
    if (error != std::errc() || stop == p || !std::isfinite(value))
        return 0.0;
    return value;
}

int ReadPanelInteger(const std::string& text)
{
    const char* end = text.data() + text.size();
    const char* p = SkipBlanks(text.data(), end);
    if (p < end && *p == '+')
        ++p;
    long long value = 0;
    const auto [stop, error] = std::from_chars(p, end, value);
    if (error == std::errc::result_out_of_range)
        return (p < end && *p == '-') ? INT_MIN : INT_MAX;
    if (error != std::errc() || stop == p)
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

namespace {

// A Limit or Stop order, or a fill, without a usable rate: a fill edited to
// no price would book the position at nothing.
bool RateUnusable(const PanelOrderCheck& c)
{
    return ((c.type == ORDER_LMT || c.type == ORDER_STP) || c.filledAtPlayTo) && c.rate <= 0.0;
}

// What every order must have, as the order ticket checks it: a usable rate
// where its type or its fill takes one, and a quantity (`rate` is the one
// the order goes in at).
std::string EveryOrderFailure(const PanelOrderCheck& c, double rate)
{
    if (RateUnusable(c))
        return InvalidRateMessage(c.rate, c.priceDigits, c.trailing, c.trailKind, c.trailAmountText);
    return ticket::CheckEntry(c.type, c.quantity, rate).value_or(std::string());
}

// What an order that needs no market price must have; the rate stays as typed.
PanelOrderVerdict CheckWithoutMarket(const PanelOrderCheck& c)
{
    PanelOrderVerdict verdict;
    verdict.rate = c.rate;
    verdict.message = c.type < ORDER_MKT || c.type > ORDER_STP ? std::string(kNoTypeText) : EveryOrderFailure(c, c.rate);
    verdict.accepted = verdict.message.empty();
    return verdict;
}

} // namespace

std::string TrailKindHint(int trailKind, const std::string& amountText)
{
    const std::string amount = amountText.empty() ? "0" : amountText;
    switch (trailKind) {
    case TRAIL_DOLLARS:
        return "Is " + amount +
               " dollars less than the value of one (1)\npip for this account type? Note: This is\noften the case "
               "with full-sized accounts.\n\nMinimum move is always one (1) pip.\n";
    case TRAIL_BARS_BACK:
        return "The high for the last " + amount +
               " price bars may be\ntoo close to the market.\n\nMinimum move is always one (1) pip.\n";
    case TRAIL_PSAR:
        return "The PSAR may not currently have an auto-\ncalculated value, or the current value for\nthe PSAR is on "
               "the wrong side of the market.\n";
    case TRAIL_ZIGZAG:
        return "Your Zig Zag % change may be to large for\nthe market, or the current price for the\nZig Zag is on the "
               "wrong side of the market.\n";
    case TRAIL_BLUE_LIGHT:
        return "Blue Light may not currently have an auto-\ncalculated value, or the current value for\nthe Blue Light "
               "is on the wrong side of\nthe market.\n";
    case TRAIL_PIPS:
        return amount + " pips may be too close to the market.\n\nMinimum move is always one (1) pip.\n";
    default:
        return {};
    }
}

std::string InvalidRateMessage(double rate, int priceDigits, bool trailing, int trailKind,
                               const std::string& trailAmountText)
{
    const std::string tail = trailing ? TrailKindHint(trailKind, trailAmountText) : std::string(kNoRateText);
    return Printf(kInvalidRateText, ShownDigits(priceDigits), rate, tail.c_str());
}

bool NeedsMarketPrice(const PanelOrderCheck& c)
{
    return c.unconfirmed && !c.filledAtPlayTo && ticket::NewOrderNeedsPrice(c.type);
}

PanelOrderVerdict CheckPanelOrder(const PanelOrderCheck& c)
{
    PanelOrderVerdict verdict;
    verdict.rate = c.rate;
    if (!c.hasMarket) {
        if (NeedsMarketPrice(c)) {
            verdict.message = ticket::NoPriceMessage(c.symbol);
            return verdict;
        }
        return CheckWithoutMarket(c);
    }
    const double b = c.market.buy;
    const double q = c.market.sell;
    const double r = c.rate;
    std::string failure;

    switch (c.type) {
    case ORDER_MKT:
        // A working market order, confirmed or not, goes in at the market; a
        // filled one being edited keeps the price typed for its fill.
        if (c.unconfirmed || !c.filledAtPlayTo)
            verdict.rate = MarketPriceForSide(c.market, c.buy);
        break;
    case ORDER_MOO:
    case ORDER_MOC:
        // Filled at the open or the close whatever its price: it is placed
        // with the rate as typed, even none.
        break;
    case ORDER_STP:
        if (c.filledAtPlayTo)
            break;
        if ((c.buy && b >= r) || (!c.buy && r >= q) || r <= 0.0)
            failure = SideMessage(kStopText, c.buy, "above", "below", c.buy ? b : q, c.priceDigits);
        break;
    case ORDER_MIT:
    case ORDER_LMT:
        if (c.filledAtPlayTo)
            break;
        if ((c.buy && r >= b) || (!c.buy && q >= r) || r <= 0.0)
            failure = SideMessage(kLimitText, c.buy, "below", "above", c.buy ? b : q, c.priceDigits);
        break;
    default:
        failure = kNoTypeText;
        break;
    }

    // An unusable rate is named before what the market's checks found.
    if (failure.empty() || RateUnusable(c))
        failure = EveryOrderFailure(c, verdict.rate);

    verdict.accepted = failure.empty();
    verdict.message = std::move(failure);
    return verdict;
}
