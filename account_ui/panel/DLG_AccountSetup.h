// "Simulated Account Settings": for stocks the 10-cent rule and cash or margin
// trading with the margin percentage; for forex the account type (which sets
// the account size and leverage). The values go back to the caller after OK.
#pragma once

#include <QDialog>

class Account;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class DLG_AccountSetup : public QDialog {
    Q_OBJECT
public:
    // The margin requirement comes in as a fraction and is shown as a percentage.
    DLG_AccountSetup(bool tenCentRule, bool marginAccount, double marginRequirement, int accountSize, int leverage,
                     QWidget* parent = nullptr);

    // Valid after OK, also once the window is gone.
    bool GetTenCentRule() const { return m_tenCentRule; }
    bool IsMarginAccount() const { return m_marginAccount; }
    double GetMarginRequirement() const { return m_marginRequirement; }
    // The stored value when it is one of the valid ones, else -1.
    int GetAccountSize() const;
    int GetLeverage() const;

    static bool IsValidAccountSize(int size);
    static bool IsValidLeverage(int leverage);

    // The controls, for the owner's tests.
    QCheckBox* TenCentBox() const { return m_tenCent; }
    QRadioButton* CashButton() const { return m_cash; }
    QRadioButton* MarginButton() const { return m_margin; }
    QLineEdit* MarginField() const { return m_marginField; }
    QComboBox* AccountTypeList() const { return m_accountType; }
    QComboBox* LeverageList() const { return m_leverageList; }
    QGroupBox* StocksGroup() const { return m_stocks; }
    QGroupBox* ForexGroup() const { return m_forex; }

    void OnAccountTypeChange();

public slots:
    void accept() override;

private:
    void BuildControls();
    void InitForex();
    void InitStocks();
    void FitToContents();

    int m_accountSize;
    int m_leverage;
    bool m_tenCentRule;
    bool m_marginAccount;
    double m_marginRequirement;  // a percentage while open, a fraction after OK
    int m_cashOrMargin = 0;
    bool m_forexMode = false;

    QGroupBox* m_stocks = nullptr;
    QCheckBox* m_tenCent = nullptr;
    QRadioButton* m_cash = nullptr;
    QRadioButton* m_margin = nullptr;
    QLineEdit* m_marginField = nullptr;
    QGroupBox* m_forex = nullptr;
    QComboBox* m_accountType = nullptr;
    QComboBox* m_leverageList = nullptr;
};

// Opens the dialog on the account's settings and stores what it returns on OK;
// an account size or leverage the dialog reports as invalid keeps the account's
// own. True when the settings were taken.
bool EditAccountSettings(Account& account, QWidget* parent);
