// The deposit a margin call asks for: the transaction dialog in deposit mode
// on the day of the call with the missing amount proposed. The day cannot be
// changed there: choosing one would step the account while the step that
// made the call is still running.
#pragma once

#include "platform/core/OleDateTime.h"

#include <functional>

class AccountDlgTransaction;
class QWidget;

// True and the amount when the user confirms a deposit above 0. run shows the
// dialog (its DoModal when empty).
bool AskMarginCallDeposit(double& amount, const COleDateTime& date, double balance, QWidget* parent = nullptr,
                          const std::function<int(AccountDlgTransaction&)>& run = {});
