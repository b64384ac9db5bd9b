/*
 * Shows and edits the simulated account's settings in a modal dialog that works in one of two
 * modes, stocks or forex, chosen from the application mode at construction. Both groups of
 * controls are built, then the group of the other mode is hidden. Edits stay in the dialog's
 * members until OK, where accept() checks the margin and settles the results. EditAccountSettings
 * feeds the dialog from the account and writes the results back after an accepted run, so
 * cancelling leaves the account untouched.
 */
#include "account_ui/panel/DLG_AccountSetup.h"

#include "account/Account.h"
#include "account_ui/panel/MarginPercent.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/UserNumbers.h"
#include "platform/widgets/ScrollingBody.h"
#include "shell/QRN.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The sizes GetAccountSize will report; any other comes out as -1. kMiniSize and kStandardSize
// must stay in this list, or choosing an account type would no longer reach the account.
constexpr std::array<int, 7> kAccountSizes = {1000, 5000, 10000, 50000, 100000, 500000, 1000000};
// The same rule for GetLeverage: kMiniLeverage and kStandardLeverage have to be listed here. The
// list is wider than the two ratios the forex combo offers, so a stored 50 is still valid although
// the combo cannot show it.
constexpr std::array<int, 11> kLeverages = {1, 10, 20, 25, 33, 50, 100, 200, 250, 300, 400};
// Both the text shown in the combo and the key OnAccountTypeChange compares against.
constexpr char kMiniAccount[] = "Mini Account";
constexpr char kStandardAccount[] = "Standard Account";
constexpr int kMiniSize = 10000;
constexpr int kMiniLeverage = 200;
constexpr int kStandardSize = 100000;
constexpr int kStandardLeverage = 100;
constexpr char kCaption[] = "Simulated Account Settings";
constexpr char kMarginRangeText[] = "The margin must be a percentage from 0 to 100.";

// Wrapping makes the label's height depend on its width, which is why FitToContents asks the
// layout for a height at the final width.
QLabel* WrappedText(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The requirement arrives as a fraction and is held as a percentage for the field, so 0.5 becomes
// 50. From accept() on, the same member holds what ParseMarginPercent returned instead, so it is
// meant to be read after the dialog was accepted.
DLG_AccountSetup::DLG_AccountSetup(bool tenCentRule, bool marginAccount, double marginRequirement, int accountSize,
                                   int leverage, QWidget* parent)
    : QDialog(parent),
      m_accountSize(accountSize),
      m_leverage(leverage),
      m_tenCentRule(tenCentRule),
      m_marginAccount(marginAccount),
      m_marginRequirement(marginRequirement * 100.0)
{
    setWindowTitle(kCaption);
    BuildControls();
    // Set after the controls exist, because the Init methods fill and hide them, and accept()
    // later branches on it.
    m_forexMode = QRNApp::GetAppMode() == 1;
    if (m_forexMode)
        InitForex();
    else
        InitStocks();
    // The leverage follows the account type only.
    m_leverageList->setEnabled(false);
}

void DLG_AccountSetup::BuildControls()
{
    m_stocks = new QGroupBox("Stocks", this);
    m_tenCent = new QCheckBox(
        QString::fromUtf8("Enforce 10\u00a2 rule (Stop order cannot be placed within 10\u00a2 of trading value.)"),
        m_stocks);
    // The two radio buttons share m_stocks as parent, so Qt makes them exclude each other without
    // a button group.
    m_cash = new QRadioButton("Trade with cash", m_stocks);
    m_margin = new QRadioButton("Trade with margin of", m_stocks);
    m_marginField = new QLineEdit(m_stocks);
    m_marginField->setObjectName("marginField");
    m_marginField->setMaximumWidth(60);
    auto* stocksLayout = new QGridLayout(m_stocks);
    stocksLayout->addWidget(m_tenCent, 0, 0, 1, 3);
    stocksLayout->addWidget(m_cash, 1, 0, 1, 3);
    stocksLayout->addWidget(
        WrappedText("All trade costs, profits, losses and fees are directly reflected in the account balance.", m_stocks),
        2, 1, 1, 2);
    stocksLayout->addWidget(m_margin, 3, 0);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(m_marginField);
    marginRow->addWidget(new QLabel("%", m_stocks));
    marginRow->addStretch();
    stocksLayout->addLayout(marginRow, 3, 1, 1, 2);
    stocksLayout->addWidget(
        WrappedText("A percentage of the cost of all trades is borrowed from the broker.\nOstrel will include repaying "
                    "this amount as part of fees charged for the order. (Ostrel does not charge interest; your broker "
                    "may require interest and/or additional fees).",
                    m_stocks),
        4, 1, 1, 2);

    m_forex = new QGroupBox("Forex", this);
    m_accountType = new QComboBox(m_forex);
    m_leverageList = new QComboBox(m_forex);
    auto* forexLayout = new QHBoxLayout(m_forex);
    forexLayout->addWidget(new QLabel("Account Type", m_forex));
    forexLayout->addWidget(m_accountType);
    forexLayout->addWidget(new QLabel("Account Leverage", m_forex));
    forexLayout->addWidget(m_leverageList);
    forexLayout->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DLG_AccountSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DLG_AccountSetup::reject);

    // On a screen smaller than the dialog its controls scroll.
    auto* layout = new QVBoxLayout(MakeScrollingBody(*this));
    // Adding the groups and buttons to this layout moves them from the dialog into the scrolling
    // body.
    layout->addWidget(m_stocks);
    layout->addWidget(m_forex);
    layout->addWidget(buttons);
}

void DLG_AccountSetup::InitForex()
{
    m_leverageList->addItems({"200:1", "100:1"});
    // A stored leverage of 100 gives "100:1" and selects index 1. One that is not offered, such as
    // 50, leaves the match at -1 and the list blank, while m_leverage keeps its value.
    const QString stored = QString::number(m_leverage) + ":1";
    int match = -1;
    for (int i = 0; i < m_leverageList->count() && match < 0; ++i) {
        if (m_leverageList->itemText(i).startsWith(stored))
            match = i;
    }
    m_leverageList->setCurrentIndex(match);

    // The account type shown is the one of the stored size, so that a mini
    // account is not shown as a standard one; any other size shows Standard.
    m_accountType->addItems({kMiniAccount, kStandardAccount});
    m_accountType->setCurrentIndex(m_accountSize == kMiniSize ? 0 : 1);
    // Connected only after the list is filled and its first choice made. Otherwise those steps
    // would run OnAccountTypeChange and replace a stored size of 50000 with 100000 before the user
    // touched anything.
    connect(m_accountType, &QComboBox::currentIndexChanged, this, [this] { OnAccountTypeChange(); });

    m_stocks->hide();
    m_cashOrMargin = 1;
    // Called after the unused group is hidden, so that the size is taken from the visible controls
    // alone.
    FitToContents();
}

// Its own size, and on a small screen (where that is capped) at least the
// height its wrapped texts need at the width it got.
void DLG_AccountSetup::FitToContents()
{
    adjustSize();
    const auto* area = findChild<const QScrollArea*>();
    // Without a scroll area or a body layout, the size from adjustSize stands. Otherwise the
    // height can only grow: 300 with 340 needed becomes 340.
    const QLayout* body = area && area->widget() ? area->widget()->layout() : nullptr;
    if (body && body->hasHeightForWidth())
        resize(width(), std::max(height(), body->totalHeightForWidth(width())));
}

void DLG_AccountSetup::InitStocks()
{
    m_tenCent->setChecked(m_tenCentRule);
    m_cashOrMargin = m_marginAccount ? 1 : 0;
    (m_cashOrMargin == 0 ? m_cash : m_margin)->setChecked(true);
    char percent[64];
    // Two decimals are what the field keeps, and accept() reads the field back: 0.33333 is shown
    // as 33.33, and that is what OK takes.
    qrn::ClassicSnprintf(percent, sizeof percent, "%.2f", m_marginRequirement);
    m_marginField->setText(QString::fromStdString(qrn::ToUserDecimal(percent)));
    m_forex->hide();
    FitToContents();
}

// Size and leverage change together: Mini gives 10000 at 200:1, Standard 100000 at 100:1. The
// indexes below rely on the order in which InitForex added the ratios.
void DLG_AccountSetup::OnAccountTypeChange()
{
    const bool mini = m_accountType->currentText() == kMiniAccount;
    m_accountSize = mini ? kMiniSize : kStandardSize;
    m_leverage = mini ? kMiniLeverage : kStandardLeverage;
    m_leverageList->setCurrentIndex(mini ? 0 : 1);
}

// Runs on OK. The result members for the margin and the ten cent rule are written after the check
// has passed, so a refused margin leaves the dialog open with the entries still in place.
void DLG_AccountSetup::accept()
{
    m_cashOrMargin = m_margin->isChecked() ? 1 : 0;
    // Forex counts as a margin account whatever the hidden radio buttons say, and its requirement
    // is 0.
    const bool marginAccount = m_forexMode || m_cashOrMargin != 0;
    const double requirement = m_forexMode ? 0.0 : ParseMarginPercent(m_marginField->text().toStdString());
    // A margin the account cannot trade with is refused here, before it is stored.
    if (!m_forexMode && marginAccount && !IsValidMarginRequirement(requirement)) {
        MessageBox(kMarginRangeText, kCaption, MB_OK | MB_ICONEXCLAMATION, this);
        m_marginField->setFocus();
        return;
    }
    // Accepting in forex mode turns the ten cent rule off, since its check box is not on show
    // there.
    m_tenCentRule = !m_forexMode && m_tenCent->isChecked();
    m_marginAccount = marginAccount;
    // With cash chosen, an invalid percentage does not block OK; it is stored as 0.0. A valid one
    // is kept even though the account trades with cash.
    m_marginRequirement = IsValidMarginRequirement(requirement) ? requirement : 0.0;
    QDialog::accept();
}

bool DLG_AccountSetup::IsValidAccountSize(int size)
{
    return std::find(kAccountSizes.begin(), kAccountSizes.end(), size) != kAccountSizes.end();
}

bool DLG_AccountSetup::IsValidLeverage(int leverage)
{
    return std::find(kLeverages.begin(), kLeverages.end(), leverage) != kLeverages.end();
}

// Yields the size only if it is listed: 50000 comes back as it is, 25000 as -1, which
// EditAccountSettings takes as "leave the account's size alone".
int DLG_AccountSetup::GetAccountSize() const
{
    return IsValidAccountSize(m_accountSize) ? m_accountSize : -1;
}

int DLG_AccountSetup::GetLeverage() const
{
    return IsValidLeverage(m_leverage) ? m_leverage : -1;
}

// Returns true when the user pressed OK and the settings were written, even if none of them
// differ, and false on cancel.
bool EditAccountSettings(Account& account, QWidget* parent)
{
    DLG_AccountSetup dialog(account.GetTenCentRule(), account.IsMarginAccount(), account.GetMarginRequirement(),
                            account.GetAccountSize(), account.GetLeverage(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // In stocks mode size and leverage have no visible controls, so the values the account
    // supplied come back unchanged below.
    account.SetTenCentRule(dialog.GetTenCentRule());
    account.SetMarginTerms(dialog.IsMarginAccount(), dialog.GetMarginRequirement());
    // -1 reports a value outside the valid lists: the account keeps its own.
    if (dialog.GetAccountSize() != -1)
        account.SetAccountSize(dialog.GetAccountSize());
    if (dialog.GetLeverage() != -1)
        account.SetLeverage(dialog.GetLeverage());
    return true;
}
