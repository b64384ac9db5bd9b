// A time step that goes on from where the last one stopped gives the figures,
// ledgers and orders of a step that replays everything.
#include "TwinAccounts.h"

#include <gtest/gtest.h>

using namespace fakes;

namespace {

// Each case shapes one random run of orders; the flags add features on top, so a failure under a
// case's name points at the feature it turns on.
struct StepCase {
    const char* name;
    // Upper bound of an order's size: quantities are drawn from 1 to this number.
    int maxQuantity; // large quantities borrow, pay interest and meet margin calls
    bool shorts;
    bool ledger;     // a deposit and a withdrawal dated inside the run
    // An index into the daily bars. 0 can mean none because the run starts at day 1 and stepping
    // back stops at 1.
    int splitDay;    // 0: none
    bool backSteps;
    bool forex;
    // Fixes the bars and orders, so a failing day comes up again on the next run.
    std::uint32_t seed;
};

// The split case leaves the clock going forward only: a run that came back to its split day would
// apply the split a second time.
const StepCase kStepCases[] = {
    {"limits and stops", 20, false, false, 0, false, false, 21},
    {"longs and shorts", 40, true, false, 0, false, false, 22},
    {"borrowing and interest", 900, false, false, 0, false, false, 23},
    {"shorts on margin with margin calls", 1500, true, false, 0, false, false, 24},
    {"ledger records inside the run", 30, true, true, 0, false, false, 25},
    {"a split in the middle", 30, true, false, 150, false, false, 26},
    {"the clock going back", 60, true, true, 0, true, false, 27},
    {"forex positions", 5, true, false, 0, false, true, 28},
};

// Figures and amounts are compared exactly, with no tolerance, so a resumed step has to arrive at
// the very same doubles. The ASSERTs on the record counts keep the loops below from reading past
// the shorter ledger, but they leave only this helper; the caller has to look for the failure
// itself.
void ExpectSameAccounts(const Account& a, const Account& b, const std::string& where)
{
    const AccountStatistics& x = a.GetStatistics();
    const AccountStatistics& y = b.GetStatistics();
    EXPECT_EQ(x.cashBalance, y.cashBalance) << where;
    EXPECT_EQ(x.loans, y.loans) << where;
    EXPECT_EQ(x.interest, y.interest) << where;
    EXPECT_EQ(x.creditBase, y.creditBase) << where;
    EXPECT_EQ(x.usedMargin, y.usedMargin) << where;
    EXPECT_EQ(x.openForexProfit, y.openForexProfit) << where;
    EXPECT_EQ(x.updated, y.updated) << where;
    ASSERT_EQ(a.GetCashRecordCount(), b.GetCashRecordCount()) << where;
    ASSERT_EQ(a.GetLoanRecordCount(), b.GetLoanRecordCount()) << where;
    // First pass reads the cash ledger, second pass the loan ledger.
    for (int loans = 0; loans < 2; ++loans) {
        const int n = loans ? a.GetLoanRecordCount() : a.GetCashRecordCount();
        for (int i = 0; i < n; ++i) {
            AccountTransaction r;
            AccountTransaction s;
            loans ? a.GetLoanRecord(i, r) : a.GetCashRecord(i, r);
            loans ? b.GetLoanRecord(i, s) : b.GetCashRecord(i, s);
            EXPECT_EQ(r.Date(), s.Date()) << where;
            EXPECT_EQ(r.GetAmount(), s.GetAmount()) << where;
            EXPECT_EQ(r.GetKind(), s.GetKind()) << where;
        }
    }
    ExpectSameOrders(a, b, "IBM", where);
}

} // namespace

TEST(IncrementalStep, MatchesAStepThatReplaysEverything)
{
    // The switch belongs to the class, not to an account, so it has to be put back for later
    // tests, also when a failure returns early.
    const RestoreOnExit restore([] { Account::SetIncrementalSteps(true); });
    for (const StepCase& c : kStepCases) {
        FakeHost host;
        host.mode = c.forex ? 1 : 0;
        FakeChart& chart = host.AddChart("IBM");
        chart.forex = c.forex;
        chart.priceDigits = c.forex ? 5 : 2;
        Sequence random{c.seed};
        constexpr int kDays = 260;
        // Brings forex prices down to a hundredth: a walk at 50.0 gives bars near 0.50.
        const double scale = c.forex ? 0.01 : 1.0;
        std::vector<Ohlc> bars;
        double price = 50.0;
        for (int d = 0; d < kDays; ++d) {
            COleDateTime t = At(2001, 1, 1);
            t.m_dt += d;
            price = std::max(5.0, price + (random.Unit() - 0.5) * 3.0);
            const double close = price + (random.Unit() - 0.5);
            bars.push_back({t, price * scale, (std::max(price, close) + random.Unit()) * scale,
                            (std::min(price, close) - random.Unit()) * scale, close * scale});
        }
        chart.SetDaily(bars);

        TwinAccounts twin; // fast: resumed steps; reference: every step replays everything
        Account& incremental = twin.fast;
        Account& replayed = twin.reference;
        twin.Both([&](Account& account) {
            account.Reset(false);
            if (c.ledger) {
                // Both records are entered before the first step though dated at days 99 and 245,
                // so early steps run with records still ahead of their clock.
                account.AddDeposit(At(2001, 4, 10, 12), 2500.0);
                account.AddWithdrawal(At(2001, 9, 3, 12), -1200.0);
            }
        });
        int id = 1000;
        int resumed = 0;
        int day = 1;
        while (day < kDays) {
            if (random.Below(4) == 0) {
                static const int kTypes[] = {ORDER_LMT, ORDER_STP, ORDER_MKT, ORDER_LMT};
                const int type = kTypes[random.Below(4)];
                const bool buy = !c.shorts || random.Below(2) == 0;
                // Puts the order on the side of the close the price has yet to reach: a buy limit
                // or sell stop below it, a sell limit or buy stop above it.
                const bool below = type == ORDER_STP ? !buy : buy;
                const double close = bars[static_cast<std::size_t>(day)].close;
                COleDateTime placed = bars[static_cast<std::size_t>(day)].time;
                // Midday, ahead of the step's clock at 0.7 of the same day, so the order is
                // already placed when that step runs.
                placed.m_dt += 0.5;
                AccountOrder order = MakeOrder(id++, "IBM", type, buy,
                                               close + (below ? -1.0 : 1.0) * random.Unit() * 2.0 * scale,
                                               1 + random.Below(c.maxQuantity), placed, 4.95);
                if (c.forex)
                    order.SetForexTerms(100000, 100);
                twin.Both([&](Account& account) { account.AddOrder(order); });
            }
            if (day == c.splitDay) {
                const double close = bars[static_cast<std::size_t>(day)].close;
                const COleDateTime when = bars[static_cast<std::size_t>(day)].time;
                twin.Both([&](Account& account) { account.AdjustForSplit("IBM", BookTime(when), 2.0, close); });
            }
            host.now = bars[static_cast<std::size_t>(day)].time;
            host.now.m_dt += 0.7;
            // Set anew before each update, since both accounts read the same switch.
            Account::SetIncrementalSteps(true);
            incremental.Update(host.now, 0);
            resumed += incremental.LastStepResumed() ? 1 : 0;
            Account::SetIncrementalSteps(false);
            replayed.Update(host.now, 0);
            ExpectSameAccounts(incremental, replayed, std::string(c.name) + " on day " + std::to_string(day));
            // Stops the whole test at the first day that differs, as later days build on the same
            // accounts.
            if (HasFailure())
                return;
            day += 1;
            // The day has already moved on by one, so this lands 1 to 10 days before the step just
            // done: after day 40, a draw of 3 gives 41 - 2 - 3 = 36. Orders placed on the days in
            // between stay in both accounts, dated after the clock.
            if (c.backSteps && random.Below(15) == 0)
                day = std::max(1, day - 2 - random.Below(10));
        }
        if (!c.forex) {
            // Without this the test would also pass if every step replayed everything; more than
            // 65 steps must really have resumed.
            EXPECT_GT(resumed, kDays / 4) << c.name;
        }
    }
}
