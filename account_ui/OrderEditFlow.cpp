#include "account_ui/OrderEditFlow.h"

#include "account/Account.h"
#include "account/Money.h"
#include "account_ui/AccountBook.h"
#include "account_ui/OrderTicket.h"
#include "chart/ChartHost.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/MessageBoxService.h"

#include <cstdio>

namespace {

// The order page of the preferences, shown for the edited order.
constexpr int kOrderPreferencePage = 30;

class OrderTicketPrompt : public TicketPrompt {
public:
    explicit OrderTicketPrompt(const AccountOrder& order)
    {
        m_ticket.order = order;
        m_ticket.commission = order.GetCommission();
        if (order.HasForexTerms()) {
            m_ticket.accountSize = order.GetAccountSize();
            m_ticket.leverage = order.GetLeverage();
        }
    }

    bool Run(TicketEntries& entries) override
    {
        int result;
        if (m_shown) {
            result = m_ticket.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        } else {
            m_shown = true;
            result = m_ticket.DoModal();
        }
        if (result != IDOK)
            return false;
        entries.orderType = m_ticket.orderType;
        entries.isBuy = m_ticket.isBuy;
        entries.quantity = m_ticket.quantity;
        entries.price = m_ticket.price;
        entries.date = m_ticket.date;
        entries.commission = m_ticket.commission;
        entries.isGTC = m_ticket.isGTC;
        entries.isTrailingStop = m_ticket.isTrailingStop;
        entries.trailKind = m_ticket.trailKind;
        entries.trailAmount = m_ticket.trailAmount;
        entries.accountSize = m_ticket.accountSize;
        entries.leverage = m_ticket.leverage;
        return true;
    }

private:
    OrderTicket m_ticket;
    bool m_shown = false;
};

std::string CashAccountText(int selling, int held)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "You are attempting to sell %d quantity.\nYou currently have %d quantity.\nWhen using a cash "
                  "account, you are not\nallowed to sell what you have not bought.",
                  selling, held);
    return text;
}

void Apply(AccountOrder& order, const TicketEntries& entries, const COleDateTime& now)
{
    order.SetOrderType(entries.orderType);
    order.SetBuy(entries.isBuy);
    order.SetCommission(entries.commission);
    order.SetGTC(entries.isGTC);
    if (order.HasForexTerms())
        order.SetForexTerms(entries.accountSize, entries.leverage);
    if (order.IsFilledAt(now)) {
        const OrderEvent fill = order.GetFillEvent();
        // The fill in whole cents, as the ticket showed it.
        const double cents = money::CutToDigits(fill.GetPrice() + 0.005, 2);
        if (entries.price != cents || entries.quantity != fill.GetQuantity())
            order.AddEvent(OrderEvent(order.GetFillEvent(true).GetDate(), entries.price, entries.quantity,
                                      ORDER_EVENT_FILL));
    } else {
        order.AddEvent(OrderEvent(entries.date, entries.price, entries.quantity, ORDER_EVENT_PLACEMENT));
    }
    order.SetUnconfirmed(false);
    order.SetTrailingStop(entries.isTrailingStop);
    order.SetTrailKind(entries.trailKind);
    order.SetTrailAmount(entries.trailAmount);
}

void RememberEntries(const TicketEntries& entries)
{
    const double commission = entries.commission;
    SetPref("VAL_ACCT_COMMISSION", &commission, sizeof commission, PREF_DOUBLE, -1);
    const int quantity = entries.quantity;
    SetPref("VAL_ACCT_QTY", &quantity, sizeof quantity, PREF_INT, -1);
    SetPrefBool(entries.isGTC, "VAL_ACCT_GTC");
}

} // namespace

std::unique_ptr<TicketPrompt> MakeOrderTicketPrompt(const AccountOrder& order)
{
    return std::make_unique<OrderTicketPrompt>(order);
}

bool EditOrder(AccountBook& book, const std::string& symbol, int id, const TicketFactory& makeTicket)
{
    Account* account = book.GetAccount();
    OrderLists* lists = account ? account->FindLists(symbol) : nullptr;
    if (!lists)
        return false;
    if (id < 0) {
        id = lists->GetSelectedId();
        if (id == -1)
            return false;
    }
    AccountOrder order;
    order.SetSymbol(symbol);
    order.SetId(id);
    if (!account->GetOrder(order))
        return false;
    std::unique_ptr<TicketPrompt> ticket = makeTicket(order);
    const COleDateTime now = book.GetSimulationTime();
    TicketEntries entries;
    for (;;) {
        if (!ticket->Run(entries)) {
            if (order.IsUnconfirmed())
                account->DeleteOrder(symbol, id);
            return false;
        }
        if (!account->IsMarginAccount() && !entries.isBuy) {
            const int held = lists->GetNetQuantity(now);
            if (held < entries.quantity) {
                ::MessageBox(CashAccountText(entries.quantity, held), "Cash Account Restriction", MB_OK);
                continue;
            }
        }
        break;
    }
    Apply(order, entries, now);
    account->UpdateOrder(order);
    lists->ProcessOrders(now);
    lists->RebuildPositions();
    book.UpdateAllViews(HINT_SELECTION, kOrderPreferencePage);
    RememberEntries(entries);
    book.RedrawActiveChartOrAll();
    return true;
}

bool EditOrder(const std::string& symbol, int id)
{
    AccountBook* book = GetActiveAccountBook();
    return book && EditOrder(*book, symbol, id, MakeOrderTicketPrompt);
}
