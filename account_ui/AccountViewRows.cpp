/*
 * Turns account orders and transactions into plain row values for the account window, with money
 * figures worked out once at fill time. The order, position and closed-trade fills copy identity
 * and prices first and then, where a book is open, compute gains and percentages. A position or
 * closed trade takes one of three paths: forex terms, a stock priced in dollars, or a stock priced
 * in another currency and converted through PriceDollars. The helpers in figures supply the
 * spread, price side and conversion factor for the forex path. Figures a path cannot compute keep
 * the value the row already held, so the fills expect a fresh row.
 */
#include "account_ui/AccountViewRows.h"

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/AccountOrder.h"
#include "account/AccountTransaction.h"
#include "account/Money.h"
#include "account/PriceDollars.h"

#include <cmath>

namespace {

// Used margin per unit of a position on forex terms: mini lots and standard lots.
constexpr int kMiniLotSize = 10000;
constexpr double kMiniLotMargin = 50.0;
constexpr double kStandardLotMargin = 1000.0;

// The part of a position's value that must be put up as margin: leverage 50 gives 0.02, leverage
// 100 gives 0.01. Zero or negative leverage gives 0 instead of a division by zero.
double MarginShare(int leverage)
{
    return leverage > 0 ? 100.0 / leverage / 100.0 : 0.0;
}

bool EndsWith(const std::string& text, const char* tail)
{
    // The length test must come first: for a shorter text the unsigned subtraction would wrap and
    // compare would throw.
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// When the order's working terms at the time were placed (or last moved): a
// split adjustment rescales the terms, it does not move the order.
COleDateTime PlacedAt(const AccountOrder& order, const COleDateTime& at)
{
    // Walks the events from the back of the list and stops at the first one that counts. Events
    // after the asked time, fills, split adjustments and, for a cancelled order, events after its
    // cancel date are passed over.
    const std::vector<OrderEvent>& events = order.Events();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->GetDate() > at || it->IsFill() || it->IsSplitAdjustment() ||
            (order.IsCancelled() && it->GetDate() > order.GetCancelDate()))
            continue;
        // An event that reports itself empty gives the date of the first event in the list;
        // front() exists here because the loop body runs only for a non-empty list.
        return it->IsEmpty() ? events.front().GetDate() : it->GetDate();
    }
    // Reached when there are no events or every one was passed over.
    return order.GetEventAt(at).GetDate();
}

} // namespace

bool AccountViewContext::IsForexMode() const
{
    return host != nullptr && host->GetAppMode() == 1;
}

const char* ActivityKindText(int kind)
{
    switch (kind) {
    case ACTIVITY_STOCK_BUY:
    case ACTIVITY_FOREX_BUY:
        return "Buy";
    case ACTIVITY_STOCK_SELL:
    case ACTIVITY_FOREX_SELL:
        return "Sell";
    case ACTIVITY_CREDIT:
        return "Credit";
    case ACTIVITY_DEBIT:
        return "Debit";
    case ACTIVITY_LOAN_CREDIT:
        return "Loan Credit";
    case ACTIVITY_LOAN_DEBIT:
        return "Loan Debit";
    default:
        return " ";
    }
}

// Stock buys and sells only; the forex kinds answer false although they show the same "Buy" and
// "Sell" texts.
bool IsOrderActivity(int kind)
{
    return kind == ACTIVITY_STOCK_BUY || kind == ACTIVITY_STOCK_SELL;
}

std::string RowSymbol(const std::string& symbol)
{
    return symbol.substr(0, std::min(symbol.size(), kRowSymbolChars));
}

namespace figures {

double SpreadOf(const AccountHost& host, const std::string& symbol)
{
    const double pips = host.GetPipSpread(symbol);
    // A spread of 2 pips is 0.02 for a symbol containing JPY and 0.0002 for others.
    return symbol.find("JPY") != std::string::npos ? pips / 100.0 : pips / 10000.0;
}

double AdjustForBasis(double close, int basis, bool buy, double spread)
{
    // With a close of 1.1000 and a spread of 0.0002, a long and a short get 1.0998 and 1.1000 on
    // the ask basis, 1.1000 and 1.1002 on bid, and 1.0999 and 1.1001 on any other. The two sides
    // stay one full spread apart in each case.
    switch (basis) {
    case FX_BASIS_ASK:
        return buy ? close - spread : close;
    case FX_BASIS_BID:
        return buy ? close : close + spread;
    default:
        return buy ? close - spread / 2.0 : close + spread / 2.0;
    }
}

std::optional<double> KnownDailyFactor(const AccountChart* chart, const std::string& symbol, const BookTime& time)
{
    // A missing chart reads as 0 and so falls through to the symbol test: without a chart EURUSD
    // still gives 1, while USDJPY gives nothing.
    const double factor = chart ? chart->GetDailyBarValue(ACCOUNT_BAR_SPLIT_FACTOR, time) : 0.0;
    if (factor > 0.0 && std::isfinite(factor))
        return factor;
    if (EndsWith(symbol, "USD"))
        return 1.0;
    return std::nullopt;
}

double DailyFactor(const AccountChart* chart, const std::string& symbol, const BookTime& time)
{
    return KnownDailyFactor(chart, symbol, time).value_or(0.0);
}

bool HasData(const AccountChart& chart)
{
    return chart.IsDataLoaded();
}

COleDateTime BookNow()
{
    // Preset because the result of the call is not checked: this date is what comes back if the
    // call writes nothing.
    COleDateTime now(1970, 1, 1, 0, 0, 0);
    GetActiveSimulationTime(now);
    return now;
}

} // namespace figures

// Price and quantity come from the event in force at the simulation time, the date from PlacedAt,
// so a split changes the terms shown but not the date. The currency, the two has flags and
// plPotential are not set here and remain the caller's to fill.
void OrderRow::Fill(const AccountViewContext& context, const AccountOrder& order, int priceDigits,
                    double currentPrice)
{
    orderId = order.GetId();
    const OrderEvent working = order.GetEventAt(context.simulationTime.NewYork());
    date = PlacedAt(order, context.simulationTime.NewYork());
    price = working.GetPrice();
    quantity = working.GetQuantity();
    symbol = RowSymbol(order.Symbol());
    isBuy = order.IsBuy();
    digits = priceDigits;
    current = currentPrice;
    // Unconfirmed is tested first and wins for an order that is also local.
    source = order.IsUnconfirmed() ? ORDER_SOURCE_UNCONFIRMED : order.IsLocal() ? ORDER_SOURCE_LOCAL
                                                                                : ORDER_SOURCE_BROKER;
}

void PositionRow::Fill(const AccountViewContext& context, const AccountChart* chart, const AccountOrder& position,
                       int priceDigits, int basis, double previous, double currentClose, bool hasQuote)
{
    orderId = position.GetId();
    // The fill is read twice: this one supplies price and quantity, the recorded one the date
    // shown and the day of the dollar conversion.
    const OrderEvent adjusted = position.GetFillEvent();
    const OrderEvent recorded = position.GetFillEvent(true);
    date = recorded.GetDate();
    symbol = RowSymbol(position.Symbol());
    isBuy = position.IsBuy();
    entry = adjusted.GetPrice();
    quantity = adjusted.GetQuantity();
    commission = position.GetCommission();
    digits = priceDigits;
    currency = chart ? chart->GetPriceCurrency() : PriceCurrency();

    // Without a book, or before the fill at the simulation time, only the identity, entry and
    // commission are shown and the computed figures stay as they were.
    if (!context.HasBook() || !position.IsFilledAt(context.simulationTime.NewYork()))
        return;
    if (!position.HasForexTerms() && !currency.IsDollar()) {
        FillInDollars(context, chart, recorded.GetDate(), currentClose, previous, hasQuote);
        return;
    }
    if (!hasQuote) {
        cost = quantity * entry;
        return;
    }
    current = currentClose;
    change = currentClose - previous;
    changePercent = money::Ratio(change, currentClose) * 100.0;
    changeTotal = quantity * change;

    // The spread is applied before the cut, so gain and market value rest on the same cut price
    // the row shows as current. The change above uses the unshifted closes.
    double c = currentClose;
    if (position.HasForexTerms() && context.IsForexMode()) {
        const double spread = figures::SpreadOf(*context.host, position.Symbol());
        c = figures::AdjustForBasis(c, basis, isBuy, spread);
        current = c;
    }
    c = money::CutToDigits(c, digits);
    current = money::CutToDigits(current, digits);

    gain = (isBuy ? c - entry : entry - c) * quantity;
    marketValue = quantity * c;

    if (position.HasForexTerms()) {
        const double size = position.GetAccountSize();
        const double factor = figures::DailyFactor(chart, position.Symbol(), BookTime(adjusted.GetDate()));
        changeTotal *= size;
        if (context.IsForexMode())
            marketValue *= size * factor;
        gain *= size * factor;
        changeTotal *= factor;
        // Margin of one lot first: size 10000, entry 1.2 and leverage 50 give 240, so a change of
        // 0.0012 is 12 on 240, or 5 percent. Only then is it multiplied by the quantity for the
        // gain percentage; swapping the two steps would skew the change percentage.
        double margin = size * entry * MarginShare(position.GetLeverage());
        changePercent = money::Ratio(size * change, margin) * 100.0;
        margin *= quantity;
        // Taken off after the conversion, because the commission is not scaled by lot size or
        // factor.
        gain -= commission;
        gainPercent = money::Ratio(gain, margin) * 100.0;
        // A flat amount per lot, independent of price and leverage: three lots of 10000 cost 150,
        // three larger ones 3000.
        cost = quantity * (position.GetAccountSize() <= kMiniLotSize ? kMiniLotMargin : kStandardLotMargin);
        return;
    }
    gain -= commission;
    if (entry != 0.0 && quantity != 0)
        gainPercent = money::Ratio(gain, quantity * entry) * 100.0;
    cost = quantity * entry;
}

// A stock priced in another currency: its prices stay its own, its money
// is dollars, the cost at the rate of the fill's day and the worth at the
// time's (without either rate, none is shown).
void PositionRow::FillInDollars(const AccountViewContext& context, const AccountChart* chart,
                                const COleDateTime& filled, double currentClose, double previous, bool hasQuote)
{
    const PriceDollars dollars(context.host, chart);
    // Worked out before the quote test, so the cost is shown even without a current price.
    const std::optional<double> paid = dollars.ToDollars(quantity * entry, BookTime(filled));
    cost = paid.value_or(0.0);
    if (!hasQuote)
        return;
    current = money::CutToDigits(currentClose, digits);
    change = currentClose - previous;
    changePercent = money::Ratio(change, currentClose) * 100.0;
    const std::optional<double> rate = dollars.ValueAt(context.simulationTime);
    // The price, change and percentage above need no rate and are already set; from here on both
    // rates are required.
    if (!paid || !rate)
        return;
    // If 1000 dollars were paid for 10 shares that now stand at 220 with a rate of 0.6, the worth
    // is 1320 and a long gains 320 before commission. The gain thus includes the currency's move,
    // while changeTotal applies one rate to both closes and leaves it out.
    const double worth = quantity * current * *rate;
    changeTotal = quantity * change * *rate;
    marketValue = worth;
    gain = (isBuy ? worth - *paid : *paid - worth) - commission;
    gainPercent = money::Ratio(gain, *paid) * 100.0;
}

void ClosedTradeRow::Fill(const AccountViewContext& context, const AccountChart* chart, const AccountOrder& opening,
                          const AccountOrder& closing, int priceDigits)
{
    openId = opening.GetId();
    closeId = closing.GetId();
    symbol = RowSymbol(opening.Symbol());
    const OrderEvent openFill = opening.GetFillEvent();
    // The opening fill's quantity is used for both amounts; the closing fill's is not read.
    quantity = openFill.GetQuantity();
    openDate = opening.GetFillEvent(true).GetDate();
    openPrice = openFill.GetPrice();
    openAmount = quantity * openPrice;
    isBuy = opening.IsBuy();
    const OrderEvent closeFill = closing.GetFillEvent();
    closeDate = closing.GetFillEvent(true).GetDate();
    closePrice = closeFill.GetPrice();
    closeAmount = quantity * closePrice;
    fees = opening.GetCommission() + closing.GetCommission();
    digits = priceDigits;
    onForexChart = chart != nullptr && chart->IsForexSymbol();
    currency = chart ? chart->GetPriceCurrency() : PriceCurrency();

    if (!context.HasBook())
        return;
    if (!opening.HasForexTerms() && !currency.IsDollar()) {
        // The dollars paid and received, each at its fill's day's rate: the
        // gain counts the currency's move.
        const PriceDollars dollars(context.host, chart);
        openAmount = dollars.ToDollars(openAmount, BookTime(openDate)).value_or(0.0);
        closeAmount = dollars.ToDollars(closeAmount, BookTime(closeDate)).value_or(0.0);
    }
    // Read at the closing fill's date and used by the forex branch only; a missing chart counts as
    // 1.
    const double factor = chart ? figures::DailyFactor(chart, opening.Symbol(), BookTime(closeFill.GetDate())) : 1.0;
    // Kept before fees, which enter only the percentage: 10 bought at 50 and sold at 55 with fees
    // of 5 show a gain of 50 and (50 - 5) / 500, or 9 percent.
    gain = isBuy ? closeAmount - openAmount : openAmount - closeAmount;
    if (opening.HasForexTerms()) {
        const double size = opening.GetAccountSize();
        gain *= size * factor;
        invested = 0.0;
        const double margin = size * openPrice * MarginShare(opening.GetLeverage()) * quantity * factor;
        gainPercent = money::Ratio(gain - fees, margin) * 100.0;
        return;
    }
    // The purchase side of the trade: the opening for a long, the closing for a short.
    invested = isBuy ? openAmount : closeAmount;
    gainPercent = money::Ratio(gain - fees, invested) * 100.0;
}

// Both ids name the same order, so either side of the row leads to it. The closing price, closing
// amount and gain are not touched and stay 0 in a fresh row.
void ClosedTradeRow::FillCancelled(const AccountChart* chart, const AccountOrder& order, int priceDigits)
{
    openId = order.GetId();
    closeId = order.GetId();
    symbol = RowSymbol(order.Symbol());
    // The terms in force at the cancellation, whatever the simulation time is.
    const OrderEvent working = order.GetEventAt(order.GetCancelDate());
    quantity = working.GetQuantity();
    openDate = working.GetDate();
    openPrice = working.GetPrice();
    openAmount = quantity * openPrice;
    isBuy = order.IsBuy();
    closeDate = order.GetCancelDate();
    fees = 0.0;
    digits = priceDigits;
    onForexChart = chart != nullptr && chart->IsForexSymbol();
    currency = chart ? chart->GetPriceCurrency() : PriceCurrency();
    if (!order.HasForexTerms() && !currency.IsDollar())
        openAmount =
            PriceDollars(GetAccountHost(), chart).ToDollars(openAmount, BookTime(openDate)).value_or(0.0);
    cancelled = true;
}

void ActivityRow::FillFromTransaction(const AccountTransaction& record, bool isLoan)
{
    // The sign decides the column: -250 becomes price 250, debit 250, credit 0 and net -250. Zero
    // takes a debit kind with both columns at 0.
    const double a = record.GetAmount();
    symbol.clear();
    if (isLoan)
        kind = a > 0.0 ? ACTIVITY_LOAN_CREDIT : ACTIVITY_LOAN_DEBIT;
    else
        kind = a > 0.0 ? ACTIVITY_CREDIT : ACTIVITY_DEBIT;
    date = record.GetDate();
    quantity = 0;
    price = std::fabs(a);
    fees = debit = credit = 0.0;
    if (a < 0.0)
        debit = std::fabs(a);
    else
        credit = a;
    net = credit - debit;
    digits = 2;
    orderId = 0;
    holding = 0.0;
    margin = 0.0;
}
