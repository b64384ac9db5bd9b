// The account window's answers to the user: the symbol filter, clicks on
// rows, the order menu and its commands, Deposit and Withdraw.
#include "account/Account.h"
#include "account/AccountHost.h"
#include "account_ui/AccountBook.h"
#include "account_ui/AccountDlgTransaction.h"
#include "account_ui/AccountFormView.h"
#include "chart/ChartHost.h"
#include "controls/CListCtrlEX.h"
#include "platform/framework/MessageBoxService.h"

#include <QApplication>
#include <QMenu>

#include <cmath>

namespace {

constexpr std::uint32_t kShowTextFlag = ORDER_STYLE_TEXT;
constexpr const char* kWithdrawalCaption = "Withdrawal Notice";
constexpr const char* kOverBalanceText =
    "The withdrawal amount is greater than your\ncurrent balance. This transaction is canceled.";
constexpr const char* kNoDepositText =
    "There is no deposit in this account to withdraw from.\nThis transaction is canceled.";
constexpr const char* kBeforeFirstDepositText =
    "The withdrawal date is before the account's first deposit.\nThis transaction is canceled.";
// Dates within half a second are the same date.
constexpr double kHalfSecondInDays = 0.5 / 86400.0;

// The id rides along as the action's data, so a caller can tell commands apart without comparing
// their texts. What a command does is decided by the triggered connection made where the menu is
// built.
QAction* AddCommand(QMenu& menu, const char* text, int id)
{
    QAction* action = menu.addAction(text);
    action->setData(id);
    return action;
}

} // namespace

// ---- Filter -----------------------------------------------------------------------------------

void AccountFormView::RefreshFilterSymbols()
{
    // Only stores the symbols to list; the caller must still refill the list to show them. On the
    // two tabs without a filter nothing changes, not even m_filterTaken.
    AccountBook* book = Book();
    const int tab = m_model.Tab();
    if (!book || (tab != TAB_WORKING_ORDERS && tab != TAB_OPEN_ORDERS))
        return;
    m_filterTaken = true;
    std::string symbols;
    if (m_model.FilterMode() == FILTER_SELECTED_CHART) {
        const std::string active = book->GetActiveChartSymbol();
        // ListedSymbols reads a symbol up to its comma, so a single symbol needs the trailing
        // comma too: "ABC," lists ABC, while a bare "ABC" would list nothing. Without an active
        // chart the text stays empty, which the model takes as no filter.
        if (!active.empty())
            symbols = active + ",";
    } else if (m_model.FilterMode() == FILTER_SHOWING_ALL) {
        symbols = book->GetGridSymbolList();
    }
    m_model.SetFilterSymbols(symbols);
}

std::unique_ptr<QMenu> AccountFormView::BuildFilterMenu()
{
    const int tab = m_model.Tab();
    if (!Book() || (tab != TAB_WORKING_ORDERS && tab != TAB_OPEN_ORDERS))
        return nullptr;
    // The view is the Qt parent, but the unique_ptr owns the menu. Deleting a child takes it off
    // its parent's list, so the two do not delete it twice.
    auto menu = std::make_unique<QMenu>(this);
    QAction* all = AddCommand(*menu, "Filter: View All", ID_ACCOUNT_FILTER_VIEW_ALL);
    all->setCheckable(true);
    // The tick is set from the model each time the menu is built. Qt flips a checkable action by
    // itself when it is chosen, and the handlers take nothing from that tick.
    all->setChecked(m_model.FilterMode() == FILTER_SHOWING_ALL);
    connect(all, &QAction::triggered, this, [this] { OnFilterViewAll(); });
    QAction* selected = AddCommand(*menu, "Filter: Selected Chart Only", ID_ACCOUNT_FILTER_SELECTED_CHART);
    selected->setCheckable(true);
    selected->setChecked(m_model.FilterMode() == FILTER_SELECTED_CHART);
    connect(selected, &QAction::triggered, this, [this] { OnFilterSelectedChart(); });
    return menu;
}

void AccountFormView::OnFilterViewAll()
{
    AccountBook* book = Book();
    if (!book || !book->GetAccount())
        return;
    // Symbols and mode are both set before FillList, which reads the symbols for the rows and the
    // mode for the caption of the first group.
    m_model.SetFilterSymbols(book->GetGridSymbolList());
    m_model.SetFilterMode(FILTER_SHOWING_ALL);
    m_filterTaken = true;
    FillList(book->GetSimulationTime().NewYork());
}

void AccountFormView::OnFilterSelectedChart()
{
    AccountBook* book = Book();
    if (!book || !book->GetAccount())
        return;
    const std::string active = book->GetActiveChartSymbol();
    // With no active chart the command leaves filter and list as they were. Storing an empty
    // symbol text instead would list the symbols of the whole account.
    if (active.empty())
        return;
    m_model.SetFilterSymbols(active + ",");
    m_model.SetFilterMode(FILTER_SELECTED_CHART);
    m_filterTaken = true;
    FillList(book->GetSimulationTime().NewYork());
}

// ---- Rows -----------------------------------------------------------------------------------

void AccountFormView::OnListClick(int row, int column)
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    if (!account || row < 0)
        return;
    // On the closed tab the column matters as well as the row: a cell of the opening group selects
    // the opening order, one of the closing group the closing order, and other cells select
    // nothing.
    const AccountOrderRef ref = m_model.ResolveCell(row, column, CellPurpose::Select);
    if (ref.id < 0)
        return;
    account->SelectOrder(ref.symbol, ref.id);
    // The Account tab shows the active chart's selected order: an order of
    // another stock than the active chart's brings its chart forward, so
    // that the tab, the chart and this list all show the order picked.
    const std::string active = book->GetActiveChartSymbol();
    // No chart is opened where none is active, where the order's chart is already in front, or
    // where the book has no chart for the symbol. The selection made above stands in each case.
    if (!active.empty() && ref.symbol != active && book->HasChart(ref.symbol))
        book->OpenChart(ref.symbol);
    book->RedrawChartViews(ref.symbol);
    book->UpdateAllViews(HINT_ORDER_ENTRY);
}

void AccountFormView::OnListDblClick(int row, int column)
{
    AccountBook* book = Book();
    if (!book || !book->GetAccount() || row < 0)
        return;
    // Deposits and loans have no order to resolve, so they are answered here, before ResolveCell.
    if (m_model.Tab() == TAB_ACCOUNT_ACTIVITY && !IsOrderActivity(m_model.ActivityKindAt(row))) {
        ::MessageBox("Cannot edit deposits or loan yet.. Sorry.", "Working on it", MB_OK, this);
        return;
    }
    // OpenChart is more lenient than Select: on the closed tab a cell outside both transaction
    // groups, such as the symbol, falls back to the opening order instead of resolving to none.
    const AccountOrderRef ref = m_model.ResolveCell(row, column, CellPurpose::OpenChart);
    if (ref.id == -1)
        return;
    // The chart comes forward, and the order's ticket opens over it.
    book->OpenChart(ref.symbol);
    if (ref.id >= 0)
        EditRowOrder(ref);
}

void AccountFormView::EditRowOrder(const AccountOrderRef& ref)
{
    AccountBook* book = Book();
    if (!book || !book->GetAccount())
        return;
    // One branch is a member and the other a temporary, so the conditional yields a new object.
    // Binding it to a const reference keeps that object alive to the end of the method.
    const TicketFactory& makeTicket = m_makeTicket ? m_makeTicket : TicketFactory(MakeOrderTicketPrompt);
    // The list is refilled only when EditOrder reports a change; a ticket that is dismissed leaves
    // the rows alone.
    if (EditOrder(*book, ref.symbol, ref.id, makeTicket))
        FillList(SimulationTime());
}

void AccountFormView::OnEditOrder()
{
    AccountOrderRef ref;
    if (ResolveClicked(ref))
        EditRowOrder(ref);
}

std::unique_ptr<QMenu> AccountFormView::BuildOrderMenu(int row, int column)
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    if (!account || row < 0 || row >= m_model.RowCount())
        return nullptr;
    const int tab = m_model.Tab();
    // Columns outside the two transaction groups name neither the opening nor the closing order of
    // a trade, so there is no order for the commands to act on.
    if (tab == TAB_CLOSED_ORDERS && m_model.IsOutsideTransactionGroups(column)) {
        QApplication::beep();
        return nullptr;
    }
    if (tab == TAB_ACCOUNT_ACTIVITY && !IsOrderActivity(m_model.ActivityKindAt(row)))
        return nullptr;
    const AccountOrderRef ref = m_model.ResolveCell(row, column, CellPurpose::Select);
    // Symbol and id are the lookup key; GetOrder fills in the rest, which the Cancel and Show Text
    // entries below read. A row whose order has since left the account gets no menu.
    AccountOrder order;
    order.SetSymbol(ref.symbol);
    order.SetId(ref.id);
    if (ref.id < 0 || !account->GetOrder(order))
        return nullptr;

    auto menu = std::make_unique<QMenu>(this);
    connect(AddCommand(*menu, "Edit Order", ID_ACCOUNT_EDIT_ORDER), &QAction::triggered, this,
            [this] { OnEditOrder(); });
    if (tab == TAB_WORKING_ORDERS || tab == TAB_ACCOUNT_ACTIVITY) {
        // Judged at the simulation time, not the present day: an order that fills later in the
        // playback can still be cancelled now. One already filled gets no Cancel entry.
        if (!order.IsFilledAt(book->GetSimulationTime().NewYork())) {
            QAction* cancel = AddCommand(*menu, "Cancel Order", ID_ACCOUNT_CANCEL_ORDER);
            cancel->setCheckable(true);
            cancel->setChecked(order.IsCancelled());
            connect(cancel, &QAction::triggered, this, [this] { OnCancelOrder(); });
        }
    }
    connect(AddCommand(*menu, "Delete Order", ID_ACCOUNT_DELETE_ORDER), &QAction::triggered, this,
            [this] { OnDeleteOrder(); });
    connect(AddCommand(*menu, "Preferences", ID_ACCOUNT_ORDER_PREFERENCES), &QAction::triggered, this,
            [this] { OnOrderPreferences(); });
    QAction* showText = AddCommand(*menu, "Show Text", ID_ACCOUNT_SHOW_ORDER_TEXT);
    showText->setCheckable(true);
    showText->setChecked((order.style.flags & kShowTextFlag) != 0);
    connect(showText, &QAction::triggered, this, [this] { OnShowOrderText(); });
    // The cell is remembered only once a menu really exists. The commands take no arguments and
    // find their order through these two members.
    m_clickedRow = row;
    m_clickedColumn = column;
    return menu;
}

void AccountFormView::OnListRClick(int row, int column, const QPoint& globalPos)
{
    // exec blocks until the menu closes, and the chosen command runs before it returns, so the
    // menu may be destroyed at the end of this statement.
    if (std::unique_ptr<QMenu> menu = BuildOrderMenu(row, column))
        menu->exec(globalPos);
}

bool AccountFormView::ResolveClicked(AccountOrderRef& ref) const
{
    // Applies the menu's gates again to the model as it stands now, because only a row and a
    // column were remembered. On false, ref is not to be used; -1 means no cell is remembered.
    if (m_clickedRow < 0)
        return false;
    const int tab = m_model.Tab();
    if (tab == TAB_CLOSED_ORDERS && m_model.IsOutsideTransactionGroups(m_clickedColumn))
        return false;
    if (tab == TAB_ACCOUNT_ACTIVITY && !IsOrderActivity(m_model.ActivityKindAt(m_clickedRow)))
        return false;
    ref = m_model.ResolveCell(m_clickedRow, m_clickedColumn, CellPurpose::Select);
    return ref.id >= 0;
}

namespace {

// Names the order and the kind of change and adds the book's two times, play-to date and
// simulation time, as the change's clock. The remaining fields keep their defaults.
OrderChange ChangeOfRow(const AccountBook& book, OrderChangeKind kind, const AccountOrderRef& ref)
{
    OrderChange change;
    change.kind = kind;
    change.symbol = ref.symbol;
    change.id = ref.id;
    change.clock = OrderClock::Of(book.GetPlayToDate(), book.GetSimulationTime());
    return change;
}

} // namespace

void AccountFormView::OnCancelOrder()
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    const int tab = m_model.Tab();
    AccountOrderRef ref;
    // The conditions run left to right: ResolveClicked fills ref, and HasChart then needs its
    // symbol. The tabs are the two for which BuildOrderMenu offers Cancel.
    if (account && (tab == TAB_WORKING_ORDERS || tab == TAB_ACCOUNT_ACTIVITY) && ResolveClicked(ref) &&
        book->HasChart(ref.symbol)) {
        // The command toggles: a cancelled order is restored.
        if (account->ChangeOrder(ChangeOfRow(*book, OrderChangeKind::Cancel, ref)).Applied())
            book->RedrawChart(ref.symbol);
    }
    // Forgotten whether or not the change went through, so a further command needs a new
    // right-click.
    m_clickedRow = -1;
}

void AccountFormView::OnDeleteOrder()
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    AccountOrderRef ref;
    if (!account || !ResolveClicked(ref))
        return;
    account->DeleteOrder(ref.symbol, ref.id);
    book->RedrawChart(ref.symbol);
    book->UpdateAllViews(HINT_ACCOUNT_VIEW);
}

void AccountFormView::OnOrderPreferences()
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    AccountOrderRef ref;
    if (!account || !ResolveClicked(ref))
        return;
    // The order becomes the account's selection before the preferences page is asked for, so the
    // page is not raised while another order is selected.
    account->SelectOrder(ref.symbol, ref.id);
    book->UpdateAllViews(HINT_SHOW_TOOL_PAGE, kOrderPreferencePage);
    book->RedrawChart(ref.symbol);
}

void AccountFormView::OnShowOrderText()
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    AccountOrderRef ref;
    if (!account || !ResolveClicked(ref))
        return;
    // ToggleText flips the present state, so the command needs no on or off value. The views are
    // refreshed whatever the change returns.
    account->ChangeOrder(ChangeOfRow(*book, OrderChangeKind::ToggleText, ref));
    book->UpdateAllViews(HINT_SELECTION, kOrderPreferencePage);
    book->RedrawChart(ref.symbol);
}

// ---- Deposit and Withdraw ---------------------------------------------------------------------

namespace {

int RunTransaction(const std::function<int(AccountDlgTransaction&)>& run, AccountDlgTransaction& dialog)
{
    // An empty function means no replacement was set, and the real dialog runs modally. Both ways
    // return the same kind of code, compared with IDOK by the callers.
    return run ? run(dialog) : dialog.DoModal();
}

// The day a deposit or withdrawal starts on: the book's simulation time, or,
// before the clock has a time (no playback step yet), the last bar of the
// active chart, or without one the market's clock (the data server's, in New
// York time: never the computer's calendar, which may already stand on the
// next day).
COleDateTime TransactionStart(AccountBook& book)
{
    const COleDateTime t = book.GetSimulationTime().NewYork();
    // The three sources are tried in turn, and a time that is no transaction date passes on to the
    // next. The market's clock comes last and is returned without that test.
    if (IsTransactionDate(t))
        return t;
    if (AccountHost* host = book.GetHost()) {
        const std::shared_ptr<AccountChart> chart = host->GetActiveChart();
        if (chart && chart->GetDisplayedCount() > 0) {
            const COleDateTime last = chart->DisplayedBarTime(chart->GetDisplayedCount() - 1).NewYork();
            if (IsTransactionDate(last))
                return last;
        }
    }
    return book.MarketNow();
}

} // namespace

void AccountFormView::OnDeposit()
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    if (!account)
        return;
    const COleDateTime t = TransactionStart(*book);
    // The balance offered in the dialog is the cash at the starting day, so it has to be worked
    // out after t.
    const double balance = account->StatisticsAt(t).cashBalance;
    AccountDlgTransaction dialog(this);
    dialog.SetBook(book);
    dialog.m_isDeposit = true;
    dialog.m_date = t;
    dialog.m_balance = balance;
    dialog.m_amount = 0.0;
    // Writing !(amount > 0.0) rather than amount <= 0.0 also turns away NaN, for which both
    // comparisons are false. Infinity passes that test and is caught by isfinite.
    if (RunTransaction(m_runTransaction, dialog) != IDOK || !(dialog.m_amount > 0.0) ||
        !std::isfinite(dialog.m_amount) || !IsTransactionDate(dialog.m_date))
        return;
    account->AddDeposit(dialog.m_date, dialog.m_amount);
    FillList(book->GetSimulationTime().NewYork());
}

void AccountFormView::ShowWithdrawalNotice(const char* text)
{
    ::MessageBox(text, kWithdrawalCaption, MB_OK | MB_ICONINFORMATION, this);
}

void AccountFormView::OnWithdraw()
{
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    if (!account)
        return;
    const AccountTransaction first = account->GetFirstDeposit();
    // An account without a deposit is recognised by the invalid date of its first deposit. The
    // dialog still opens; the notice follows afterwards.
    const bool noDeposit = first.Date().GetStatus() != COleDateTime::valid;
    const COleDateTime t = TransactionStart(*book);
    const double balance = account->StatisticsAt(t).cashBalance;
    AccountDlgTransaction dialog(this);
    dialog.SetBook(book);
    dialog.m_isDeposit = false;
    dialog.m_date = t;
    dialog.m_balance = balance;
    dialog.m_amount = 0.0;
    const bool confirmed = RunTransaction(m_runTransaction, dialog) == IDOK;
    const double amount = dialog.m_amount;
    if (!confirmed || !(amount > 0.0) || !std::isfinite(amount) || !IsTransactionDate(dialog.m_date)) {
        // With no deposit in the account the notice appears even when the user cancelled or
        // entered nothing usable. With one, a cancelled dialog closes silently.
        if (noDeposit)
            ShowWithdrawalNotice(kNoDepositText);
        return;
    }
    if (noDeposit) {
        ShowWithdrawalNotice(kNoDepositText);
        return;
    }
    // The tolerance absorbs rounding in dates kept as fractions of a day. With a first deposit at
    // 10:00:00, a withdrawal at 10:00:00 passes even if its number is a hair smaller, while one at
    // 09:59:59 is refused.
    if (first.Date().m_dt > dialog.m_date.m_dt + kHalfSecondInDays) {
        ShowWithdrawalNotice(kBeforeFirstDepositText);
        return;
    }
    // What the account can pay out on that day: its cash less the margin it holds.
    const double available = dialog.m_balance - account->GetStatistics().usedMargin;
    // The balance is read back from the dialog, which may have changed it with the date. With
    // 10000 in cash and 2500 of margin, 7500 can still be withdrawn and 7501 is refused.
    if (amount > available) {
        ShowWithdrawalNotice(kOverBalanceText);
        return;
    }
    // The dialog gives a positive amount; the account receives a withdrawal as a negative one.
    account->AddWithdrawal(dialog.m_date, -amount);
    FillList(book->GetSimulationTime().NewYork());
}
