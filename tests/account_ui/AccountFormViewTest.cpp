#include "account_ui/AccountDlgTransaction.h"
#include "account_ui/AccountFormView.h"
#include "controls/CListCtrlEX.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "tests/account_ui/FakeAccountBook.h"
#include "foundation/ExchangeCalendar.h"
#include "platform/framework/Clock.h"
#include "tests/support/PlainUserNumbers.h"
#include "tests/support/ScopedTimeZone.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

using fakes::At;

namespace {

const COleDateTime kNow = At(2024, 3, 20, 16);

struct ViewBook : fakes::FakeAccountBook {
    ViewBook()
    {
        host.now = kNow;
        account.Reset(false);
    }
};

// The order ticket as the rows open it: records the order it was opened for
// and answers with the entries given (cancels without).
struct TicketScript {
    std::vector<int> openedFor;
    std::optional<OrderEntries> answer;
};

class ScriptedTicket : public TicketPrompt {
public:
    explicit ScriptedTicket(TicketScript& script) : m_script(script) {}
    bool Run(OrderEntries& entries) override
    {
        if (!m_script.answer)
            return false;
        entries = *m_script.answer;
        m_script.answer.reset();
        return true;
    }

private:
    TicketScript& m_script;
};

struct Window {
    AccountFormView view;
    TicketScript tickets;
    explicit Window(ViewBook& book, int width = 2000, int height = 300)
    {
        book.view = &view;
        view.m_makeTicket = [this](const AccountOrder& order) {
            tickets.openedFor.push_back(order.GetId());
            return std::make_unique<ScriptedTicket>(tickets);
        };
        view.resize(width, height);
        view.show();
    }
};

std::vector<int> Widths(QHeaderView* header)
{
    std::vector<int> widths;
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    return widths;
}

std::vector<std::string> MenuTexts(QMenu* menu)
{
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) {
        std::string text = action->isChecked() ? "*" : "";
        texts.push_back(text.append(action->text().toStdString()));
    }
    return texts;
}

std::string BandText(QHeaderView* band, int item)
{
    return band->model()->headerData(item, Qt::Horizontal).toString().toStdString();
}

} // namespace

TEST(AccountFormView, ClosedOrdersColumnsAndTotalsByMode)
{
    for (int mode : {0, 1}) {
        ViewBook book;
        book.host.mode = mode;
        Window window(book);
        window.view.TabButton(TAB_CLOSED_ORDERS)->click();
        ASSERT_EQ(window.view.Model().Tab(), TAB_CLOSED_ORDERS);
        const int columns = window.view.List()->model()->columnCount();
        EXPECT_EQ(columns, mode == 0 ? 13 : 11);
        QHeaderView* totals = window.view.TotalsBand();
        ASSERT_EQ(totals->count(), 5);
        const std::vector<int> widths = Widths(window.view.List()->horizontalHeader());
        const int first = mode == 0 ? 9 : 7;
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(totals->sectionSize(i), widths[static_cast<std::size_t>(first + i - 1)]);
        EXPECT_EQ(BandText(window.view.GroupBand(), 1), "Opening Transaction");
    }
}

TEST(AccountFormView, GroupDragSharesTheWidth)
{
    ViewBook book;
    Window window(book);
    window.view.TabButton(TAB_OPEN_ORDERS)->click();
    EXPECT_EQ(BandText(window.view.GroupBand(), 0), "Filter: Showing All");
    EXPECT_EQ(BandText(window.view.GroupBand(), 2), "Period Change");
    window.view.OnGroupBeginTrack();
    window.view.GroupBand()->resizeSection(2, 301);
    window.view.OnGroupEndTrack();
    EXPECT_EQ(window.view.TrackingHeader(), 0);
    const std::vector<int> widths = Widths(window.view.List()->horizontalHeader());
    EXPECT_EQ(widths[6], 100);
    EXPECT_EQ(widths[7], 100);
    EXPECT_EQ(widths[8], 101);
    EXPECT_EQ(window.view.GroupBand()->sectionSize(2), 301);
    // The totals under the group follow.
    EXPECT_EQ(window.view.TotalsBand()->sectionSize(1), 100);
    EXPECT_EQ(window.view.TotalsBand()->sectionSize(2), 101);
}

TEST(AccountFormView, ColumnDragIsClampedAndResizeRestoresPercentages)
{
    ViewBook book;
    Window window(book, 1000, 300);
    QHeaderView* header = window.view.List()->horizontalHeader();
    const std::vector<int> initial = Widths(header);
    window.view.OnListBeginTrack();
    header->resizeSection(1, 5000);
    window.view.OnListEndTrack();
    int total = 0;
    for (int w : Widths(header))
        total += w;
    EXPECT_EQ(total, window.view.List()->width());
    EXPECT_EQ(window.view.GroupBand()->sectionSize(0), total);

    window.view.resize(1001, 300);
    window.view.resize(1000, 300);
    EXPECT_EQ(Widths(header), initial);
    EXPECT_EQ(window.view.ColumnPercents().size(), 8u);
}

TEST(AccountFormView, TotalsBandCannotBeDragged)
{
    ViewBook book;
    Window window(book);
    EXPECT_EQ(window.view.OnTotalsBeginTrack(), 1);
    for (int i = 0; i < window.view.TotalsBand()->count(); ++i)
        EXPECT_EQ(window.view.TotalsBand()->sectionResizeMode(i), QHeaderView::Fixed);
}

TEST(AccountFormView, CellsComeFromTheRows)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    ViewBook book;
    book.Chart("IBM", 49.0);
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
    Window window(book);
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
    QAbstractItemModel* model = window.view.List()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 4).data().toString(), "$ 48.00");
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), "P/L Potential");
    // Hints of other kinds leave the rows alone.
    book.account.DeleteOrder("IBM", 1002);
    window.view.OnUpdate(nullptr, HINT_SELECTION, nullptr);
    EXPECT_EQ(model->rowCount(), 1);
    window.view.OnUpdate(nullptr, HINT_ORDERS_EDITED, nullptr);
    EXPECT_EQ(model->rowCount(), 0);
}

// A working order of a chart without bars: the list leaves its Current cell
// blank, and shows its P/L Potential, which needs no market price: in stocks
// the buy at 48 weighed against the position sold at 50; in forex, for a pair
// quoted in yen, once a daily bar gives the day's factor. Once the bars come
// the list quotes the chart's close too.
TEST(AccountFormView, AWorkingOrderOfAChartWithoutBarsShowsItsPotentialButNoCurrentPrice)
{
    const qrn::test::PlainUserNumbers plainMoney;
    const struct {
        const char* symbol;
        int mode;
        double factor;  // of the daily bar once the bars come
        const char* withoutBars;
        const char* withBars;
    } cases[] = {
        {"IBM", 0, 1.0, "$ 200.00", "$ 200.00"},
        // (50 - 48) x 0.01 x account size 100000 x 100
        {"USDJPY", 1, 0.01, "", "$ 200000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        ViewBook book;
        book.host.mode = c.mode;
        fakes::FakeChart& chart = book.host.AddChart(c.symbol);
        chart.SetDaily({});
        chart.dailyFactor = -1.0;  // no daily bar
        AccountOrder sold = fakes::FilledOrder(1000, c.symbol, false, 50.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10));
        AccountOrder buy = fakes::MakeOrder(1001, c.symbol, ORDER_LMT, true, 48.0, 100, At(2024, 3, 5));
        if (c.mode == 1) {
            sold.SetForexTerms(100000, 100);
            buy.SetForexTerms(100000, 100);
        }
        book.Add(sold);
        book.Add(buy);
        Window window(book);
        window.view.ShowTab(TAB_WORKING_ORDERS);
        window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
        const QAbstractItemModel* model = window.view.List()->model();
        const auto cell = [model](int column) { return model->index(0, column).data().toString().toStdString(); };
        ASSERT_EQ(model->headerData(5, Qt::Horizontal).toString(), "Current");
        ASSERT_EQ(model->headerData(6, Qt::Horizontal).toString(), "P/L Potential");
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(cell(4), "$ 48.00") << "the order's own rate";
        EXPECT_EQ(cell(5), "") << "a current price without bars";
        EXPECT_EQ(cell(6), c.withoutBars) << "the potential without bars";

        chart.SetDaily(
            {{At(2024, 3, 18, 9, 30), 49.0, 49.0, 49.0, 49.0}, {At(2024, 3, 19, 9, 30), 49.0, 49.0, 49.0, 49.0}});
        chart.dailyFactor = c.factor;
        window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(cell(5), "$ 49.00");
        EXPECT_EQ(cell(6), c.withBars);
    }
}

TEST(AccountFormView, OrderMenuPerTabAndCancelToggles)
{
    ViewBook book;
    book.Chart("IBM", 49.0);
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
    book.Add(fakes::FilledOrder(1003, "IBM", true, 45.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
    Window window(book);
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
    ASSERT_EQ(window.view.Model().RowCount(), 1);
    EXPECT_EQ(window.view.BuildOrderMenu(1, 0), nullptr);

    auto menu = window.view.BuildOrderMenu(0, 3);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(menu.get()),
              (std::vector<std::string>{"Edit Order", "Cancel Order", "Delete Order", "Preferences", "*Show Text"}));
    window.view.OnCancelOrder();
    EXPECT_EQ(window.view.ClickedRow(), -1);
    EXPECT_EQ(book.redrawn, std::vector<std::string>{"IBM"});
    menu = window.view.BuildOrderMenu(0, 3);
    EXPECT_EQ(MenuTexts(menu.get())[1], "*Cancel Order");
    window.view.OnCancelOrder();
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(1002);
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_FALSE(order.IsCancelled());

    window.view.TabButton(TAB_OPEN_ORDERS)->click();
    ASSERT_EQ(window.view.Model().RowCount(), 1);
    menu = window.view.BuildOrderMenu(0, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(menu.get()),
              (std::vector<std::string>{"Edit Order", "Delete Order", "Preferences", "*Show Text"}));
    window.view.OnShowOrderText();
    order.SetId(1003);
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_EQ(order.style.flags & ORDER_STYLE_TEXT, 0u);
    EXPECT_EQ(book.modified, 3) << "two cancels and the text shown";
    EXPECT_EQ(book.hints.back(), std::make_pair(long(HINT_SELECTION), 30));
}

TEST(AccountFormView, DeleteOrderRefillsThroughTheDocument)
{
    ViewBook book;
    book.Chart("IBM", 49.0);
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
    Window window(book);
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
    ASSERT_NE(window.view.BuildOrderMenu(0, 0), nullptr);
    window.view.OnDeleteOrder();
    EXPECT_EQ(book.hints.back(), std::make_pair(long(HINT_ACCOUNT_VIEW), -1));
    EXPECT_EQ(window.view.Model().RowCount(), 0);
}

TEST(AccountFormView, RowClicksSelectAndOpen)
{
    ViewBook book;
    book.Chart("IBM", 49.0);
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
    Window window(book);
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
    window.view.OnListClick(0, 2);
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(1002);
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_TRUE(order.IsSelected());
    EXPECT_EQ(book.repainted, std::vector<std::string>{"IBM"});
    window.view.OnListDblClick(0, 5);
    EXPECT_EQ(book.opened, std::vector<std::string>{"IBM"});
    window.view.OnListDblClick(-1, 0);
    EXPECT_EQ(book.opened.size(), 1u);
}

TEST(AccountFormView, AnOrderRowOpensItsTicketByDoubleClickAndMenu)
{
    ViewBook book;
    book.Chart("IBM", 49.0);
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
    Window window(book);
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(1002);

    // Double click: the chart comes forward and the ticket opens; cancelled, nothing changes.
    window.view.OnListDblClick(0, 2);
    EXPECT_EQ(book.opened, std::vector<std::string>{"IBM"});
    EXPECT_EQ(window.tickets.openedFor, std::vector<int>{1002});
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_DOUBLE_EQ(order.GetLastPlacement().GetPrice(), 48.0);

    // The menu's "Edit Order", answered with a new price, moves the order.
    OrderEntries entries;
    entries.type = ORDER_LMT;
    entries.buy = true;
    entries.quantity = 300;
    entries.price = 47.5;
    entries.date = kNow;
    window.tickets.answer = entries;
    auto menu = window.view.BuildOrderMenu(0, 2);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions()[0]->text().toStdString(), "Edit Order");
    menu->actions()[0]->trigger();
    EXPECT_EQ(window.tickets.openedFor, (std::vector<int>{1002, 1002}));
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_DOUBLE_EQ(order.GetLastPlacement().GetPrice(), 47.5);
    EXPECT_FALSE(book.hints.empty());
}

// The rows the list highlights.
std::vector<int> HighlightedRows(const AccountFormView& view)
{
    std::vector<int> rows;
    for (const QModelIndex& index : view.List()->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A book of IBM's and MSFT's charts, IBM's the active one.
struct TwoChartBook : ViewBook {
    TwoChartBook()
    {
        Chart("IBM", 49.0);
        Chart("MSFT", 30.0);
        activeSymbol = "IBM";
    }
};

// The two charts' book with two orders listed in the Working Orders tab.
struct ListedOrders {
    TwoChartBook book;
    Window window{book};
    ListedOrders(const AccountOrder& first, const AccountOrder& second)
    {
        book.Add(first);
        book.Add(second);
        window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
    }
};

// The list's row of the order with the id; -1 when none.
int RowOf(AccountFormView& view, int id)
{
    for (int row = 0; row < view.Model().RowCount(); ++row)
        if (view.Model().ResolveCell(row, 2, CellPurpose::Select).id == id)
            return row;
    return -1;
}

bool IsSelected(Account& account, const std::string& symbol, int id)
{
    AccountOrder order;
    order.SetSymbol(symbol);
    order.SetId(id);
    return account.GetOrder(order) && order.IsSelected();
}

// A double click on a row is a click (which picks the order) and the
// ticket; an edit the ticket makes ends the pick, as the Account tab's
// Confirm does, so the order typed next in the tab is a new one; the list
// then highlights no row. A ticket cancelled leaves the order picked and
// highlighted, the tab showing it.
TEST(AccountFormView, AnEditInTheTicketEndsTheSelection)
{
    ViewBook book;
    book.Chart("IBM", 49.0);
    book.activeSymbol = "IBM";
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
    Window window(book);
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);

    window.view.OnListClick(0, 2);
    window.view.OnListDblClick(0, 2);
    EXPECT_TRUE(IsSelected(book.account, "IBM", 1002)) << "a cancelled ticket let the order go";
    EXPECT_EQ(HighlightedRows(window.view), std::vector<int>{0});

    OrderEntries entries;
    entries.type = ORDER_LMT;
    entries.buy = true;
    entries.quantity = 300;
    entries.price = 47.5;
    entries.date = kNow;
    window.tickets.answer = entries;
    window.view.OnListClick(0, 2);
    window.view.OnListDblClick(0, 2);
    EXPECT_EQ(window.tickets.openedFor, (std::vector<int>{1002, 1002}));
    EXPECT_FALSE(IsSelected(book.account, "IBM", 1002)) << "the order edited in the ticket stays picked";
    AccountOrder none;
    none.SetSymbol("IBM");
    EXPECT_FALSE(book.account.getSelectedOrd(none));
    EXPECT_TRUE(HighlightedRows(window.view).empty());
}

// The list highlights the order the Account tab shows picked (the account's
// selected order of the active chart) and no other row, however the order
// was picked or let go, and wherever a refill puts its row.
TEST(AccountFormView, TheHighlightedRowIsTheOrderTheAccountTabShows)
{
    ListedOrders listed(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)),
                        fakes::MakeOrder(1003, "IBM", ORDER_STP, true, 52.0, 100, At(2024, 3, 6)));
    TwoChartBook& book = listed.book;
    Window& window = listed.window;
    ASSERT_EQ(window.view.Model().RowCount(), 2);
    const int stopRow = RowOf(window.view, 1003);

    // A click picks the order: the tab is told and the row highlighted.
    window.view.OnListClick(stopRow, 2);
    EXPECT_TRUE(IsSelected(book.account, "IBM", 1003));
    ASSERT_FALSE(book.hints.empty()) << "the Account tab is not told";
    EXPECT_EQ(book.hints.back(), std::make_pair(long(HINT_ORDER_ENTRY), -1));
    EXPECT_EQ(HighlightedRows(window.view), std::vector<int>{stopRow});

    // Let go elsewhere (a chart, the tab's Confirm): no row.
    book.account.ClearSelection();
    window.view.OnUpdate(nullptr, HINT_ORDER_ENTRY, nullptr);
    EXPECT_TRUE(HighlightedRows(window.view).empty());

    // Picked on the chart: its row, also after a refill that moves it.
    ASSERT_TRUE(book.account.SelectOrder("IBM", 1002));
    window.view.OnUpdate(nullptr, HINT_SELECTION, nullptr);
    EXPECT_EQ(HighlightedRows(window.view), std::vector<int>{RowOf(window.view, 1002)});
    book.Add(fakes::MakeOrder(1001, "IBM", ORDER_LMT, true, 47.0, 10, At(2024, 3, 4)));
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_CHANGED, nullptr);
    ASSERT_EQ(window.view.Model().RowCount(), 3);
    EXPECT_EQ(HighlightedRows(window.view), std::vector<int>{RowOf(window.view, 1002)});

    // Another chart made active: the tab shows none of IBM's orders, nor does the list.
    book.activeSymbol = "MSFT";
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_RELOAD, nullptr);
    EXPECT_TRUE(HighlightedRows(window.view).empty());
}

// A click on an order of another stock than the active chart's brings that
// stock's chart forward, so that the tab shows the order picked.
TEST(AccountFormView, AClickOnAnotherStocksOrderBringsItsChartForward)
{
    ListedOrders listed(fakes::MakeOrder(1002, "MSFT", ORDER_LMT, true, 29.0, 300, At(2024, 3, 5)),
                        fakes::MakeOrder(1003, "IBM", ORDER_LMT, true, 48.0, 100, At(2024, 3, 6)));
    TwoChartBook& book = listed.book;
    Window& window = listed.window;
    ASSERT_EQ(window.view.Model().RowCount(), 2);
    window.view.OnListClick(RowOf(window.view, 1003), 2);
    EXPECT_TRUE(book.opened.empty()) << "the active chart's order moved the charts";
    window.view.OnListClick(RowOf(window.view, 1002), 2);
    EXPECT_EQ(book.opened, std::vector<std::string>{"MSFT"});
    EXPECT_TRUE(IsSelected(book.account, "MSFT", 1002));
}

TEST(AccountFormView, ActivityRowsWithoutOrdersCannotBeEdited)
{
    ViewBook book;
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.AnswerCaption("Working on it", IDOK);
    Window window(book);
    window.view.TabButton(TAB_ACCOUNT_ACTIVITY)->click();
    ASSERT_EQ(window.view.Model().RowCount(), 1);
    window.view.OnListDblClick(0, 0);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Cannot edit deposits or loan yet.. Sorry.");
    EXPECT_EQ(window.view.BuildOrderMenu(0, 0), nullptr);
    EXPECT_TRUE(book.opened.empty());
}

TEST(AccountFormView, ClosedTradeOutsideTheTransactionsHasNoMenu)
{
    ViewBook book;
    book.Chart("IBM", 10.0);
    book.Add(fakes::FilledOrder(1000, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
    book.Add(fakes::FilledOrder(1001, "IBM", false, 11.0, 100, At(2024, 3, 3), At(2024, 3, 4, 10)));
    Window window(book);
    window.view.TabButton(TAB_CLOSED_ORDERS)->click();
    ASSERT_EQ(window.view.Model().RowCount(), 1);
    EXPECT_EQ(window.view.BuildOrderMenu(0, 0), nullptr);
    EXPECT_EQ(window.view.BuildOrderMenu(0, 9), nullptr);
    auto menu = window.view.BuildOrderMenu(0, 6);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(menu.get())[1], "Delete Order");
    // A double click anywhere opens the chart.
    window.view.OnListDblClick(0, 1);
    EXPECT_EQ(book.opened, std::vector<std::string>{"IBM"});
}

TEST(AccountFormView, FilterCommands)
{
    ViewBook book;
    book.gridSymbols = "IBM,MSFT,";
    Window window(book);
    auto menu = window.view.BuildFilterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(menu.get()),
              (std::vector<std::string>{"*Filter: View All", "Filter: Selected Chart Only"}));
    window.view.OnFilterSelectedChart();
    EXPECT_EQ(window.view.Model().FilterMode(), FILTER_SHOWING_ALL);
    book.activeSymbol = "MSFT";
    window.view.OnFilterSelectedChart();
    EXPECT_EQ(window.view.Model().FilterMode(), FILTER_SELECTED_CHART);
    EXPECT_EQ(window.view.Model().FilterSymbols(), "MSFT,");
    EXPECT_EQ(BandText(window.view.GroupBand(), 0), "Filter: Selected Chart Only");
    window.view.OnFilterViewAll();
    EXPECT_EQ(window.view.Model().FilterSymbols(), "IBM,MSFT,");

    // A reload on the Closed Orders tab leaves the filter.
    window.view.TabButton(TAB_CLOSED_ORDERS)->click();
    EXPECT_EQ(window.view.BuildFilterMenu(), nullptr);
    book.gridSymbols = "AAPL,";
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_RELOAD, nullptr);
    EXPECT_EQ(window.view.Model().FilterSymbols(), "IBM,MSFT,");
    window.view.TabButton(TAB_WORKING_ORDERS)->click();
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_RELOAD, nullptr);
    EXPECT_EQ(window.view.Model().FilterSymbols(), "AAPL,");
}

// A chart opened after the last reload (a new chart is made active before it
// has its cell in the grid): "Showing All" lists the grid's charts as they are
// when the list is filled, so its position is listed.
TEST(AccountFormView, ShowingAllListsTheGridAsItIsWhenTheListIsFilled)
{
    ViewBook book;
    book.Chart("IBM", 49.0);
    book.Chart("MSFT", 30.0);
    book.Add(fakes::FilledOrder(1000, "MSFT", true, 29.0, 10, At(2024, 3, 1), At(2024, 3, 2, 10)));
    Window window(book);
    book.gridSymbols = "IBM,";
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_RELOAD, nullptr);
    book.gridSymbols = "IBM,MSFT,";
    window.view.TabButton(TAB_OPEN_ORDERS)->click();
    ASSERT_EQ(window.view.Model().RowCount(), 1);
    EXPECT_EQ(window.view.Model().PositionRows()[0].symbol, "MSFT");
    EXPECT_EQ(window.view.Model().FilterSymbols(), "IBM,MSFT,");

    // The chart's deletion takes its rows off at the next fill.
    book.gridSymbols = "IBM,";
    window.view.OnUpdate(nullptr, HINT_ACCOUNT_CHANGED, nullptr);
    EXPECT_EQ(window.view.Model().RowCount(), 0);
}

// ---- Deposit and Withdraw ---------------------------------------------------------------------

namespace {

// A New York weekday at 15:00 before the computer's own date: in Sydney that
// moment is already the next morning, and the computer's calendar stands
// after the market's day too. A date taken from either is not the market's.
COleDateTime ServedWeekdayAfternoon()
{
    QDate day = QDate::currentDate().addDays(-1);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return COleDateTime(day.year(), day.month(), day.day(), 15, 0, 0);
}

// Days and times as text, so that a failure reads.
std::string DayText(const QDate& day)
{
    return day.toString(Qt::ISODate).toStdString();
}
std::string DayText(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d");
}
std::string TimeText(const COleDateTime& t)
{
    return t.Format("%Y-%m-%d %H:%M:%S");
}

// The dialog's answer: OK or Cancel with an amount, optionally on another day.
auto Answer(int result, double amount, std::optional<COleDateTime> day = std::nullopt)
{
    return [=](AccountDlgTransaction& dialog) {
        dialog.OnInitDialog();
        if (day)
            dialog.Calendar()->setSelectedDate(QDate(day->GetYear(), day->GetMonth(), day->GetDay()));
        dialog.AmountEdit()->setText(QString::number(amount));
        if (result == IDOK)
            dialog.accept();
        return result;
    };
}

} // namespace

TEST(AccountFormView, DepositOfNothingRecordsNothing)
{
    ViewBook book;
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    Window window(book);
    const int before = book.account.GetCashRecordCount();
    window.view.m_runTransaction = Answer(IDOK, 0.0);
    window.view.OnDeposit();
    window.view.m_runTransaction = Answer(IDCANCEL, 500.0);
    window.view.OnDeposit();
    EXPECT_EQ(book.account.GetCashRecordCount(), before);
    EXPECT_EQ(boxes.ShownCount(), 0u);

    window.view.m_runTransaction = Answer(IDOK, 500.0);
    window.view.OnDeposit();
    ASSERT_EQ(book.account.GetCashRecordCount(), before + 1);
    AccountTransaction record;
    ASSERT_TRUE(book.account.GetCashRecord(before, record));
    EXPECT_DOUBLE_EQ(record.GetAmount(), 500.0);
    EXPECT_EQ(record.GetDate(), At(2024, 3, 20));
}

// The Deposit and Withdraw buttons clicked in a book whose clock has no time
// yet, on a computer in Sydney: the real dialog opens on the market's day (the
// data server's clock, a New York weekday at 15:00), and confirmed with an
// amount it dates the ledger record at that day's midnight.
TEST(AccountFormView, DepositAndWithdrawOpenOnTheMarketsDayInSydney)
{
    const qrn::test::ScopedTimeZone sydney("Australia/Sydney");
    const COleDateTime served = ServedWeekdayAfternoon();
    const struct {
        const char* title;
        bool deposit;
        double recorded;
    } cases[] = {
        {"Deposit", true, 500.0},
        {"Withdraw", false, -500.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ViewBook book;
        book.host.now = COleDateTime(0.0);
        book.host.serverTime = served;
        Window window(book);
        QString title;
        QDate shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<AccountDlgTransaction*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            shown = dialog->Calendar()->selectedDate();
            dialog->AmountEdit()->selectAll();
            QTest::keyClicks(dialog->AmountEdit(), "500");
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "OK")
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        const int before = book.account.GetCashRecordCount();
        QTest::mouseClick(c.deposit ? window.view.DepositButton() : window.view.WithdrawButton(), Qt::LeftButton);
        EXPECT_EQ(title, c.title) << "the dialog did not open";
        EXPECT_EQ(DayText(shown), DayText(served));
        ASSERT_EQ(book.account.GetCashRecordCount(), before + 1);
        AccountTransaction record;
        ASSERT_TRUE(book.account.GetCashRecord(before, record));
        EXPECT_DOUBLE_EQ(record.GetAmount(), c.recorded);
        EXPECT_EQ(TimeText(record.GetDate()), DayText(served) + " 00:00:00");
    }
}

// Before the first playback step the book's clock has no usable time: the
// dialog starts on the active chart's last bar, or without a chart on the
// market's day (the data server's clock), and the deposit is stored on a real day.
TEST(AccountFormView, DepositBeforeTheClockHasATimeIsDatedOnARealDay)
{
    const COleDateTime invalid = [] {
        COleDateTime t;
        t.SetStatus(COleDateTime::invalid);
        return t;
    }();
    struct Case {
        const char* what;
        COleDateTime now;
        bool chart;
    };
    const Case cases[] = {
        {"invalid time, active chart", invalid, true},
        {"zero time, active chart", COleDateTime(0.0), true},
        {"invalid time, no chart", invalid, false},
    };
    for (const Case& c : cases) {
        ViewBook book;
        book.host.now = c.now;
        book.host.serverTime = At(2024, 5, 7, 15);
        if (c.chart)
            book.Chart("QRNB", 10.0);
        Window window(book);
        QDate shown;
        window.view.m_runTransaction = [&shown](AccountDlgTransaction& dialog) {
            dialog.OnInitDialog();
            shown = dialog.Calendar()->selectedDate();
            dialog.AmountEdit()->setText("500");
            dialog.accept();
            return IDOK;
        };
        const int before = book.account.GetCashRecordCount();
        window.view.OnDeposit();
        const QDate expected = c.chart ? QDate(2024, 3, 19) : QDate(2024, 5, 7);
        EXPECT_EQ(DayText(shown), DayText(expected)) << c.what;
        ASSERT_EQ(book.account.GetCashRecordCount(), before + 1) << c.what;
        AccountTransaction record;
        ASSERT_TRUE(book.account.GetCashRecord(before, record));
        EXPECT_TRUE(IsTransactionDate(record.GetDate())) << c.what;
        EXPECT_EQ(record.GetDate().GetYear(), shown.year()) << c.what;
        EXPECT_EQ(record.GetDate().GetDayOfYear(), shown.dayOfYear()) << c.what;
    }
}

// A date no transaction can have shows the market's day: the book's clock,
// or before it has a time the data server's clock, or without a book the
// system clock in New York time; never the computer's calendar, which in
// Sydney stands on the next day by a New York afternoon.
TEST(AccountDlgTransaction, ADateNoTransactionCanHaveShowsTheMarketsDay)
{
    const qrn::test::ScopedTimeZone sydney("Australia/Sydney");
    const COleDateTime served = ServedWeekdayAfternoon();
    // The system clock at the served moment.
    ManualClock clock(std::chrono::system_clock::from_time_t(ExchangeCalendar().SecondsAt(served)));
    ScopedService<IClock> installedClock(clock);
    const struct {
        const char* what;
        bool book;
        COleDateTime bookClock;
        COleDateTime expected;
    } cases[] = {
        {"the book's clock", true, At(2024, 3, 20, 16), At(2024, 3, 20)},
        {"a book whose clock has no time", true, COleDateTime(0.0), served},
        {"no book", false, COleDateTime(0.0), served},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ViewBook> book;
        if (c.book) {
            book.emplace();
            book->host.now = c.bookClock;
            book->host.serverTime = served;
        }
        AccountDlgTransaction dialog;
        dialog.m_date.SetStatus(COleDateTime::invalid);
        dialog.OnInitDialog();
        EXPECT_EQ(DayText(dialog.Calendar()->selectedDate()), DayText(c.expected));
        dialog.accept();
        EXPECT_EQ(TimeText(dialog.m_date), DayText(c.expected) + " 00:00:00");
    }
    EXPECT_FALSE(IsTransactionDate(COleDateTime(1899, 12, 30, 0, 0, 0)));
    EXPECT_TRUE(IsTransactionDate(COleDateTime(1900, 1, 1, 0, 0, 0)));
}

TEST(AccountFormView, WithdrawalRules)
{
    struct Case {
        const char* what;
        COleDateTime deposit;
        double amount;
        int result;
        const char* notice; // null: recorded
    };
    const Case cases[] = {
        {"before the first deposit", At(2024, 3, 21), 100.0, IDOK,
         "The withdrawal date is before the account's first deposit.\nThis transaction is canceled."},
        {"on the day of the first deposit", At(2024, 3, 20), 100.0, IDOK, nullptr},
        {"beyond the balance", At(2024, 3, 1), 2000.0, IDOK,
         "The withdrawal amount is greater than your\ncurrent balance. This transaction is canceled."},
        {"cancelled", At(2024, 3, 1), 100.0, IDCANCEL, ""},
    };
    for (const Case& c : cases) {
        ViewBook book;
        book.account.Reset(true);
        book.account.AddDeposit(c.deposit, 1000.0);
        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        if (c.notice && *c.notice)
            boxes.AnswerCaption("Withdrawal Notice", IDOK);
        Window window(book);
        window.view.m_runTransaction = Answer(c.result, c.amount);
        window.view.OnWithdraw();
        const bool recorded = c.notice == nullptr;
        EXPECT_EQ(book.account.GetCashRecordCount(), recorded ? 2 : 1) << c.what;
        if (c.notice && *c.notice) {
            ASSERT_EQ(boxes.ShownCount(), 1u) << c.what;
            EXPECT_EQ(boxes.Shown()[0].text, c.notice);
        } else {
            EXPECT_EQ(boxes.ShownCount(), 0u) << c.what;
        }
        if (recorded) {
            AccountTransaction record;
            ASSERT_TRUE(book.account.GetCashRecord(1, record));
            EXPECT_DOUBLE_EQ(record.GetAmount(), -100.0);
        }
    }
}

TEST(AccountFormView, WithdrawalWithoutDepositAlwaysNotifies)
{
    ViewBook book;
    book.account.Reset(true);
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.AnswerCaption("Withdrawal Notice", IDOK);
    Window window(book);
    window.view.m_runTransaction = Answer(IDCANCEL, 0.0);
    window.view.OnWithdraw();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(book.account.GetCashRecordCount(), 0);
}

TEST(AccountDlgTransaction, ReturnsTheDayAtMidnight)
{
    ViewBook book;
    AccountDlgTransaction dialog;
    dialog.m_isDeposit = false;
    dialog.m_date = COleDateTime(2020, 3, 10, 14, 30, 0);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Withdraw");
    EXPECT_EQ(dialog.AmountLabel()->text(), "Withdraw Amount");
    dialog.accept();
    EXPECT_EQ(dialog.m_date, COleDateTime(2020, 3, 10, 0, 0, 0));
}

TEST(AccountDlgTransaction, ChoosingADayStepsTheAccount)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    ViewBook book;
    book.account.AddDeposit(At(2020, 3, 12), 1000.0);
    AccountDlgTransaction dialog;
    dialog.m_date = At(2020, 3, 10);
    dialog.m_balance = 50000.0;
    dialog.m_amount = 1234.5;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), "Deposit");
    EXPECT_EQ(dialog.AmountEdit()->text(), "1234.50");
    EXPECT_EQ(dialog.BalanceText()->text(), "50000.00");
    dialog.Calendar()->setSelectedDate(QDate(2020, 3, 15));
    EXPECT_EQ(dialog.BalanceText()->text(), "51000.00");
    EXPECT_EQ(dialog.m_date, At(2020, 3, 15));
    dialog.reject();
    // The account stays where the last chosen day took it.
    EXPECT_EQ(book.account.GetStatistics().updated, At(2020, 3, 15));
    dialog.AmountEdit()->setText("250");
    EXPECT_DOUBLE_EQ(dialog.m_amount, 250.0);
    dialog.AmountEdit()->setText("");
    EXPECT_DOUBLE_EQ(dialog.m_amount, 0.0);
}
