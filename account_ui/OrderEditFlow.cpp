/*
 * Runs the edit of one order as a loop between a ticket and the account. The order is looked up,
 * copied into a ticket, and the ticket's entries are sent as a change until the account applies
 * them or the user cancels. One change object lives through all rounds, and so does the ticket,
 * which is how entries survive a refusal. Views, stored defaults and charts are updated only after
 * the change is applied.
 */
#include "account_ui/OrderEditFlow.h"

#include "account/Account.h"
#include "account_ui/AccountBook.h"
#include "account_ui/OrderTicket.h"
#include "chart/ChartHost.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/MessageBoxService.h"

namespace {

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

    bool Run(OrderEntries& entries) override
    {
        int result;
        // The ticket object is kept between showings; later rounds call exec directly on it, so
        // its fields still hold what the user entered.
        if (m_shown) {
            result = m_ticket.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        } else {
            m_shown = true;
            result = m_ticket.DoModal();
        }
        // On cancel the entries are left as they were.
        if (result != IDOK)
            return false;
        entries.type = m_ticket.orderType;
        entries.buy = m_ticket.isBuy;
        entries.quantity = m_ticket.quantity;
        entries.price = m_ticket.price;
        entries.date = m_ticket.date;
        entries.commission = m_ticket.commission;
        entries.gtc = m_ticket.isGTC;
        entries.trailing = m_ticket.isTrailingStop;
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

// The ticket's values as the defaults of the next order.
void RememberEntries(const OrderEntries& entries)
{
    // An absent commission is stored as 0 and an absent GTC flag as true.
    const double commission = entries.commission.value_or(0.0);
    SetPref("VAL_ACCT_COMMISSION", &commission, sizeof commission, PREF_DOUBLE, -1);
    const int quantity = entries.quantity;
    SetPref("VAL_ACCT_QTY", &quantity, sizeof quantity, PREF_INT, -1);
    SetPrefBool(entries.gtc.value_or(true), "VAL_ACCT_GTC");
}

} // namespace

std::unique_ptr<TicketPrompt> MakeOrderTicketPrompt(const AccountOrder& order)
{
    return std::make_unique<OrderTicketPrompt>(order);
}

bool EditOrder(AccountBook& book, const std::string& symbol, int id, const TicketFactory& makeTicket)
{
    Account* account = book.GetAccount();
    if (!account)
        return false;
    // Serves first as the lookup key, with symbol and id, and is then filled by the account.
    AccountOrder order;
    order.SetSymbol(symbol);
    if (id < 0) {
        // The symbol's selected order.
        if (!account->getSelectedOrd(order))
            return false;
        // The resolved id replaces the negative one, since the change and a possible deletion
        // below both use it.
        id = order.GetId();
    }
    order.SetId(id);
    if (!account->GetOrder(order))
        return false;
    std::unique_ptr<TicketPrompt> ticket = makeTicket(order);
    OrderChange change;
    change.kind = OrderChangeKind::Edit;
    change.symbol = symbol;
    change.id = id;
    // Taken once before the loop, so each retry is judged at the same two times.
    change.clock = OrderClock::Of(book.GetPlayToDate(), book.GetSimulationTime());
    for (;;) {
        if (!ticket->Run(change.entries)) {
            // An order the ticket was to confirm goes, and so does its
            // marker and its row.
            if (order.IsUnconfirmed()) {
                account->DeleteOrder(symbol, id);
                book.RedrawChart(symbol);
                book.UpdateAllViews(HINT_ACCOUNT_VIEW);
            }
            return false;
        }
        // A refusal that carries a text leads to another round; one without a text ends the edit
        // with false.
        const OrderChangeAnswer answer = account->ChangeOrder(change);
        if (answer.Applied()) {
            // The edit is done, as a Confirm in the Account tab is: no order
            // stays selected, so the tab's next order is a new one.
            account->ClearSelection();
            break;
        }
        // Refused: the reason, and the ticket again with the user's entries.
        if (answer.text.empty())
            return false;
        ::MessageBox(answer.text, answer.caption, answer.boxType);
    }
    // Comes after the selection is cleared, so the views refresh with no order selected.
    book.UpdateAllViews(HINT_SELECTION, kOrderPreferencePage);
    RememberEntries(change.entries);
    book.RedrawActiveChartOrAll();
    return true;
}

bool EditOrder(const std::string& symbol, int id)
{
    AccountBook* book = GetActiveAccountBook();
    return book && EditOrder(*book, symbol, id, MakeOrderTicketPrompt);
}
