#include "account/OrderLists.h"
#include "AccountFakes.h"

#include <gtest/gtest.h>

using namespace fakes;

namespace {

COleDateTime Day(int d) { return COleDateTime(2024, 3, d, 10, 0, 0); }

const AccountOrder* FindPosition(const OrderLists& lists, int id, int part)
{
    for (const AccountOrder& p : lists.Positions()) {
        if (p.GetId() == id && p.GetPart() == part)
            return &p;
    }
    return nullptr;
}

} // namespace

TEST(OrderLists, OrdersStayInFirstEventOrder)
{
    OrderLists lists;
    lists.AddOrder(MakeOrder(1, "IBM", ORDER_LMT, true, 10, 1, Day(5)));
    lists.AddOrder(MakeOrder(2, "IBM", ORDER_LMT, true, 10, 1, Day(3)));
    lists.AddOrder(MakeOrder(3, "IBM", ORDER_LMT, true, 10, 1, Day(5)));
    std::vector<int> ids;
    lists.GetOrderIds(ids);
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3}));
}

TEST(OrderLists, BuyClosesCheapestShortsFirst)
{
    FakeHost host;
    host.now = Day(20);
    OrderLists lists;
    lists.AddOrder(FilledOrder(1, "IBM", false, 12.00, 30, Day(1), Day(2)));
    lists.AddOrder(FilledOrder(2, "IBM", false, 11.50, 50, Day(3), Day(4)));
    lists.AddOrder(FilledOrder(3, "IBM", false, 11.50, 40, Day(5), Day(6)));
    lists.AddOrder(FilledOrder(4, "IBM", true, 11.00, 100, Day(7), Day(8)));
    lists.RebuildPositions();

    struct Expect {
        int id, part, quantity;
        bool closed;
        int closerPart;
        int closerQuantity;
    };
    const std::vector<Expect> table = {
        {2, 0, 50, true, 0, 50},   // cheapest, earliest among equals
        {3, 0, 40, true, 1, 40},   // the rest of the buy, part +1
        {1, 0, 10, true, 2, 10},   // the last 10, part +2
        {1, 1, 20, false, -1, 0},  // what stays open of the 30
    };
    ASSERT_EQ(lists.Positions().size(), table.size());
    for (const Expect& e : table) {
        const AccountOrder* p = FindPosition(lists, e.id, e.part);
        ASSERT_NE(p, nullptr) << e.id << "/" << e.part;
        EXPECT_EQ(p->GetFillEvent().GetQuantity(), e.quantity) << e.id << "/" << e.part;
        EXPECT_EQ(p->HasLinkedOrder(), e.closed);
        if (e.closed) {
            EXPECT_EQ(p->GetLinkedOrder()->GetId(), 4);
            EXPECT_EQ(p->GetLinkedOrder()->GetPart(), e.closerPart);
            EXPECT_EQ(p->GetLinkedOrder()->GetFillEvent().GetQuantity(), e.closerQuantity);
            EXPECT_EQ(p->GetLinkedOrder()->GetParentId(), e.id);
        }
    }
    std::vector<AcctSequencePairs> open;
    lists.GetOpenPositions(open);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, 1);
    EXPECT_EQ(open[0].part, 1);
}

TEST(OrderLists, EqualSellClosesWithoutPiecesAndBuysNeverMerge)
{
    FakeHost host;
    host.now = Day(20);
    OrderLists lists;
    lists.AddOrder(FilledOrder(1, "IBM", true, 10, 100, Day(1), Day(2)));
    lists.AddOrder(FilledOrder(2, "IBM", true, 11, 100, Day(3), Day(4)));
    lists.AddOrder(FilledOrder(3, "IBM", false, 12, 100, Day(5), Day(6)));
    lists.RebuildPositions();
    ASSERT_EQ(lists.Positions().size(), 2u);
    // A sell closes the dearest long.
    EXPECT_FALSE(FindPosition(lists, 1, 0)->HasLinkedOrder());
    EXPECT_TRUE(FindPosition(lists, 2, 0)->HasLinkedOrder());
}

TEST(OrderLists, ShortMarginAndOpenProfitFigures)
{
    FakeHost host;
    host.now = Day(20);
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 19), 18, 18, 18, 18}});
    Account account;
    account.AddOrder(FilledOrder(1, "IBM", false, 20.00, 100, Day(1), Day(2)));
    OrderLists& lists = *account.FindLists("IBM");
    lists.RebuildPositions();
    EXPECT_DOUBLE_EQ(lists.GetUsedMargin(Day(20)), 1000.0);
    EXPECT_DOUBLE_EQ(lists.GetPositionCost(Day(20)), -2000.0);
    // The close of the last bar before the time counts, not only an exact one.
    EXPECT_DOUBLE_EQ(lists.GetOpenProfit(Day(20)), 200.0);
    // Covered: the margin is given back and the profit is closed.
    account.AddOrder(FilledOrder(2, "IBM", true, 18.00, 100, Day(3), Day(4)));
    lists.RebuildPositions();
    EXPECT_DOUBLE_EQ(lists.GetUsedMargin(Day(20)), 0.0);
    EXPECT_DOUBLE_EQ(lists.GetClosedProfit(Day(20)), 200.0);
    EXPECT_DOUBLE_EQ(lists.GetOpenProfit(Day(20)), 0.0);
    EXPECT_DOUBLE_EQ(lists.GetUsedMargin(Day(3)), 1000.0);
}

TEST(OrderLists, PartialClosesProfitAndCommissionOncePerOrder)
{
    FakeHost host;
    host.now = Day(20);
    OrderLists lists;
    lists.AddOrder(FilledOrder(1, "IBM", true, 50.00, 100, Day(1), Day(4), 5.0));
    lists.AddOrder(FilledOrder(2, "IBM", false, 55.00, 60, Day(5), Day(6), 5.0));
    lists.AddOrder(FilledOrder(3, "IBM", false, 45.00, 40, Day(7), Day(8), 5.0));
    lists.RebuildPositions();
    EXPECT_DOUBLE_EQ(lists.GetClosedProfit(Day(20)), 100.0);
    EXPECT_DOUBLE_EQ(lists.GetCommissions(Day(20)), 15.0);
    EXPECT_DOUBLE_EQ(lists.GetUsedMargin(Day(20)), 0.0);
    EXPECT_EQ(lists.GetNetQuantity(Day(20)), 0);
    EXPECT_EQ(lists.GetNetQuantity(Day(6)), 40);
}

TEST(OrderLists, SplitAddsAnAdjustedEvent)
{
    FakeHost host;
    host.now = Day(25);
    OrderLists lists;
    lists.AddOrder(FilledOrder(1, "IBM", true, 50.00, 100, Day(1), Day(2)));
    lists.ApplySplit(Day(10), 2.0, 26.0, true);
    AccountOrder order;
    order.SetId(1);
    ASSERT_TRUE(lists.GetOrder(order));
    const OrderEvent last = order.GetEvent(order.GetEventCount() - 1);
    EXPECT_EQ(last.GetKind(), ORDER_EVENT_SPLIT);
    EXPECT_EQ(last.GetQuantity(), 200);
    EXPECT_DOUBLE_EQ(last.GetPrice(), 25.0);
    EXPECT_EQ(last.GetDate(), Day(10));
    EXPECT_TRUE(order.IsBuy());
    EXPECT_EQ(lists.GetNetQuantity(Day(25)), 200);
}

// The order's price and quantity in force after every split told.
std::pair<double, int> TermsNow(const OrderLists& lists, int id)
{
    AccountOrder order;
    order.SetId(id);
    if (!lists.GetOrder(order))
        return {0.0, 0};
    const OrderEvent e = order.GetEventAt(COleDateTime(2030, 1, 1, 0, 0, 0));
    return {e.GetPrice(), e.GetQuantity()};
}

// An order is rescaled once for each split, whatever day the split is told
// on: a cache whose days lay a date early tells it a day early, then the
// whole history that mends the cache on its own day (and a cache a date
// late the other way round). Splits of their own, another ratio or the
// same ratio months apart, each rescale it.
TEST(OrderLists, AnOrderIsRescaledOnceForEachSplitWhateverDayItIsToldOn)
{
    struct Told {
        int day;  // of March 2024
        double ratio;
    };
    const struct Case {
        const char* what;
        std::vector<Told> told;
        std::pair<double, int> terms;
    } cases[] = {
        {"told on its day twice", {{10, 2.0}, {10, 2.0}}, {23.5, 200}},
        {"told a day early, then on its day", {{9, 2.0}, {10, 2.0}}, {23.5, 200}},
        {"told a day late, then on its day", {{11, 2.0}, {10, 2.0}}, {23.5, 200}},
        {"told over a weekend", {{8, 2.0}, {11, 2.0}}, {23.5, 200}},
        {"a reverse split told twice", {{9, 0.1}, {10, 0.1}}, {470.0, 10}},
        {"two splits of their own", {{10, 2.0}, {20, 4.0}}, {5.875, 800}},
        {"the same ratio weeks apart", {{10, 2.0}, {27, 2.0}}, {11.75, 400}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.now = Day(28);
        OrderLists lists;
        lists.AddOrder(MakeOrder(1, "IBM", ORDER_LMT, true, 47.0, 100, Day(5)));
        for (const Told& t : c.told)
            lists.ApplySplit(COleDateTime(2024, 3, t.day, 0, 0, 0), t.ratio, 20.0, true);
        EXPECT_EQ(TermsNow(lists, 1), c.terms) << c.what;
        AccountOrder order;
        order.SetId(1);
        ASSERT_TRUE(lists.GetOrder(order));
        EXPECT_EQ(order.GetEvent(0).GetDate(), Day(5)) << c.what << ": the placement moved";
    }
}

// A split the chart held only now (a quote named it while its day traded):
// an order placed that day against the old scale is rescaled where it
// stands, its placement's date kept, once; told on the split's day as a
// cache tells it, such an order, placed against the new scale, is not.
TEST(OrderLists, AnOrderOfTheSplitsOwnDayIsRescaledWhenTheSplitIsJustLearned)
{
    FakeHost host;
    host.now = Day(10);
    const COleDateTime splitDay(2024, 3, 10, 0, 0, 0);
    const COleDateTime placed(2024, 3, 10, 16, 0, 0);  // in the session: the quotes stand the clock at the close
    for (const bool justLearned : {true, false}) {
        OrderLists lists;
        lists.AddOrder(MakeOrder(1, "IBM", ORDER_LMT, true, 46.0, 100, placed));
        lists.AddOrder(MakeOrder(2, "IBM", ORDER_LMT, true, 47.0, 100, Day(5)));
        EXPECT_TRUE(lists.NeedsSplit(splitDay, 2.0, justLearned));
        lists.ApplySplit(splitDay, 2.0, 23.0, true, justLearned);
        lists.ApplySplit(splitDay, 2.0, 23.0, true);  // told again, as the cache tells it
        EXPECT_FALSE(lists.NeedsSplit(splitDay, 2.0)) << justLearned;
        EXPECT_EQ(TermsNow(lists, 1), justLearned ? std::make_pair(23.0, 200) : std::make_pair(46.0, 100))
            << justLearned;
        EXPECT_EQ(TermsNow(lists, 2), std::make_pair(23.5, 200)) << justLearned;
        AccountOrder order;
        order.SetId(1);
        ASSERT_TRUE(lists.GetOrder(order));
        EXPECT_EQ(order.GetEventCount(), 1) << justLearned;
        EXPECT_EQ(order.GetEvent(0).GetDate(), placed) << justLearned;
    }
}

// An order placed before a split's day went on living that day while the
// split was not yet known: the user moved it, or it filled, in the old
// terms. The split, learned then or told later, keeps every such event,
// rescaled with the order, after its own; told again it changes nothing.
TEST(OrderLists, WhatAnOrderWentThroughOnTheSplitsDayIsKeptRescaled)
{
    const COleDateTime splitDay(2024, 3, 10, 0, 0, 0);
    const COleDateTime moved(2024, 3, 10, 10, 5, 0);
    const COleDateTime filled(2024, 3, 10, 11, 30, 0);
    struct Case {
        const char* what;
        std::vector<OrderEvent> sinceItsDay;  // in the old terms
        std::vector<OrderEvent> expected;     // after the placement
    } cases[] = {
        {"moved by the user",
         {OrderEvent(moved, 46.0, 120, ORDER_EVENT_PLACEMENT)},
         {OrderEvent(splitDay, 23.5, 200, ORDER_EVENT_SPLIT), OrderEvent(moved, 23.0, 240, ORDER_EVENT_PLACEMENT)}},
        {"filled",
         {OrderEvent(filled, 46.5, 100, ORDER_EVENT_FILL)},
         {OrderEvent(splitDay, 23.5, 200, ORDER_EVENT_SPLIT), OrderEvent(filled, 23.25, 200, ORDER_EVENT_FILL)}},
        {"moved, then filled",
         {OrderEvent(moved, 46.0, 120, ORDER_EVENT_PLACEMENT), OrderEvent(filled, 45.5, 120, ORDER_EVENT_FILL)},
         {OrderEvent(splitDay, 23.5, 200, ORDER_EVENT_SPLIT), OrderEvent(moved, 23.0, 240, ORDER_EVENT_PLACEMENT),
          OrderEvent(filled, 22.75, 240, ORDER_EVENT_FILL)}},
    };
    for (const Case& c : cases) {
        for (const bool justLearned : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (justLearned ? ", just learned" : ", told later"));
            FakeHost host;
            host.now = COleDateTime(2024, 3, 10, 15, 0, 0);
            AccountOrder placed = MakeOrder(1, "IBM", ORDER_LMT, true, 47.0, 100, Day(5));
            for (const OrderEvent& e : c.sinceItsDay)
                placed.AddEvent(e);
            OrderLists lists;
            lists.AddOrder(placed);
            EXPECT_TRUE(lists.NeedsSplit(splitDay, 2.0, justLearned));
            lists.ApplySplit(splitDay, 2.0, 23.0, true, justLearned);
            lists.ApplySplit(splitDay, 2.0, 23.0, true);  // told again
            EXPECT_FALSE(lists.NeedsSplit(splitDay, 2.0));

            AccountOrder order;
            order.SetId(1);
            ASSERT_TRUE(lists.GetOrder(order));
            ASSERT_EQ(order.GetEventCount(), static_cast<int>(c.expected.size()) + 1);
            EXPECT_EQ(order.GetEvent(0).GetDate(), Day(5));
            EXPECT_DOUBLE_EQ(order.GetEvent(0).GetPrice(), 47.0);
            for (std::size_t i = 0; i < c.expected.size(); ++i) {
                const OrderEvent e = order.GetEvent(static_cast<int>(i) + 1);
                EXPECT_EQ(e.GetDate(), c.expected[i].GetDate()) << i;
                EXPECT_DOUBLE_EQ(e.GetPrice(), c.expected[i].GetPrice()) << i;
                EXPECT_EQ(e.GetQuantity(), c.expected[i].GetQuantity()) << i;
                EXPECT_EQ(e.GetKind(), c.expected[i].GetKind()) << i;
            }
            EXPECT_EQ(order.IsFilledAt(host.now), c.expected.back().IsFill());
        }
    }
}

struct MoveCase {
    const char* name;
    int type;
    bool buy;
    bool tenCents;
    double asked;
    double expected;
};

TEST(OrderLists, UserMovesKeepTheirDistanceFromTheClose)
{
    FakeHost host;
    host.AddChart("IBM");
    const std::vector<MoveCase> cases = {
        {"buy limit, 10-cent rule", ORDER_LMT, true, true, 49.95, 49.90},
        {"buy limit, no rule", ORDER_LMT, true, false, 50.20, 50.00},
        {"buy limit below", ORDER_LMT, true, true, 48.00, 48.00},
        {"sell limit, rule", ORDER_LMT, false, true, 50.05, 50.10},
        {"buy stop, rule", ORDER_STP, true, true, 50.05, 50.10},
        {"sell stop, rule", ORDER_STP, false, true, 49.95, 49.90},
        {"market keeps price", ORDER_MKT, true, true, 55.00, 55.00},
    };
    for (const MoveCase& c : cases) {
        OrderLists lists;
        lists.AddOrder(MakeOrder(1, "IBM", c.type, c.buy, 45.0, 1, Day(1)));
        ASSERT_TRUE(lists.MoveOrder(1, Day(2), c.asked, 1, 50.0, ORDER_EVENT_PLACEMENT, c.tenCents, -1.0)) << c.name;
        AccountOrder order;
        order.SetId(1);
        lists.GetOrder(order);
        EXPECT_NEAR(order.GetEventAt(Day(3)).GetPrice(), c.expected, 1e-9) << c.name;
    }
}

TEST(OrderLists, ForexLimitClampsToHalfTheSpread)
{
    FakeHost host;
    host.AddChart("EURUSD").priceDigits = 5;
    host.spreads["EURUSD"] = 2;
    OrderLists lists;
    AccountOrder order = MakeOrder(1, "EURUSD", ORDER_LMT, true, 1.09, 1, Day(1));
    order.SetForexTerms(100000, 100);
    lists.AddOrder(order);
    lists.MoveOrder(1, Day(2), 1.2, 1, 1.1, ORDER_EVENT_PLACEMENT, true, -1.0);
    lists.GetOrder(order);
    EXPECT_NEAR(order.GetEventAt(Day(3)).GetPrice(), 1.1001, 1e-9);
}

TEST(OrderLists, UnconfirmedStopDraggedBelowTheCloseSells)
{
    FakeHost host;
    OrderLists lists;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_STP, true, 51.0, 1, Day(1));
    order.SetUnconfirmed(true);
    lists.AddOrder(order);
    ASSERT_TRUE(lists.MoveOrder(1, Day(2), 49.0, 1, 50.0, ORDER_EVENT_PLACEMENT, true, -1.0));
    lists.GetOrder(order);
    EXPECT_FALSE(order.IsBuy());
}

// The question before it is moved is the account's answer to the change
// (OrderChangeTest); the lists themselves never ask.
TEST(OrderLists, TrailingStopIsNotMovedUntilItStopsTrailing)
{
    FakeHost host;
    host.AddChart("IBM");
    OrderLists lists;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_STP, false, 45.0, 1, Day(1));
    order.SetTrailingStop(true);
    lists.AddOrder(order);
    EXPECT_FALSE(lists.MoveOrder(1, Day(2), 46.0, 1, 50.0, ORDER_EVENT_PLACEMENT, true, -1.0));
    EXPECT_TRUE(host.messages.empty());
    lists.GetOrder(order);
    EXPECT_DOUBLE_EQ(order.GetEventAt(Day(3)).GetPrice(), 45.0);
    order.SetTrailingStop(false);
    lists.UpdateOrder(order);
    EXPECT_TRUE(lists.MoveOrder(1, Day(2), 46.0, 1, 50.0, ORDER_EVENT_PLACEMENT, true, -1.0));
    lists.GetOrder(order);
    EXPECT_DOUBLE_EQ(order.GetEventAt(Day(3)).GetPrice(), 46.0);
}

TEST(OrderLists, DeleteAndSelect)
{
    FakeHost host;
    OrderLists empty;
    empty.DeleteOrder(5);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Only locally held orders can be deleted.");
    OrderLists lists;
    lists.AddOrder(MakeOrder(1, "IBM", ORDER_LMT, true, 10, 1, Day(1)));
    lists.DeleteOrder(9);
    EXPECT_EQ(lists.GetOrderCount(), 1);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(lists.Select(1));
    EXPECT_EQ(lists.GetSelectedId(), 1);
    lists.ClearSelection();
    EXPECT_EQ(lists.GetSelectedId(), -1);
    lists.DeleteOrder(1);
    EXPECT_EQ(lists.GetOrderCount(), 0);
}

TEST(OrderLists, HitTestFindsTheLabelBox)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.labelHeight = 12;  // ascent 12: M 10, h 5; a buy box grown by 2 px: x - 7 to x + 7, y - 2 to y + 12
    OrderLists lists;
    lists.AddOrder(MakeOrder(1, "IBM", ORDER_LMT, true, 50.0, 1, At(2008, 3, 3, 12, 0)));
    const COleDateTime when = At(2008, 3, 3, 12, 0);
    const int px = chart.TimeToPoint(BookTime(when));
    const int py = chart.PriceToPoint(50.0);
    // A confirmed buy's box hangs below the price.
    EXPECT_EQ(lists.HitTest("IBM", At(2008, 3, 5), CPoint(px, py + 5)), 1);
    EXPECT_EQ(lists.HitTest("IBM", At(2008, 3, 5), CPoint(px, py - 3)), -1);
    EXPECT_EQ(lists.HitTest("IBM", At(2008, 3, 5), CPoint(px + 7, py + 5)), -1);
    EXPECT_EQ(lists.HitTest("MSFT", At(2008, 3, 5), CPoint(px, py + 5)), -1);
}

// The clock jumps from before a split to after it: the days before the split
// are tried under the terms the stop had then (it fills there at 95 and then
// reads 200 at 47.50), and the split told again changes nothing.
TEST(AccountSplit, DaysBeforeASplitTheClockJumpedAreTriedUnderTheOldTerms)
{
    struct Case {
        const char* name;
        double lowBeforeSplit;  // the low of the day before the split, as traded
        int fillDay;            // 0: the stop still works after the split
        double fillPrice;       // as of after the split
    };
    const Case cases[] = {
        {"reached before the split", 94.0, 5, 47.5},
        {"not reached", 96.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        std::vector<Ohlc> days;
        for (int d = 1; d <= 8; ++d) {
            const COleDateTime at(2024, 3, d, 9, 30, 0);
            if (d < 5)
                days.push_back({at, 100.0, 101.0, 98.0, 100.0});
            else if (d == 5)
                days.push_back({at, 99.0, 100.0, c.lowBeforeSplit, 97.0});
            else
                days.push_back({at, 49.0, 49.5, 48.5, 49.0});  // from the split on
        }
        chart.SetDaily(days);
        Account account;
        account.Reset(false);
        account.AddOrder(MakeOrder(1, "IBM", ORDER_STP, false, 95.0, 100, COleDateTime(2024, 3, 1, 12, 0, 0)));
        host.now = COleDateTime(2024, 3, 2, 9, 30, 0);
        account.Update(host.now, 0);

        // The clock jumps to the 8th; the split took effect on the 6th.
        host.now = COleDateTime(2024, 3, 8, 9, 30, 0);
        const BookTime splitDay(COleDateTime(2024, 3, 6, 0, 0, 0));
        EXPECT_TRUE(account.AdjustForSplit("IBM", splitDay, 2.0, 49.0)) << c.name;
        EXPECT_FALSE(account.AdjustForSplit("IBM", splitDay, 2.0, 49.0)) << c.name;
        account.Update(host.now, 0);

        AccountOrder stop;
        stop.SetId(1);
        stop.SetSymbol("IBM");
        ASSERT_TRUE(account.GetOrder(stop)) << c.name;
        if (c.fillDay == 0) {
            EXPECT_FALSE(stop.IsFilledAt(host.now)) << c.name;
            EXPECT_DOUBLE_EQ(stop.GetEventAt(host.now).GetPrice(), 47.5) << c.name;
            EXPECT_EQ(stop.GetEventAt(host.now).GetQuantity(), 200) << c.name;
            EXPECT_EQ(host.sounds, 0) << c.name;
            continue;
        }
        ASSERT_TRUE(stop.IsFilledAt(host.now)) << c.name;
        EXPECT_EQ(stop.GetFillEvent(true).GetDate().GetDay(), c.fillDay) << c.name;
        EXPECT_DOUBLE_EQ(stop.GetFillEvent(true).GetPrice(), 95.0) << c.name;
        EXPECT_DOUBLE_EQ(stop.GetFillEvent().GetPrice(), c.fillPrice) << c.name;
        EXPECT_EQ(stop.GetFillEvent().GetQuantity(), 200) << c.name;
        // The fill found on the way is heard with the step.
        EXPECT_EQ(host.sounds, 1) << c.name;
    }
}
