// The account window beside the chart grid: four tabs (working orders, open
// positions, closed positions, account activity) in one list whose cells are
// formatted on demand, a group band above the list naming groups of columns,
// a totals band below it, the Deposit and Withdraw buttons, the symbol filter
// menu, and the row actions (select, open the chart, the order menu).
#pragma once

#include "account_ui/AccountViewModel.h"
#include "account_ui/OrderEditFlow.h"
#include "shell/QRNDocView.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AccountBook;
class AccountDlgTransaction;
class CListCtrlEX;
class QButtonGroup;
class QHeaderView;
class QMenu;
class QPushButton;
class QStandardItemModel;

// Commands of the order and filter menus.
constexpr int ID_ACCOUNT_FILTER_VIEW_ALL = 34143;
constexpr int ID_ACCOUNT_FILTER_SELECTED_CHART = 34146;
constexpr int ID_ACCOUNT_EDIT_ORDER = 34036;
constexpr int ID_ACCOUNT_CANCEL_ORDER = 34126;
constexpr int ID_ACCOUNT_DELETE_ORDER = 34023;
constexpr int ID_ACCOUNT_ORDER_PREFERENCES = 34022;
constexpr int ID_ACCOUNT_SHOW_ORDER_TEXT = 34159;

class AccountFormView : public QWidget, public QRNDocView {
    Q_OBJECT
public:
    explicit AccountFormView(QWidget* parent = nullptr);
    ~AccountFormView() override;


    // The book the view shows (the active document unless set).
    void SetBook(AccountBook* book) { m_book = book; }
    // How the Deposit and Withdraw buttons run their dialog (tests replace it).
    std::function<int(AccountDlgTransaction& dialog)> m_runTransaction;
    // The order ticket an order row opens (tests replace it).
    TicketFactory m_makeTicket;

    // QRNDocView.
    void OnUpdate(QRNDocView* sender, long hint, void* arg) override;
    void DrawChart(int) override {}

    void OnInitialUpdate();
    void ShowTab(int tab);
    void BuildColumns(int tab);
    void FillList(const COleDateTime& asOf);
    void LayoutGroupBand();
    void LayoutTotalsBand();
    void RefreshFilterSymbols();
    // Highlights the rows of the order the Account tab shows selected (the
    // account's selected order of the active chart) and no other: the list
    // and the tab always show the same order, or none.
    void ShowSelectedOrder();
    // The rows highlighted, in list order.
    std::vector<int> HighlightedRows() const;

    // Header drags: the list's columns, the group band, the totals band.
    bool OnListBeginTrack();
    int OnListItemChanging(int column, int newWidth);
    void OnListEndTrack();
    void OnGroupBeginTrack();
    void OnGroupItemChanging(int item, int newWidth);
    void OnGroupEndTrack();
    // The totals band cannot be dragged: 1 refuses.
    int OnTotalsBeginTrack() const { return 1; }

    // Row actions on the cell (row, column); a row below 0 is none.
    void OnListClick(int row, int column);
    void OnListDblClick(int row, int column);
    // The order menu for the cell (none where the cell addresses no order);
    // remembers the cell for the menu's commands.
    std::unique_ptr<QMenu> BuildOrderMenu(int row, int column);
    void OnListRClick(int row, int column, const QPoint& globalPos);
    // The order ticket for the order of the cell last right-clicked.
    void OnEditOrder();
    void OnCancelOrder();
    void OnDeleteOrder();
    void OnOrderPreferences();
    void OnShowOrderText();
    void OnDeposit();
    void OnWithdraw();

    // The filter menu of the group band (Working and Open Orders tabs only).
    std::unique_ptr<QMenu> BuildFilterMenu();
    void OnFilterViewAll();
    void OnFilterSelectedChart();

    AccountViewModel& Model() { return m_model; }
    CListCtrlEX* List() const { return m_list; }
    QHeaderView* GroupBand() const { return m_groupBand; }
    QHeaderView* TotalsBand() const { return m_totalsBand; }
    QPushButton* DepositButton() const { return m_btnDeposit; }
    QPushButton* WithdrawButton() const { return m_btnWithdraw; }
    QPushButton* TabButton(int tab) const;
    int TrackingHeader() const { return m_trackingHeader; }
    int ClickedRow() const { return m_clickedRow; }
    const std::vector<float>& ColumnPercents() const { return m_columnPercents; }
    std::vector<int> ColumnWidths() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitButtonsToCaptions();
    void KeepTextsWhole(std::vector<int>& widths, int client) const;
    void FitColumnsToTexts();
    int ListLeft() const;
    void LayOutButtons(int height);
    class TableModel;

    AccountBook* Book() const;
    COleDateTime SimulationTime() const;
    void BuildControls();
    void ApplyColumnWidths();
    void SetBandTexts();
    int ListClientWidth() const;
    bool ResolveClicked(AccountOrderRef& ref) const;
    void ShowWithdrawalNotice(const char* text);
    void EditRowOrder(const AccountOrderRef& ref);

    AccountBook* m_book = nullptr;
    AccountViewModel m_model;
    TableModel* m_tableModel = nullptr;
    int m_trackingHeader = 0;
    CListCtrlEX* m_list = nullptr;
    QPushButton* m_btnDeposit = nullptr;
    QPushButton* m_btnWithdraw = nullptr;
    QPushButton* m_btnSettings = nullptr;
    QButtonGroup* m_tabs = nullptr;
    int m_clickedRow = -1;
    int m_clickedColumn = -1;
    std::vector<float> m_columnPercents;
    bool m_initialised = false;
    bool m_layingOut = false;
    // The buttons left of the list, top to bottom, and the width they share.
    std::vector<QPushButton*> m_buttons;
    int m_buttonWidth = 0;
    int m_buttonsHeight = 0;
    int m_buttonColumns = 1;
    // Set once a reload or a filter command took the filter from the book;
    // until then the Working and Open Orders tabs list every account symbol.
    bool m_filterTaken = false;
    QHeaderView* m_groupBand = nullptr;
    QHeaderView* m_totalsBand = nullptr;
    QStandardItemModel* m_groupItems = nullptr;
    QStandardItemModel* m_totalsItems = nullptr;
};
