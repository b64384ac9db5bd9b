// The account's lists of a stock priced in another currency: prices stay
// the stock's own, written with the currency's sign, every amount of money
// is dollars at the rate of its moment (a fill's of its day, a holding's of
// the day of the close it is valued at), commissions stay dollars; a stock
// in dollars reads as before.
#include "account/Account.h"
#include "account_ui/AccountViewModel.h"
#include "account_ui/OrderTicketRules.h"
#include "tests/account/AccountFakes.h"
#include "tests/support/PlainUserNumbers.h"

#include <gtest/gtest.h>

using fakes::At;

namespace {

constexpr const char* kTokyo = "9999.T";
constexpr const char* kYen = "\xA5";  // ¥ as the core holds it

// A book of 9999.T: Tokyo's days of 18 to 20 March 2024 at 274.27, 278.33
// and 281.79 yen, at 150, 145 and 148 yen a dollar; the book's clock on the
// 20th in Tokyo.
struct TokyoBook {
    fakes::FakeHost host;
    Account account;
    fakes::FakeChart* chart = nullptr;

    TokyoBook()
    {
        host.now = At(2024, 3, 19, 22, 0);  // 11:00 on the 20th in Tokyo
        chart = &host.AddChart(kTokyo);
        chart->KeepTokyosSession();
        chart->currency = PriceCurrency::Of("JPY");
        chart->SetDaily({{At(2024, 3, 18), 274.27, 274.27, 274.27, 274.27},
                         {At(2024, 3, 19), 278.33, 278.33, 278.33, 278.33},
                         {At(2024, 3, 20), 281.79, 281.79, 281.79, 281.79}});
        host.SetPairClose("JPY=X", At(2024, 3, 18), 150.0);
        host.SetPairClose("JPY=X", At(2024, 3, 19), 145.0);
        host.SetPairClose("JPY=X", At(2024, 3, 20), 148.0);
        account.Reset(false);
    }

    AccountViewContext Context()
    {
        AccountViewContext context;
        context.account = &account;
        context.host = &host;
        context.simulationTime = BookTime(host.now);
        context.playToDate = BookTime(host.now);
        return context;
    }

    void Add(const AccountOrder& order)
    {
        account.AddOrder(order);
        account.RebuildPositions(order.Symbol());
    }
};

// The fill at Tokyo's open of the 18th (19:00 on the 17th in New York).
AccountOrder BoughtOnThe18th(double commission = 0.0)
{
    return fakes::FilledOrder(1000, kTokyo, true, 274.27, 100, At(2024, 3, 15), At(2024, 3, 17, 19, 0), commission);
}

} // namespace

TEST(StockCurrencyRows, TheActivityBooksTheFillsDollarsAndWritesTheYenPrice)
{
    const qrn::test::PlainUserNumbers plainMoney;
    TokyoBook book;
    book.Add(BoughtOnThe18th(5.0));
    AccountViewModel model;
    model.SetTab(TAB_ACCOUNT_ACTIVITY);
    model.FillList(book.Context(), book.host.now);
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.CellText(1, 2), "Buy");
    EXPECT_EQ(model.CellText(1, 4), std::string(kYen) + "274.27");
    EXPECT_NEAR(model.ActivityRows()[1].debit, 27427.0 / 150.0 + 5.0, 1e-9);
    EXPECT_EQ(model.CellText(1, 6), "$ -187.85");  // 27,427 yen at 150, and $5 commission
    EXPECT_EQ(model.CellText(1, 5), "$ 5.00");
    // The holding at the 20th's close and rate.
    EXPECT_EQ(model.CellText(1, 7), "$ 190.40");
    EXPECT_EQ(model.Totals()[2], "$ 49812.15");
}

TEST(StockCurrencyRows, AClosedTradeGainsTheDollarsReceivedLessThePaid)
{
    const qrn::test::PlainUserNumbers plainMoney;
    TokyoBook book;
    book.Add(BoughtOnThe18th());
    // Sold at the open of the 19th in Tokyo, at 145 yen a dollar.
    book.Add(fakes::FilledOrder(1001, kTokyo, false, 278.33, 100, At(2024, 3, 18, 18, 0), At(2024, 3, 18, 19, 0)));
    AccountViewModel model;
    model.SetTab(TAB_CLOSED_ORDERS);
    model.FillList(book.Context(), book.host.now);
    ASSERT_EQ(model.ClosedRows().size(), 1u);
    EXPECT_EQ(model.CellText(0, 3), std::string(kYen) + "274.27");
    EXPECT_EQ(model.CellText(0, 7), std::string(kYen) + "278.33");
    EXPECT_EQ(model.CellText(0, 4), "$ 182.85");  // 27,427 / 150
    EXPECT_EQ(model.CellText(0, 8), "$ 191.95");  // 27,833 / 145
    EXPECT_EQ(model.CellText(0, 10), "$ 9.11");
    EXPECT_EQ(model.Totals()[2], "$ 9.11");
}

TEST(StockCurrencyRows, AnOpenPositionIsValuedInDollarsAtItsCloseAndPricedInYen)
{
    const qrn::test::PlainUserNumbers plainMoney;
    TokyoBook book;
    book.Add(BoughtOnThe18th());
    AccountViewModel model;
    model.SetTab(TAB_OPEN_ORDERS);
    model.FillList(book.Context(), book.host.now);
    ASSERT_EQ(model.PositionRows().size(), 1u);
    EXPECT_EQ(model.CellText(0, 4), std::string(kYen) + "274.27");
    EXPECT_EQ(model.CellText(0, 5), std::string(kYen) + "281.79");
    EXPECT_EQ(model.CellText(0, 6), std::string(kYen) + "3.46");  // the change of each share
    EXPECT_EQ(model.CellText(0, 10), "$ 182.85");                 // paid: 27,427 / 150
    EXPECT_EQ(model.CellText(0, 13), "$ 190.40");                 // worth: 28,179 / 148
    EXPECT_EQ(model.CellText(0, 11), "$ 7.55");
    EXPECT_EQ(model.CellText(0, 7), "$ 2.34");                    // 346 yen of change at 148
}

TEST(StockCurrencyRows, AWorkingOrdersRateAndCurrentAreYenItsPotentialDollars)
{
    const qrn::test::PlainUserNumbers plainMoney;
    TokyoBook book;
    book.Add(BoughtOnThe18th());
    book.Add(fakes::MakeOrder(1001, kTokyo, ORDER_LMT, false, 300.0, 100, At(2024, 3, 19, 20, 0)));
    AccountViewModel model;
    model.FillWorkingOrders(book.Context(), book.host.now);
    ASSERT_EQ(model.WorkingRows().size(), 1u);
    EXPECT_EQ(model.CellText(0, 4), std::string(kYen) + "300.00");
    EXPECT_EQ(model.CellText(0, 5), std::string(kYen) + "281.79");
    // 30,000 yen at the 20th's 148 a dollar, less the 27,427 paid at 150.
    EXPECT_EQ(model.CellText(0, 6), "$ 19.86");
}

TEST(StockCurrencyRows, AStockInDollarsReadsAsBefore)
{
    const qrn::test::PlainUserNumbers plainMoney;
    fakes::FakeHost host;
    host.now = At(2024, 3, 20, 16);
    fakes::FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 18, 9, 30), 20, 20, 20, 20}, {At(2024, 3, 19, 9, 30), 25, 25, 25, 25}});
    Account account;
    account.AddOrder(fakes::FilledOrder(1000, "IBM", true, 22.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
    account.RebuildPositions("IBM");
    AccountViewContext context;
    context.account = &account;
    context.host = &host;
    context.simulationTime = context.playToDate = BookTime(host.now);
    AccountViewModel model;
    model.SetTab(TAB_OPEN_ORDERS);
    model.FillList(context, host.now);
    EXPECT_EQ(model.CellText(0, 4), "$ 22.00");
    EXPECT_EQ(model.CellText(0, 5), "$ 25.00");
    EXPECT_EQ(host.pairAsks, 0) << "a stock in dollars asks no rate";
}

TEST(StockCurrencyRows, TheTicketsPriceNamesTheCurrency)
{
    EXPECT_EQ(ticket::PriceLabelText(PriceCurrency()), "Price");
    EXPECT_EQ(ticket::PriceLabelText(PriceCurrency::Of("JPY")), "Price (JPY)");
    EXPECT_EQ(ticket::PriceLabelText(PriceCurrency::Of("GBp")), "Price (GBp)");
}
