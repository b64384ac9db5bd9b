// The Account tab of the control panel: the quote panel of the active chart,
// the order placement panel that places a simulated order for the active
// chart's symbol (or confirms and edits the account's selected order), and
// the account overview list. The tab keeps no order state of its own: every
// operation reads the active book, its active chart and account, and the
// controls (and the rate it offered, to keep an untouched offer at the market).
#pragma once

#include "account/OrderChange.h"
#include "account_ui/panel/MarketPricePair.h"
#include "platform/core/WinTypes.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class Account;
class CChart;
class CDC;
class CExtendedListCtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QRNDoc;
class QVBoxLayout;
class QuotePanelView;
class OverviewModel;

class ControlTabAccount : public QWidget {
    Q_OBJECT
public:
    explicit ControlTabAccount(QWidget* parent = nullptr);
    ~ControlTabAccount() override;

    // What the control panel calls on the book's update hints.
    virtual void UpdateQuotes(int chartId);
    virtual void InvalidatePanels();
    virtual void OnSelectionChanged();
    virtual void DrawQuotePanel(CDC& dc, const CRect& item);
    virtual void RefreshOrderPanel();

    // The handlers of the controls (the user's clicks and choices call them).
    void OnBuy();
    void OnSell();
    void OnOrderTypeChange();
    void OnTrailingStop();
    void OnTrailKindChange();
    void OnTrailAmountChange();
    void OnConfirm();
    void UpdateTrailPreview();
    // The market price of the side shown into the rate field, as offered;
    // the field is emptied while the chart has no price.
    void ResetRateToMarket();
    // A rate the panel offered and the user left as it was moves to the
    // market of the book as it now stands (the clock stepped, the bars or the
    // side changed); a rate typed, a trailing stop's or a selected order's stays.
    void FollowOfferedRate();
    // The account settings dialog for the book's account; the figures
    // follow what it changed.
    void OnAccountSettings();

    // The overview list's text of a row and column.
    std::string OverviewText(int row, int column) const;

    // The controls.
    QWidget* QuotePanel() const;
    QGroupBox* OrderGroup() const { return m_orderGroup; }
    QRadioButton* BuyButton() const { return m_buy; }
    QRadioButton* SellButton() const { return m_sell; }
    QLineEdit* QuantityField() const { return m_quantity; }
    QComboBox* OrderTypeList() const { return m_orderType; }
    QLineEdit* RateField() const { return m_rate; }
    QCheckBox* LocallyHeldBox() const { return m_local; }
    QCheckBox* TrailingStopBox() const { return m_trailing; }
    QComboBox* TrailKindList() const { return m_trailKind; }
    QLineEdit* TrailAmountField() const { return m_trailAmount; }
    QPushButton* ConfirmButton() const { return m_confirm; }
    QPushButton* SettingsButton() const { return m_settings; }
    QLabel* OverviewLabel() const { return m_overviewLabel; }
    CExtendedListCtrl* OverviewList() const { return m_overview; }

    // The buy and sell prices of a close of the chart, by the mode and the
    // symbol's spread.
    static MarketPricePair MarketPrices(const CChart& chart, double close);

    // The least size that shows every control whole and the overview's
    // first rows; a smaller pane scrolls the tab.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Book;
    // The active book, its active chart and its account; false when there is no
    // book or chart (and, when the account is needed, no account).
    static bool ActiveBook(Book& book, bool needAccount);

    void CreateControls();
    void FillLists();
    void PrepareOverviewList();
    void LayOutOrderGroup();
    void LayOutTab();
    void OnSize(int cx, int cy);
    int OverviewListFloor() const;
    int OverviewFieldWidth() const;
    void ShowOrderType(int type);
    void ShowTrailing(bool trailing, int kind, double amount);
    int SelectedOrderType() const;
    int SelectedTrailKind() const;
    bool SelectTrailKind(int kind);
    bool ConfirmTrailSide(bool opposite);
    void SetRatePreview(double price, int digits);
    // The buy and sell prices of the displayed close at the play-to date: what
    // a market order gets and what a Limit or Stop rate is checked against;
    // nothing while the chart has no bar (its history has not come yet).
    static std::optional<MarketPricePair> MarketPricesAtPlayTo(const Book& book);
    void OfferMarketRate(const Book& book);
    OrderChangeAnswer PlaceOrder(const Book& book, int type, double rate, int target);
    // The account's selected order of the active chart's symbol: its id, -1
    // when none is selected (or the account cannot say).
    static int SelectedOrderId(const Book& book);
    // Whether the panel shows what the book now has: the active chart's
    // symbol, and its selected order or none.
    bool ShowsSelectionOf(const Book& book) const;

    int m_mode = 0;
    // The tab's layout, set over the tab by OnSize (never narrower than its least width).
    std::unique_ptr<QVBoxLayout> m_layout;
    QuotePanelView* m_quotePanel = nullptr;
    QGroupBox* m_orderGroup = nullptr;
    QRadioButton* m_buy = nullptr;
    QRadioButton* m_sell = nullptr;
    QLineEdit* m_quantity = nullptr;
    QComboBox* m_orderType = nullptr;
    QLineEdit* m_rate = nullptr;
    QCheckBox* m_local = nullptr;
    QCheckBox* m_trailing = nullptr;
    QComboBox* m_trailKind = nullptr;
    QLineEdit* m_trailAmount = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_settings = nullptr;
    QLabel* m_qtyLabel = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_rateLabel = nullptr;
    QLabel* m_overviewLabel = nullptr;
    CExtendedListCtrl* m_overview = nullptr;
    OverviewModel* m_overviewModel = nullptr;
    // The rate field's text as the panel last offered it at the market (an
    // empty text while the chart has no price); nothing when the field shows
    // an order's own price.
    std::optional<QString> m_offeredRate;
    // What the panel shows since its last refresh: the symbol, and the
    // selected order (its id; -1 for a new order, the button reading
    // "Place"). The button acts on that order and no other.
    struct ShownSelection {
        bool valid = false;
        std::string symbol;
        int id = -1;
    };
    ShownSelection m_shown;
};
