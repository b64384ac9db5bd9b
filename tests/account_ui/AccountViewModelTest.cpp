/*
 * Checks the rows, cell texts and totals that AccountViewModel builds from an account, driven by a
 * fake host and fake charts instead of live data. A typical test makes a Book, gives it a chart,
 * adds orders, then passes Context() and the host's time to FillWorkingOrders, FillPositions or
 * FillList and reads the model back. FillList serves whichever tab SetTab chose last, so the tab
 * is set before it. Expected figures are worked out by hand from the prices and quantities in each
 * test. The last tests also cover static column tables, width dragging, symbol cutting and an
 * empty context.
 */
#include "account/Account.h"
#include "account_ui/AccountViewModel.h"
#include "tests/account/AccountFakes.h"
#include "tests/support/BookTimeCases.h"
#include "tests/support/PlainUserNumbers.h"

#include <gtest/gtest.h>

using fakes::At;

namespace {

// A book with one account, a host and its charts.
struct Book {
    fakes::FakeHost host;
    Account account;

    // The clock stands after both bars that Chart() makes (18 and 19 March), so the close of the
    // 19th is the current price unless a test moves the clock.
    Book() { host.now = At(2024, 3, 20, 16); }

    // The context points at this Book's account and host, so the Book must outlive it. Both times
    // are taken from host.now during the call; after moving the clock a test has to ask for a new
    // context.
    AccountViewContext Context()
    {
        AccountViewContext context;
        context.account = &account;
        context.host = &host;
        context.simulationTime = BookTime(host.now);
        context.playToDate = BookTime(host.now);
        return context;
    }

    // Adds a chart with two flat daily bars at the same close, so the current price is that close
    // and the day's change is 0. The returned reference is to the chart the model will read, which
    // lets a test alter its basis, factor or loaded flag afterwards.
    fakes::FakeChart& Chart(const std::string& symbol, double close, int digits = 2)
    {
        fakes::FakeChart& chart = host.AddChart(symbol);
        chart.priceDigits = digits;
        chart.SetDaily({{At(2024, 3, 18, 9, 30), close, close, close, close},
                        {At(2024, 3, 19, 9, 30), close, close, close, close}});
        return chart;
    }

    // Positions are derived from the orders, so they are rebuilt for the symbol after each order
    // goes in. Set the order up completely (terms, events, cancellation) before passing it, as the
    // rebuild happens here.
    void Add(const AccountOrder& order)
    {
        account.AddOrder(order);
        account.RebuildPositions(order.Symbol());
    }
};

// A filled EURUSD order with an account size of 100000 per unit of quantity: a move of 0.05 on a
// quantity of 1 is worth 0.05 x 100000 = 5000 dollars.
AccountOrder ForexFill(int id, bool buy, double price, int quantity)
{
    AccountOrder order = fakes::FilledOrder(id, "EURUSD", buy, price, quantity, At(2024, 3, 1), At(2024, 3, 2, 10));
    order.SetForexTerms(100000, 100);
    return order;
}

} // namespace

// The two sells leave 400 short, more than the working buy of 300 can close. Taking the later sell
// first gives 4 x 200 + 2 x 100 = 1000; the earlier one first would give 2 x 200 + 4 x 100 = 800,
// so the figure shows which order of matching was used.
TEST(AccountViewModel, WorkingBuyTakesPotentialFromTheLaterSellFirst)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    Book book;
    book.Chart("IBM", 49.0);
    book.Add(fakes::FilledOrder(1000, "IBM", false, 50.0, 200, At(2024, 3, 1), At(2024, 3, 2, 10)));
    book.Add(fakes::FilledOrder(1001, "IBM", false, 52.0, 200, At(2024, 3, 3), At(2024, 3, 4, 10)));
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));

    AccountViewModel model;
    model.FillWorkingOrders(book.Context(), book.host.now);
    ASSERT_EQ(model.WorkingRows().size(), 1u);
    const OrderRow& row = model.WorkingRows()[0];
    EXPECT_EQ(row.orderId, 1002);
    EXPECT_EQ(row.quantity, 300);
    EXPECT_DOUBLE_EQ(row.current, 49.0);
    // 200 from the later sell at 52, then 100 from the earlier one at 50.
    EXPECT_DOUBLE_EQ(row.plPotential, (52.0 - 48.0) * 200 + (50.0 - 48.0) * 100);
    // No SetTab call comes before this, yet the cells and totals are those of the Working Orders
    // tab, the one a new model answers for.
    EXPECT_EQ(model.CellText(0, 6), "$ 1000.00");
    EXPECT_EQ(model.CellText(0, 7), "Local Order");
    EXPECT_EQ(model.CellText(0, 2), "BUY");
    ASSERT_EQ(model.Totals().size(), 1u);
}

// Both orders are sells, so the working one has no opposite fill to close and its potential is 0.
// Matching it against the 200 sold at 50 would have given (50 - 55) x 200 = -1000.
TEST(AccountViewModel, SameSidePositionCountsAgainstTheWorkingQuantity)
{
    Book book;
    book.Chart("IBM", 49.0);
    book.Add(fakes::FilledOrder(1000, "IBM", false, 50.0, 200, At(2024, 3, 1), At(2024, 3, 2, 10)));
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, false, 55.0, 300, At(2024, 3, 5)));
    AccountViewModel model;
    model.FillWorkingOrders(book.Context(), book.host.now);
    ASSERT_EQ(model.WorkingRows().size(), 1u);
    EXPECT_DOUBLE_EQ(model.WorkingRows()[0].plPotential, 0.0);
}

TEST(AccountViewModel, AnOrderTheChartShowsCancelledIsNoWorkingOrder)
{
    Book book;
    book.Chart("IBM", 49.0);
    AccountOrder ended = fakes::MakeOrder(1001, "IBM", ORDER_LMT, true, 48.0, 100, At(2024, 3, 5));
    // The flag and the date go together: the order ended on 6 March, before the book's clock of 20
    // March. Order 1002 differs in its price and in not being cancelled, and its row shows that
    // the list is not simply empty.
    ended.SetCancelled(true);
    ended.SetCancelDate(At(2024, 3, 6, 10));
    book.Add(ended);
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 47.0, 100, At(2024, 3, 5)));
    AccountViewModel model;
    model.FillWorkingOrders(book.Context(), book.host.now);
    ASSERT_EQ(model.WorkingRows().size(), 1u);
    EXPECT_EQ(model.WorkingRows()[0].orderId, 1002);
}

TEST(AccountViewModel, AnOrderCancelledBeforeItFilledIsListedAmongTheClosedOnes)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    // Stocks (mode 0) and forex (mode 1) lay the closed list out differently, so the cell that
    // reads "Cancelled" and the number of cells after it depend on the mode.
    struct Case {
        int mode;
        int cancelledColumn;  // the closing price's
        int columns;
    };
    for (const Case c : {Case{0, 7, 13}, Case{1, 6, 11}}) {
        Book book;
        book.host.mode = c.mode;
        book.Chart("IBM", 10.0);
        book.Add(fakes::FilledOrder(1000, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
        book.Add(fakes::FilledOrder(1001, "IBM", false, 11.0, 100, At(2024, 3, 3), At(2024, 3, 4, 10)));
        AccountOrder ended = fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 9.5, 200, At(2024, 3, 5, 11));
        ended.SetGTC(false);
        ended.SetCancelled(true);
        ended.SetCancelDate(At(2024, 3, 6, 10));
        book.Add(ended);
        // Still working, so it belongs to neither kind of closed row. The count of 2 below is the
        // trade 1000/1001 plus the cancelled order 1002.
        book.Add(fakes::MakeOrder(1003, "IBM", ORDER_LMT, true, 9.0, 100, At(2024, 3, 5)));
        AccountViewModel model;
        model.SetTab(TAB_CLOSED_ORDERS);
        model.FillList(book.Context(), book.host.now);
        ASSERT_EQ(model.RowCount(), 2) << c.mode;
        // The trade closed on 4 March is row 0 and the order cancelled on 6 March follows it as
        // row 1. With no closing fill to name, the row carries the order's own id as both its
        // opening and closing id, and the cancel date as its close date.
        const ClosedTradeRow& row = model.ClosedRows()[1];
        EXPECT_TRUE(row.cancelled);
        EXPECT_EQ(row.openId, 1002);
        EXPECT_EQ(row.closeId, 1002);
        EXPECT_EQ(row.quantity, 200);
        EXPECT_DOUBLE_EQ(row.openPrice, 9.5);
        EXPECT_EQ(row.openDate, At(2024, 3, 5, 11));
        EXPECT_EQ(row.closeDate, At(2024, 3, 6, 10));
        EXPECT_EQ(model.CellText(1, 0), "IBM");
        EXPECT_EQ(model.CellText(1, 1), "200");
        EXPECT_EQ(model.CellText(1, 3), "$ 9.50");
        EXPECT_EQ(model.CellText(1, c.cancelledColumn), "Cancelled") << c.mode;
        // Nothing was closed, so the cells after the word stay blank instead of showing a price or
        // gain of 0.
        for (int column = c.cancelledColumn + 1; column < c.columns; ++column)
            EXPECT_EQ(model.CellText(1, column), "") << c.mode << " " << column;
        // Either transaction group addresses the order.
        EXPECT_EQ(model.ResolveCell(1, 2, CellPurpose::Select).id, 1002);
        EXPECT_EQ(model.ResolveCell(1, c.cancelledColumn - 1, CellPurpose::Select).id, 1002);
        // The totals are the closed trade's alone.
        EXPECT_EQ(model.Totals()[2], "$ 100.00") << c.mode;
    }
}

// A working order rescaled for a split, once or twice, is listed at its new
// price and quantity with the date and time it was placed (or last moved)
// at, not the split's day.
TEST(AccountViewModel, AWorkingOrderKeepsItsPlacementDateThroughSplits)
{
    Book book;
    book.Chart("IBM", 20.0);
    AccountOrder order = fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 47.0, 100, At(2024, 3, 5, 10, 15));
    // A placement event moves the order's date as well as its price, so 6 March 11:20 replaces 5
    // March 10:15 as the date the row must show. The split events after it change price and
    // quantity only: 46 x 100, 23 x 200 and 11.5 x 400 are all 4600.
    order.AddEvent(OrderEvent(At(2024, 3, 6, 11, 20), 46.0, 100, ORDER_EVENT_PLACEMENT));  // moved
    order.AddEvent(OrderEvent(At(2024, 3, 11), 23.0, 200, ORDER_EVENT_SPLIT));
    order.AddEvent(OrderEvent(At(2024, 3, 18), 11.5, 400, ORDER_EVENT_SPLIT));
    book.Add(order);
    // The first moment lies between the two splits and the second after both, so one order must
    // give different figures by the time asked for. On 12 March the chart has no bar yet, and the
    // row is listed all the same.
    const struct {
        COleDateTime at;
        double price;
        int quantity;
    } cases[] = {{At(2024, 3, 12, 16), 23.0, 200}, {At(2024, 3, 20, 16), 11.5, 400}};
    for (const auto& c : cases) {
        // Set before Context() is called, since the context takes its times from the host's clock
        // at that point.
        book.host.now = c.at;
        AccountViewModel model;
        model.FillWorkingOrders(book.Context(), book.host.now);
        ASSERT_EQ(model.WorkingRows().size(), 1u);
        const OrderRow& row = model.WorkingRows()[0];
        EXPECT_EQ(row.date, At(2024, 3, 6, 11, 20)) << row.date.Format("%Y-%m-%d %H:%M");
        EXPECT_DOUBLE_EQ(row.price, c.price);
        EXPECT_EQ(row.quantity, c.quantity);
    }
}

TEST(AccountViewModel, SymbolWithoutDataGetsNoWorkingOrPositionRows)
{
    Book book;
    // A chart that exists but is not loaded hides the symbol's rows in both lists. This differs
    // from a symbol with no chart at all, whose position is still listed with its cost; see
    // PositionWithoutChartShowsItsCostOnly.
    book.Chart("IBM", 49.0).loaded = false;
    book.Add(fakes::FilledOrder(1000, "IBM", true, 50.0, 200, At(2024, 3, 1), At(2024, 3, 2, 10)));
    book.Add(fakes::MakeOrder(1002, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
    AccountViewModel model;
    model.FillWorkingOrders(book.Context(), book.host.now);
    EXPECT_TRUE(model.WorkingRows().empty());
    model.FillPositions(book.Context(), book.host.now);
    EXPECT_TRUE(model.PositionRows().empty());
}

// A long position is valued at the bid and a short one at the ask, while the basis says which of
// the prices the chart's close is. With a spread of 3, or 0.0003, and a close of 1.2345: on an ask
// basis a buy shows 1.2345 - 0.0003 = 1.2342, on a mid basis each side moves by half, 0.00015, and
// on a bid basis a sell shows 1.2345 + 0.0003 = 1.2348.
TEST(AccountViewModel, ForexCurrentFollowsThePriceBasis)
{
    struct Case {
        int basis;
        bool buy;
        double current;
    };
    const Case cases[] = {
        {FX_BASIS_ASK, true, 1.2342}, {FX_BASIS_ASK, false, 1.2345},
        {FX_BASIS_MID, true, 1.23435}, {FX_BASIS_MID, false, 1.23465},
        {FX_BASIS_BID, true, 1.2345}, {FX_BASIS_BID, false, 1.2348},
    };
    for (const Case& c : cases) {
        Book book;
        book.host.mode = 1;
        book.host.spreads["EURUSD"] = 3;
        // Five digits are needed here: the mid basis gives 1.23435 and 1.23465, and the current
        // price is cut to the chart's digits.
        book.Chart("EURUSD", 1.2345, 5).basis = c.basis;
        book.Add(ForexFill(1000, c.buy, 1.2300, 1));
        AccountViewModel model;
        model.FillPositions(book.Context(), book.host.now);
        ASSERT_EQ(model.PositionRows().size(), 1u);
        EXPECT_NEAR(model.PositionRows()[0].current, c.current, 1e-9) << c.basis << " " << c.buy;
    }
}

TEST(AccountViewModel, SpreadOfYenPairsIsInHundredths)
{
    fakes::FakeHost host;
    host.spreads["USDJPY"] = 3;
    host.spreads["EURUSD"] = 3;
    EXPECT_DOUBLE_EQ(figures::SpreadOf(host, "USDJPY"), 0.03);
    EXPECT_DOUBLE_EQ(figures::SpreadOf(host, "EURUSD"), 0.0003);
}

// The price is cut, not rounded: 1.234567 at five digits is 1.23456, where rounding would give
// 1.23457.
TEST(AccountViewModel, CurrentPriceIsCutToTheChartDigits)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    Book book;
    book.Chart("EURUSD", 1.234567, 5);
    book.Add(fakes::FilledOrder(1000, "EURUSD", true, 1.2, 10, At(2024, 3, 1), At(2024, 3, 2, 10)));
    AccountViewModel model;
    model.FillPositions(book.Context(), book.host.now);
    ASSERT_EQ(model.PositionRows().size(), 1u);
    EXPECT_DOUBLE_EQ(model.PositionRows()[0].current, 1.23456);
    // A price whose binary form lies just under its decimal keeps its last digit.
    Book other;
    other.Chart("IBM", 10.2, 2);
    other.Add(fakes::FilledOrder(1000, "IBM", true, 10.0, 10, At(2024, 3, 1), At(2024, 3, 2, 10)));
    // The same model now takes a second book. Its fill replaces the EURUSD row, so row 0 is the
    // IBM position, and the tab must be Open Orders for CellText to read a position's columns.
    model.SetTab(TAB_OPEN_ORDERS);
    model.FillPositions(other.Context(), other.host.now);
    EXPECT_EQ(model.CellText(0, 5), "$ 10.20");
}

TEST(AccountViewModel, StockPositionFiguresAndTotals)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    Book book;
    fakes::FakeChart& chart = book.Chart("IBM", 0);
    // Replaces the flat bars from Chart() with a previous close of 20 and a current one of 25, so
    // that the day's change is not 0.
    chart.SetDaily({{At(2024, 3, 18, 9, 30), 20, 20, 20, 20}, {At(2024, 3, 19, 9, 30), 25, 25, 25, 25}});
    book.Add(fakes::FilledOrder(1000, "IBM", true, 22.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10), 10.0));
    // Margin terms do not reduce the cost shown for a stock position: it stays at the full 22 x
    // 100 = 2200 below.
    book.account.SetMarginTerms(true, 0.5);
    AccountViewModel model;
    model.SetTab(TAB_OPEN_ORDERS);
    model.FillList(book.Context(), book.host.now);
    ASSERT_EQ(model.PositionRows().size(), 1u);
    const PositionRow& row = model.PositionRows()[0];
    // The change is 25 - 20 = 5, and its percentage is taken of the current price, 5 / 25 = 20%,
    // not of the previous close, which would give 25%. The gain is (25 - 22) x 100 less the fee of
    // 10, or 290, and 290 / 2200 gives the 13.18% in column 12.
    EXPECT_DOUBLE_EQ(row.change, 5.0);
    EXPECT_DOUBLE_EQ(row.changePercent, 20.0);
    EXPECT_DOUBLE_EQ(row.changeTotal, 500.0);
    EXPECT_DOUBLE_EQ(row.gain, 290.0);
    EXPECT_DOUBLE_EQ(row.cost, 2200.0);
    EXPECT_DOUBLE_EQ(row.marketValue, 2500.0);
    EXPECT_EQ(model.CellText(0, 12), "13.18%");
    ASSERT_EQ(model.Totals().size(), 8u);
    EXPECT_EQ(model.Totals()[0], "");
    EXPECT_EQ(model.Totals()[1], "$ 500.00");
    EXPECT_EQ(model.Totals()[4], "$ 2200.00");
    EXPECT_EQ(model.Totals()[5], "$ 290.00");
    EXPECT_EQ(model.Totals()[7], "$ 2500.00");

    // A filter naming a symbol without positions empties every total.
    model.SetFilterSymbols("MSFT,");
    model.FillList(book.Context(), book.host.now);
    EXPECT_EQ(model.RowCount(), 0);
    // The totals are blank, not "$ 0.00", so an empty list can be told from one whose figures add
    // up to 0.
    for (const std::string& total : model.Totals())
        EXPECT_EQ(total, "");
}

// Without a chart there is no price to value the 100 shares at. The gain is then 0, not a loss of
// the whole 2200, and prices fall back to two digits.
TEST(AccountViewModel, PositionWithoutChartShowsItsCostOnly)
{
    Book book;
    book.Add(fakes::FilledOrder(1000, "IBM", true, 22.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
    AccountViewModel model;
    model.FillPositions(book.Context(), book.host.now);
    ASSERT_EQ(model.PositionRows().size(), 1u);
    EXPECT_EQ(model.PositionRows()[0].digits, 2);
    EXPECT_DOUBLE_EQ(model.PositionRows()[0].cost, 2200.0);
    EXPECT_DOUBLE_EQ(model.PositionRows()[0].gain, 0.0);
}

// Used margin is a fixed sum per unit of quantity, picked by the account size and not by the
// price. At a quantity of 3, size 10000 costs 3 x 50 = 150 and size 10001 costs 3 x 1000 = 3000,
// so the two sizes test both sides of the limit.
TEST(AccountViewModel, ForexUsedMarginByLotSize)
{
    for (int size : {10000, 10001}) {
        Book book;
        book.host.mode = 1;
        book.Chart("EURUSD", 1.25, 5);
        AccountOrder order = ForexFill(1000, true, 1.2, 3);
        order.SetForexTerms(size, 100);
        book.Add(order);
        AccountViewModel model;
        model.FillPositions(book.Context(), book.host.now);
        ASSERT_EQ(model.PositionRows().size(), 1u);
        EXPECT_DOUBLE_EQ(model.PositionRows()[0].cost, size <= 10000 ? 150.0 : 3000.0);
    }
}

// A daily factor of -1 means that none is known. Used as a multiplier it would turn the gain of
// (1.25 - 1.20) x 100000 = 5000 into a loss of 5000.
TEST(AccountViewModel, MissingDailyFactorNeverTurnsFiguresAround)
{
    Book book;
    book.host.mode = 1;
    book.Chart("EURUSD", 1.25, 5).dailyFactor = -1.0;
    book.Add(ForexFill(1000, true, 1.2, 1));
    AccountViewModel model;
    model.FillPositions(book.Context(), book.host.now);
    ASSERT_EQ(model.PositionRows().size(), 1u);
    // A pair quoted in dollars converts at 1.
    EXPECT_NEAR(model.PositionRows()[0].gain, 0.05 * 100000, 1e-6);
}

// Both trades cost 1000: 100 shares from 10 to 11 gain 100, or 10%, and 10 shares from 100 to 150
// gain 500, or 50%. The average is (10 + 50) / 2 = 30%, the gains add up to 600 and the costs to
// 2000.
TEST(AccountViewModel, ClosedTradesAverageIsAPlainMean)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    Book book;
    book.Chart("IBM", 10.0);
    book.Add(fakes::FilledOrder(1000, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
    book.Add(fakes::FilledOrder(1001, "IBM", false, 11.0, 100, At(2024, 3, 3), At(2024, 3, 4, 10)));
    book.Add(fakes::FilledOrder(1002, "IBM", true, 100.0, 10, At(2024, 3, 5), At(2024, 3, 6, 10)));
    book.Add(fakes::FilledOrder(1003, "IBM", false, 150.0, 10, At(2024, 3, 7), At(2024, 3, 8, 10)));
    AccountViewModel model;
    model.SetTab(TAB_CLOSED_ORDERS);
    model.FillList(book.Context(), book.host.now);
    ASSERT_EQ(model.ClosedRows().size(), 2u);
    EXPECT_DOUBLE_EQ(model.ClosedRows()[0].gainPercent, 10.0);
    EXPECT_DOUBLE_EQ(model.ClosedRows()[1].gainPercent, 50.0);
    ASSERT_EQ(model.Totals().size(), 5u);
    EXPECT_EQ(model.Totals()[1], "30.00%");
    EXPECT_EQ(model.Totals()[2], "$ 600.00");
    EXPECT_EQ(model.Totals()[4], "$ 2000.00");
    EXPECT_EQ(model.CellText(0, 5), "BUY");
    EXPECT_EQ(model.CellText(0, 4), "$ 1000.00");
    EXPECT_EQ(model.CellText(0, 12), "$ 100.00");
    EXPECT_EQ(model.GroupBandFirstText(), "");
}

// In stocks, columns 2 to 5 belong to the opening order and 6 to 8 to the closing one. In forex,
// column 4 is the opening order's and 5 and 6 are the closing one's.
TEST(AccountViewModel, ClosedTradeCellsAddressTheirTransaction)
{
    AccountViewModel model;
    Book book;
    book.Chart("IBM", 10.0);
    book.Add(fakes::FilledOrder(1000, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
    book.Add(fakes::FilledOrder(1001, "IBM", false, 11.0, 100, At(2024, 3, 3), At(2024, 3, 4, 10)));
    struct Case {
        int mode, column;
        // The ids expected for the two purposes. Outside the transaction groups a selection finds
        // no order (-1), while opening the chart falls back to the opening order, 1000.
        int select, open;
    };
    const Case cases[] = {
        {0, 0, -1, 1000}, {0, 1, -1, 1000}, {0, 2, 1000, 1000}, {0, 5, 1000, 1000}, {0, 6, 1001, 1001},
        {0, 8, 1001, 1001}, {0, 9, -1, 1000}, {0, 12, -1, 1000},
        {1, 4, 1000, 1000}, {1, 5, 1001, 1001}, {1, 6, 1001, 1001}, {1, 7, -1, 1000},
    };
    for (const Case& c : cases) {
        // One model and book serve all the cases, so the mode is changed first and the list filled
        // again. IsOutsideTransactionGroups is given a column but no mode, and must therefore be
        // asked after the fill for that mode.
        book.host.mode = c.mode;
        model.SetTab(TAB_CLOSED_ORDERS);
        model.FillList(book.Context(), book.host.now);
        ASSERT_EQ(model.RowCount(), 1);
        EXPECT_EQ(model.ResolveCell(0, c.column, CellPurpose::Select).id, c.select) << c.mode << " " << c.column;
        EXPECT_EQ(model.ResolveCell(0, c.column, CellPurpose::OpenChart).id, c.open) << c.mode << " " << c.column;
        EXPECT_EQ(model.IsOutsideTransactionGroups(c.column), c.select == -1);
    }
    // The list has one row, so row 1 is past its end and resolves to no order.
    EXPECT_EQ(model.ResolveCell(1, 2, CellPurpose::Select).id, -1);
}

// The buy is added after both deposits but filled on 2 March, ahead of them, so it must come out
// as row 1. The opening deposit of 50000 is row 0, with a blank date cell.
TEST(AccountViewModel, ActivityRowsAreSortedAndTheOpeningDepositHasNoDate)
{
    // Money as the plain locale writes it.
    const qrn::test::PlainUserNumbers plainMoney;
    Book book;
    book.account.Reset(false);
    book.Chart("IBM", 12.0);
    book.account.AddDeposit(At(2024, 3, 10), 1000.0);
    book.account.AddDeposit(At(2024, 3, 11), 0.0);
    book.Add(fakes::FilledOrder(1000, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10), 5.0));
    AccountViewModel model;
    model.SetTab(TAB_ACCOUNT_ACTIVITY);
    model.FillList(book.Context(), book.host.now);
    ASSERT_EQ(model.RowCount(), 4);
    EXPECT_EQ(model.CellText(0, 1), "");
    EXPECT_EQ(model.CellText(0, 2), "Credit");
    EXPECT_EQ(model.CellText(0, 6), "$ 50000.00");
    EXPECT_EQ(model.CellText(1, 2), "Buy");
    EXPECT_EQ(model.CellText(1, 0), "IBM");
    // The fee is part of the debit: 10 x 100 + 5 = 1005. The shares held are valued at the chart's
    // close, 12 x 100 = 1200.
    EXPECT_EQ(model.ActivityRows()[1].debit, 1005.0);
    EXPECT_EQ(model.CellText(1, 7), "$ 1200.00");
    EXPECT_EQ(model.CellText(2, 2), "Credit");
    // A cash record of 0 is a debit of nothing.
    EXPECT_EQ(model.CellText(3, 2), "Debit");
    EXPECT_EQ(model.CellText(3, 6), "$ 0.00");
    EXPECT_FALSE(model.CellText(3, 1).empty());
    ASSERT_EQ(model.Totals().size(), 6u);
    EXPECT_EQ(model.Totals()[1], "$ 5.00");
    // The cash left is 50000 + 1000 - 1005 = 49995; the record of 0 adds nothing.
    EXPECT_EQ(model.Totals()[2], "$ 49995.00");
    EXPECT_EQ(model.Totals()[3], "$ 1200.00");
    // In this list a trade's row selects its order even from column 0, unlike a closed trade,
    // whose column 0 selects nothing. A deposit has no order behind it, so it gives -1.
    EXPECT_EQ(model.ResolveCell(1, 0, CellPurpose::Select).id, 1000);
    EXPECT_EQ(model.ResolveCell(0, 0, CellPurpose::Select).id, -1);
}

// Selling 30 of the 100 shares splits the buy into a closed part of 30 and an open part of 70. The
// activity list must join them again: one row with a quantity of 100 and the fee of 7 counted
// once, not once per part.
TEST(AccountViewModel, PartsOfOneOrderMakeOneActivityRow)
{
    Book book;
    book.Chart("IBM", 12.0);
    book.Add(fakes::FilledOrder(1000, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10), 7.0));
    book.Add(fakes::FilledOrder(1001, "IBM", false, 11.0, 30, At(2024, 3, 3), At(2024, 3, 4, 10)));
    AccountViewModel model;
    model.SetTab(TAB_ACCOUNT_ACTIVITY);
    model.FillList(book.Context(), book.host.now);
    int buys = 0;
    for (const ActivityRow& row : model.ActivityRows()) {
        if (row.orderId != 1000)
            continue;
        ++buys;
        EXPECT_EQ(row.quantity, 100);
        EXPECT_DOUBLE_EQ(row.fees, 7.0);
    }
    EXPECT_EQ(buys, 1);
}

// A chart without bars has no market price: a row values what it holds as
// it does without a chart, never at the chart's "no bar" (-1), and the
// Working Orders list leaves its Current cell blank. The P/L Potential needs
// no market price: in stocks it is the opposite fills against the working
// price times the quantities, and shows; in forex it is money by the day's
// factor, known for a pair quoted in dollars (1) and blank for any other
// until a daily bar gives it. The working order buys 300 at 1.00.
TEST(AccountViewModel, AChartWithoutBarsGivesNoMarketPrice)
{
    const qrn::test::PlainUserNumbers plainMoney;
    // Like ForexFill, but with the symbol as a parameter, so that a pair not quoted in dollars can
    // be tried. The quantity of 2, not the working order's 300, limits the potential.
    const auto forex = [](const char* symbol, bool buy, double price) {
        AccountOrder order = fakes::FilledOrder(1000, symbol, buy, price, 2, At(2024, 3, 1), At(2024, 3, 2, 10));
        order.SetForexTerms(100000, 100);
        return order;
    };
    const struct {
        const char* what;
        int mode;
        AccountOrder order;
        // The text expected in column 6. "$ 0.00" is a known potential of nothing, as for a fill
        // on the same side as the working buy; an empty text means that the amount cannot be
        // known.
        const char* potential;
    } cases[] = {
        {"stock buy", 0, fakes::FilledOrder(1000, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)), "$ 0.00"},
        // (10.00 - 1.00) x 100
        {"stock sell", 0, fakes::FilledOrder(1000, "IBM", false, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)),
         "$ 900.00"},
        {"forex buy", 1, ForexFill(1000, true, 1.2345, 2), "$ 0.00"},
        // (1.2345 - 1.0000) x factor 1 x account size 100000 x 2
        {"forex sell quoted in dollars", 1, forex("EURUSD", false, 1.2345), "$ 46900.00"},
        {"forex sell quoted in yen", 1, forex("USDJPY", false, 1.2345), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Book book;
        book.host.mode = c.mode;
        // Added through the host, not through Book's Chart(), which would give the chart two bars.
        fakes::FakeChart& chart = book.host.AddChart(c.order.Symbol());
        chart.priceDigits = c.mode == 1 ? 4 : 2;
        chart.SetDaily({});
        chart.dailyFactor = -1.0;  // no daily bar
        book.Add(c.order);
        book.Add(fakes::MakeOrder(1001, c.order.Symbol(), ORDER_LMT, true, 1.0, 300, At(2024, 3, 5)));

        AccountViewModel model;
        model.FillWorkingOrders(book.Context(), book.host.now);
        ASSERT_EQ(model.WorkingRows().size(), 1u);
        EXPECT_DOUBLE_EQ(model.WorkingRows()[0].current, 0.0);
        // A minus sign here would mean that the chart's -1 had been shown as a price.
        EXPECT_EQ(model.CellText(0, 5).find('-'), std::string::npos) << model.CellText(0, 5);
        EXPECT_EQ(model.CellText(0, 5), "") << "a current price of a chart without bars";
        EXPECT_EQ(model.CellText(0, 6), c.potential);
        // The order's own price needs no bar, so it is shown, written with the chart's digits:
        // four in forex, two in stocks.
        EXPECT_EQ(model.CellText(0, 4), c.mode == 1 ? "$ 1.0000" : "$ 1.00") << "the order's own rate";

        model.SetTab(TAB_ACCOUNT_ACTIVITY);
        model.FillList(book.Context(), book.host.now);
        // Without this flag the checks in the loop would pass unnoticed if the list had no row for
        // order 1000.
        bool seen = false;
        for (const ActivityRow& row : model.ActivityRows()) {
            if (row.orderId != 1000)
                continue;
            seen = true;
            EXPECT_DOUBLE_EQ(row.holding, 0.0);
            EXPECT_DOUBLE_EQ(row.margin, 0.0);
        }
        EXPECT_TRUE(seen);
    }
}

// A forex chart whose bars start after the book's time gives no day's factor
// there: a pair not quoted in dollars leaves its potential blank, where a
// factor of 0 would have shown a potential of 0.00; once the factor is known
// the potential shows it.
TEST(AccountViewModel, AForexPotentialWaitsForTheDaysFactor)
{
    const qrn::test::PlainUserNumbers plainMoney;
    Book book;
    book.host.mode = 1;
    // Unlike in the test above, this chart has bars and so a current price; only the day's factor
    // is unknown. That is why Current is filled in while the potential stays blank.
    fakes::FakeChart& chart = book.Chart("USDJPY", 1.25, 4);
    chart.dailyFactor = -1.0;
    AccountOrder sold = fakes::FilledOrder(1000, "USDJPY", false, 1.2345, 2, At(2024, 3, 1), At(2024, 3, 2, 10));
    sold.SetForexTerms(100000, 100);
    book.Add(sold);
    book.Add(fakes::MakeOrder(1001, "USDJPY", ORDER_LMT, true, 1.0, 300, At(2024, 3, 5)));
    AccountViewModel model;
    model.FillWorkingOrders(book.Context(), book.host.now);
    ASSERT_EQ(model.WorkingRows().size(), 1u);
    EXPECT_EQ(model.CellText(0, 5), "$ 1.2500") << "the chart's close";
    EXPECT_EQ(model.CellText(0, 6), "") << "a potential without the day's factor";

    // The chart belongs to the host and is held here by reference, so the new factor reaches the
    // model on the next fill. The rows keep the figures of the fill that made them, so they have
    // to be built again.
    chart.dailyFactor = 0.5;
    model.FillWorkingOrders(book.Context(), book.host.now);
    ASSERT_EQ(model.WorkingRows().size(), 1u);
    // (1.2345 - 1.0000) x 0.5 x 100000 x 2
    EXPECT_EQ(model.CellText(0, 6), "$ 23450.00");
}

// An activity row not dated yet stands at the book's clock, the market's now
// in New York time, never at the computer's; with no book open at 1970-01-01.
TEST(AccountViewModel, AnActivityRowNotDatedYetStandsAtTheBooksClock)
{
    {
        // ActivityRow() is given no clock, so its date comes from shared state that lasts as long
        // as the book. The inner braces end the Book before the second check; a Book still alive
        // there would give its own time again.
        Book book;
        EXPECT_EQ(ActivityRow().date.Format("%Y-%m-%d %H:%M:%S"), "2024-03-20 16:00:00");
    }
    EXPECT_EQ(ActivityRow().date.Format("%Y-%m-%d %H:%M:%S"), "1970-01-01 00:00:00");
}

// These tables are static and need no filled model. The band counts for the totals (5 for closed,
// 8 for open, 6 for activity) are the sizes Totals() has after a fill in the tests above, so a
// change to one must be made to the other.
TEST(AccountViewModel, ColumnsAndBandsPerTabAndMode)
{
    EXPECT_EQ(AccountViewModel::Columns(TAB_WORKING_ORDERS, 0).size(), 8u);
    EXPECT_EQ(AccountViewModel::Columns(TAB_OPEN_ORDERS, 0).size(), 14u);
    EXPECT_EQ(AccountViewModel::Columns(TAB_CLOSED_ORDERS, 0).size(), 13u);
    EXPECT_EQ(AccountViewModel::Columns(TAB_CLOSED_ORDERS, 1).size(), 11u);
    EXPECT_EQ(AccountViewModel::Columns(TAB_ACCOUNT_ACTIVITY, 1).size(), 10u);
    EXPECT_STREQ(AccountViewModel::Columns(TAB_OPEN_ORDERS, 1)[9].title, "Fees / Interest");
    EXPECT_STREQ(AccountViewModel::Columns(TAB_OPEN_ORDERS, 1)[10].title, "Used Margin");
    EXPECT_STREQ(AccountViewModel::Columns(TAB_OPEN_ORDERS, 0)[9].title, "Fees");
    EXPECT_STREQ(AccountViewModel::Columns(TAB_OPEN_ORDERS, 0)[10].title, "Price Paid");
    EXPECT_EQ(AccountViewModel::GroupBand(TAB_ACCOUNT_ACTIVITY, 1, 2)[2].text, "Open Profit");
    EXPECT_EQ(AccountViewModel::GroupBand(TAB_ACCOUNT_ACTIVITY, 0, 2)[2].text, "Holdings");
    EXPECT_EQ(AccountViewModel::GroupBand(TAB_OPEN_ORDERS, 0, 2)[0].text, "Filter: Showing All");
    EXPECT_EQ(AccountViewModel::GroupBand(TAB_WORKING_ORDERS, 0, 1)[0].text, "Filter: Selected Chart Only");
    // The third argument is the filter: 2 shows all and 1 the selected chart. An unknown value
    // such as 7 leaves the text after "Filter: " empty.
    EXPECT_EQ(AccountViewModel::GroupBand(TAB_WORKING_ORDERS, 0, 7)[0].text, "Filter: ");

    const auto stocks = AccountViewModel::TotalsBand(TAB_CLOSED_ORDERS, 0);
    ASSERT_EQ(stocks.size(), 5u);
    // A totals band spans the columns from first to last, both counted from 0. The last band ends
    // on the final column in either mode: 12 of 13 in stocks, 10 of 11 in forex.
    EXPECT_EQ(stocks[1].first, 9);
    EXPECT_EQ(stocks[4].last, 12);
    const auto forex = AccountViewModel::TotalsBand(TAB_CLOSED_ORDERS, 1);
    ASSERT_EQ(forex.size(), 5u);
    EXPECT_EQ(forex[1].first, 7);
    EXPECT_EQ(forex[4].last, 10);
    EXPECT_EQ(AccountViewModel::TotalsBand(TAB_OPEN_ORDERS, 0).size(), 8u);
    EXPECT_EQ(AccountViewModel::TotalsBand(TAB_ACCOUNT_ACTIVITY, 0).size(), 6u);
}

TEST(AccountViewModel, GroupDragSharesItsWidthOverItsColumns)
{
    AccountViewModel model;
    model.SetTab(TAB_OPEN_ORDERS);
    std::vector<int> widths = model.DefaultWidths(1000);
    ASSERT_EQ(widths.size(), 14u);
    // 7.1 % of 1000 pixels, truncated.
    EXPECT_EQ(widths[0], 70);
    int itemWidth = 0;
    // Group 2 covers columns 6 to 8. A width of 301 is shared as 100 each, and the pixel left over
    // goes to the last column, so the columns add up to exactly the width asked for.
    ASSERT_TRUE(model.DragGroup(widths, 2, 301, 2000, itemWidth));
    EXPECT_EQ(itemWidth, 301);
    EXPECT_EQ(widths[6], 100);
    EXPECT_EQ(widths[7], 100);
    EXPECT_EQ(widths[8], 101);
    EXPECT_EQ(model.GroupBandWidths(widths)[2], 301);

    // Never wider, with the other columns, than the list's window.
    std::vector<int> narrow = model.DefaultWidths(1000);
    // The 5000 asked for does not fit a list of 1000, so the group gets what the other columns
    // leave and the sum is exactly 1000.
    ASSERT_TRUE(model.DragGroup(narrow, 2, 5000, 1000, itemWidth));
    int total = 0;
    for (int w : narrow)
        total += w;
    EXPECT_EQ(total, 1000);
    EXPECT_FALSE(model.DragGroup(narrow, 4, 100, 1000, itemWidth));
}

// A column may grow until all of them fill the list: with two others of 100 in a list of 500, the
// most is 500 - 200 = 300. A width of 150 is below that and is kept.
TEST(AccountViewModel, ColumnDragIsClampedToTheListWidth)
{
    const std::vector<int> widths = {100, 100, 100};
    EXPECT_EQ(AccountViewModel::ClampColumnWidth(widths, 1, 150, 500), 150);
    EXPECT_EQ(AccountViewModel::ClampColumnWidth(widths, 1, 400, 500), 300);
}

// The symbol has 17 letters, and the last three are dropped.
TEST(AccountViewModel, LongSymbolsKeepFourteenCharacters)
{
    EXPECT_EQ(RowSymbol("ABCDEFGHIJKLMNOPQ"), "ABCDEFGHIJKLMN");
}

TEST(AccountViewModel, NoBookMeansNoRows)
{
    AccountViewModel model;
    for (int tab = 0; tab < 4; ++tab) {
        model.SetTab(tab);
        // The context is left without an account or host. Filling any of the four tabs must then
        // give an empty list and not fail.
        model.FillList(AccountViewContext{}, COleDateTime(2024, 1, 1, 0, 0, 0));
        EXPECT_EQ(model.RowCount(), 0);
    }
}

// The Working Orders list's "Current" and a position's current price and
// market value at the book's time (New York's) are the prices of the
// chart's bar at that moment on the chart's own clock.
TEST(AccountViewModel, CurrentPricesAreTheChartsAtTheBooksMoment)
{
    for (const qrn::test::BookTimeCase& c : qrn::test::BookTimeCases()) {
        SCOPED_TRACE(c.name);
        Book book;
        // The case's moment is given to the host in New York time, while the chart below runs on
        // the clock of its own zone. The expected bar is the one found after converting between
        // the two.
        book.host.now = c.book.NewYork();
        fakes::FakeChart& chart = book.host.AddChart("9999.T");
        chart.clock = ExchangeCalendar(c.zone);
        // The chart is set up by hand because it needs its own clock and the week of bars that the
        // cases index. The main and displayed bars are the same, so the result does not depend on
        // which of them is read.
        chart.main = qrn::test::BookTimeWeek();
        chart.displayed = chart.main;
        book.Add(fakes::FilledOrder(1, "9999.T", true, 90.0, 100, At(2026, 12, 6, 9), At(2026, 12, 6, 10)));
        book.Add(fakes::MakeOrder(2, "9999.T", ORDER_LMT, true, 80.0, 100, At(2026, 12, 6, 11)));
        const double close = qrn::test::BookTimeClose(c.bar);

        AccountViewModel model;
        model.FillWorkingOrders(book.Context(), book.host.now);
        ASSERT_EQ(model.WorkingRows().size(), 1u);
        EXPECT_DOUBLE_EQ(model.WorkingRows()[0].current, close);
        model.FillPositions(book.Context(), book.host.now);
        ASSERT_EQ(model.PositionRows().size(), 1u);
        EXPECT_DOUBLE_EQ(model.PositionRows()[0].current, close);
        EXPECT_DOUBLE_EQ(model.PositionRows()[0].marketValue, close * 100);
    }
}
