// Orders on the chart: placed with a click of the order command, moved
// while grabbed, confirmed by the release.
#include "chart/ChartInteraction.h"

#include "chart/Chart.h"

#include "account/Account.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "chart/ChartHost.h"
#include "platform/framework/MessageBoxService.h"

#include <cmath>
#include <optional>

namespace {

// The lines of the debug log that name where an order was made.
constexpr const char* kLogSource = "Chart";
constexpr int kLeftOrderLogLine = 2853;
constexpr int kRightOrderLogLine = 3462;

} // namespace

// The price at the point, cut (not rounded) to the chart's price digits.
double ChartInteraction::TruncatedPrice(int x, int y)
{
    const double f = std::trunc(std::pow(10.0, m_chart.GetPriceDigits()));
    const double price = m_chart.PointToPrice(x, y);
    if (f <= 0.0 || !std::isfinite(price))
        return price;
    return std::trunc(f * price) / f;
}

void ChartInteraction::PlaceOrderAt(ChartHost* doc, int x, int y, bool leftButton)
{
    Account* account = doc->GetAccount();
    if (!account)
        return;
    const double price = TruncatedPrice(x, y);
    // The order is dated at the book's time, the play-to date; the chart's
    // bars stand on its exchange's clock.
    const BookTime playTo = doc->GetPlayToDate();
    const COleDateTime playToOnChart = m_chart.ExchangeTimeOf(playTo).Local();

    // The market the order's side is taken from: the last close, when the
    // clock stands at the last bar. A chart without bars has no price at all
    // (its scale is no market's): the account refuses the order.
    std::optional<double> market;
    bool hasPrice = false;
    {
        CSingleLock lock(&m_chart.m_barsLock, TRUE);
        hasPrice = !m_chart.m_bars.empty();
        if (hasPrice && !(playToOnChart < m_chart.m_bars.back().GetDate()))
            market = m_chart.m_bars.back().GetCloseValue();
    }
    const COleDateTime time = playTo.NewYork();

    if (LogStreams::Instance().IsEnabled(LogLevel::Debug)) {
        const std::string text = std::string(leftButton ? "LButtonDown" : "RButtonDown")
                                 + " Order creation time: " + time.Format() + "\n";
        LogStreams::Instance().Write(LogLevel::Debug, kLogSource, leftButton ? kLeftOrderLogLine : kRightOrderLogLine,
                                     text);
    }

    double commission = 0.0;
    int quantity = 1;
    GetPref("VAL_ACCT_COMMISSION", &commission, sizeof commission, PREF_DOUBLE, 1);
    GetPref("VAL_ACCT_QTY", &quantity, sizeof quantity, PREF_INT, 1);

    OrderChange drop = OrderChangeFor(doc, OrderChangeKind::Drop, -1);
    drop.time = time;
    drop.price = price;
    drop.type = leftButton ? ORDER_STP : ORDER_LMT;
    drop.quantity = quantity;
    drop.commission = commission;
    drop.market = market;
    drop.chartHasPrice = hasPrice;
    const OrderChangeAnswer answer = account->ChangeOrder(drop);
    if (!ShowOrderAnswer(doc, drop, answer)) {
        // Nothing placed: the click ends the tool as a placed order's release
        // does. Left chosen, it would place an order with some later click,
        // perhaps once the toolbar no longer shows it (a chart without bars
        // greys the tools).
        doc->SetToolCommand(ID_TOOL_POINTER);
        return;
    }
    if (answer.id >= 0 && account->SelectOrder(drop.symbol, answer.id))
        GrabOrder(answer.id);
}

void ChartInteraction::GrabOrder(int id)
{
    m_mouse.orderGrabbed = true;
    m_mouse.grabbedOrderId = id;
}

OrderChange ChartInteraction::OrderChangeFor(ChartHost* doc, OrderChangeKind kind, int id) const
{
    OrderChange change;
    change.kind = kind;
    change.symbol = m_chart.GetSymbolCopy();
    change.id = id;
    change.clock = OrderClock::Of(doc->GetPlayToDate(), doc->GetSimulationTime());
    return change;
}

// Shows what the account answered: the reason it refused, or its question,
// whose Yes goes back to it as the change the answer names. True when the
// change was applied.
bool ChartInteraction::ShowOrderAnswer(ChartHost* doc, const OrderChange& change, const OrderChangeAnswer& answer)
{
    if (answer.Applied())
        return true;
    if (answer.text.empty())
        return false;
    const int reply = doc->AskUser(answer.text, answer.caption, answer.boxType, answer.rememberKey);
    if (answer.result == OrderChangeResult::NeedsConfirmation && (reply & 0xFFFF) == IDYES) {
        OrderChange yes = change;
        yes.kind = answer.onYes;
        doc->GetAccount()->ChangeOrder(yes);
    }
    return false;
}

// The release after placing or grabbing an order confirms it.
void ChartInteraction::ConfirmGrabbedOrder(ChartHost* doc)
{
    Account* account = doc->GetAccount();
    if (!account || m_mouse.grabbedOrderId < 0)
        return;
    const OrderChange confirm = OrderChangeFor(doc, OrderChangeKind::Confirm, m_mouse.grabbedOrderId);
    ShowOrderAnswer(doc, confirm, account->ChangeOrder(confirm));
}

void ChartInteraction::MoveGrabbedOrder(ChartHost* doc, int x, int y)
{
    Account* account = doc->GetAccount();
    if (!account)
        return;
    OrderChange move = OrderChangeFor(doc, OrderChangeKind::Move, m_mouse.grabbedOrderId);
    AccountOrder order;
    order.SetSymbol(move.symbol);
    order.SetId(move.id);
    if (!account->GetOrder(order) || order.IsCancelled())
        return;
    move.price = TruncatedPrice(x, y);
    m_mouse.orderGrabbed = ShowOrderAnswer(doc, move, account->ChangeOrder(move));
    doc->SetModifiedFlag();
    CChart::SendHint(doc, HINT_ACCOUNT_CHANGED);
    CChart::SendHint(doc, HINT_ORDER_ENTRY);
}
