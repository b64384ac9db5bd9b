// The account's figures at a time of the book (New York's) read the chart of
// the symbol on the chart's own clock: open profit and market value, the
// credit the long positions give, and the bar a margin call steps back to.
#include "AccountFakes.h"
#include "account/Account.h"
#include "account/OrderLists.h"
#include "tests/support/BookTimeCases.h"

#include <gtest/gtest.h>

using namespace fakes;
using qrn::test::BookTimeCase;
using qrn::test::BookTimeCases;
using qrn::test::BookTimeClose;
using qrn::test::BookTimeWeek;

namespace {

FakeChart& WeekChart(FakeHost& host, const BookTimeCase& c)
{
    FakeChart& chart = host.AddChart("9999.T");
    chart.clock = ExchangeCalendar(c.zone);
    chart.main = BookTimeWeek();
    chart.displayed = chart.main;
    return chart;
}

// Bought on the Sunday before the week, before its first bar on every clock.
AccountOrder SundaysBuy()
{
    return FilledOrder(1, "9999.T", true, 90.0, 100, At(2026, 12, 6, 9), At(2026, 12, 6, 10));
}

} // namespace

TEST(AccountAtTheBooksTime, OpenProfitAndMarketValueTakeThePriceOfTheChartsBarAtThatMoment)
{
    for (const BookTimeCase& c : BookTimeCases()) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.now = c.book.NewYork();
        WeekChart(host, c);
        Account account;
        account.AddOrder(SundaysBuy());
        OrderLists& lists = *account.FindLists("9999.T");
        lists.RebuildPositions();
        const double close = BookTimeClose(c.bar);
        EXPECT_DOUBLE_EQ(lists.GetOpenProfit(c.book.NewYork()), (close - 90.0) * 100);
        EXPECT_DOUBLE_EQ(lists.GetMarketValue(c.book.NewYork()), close * 100);
    }
}

// A purchase at the book's time beyond the cash: the long position held
// gives credit at its price of that moment, and the margin call that
// follows steps the clock back to the bar before the one at that moment.
TEST(AccountAtTheBooksTime, CreditAndTheMarginCallsStepBackReadTheChartAtThatMoment)
{
    for (const BookTimeCase& c : BookTimeCases()) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.now = c.book.NewYork();
        const FakeChart& chart = WeekChart(host, c);
        Account account;
        account.Reset(false);
        account.AddOrder(SundaysBuy());
        const COleDateTime anHourBefore = c.book.NewYork() - COleDateTimeSpan(0, 1, 0, 0);
        account.AddOrder(FilledOrder(2, "9999.T", true, 100.0, 1000, anHourBefore, c.book.NewYork()));
        host.answers = {IDNO};
        account.Update(host.now, 1);
        ASSERT_EQ(account.GetLoanRecordCount(), 1);
        AccountTransaction loan;
        account.GetLoanRecord(0, loan);
        EXPECT_DOUBLE_EQ(loan.GetAmount(), 100 * BookTimeClose(c.bar) * 0.5);
        ASSERT_EQ(host.playToRequests.size(), 1u);
        const COleDateTime before = chart.main[static_cast<size_t>(c.bar - 1)].GetDate();
        EXPECT_EQ(host.playToRequests[0].first, chart.clock.ToNewYork(before));
    }
}
