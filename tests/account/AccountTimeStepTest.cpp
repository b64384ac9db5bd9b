/*
 * Checks the account's time step: Update brings cash, margin, loans and interest to the host's
 * clock, and may raise a margin call along the way. FakeHost supplies the charts, the clock and
 * prepared answers to messages, and records what the account asked of it. A test sets host.now,
 * calls Update and reads GetStatistics or the ledgers. Moving the clock back is part of the
 * contract, so some tests step forward first and then back, expecting later effects to vanish.
 */
#include "AccountFakes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fakes;

namespace {

// A daily chart of flat bars at the price from the first to the last day of March 2024.
FakeChart& FlatChart(FakeHost& host, const std::string& symbol, double price, int days = 29)
{
    // Bars run from 1 March through the given day, weekends included, with all four prices equal
    // so that expected values depend only on order prices.
    FakeChart& chart = host.AddChart(symbol);
    std::vector<Ohlc> bars;
    for (int d = 1; d <= days; ++d)
        bars.push_back({At(2024, 3, d), price, price, price, price});
    chart.SetDaily(bars);
    return chart;
}

// Returns one ledger's amounts in stored order, so that a test can compare the whole ledger at
// once.
std::vector<double> Amounts(const Account& account, bool loans)
{
    std::vector<double> out;
    const int n = loans ? account.GetLoanRecordCount() : account.GetCashRecordCount();
    for (int i = 0; i < n; ++i) {
        AccountTransaction r;
        loans ? account.GetLoanRecord(i, r) : account.GetCashRecord(i, r);
        out.push_back(r.GetAmount());
    }
    return out;
}

} // namespace

TEST(AccountTimeStep, PartialClosesChargeEachOrderOnceAndHoldNoMargin)
{
    FakeHost host;
    FlatChart(host, "IBM", 50.0);
    host.now = At(2024, 3, 9);
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, "IBM", true, 50.00, 100, At(2024, 3, 1), At(2024, 3, 4), 5.0));
    account.AddOrder(FilledOrder(2, "IBM", false, 55.00, 60, At(2024, 3, 5), At(2024, 3, 6), 5.0));
    account.AddOrder(FilledOrder(3, "IBM", false, 45.00, 40, At(2024, 3, 7), At(2024, 3, 8), 5.0));
    account.Update(host.now, 1);
    // 50000 - 5000 - 5 for the purchase, + 3300 - 5 and + 1800 - 5 for the two sales, gives 50085:
    // each order pays its commission once, even though the purchase is closed in two parts.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50085.00, 1e-6);
    EXPECT_DOUBLE_EQ(account.GetStatistics().usedMargin, 0.0);
    EXPECT_EQ(account.GetStatistics().updated, host.now);
}

TEST(AccountTimeStep, ShortSaleAndCover)
{
    FakeHost host;
    FlatChart(host, "IBM", 20.0);
    host.now = At(2024, 3, 5);
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, "IBM", false, 20.00, 100, At(2024, 3, 1), At(2024, 3, 2)));
    account.Update(host.now, 1);
    // The proceeds of 100 * 20 are added to cash, and half of that value, 1000, is held as margin.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 52000.00, 1e-6);
    EXPECT_NEAR(account.GetStatistics().usedMargin, 1000.00, 1e-6);

    account.AddOrder(FilledOrder(2, "IBM", true, 18.00, 100, At(2024, 3, 6), At(2024, 3, 7)));
    host.now = At(2024, 3, 8);
    account.Update(host.now, 1);
    // Covering costs 1800: 52000 - 1800 = 50200. The closed profit is (20 - 18) * 100 = 200, and
    // the margin is released.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50200.00, 1e-6);
    EXPECT_NEAR(account.GetClosedProfit(host.now), 200.00, 1e-6);
    EXPECT_DOUBLE_EQ(account.GetStatistics().usedMargin, 0.0);
}

struct MarginCallCase {
    const char* name;
    std::vector<int> answers;
    std::vector<double> deposits;
};

TEST(AccountTimeStep, AutomaticLoanThenMarginCallYes)
{
    FakeHost host;
    FlatChart(host, "IBM", 100.0);
    host.now = At(2024, 3, 3);
    host.playback = 32883;
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, "IBM", true, 100.0, 100, At(2024, 3, 1, 9), At(2024, 3, 1, 10)));
    // This purchase breaks the account: 50000 - 10000 - 100000 = -60000. A loan of 5000, half the
    // cost of the first purchase, brings it to -55000.
    account.AddOrder(FilledOrder(2, "IBM", true, 100.0, 1000, At(2024, 3, 2, 9), At(2024, 3, 2, 10)));
    host.answers = {IDYES, IDYES};
    // The first deposit leaves -25000, so the account has to ask again; the second one brings the
    // balance to exactly zero.
    host.deposits = {30000.0, 25000.0};
    account.Update(host.now, 1);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].caption, "Insufficient funds in account");
    EXPECT_EQ(host.messages[0].type, UINT{4});
    ASSERT_EQ(host.shownBalances.size(), 2u);
    EXPECT_NEAR(host.shownBalances[0], -55000.0, 1e-6);  // after the 5,000 loan
    EXPECT_EQ(host.playback, kPlaybackStop);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 0.0, 1e-6);
    EXPECT_NEAR(account.GetStatistics().loans, 5000.0, 1e-6);
    EXPECT_EQ(Amounts(account, true), (std::vector<double>{5000.0}));
    // Both deposits made during the call end up in a single record, 30000 + 25000 = 55000.
    EXPECT_EQ(Amounts(account, false), (std::vector<double>{50000.0, 55000.0}));
    // The call was met in full, so the book isn't asked to step back.
    EXPECT_TRUE(host.playToRequests.empty());
}

TEST(AccountTimeStep, MarginCallNoStepsBackOneBarAndLeavesNoLentCash)
{
    FakeHost host;
    FlatChart(host, "IBM", 100.0);
    host.now = At(2024, 3, 3);
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, "IBM", true, 100.0, 100, At(2024, 3, 1, 9), At(2024, 3, 1, 10)));
    account.AddOrder(FilledOrder(2, "IBM", true, 100.0, 1000, At(2024, 3, 2, 9), At(2024, 3, 2, 10)));
    host.answers = {IDNO};
    account.Update(host.now, 1);
    ASSERT_EQ(host.playToRequests.size(), 1u);
    // The call arises from the fill on 2 March, so the bar before it is that of 1 March.
    EXPECT_EQ(host.playToRequests[0].first, At(2024, 3, 1));
    EXPECT_EQ(host.playToRequests[0].second, 0);
    // Refusing only sends the request; the loan made just before the call stays until the next
    // step at the earlier time removes it.
    EXPECT_EQ(account.GetLoanRecordCount(), 1);

    // The book moves its clock back to day 1 afterwards.
    host.now = At(2024, 3, 1, 16);
    account.Update(host.now, 0);
    // On 1 March only the first purchase has been filled: 50000 - 10000 = 40000. With the loan
    // gone too, there is no reason for a second message.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 40000.0, 1e-6);
    EXPECT_EQ(account.GetLoanRecordCount(), 0);
    EXPECT_EQ(account.GetCashRecordCount(), 1);
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST(AccountTimeStep, ShortfallThresholds)
{
    // The two amounts lie on either side of the limit: a shortfall of exactly 0.009 is tolerated,
    // a slightly larger one stops the playback.
    for (const auto& [shortfall, calls] : std::vector<std::pair<double, bool>>{{0.009, false}, {0.0091, true}}) {
        FakeHost host;
        FlatChart(host, "IBM", 100.0);
        host.now = At(2024, 3, 3);
        host.playback = 32883;
        Account account;
        // Without the opening deposit the balance starts at zero, so buying one share makes the
        // shortfall equal to its price.
        account.Reset(true);
        account.AddOrder(FilledOrder(1, "IBM", true, shortfall, 1, At(2024, 3, 1, 9), At(2024, 3, 1, 10)));
        host.playback = 32883;
        account.Update(host.now, 0);
        // Below a cent the call asks nothing, but the playback stops.
        EXPECT_EQ(host.playback == kPlaybackStop, calls) << shortfall;
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST(AccountTimeStep, MonthlyInterestCompoundsDaily)
{
    FakeHost host;
    Account account;
    account.AddLoan(At(2024, 1, 15), 10000.0);
    ASSERT_TRUE(account.ChargeInterest(At(2024, 3, 15)));
    const std::vector<double> loans = Amounts(account, true);
    ASSERT_EQ(loans.size(), 3u);
    const double rate = 1.0 + 0.2399 / 365.0;
    // Interest falls due on the first of each month: from 15 January to 1 February is 17 days,
    // compounded daily at a 365-day rate.
    const double february = 10000.0 * (std::pow(rate, 17) - 1.0);
    EXPECT_NEAR(loans[1], february, 1e-9);
    EXPECT_NEAR(loans[1], 112.32, 0.005);
    // The second charge is computed on the loan plus the first interest, over the 29 days of
    // February 2024: 10112.32 grows by 194.53.
    EXPECT_NEAR(loans[2], (10000.0 + february) * (std::pow(rate, 29) - 1.0), 1e-9);
    EXPECT_NEAR(loans[2], 194.53, 0.005);
    // Charging again to the same date must add nothing, since a step can be repeated; false says
    // that no record was made.
    EXPECT_FALSE(account.ChargeInterest(At(2024, 3, 15)));
}

TEST(AccountTimeStep, MovingBackRemovesLaterLoanRecords)
{
    FakeHost host;
    FlatChart(host, "IBM", 100.0);
    Account account;
    account.AddLoan(At(2024, 1, 15), 10000.0);
    host.now = At(2024, 4, 2);
    account.Update(host.now, 1);
    EXPECT_EQ(account.GetLoanRecordCount(), 4);  // the loan and three months of interest
    host.now = At(2024, 2, 20);
    account.Update(host.now, 1);
    // By 20 February only the loan and the interest of 1 February have happened; the March and
    // April charges are removed.
    EXPECT_EQ(account.GetLoanRecordCount(), 2);
    EXPECT_NEAR(account.GetStatistics().interest, 112.32, 0.005);
}

TEST(AccountTimeStep, DepositsAfterTheClockDoNotCount)
{
    FakeHost host;
    FlatChart(host, "IBM", 100.0);
    Account account;
    account.Reset(false);
    account.AddDeposit(At(2024, 3, 10), 1000.0);
    host.now = At(2024, 3, 5);
    account.Update(host.now, 1);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0, 1e-6);
    // The deposit carries exactly this time, so the comparison with the clock has to include
    // equality.
    host.now = At(2024, 3, 10);
    account.Update(host.now, 1);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 51000.0, 1e-6);
}

TEST(AccountTimeStep, ForexOpenProfitAndMargin)
{
    FakeHost host;
    host.mode = 1;
    host.spreads["EURUSD"] = 2;
    FakeChart& chart = FlatChart(host, "EURUSD", 1.10200);
    chart.forex = true;
    chart.priceDigits = 5;
    host.now = At(2024, 3, 5);
    Account account;
    account.Reset(false);
    AccountOrder order = FilledOrder(1, "EURUSD", true, 1.10000, 1, At(2024, 3, 1, 9), At(2024, 3, 1, 10));
    order.SetForexTerms(100000, 100);
    account.AddOrder(order);
    account.Update(host.now, 1);
    // The price rose by 0.00200, worth 200 on 100,000 units; the spread takes 10 off, leaving 190.
    EXPECT_NEAR(account.GetStatistics().openForexProfit, 190.0, 1e-6);
    // Account size over leverage, 100,000 / 100 = 1000; the price plays no part. Both terms are
    // taken from the order.
    EXPECT_NEAR(account.GetStatistics().usedMargin, 1000.0, 1e-9);
}

TEST(AccountTimeStep, StepIsSkippedWhenNothingChangedOrChartsLoad)
{
    FakeHost host;
    FakeChart& chart = FlatChart(host, "IBM", 100.0);
    Account account;
    account.Reset(false);
    host.now = At(2024, 3, 5);
    account.Update(host.now, 1);
    account.AddDeposit(At(2024, 3, 1), 10.0);
    // The clock hasn't moved since the last step, so with 0 the new deposit isn't picked up yet;
    // -1 below has the same result.
    account.Update(host.now, 0);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0, 1e-6);
    account.Update(host.now, -1);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0, 1e-6);
    // A step needs its charts: while one is still loading, even a call with 1 leaves the figures
    // alone.
    chart.loaded = false;
    account.Update(host.now, 1);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0, 1e-6);
    chart.loaded = true;
    account.Update(host.now, 1);
    // The skipped steps lost nothing: the deposit is counted as soon as a step runs.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50010.0, 1e-6);
}

// An account whose step asks for another step while it runs.
TEST(AccountTimeStep, StepIsNeverReentered)
{
    struct ReentrantHost : FakeHost {
        Account* account = nullptr;
        int nested = 0;
        int ShowMessage(const std::string& text, const std::string& caption, UINT type, const std::string& key) override
        {
            ++nested;
            // Runs inside the outer step, for an earlier time. If it took effect, it would change
            // the ledgers while the outer step is still working through them.
            account->UpdateToTime(At(2024, 3, 1), 1);
            return FakeHost::ShowMessage(text, caption, type, key);
        }
    } host;
    FlatChart(host, "IBM", 100.0);
    host.now = At(2024, 3, 3);
    Account account;
    // Must be set before Update, because ShowMessage uses the pointer without checking it.
    host.account = &account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, "IBM", true, 100.0, 1000, At(2024, 3, 2, 9), At(2024, 3, 2, 10)));
    account.Update(host.now, 1);
    EXPECT_EQ(host.nested, 1);
    // The nested request changed nothing: the outer step ended at its own margin call.
    EXPECT_EQ(account.GetLoanRecordCount(), 0);
    EXPECT_EQ(host.playToRequests.size(), 1u);
}
