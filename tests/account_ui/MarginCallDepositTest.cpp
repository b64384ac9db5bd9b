/*
 * Drives the margin call deposit prompt through a callback that plays the user, then checks that
 * the account window supplies a prompt to DocAccountHost. The amount passes by reference, so it
 * carries the proposal in and the typed figure out. The registered prompt is reached through
 * static calls and outlasts a single test, so the second test clears it before and after.
 */
#include "account_ui/AccountDlgTransaction.h"
#include "account_ui/AccountFormView.h"
#include "account_ui/MarginCallDeposit.h"
#include "platform/framework/MessageBoxService.h"
#include "shell/DocAccountHost.h"
#include "tests/support/PlainUserNumbers.h"

#include <QCalendarWidget>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(MarginCallDeposit, ProposesTheMissingAmountOnAFixedDay)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    double amount = 1234.5;
    bool calendarEnabled = true;
    QString shown;
    const bool confirmed = AskMarginCallDeposit(amount, COleDateTime(2024, 3, 5, 10, 0, 0), 100.0, nullptr,
                                                [&](AccountDlgTransaction& dialog) {
                                                    // The edit holds the proposal only after
                                                    // OnInitDialog, so 1234.5 is read back as 1234.50
                                                    // before 2000 is typed over it.
                                                    dialog.OnInitDialog();
                                                    calendarEnabled = dialog.Calendar()->isEnabled();
                                                    shown = dialog.AmountEdit()->text();
                                                    dialog.AmountEdit()->setText("2000");
                                                    dialog.accept();
                                                    return IDOK;
                                                });
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(calendarEnabled);
    EXPECT_EQ(shown, "1234.50");
    EXPECT_DOUBLE_EQ(amount, 2000.0);

    double refused = 50.0;
    // Cancelling must leave the caller's amount at 50.
    EXPECT_FALSE(AskMarginCallDeposit(refused, COleDateTime(2024, 3, 5, 10, 0, 0), 100.0, nullptr,
                                      [](AccountDlgTransaction&) { return IDCANCEL; }));
    EXPECT_DOUBLE_EQ(refused, 50.0);
}

TEST(MarginCallDeposit, TheAccountWindowOffersItToTheBook)
{
    // Starting with no prompt means the true result below can only come from building the view.
    DocAccountHost::SetDepositPrompt({});
    AccountFormView view;
    EXPECT_TRUE(DocAccountHost::HasDepositPrompt());
    DocAccountHost::SetDepositPrompt({});
}
