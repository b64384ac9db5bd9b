// The account window without its widgets: the current tab, the symbol
// filter, the four row vectors with their totals, the columns and bands of
// each tab and mode, the cell texts, the order a cell addresses and the width
// arithmetic of column and group drags. The window shows what this holds.
#pragma once

#include "account_ui/AccountViewRows.h"
#include "foundation/PriceCurrency.h"

#include <map>
#include <string>
#include <vector>

class OrderLists;

// Tabs of the account window.
enum AccountViewTab : int {
    TAB_WORKING_ORDERS = 0,
    TAB_OPEN_ORDERS = 1,
    TAB_CLOSED_ORDERS = 2,
    TAB_ACCOUNT_ACTIVITY = 3,
};

// Symbol filters of the Working and Open Orders tabs.
enum AccountViewFilter : int {
    FILTER_SELECTED_CHART = 1,
    FILTER_SHOWING_ALL = 2,
};

struct AccountColumn {
    const char* title;
    float percent;
};

// An item of a band over a run of columns (first to last, inclusive).
struct AccountBandItem {
    std::string text;
    int first;
    int last;
};

// The order a cell names: its symbol and id (-1 for none).
struct AccountOrderRef {
    std::string symbol;
    int id = -1;
};

// What a cell is asked for.
enum class CellPurpose {
    Select,      // click, context menu and its commands: the transaction groups only
    OpenChart,   // double click: any cell of a closed trade
};

class AccountViewModel {
public:
    // Columns, group band and totals band of a tab in a mode (0 stocks, 1 forex).
    static std::vector<AccountColumn> Columns(int tab, int mode);
    // The group band; filterMode fills its "Filter: %s" item.
    static std::vector<AccountBandItem> GroupBand(int tab, int mode, int filterMode);
    static std::vector<AccountBandItem> TotalsBand(int tab, int mode);
    static std::string FilterText(int filterMode);

    int Tab() const { return m_tab; }
    void SetTab(int tab) { m_tab = tab; }
    int FilterMode() const { return m_filterMode; }
    void SetFilterMode(int mode) { m_filterMode = mode; }
    const std::string& FilterSymbols() const { return m_filterSymbols; }
    void SetFilterSymbols(const std::string& symbols) { m_filterSymbols = symbols; }
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

    // Refills the current tab as of the time (the figures use the context's clocks).
    void FillList(const AccountViewContext& context, const COleDateTime& asOf);
    void FillWorkingOrders(const AccountViewContext& context, const COleDateTime& asOf);
    void FillPositions(const AccountViewContext& context, const COleDateTime& asOf);
    void FillClosedTrades(const AccountViewContext& context, const COleDateTime& asOf);
    void FillActivity(const AccountViewContext& context, const COleDateTime& asOf);
    // Sorts the activity rows by date, earliest first (equal dates keep their order).
    void SortActivityByDate();

    // Rows of the current tab and the texts of the current tab's bands.
    int RowCount() const;
    int ColumnCount() const { return static_cast<int>(Columns(m_tab, m_mode).size()); }
    std::string CellText(int row, int column) const;
    const std::vector<std::string>& Totals() const { return m_totals; }
    const std::string& GroupBandFirstText() const { return m_groupFirstText; }

    const std::vector<OrderRow>& WorkingRows() const { return m_workingRows; }
    const std::vector<PositionRow>& PositionRows() const { return m_positionRows; }
    const std::vector<ClosedTradeRow>& ClosedRows() const { return m_closedRows; }
    const std::vector<ActivityRow>& ActivityRows() const { return m_activityRows; }
    const COleDateTime& OrdersAsOf() const { return m_ordersAsOf; }
    const COleDateTime& ClosedAsOf() const { return m_closedAsOf; }
    const COleDateTime& ActivityAsOf() const { return m_activityAsOf; }

    // The order a cell of the current tab addresses; id -1 when none.
    AccountOrderRef ResolveCell(int row, int column, CellPurpose purpose) const;
    // The rows whose cells address the order (a closed trade by its opening
    // or its closing order), in list order; none for an id below 0.
    std::vector<int> RowsOfOrder(const AccountOrderRef& order) const;
    // True when the cell of a closed trade lies outside the two transaction groups.
    bool IsOutsideTransactionGroups(int column) const;
    // The activity kind of a row of tab 3; -1 outside the rows or on another tab.
    int ActivityKindAt(int row) const;

    // The listed symbols: the filter's, else the account's.
    std::vector<std::string> ListedSymbols(const AccountViewContext& context) const;

    // The current tab's default column widths for a list of that client width.
    std::vector<int> DefaultWidths(int clientWidth) const;
    // Widths of the group and totals band items for the column widths.
    std::vector<int> GroupBandWidths(const std::vector<int>& columnWidths) const;
    std::vector<int> TotalsBandWidths(const std::vector<int>& columnWidths) const;
    // A column dragged to a new width: never wider, together with the others,
    // than the list's window.
    static int ClampColumnWidth(const std::vector<int>& widths, int column, int newWidth, int listWidth);
    // A group item dragged to a new width: clamped the same way, then shared
    // over the group's columns (the last takes the rest). The new widths of
    // every column; the item's width in itemWidth. False when the tab has no
    // such item or its group cannot be dragged (tab 0).
    bool DragGroup(std::vector<int>& widths, int item, int newWidth, int listWidth, int& itemWidth) const;

private:
    void LogShownList(const char* title);
    std::string WorkingCell(const OrderRow& row, int column) const;
    std::string PositionCell(const PositionRow& row, int column) const;
    std::string ClosedCell(const ClosedTradeRow& row, int column) const;
    std::string ActivityCell(const ActivityRow& row, int column) const;
    void AddOrderActivity(const AccountViewContext& context, const AccountChart* chart, const AccountOrder& order,
                          std::map<int, ActivityRow>& rows, int digits) const;
    void AddCancelledOrders(const AccountChart* chart, const OrderLists* lists);
    void ClearTotals(std::size_t count);

    int m_tab = TAB_WORKING_ORDERS;
    int m_filterMode = FILTER_SHOWING_ALL;
    int m_mode = 0;
    std::string m_filterSymbols;
    std::string m_groupFirstText;
    COleDateTime m_ordersAsOf{1900, 1, 1, 0, 0, 0};
    COleDateTime m_closedAsOf{1900, 1, 1, 0, 0, 0};
    COleDateTime m_activityAsOf{1900, 1, 1, 0, 0, 0};
    std::vector<OrderRow> m_workingRows;
    std::vector<PositionRow> m_positionRows;
    std::vector<ClosedTradeRow> m_closedRows;
    std::vector<ActivityRow> m_activityRows;
    // The lists as last written to the trade log, by title.
    std::map<std::string, std::string> m_loggedLists;
    // Texts of the totals band items (item 0 always empty).
    std::vector<std::string> m_totals;
};

// Activity rows by date, earliest first; rows of equal dates keep their order.
void SortActivityRowsByDate(std::vector<ActivityRow>& rows);

// Cell formats.
std::string MoneyText(double value, int digits);
// A price of a stock: dollars as MoneyText writes them, another currency's
// with its sign ("¥274.27", "48.08p").
std::string PriceCell(double value, int digits, const PriceCurrency& currency);
std::string PercentText(double value);
