/*
 * Asks for the day and amount of one deposit or withdrawal. The caller fills the public fields and
 * calls DoModal, which copies them into the controls and runs the dialog; the edits write back to
 * the same fields, where the caller reads the result. Choosing a day also asks the account for its
 * cash balance on that day, through the book that was set or else the active one.
 */
#include "account_ui/AccountDlgTransaction.h"

#include "account/Account.h"
#include "account_ui/AccountBook.h"
#include "foundation/NumberText.h"
#include "marketdata/MarketClock.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/TextCodec.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool IsTransactionDate(const COleDateTime& date)
{
    // The status is tested first, so the year of an invalid date plays no part. The default
    // m_date, 30 December 1899, fails the year test and so counts as no date given.
    return date.GetStatus() == COleDateTime::valid && date.GetYear() >= 1900;
}

AccountDlgTransaction::AccountDlgTransaction(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Transaction");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Set date for transaction:"), 0, 0);
    m_calendar = new QCalendarWidget;
    grid->addWidget(m_calendar, 1, 0, 6, 1);
    grid->addWidget(new QLabel("Balance"), 0, 1, 1, 2);
    m_balanceText = new QLabel("$ 50,000.00");
    m_balanceText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_balanceText, 1, 1, 1, 2);
    m_amountLabel = new QLabel("Amount");
    grid->addWidget(m_amountLabel, 2, 1, 1, 2);
    grid->addWidget(new QLabel("$"), 3, 1);
    m_amountEdit = new QLineEdit;
    grid->addWidget(m_amountEdit, 3, 2);
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    grid->addWidget(ok, 5, 1, 1, 2);
    grid->addWidget(cancel, 6, 1, 1, 2);
    connect(ok, &QPushButton::clicked, this, &AccountDlgTransaction::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_amountEdit, &QLineEdit::textChanged, this, [this] { OnAmountChange(); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { OnDateSelect(); });
}

AccountBook* AccountDlgTransaction::Book() const
{
    return m_book ? m_book : GetActiveAccountBook();
}

COleDateTime AccountDlgTransaction::MarketNow() const
{
    const AccountBook* book = Book();
    return book ? book->MarketNow() : SystemClockInNewYork();
}

int AccountDlgTransaction::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool AccountDlgTransaction::OnInitDialog()
{
    setWindowTitle(m_isDeposit ? "Deposit" : "Withdraw");
    m_amountLabel->setText(m_isDeposit ? "Deposit Amount" : "Withdraw Amount");
    m_balanceText->setText(ToQString(FormatFixed(m_balance, 2)));
    // setText fires OnAmountChange, which parses the rounded text back into m_amount. The copy
    // restores the exact figure: 10.126 shows as 10.13 but stays 10.126 until the user edits it.
    const double amount = m_amount;
    m_amountEdit->setText(ToQString(FormatFixed(amount, 2)));
    m_amount = amount;
    // Selecting the day of m_date is no choice of the user's: the account
    // stays where it is. A date no transaction can have becomes the market's
    // day: the book's clock, in New York time, whatever zone the computer keeps.
    if (!IsTransactionDate(m_date))
        m_date = MarketNow();
    // Without the blocker, setSelectedDate would run OnDateSelect, which steps the account and
    // cuts m_date down to midnight.
    const QSignalBlocker quiet(m_calendar);
    m_calendar->setSelectedDate(QDate(m_date.GetYear(), m_date.GetMonth(), m_date.GetDay()));
    return true;
}

void AccountDlgTransaction::OnAmountChange()
{
    m_amount = ParseNumberText(ToStdString(m_amountEdit->text()));
}

COleDateTime AccountDlgTransaction::SelectedDay() const
{
    const QDate day = m_calendar->selectedDate();
    return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
}

void AccountDlgTransaction::OnDateSelect()
{
    // The day is stored before the account is looked for, so the choice counts even when there is
    // no balance to show.
    m_date = SelectedDay();
    AccountBook* book = Book();
    Account* account = book ? book->GetAccount() : nullptr;
    if (!account)
        return;
    m_balance = account->StatisticsAt(m_date).cashBalance;
    m_balanceText->setText(ToQString(FormatFixed(m_balance, 2)));
}

void AccountDlgTransaction::accept()
{
    // Read again because OnDateSelect runs only on a change of day: a date accepted as offered may
    // still carry a time of day.
    m_date = SelectedDay();
    QDialog::accept();
}
