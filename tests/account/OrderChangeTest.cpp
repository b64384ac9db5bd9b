// Every kind of order change through the account's one operation, as the
// ticket, the Account tab and the chart send them: each in a cash and a
// margin account, with the clock at the last bar (live) and back in the
// bars (playback), checking the answer, the account after it, and that an
// applied change is told to the account's owner.
#include "AccountFakes.h"

#include "account/OrderChangeRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace fakes;

namespace {

// The bars run from 1 to 15 March with closes from 20.50 to 27.50. A live clock stands on the last
// of them.
constexpr int kLastDay = 15;
// Seven later bars stay in the chart during playback, so a change that read the last close, 27.50,
// instead of the close at the clock, 24.00, would fail the checks.
constexpr int kPlaybackDay = 8;

// Closes rising by half a dollar a day from 20.50 on 1 March.
double CloseOn(int day)
{
    return 20.0 + 0.5 * day;
}

struct Setting {
    const char* name;
    bool margin;
    bool live;
};

// The two drop tests at the end take entry 0 by index and count on it being the live cash account,
// so keep it first.
const Setting kSettings[] = {
    {"cash account, live", false, true},
    {"cash account, playback", false, false},
    {"margin account, live", true, true},
    {"margin account, playback", true, false},
};

// The book of one setting: a daily IBM chart of March 2024 and an account
// with its opening deposit, the clock live or played back.
class Book {
public:
    explicit Book(const Setting& setting) : setting(setting)
    {
        FakeChart& chart = host.AddChart("IBM");
        std::vector<Ohlc> bars;
        // Each bar opens at its close and reaches 0.25 either way, so 8 March spans 23.75 to
        // 24.25, and no bar trades below 20.25 or above 27.75. The orders that must stay working
        // are priced outside that range.
        for (int d = 1; d <= kLastDay; ++d)
            bars.push_back({At(2024, 3, d), CloseOn(d), CloseOn(d) + 0.25, CloseOn(d) - 0.25, CloseOn(d)});
        chart.SetDaily(bars);
        const int day = setting.live ? kLastDay : kPlaybackDay;
        // One time, 16:00 on the setting's day, serves as the play time, the simulation time and
        // the host's now, so the checks can compare event dates and cancel dates with the clock
        // directly.
        clock.playTo = At(2024, 3, day, 16);
        clock.simulationTime = clock.playTo;
        host.now = clock.simulationTime;
        host.playback = setting.live ? kPlaybackAutofollow : kPlaybackStop;
        account.Reset(false);
        // Both kinds of account get the same rate; only the flag tells cash from margin, so a
        // different outcome between them comes from the flag.
        account.SetMarginTerms(setting.margin, 0.5);
    }

    int Day() const { return setting.live ? kLastDay : kPlaybackDay; }
    // Gives 27.50 live and 24.00 in playback. Expected prices are worked out from this, so one
    // case can serve all four settings.
    double Close() const { return CloseOn(Day()); }

    // An id of -1 stands for no existing order, as for a placement or a drop; the new order's id
    // then comes back in the answer.
    OrderChange Change(OrderChangeKind kind, int id = -1) const
    {
        OrderChange change;
        change.kind = kind;
        change.symbol = "IBM";
        change.id = id;
        change.clock = clock;
        return change;
    }
    // Entries as the Account tab hands them in.
    OrderChange WithEntries(OrderChangeKind kind, int id, int type, bool buy, int quantity, double price) const
    {
        OrderChange change = Change(kind, id);
        change.entries.type = type;
        change.entries.buy = buy;
        change.entries.quantity = quantity;
        change.entries.price = price;
        // A new or edited placement is expected to carry this date, while a corrected fill must
        // ignore it and keep its own.
        change.entries.date = clock.playTo;
        return change;
    }
    // An order dropped on the chart as the chart asks for it: the market
    // only when the clock stands at the last bar.
    int Drop(int type, double price)
    {
        OrderChange drop = Change(OrderChangeKind::Drop);
        drop.time = clock.playTo;
        drop.price = price;
        drop.type = type;
        // The same 10 that the expected cash refusal text names, so a dropped sale can be checked
        // against that text.
        drop.quantity = 10;
        // Left unset in playback, where the drop then buys whatever its price; several cases
        // depend on this difference.
        if (setting.live)
            drop.market = Close();
        return account.ChangeOrder(drop).id;
    }
    // Looks the order up by symbol and id and returns it by value, so a check has to call this
    // again after a further change to see the new state. It uses EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value; a missing order is reported and the check
    // runs on.
    AccountOrder Order(int id)
    {
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(id);
        EXPECT_TRUE(account.GetOrder(order)) << id;
        return order;
    }
    // The account was brought to the simulation time by the change.
    bool Stepped() const { return account.GetStatistics().updated == clock.simulationTime; }

    // Held by reference, so the setting must outlive the book; the entries of the static table do.
    const Setting& setting;
    // Members are built in the order declared and destroyed in reverse, so the host is there
    // before the account and still there when the account goes.
    FakeHost host;
    Account account;
    OrderClock clock;
};

// The orders the changes work on.
int WorkingBuyLimit(Book& b)
{
    // At 18.00 the limit lies below the lowest low of the bars, 20.25, so it is still working on
    // either clock day.
    b.account.AddOrder(MakeOrder(1000, "IBM", ORDER_LMT, true, 18.0, 10, At(2024, 3, 2)));
    return 1000;
}

int FilledBuy(Book& b, double price, int quantity)
{
    // Placed on 1 March and filled the next morning, both before the playback day, so the order
    // counts as filled in every setting.
    b.account.AddOrder(FilledOrder(1000, "IBM", true, price, quantity, At(2024, 3, 1), At(2024, 3, 2, 9, 30)));
    return 1000;
}

// One row of the table. The test runs the three steps in order on a fresh book: prepare sets up
// the orders, change only builds the request, and the test itself sends it before handing the
// answer to check. A check may send further changes of its own.
struct ChangeCase {
    const char* name;
    // Makes the orders the change works on; the id of the order it changes.
    std::function<int(Book&)> prepare;
    std::function<OrderChange(Book&, int id)> change;
    // Checks the answer and the account after it.
    std::function<void(Book&, int id, const OrderChangeAnswer&)> check;
};

// The whole text is compared, so it fits only a sale of 10 with nothing held. A case with other
// quantities has to look for its own part of the message.
const std::string kCashRefusal =
    "You are attempting to sell 10 quantity.\nYou currently have 0 quantity.\nWhen using a cash account, you are "
    "not\nallowed to sell what you have not bought.";

void ExpectRefusedForCash(const OrderChangeAnswer& answer)
{
    EXPECT_EQ(answer.result, OrderChangeResult::Refused);
    EXPECT_EQ(answer.caption, "Cash Account Restriction");
    EXPECT_EQ(answer.text, kCashRefusal);
}

const ChangeCase kCases[] = {
    {"place a buy limit",
     [](Book&) { return -1; },
     [](Book& b, int) { return b.WithEntries(OrderChangeKind::Place, -1, ORDER_LMT, true, 10, b.Close() - 1.0); },
     [](Book& b, int, const OrderChangeAnswer& answer) {
         // ASSERT leaves only this lambda when it fails, which keeps the id of an unapplied answer
         // from being looked up while the other cases still run.
         ASSERT_TRUE(answer.Applied());
         const AccountOrder order = b.Order(answer.id);
         EXPECT_EQ(order.GetOrderType(), ORDER_LMT);
         EXPECT_TRUE(order.IsBuy());
         EXPECT_FALSE(order.IsUnconfirmed());
         EXPECT_TRUE(order.IsLocal());
         EXPECT_EQ(order.GetEventCount(), 1) << "the new order's one placement";
         EXPECT_EQ(order.GetLastPlacement().GetDate(), b.clock.playTo);
         EXPECT_DOUBLE_EQ(order.GetLastPlacement().GetPrice(), b.Close() - 1.0);
         EXPECT_EQ(order.GetLastPlacement().GetQuantity(), 10);
         // The limit stands at 26.50 live and 23.00 in playback, under that day's low of 27.25 or
         // 23.75, so the step to the clock must not fill it.
         EXPECT_FALSE(order.IsFilledAt(b.clock.simulationTime));
         EXPECT_TRUE(b.Stepped());
     }},
    {"place a sale of what is not held",
     [](Book&) { return -1; },
     [](Book& b, int) { return b.WithEntries(OrderChangeKind::Place, -1, ORDER_MKT, false, 10, b.Close()); },
     [](Book& b, int, const OrderChangeAnswer& answer) {
         std::vector<int> ids;
         b.account.GetOrderIds("IBM", ids);
         if (b.setting.margin) {
             // A margin account may go short, so the same sale is placed as an ordinary order.
             ASSERT_TRUE(answer.Applied());
             EXPECT_FALSE(b.Order(answer.id).IsBuy());
             EXPECT_EQ(ids.size(), 1u);
         } else {
             ExpectRefusedForCash(answer);
             EXPECT_TRUE(ids.empty()) << "nothing placed";
         }
     }},
    {"move a working buy limit above the market",
     WorkingBuyLimit,
     [](Book& b, int id) {
         OrderChange move = b.Change(OrderChangeKind::Move, id);
         // Above the close in both settings, so the price asked for can never be the one kept.
         move.price = 40.0;
         return move;
     },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         ASSERT_TRUE(answer.Applied());
         // The 10-cent rule keeps it below the close at the clock.
         const OrderEvent working = b.Order(id).GetEventAt(b.clock.simulationTime);
         // That is 27.40 live and 23.90 in playback; a clamp against the last bar would give 27.40
         // in both.
         EXPECT_NEAR(working.GetPrice(), b.Close() - 0.10, 1e-9);
         EXPECT_EQ(working.GetDate(), b.clock.playTo);
         EXPECT_EQ(working.GetQuantity(), 10);
         // A confirmed order keeps its side even when dragged across the market; only an
         // unconfirmed one changes it.
         EXPECT_TRUE(b.Order(id).IsBuy());
     }},
    {"move a working order of a chart without bars",
     [](Book& b) {
         // The bars go after the book is built, so the clock still stands on its day but there is
         // no close to read there.
         b.host.charts["IBM"]->SetDaily({});
         return WorkingBuyLimit(b);
     },
     [](Book& b, int id) {
         OrderChange move = b.Change(OrderChangeKind::Move, id);
         // A fair price for a buy limit in the other cases, so the refusal can only come from the
         // missing close.
         move.price = 15.0;
         return move;
     },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         // No close to keep its distance from: it stays where it was.
         EXPECT_EQ(answer.result, OrderChangeResult::Refused);
         EXPECT_DOUBLE_EQ(b.Order(id).GetEventAt(b.clock.simulationTime).GetPrice(), 18.0);
     }},
    {"move a dropped stop below the market",
     [](Book& b) { return b.Drop(ORDER_STP, 40.0); },
     [](Book& b, int id) {
         OrderChange move = b.Change(OrderChangeKind::Move, id);
         // The stop was dropped at 40.00 as a buy in both settings. 10.00 is below either close
         // and farther off than ten cents, so the side turns while the price is taken as asked.
         move.price = 10.0;
         return move;
     },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         ASSERT_TRUE(answer.Applied());
         const AccountOrder order = b.Order(id);
         EXPECT_TRUE(order.IsUnconfirmed());
         EXPECT_FALSE(order.IsBuy()) << "a stop below the close at the clock sells";
         EXPECT_DOUBLE_EQ(order.GetEventAt(b.clock.simulationTime).GetPrice(), 10.0);
     }},
    {"confirm a stop dropped below the market",
     [](Book& b) { return b.Drop(ORDER_STP, 10.0); },
     [](Book& b, int id) { return b.Change(OrderChangeKind::Confirm, id); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         // At the last bar the drop sells; played back it buys until moved.
         const bool sells = b.setting.live;
         EXPECT_EQ(b.Order(id).IsBuy(), !sells);
         // Only the live cash account meets the restriction: in playback the drop had no market,
         // so the order is a buy and a cash account may confirm it.
         if (sells && !b.setting.margin) {
             ExpectRefusedForCash(answer);
             // A refused confirmation leaves the order in place and still unconfirmed, not
             // deleted.
             EXPECT_TRUE(b.Order(id).IsUnconfirmed());
             return;
         }
         ASSERT_TRUE(answer.Applied());
         EXPECT_FALSE(b.Order(id).IsUnconfirmed());
         EXPECT_TRUE(b.Order(id).IsLocal());
         EXPECT_TRUE(b.Stepped());
     }},
    {"confirm a cancelled order",
     [](Book& b) {
         const int id = b.Drop(ORDER_LMT, 10.0);
         b.account.ChangeOrder(b.Change(OrderChangeKind::Cancel, id));
         return id;
     },
     [](Book& b, int id) { return b.Change(OrderChangeKind::Confirm, id); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         EXPECT_EQ(answer.result, OrderChangeResult::Refused);
         EXPECT_TRUE(answer.text.empty()) << "nothing to tell";
         EXPECT_TRUE(b.Order(id).IsUnconfirmed());
     }},
    {"cancel a working order, then restore it",
     WorkingBuyLimit,
     [](Book& b, int id) { return b.Change(OrderChangeKind::Cancel, id); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         ASSERT_TRUE(answer.Applied());
         EXPECT_TRUE(b.Order(id).IsCancelled());
         EXPECT_EQ(b.Order(id).GetCancelDate(), b.clock.simulationTime);
         // The same kind of change sent again undoes the cancel, so Cancel works as a switch on an
         // order that has not filled.
         ASSERT_TRUE(b.account.ChangeOrder(b.Change(OrderChangeKind::Cancel, id)).Applied());
         EXPECT_FALSE(b.Order(id).IsCancelled());
     }},
    {"cancel a filled order",
     [](Book& b) { return FilledBuy(b, 20.0, 10); },
     [](Book& b, int id) { return b.Change(OrderChangeKind::Cancel, id); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         EXPECT_EQ(answer.result, OrderChangeResult::Refused);
         EXPECT_FALSE(b.Order(id).IsCancelled());
     }},
    {"correct a fill",
     [](Book& b) { return FilledBuy(b, 20.004, 100); },
     [](Book& b, int id) { return b.WithEntries(OrderChangeKind::Edit, id, ORDER_MKT, true, 100, 19.50); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         ASSERT_TRUE(answer.Applied());
         const OrderEvent fill = b.Order(id).GetFillEvent();
         EXPECT_DOUBLE_EQ(fill.GetPrice(), 19.50);
         EXPECT_EQ(fill.GetQuantity(), 100);
         // The entries carry the clock's date, which must not reach the fill.
         EXPECT_EQ(fill.GetDate(), At(2024, 3, 2, 9, 30)) << "the fill keeps its date";
         EXPECT_TRUE(b.Stepped());
         // The statistics are worked out anew from the corrected fill: 100 at 19.50 costs 1950,
         // where the old fill would have cost 2000.40.
         EXPECT_NEAR(b.account.GetStatistics().cashBalance, 50000.0 - 1950.0, 1e-6);
     }},
    {"a fill corrected to the price it shows stays as it was",
     [](Book& b) { return FilledBuy(b, 20.004, 100); },
     [](Book& b, int id) { return b.WithEntries(OrderChangeKind::Edit, id, ORDER_MKT, true, 100, 20.00); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         ASSERT_TRUE(answer.Applied());
         // 20.004 shows as 20.00 with two decimals, so handing back the shown price is no
         // correction, and the hidden fraction must not be rounded away. The change still counts
         // as applied.
         EXPECT_DOUBLE_EQ(b.Order(id).GetFillEvent().GetPrice(), 20.004);
     }},
    {"correct the fill of a sale of what was held",
     [](Book& b) {
         b.account.AddOrder(FilledOrder(1000, "IBM", true, 20.0, 10, At(2024, 3, 1), At(2024, 3, 2, 9, 30)));
         b.account.AddOrder(FilledOrder(1001, "IBM", false, 21.0, 10, At(2024, 3, 3), At(2024, 3, 4, 9, 30)));
         return 1001;
     },
     [](Book& b, int id) { return b.WithEntries(OrderChangeKind::Edit, id, ORDER_MKT, false, 10, 21.50); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         // The sale's own fill is not held against it.
         ASSERT_TRUE(answer.Applied()) << answer.text;
         // Counting the sale's own fill would leave 0 held after the buy of 10 and the sale of 10,
         // and a cash account would then refuse the edit.
         EXPECT_DOUBLE_EQ(b.Order(id).GetFillEvent().GetPrice(), 21.50);
         EXPECT_NEAR(b.account.GetStatistics().cashBalance, 50000.0 - 200.0 + 215.0, 1e-6);
     }},
    {"edit a working order into a larger sale",
     [](Book& b) {
         b.account.AddOrder(FilledOrder(1000, "IBM", true, 20.0, 5, At(2024, 3, 1), At(2024, 3, 2, 9, 30)));
         // A limit of 40.00 is above every high in the bars, so the sale is still working when it
         // is edited.
         b.account.AddOrder(MakeOrder(1001, "IBM", ORDER_LMT, false, 40.0, 5, At(2024, 3, 3)));
         return 1001;
     },
     [](Book& b, int id) { return b.WithEntries(OrderChangeKind::Edit, id, ORDER_LMT, false, 10, 40.0); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         const OrderEvent working = b.Order(id).GetEventAt(b.clock.simulationTime);
         if (b.setting.margin) {
             ASSERT_TRUE(answer.Applied());
             EXPECT_EQ(working.GetQuantity(), 10);
             EXPECT_EQ(working.GetDate(), b.clock.playTo);
             return;
         }
         EXPECT_EQ(answer.result, OrderChangeResult::Refused);
         // The shares held come from the filled buy of 5, so an edit to 10 asks for more than a
         // cash account has. The part naming the held quantity is enough to tell this refusal from
         // another.
         EXPECT_NE(answer.text.find("You currently have 5 quantity."), std::string::npos) << answer.text;
         EXPECT_EQ(working.GetQuantity(), 5) << "the order stays as it was";
     }},
    {"move a trailing stop",
     [](Book& b) {
         AccountOrder stop = MakeOrder(1000, "IBM", ORDER_STP, false, 15.0, 10, At(2024, 3, 2));
         stop.SetTrailingStop(true);
         b.account.AddOrder(stop);
         return 1000;
     },
     [](Book& b, int id) {
         OrderChange move = b.Change(OrderChangeKind::Move, id);
         move.price = 16.0;
         return move;
     },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         // Neither applied nor refused: nothing has changed yet, so the listener must not have
         // been told, and the caller has to put the question.
         ASSERT_EQ(answer.result, OrderChangeResult::NeedsConfirmation);
         EXPECT_EQ(answer.caption, "Moving Trailing Stop");
         EXPECT_EQ(answer.text, "Moving this stop will disable the auto-trailing function.\n\nDo you want to continue?");
         EXPECT_EQ(answer.rememberKey, "MOVE_TRAIL_STOP");
         EXPECT_EQ(answer.boxType, kMbYesNo | kMbIconQuestion | kMbHelp | kMbDontAskAgain);
         EXPECT_TRUE(b.host.messages.empty()) << "the account itself asks nothing";
         EXPECT_TRUE(b.Order(id).IsTrailingStop());
         EXPECT_DOUBLE_EQ(b.Order(id).GetEventAt(b.clock.simulationTime).GetPrice(), 15.0);
         // Yes: the change the answer names, then the move goes through.
         ASSERT_TRUE(b.account.ChangeOrder(b.Change(answer.onYes, id)).Applied());
         EXPECT_FALSE(b.Order(id).IsTrailingStop());
         // The first move was not kept for later, so it has to be sent again once the stop no
         // longer trails.
         OrderChange again = b.Change(OrderChangeKind::Move, id);
         again.price = 16.0;
         ASSERT_TRUE(b.account.ChangeOrder(again).Applied());
         EXPECT_DOUBLE_EQ(b.Order(id).GetEventAt(b.clock.simulationTime).GetPrice(), 16.0);
     }},
    {"show and hide an order's label",
     [](Book& b) { return b.Drop(ORDER_LMT, 10.0); },
     [](Book& b, int id) { return b.Change(OrderChangeKind::ToggleText, id); },
     [](Book& b, int id, const OrderChangeAnswer& answer) {
         ASSERT_TRUE(answer.Applied());
         const std::uint32_t dropped = AccountOrder().style.flags;
         // The expected flags are a new order's defaults with the text bit flipped, so the check
         // holds whether labels start shown or hidden.
         EXPECT_EQ(b.Order(id).style.flags, dropped ^ ORDER_STYLE_TEXT);
     }},
    {"an order that is gone",
     [](Book&) { return 4242; },
     [](Book& b, int id) { return b.WithEntries(OrderChangeKind::Edit, id, ORDER_LMT, true, 10, 10.0); },
     [](Book& b, int, const OrderChangeAnswer& answer) {
         EXPECT_EQ(answer.result, OrderChangeResult::Refused);
         EXPECT_TRUE(answer.text.empty());
         std::vector<int> ids;
         b.account.GetOrderIds("IBM", ids);
         // An edit whose id is not found must not turn into a new placement.
         EXPECT_TRUE(ids.empty());
     }},
};

} // namespace

TEST(OrderChange, EveryKindInCashAndMarginAccountsLiveAndInPlayback)
{
    for (const Setting& setting : kSettings) {
        for (const ChangeCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + setting.name);
            // A fresh book for each case and setting, so no order, fill or cash carries over; this
            // is also why the cases can share id 1000.
            Book book(setting);
            const int id = c.prepare(book);
            int told = 0;
            // Set after prepare, so the orders and drops made as groundwork are not counted.
            book.account.SetChangedListener([&told] { ++told; });
            const OrderChangeAnswer answer = book.account.ChangeOrder(c.change(book, id));
            // An applied change, and only that, is told once to the book.
            EXPECT_EQ(told, answer.Applied() ? 1 : 0);
            // Runs after the count is compared, because some checks send more changes, and those
            // would tell the listener again.
            c.check(book, id, answer);
        }
    }
}

// The chart's drop takes its side from the market the chart shows; without
// one (the clock back in the bars) every order buys until it is moved.
TEST(OrderChange, DroppedOrdersTakeTheMarketsSide)
{
    struct DropCase {
        int type;
        double price;
        std::optional<double> market;
        bool buys;
    };
    // A stop buys above the market and sells below it; a limit does the reverse. The last two rows
    // repeat prices that sell at 27.50 but give no market, so both must buy.
    const DropCase cases[] = {
        {ORDER_STP, 30.0, 27.5, true},  {ORDER_STP, 20.0, 27.5, false}, {ORDER_LMT, 20.0, 27.5, true},
        {ORDER_LMT, 30.0, 27.5, false}, {ORDER_STP, 20.0, std::nullopt, true}, {ORDER_LMT, 30.0, std::nullopt, true},
    };
    for (const DropCase& c : cases) {
        Book book(kSettings[0]);
        OrderChange drop = book.Change(OrderChangeKind::Drop);
        drop.time = book.clock.playTo;
        drop.type = c.type;
        drop.price = c.price;
        drop.market = c.market;
        const OrderChangeAnswer answer = book.account.ChangeOrder(drop);
        // The sales go through as well, although this is a cash account holding nothing: a drop is
        // unconfirmed, and the cash restriction is met only on confirming.
        ASSERT_TRUE(answer.Applied());
        const AccountOrder order = book.Order(answer.id);
        EXPECT_EQ(order.IsBuy(), c.buys) << c.type << " at " << c.price;
        EXPECT_TRUE(order.IsUnconfirmed());
        EXPECT_TRUE(order.IsSelected());
    }
}

// A chart without bars has no price: a stop or a limit dropped on it is
// refused with the notice the Account tab gives, and no order is made.
TEST(OrderChange, AnOrderDroppedOnAChartWithoutBarsIsRefusedWithTheNoPriceNotice)
{
    for (const int type : {ORDER_STP, ORDER_LMT}) {
        Book book(kSettings[0]);
        OrderChange drop = book.Change(OrderChangeKind::Drop);
        drop.time = book.clock.playTo;
        drop.type = type;
        drop.price = -87.0;  // what the scale of a chart without bars reads
        // The book's chart still has its bars here, so the refusal follows from this flag and not
        // from looking at the chart.
        drop.chartHasPrice = false;
        const OrderChangeAnswer answer = book.account.ChangeOrder(drop);
        EXPECT_EQ(answer.result, OrderChangeResult::Refused) << type;
        EXPECT_EQ(answer.caption, "Incorrect Order");
        EXPECT_EQ(answer.text, order_rules::NoPriceMessage("IBM"));
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // opening words. It pins the wording itself, which the comparison with the rule's own
        // message would not.
        EXPECT_EQ(answer.text.rfind("There is no market price for IBM yet", 0), 0u) << answer.text;
        EXPECT_EQ(answer.boxType, kMbOk | kMbIconExclamation);
        std::vector<std::string> symbols;
        // The account starts without orders, so a symbol listed here could only come from the
        // refused drop.
        book.account.GetSymbols(symbols);
        EXPECT_TRUE(symbols.empty()) << "an order was made without a price";
    }
}
