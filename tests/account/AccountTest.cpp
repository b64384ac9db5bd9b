/*
 * Checks order event histories, unconfirmed and working orders, and the way both depend on the
 * simulation clock of the open book. TestClock stands in for that book: it makes itself the active
 * clock while it lives, and the test moves its time. An order with a fill event counts as filled
 * only while such a clock is active. Dates come from Day, which gives a day of March 2008 at ten
 * o'clock unless another hour is passed.
 */
#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/SimulationClock.h"

#include <gtest/gtest.h>

namespace {
COleDateTime Day(int d, int h = 10) { return COleDateTime(2008, 3, d, h, 0, 0); }

// The simulation clock of an open book, set by the test.
class TestClock : public SimulationClock {
public:
    TestClock() { SimulationClock::SetActive(this); }
    // Clears the active clock rather than restoring an earlier one, so two of these must not be
    // nested: the end of the inner one would leave none active.
    ~TestClock() override { SimulationClock::SetActive(nullptr); }
    BookTime GetSimulationTime() const override { return BookTime(m_now); }
    void SetPlayToDate(const COleDateTime& t) { m_now = t; }

private:
    COleDateTime m_now = COleDateTime::GetCurrentTime();
};
} // namespace

TEST(AccountOrder, AddEventTruncatesAtItsDate)
{
    AccountOrder order;
    order.AddEvent(OrderEvent(Day(3), 10.0, 1, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(Day(5), 11.0, 1, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(Day(7), 12.0, 1, ORDER_EVENT_PLACEMENT));
    // A second event dated the 5th replaces the old one and everything after it: of the events on
    // the 3rd, 5th and 7th only the first stays, followed by the new one at 13.
    order.AddEvent(OrderEvent(Day(5), 13.0, 2, ORDER_EVENT_PLACEMENT));
    ASSERT_EQ(order.GetEventCount(), 2);
    EXPECT_DOUBLE_EQ(order.GetEvent(1).GetPrice(), 13.0);
    // An index past the end yields an empty event instead of failing.
    EXPECT_TRUE(order.GetEvent(5).IsEmpty());
}

TEST(AccountOrder, EventInForceSkipsFillsAndLaterEvents)
{
    AccountOrder order;
    order.AddEvent(OrderEvent(Day(3), 10.0, 1, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(Day(5), 11.0, 1, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(Day(7), 11.5, 1, ORDER_EVENT_FILL));
    EXPECT_DOUBLE_EQ(order.GetEventAt(Day(4)).GetPrice(), 10.0);
    // The fill of the 7th is the latest event by the 8th, but fills don't set the order's terms,
    // so the placement at 11 still holds.
    EXPECT_DOUBLE_EQ(order.GetEventAt(Day(8)).GetPrice(), 11.0);
    // Before every event: the first event.
    EXPECT_DOUBLE_EQ(order.GetEventAt(Day(1)).GetPrice(), 10.0);
}

TEST(AccountOrder, FilledOnlyWithAnActiveBook)
{
    AccountOrder order;
    order.AddEvent(OrderEvent(Day(3), 10.0, 1, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(Day(5), 10.5, 1, ORDER_EVENT_FILL));
    EXPECT_FALSE(order.IsFilledAt(Day(6)));
    {
        TestClock book;
        book.SetPlayToDate(Day(20));
        EXPECT_TRUE(order.IsFilledAt(Day(6)));
        EXPECT_FALSE(order.IsFilledAt(Day(4)));
    }
    EXPECT_FALSE(order.IsFilledAt(Day(6)));
}

TEST(Account, UnconfirmedOrderAndWorkingOrders)
{
    TestClock book;
    book.SetPlayToDate(Day(10));
    Account account;
    EXPECT_EQ(account.GetAccountSize(), 100000);

    AccountOrder probe;
    probe.SetSymbol("IBM");
    // Asked before any order exists: an unknown symbol is reported by false.
    EXPECT_FALSE(account.getUnconfirmedOrd(probe));
    EXPECT_FALSE(account.HasUnconfirmedOrder("IBM"));

    const int id = account.AddUnconfirmedOrder("IBM", Day(3), 100.0, 9.95, 100, true, ORDER_STP, false);
    EXPECT_EQ(id, 1000);
    EXPECT_TRUE(account.HasUnconfirmedOrder("IBM"));
    EXPECT_FALSE(account.HasUnconfirmedOrder("MSFT"));
    ASSERT_TRUE(account.getUnconfirmedOrd(probe));
    EXPECT_EQ(probe.GetId(), 1000);
    EXPECT_TRUE(probe.IsSelected());
    EXPECT_FALSE(probe.HasForexTerms());

    const int fx = account.AddUnconfirmedOrder("EURUSD", Day(3), 1.5, 0, 1, true, ORDER_LMT, true);
    AccountOrder fxOrder;
    fxOrder.SetSymbol("EURUSD");
    fxOrder.SetId(fx);
    ASSERT_TRUE(account.GetOrder(fxOrder));
    EXPECT_TRUE(fxOrder.HasForexTerms());
    EXPECT_EQ(fxOrder.GetAccountSize(), 100000);

    // Changes only the test's own object; the account learns of it through UpdateOrder, which the
    // lookup by id further down confirms.
    probe.SetTrailingStop(true);
    EXPECT_TRUE(account.UpdateOrder(probe));
    std::vector<AcctSequencePairs> working;
    account.GetWorkingOrders("IBM", working);
    ASSERT_EQ(working.size(), 1u);
    AccountOrder stored;
    stored.SetSymbol("IBM");
    stored.SetId(working[0].id);
    ASSERT_TRUE(account.GetOrder(stored));
    EXPECT_TRUE(stored.IsTrailingStop());

    // Emptied first, so that the check below depends only on what the MSFT call adds.
    working.clear();
    account.GetWorkingOrders("MSFT", working);
    EXPECT_TRUE(working.empty());
}

TEST(SimulationTime, TheAccountReadsTheBooksOneClock)
{
    TestClock book;
    book.SetPlayToDate(Day(9));
    COleDateTime now;
    ASSERT_TRUE(GetActiveSimulationTime(now));
    EXPECT_EQ(now, Day(9));
    // The TestClock object still exists here: what counts is the registration, and without one the
    // function returns false.
    SimulationClock::SetActive(nullptr);
    EXPECT_FALSE(GetActiveSimulationTime(now));
}
