// The account settings dialog in both modes and the pip-spread dialog.
#include "tests/account_ui/panel/PanelFixture.h"

#include "account_ui/panel/DLG_AccountSetup.h"
#include "account_ui/panel/DLG_ManagePipSpreads.h"
#include "controls/CListCtrlEX.h"
#include "foundation/PreferenceStore.h"
#include "shell/PipSpreads.h"
#include "tests/support/UserDecimals.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

using namespace qrn::test;

namespace {

// Drives the account settings dialog and the pip-spread dialog through their own widgets and
// checks what reaches the account, the app and the stored preferences. StartBook comes first in
// each test, because its argument decides what the settings dialog shows: 0 gives the stocks
// group, 1 the forex group. Most tests build a dialog directly and call accept() or reject()
// without showing it. Only the test of EditAccountSettings runs a modal dialog, so it has to queue
// its answer before making the call.
class AccountDialogs : public PanelFixture {};

// Presses OK (or Cancel) of the modal dialog as soon as it shows.
void AnswerNextDialog(bool ok, std::function<void(QDialog&)> edit = {})
{
    // A modal dialog blocks its caller, so the answer is queued here and runs once the dialog's
    // own event loop turns. Both values are captured by copy because this function has returned by
    // then.
    QTimer::singleShot(0, [ok, edit] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (edit)
            edit(*dialog);
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Finds a pair by the text of column 0, so tests need not rely on the sort order; -1 means the
// symbol is not listed.
int RowOf(const CListCtrlEX& list, const std::string& symbol)
{
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (list.GetItemText(row, 0) == symbol)
            return row;
    }
    return -1;
}

} // namespace

TEST_F(AccountDialogs, StocksMarginOpensAsAPercentageAndReturnsAFraction)
{
    StartBook(0);
    DLG_AccountSetup dialog(true, true, 0.5, 100000, 100);
    EXPECT_EQ(dialog.MarginField()->text(), UserText("50.00"));
    EXPECT_TRUE(dialog.MarginButton()->isChecked());
    EXPECT_TRUE(dialog.TenCentBox()->isChecked());
    EXPECT_TRUE(dialog.ForexGroup()->isHidden());
    EXPECT_FALSE(dialog.StocksGroup()->isHidden());

    struct Case {
        const char* typed;
        double fraction;
    };
    // Each case starts from 0.5, so an unchanged margin would show. The percent sign is optional,
    // text without a number counts as 0 and is still accepted, and 100 is the inclusive upper end,
    // giving 1.0.
    for (const Case& c : {Case{"25%", 0.25}, Case{"abc", 0.0}, Case{"100", 1.0}}) {
        DLG_AccountSetup d(false, true, 0.5, 100000, 100);
        d.MarginField()->setText(c.typed);
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.typed;
        EXPECT_DOUBLE_EQ(d.GetMarginRequirement(), c.fraction) << c.typed;
        EXPECT_TRUE(d.IsMarginAccount());
        EXPECT_FALSE(d.GetTenCentRule());
    }
    DLG_AccountSetup cash(true, false, 0.5, 100000, 100);
    EXPECT_TRUE(cash.CashButton()->isChecked());
    cash.accept();
    EXPECT_FALSE(cash.IsMarginAccount());
    EXPECT_TRUE(cash.GetTenCentRule());
}

TEST_F(AccountDialogs, MarginOutsideItsRangeIsRefused)
{
    StartBook(0);
    DLG_AccountSetup dialog(false, true, 0.5, 100000, 100);
    dialog.MarginField()->setText("150%");
    boxes.AnswerCaption("Simulated Account Settings", IDOK);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The margin must be a percentage from 0 to 100.");
    // The refused 150 is not taken over. The value is still on the percentage scale, 50.0 for the
    // 0.5 passed in; the division to a fraction shows only after an accepted dialog.
    EXPECT_DOUBLE_EQ(dialog.GetMarginRequirement(), 50.0);
}

TEST_F(AccountDialogs, ForexAccountTypesSetSizeAndLeverage)
{
    StartBook(1);
    DLG_AccountSetup dialog(true, false, 0.5, 10000, 200);
    EXPECT_EQ(dialog.AccountTypeList()->currentText(), "Mini Account");
    EXPECT_EQ(dialog.LeverageList()->currentText(), "200:1");
    EXPECT_FALSE(dialog.LeverageList()->isEnabled());
    EXPECT_TRUE(dialog.StocksGroup()->isHidden());

    dialog.AccountTypeList()->setCurrentIndex(0);
    EXPECT_EQ(dialog.GetAccountSize(), 10000);
    EXPECT_EQ(dialog.GetLeverage(), 200);
    dialog.AccountTypeList()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.GetAccountSize(), 100000);
    EXPECT_EQ(dialog.GetLeverage(), 100);
    EXPECT_EQ(dialog.LeverageList()->currentText(), "100:1");
    // The constructor was given true, false and 0.5 for these three; an accepted forex dialog
    // returns false, true and 0 instead.
    EXPECT_FALSE(dialog.GetTenCentRule());
    EXPECT_TRUE(dialog.IsMarginAccount());
    EXPECT_DOUBLE_EQ(dialog.GetMarginRequirement(), 0.0);

    // 50 is a valid leverage without an item: no selection, returned unchanged.
    DLG_AccountSetup fifty(false, true, 0.0, 100000, 50);
    EXPECT_EQ(fifty.AccountTypeList()->currentText(), "Standard Account");
    EXPECT_EQ(fifty.LeverageList()->currentIndex(), -1);
    EXPECT_EQ(fifty.GetLeverage(), 50);
    // Neither 12345 nor a leverage of 0 is a valid setting, and each getter reports that as -1.
    DLG_AccountSetup odd(false, true, 0.0, 12345, 0);
    EXPECT_EQ(odd.GetAccountSize(), -1);
    EXPECT_EQ(odd.GetLeverage(), -1);
}

TEST_F(AccountDialogs, EditingTheSettingsStoresThemAndKeepsInvalidOnesOut)
{
    StartBook(0);
    Account& account = *doc->GetAccount();
    AnswerNextDialog(true, [](QDialog& d) { static_cast<DLG_AccountSetup&>(d).MarginField()->setText("25%"); });
    EXPECT_TRUE(EditAccountSettings(account, nullptr));
    EXPECT_DOUBLE_EQ(account.GetMarginRequirement(), 0.25);
    EXPECT_TRUE(account.IsMarginAccount());

    // Cancelling must drop the typed 10, which would have been stored as 0.1; the account keeps
    // the 0.25 from the accepted edit.
    AnswerNextDialog(false, [](QDialog& d) { static_cast<DLG_AccountSetup&>(d).MarginField()->setText("10"); });
    EXPECT_FALSE(EditAccountSettings(account, nullptr));
    EXPECT_DOUBLE_EQ(account.GetMarginRequirement(), 0.25);
}

TEST_F(AccountDialogs, PipSpreadEditedToThreeIsStored)
{
    StartBook(1);
    app->SetPipSpread("EURUSD", 5);
    DLG_ManagePipSpreads dialog;
    CListCtrlEX& list = *dialog.List();
    EXPECT_EQ(list.GetItemCount(), 22);
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "Pips Spread");
    // Rows in descending symbol order.
    EXPECT_EQ(list.GetItemText(0, 0), "USDJPY");
    const int row = RowOf(list, "EURUSD");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.GetItemText(row, 1), "5");

    // Column 0 holds the symbol and refuses editing; column 1 allows it and asks for a text editor
    // through param.
    ListBeginEdit symbolCell;
    symbolCell.subItem = 0;
    EXPECT_EQ(DLG_ManagePipSpreads::OnBeginLabelEdit(symbolCell), FALSE);
    ListBeginEdit spreadCell;
    spreadCell.subItem = 1;
    EXPECT_EQ(DLG_ManagePipSpreads::OnBeginLabelEdit(spreadCell), TRUE);
    EXPECT_EQ(spreadCell.param, CELL_EDIT_TEXT);

    list.SetItemText(row, 1, "3");
    // A spread cell without a number is saved as 0 and does not stop the other rows from being
    // stored.
    list.SetItemText(RowOf(list, "GBPUSD"), 1, "x");
    dialog.accept();
    EXPECT_EQ(app->GetPipSpread("EURUSD"), 3);
    EXPECT_EQ(app->GetPipSpread("GBPUSD"), 0);
    std::string stored;
    GetPrefString(kPipSpreadsKey, stored);
    // Searched as a fragment, since the one preference string holds entries for other pairs too.
    EXPECT_NE(stored.find("EURUSD:3;"), std::string::npos) << stored;

    // A later start reads them back over the defaults.
    app->InitPipSpreads();
    EXPECT_EQ(app->GetPipSpread("EURUSD"), 3);
}

TEST_F(AccountDialogs, CancelWritesNothing)
{
    StartBook(1);
    DLG_ManagePipSpreads dialog;
    dialog.List()->SetItemText(RowOf(*dialog.List(), "EURUSD"), 1, "9");
    dialog.reject();
    EXPECT_EQ(app->GetPipSpread("EURUSD"), 3);
    std::string stored;
    GetPrefString(kPipSpreadsKey, stored);
    EXPECT_EQ(stored, "");
    // Negative spreads are raised to 0, and text after a leading number is ignored.
    EXPECT_EQ(DLG_ManagePipSpreads::ReadSpreadCell("-4"), 0);
    EXPECT_EQ(DLG_ManagePipSpreads::ReadSpreadCell("12 pips"), 12);
}
