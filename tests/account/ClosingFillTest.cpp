// Market-on-close fills and their day's closing price: a fill made before
// the closing price was waited for (an older book's, at the last price
// polled before the close) takes that price once, for good, across a save
// and a start, never over a price the user gave the fill; a fill settled so
// costs no look-up at later passes.
#include "AccountFakes.h"
#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <optional>

using namespace fakes;

namespace {

const COleDateTime kFriday = At(2024, 3, 15);
const COleDateTime kMonday = At(2024, 3, 18);
const COleDateTime kMondayClose = At(2024, 3, 18, 16, 0);
constexpr int kShares = 100;

std::vector<std::uint8_t> Store(Account& account)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    account.Serialize(ar, kBookVersionCurrent);
    return bytes;
}

bool Load(Account& account, const std::vector<std::uint8_t>& bytes)
{
    CArchive ar(bytes.data(), bytes.size());
    std::string why;
    return account.Load(ar, kBookVersionCurrent, why);
}

// A buy of IBM at Monday's close: a working order, or one an older book
// holds filled at the last price polled before the close.
AccountOrder MarketOnClose(int id, bool filledBefore, double price)
{
    AccountOrder order = MakeOrder(id, "IBM", ORDER_MOC, true, 0, kShares, kMondayClose - COleDateTimeSpan(0, 3, 0, 0));
    if (filledBefore)
        order.AddEvent(OrderEvent(kMondayClose, price, kShares, ORDER_EVENT_FILL));
    return order;
}

double FillPrice(Account& account, int id)
{
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(id);
    if (!account.GetOrder(order))
        return -1.0;
    const OrderEvent fill = order.GetFillEvent(true);
    return fill.IsFill() ? fill.GetPrice() : -1.0;
}

// The user's price for the filled order, as the Account tab's Confirm or the
// order ticket gives it.
bool GiveFillPrice(Account& account, int id, double price, const COleDateTime& now)
{
    OrderChange edit;
    edit.kind = OrderChangeKind::Edit;
    edit.symbol = "IBM";
    edit.id = id;
    edit.clock = {now, now};
    edit.entries.type = ORDER_MOC;
    edit.entries.buy = true;
    edit.entries.quantity = kShares;
    edit.entries.price = price;
    edit.entries.date = now;
    return account.ChangeOrder(edit).Applied();
}

} // namespace

TEST(ClosingFill, AMarketOnCloseFillIsCorrectedOnceAcrossARestartAndNeverOverTheUsersPrice)
{
    struct Case {
        const char* name;
        bool filledBefore;             // an older book's fill at 10.50, else filled at the close here
        std::optional<double> users;   // the price the user then gives the fill
        double afterRestart;
    };
    const Case cases[] = {
        {"an older book's fill, corrected", true, std::nullopt, 10.55},
        {"an older book's fill, corrected, then the user's price", true, 10.60, 10.60},
        {"filled at the close, then the user's price", false, 10.60, 10.60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        chart.SetDaily({{kFriday, 10.20, 10.40, 10.10, 10.30}, {kMonday, 10.40, 10.60, 10.30, 10.50}});
        Account account;
        account.Reset(false);
        account.AddOrder(MarketOnClose(1, c.filledBefore, 10.50));
        // The first quote after Monday's close.
        chart.closingQuotes[kMonday.m_dt] = 10.55;
        host.now = host.serverTime = kMondayClose + COleDateTimeSpan(0, 0, 5, 0);
        account.ProcessOrders(host.now);
        ASSERT_NEAR(FillPrice(account, 1), 10.55, 1e-9);
        if (c.users) {
            ASSERT_TRUE(GiveFillPrice(account, 1, *c.users, host.now));
            ASSERT_NEAR(FillPrice(account, 1), *c.users, 1e-9);
        }
        const std::vector<std::uint8_t> book = Store(account);

        // The program starts again that evening and reads the book; the
        // quote after the close comes again, at another price.
        chart.closingQuotes[kMonday.m_dt] = 10.57;
        Account again;
        ASSERT_TRUE(Load(again, book));
        host.now = host.serverTime = kMondayClose + COleDateTimeSpan(0, 0, 9, 0);
        again.ProcessOrders(host.now);
        EXPECT_NEAR(FillPrice(again, 1), c.afterRestart, 1e-9);
        // And again after another save and start.
        Account third;
        ASSERT_TRUE(Load(third, Store(again)));
        third.ProcessOrders(host.now + COleDateTimeSpan(0, 0, 2, 0));
        EXPECT_NEAR(FillPrice(third, 1), c.afterRestart, 1e-9);
    }
}

// Fills of an older book: Friday's, whose day the bars show over, are
// settled as they stand at the first pass (no quote will bring Friday's
// close any more) and never looked up again; Monday's wait for Monday's
// closing quote, looked up once a pass for the day, not once a fill, and
// not at all once it came.
TEST(ClosingFill, SettledFillsCostNoLookUpAndWaitingOnesOneADay)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 14), 10.00, 10.20, 9.90, 10.10},
                    {kFriday, 10.20, 10.40, 10.10, 10.30},
                    {kMonday, 10.40, 10.60, 10.30, 10.50}});
    Account account;
    account.Reset(false);
    constexpr int kOrders = 200;
    for (int i = 0; i < kOrders; ++i) {
        const bool friday = i < kOrders / 2;
        AccountOrder order = MakeOrder(1 + i, "IBM", ORDER_MOC, true, 0, kShares,
                                       (friday ? kFriday : kMonday) + COleDateTimeSpan(0, 13, 0, 0));
        order.AddEvent(OrderEvent((friday ? kFriday : kMonday) + COleDateTimeSpan(0, 16, 0, 0), 10.00, kShares,
                                  ORDER_EVENT_FILL));
        account.AddOrder(order);
    }
    host.now = host.serverTime = kMondayClose + COleDateTimeSpan(0, 0, 5, 0);
    account.ProcessOrders(host.now);
    EXPECT_LE(chart.closingQuoteLooks, 2) << "looked up once a fill";

    struct Pass {
        const char* name;
        std::optional<double> mondaysClose;
        int looks;
    };
    const Pass passes[] = {
        {"Monday's close not come yet", std::nullopt, 1},
        {"Monday's close came", 10.55, 1},
        {"every fill settled", 10.56, 0},
        {"still settled", 10.57, 0},
    };
    int minute = 6;
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        if (pass.mondaysClose)
            chart.closingQuotes[kMonday.m_dt] = *pass.mondaysClose;
        chart.closingQuoteLooks = 0;
        host.now = host.serverTime = kMondayClose + COleDateTimeSpan(0, 0, minute++, 0);
        account.ProcessOrders(host.now);
        EXPECT_EQ(chart.closingQuoteLooks, pass.looks);
    }
    EXPECT_NEAR(FillPrice(account, 1), 10.00, 1e-9) << "Friday's fill changed";
    EXPECT_NEAR(FillPrice(account, kOrders), 10.55, 1e-9) << "Monday's fill took another price than its close";

    // Across a save and a start nothing is looked up again.
    Account again;
    ASSERT_TRUE(Load(again, Store(account)));
    chart.closingQuoteLooks = 0;
    again.ProcessOrders(host.now + COleDateTimeSpan(0, 0, 1, 0));
    EXPECT_EQ(chart.closingQuoteLooks, 0);
    EXPECT_NEAR(FillPrice(again, kOrders), 10.55, 1e-9);
}

// Lists a pass found without a fill waiting for its closing price are
// looked through again once they change: an older book's fill added to them
// later still takes its day's close.
TEST(ClosingFill, AFillAddedToListsFoundSettledStillTakesItsClose)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{kFriday, 10.20, 10.40, 10.10, 10.30}, {kMonday, 10.40, 10.60, 10.30, 10.50}});
    chart.closingQuotes[kMonday.m_dt] = 10.55;
    Account account;
    account.Reset(false);
    account.AddOrder(MakeOrder(1, "IBM", ORDER_LMT, true, 5.00, kShares, kMonday + COleDateTimeSpan(0, 10, 0, 0)));
    host.now = host.serverTime = kMondayClose + COleDateTimeSpan(0, 0, 5, 0);
    account.ProcessOrders(host.now);

    account.AddOrder(MarketOnClose(2, true, 10.00));
    host.now = host.serverTime = kMondayClose + COleDateTimeSpan(0, 0, 6, 0);
    account.ProcessOrders(host.now);
    EXPECT_NEAR(FillPrice(account, 2), 10.55, 1e-9);
}

// Only a market-on-close fill is stored as settled: a limit's fill the user
// corrects keeps the fill code it always had, so a book without
// market-on-close orders is stored byte for byte as before.
TEST(ClosingFill, OnlyAMarketOnCloseFillIsStoredSettled)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{kFriday, 10.20, 10.40, 10.10, 10.30}, {kMonday, 10.40, 10.60, 10.30, 10.50}});
    Account account;
    account.Reset(false);
    AccountOrder limit = MakeOrder(1, "IBM", ORDER_LMT, true, 10.45, kShares, kFriday + COleDateTimeSpan(0, 12, 0, 0));
    limit.AddEvent(OrderEvent(kMonday + COleDateTimeSpan(0, 9, 30, 0), 10.40, kShares, ORDER_EVENT_FILL));
    account.AddOrder(limit);
    account.AddOrder(MarketOnClose(2, true, 10.50));
    host.now = host.serverTime = kMondayClose + COleDateTimeSpan(0, 0, 5, 0);
    account.ProcessOrders(host.now);
    const std::vector<std::uint8_t> before = Store(account);

    OrderChange edit;
    edit.kind = OrderChangeKind::Edit;
    edit.symbol = "IBM";
    edit.id = 1;
    edit.clock = {host.now, host.now};
    edit.entries.type = ORDER_LMT;
    edit.entries.buy = true;
    edit.entries.quantity = kShares;
    edit.entries.price = 10.42;
    edit.entries.date = host.now;
    ASSERT_TRUE(account.ChangeOrder(edit).Applied());
    ASSERT_TRUE(GiveFillPrice(account, 2, 10.52, host.now));
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(1);
    ASSERT_TRUE(account.GetOrder(order));
    EXPECT_EQ(order.GetFillEvent(true).GetKind(), ORDER_EVENT_FILL);
    order.SetId(2);
    ASSERT_TRUE(account.GetOrder(order));
    EXPECT_EQ(order.GetFillEvent(true).GetKind(), ORDER_EVENT_FILL_SETTLED);

    // The limit's fill back at its price: the book is as it was but for the
    // market-on-close order's fill.
    edit.entries.price = 10.40;
    ASSERT_TRUE(account.ChangeOrder(edit).Applied());
    Account limitsOnly;
    ASSERT_TRUE(Load(limitsOnly, Store(account)));
    ASSERT_TRUE(limitsOnly.DeleteOrder("IBM", 2));
    Account limitsBefore;
    ASSERT_TRUE(Load(limitsBefore, before));
    ASSERT_TRUE(limitsBefore.DeleteOrder("IBM", 2));
    EXPECT_EQ(Store(limitsOnly), Store(limitsBefore));
}
