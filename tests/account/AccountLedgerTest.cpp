/*
 * Checks an account's cash and loan ledgers, its order book, and the figures and positions derived
 * from filled orders. Most cases build an Account directly, feed it dated records or orders, and
 * read the result back through its getters. Where a chart price or the current time matters, a
 * FakeHost supplies it. Order lookups go through a probe: the test sets symbol and id on an
 * AccountOrder, and the account fills in the rest.
 */
#include "AccountFakes.h"

#include <gtest/gtest.h>

using namespace fakes;

TEST(AccountLedgers, ResetOpensWithOneDeposit)
{
    Account account;
    account.Reset(false);
    // ASSERT rather than EXPECT, because reading record 0 below makes no sense if the ledger is
    // empty.
    ASSERT_EQ(account.GetCashRecordCount(), 1);
    AccountTransaction first;
    ASSERT_TRUE(account.GetCashRecord(0, first));
    EXPECT_EQ(first.GetDate(), COleDateTime(1900, 1, 1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(first.GetAmount(), 50000.0);
    EXPECT_EQ(first.GetKind(), TRANSACTION_CASH);
    EXPECT_DOUBLE_EQ(account.GetBalance(), 50000.0);
    // An index equal to the record count is past the end and is refused by the return value, not
    // by an exception.
    EXPECT_FALSE(account.GetCashRecord(1, first));
    // The flag decides whether the opening deposit is made: with true the account starts with an
    // empty cash ledger.
    account.Reset(true);
    EXPECT_EQ(account.GetCashRecordCount(), 0);
}

TEST(AccountLedgers, LoansMergeAndRecordsKeepDateOrder)
{
    Account account;
    account.AddLoan(At(2024, 1, 15), 1000.0);
    // Same date as the loan above, so the amount is added to that record: 1000 + 500 = 1500 in one
    // entry.
    account.AddLoan(At(2024, 1, 15), 500.0);
    ASSERT_EQ(account.GetLoanRecordCount(), 1);
    AccountTransaction loan;
    account.GetLoanRecord(0, loan);
    EXPECT_DOUBLE_EQ(loan.GetAmount(), 1500.0);

    account.AddDeposit(At(2024, 1, 1), 100.0);
    account.AddWithdrawal(At(2024, 2, 1), -50.0);
    account.AddDeposit(At(2024, 2, 1), 70.0);   // before the withdrawal of the same date
    account.AddWithdrawal(At(2023, 1, 1), -10.0); // appended whatever its date
    std::vector<double> amounts;
    for (int i = 0; i < account.GetCashRecordCount(); ++i) {
        AccountTransaction r;
        account.GetCashRecord(i, r);
        amounts.push_back(r.GetAmount());
    }
    // The deposit of 70 was added after the withdrawal of -50 but sorts ahead of it, while -10
    // stays last although 2023 is the earliest date.
    EXPECT_EQ(amounts, (std::vector<double>{100.0, 70.0, -50.0, -10.0}));
    // Withdrawals count in this sum, wherever they stand in the ledger: 100 - 10 = 90 by 31
    // January, and both February records are left out.
    EXPECT_DOUBLE_EQ(account.GetDeposits(At(2024, 1, 31)), 90.0);
}

TEST(AccountLedgers, FirstDepositOrAnInvalidServerDate)
{
    FakeHost host;
    Account account;
    // Without a deposit the caller gets a transaction whose date is marked invalid, so the status
    // must be checked before the date is used.
    EXPECT_EQ(account.GetFirstDeposit().GetDate().GetStatus(), COleDateTime::invalid);
    account.AddDeposit(At(2024, 2, 1), 10.0);
    account.AddDeposit(At(2024, 1, 1), 20.0);
    EXPECT_EQ(account.GetFirstDeposit().GetDate(), At(2024, 1, 1));
}

TEST(AccountOrders, IdsGrowFromOneThousandWithTermsOfTheMoment)
{
    FakeHost host;
    Account account;
    EXPECT_EQ(account.AddUnconfirmedOrder("IBM", At(2024, 1, 2), 10.0, 0, 1, true, ORDER_LMT, true), 1000);
    const int fx = account.AddUnconfirmedOrder("EURUSD", At(2024, 1, 2), 1.1, 0, 1, true, ORDER_LMT, true);
    EXPECT_EQ(fx, 1001);
    // Changed only after the order was placed: the order keeps the leverage of 100 it was given at
    // creation, so later account settings don't alter it.
    ASSERT_TRUE(account.SetLeverage(200));
    AccountOrder order;
    order.SetSymbol("EURUSD");
    order.SetId(fx);
    ASSERT_TRUE(account.GetOrder(order));
    EXPECT_TRUE(order.HasForexTerms());
    EXPECT_EQ(order.GetLeverage(), 100);
    EXPECT_EQ(order.GetPart(), 0);
    EXPECT_TRUE(order.IsUnconfirmed());
    EXPECT_TRUE(order.IsSelected());
    EXPECT_DOUBLE_EQ(order.GetTrailAmount(), 5.0);
}

TEST(AccountOrders, LeverageOutsideItsRangeIsRefused)
{
    Account account;
    // A refused value leaves the setting as it was, so each pass expects the initial 100 again.
    for (int bad : {0, -1, 7, 1000}) {
        EXPECT_FALSE(account.SetLeverage(bad));
        EXPECT_EQ(account.GetLeverage(), 100);
    }
    EXPECT_FALSE(account.SetAccountSize(0));
    EXPECT_EQ(account.GetAccountSize(), 100000);
    EXPECT_TRUE(account.SetAccountSize(10000));
}

TEST(AccountOrders, SelectionAcrossSymbols)
{
    FakeHost host;
    Account account;
    const int a = account.AddUnconfirmedOrder("IBM", At(2024, 1, 2), 10.0, 0, 1, true, ORDER_LMT, true);
    account.AddUnconfirmedOrder("MSFT", At(2024, 1, 2), 10.0, 0, 1, true, ORDER_LMT, true);
    // The newest order starts out selected, yet after this failed call MSFT has no selected order:
    // a selection that finds nothing still drops the earlier one.
    EXPECT_FALSE(account.SelectOrder("AAPL", 5));
    AccountOrder probe;
    probe.SetSymbol("MSFT");
    EXPECT_FALSE(account.getSelectedOrd(probe));
    EXPECT_TRUE(account.SelectOrder("IBM", a));
    probe.SetSymbol("IBM");
    ASSERT_TRUE(account.getSelectedOrd(probe));
    EXPECT_EQ(probe.GetId(), a);
    // Each symbol is followed by a comma, the last one included, so code that splits the list
    // meets an empty tail.
    EXPECT_EQ(account.GetSymbolList(), "IBM,MSFT,");
}

TEST(AccountFigures, CachedPerSecondAndRecomputedAfterChanges)
{
    FakeHost host;
    host.now = At(2024, 3, 20);
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 19), 12, 12, 12, 12}});
    Account account;
    account.AddOrder(FilledOrder(1, "IBM", true, 10.0, 100, At(2024, 3, 1), At(2024, 3, 2)));
    account.RebuildPositions("IBM");
    const COleDateTime x = At(2024, 3, 20, 12, 0);
    // The last close is 12 and the shares cost 10, so 100 shares give 2 * 100 = 200 profit and
    // 1200 market value.
    EXPECT_DOUBLE_EQ(account.GetOpenProfit(x), 200.0);
    EXPECT_DOUBLE_EQ(account.GetMarketValue(x), 1200.0);
    EXPECT_DOUBLE_EQ(account.GetClosedProfit(x), 0.0);
    // Paused at the same second: a new fill still shows at once.
    account.AddOrder(FilledOrder(2, "IBM", true, 11.0, 100, At(2024, 3, 3), At(2024, 3, 4)));
    account.RebuildPositions("IBM");
    // Asked for the same moment x as before, so a stale cached figure would show 200. The new lot
    // adds (12 - 11) * 100 = 100, and the cost becomes 1000 + 1100 = 2100.
    EXPECT_DOUBLE_EQ(account.GetOpenProfit(x), 300.0);
    EXPECT_DOUBLE_EQ(account.GetMarketValue(x), 2400.0);
    EXPECT_DOUBLE_EQ(account.GetPositionCost(x), 2100.0);
    EXPECT_EQ(account.GetPositionQuantity("IBM", x), 200);
}

TEST(AccountPositions, CollectedInPlacementOrderWithClosingFills)
{
    FakeHost host;
    host.now = At(2024, 3, 20);
    Account account;
    // Added out of order on purpose: id 2 was placed on 5 March, id 1 on 1 March, and the result
    // must follow the placement dates.
    account.AddOrder(FilledOrder(2, "MSFT", true, 10.0, 10, At(2024, 3, 5), At(2024, 3, 6)));
    account.AddOrder(FilledOrder(1, "IBM", true, 10.0, 10, At(2024, 3, 1), At(2024, 3, 2)));
    account.AddOrder(FilledOrder(3, "IBM", false, 12.0, 10, At(2024, 3, 7), At(2024, 3, 8)));
    const std::vector<AccountOrder> all = account.CollectPositions();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].GetId(), 1);
    EXPECT_EQ(all[1].GetId(), 2);
    EXPECT_EQ(all[2].GetId(), 3);
    // The sale of 10 IBM closes the purchase with id 1, so it carries that id as its parent.
    EXPECT_EQ(all[2].GetParentId(), 1);
}
