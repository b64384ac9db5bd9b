// "Deposit" / "Withdraw": the day of one cash transaction on a month calendar
// and its amount, with the account's cash balance on the chosen day (choosing
// a day steps the account there). The caller makes the ledger entry.
#pragma once

#include "platform/core/OleDateTime.h"

#include <QDialog>

class AccountBook;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// Whether a cash transaction can be dated at the time: a valid date no earlier
// than the account's opening deposit (1 January 1900).
bool IsTransactionDate(const COleDateTime& date);

class AccountDlgTransaction : public QDialog {
    Q_OBJECT
public:
    explicit AccountDlgTransaction(QWidget* parent = nullptr);

    bool m_isDeposit = true;
    double m_balance = 0.0;
    double m_amount = 0.0;
    COleDateTime m_date{1899, 12, 30, 0, 0, 0};

    // IDOK or IDCANCEL.
    int DoModal();
    bool OnInitDialog();
    void OnAmountChange();
    void OnDateSelect();
    // OK takes the calendar's day, at midnight.
    void accept() override;

    void SetBook(AccountBook* book) { m_book = book; }
    QCalendarWidget* Calendar() const { return m_calendar; }
    QLineEdit* AmountEdit() const { return m_amountEdit; }
    QLabel* BalanceText() const { return m_balanceText; }
    QLabel* AmountLabel() const { return m_amountLabel; }

private:
    AccountBook* Book() const;
    // The market's now: the book's (AccountBook::MarketNow), or the system
    // clock in New York time without a book.
    COleDateTime MarketNow() const;
    COleDateTime SelectedDay() const;

    AccountBook* m_book = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QLineEdit* m_amountEdit = nullptr;
    QLabel* m_balanceText = nullptr;
    QLabel* m_amountLabel = nullptr;
};
