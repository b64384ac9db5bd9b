// "Place an Order": the modal ticket in which the user confirms an order just
// dropped on a chart or edits an existing one. It works on a copy of the order
// and on its own fields and changes nothing in the account; its caller reads
// the fields back after OK (see OrderEditFlow).
#pragma once

#include "account/AccountOrder.h"
#include "platform/core/OleDateTime.h"

#include <QDialog>

#include <optional>
#include <string>

class AccountBook;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

class OrderTicket : public QDialog {
    Q_OBJECT
public:
    explicit OrderTicket(QWidget* parent = nullptr);
    ~OrderTicket() override;

    // The dialog's fields; the caller sets order, commission and, for an
    // order on forex terms, accountSize and leverage before DoModal.
    AccountOrder order;
    int orderType = ORDER_STP;
    int quantity = 1;
    bool isBuy = true;
    bool isGTC = true;
    bool helpShown = false;
    bool historyShown = false;
    std::string symbol;
    double price = 0.0;
    double commission = 0.0;
    COleDateTime date{1800, 1, 1, 0, 0, 0};
    int leverage = 0;
    int accountSize = 0;
    std::string ruleText;
    bool isTrailingStop = false;
    int trailKind = TRAIL_DOLLARS;
    double trailAmount = 0.0;

    // IDOK or IDCANCEL.
    int DoModal();
    // Fills the controls from the order and the book; false without a book.
    bool OnInitDialog();
    // Checks the order; ends the dialog with IDOK when it passes.
    void OnOK();
    void FillHistory();
    void OnHelpToggle();

    // The book the ticket reads (the active one unless set).
    void SetBook(AccountBook* book) { m_book = book; }

    QLineEdit* CommissionEdit() const { return m_commission; }
    QLabel* AffordLabel() const { return m_afford; }
    QDateTimeEdit* DatePicker() const { return m_date; }
    QRadioButton* BuyButton() const { return m_buy; }
    QRadioButton* SellButton() const { return m_sell; }
    QLineEdit* QuantityEdit() const { return m_quantity; }
    QLineEdit* SymbolEdit() const { return m_symbol; }
    QComboBox* TypeList() const { return m_type; }
    QLineEdit* PriceEdit() const { return m_price; }
    QLabel* PriceLabel() const { return m_priceLabel; }
    QCheckBox* GtcBox() const { return m_gtc; }
    QCheckBox* TrailingBox() const { return m_trailing; }
    QComboBox* TrailKindList() const { return m_trailKind; }
    QLineEdit* TrailAmountEdit() const { return m_trailAmount; }
    QTableWidget* HistoryList() const { return m_history; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* HelpButton() const { return m_help; }
    QComboBox* RulesList() const { return m_rules; }
    QPlainTextEdit* RuleTextBox() const { return m_ruleText; }
    QWidget* HelpPanel() const { return m_helpPanel; }

    void accept() override { OnOK(); }

private:
    void BuildControls();
    void ConnectHandlers();
    void OnTypeChanged();
    void OnTrailingClicked();
    void OnTrailKindChanged();
    void OnRuleChanged();
    void EnableTrailControls();
    void ShowAffordability(std::optional<double> referenceClose, const std::string& referenceSymbol);
    int SelectedCode(const QComboBox* list) const;
    void SelectCode(QComboBox* list, int code);
    AccountBook* Book() const;

    AccountBook* m_book = nullptr;
    bool m_filling = false;
    bool m_countsAsFilled = false;

    QLineEdit* m_commission = nullptr;
    QLabel* m_afford = nullptr;
    QDateTimeEdit* m_date = nullptr;
    QRadioButton* m_buy = nullptr;
    QRadioButton* m_sell = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_symbol = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_price = nullptr;
    QLabel* m_priceLabel = nullptr;
    QCheckBox* m_gtc = nullptr;
    QCheckBox* m_trailing = nullptr;
    QComboBox* m_trailKind = nullptr;
    QLineEdit* m_trailAmount = nullptr;
    QTableWidget* m_history = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    QComboBox* m_rules = nullptr;
    QPlainTextEdit* m_ruleText = nullptr;
    QWidget* m_helpPanel = nullptr;
};
