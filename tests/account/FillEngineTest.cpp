/*
 * Runs single orders through an Account backed by a fake host and fake charts, and checks whether
 * each one fills, at what price and at what time. A test lays out price bars, places an order,
 * sets host.now as the book's clock and calls ProcessOrders or Update; the order is then read back
 * with GetOrder. The run helpers build a fresh host, chart and account for each row of a case
 * table, so nothing carries over between rows. Tests that make several passes on one account check
 * what a pass leaves behind for the next, so the order of their steps matters.
 */
#include "AccountFakes.h"

#include <optional>

#include <gtest/gtest.h>

using namespace fakes;

namespace {

// The order's fill as a case expects it: none, or at the time and price.
void ExpectFill(Account& account, const char* symbol, int id, bool fills, const COleDateTime& when, double price,
                const char* name)
{
    // The order doubles as the search key: the symbol and id set here tell GetOrder which order to
    // fetch, and the call fills the rest in.
    AccountOrder order;
    order.SetSymbol(symbol);
    order.SetId(id);
    // A failed ASSERT leaves just this helper, not the test that called it, so a table goes on
    // with its next row; this is also why the helper must return void.
    ASSERT_TRUE(account.GetOrder(order)) << name;
    const OrderEvent fill = order.GetFillEvent(true);
    EXPECT_EQ(!fill.IsEmpty(), fills) << name;
    // Both conditions are needed: when a fill was expected but none came, the line above has
    // already reported it, and comparing the date and price of an empty event would only add
    // noise.
    if (fills && !fill.IsEmpty()) {
        EXPECT_EQ(fill.GetDate(), when) << name;
        EXPECT_NEAR(fill.GetPrice(), price, 1e-9) << name;
    }
}

// One order against a daily chart whose first bar is the placement day.
struct DailyCase {
    const char* name;
    int type;
    bool buy;
    // Zero for the market types, which have no trigger or limit of their own.
    double price;
    Ohlc next;         // the bar after the placement day
    // When false, fillPrice is not looked at and the rows leave it at 0.
    bool fills;
    double fillPrice;
};

// Orders go in at 11:00 on this day, after its open, so its bar must not fill them. The buy limits
// at 19.00 would show it: this bar trades near 10, far below them, yet the expected prices of
// 18.70 and 19.00 come from the next day's bar.
const Ohlc kPlacementDay{At(2024, 3, 14), 10.20, 10.40, 10.10, 10.30};

void RunDailyCase(const DailyCase& c)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({kPlacementDay, c.next});
    host.now = At(2024, 3, 15, 16, 0);
    Account account;
    account.AddOrder(MakeOrder(1000, "IBM", c.type, c.buy, c.price, 100, At(2024, 3, 14, 11, 0)));
    // ProcessOrders returns how many orders the pass filled, so with one order in the book it is 1
    // or 0.
    EXPECT_EQ(account.ProcessOrders(host.now), c.fills ? 1 : 0) << c.name;
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(1000);
    ASSERT_TRUE(account.GetOrder(order));
    const OrderEvent fill = order.GetFillEvent(true);
    EXPECT_EQ(!fill.IsEmpty(), c.fills) << c.name;
    if (c.fills) {
        EXPECT_NEAR(fill.GetPrice(), c.fillPrice, 1e-9) << c.name;
        // A daily bar is stamped at midnight and does not tell when in the day a price was
        // reached, so a fill is dated at the session's 09:30 open, even for the stop at 10.50 that
        // the day opening at 10.20 reached later.
        EXPECT_EQ(fill.GetDate(), At(2024, 3, 15, 9, 30)) << c.name;
        EXPECT_EQ(fill.GetQuantity(), 100);
    }
}

} // namespace

TEST(FillEngine, FillTableOnDailyBars)
{
    // A buy stop takes the higher of its price and the open: 10.50 with an open of 10.80 pays
    // 10.80, with an open of 10.20 it pays 10.50. A buy limit takes the lower: 19.00 with an open
    // of 18.70 pays 18.70. The market-if-touched rows follow the stop's rule on price, so a buy at
    // 15.00 pays 15.30 after an open of 15.30 and 15.00 after one of 14.80. A low exactly at the
    // limit counts as reached.
    const std::vector<DailyCase> cases = {
        {"buy stop gap up", ORDER_STP, true, 10.50, {At(2024, 3, 15), 10.80, 11.00, 10.70, 10.90}, true, 10.80},
        {"buy stop inside", ORDER_STP, true, 10.50, {At(2024, 3, 15), 10.20, 10.60, 10.10, 10.40}, true, 10.50},
        {"buy stop not reached", ORDER_STP, true, 10.50, {At(2024, 3, 15), 10.20, 10.40, 10.10, 10.30}, false, 0},
        {"sell limit gap up", ORDER_LMT, false, 20.00, {At(2024, 3, 15), 20.40, 20.60, 20.10, 20.50}, true, 20.40},
        {"buy limit gap down", ORDER_LMT, true, 19.00, {At(2024, 3, 15), 18.70, 19.20, 18.50, 19.00}, true, 18.70},
        {"buy limit touched", ORDER_LMT, true, 19.00, {At(2024, 3, 15), 19.50, 19.80, 19.00, 19.60}, true, 19.00},
        {"buy MIT above", ORDER_MIT, true, 15.00, {At(2024, 3, 15), 15.30, 15.40, 14.90, 15.00}, true, 15.30},
        {"buy MIT below", ORDER_MIT, true, 15.00, {At(2024, 3, 15), 14.80, 15.10, 14.70, 15.00}, true, 15.00},
        {"sell MIT", ORDER_MIT, false, 20.00, {At(2024, 3, 15), 19.50, 20.10, 19.40, 19.80}, true, 19.50},
        {"sell stop gap down", ORDER_STP, false, 10.00, {At(2024, 3, 15), 9.80, 9.90, 9.50, 9.60}, true, 9.80},
        {"market", ORDER_MKT, true, 0.0, {At(2024, 3, 15), 10.80, 11.00, 10.70, 10.90}, true, 10.80},
        {"market on open", ORDER_MOO, false, 0.0, {At(2024, 3, 15), 10.80, 11.00, 10.70, 10.90}, true, 10.80},
    };
    for (const DailyCase& c : cases)
        RunDailyCase(c);
}

TEST(FillEngine, BuyStopFillChargesTheAccountOnce)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({kPlacementDay, {At(2024, 3, 15), 10.80, 11.00, 10.70, 10.90}});
    host.now = At(2024, 3, 15, 16, 0);
    host.playback = 32883;
    Account account;
    account.Reset(false);
    account.AddOrder(MakeOrder(1000, "IBM", ORDER_STP, true, 10.50, 100, At(2024, 3, 14, 11, 0), 5.0));
    account.Update(host.now, 1);
    // 100 shares at the open of 10.80 cost 1080.00, and the 5.0 given to MakeOrder makes it
    // 1085.00, which is what 48915.00 lacks to 50000.00. A charge at the stop price of 10.50, or
    // one made twice, would give another balance.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 48915.00, 1e-6);
    EXPECT_DOUBLE_EQ(account.GetStatistics().usedMargin, 0.0);
    EXPECT_EQ(account.GetLoanRecordCount(), 0);
    EXPECT_EQ(host.sounds, 1);
    // The fill brings playback to a stop, so that the user sees it; the next test holds the one
    // mode that is left running.
    EXPECT_EQ(host.playback, kPlaybackStop);
}

TEST(FillEngine, AutofollowKeepsPlaying)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({kPlacementDay, {At(2024, 3, 15), 10.80, 11.00, 10.70, 10.90}});
    host.now = At(2024, 3, 15, 16, 0);
    host.playback = kPlaybackAutofollow;
    Account account;
    account.Reset(false);
    account.AddOrder(MakeOrder(1000, "IBM", ORDER_MKT, true, 0, 1, At(2024, 3, 14, 11, 0)));
    account.Update(host.now, 1);
    EXPECT_EQ(host.sounds, 1);
    // The fill still sounds once as in the test before, but this mode must come out of Update as
    // it went in.
    EXPECT_EQ(host.playback, kPlaybackAutofollow);
}

// The 15 March bar is stamped at midnight, which already lies behind a clock of 08:00. Comparing
// the stamp with the clock would fill the order an hour and a half before the market opened, so
// the session's open has to decide.
TEST(FillEngine, NeverFillsOnABarAfterTheClock)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({kPlacementDay, {At(2024, 3, 15), 10.80, 11.00, 10.70, 10.90}});
    Account account;
    account.AddOrder(MakeOrder(1000, "IBM", ORDER_MKT, true, 0, 1, At(2024, 3, 14, 11, 0)));
    // The 15 March bar opens at 09:30; at 08:00 it has not traded yet.
    host.now = At(2024, 3, 15, 8, 0);
    EXPECT_EQ(account.ProcessOrders(host.now), 0);
    // The open itself counts: at exactly 09:30 the bar can fill. The first pass must also have
    // left the order working and the bar untried, or this one would find nothing to do.
    host.now = At(2024, 3, 15, 9, 30);
    EXPECT_EQ(account.ProcessOrders(host.now), 1);
}

// The order's time is `placed` and the book's clock is `target`; `price` and `when` are read for
// rows that fill and are placeholders in the others.
struct IntradayCase {
    const char* name;
    int type;
    COleDateTime placed;
    COleDateTime target;
    bool fills;
    double price;
    COleDateTime when;
};

// Intraday bars are stamped at their ends, so an order placed at 10:03 lies inside the bar stamped
// 10:05 and takes the next one, opening at 50.20 and dated 10:10. Placed at 10:05 sharp it takes
// the same bar. With the clock at 10:07 the bar stamped 10:10 is still ahead, and nothing fills.
TEST(FillEngine, IntradayBarsAfterTheStartBar)
{
    const std::vector<IntradayCase> cases = {
        {"market at 10:03", ORDER_MKT, At(2024, 3, 4, 10, 3), At(2024, 3, 4, 10, 30), true, 50.20, At(2024, 3, 4, 10, 10)},
        {"market at 10:05", ORDER_MKT, At(2024, 3, 4, 10, 5), At(2024, 3, 4, 10, 30), true, 50.20, At(2024, 3, 4, 10, 10)},
        {"before the next bar", ORDER_MKT, At(2024, 3, 4, 10, 3), At(2024, 3, 4, 10, 7), false, 0, COleDateTime()},
    };
    for (const IntradayCase& c : cases) {
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        // The tests in this file give 0 for charts of five-minute bars, 5 for daily ones, and 6
        // and 7 for weekly and monthly ones.
        chart.timeFrame = 0;
        for (const Ohlc& b : std::vector<Ohlc>{{At(2024, 3, 4, 10, 5), 50.00, 50.10, 49.90, 50.10},
                                               {At(2024, 3, 4, 10, 10), 50.20, 50.40, 50.10, 50.35},
                                               {At(2024, 3, 4, 10, 15), 50.30, 50.50, 50.20, 50.40}})
            chart.main.push_back(MakeBar(b));
        chart.displayed = chart.main;
        host.now = c.target;
        Account account;
        account.AddOrder(MakeOrder(1, "IBM", c.type, true, 0, 1, c.placed));
        EXPECT_EQ(account.ProcessOrders(c.target), c.fills ? 1 : 0) << c.name;
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(1);
        account.GetOrder(order);
        const OrderEvent fill = order.GetFillEvent(true);
        if (c.fills) {
            EXPECT_NEAR(fill.GetPrice(), c.price, 1e-9) << c.name;
            EXPECT_EQ(fill.GetDate(), c.when) << c.name;
        }
    }
}

// A market-on-close order against a stock's chart whose session closes at
// 16:00: the book's clock (which a quote of the day in progress sets to the
// day's close) and the present moment on the exchange's clock apart.
// The closing price of a day a quote traded after the close brought.
struct ClosingQuote {
    // Midnight of the trading day on the exchange's calendar, the same stamp its daily bar has;
    // its m_dt is the key under which the chart's closing quotes are kept.
    COleDateTime day;
    double price = 0.0;
};

// A market-on-close order has to satisfy two clocks: `bookClock` is what ProcessOrders is given,
// and `exchangeNow` tells whether the session has really ended. An empty `quote` means that no
// price traded after the close has come in.
struct OnCloseCase {
    const char* name;
    COleDateTime placed;
    COleDateTime bookClock;
    COleDateTime exchangeNow;
    bool fills;
    double price;
    COleDateTime when;
    std::optional<ClosingQuote> quote = std::nullopt;
};

void RunOnCloseCases(int timeFrame, const std::vector<Ohlc>& bars, const std::vector<OnCloseCase>& cases)
{
    for (const OnCloseCase& c : cases) {
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        chart.timeFrame = timeFrame;
        chart.SetDaily(bars);
        if (c.quote)
            chart.closingQuotes[c.quote->day.m_dt] = c.quote->price;
        // Neither clock is enough alone. With the book at 16:00 but the exchange at 15:00 the
        // session still trades, so nothing fills; with the exchange years ahead but a playback's
        // book at 15:00 the close has not been reached in the book, so nothing fills either.
        host.now = c.bookClock;
        host.serverTime = c.exchangeNow;
        Account account;
        account.AddOrder(MakeOrder(1, "IBM", ORDER_MOC, true, 0, 100, c.placed));
        EXPECT_EQ(account.ProcessOrders(c.bookClock), c.fills ? 1 : 0) << c.name;
        ExpectFill(account, "IBM", 1, c.fills, c.when, c.price, c.name);
    }
}

TEST(FillEngine, MarketOnCloseFillsAtTheCloseOfASessionThatHasEnded)
{
    // Thursday 14, Friday 15 and Monday 18 March; Monday's bar stands with its
    // latest price while Monday trades.
    const std::vector<Ohlc> days = {{At(2024, 3, 14), 10.00, 10.20, 9.90, 10.10},
                                    {At(2024, 3, 15), 10.20, 10.40, 10.10, 10.30},
                                    {At(2024, 3, 18), 10.40, 10.60, 10.30, 10.50}};
    // Friday's bar has Monday's after it, so its 10.30 counts as the close without a quote.
    // Monday's bar is the last, so its 10.50 is not taken and the order waits until the quote
    // brings 10.55. Where a quote exists it goes before the bar: Friday's 10.35 replaces 10.30. An
    // order stamped at 16:00:00 itself fills one second later, so that the fill comes after its
    // placement.
    const std::vector<OnCloseCase> cases = {
        {"placed in the session, before its close", At(2024, 3, 15, 11, 0), At(2024, 3, 15, 16, 0),
         At(2024, 3, 15, 15, 0), false, 0, COleDateTime()},
        {"placed in the session, after its close", At(2024, 3, 15, 11, 0), At(2024, 3, 15, 16, 5),
         At(2024, 3, 15, 16, 5), true, 10.30, At(2024, 3, 15, 16, 0)},
        {"placed on Friday, seen on Monday morning", At(2024, 3, 15, 11, 0), At(2024, 3, 18, 16, 0),
         At(2024, 3, 18, 9, 45), true, 10.30, At(2024, 3, 15, 16, 0)},
        // While the session trades, the day's quotes stand the book's clock,
        // and so the order's time, at the close.
        {"placed at the close in the session", At(2024, 3, 15, 16, 0), At(2024, 3, 15, 16, 0), At(2024, 3, 15, 15, 0),
         false, 0, COleDateTime()},
        {"placed at the close, the session ended", At(2024, 3, 15, 16, 0), At(2024, 3, 15, 16, 1),
         At(2024, 3, 15, 16, 1), true, 10.30, COleDateTime(2024, 3, 15, 16, 0, 1)},
        {"placed after the close", At(2024, 3, 14, 16, 5), At(2024, 3, 15, 16, 30), At(2024, 3, 15, 16, 30), true,
         10.30, At(2024, 3, 15, 16, 0)},
        {"placed in Friday's night, Monday trading", At(2024, 3, 15, 20, 0), At(2024, 3, 18, 16, 0),
         At(2024, 3, 18, 10, 0), false, 0, COleDateTime()},
        // Monday's bar is the last: it holds the last price polled before
        // the close until a quote after the close brings the closing price.
        {"placed in Friday's night, Monday closed, no quote after the close yet", At(2024, 3, 15, 20, 0),
         At(2024, 3, 18, 16, 30), At(2024, 3, 18, 16, 30), false, 0, COleDateTime()},
        {"placed in Friday's night, Monday closed", At(2024, 3, 15, 20, 0), At(2024, 3, 18, 16, 30),
         At(2024, 3, 18, 16, 30), true, 10.55, At(2024, 3, 18, 16, 0), ClosingQuote{At(2024, 3, 18), 10.55}},
        {"placed on Friday, Friday's close quoted", At(2024, 3, 15, 11, 0), At(2024, 3, 15, 16, 5),
         At(2024, 3, 15, 16, 5), true, 10.35, At(2024, 3, 15, 16, 0), ClosingQuote{At(2024, 3, 15), 10.35}},
        // Playback over past days: the sessions ended long ago, and the book's
        // clock stands on the next day's bar.
        {"playback to the next day's bar", At(2024, 3, 14, 11, 0), At(2024, 3, 15), At(2026, 12, 17, 10, 0), true,
         10.10, At(2024, 3, 14, 16, 0)},
        {"playback over several days", At(2024, 3, 14, 11, 0), At(2024, 3, 18), At(2026, 12, 17, 10, 0), true, 10.10,
         At(2024, 3, 14, 16, 0)},
        {"playback before the day's close", At(2024, 3, 14, 11, 0), At(2024, 3, 14, 15, 0), At(2026, 12, 17, 10, 0),
         false, 0, COleDateTime()},
        // Placed with the clock at a day's bar, which the chart shows whole:
        // for the next day's close.
        {"playback, placed at the day's bar", At(2024, 3, 14), At(2024, 3, 15), At(2026, 12, 17, 10, 0), false, 0,
         COleDateTime()},
        {"playback, placed at the day's bar, a day on", At(2024, 3, 14), At(2024, 3, 18), At(2026, 12, 17, 10, 0), true,
         10.30, At(2024, 3, 15, 16, 0)},
    };
    RunOnCloseCases(5, days, cases);
}

TEST(FillEngine, MarketOnCloseOnIntradayBarsTakesTheSessionsLastBar)
{
    // Five-minute bars of Monday 4 March, one after the close, and two of Tuesday.
    const std::vector<Ohlc> bars = {{At(2024, 3, 4, 10, 5), 50.00, 50.10, 49.90, 50.10},
                                    {At(2024, 3, 4, 10, 10), 50.20, 50.40, 50.10, 50.35},
                                    {At(2024, 3, 4, 15, 55), 50.40, 50.60, 50.30, 50.50},
                                    {At(2024, 3, 4, 16, 0), 50.50, 50.70, 50.40, 50.60},
                                    {At(2024, 3, 4, 16, 5), 50.80, 50.90, 50.70, 50.90},
                                    {At(2024, 3, 5, 9, 35), 51.00, 51.10, 50.90, 51.00},
                                    {At(2024, 3, 5, 16, 0), 51.10, 51.30, 51.00, 51.20}};
    // Monday's session ends with the bar stamped 16:00, so its close of 50.60 is the price and the
    // 16:05 bar at 50.90 is passed over. An order placed at 16:02 has missed that close and goes
    // to Tuesday, whose 16:00 bar is the chart's last: its 51.20 is not used, and the order fills
    // at 51.25 once the quote has come.
    const std::vector<OnCloseCase> cases = {
        {"the day in progress", At(2024, 3, 4, 10, 3), At(2024, 3, 4, 10, 30), At(2024, 3, 4, 10, 30), false, 0,
         COleDateTime()},
        {"the day closed", At(2024, 3, 4, 10, 3), At(2024, 3, 4, 16, 10), At(2024, 3, 4, 16, 10), true, 50.60,
         At(2024, 3, 4, 16, 0)},
        {"placed after the close, no quote after the next close yet", At(2024, 3, 4, 16, 2), At(2024, 3, 5, 16, 5),
         At(2024, 3, 5, 16, 5), false, 0, COleDateTime()},
        {"placed after the close", At(2024, 3, 4, 16, 2), At(2024, 3, 5, 16, 5), At(2024, 3, 5, 16, 5), true, 51.25,
         At(2024, 3, 5, 16, 0), ClosingQuote{At(2024, 3, 5), 51.25}},
    };
    RunOnCloseCases(0, bars, cases);
}

TEST(FillEngine, DayMarketOnCloseOrderPlacedAtNightWaitsForTheNextClose)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 15), 10.20, 10.40, 10.10, 10.30}, {At(2024, 3, 18), 10.40, 10.60, 10.30, 10.50}});
    Account account;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_MOC, true, 0, 100, At(2024, 3, 15, 20, 0));
    // Makes it a day order, which could expire as well as fill. Friday's session is over at 20:00,
    // so its day is Monday, and neither the weekend nor Monday's trading may cancel it.
    order.SetGTC(false);
    account.AddOrder(order);

    // The book already stands at Monday's close while the exchange is at 10:00. Going by the
    // book's clock alone would either fill the order at a price still moving or end its day too
    // early.
    host.now = At(2024, 3, 18, 16, 0);
    host.serverTime = At(2024, 3, 18, 10, 0);
    EXPECT_EQ(account.ProcessOrders(host.now), 0);
    // The account works on its own copy of the order, so the local one must be fetched again after
    // each pass to show what that pass did.
    account.GetOrder(order);
    EXPECT_FALSE(order.IsCancelled());
    EXPECT_TRUE(order.GetFillEvent(true).IsEmpty());

    // Now both clocks are past the close. The quote has to be in place before the pass, since at
    // 16:05 the order's day is over and it is the fill, not the expiry, that is expected.
    host.now = host.serverTime = At(2024, 3, 18, 16, 5);
    chart.closingQuotes[At(2024, 3, 18).m_dt] = 10.50;
    EXPECT_EQ(account.ProcessOrders(host.now), 1);
    account.GetOrder(order);
    EXPECT_NEAR(order.GetFillEvent(true).GetPrice(), 10.50, 1e-9);
}

TEST(FillEngine, AMarketOnCloseFillAtAPriceFromBeforeTheCloseTakesTheClosingPriceOnce)
{
    // The Tokyo round checks that the two calendars are kept apart: the bar and the quote go by
    // the exchange's date, while the order and its fill are in New York's time.
    for (bool tokyo : {false, true}) {
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        // The day on the chart's clock, and its close in New York's time.
        COleDateTime day = At(2024, 3, 18);
        COleDateTime close = At(2024, 3, 18, 16, 0);
        if (tokyo) {
            // Tokyo's close at 15:30 on Tuesday is 02:30 Tuesday in New York.
            chart.KeepTokyosSession();
            day = At(2024, 3, 19);
            close = At(2024, 3, 19, 2, 30);
        }
        chart.SetDaily({{At(2024, 3, 15), 10.20, 10.40, 10.10, 10.30}, {day, 10.40, 10.60, 10.30, 10.50}});
        Account account;
        // Filled at the last price polled before the close.
        AccountOrder order = MakeOrder(1, "IBM", ORDER_MOC, true, 0, 100, close - COleDateTimeSpan(0, 3, 0, 0));
        // Stands for a fill already in the book, so the order starts with two events, its
        // placement and this fill, and no pass here should fill it a second time.
        order.AddEvent(OrderEvent(close, 10.50, 100, ORDER_EVENT_FILL));
        account.AddOrder(order);
        host.now = host.serverTime = close + COleDateTimeSpan(0, 0, 5, 0);
        // A fill already in the book is not counted, and with no quote after the close its price
        // is left alone.
        EXPECT_EQ(account.ProcessOrders(host.now), 0) << tokyo;
        ASSERT_TRUE(account.GetOrder(order));
        EXPECT_NEAR(order.GetFillEvent(true).GetPrice(), 10.50, 1e-9) << tokyo << ": no closing price yet";

        chart.closingQuotes[day.m_dt] = 10.55;
        host.now = host.serverTime = close + COleDateTimeSpan(0, 0, 7, 0);
        EXPECT_EQ(account.ProcessOrders(host.now), 0) << tokyo << ": a correction is no second fill";
        ASSERT_TRUE(account.GetOrder(order));
        const OrderEvent fill = order.GetFillEvent(true);
        EXPECT_NEAR(fill.GetPrice(), 10.55, 1e-9) << tokyo;
        EXPECT_EQ(fill.GetDate(), close) << tokyo;
        // The correction rewrites the price of the existing fill event. Adding a second fill event
        // would make three and leave it open which one holds.
        EXPECT_EQ(order.GetEventCount(), 2) << tokyo;

        // A price the user gives the fill afterwards stays.
        order.MutableEvents()[1].SetPrice(10.60);
        // MutableEvents changed the local copy; UpdateOrder is what puts the new price into the
        // account.
        ASSERT_TRUE(account.UpdateOrder(order));
        // The quote of 10.55 is still on the chart for this pass, so a correction that ran again
        // would turn the user's 10.60 back into 10.55.
        host.now = host.serverTime = close + COleDateTimeSpan(0, 0, 9, 0);
        account.ProcessOrders(host.now);
        ASSERT_TRUE(account.GetOrder(order));
        EXPECT_NEAR(order.GetFillEvent(true).GetPrice(), 10.60, 1e-9) << tokyo;
    }
}

// The order at 10:01 lies within the one bar of the main series, so the bar it can fill on is the
// first of the live tail. A walk that ended with the main series would return 0.
TEST(FillEngine, IntradayWalkGoesOnIntoTheLiveTail)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.timeFrame = 0;
    chart.main.push_back(MakeBar({At(2024, 3, 4, 10, 5), 50.0, 50.1, 49.9, 50.1}));
    chart.tail.push_back(MakeBar({At(2024, 3, 4, 10, 10), 51.0, 51.1, 50.9, 51.1}));
    host.now = At(2024, 3, 4, 10, 30);
    Account account;
    account.AddOrder(MakeOrder(1, "IBM", ORDER_MKT, true, 0, 1, At(2024, 3, 4, 10, 1)));
    EXPECT_EQ(account.ProcessOrders(host.now), 1);
}

struct SpreadCase {
    const char* name;
    bool buy;
    double limit;
    Ohlc bar;
    bool fills;
    double price;
};

TEST(FillEngine, ForexBarsMoveByWholePipsOfHalfTheSpread)
{
    const std::vector<SpreadCase> cases = {
        {"buy limit on the adjusted low", true, 1.10000, {At(2024, 3, 5), 1.10050, 1.10100, 1.09995, 1.10020}, true, 1.10000},
        {"buy limit above the adjusted low", true, 1.10000, {At(2024, 3, 5), 1.10050, 1.10100, 1.10005, 1.10020}, false, 0},
        {"sell limit above the adjusted high", false, 1.10100, {At(2024, 3, 5), 1.10050, 1.10105, 1.10000, 1.10020}, false, 0},
    };
    for (const SpreadCase& c : cases) {
        FakeHost host;
        host.mode = 1;
        host.spreads["EURUSD"] = 3;
        FakeChart& chart = host.AddChart("EURUSD");
        chart.forex = true;
        chart.priceDigits = 5;
        chart.SetDaily({{At(2024, 3, 4), 1.1, 1.1, 1.1, 1.1}, c.bar});
        host.now = At(2024, 3, 5, 16, 0);
        Account account;
        AccountOrder order = MakeOrder(1, "EURUSD", ORDER_LMT, c.buy, c.limit, 1, At(2024, 3, 4, 12, 0));
        order.SetForexTerms(100000, 100);
        account.AddOrder(order);
        EXPECT_EQ(account.ProcessOrders(host.now), c.fills ? 1 : 0) << c.name;
        if (c.fills) {
            account.GetOrder(order);
            EXPECT_NEAR(order.GetFillEvent(true).GetPrice(), c.price, 1e-9) << c.name;
        }
    }
}

// The stop follows the bar's close, not its high: 11.20 less 1.00 gives 10.20 on the 5th, where
// the high of 11.30 would give 10.30. On the 6th the close of 10.90 would give 9.90, but a sell
// stop is not lowered, so 10.20 stays. On the 7th the open of 10.50 is above it and the low of
// 10.10 below, so it fills at 10.20.
TEST(FillEngine, TrailingSellStopTightensAndFills)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 4), 10.0, 10.2, 9.8, 10.0},
                    {At(2024, 3, 5), 11.00, 11.30, 10.90, 11.20},
                    {At(2024, 3, 6), 11.00, 11.05, 10.60, 10.90},
                    {At(2024, 3, 7), 10.50, 10.55, 10.10, 10.15}});
    Account account;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_STP, false, 9.50, 1, At(2024, 3, 4, 12, 0));
    order.SetTrailingStop(true);
    order.SetTrailKind(TRAIL_DOLLARS);
    order.SetTrailAmount(1.00);
    account.AddOrder(order);

    // Step day by day as playback does.
    host.now = At(2024, 3, 5, 16, 0);
    EXPECT_EQ(account.ProcessOrders(host.now), 0);
    account.GetOrder(order);
    // GetEventAt returns the event in force at that time, so its price is the stop as the trail
    // has moved it, not the 9.50 it was placed at.
    EXPECT_NEAR(order.GetEventAt(host.now).GetPrice(), 10.20, 1e-9);
    host.now = At(2024, 3, 6, 16, 0);
    EXPECT_EQ(account.ProcessOrders(host.now), 0);
    account.GetOrder(order);
    EXPECT_NEAR(order.GetEventAt(host.now).GetPrice(), 10.20, 1e-9);
    host.now = At(2024, 3, 7, 16, 0);
    EXPECT_EQ(account.ProcessOrders(host.now), 1);
    account.GetOrder(order);
    const OrderEvent fill = order.GetFillEvent(true);
    EXPECT_NEAR(fill.GetPrice(), 10.20, 1e-9);
    EXPECT_EQ(fill.GetDate(), At(2024, 3, 7, 9, 30));
}

// The trail amount is spread over the order: 1.00 for 100 shares is 0.01 a share, so the close of
// 11.20 puts the stop at 11.19. The test above has a quantity of 1, where both readings agree.
TEST(FillEngine, TrailingDollarsAreForTheWholeQuantity)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 4), 10.0, 10.2, 9.8, 10.0}, {At(2024, 3, 5), 11.00, 11.30, 10.90, 11.20}});
    Account account;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_STP, false, 9.50, 100, At(2024, 3, 4, 12, 0));
    order.SetTrailingStop(true);
    order.SetTrailAmount(1.00);
    account.AddOrder(order);
    host.now = At(2024, 3, 5, 16, 0);
    account.ProcessOrders(host.now);
    account.GetOrder(order);
    EXPECT_NEAR(order.GetEventAt(host.now).GetPrice(), 11.19, 1e-9);
}

TEST(FillEngine, PipTrailWithoutForexTermsNeverMoves)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({{At(2024, 3, 4), 10.0, 10.2, 9.8, 10.0}, {At(2024, 3, 5), 11.00, 11.30, 10.90, 11.20}});
    Account account;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_STP, false, 9.50, 1, At(2024, 3, 4, 12, 0));
    order.SetTrailingStop(true);
    order.SetTrailKind(TRAIL_PIPS);
    order.SetTrailAmount(10);
    account.AddOrder(order);
    host.now = At(2024, 3, 5, 16, 0);
    account.ProcessOrders(host.now);
    account.GetOrder(order);
    // A trail that moves the stop would add an event, so a count of 1 means that just the
    // placement is there. A dollar trail does move on these same two bars, so it is the pip trail
    // without forex terms that keeps the stop at 9.50.
    EXPECT_EQ(order.GetEventCount(), 1);
}

TEST(FillEngine, DayOrderExpiresAndComesBackWhenTheClockGoesBack)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.timeFrame = 0;
    // The lows of 19.8 stay above the limit of 19.00, so no bar can fill the order and its expiry
    // is the one thing that can change it.
    for (int minute = 5; minute <= 55; minute += 5)
        chart.main.push_back(MakeBar({At(2024, 3, 5, 15, minute), 20.0, 20.2, 19.8, 20.0}));
    chart.main.push_back(MakeBar({At(2024, 3, 6, 9, 35), 20.0, 20.2, 19.8, 20.0}));
    chart.displayed = chart.main;
    Account account;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_LMT, true, 19.00, 1, At(2024, 3, 5, 15, 0));
    order.SetGTC(false);
    account.AddOrder(order);

    host.now = At(2024, 3, 5, 15, 30);
    account.ProcessOrders(host.now);
    account.GetOrder(order);
    EXPECT_FALSE(order.IsCancelled());

    host.now = At(2024, 3, 6, 10, 0);
    account.ProcessOrders(host.now);
    account.GetOrder(order);
    EXPECT_TRUE(order.IsCancelled());
    // Dated just after its day's close, however late the clock came past it.
    EXPECT_EQ(order.GetCancelDate(), COleDateTime(2024, 3, 5, 16, 0, 1));

    // The clock goes back to the close itself. The cancellation is dated 16:00:01, which is now
    // ahead of the clock, so the order must be working again; with a cancellation dated 16:00:00
    // the two moments could not be told apart.
    host.now = At(2024, 3, 5, 16, 0);
    account.ProcessOrders(host.now);
    account.GetOrder(order);
    EXPECT_FALSE(order.IsCancelled());

    // A good-till-cancelled order never expires.
    AccountOrder gtc = MakeOrder(2, "IBM", ORDER_LMT, true, 19.00, 1, At(2024, 3, 5, 15, 0));
    // Same limit and same placement as the day order, a month on the clock: what differs is that
    // SetGTC(false) was not called.
    account.AddOrder(gtc);
    host.now = At(2024, 4, 5, 10, 0);
    account.ProcessOrders(host.now);
    account.GetOrder(gtc);
    EXPECT_FALSE(gtc.IsCancelled());
}

TEST(FillEngine, ResumedWalksMatchAFullWalk)
{
    // A limit that fills on the last bar, reached step by step or in one go.
    for (bool stepwise : {false, true}) {
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        std::vector<Ohlc> bars;
        // Twenty days with a low of 29.0 leave the limit at 25.0 out of reach; the 21st, with a
        // low of 24.0, is the first that can fill it.
        for (int d = 1; d <= 20; ++d)
            bars.push_back({At(2024, 1, d), 30.0, 31.0, 29.0, 30.0});
        bars.push_back({At(2024, 1, 21), 30.0, 31.0, 24.0, 25.0});
        chart.SetDaily(bars);
        Account account;
        account.AddOrder(MakeOrder(1, "IBM", ORDER_LMT, true, 25.0, 1, At(2024, 1, 1, 12, 0)));
        int fills = 0;
        if (stepwise) {
            // Each pass takes up where the one before ended. The fills are summed over all twenty:
            // a resumed walk that skipped the last bar would give 0, and one that filled the order
            // again would give 2.
            for (int d = 2; d <= 21; ++d) {
                host.now = At(2024, 1, d, 16, 0);
                fills += account.ProcessOrders(host.now);
            }
        } else {
            host.now = At(2024, 1, 21, 16, 0);
            fills = account.ProcessOrders(host.now);
        }
        EXPECT_EQ(fills, 1) << stepwise;
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(1);
        account.GetOrder(order);
        EXPECT_EQ(order.GetFillEvent(true).GetDate(), At(2024, 1, 21, 9, 30)) << stepwise;
    }
}

// Both are market orders placed before a bar that would fill them. The IBM order has its chart, so
// the unconfirmed flag is what holds it back; the MSFT order is confirmed but has no chart to be
// tried on.
TEST(FillEngine, UnconfirmedOrdersAndSymbolsWithoutChartsAreLeftAlone)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.SetDaily({kPlacementDay, {At(2024, 3, 15), 10.80, 11.00, 10.70, 10.90}});
    host.now = At(2024, 3, 15, 16, 0);
    Account account;
    AccountOrder unconfirmed = MakeOrder(1, "IBM", ORDER_MKT, true, 0, 1, At(2024, 3, 14, 11, 0));
    unconfirmed.SetUnconfirmed(true);
    account.AddOrder(unconfirmed);
    account.AddOrder(MakeOrder(2, "MSFT", ORDER_MKT, true, 0, 1, At(2024, 3, 14, 11, 0)));
    EXPECT_EQ(account.ProcessOrders(host.now), 0);
}

namespace {

// An unscoped enum, so its names stand bare in this file. DayOrderTest.cpp has a scoped one of the
// same name in its own unnamed namespace; the two stay apart as long as each file is compiled by
// itself.
enum Exchange { kNewYork, kTokyo, kChicagoOvernight };

// An order on another exchange's stock, judged by its session: the book's
// times are New York's, the chart's daily bars and its session the
// exchange's. Tokyo's session runs 09:00 to 15:30; Chicago's from 19:00 the
// evening before to 17:00 (an hour behind New York).
struct SessionCase {
    const char* name;
    Exchange exchange;
    int type;
    COleDateTime at;  // New York
    bool fills;
    COleDateTime fillDate;  // New York
    bool cancelled;
    COleDateTime cancelDate{};  // New York: just after its day's close
};

// The session comes from the Keep call, not from the symbol, which is the same for both exchanges.
// The buy limit of 90.0 lies below both days' lows of 99.0 and 104.0, so the day orders can only
// live or expire. The market orders were placed after Monday's open and so take Tuesday's, at
// 105.0.
void RunSessionCase(const SessionCase& c)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("9999.T");
    // Placed on Sunday 3 March in New York: 09:05 Monday in Tokyo, or 20:00
    // Sunday in Chicago, within Monday's session that opened at 19:00.
    COleDateTime placed = At(2024, 3, 3, 19, 5);
    if (c.exchange == kChicagoOvernight) {
        chart.KeepChicagosOvernightSession();
        placed = At(2024, 3, 3, 21, 0);
    } else {
        chart.KeepTokyosSession();
    }
    chart.SetDaily({{At(2024, 3, 4), 100.0, 101.0, 99.0, 100.5}, {At(2024, 3, 5), 105.0, 106.0, 104.0, 105.5}});
    Account account;
    AccountOrder order = MakeOrder(1, "9999.T", c.type, true, 90.0, 100, placed);
    order.SetGTC(c.type != ORDER_LMT);  // the limit orders are day orders
    account.AddOrder(order);
    host.now = c.at;
    EXPECT_EQ(account.ProcessOrders(host.now), c.fills ? 1 : 0) << c.name;
    ASSERT_TRUE(account.GetOrder(order));
    const OrderEvent fill = order.GetFillEvent(true);
    EXPECT_EQ(!fill.IsEmpty(), c.fills) << c.name;
    if (c.fills) {
        EXPECT_EQ(fill.GetDate(), c.fillDate) << c.name;
        EXPECT_DOUBLE_EQ(fill.GetPrice(), 105.0) << c.name;
    }
    EXPECT_EQ(order.IsCancelled(), c.cancelled) << c.name;
    if (c.cancelled) {
        EXPECT_EQ(order.GetCancelDate(), c.cancelDate) << c.name;
    }
    // The order's day is worked out on the exchange's clock, but that must not rewrite the stored
    // placement, which stays in New York's time.
    EXPECT_EQ(order.GetEvent(0).GetDate(), placed) << c.name << ": the placement keeps its time";
}

} // namespace

TEST(FillEngine, OrdersOnAnotherExchangesChartGoByItsSession)
{
    // Early March is before New York's change to summer time, so Tokyo is fourteen hours ahead
    // here, not the thirteen of the later tests. Its 15:30 close is 01:30 in New York and the
    // cancellation is dated one second later, the same whether the pass comes at 09:00 or at
    // 11:00.
    const std::vector<SessionCase> cases = {
        // 01:00 New York is 15:00 the same Monday in Tokyo, before its
        // 15:30 close (01:30 in New York).
        {"a day order lives through Tokyo's Monday session", kTokyo, ORDER_LMT, At(2024, 3, 4, 1, 0), false, {},
         false},
        // 09:00 New York is 23:00 the same Monday in Tokyo.
        {"a day order ends with Tokyo's Monday close", kTokyo, ORDER_LMT, At(2024, 3, 4, 9, 0), false, {}, true,
         COleDateTime(2024, 3, 4, 1, 30, 1)},
        // 11:00 New York is 01:00 Tuesday in Tokyo.
        {"a day order ends with Tokyo's Monday", kTokyo, ORDER_LMT, At(2024, 3, 4, 11, 0), false, {}, true,
         COleDateTime(2024, 3, 4, 1, 30, 1)},
        // 18:00 New York is 08:00 Tuesday in Tokyo, before its open.
        {"a market order waits for Tokyo's open", kTokyo, ORDER_MKT, At(2024, 3, 4, 18, 0), false, {}, false},
        // Tokyo's open at 09:00 Tuesday is 19:00 Monday in New York.
        {"a market order fills at Tokyo's open", kTokyo, ORDER_MKT, At(2024, 3, 4, 19, 30), true,
         At(2024, 3, 4, 19, 0), false},
    };
    for (const SessionCase& c : cases)
        RunSessionCase(c);
}

TEST(FillEngine, ADayOrderOnASessionFromTheEveningBeforeEndsWithItsDaysClose)
{
    // Midnight falls inside this session, so the change from Sunday to Monday must not end the
    // order. Monday's close at 17:00 in Chicago is 18:00 in New York: at 18:00 sharp the order
    // still works, and by 18:30 it is cancelled as of 18:00:01.
    const std::vector<SessionCase> cases = {
        {"Sunday evening, in Monday's session", kChicagoOvernight, ORDER_LMT, At(2024, 3, 3, 23, 0), false, {}, false},
        {"Monday morning", kChicagoOvernight, ORDER_LMT, At(2024, 3, 4, 10, 0), false, {}, false},
        {"Monday's close, 17:00 in Chicago", kChicagoOvernight, ORDER_LMT, At(2024, 3, 4, 18, 0), false, {}, false},
        {"after Monday's close", kChicagoOvernight, ORDER_LMT, At(2024, 3, 4, 18, 30), false, {}, true,
         COleDateTime(2024, 3, 4, 18, 0, 1)},
        {"Tuesday", kChicagoOvernight, ORDER_LMT, At(2024, 3, 5, 12, 0), false, {}, true,
         COleDateTime(2024, 3, 4, 18, 0, 1)},
        // Placed after Monday's open, a market order takes Tuesday's, at 19:00
        // Monday in Chicago, once Tuesday's bar stands.
        {"a market order waits for Tuesday's open", kChicagoOvernight, ORDER_MKT, At(2024, 3, 4, 19, 30), false, {},
         false},
        {"a market order fills at Tuesday's open", kChicagoOvernight, ORDER_MKT, At(2024, 3, 5, 1, 30), true,
         At(2024, 3, 4, 20, 0), false},
    };
    for (const SessionCase& c : cases)
        RunSessionCase(c);
}

namespace {

// A market buy on daily bars (Thursday 14, Friday 15 and Monday 18 March),
// each opening at its own price: at which day's open it fills. A history
// bar is stamped at the start of its day, the day in progress with its
// quote's time; New York's charts open at 09:30, Tokyo's at 09:00 (13 hours
// ahead of New York in March).
struct OpenCase {
    const char* name;
    int timeFrame;
    Exchange exchange;
    // In that mode Monday is left out and Friday is the chart's newest bar, so an order placed
    // during Friday's session finds no later open and must wait.
    bool dayInProgress;  // Friday comes as the quote's bar, stamped at the close
    COleDateTime placed;  // New York
    COleDateTime target;  // New York
    bool fills;
    COleDateTime when;  // New York
    double price;
};

void RunOpenCase(const OpenCase& c)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    chart.timeFrame = c.timeFrame;
    if (c.exchange == kTokyo)
        chart.KeepTokyosSession();
    else if (c.exchange == kChicagoOvernight)
        chart.KeepChicagosOvernightSession();
    // The three opens, 10.00, 10.50 and 11.00, all differ, so the fill's price alone tells which
    // day was taken.
    const Ohlc thursday{At(2024, 3, 14), 10.00, 10.20, 9.90, 10.10};
    const Ohlc friday{At(2024, 3, 15), 10.50, 10.70, 10.40, 10.60};
    const Ohlc monday{At(2024, 3, 18), 11.00, 11.20, 10.90, 11.10};
    if (c.dayInProgress) {
        chart.SetDaily({thursday});
        Ohlc quoted = friday;
        // The stamp at the close is a trap: an order placed at 10:00 is earlier than 16:00, and
        // going by the stamp would fill it at Friday's open of 10.50, which had passed by then.
        quoted.time = At(2024, 3, 15, 16, 0);
        chart.tail.push_back(MakeBar(quoted));
    } else {
        chart.SetDaily({thursday, friday, monday});
    }
    host.now = c.target;
    Account account;
    account.AddOrder(MakeOrder(1, "IBM", ORDER_MKT, true, 0, 1, c.placed));
    EXPECT_EQ(account.ProcessOrders(host.now), c.fills ? 1 : 0) << c.name;
    ExpectFill(account, "IBM", 1, c.fills, c.when, c.price, c.name);
}

} // namespace

TEST(FillEngine, AnOrderPlacedBeforeADaysOpenFillsAtThatOpenWhateverTheBarsStamp)
{
    // For a history bar the stamp misleads the other way: Friday's is midnight, before an order
    // placed at 01:30, so going by it would skip Friday and pay Monday's 11.00 instead of 10.50.
    // Placement at midnight exactly is different, as it means the clock stood on Friday's finished
    // bar, and so goes to Monday.
    const std::vector<OpenCase> cases = {
        {"before Friday's open, the book opened on Monday", 5, kNewYork, false, At(2024, 3, 15, 1, 30),
         At(2024, 3, 18, 16, 0), true, At(2024, 3, 15, 9, 30), 10.50},
        // The day's quote stands the book's clock at its close.
        {"before Friday's open, the day in progress", 5, kNewYork, true, At(2024, 3, 15, 1, 30), At(2024, 3, 15, 16, 0),
         true, At(2024, 3, 15, 9, 30), 10.50},
        {"before Friday's open, the clock before it", 5, kNewYork, false, At(2024, 3, 15, 1, 30), At(2024, 3, 15, 9, 0),
         false, {}, 0},
        {"in Friday's session", 5, kNewYork, false, At(2024, 3, 15, 10, 0), At(2024, 3, 18, 16, 0), true,
         At(2024, 3, 18, 9, 30), 11.00},
        {"in Friday's session, the day in progress", 5, kNewYork, true, At(2024, 3, 15, 10, 0), At(2024, 3, 15, 16, 0),
         false, {}, 0},
        {"on Saturday", 5, kNewYork, false, At(2024, 3, 16, 12, 0), At(2024, 3, 18, 16, 0), true,
         At(2024, 3, 18, 9, 30), 11.00},
        // A playback's clock stands on Friday's bar, which the chart shows whole.
        {"at Friday's bar", 5, kNewYork, false, At(2024, 3, 15), At(2024, 3, 18, 16, 0), true, At(2024, 3, 18, 9, 30),
         11.00},
        {"before Friday's open on a weekly chart", 6, kNewYork, false, At(2024, 3, 15, 1, 30), At(2024, 3, 18, 16, 0),
         true, At(2024, 3, 15, 9, 30), 10.50},
        {"before Friday's open on a monthly chart", 7, kNewYork, false, At(2024, 3, 15, 1, 30), At(2024, 3, 18, 16, 0),
         true, At(2024, 3, 15, 9, 30), 10.50},
        // 18:00 Thursday in New York is 07:00 Friday in Tokyo; its open at
        // 09:00 is 20:00 Thursday in New York.
        {"before Tokyo's Friday open", 5, kTokyo, false, At(2024, 3, 14, 18, 0), At(2024, 3, 18, 12, 0), true,
         At(2024, 3, 14, 20, 0), 10.50},
        // Chicago's 19:00 to 17:00 session: Monday's bar trades from 19:00
        // Sunday in Chicago, 20:00 Sunday in New York.
        {"before the overnight session's Monday open", 5, kChicagoOvernight, false, At(2024, 3, 17, 18, 0),
         At(2024, 3, 18, 12, 0), true, At(2024, 3, 17, 20, 0), 11.00},
        {"before the overnight session's Monday open, the clock before it", 5, kChicagoOvernight, false,
         At(2024, 3, 17, 18, 0), At(2024, 3, 17, 19, 30), false, {}, 0},
    };
    for (const OpenCase& c : cases)
        RunOpenCase(c);
}
