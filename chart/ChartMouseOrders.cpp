// Orders on the chart: placed with a click of the order command, moved
// while grabbed, confirmed by the release.
#include "chart/ChartInteraction.h"

#include "chart/Chart.h"

#include "account/Account.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "chart/ChartHost.h"

#include <cmath>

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
    const COleDateTime playTo = doc->GetPlayToDate();

    bool buy = true;
    bool atLastBar = false;
    {
        CSingleLock lock(&m_chart.m_barsLock, TRUE);
        if (!m_chart.m_bars.empty() && !(playTo < m_chart.m_bars.back().GetDate())) {
            atLastBar = true;
            const double lastClose = m_chart.m_bars.back().GetCloseValue();
            // A stop above the market buys; a limit below the market buys.
            buy = leftButton ? lastClose < price : lastClose > price;
        }
    }

    COleDateTime time = playTo;
    if (!leftButton && ChartHost::DataMode() == 0 && atLastBar) {
        bool fromLive = false;
        {
            CSingleLock lock(&m_chart.m_liveLock, TRUE);
            if (!m_chart.m_live.empty()) {
                time = m_chart.m_live.back().GetDate();
                fromLive = true;
            }
        }
        if (!fromLive && m_chart.HasQuote())
            time = m_chart.GetQuote().time;
        if (m_chart.GetTimeFrame() >= TIMEFRAME_DAILY) {
            const COleDateTime close = m_chart.GetMarketCloseTime();
            time.SetDateTime(time.GetYear(), time.GetMonth(), time.GetDay(), close.GetHour(), close.GetMinute(), 0);
        }
    }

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

    const std::string symbol = m_chart.GetSymbolCopy();
    const int id = account->AddUnconfirmedOrder(symbol, time, price, commission, quantity, true,
                                                leftButton ? ORDER_STP : ORDER_LMT, buy);
    if (id >= 0 && account->SelectOrder(symbol, id))
        m_mouse.orderGrabbed = true;
}

// The release after placing or grabbing an order confirms it.
void ChartInteraction::ConfirmGrabbedOrder(ChartHost* doc)
{
    Account* account = doc->GetAccount();
    if (!account)
        return;
    const COleDateTime playTo = doc->GetPlayToDate();
    AccountOrder order;
    order.SetSymbol(m_chart.GetSymbolCopy());
    if (!account->getSelectedOrd(order) || order.IsCancelled() || order.IsFilledAt(playTo))
        return;
    order.SetUnconfirmed(false);
    order.SetLocal(true);
    account->UpdateOrder(order);
    account->ProcessOrders(playTo);
    account->UpdateToTime(doc->GetSimulationTime(), 1);
}

void ChartInteraction::MoveGrabbedOrder(ChartHost* doc, int x, int y)
{
    Account* account = doc->GetAccount();
    if (!account)
        return;
    const double price = TruncatedPrice(x, y);
    AccountOrder order;
    order.SetSymbol(m_chart.GetSymbolCopy());
    if (!account->getSelectedOrd(order) || order.IsCancelled())
        return;
    const COleDateTime playTo = doc->GetPlayToDate();
    const int quantity = order.GetEventAt(doc->GetSimulationTime()).GetQuantity();
    int bar = 0;
    {
        CSingleLock lock(&m_chart.m_barsLock, TRUE);
        bar = static_cast<int>(m_chart.FindDisplayedBarAt(playTo));
    }
    m_mouse.orderGrabbed = account->MoveOrder(order, order.GetId(), playTo, price, quantity, order.GetCommission(), bar);
    doc->SetModifiedFlag();
    CChart::SendHint(doc, HINT_ACCOUNT_CHANGED);
    CChart::SendHint(doc, HINT_ORDER_ENTRY);
}
