// Orders waiting at unchanged prices share one walk over the new bars; the
// fills, cancellations and trailing moves are those of order-by-order walks.
#include "TwinAccounts.h"

#include <gtest/gtest.h>

using namespace fakes;

namespace {

// One run of the comparison: the shape of the chart, how the clock moves over it, and the seed
// that makes the run repeatable.
struct WalkCase {
    const char* name;
    bool daily;
    bool forex;
    bool tail;        // bars after the main series in the live tail
    double clockHour; // where the clock stands within a daily bar's day (daily only)
    int stride;       // bars per step at most
    bool backSteps;   // the clock now and then goes back
    std::uint32_t seed;
};

const WalkCase kWalkCases[] = {
    {"daily after the close", true, false, false, 16.0, 1, false, 11},
    {"daily before the open", true, false, false, 8.0, 1, false, 12},
    {"daily several bars a step", true, false, false, 12.0, 4, false, 13},
    {"daily with the clock going back", true, false, false, 16.0, 3, true, 14},
    {"intraday", false, false, false, 0.0, 1, false, 15},
    {"intraday several bars a step", false, false, false, 0.0, 5, false, 16},
    {"intraday into the live tail", false, false, true, 0.0, 2, false, 17},
    {"intraday forex with a spread", false, true, false, 0.0, 2, true, 18},
    {"daily forex with a spread", true, true, false, 16.0, 1, false, 19},
};

void FillChart(FakeChart& chart, const WalkCase& c, Sequence& random, int bars)
{
    chart.timeFrame = c.daily ? 5 : 0;
    chart.forex = c.forex;
    chart.priceDigits = c.forex ? 5 : 2;
    // Forex prices are the same walk scaled down, around 1.00 instead of 100.
    const double scale = c.forex ? 0.01 : 1.0;
    double price = 100.0;
    std::vector<PriceBar> all;
    for (int i = 0; i < bars; ++i) {
        COleDateTime t = At(2020, 1, 6);
        // Dates count in days, so 30.0 / 1440.0 is half an hour. Bars follow without gaps for
        // nights or weekends: 240 intraday bars cover five days.
        t.m_dt += c.daily ? i : i * (30.0 / 1440.0); // intraday: 48 bars a day
        price += (random.Unit() - 0.5) * 2.0;
        // The walk goes on from the open and not from the close, so a bar can open away from where
        // the last one closed.
        const double open = price;
        const double close = price + (random.Unit() - 0.5);
        const double high = std::max(open, close) + random.Unit();
        const double low = std::min(open, close) - random.Unit();
        all.push_back(MakeBar({t, open * scale, high * scale, low * scale, close * scale}));
    }
    // With a tail, 240 bars split into 180 in the main series and 60 after it. The displayed
    // series keeps all of them, so the test can index by bar across the split.
    const std::size_t split = c.tail ? all.size() * 3 / 4 : all.size();
    chart.main.assign(all.begin(), all.begin() + static_cast<long>(split));
    chart.tail.assign(all.begin() + static_cast<long>(split), all.end());
    chart.displayed = all;
}

AccountOrder RandomOrder(int id, const WalkCase& c, Sequence& random, const FakeChart& chart, int bar)
{
    static const int kTypes[] = {ORDER_LMT, ORDER_STP, ORDER_MIT, ORDER_LMT, ORDER_STP, ORDER_MKT};
    const PriceBar& at = chart.displayed[static_cast<std::size_t>(bar)];
    const double offset = (1.0 + random.Unit() * 6.0) * (c.forex ? 0.01 : 1.0);
    const int type = kTypes[random.Below(6)];
    const bool buy = random.Below(2) == 0;
    // Puts the price on the side where the order has to wait: buy stops and sell limits above the
    // close, sell stops and buy limits below it.
    const bool below = type == ORDER_STP ? !buy : buy;
    COleDateTime placed = at.GetDate();
    // Placed shortly after the bar's own time: 0.4 of a day is 9 hours 36 minutes, and intraday it
    // is one minute.
    placed.m_dt += c.daily ? 0.4 : 1.0 / 1440.0;
    AccountOrder order = MakeOrder(id, "EURUSD", type, buy, at.GetCloseValue() + (below ? -offset : offset),
                                   1 + random.Below(5), placed);
    order.SetGTC(random.Below(4) != 0);
    return order;
}

} // namespace

TEST(SharedWalk, MatchesOrderByOrderWalks)
{
    // The switch is shared by all engines and the test can leave early on a failure, so it is put
    // back on at every exit.
    const RestoreOnExit restore([] { FillEngine::SetSharedWalk(true); });
    for (const WalkCase& c : kWalkCases) {
        FakeHost host;
        host.mode = c.forex ? 1 : 0;
        host.spreads["EURUSD"] = 3;
        FakeChart& chart = host.AddChart("EURUSD");
        // Chart, orders and clock draw from this one sequence; an added or removed draw changes
        // everything after it in the case.
        Sequence random{c.seed};
        constexpr int kBars = 240;
        FillChart(chart, c, random, kBars);
        TwinAccounts twin; // fast: one shared walk; reference: order-by-order walks
        Account& shared = twin.fast;
        Account& single = twin.reference;
        int id = 1000;
        int sharedPasses = 0;
        int bar = 5;
        while (bar < kBars) {
            // New orders now and then, some moved or cancelled later.
            if (random.Below(4) == 0) {
                for (int k = random.Below(4); k >= 0; --k) {
                    // Built once and handed to both accounts, since drawing it separately would
                    // give them different orders.
                    const AccountOrder order = RandomOrder(id++, c, random, chart, bar);
                    twin.Both([&](Account& account) { account.AddOrder(order); });
                }
            }
            if (random.Below(25) == 0 && id > 1000) {
                const int moved = 1000 + random.Below(id - 1000);
                // The clock has not been moved for this step yet, so the change is dated at the
                // previous step's time.
                const COleDateTime when = host.now;
                const double price = chart.displayed[static_cast<std::size_t>(bar)].GetCloseValue();
                twin.Both([&](Account& account) {
                    account.MoveOrder("EURUSD", moved, when, price * 0.97, 2, price, ORDER_EVENT_PLACEMENT, -1.0);
                });
            }
            host.now = chart.displayed[static_cast<std::size_t>(bar)].GetDate();
            if (c.daily)
                host.now.m_dt += c.clockHour / 24.0;
            else if (random.Below(2) == 0)
                host.now.m_dt += 2.0 / 1440.0;
            // Set before each account's pass because both run in the same process; the second pass
            // switches it off again.
            FillEngine::SetSharedWalk(true);
            const int sharedFills = shared.ProcessOrders(host.now);
            if (shared.FindFillEngine("EURUSD") && shared.FindFillEngine("EURUSD")->LastPassShared())
                ++sharedPasses;
            FillEngine::SetSharedWalk(false);
            const int singleFills = single.ProcessOrders(host.now);
            ASSERT_EQ(sharedFills, singleFills) << c.name << " at bar " << bar;
            if (shared.FindLists("EURUSD"))
                ExpectSameOrders(shared, single, "EURUSD", std::string(c.name) + " at bar " + std::to_string(bar));
            // A mismatch found inside the helper doesn't end the test by itself. Stopping here
            // keeps the first differing bar from being buried under later ones.
            if (HasFailure())
                return;
            bar += 1 + random.Below(c.stride);
            // The step back comes after the step forward and never goes below bar 5: from bar 20,
            // moving to 22 and then back 6 gives 16.
            if (c.backSteps && random.Below(10) == 0)
                bar = std::max(5, bar - 1 - random.Below(6));
        }
        // Without this the comparison could pass with both accounts walking order by order and the
        // shared walk never used.
        EXPECT_GT(sharedPasses, 30) << c.name;
    }
}
