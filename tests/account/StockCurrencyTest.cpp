// A stock priced in another currency than dollars in the account: its fills
// take their dollars at the rate of their day on the exchange's clock (the
// close of the service's pair, yen a dollar for "JPY=X", dollars a pound
// for "GBPUSD=X", a penny a hundredth of a pound), the credit and margin of
// the step and every figure of its positions are dollars, commissions stay
// dollars, and a fill whose day has no rate waits (the user told once which
// rate is missing) and goes in at its bar once the rate comes.
#include "AccountFakes.h"

#include <gtest/gtest.h>

using namespace fakes;

namespace {

constexpr const char* kTokyo = "9999.T";
constexpr const char* kYenPair = "JPY=X";

// Tokyo's Monday 4 to Friday 8 March 2024: each day opens at `opens[i]` yen.
FakeChart& TokyoChart(FakeHost& host, std::vector<double> opens = {278.33, 281.79, 290.0, 285.0, 283.0})
{
    FakeChart& chart = host.AddChart(kTokyo);
    chart.KeepTokyosSession();
    chart.currency = PriceCurrency::Of("JPY");
    std::vector<Ohlc> bars;
    for (std::size_t i = 0; i < opens.size(); ++i) {
        const double o = opens[i];
        bars.push_back({At(2024, 3, 4 + static_cast<int>(i)), o, o + 2.0, o - 2.0, o + 1.0});
    }
    chart.SetDaily(bars);
    return chart;
}

// The yen pair's closes of those Tokyo days.
void YenRates(FakeHost& host, std::vector<double> yenPerDollar = {150.0, 145.0, 148.0, 149.0, 151.0})
{
    for (std::size_t i = 0; i < yenPerDollar.size(); ++i)
        host.SetPairClose(kYenPair, At(2024, 3, 4 + static_cast<int>(i)), yenPerDollar[i]);
}

// A market order of Tokyo's weekend (Saturday 2 March there): it fills at
// Monday's open, 09:00 in Tokyo, 19:00 Sunday 3 March in New York.
AccountOrder WeekendMarketOrder(int id, bool buy, int quantity, double commission = 0.0)
{
    return MakeOrder(id, kTokyo, ORDER_MKT, buy, 0.0, quantity, At(2024, 3, 1, 20, 0), commission);
}

// Monday's open in New York's time.
const COleDateTime kMondayOpen = At(2024, 3, 3, 19, 0);

} // namespace

TEST(StockCurrency, AYenBuyTakesItsDollarsAtTheRateOfItsDay)
{
    FakeHost host;
    TokyoChart(host);
    YenRates(host);
    Account account;
    account.Reset(false);
    AccountOrder order = WeekendMarketOrder(1, true, 100, 4.95);
    account.AddOrder(order);
    host.now = At(2024, 3, 4, 12, 0);  // Monday noon in New York, Tuesday's night in Tokyo
    account.Update(host.now, 1);
    ASSERT_TRUE(account.GetOrder(order));
    const OrderEvent fill = order.GetFillEvent(true);
    ASSERT_FALSE(fill.IsEmpty());
    EXPECT_EQ(fill.GetDate(), kMondayOpen);
    EXPECT_DOUBLE_EQ(fill.GetPrice(), 278.33) << "the order keeps the stock's own price";
    // 27,833 yen at 150 yen a dollar, and the commission in dollars.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0 - 27833.0 / 150.0 - 4.95, 1e-6);
    EXPECT_NEAR(account.GetPositionCost(host.now), 27833.0 / 150.0, 1e-6);
    EXPECT_NEAR(account.GetCommissions(host.now), 4.95, 1e-9);
    EXPECT_TRUE(host.messages.empty()) << "no margin call";
}

TEST(StockCurrency, ASaleOnALaterDayGainsTheDollarsReceivedLessThePaid)
{
    FakeHost host;
    TokyoChart(host);
    YenRates(host);
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, kTokyo, true, 278.33, 100, At(2024, 3, 3, 18, 0), kMondayOpen));
    // Tuesday's open in Tokyo, at 145 yen a dollar.
    account.AddOrder(FilledOrder(2, kTokyo, false, 281.79, 100, At(2024, 3, 4, 18, 0), At(2024, 3, 4, 19, 0)));
    host.now = At(2024, 3, 5, 12, 0);
    account.Update(host.now, 1);
    const double paid = 27833.0 / 150.0;
    const double received = 28179.0 / 145.0;
    EXPECT_NEAR(account.GetClosedProfit(host.now), received - paid, 1e-6)
        << "the currency's move counts: 346 yen are not the gain";
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0 - paid + received, 1e-6);
    EXPECT_NEAR(account.GetMarketValue(host.now), 0.0, 1e-9);
}

TEST(StockCurrency, AnOpenPositionIsWorthItsCloseAtTheRateOfTheTime)
{
    FakeHost host;
    TokyoChart(host);
    YenRates(host);
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, kTokyo, true, 278.33, 100, At(2024, 3, 3, 18, 0), kMondayOpen));
    // Wednesday's morning in Tokyo: Wednesday's bar closes at 291 yen, 148 a dollar.
    host.now = At(2024, 3, 5, 21, 0);
    account.Update(host.now, 1);
    EXPECT_NEAR(account.GetMarketValue(host.now), 29100.0 / 148.0, 1e-6);
    EXPECT_NEAR(account.GetOpenProfit(host.now), 29100.0 / 148.0 - 27833.0 / 150.0, 1e-6);
}

// Margin and credit in dollars: a thousand shares at 290 yen are about
// $1,960 on a $50,000 account; two hundred thousand about $392,000.
TEST(StockCurrency, TheMarginCallWeighsTheDollarsOfTheBuy)
{
    for (const int quantity : {1000, 200000}) {
        SCOPED_TRACE(quantity);
        FakeHost host;
        TokyoChart(host, {290.0, 291.0, 292.0, 293.0, 294.0});
        YenRates(host, {148.0, 148.0, 148.0, 148.0, 148.0});
        Account account;
        account.Reset(false);
        account.AddOrder(WeekendMarketOrder(1, true, quantity));
        host.now = At(2024, 3, 4, 12, 0);
        account.Update(host.now, 1);
        const bool call = quantity > 1000;
        EXPECT_EQ(!host.messages.empty(), call);
        if (call)
            EXPECT_EQ(host.messages.front().caption, "Insufficient funds in account");
        else
            EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0 - quantity * 290.0 / 148.0, 1e-6);
    }
}

// A London stock priced in pence: a hundredth of a pound, at the pound's
// rate in dollars.
TEST(StockCurrency, PenceAreAHundredthOfAPound)
{
    FakeHost host;
    FakeChart& chart = host.AddChart("QRNL.L");
    chart.clock = ExchangeCalendar("Europe/London");
    chart.marketOpen = COleDateTime(1899, 12, 30, 8, 0, 0);
    chart.marketClose = COleDateTime(1899, 12, 30, 16, 30, 0);
    chart.currency = PriceCurrency::Of("GBp");
    chart.SetDaily({{At(2024, 3, 4), 48.08, 49.0, 47.5, 48.5}, {At(2024, 3, 5), 48.5, 49.0, 48.0, 48.7}});
    host.SetPairClose("GBPUSD=X", At(2024, 3, 4), 1.27);
    Account account;
    account.Reset(false);
    account.AddOrder(MakeOrder(1, "QRNL.L", ORDER_MKT, true, 0.0, 100, At(2024, 3, 1, 20, 0)));
    host.now = At(2024, 3, 4, 12, 0);
    account.Update(host.now, 1);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0 - 100 * 48.08 / 100.0 * 1.27, 1e-6);
}

// Without the rate of its day the order waits (no fill, nothing booked) and
// the user is told once which rate is missing; once the rate comes the order
// fills at the bar it would have filled at.
TEST(StockCurrency, AFillWithoutItsDaysRateWaitsAndIsToldOnce)
{
    FakeHost host;
    TokyoChart(host);
    Account account;
    account.Reset(false);
    AccountOrder order = WeekendMarketOrder(1, true, 100);
    account.AddOrder(order);
    host.now = At(2024, 3, 4, 12, 0);
    account.Update(host.now, 1);
    ASSERT_TRUE(account.GetOrder(order));
    EXPECT_TRUE(order.GetFillEvent(true).IsEmpty()) << "yen booked without a rate";
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0, 1e-9);
    ASSERT_EQ(host.missingRates.size(), 1u);
    EXPECT_EQ(host.missingRates[0].pair, kYenPair);
    EXPECT_EQ(host.missingRates[0].symbol, kTokyo);
    EXPECT_EQ(host.missingRates[0].day, At(2024, 3, 4));

    host.now = At(2024, 3, 5, 12, 0);
    account.Update(host.now, 1);
    EXPECT_EQ(host.missingRates.size(), 1u) << "told once";
    ASSERT_TRUE(account.GetOrder(order));
    EXPECT_TRUE(order.GetFillEvent(true).IsEmpty());

    YenRates(host);
    account.Update(host.now, 1);
    ASSERT_TRUE(account.GetOrder(order));
    const OrderEvent fill = order.GetFillEvent(true);
    ASSERT_FALSE(fill.IsEmpty());
    EXPECT_EQ(fill.GetDate(), kMondayOpen);
    EXPECT_DOUBLE_EQ(fill.GetPrice(), 278.33);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0 - 27833.0 / 150.0, 1e-6);
}

// While the pair's data are on their way the order waits without a word.
TEST(StockCurrency, ARateOnItsWayIsWaitedForSilently)
{
    FakeHost host;
    TokyoChart(host);
    host.waitingPairs.insert(kYenPair);
    Account account;
    account.Reset(false);
    AccountOrder order = WeekendMarketOrder(1, true, 100);
    account.AddOrder(order);
    host.now = At(2024, 3, 4, 12, 0);
    account.Update(host.now, 1);
    ASSERT_TRUE(account.GetOrder(order));
    EXPECT_TRUE(order.GetFillEvent(true).IsEmpty());
    EXPECT_TRUE(host.missingRates.empty());
}

// A fill already booked whose rate is gone (a book reopened without the
// pair's days) is left out of the cash until its rate comes back, and said.
TEST(StockCurrency, ABookedFillWithoutItsRateIsLeftOutAndSaid)
{
    FakeHost host;
    TokyoChart(host);
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, kTokyo, true, 278.33, 100, At(2024, 3, 3, 18, 0), kMondayOpen));
    host.now = At(2024, 3, 5, 12, 0);
    account.Update(host.now, 1);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0, 1e-9) << "yen booked as dollars";
    ASSERT_EQ(host.missingRates.size(), 1u);
    // The clock's next step (which goes on from the last one where nothing
    // before it changed) replays the fill left out.
    YenRates(host);
    host.now = At(2024, 3, 5, 12, 1);
    account.Update(host.now, 0);
    EXPECT_NEAR(account.GetStatistics().cashBalance, 50000.0 - 27833.0 / 150.0, 1e-6);
}

// Each day's rate is asked of the book once a step, not once a bar.
TEST(StockCurrency, ADaysRateIsAskedOnceAStep)
{
    FakeHost host;
    TokyoChart(host);
    YenRates(host);
    Account account;
    account.Reset(false);
    account.AddOrder(FilledOrder(1, kTokyo, true, 278.33, 100, At(2024, 3, 3, 18, 0), kMondayOpen));
    account.AddOrder(FilledOrder(2, kTokyo, true, 278.33, 50, At(2024, 3, 3, 18, 0), kMondayOpen));
    // Six records a day: each a pass of the step that values the holdings.
    for (int day = 4; day <= 8; ++day)
        for (int hour = 10; hour < 16; ++hour)
            account.AddDeposit(At(2024, 3, day, hour, 0), 10.0);
    host.now = At(2024, 3, 8, 18, 0);
    host.pairAsks = 0;
    account.Update(host.now, 1);
    EXPECT_LE(host.pairAsks, 8) << "the rates of five days, asked " << host.pairAsks << " times";
}

// A stop trailing a sum of dollars trails that sum's worth in yen: $1.00
// back on one share at 150 yen a dollar is 150 yen under the close.
TEST(StockCurrency, DollarsBackTrailInTheStocksPrices)
{
    FakeHost host;
    FakeChart& chart = TokyoChart(host, {1000.0, 1000.0, 1000.0, 1000.0, 1000.0});
    YenRates(host, {150.0, 150.0, 150.0, 150.0, 150.0});
    Account account;
    account.Reset(false);
    AccountOrder stop = MakeOrder(2, kTokyo, ORDER_STP, false, 500.0, 1, At(2024, 3, 1, 20, 0));
    stop.SetTrailingStop(true);
    stop.SetTrailKind(TRAIL_DOLLARS);
    stop.SetTrailAmount(1.0);
    account.AddOrder(stop);
    host.now = At(2024, 3, 4, 12, 0);
    account.Update(host.now, 1);
    ASSERT_TRUE(account.GetOrder(stop));
    EXPECT_TRUE(stop.GetFillEvent(true).IsEmpty());
    // Monday's bar closes at 1001 yen: the stop follows to 851.
    EXPECT_DOUBLE_EQ(stop.GetEventAt(host.now).GetPrice(), 1001.0 - 150.0) << chart.symbol;
}

// A short sale holds its margin in dollars: the proceeds at the day's rate
// times the requirement; and a holding lends on its dollars.
TEST(StockCurrency, MarginAndCreditAreDollars)
{
    FakeHost host;
    TokyoChart(host, {300.0, 300.0, 300.0, 300.0, 300.0});
    YenRates(host, {150.0, 150.0, 150.0, 150.0, 150.0});
    Account account;
    account.Reset(false);
    account.SetMarginTerms(true, 0.5);
    account.AddOrder(FilledOrder(1, kTokyo, false, 300.0, 1000, At(2024, 3, 3, 18, 0), kMondayOpen));
    host.now = At(2024, 3, 4, 12, 0);
    account.Update(host.now, 1);
    // 300,000 yen at 150 a dollar: $2,000 received, half of it held.
    EXPECT_NEAR(account.GetStatistics().cashBalance, 52000.0, 1e-6);
    EXPECT_NEAR(account.GetStatistics().usedMargin, 1000.0, 1e-6);
    EXPECT_NEAR(account.GetUsedMargin(host.now), 1000.0, 1e-6);

    // A holding of 200,000 shares ($400,000 at 150 a dollar) lends half its
    // worth when a later buy needs more than the cash.
    FakeHost lender;
    TokyoChart(lender, {300.0, 300.0, 300.0, 300.0, 300.0});
    YenRates(lender, {150.0, 150.0, 150.0, 150.0, 150.0});
    Account credit;
    credit.Reset(false);
    credit.AddDeposit(At(2024, 3, 1), 400000.0);
    credit.AddOrder(FilledOrder(1, kTokyo, true, 300.0, 200000, At(2024, 3, 3, 18, 0), kMondayOpen));
    credit.AddOrder(FilledOrder(2, kTokyo, true, 300.0, 50000, At(2024, 3, 4, 18, 0), At(2024, 3, 4, 19, 0)));
    lender.now = At(2024, 3, 5, 12, 0);
    credit.Update(lender.now, 1);
    // The second buy costs $100,000 of the $50,000 left: $50,000 lent, no call.
    EXPECT_TRUE(lender.messages.empty()) << "the holding's credit was not counted in dollars";
    EXPECT_NEAR(credit.GetStatistics().loans, 50000.0, 1e-6);
}
