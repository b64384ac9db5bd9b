// One record of the account's cash or loan ledger, and the figures of the
// account's last time step.
#pragma once

#include "platform/core/OleDateTime.h"

#include <string>

// Codes of AccountTransaction::kind.
enum AccountTransactionKind : int {
    TRANSACTION_LOAN = 0,
    TRANSACTION_INTEREST = 1,
    TRANSACTION_CASH = 2,
};

class AccountTransaction {
public:
    AccountTransaction() = default;
    AccountTransaction(const COleDateTime& date, double amount, int kind) : m_date(date), m_amount(amount), m_kind(kind) {}

    COleDateTime GetDate() const { return m_date; }
    const COleDateTime& Date() const { return m_date; }
    double GetAmount() const { return m_amount; }
    int GetKind() const { return m_kind; }
    const std::string& GetText() const { return m_text; }
    void SetDate(const COleDateTime& date) { m_date = date; }
    void SetAmount(double amount) { m_amount = amount; }

    bool operator<(const AccountTransaction& other) const { return m_date < other.m_date; }

private:
    COleDateTime m_date{1899, 12, 30, 0, 0, 0};
    double m_amount = 0.0;
    std::string m_text;
    int m_kind = TRANSACTION_CASH;
};

// Figures of the last time step.
struct AccountStatistics {
    double cashBalance = 0.0;
    double loans = 0.0;
    double interest = 0.0;
    double creditBase = 0.0;
    double usedMargin = 0.0;
    double openForexProfit = 0.0;
    COleDateTime updated{1900, 7, 4, 0, 0, 0};

    void Reset() { *this = AccountStatistics(); }
};
