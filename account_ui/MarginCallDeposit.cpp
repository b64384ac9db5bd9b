/*
 * Shows the transaction dialog as a deposit with its calendar locked, and passes the entered
 * amount back through the reference once it is confirmed.
 */
#include "account_ui/MarginCallDeposit.h"

#include "account_ui/AccountDlgTransaction.h"
#include "platform/framework/MessageBoxService.h"

#include <QCalendarWidget>

#include <cmath>

bool AskMarginCallDeposit(double& amount, const COleDateTime& date, double balance, QWidget* parent,
                          const std::function<int(AccountDlgTransaction&)>& run)
{
    AccountDlgTransaction dialog(parent);
    dialog.m_isDeposit = true;
    dialog.m_date = date;
    dialog.m_balance = balance;
    dialog.m_amount = amount;
    dialog.Calendar()->setEnabled(false);
    const int result = run ? run(dialog) : dialog.DoModal();
    // A cancel or a zero, negative, NaN or infinite amount leaves the caller's value unchanged.
    if (result != IDOK || !(dialog.m_amount > 0.0) || !std::isfinite(dialog.m_amount))
        return false;
    amount = dialog.m_amount;
    return true;
}
