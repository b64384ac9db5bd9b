// Bars tested in an earlier pass are tested again when they changed since:
// the forming bar growing, a bar of history corrected, a bar arriving late;
// and a clock stepped back and forward fills each order once, never on a bar
// after the clock. Each case runs with the shared walk of quiet orders on and
// off, and the account that followed the bars must end as a fresh account
// brought to the same time at once.
#include "AccountFakes.h"
#include "TwinAccounts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fakes;

namespace {

constexpr int kLimitId = 1000;
constexpr double kLimit = 9.00;

// Five-minute bars from 10:05 on, ranging 9.50 to 10.50, none reaching the limit.
std::vector<Ohlc> QuietBars(int count)
{
    std::vector<Ohlc> bars;
    for (int i = 0; i < count; ++i)
        bars.push_back({At(2024, 3, 14, 10, 5 + 5 * i), 10.00, 10.50, 9.50, 10.20});
    return bars;
}

void SetIntraday(FakeChart& chart, const std::vector<Ohlc>& bars)
{
    chart.timeFrame = 0;
    chart.SetDaily(bars);
}

// The buy limit at 9.00 and quiet orders beside it (they never fill), all
// placed before the first bar.
void AddOrders(Account& account)
{
    const COleDateTime placed = At(2024, 3, 14, 10, 1);
    account.AddOrder(MakeOrder(kLimitId, "IBM", ORDER_LMT, true, kLimit, 100, placed));
    for (int i = 1; i <= 4; ++i) {
        account.AddOrder(MakeOrder(kLimitId + i, "IBM", ORDER_LMT, true, 5.0 - i * 0.1, 10, placed));
        account.AddOrder(MakeOrder(kLimitId + 10 + i, "IBM", ORDER_STP, true, 20.0 + i, 10, placed));
    }
}

OrderEvent FillOf(Account& account, int id)
{
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(id);
    if (!account.GetOrder(order))
        return OrderEvent();
    return order.GetFillEvent(true);
}

int FillEvents(Account& account, int id)
{
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(id);
    if (!account.GetOrder(order))
        return -1;
    int fills = 0;
    for (const OrderEvent& e : order.Events())
        fills += e.GetKind() == ORDER_EVENT_FILL ? 1 : 0;
    return fills;
}

struct ChangeCase {
    const char* name;
    std::vector<Ohlc> bars;                   // before the change
    std::function<void(FakeChart&)> change;   // after the first pass at firstClock
    COleDateTime firstClock;
    COleDateTime secondClock;
    COleDateTime fillDate;
};

std::vector<ChangeCase> ChangeCases()
{
    std::vector<ChangeCase> cases;
    // The bar at the clock is still forming: its low drops under the limit.
    cases.push_back({"forming bar", QuietBars(6),
                     [](FakeChart& chart) { chart.main.back().SetLow(8.90); },
                     At(2024, 3, 14, 10, 32), At(2024, 3, 14, 10, 33), At(2024, 3, 14, 10, 30)});
    // A bar of history is corrected, and the chart rebuilds from it.
    cases.push_back({"corrected bar", QuietBars(8),
                     [](FakeChart& chart) {
                         chart.main[2].SetLow(8.80);
                         chart.NoteRebuild(chart.main[2].GetDate());
                     },
                     At(2024, 3, 14, 10, 30), At(2024, 3, 14, 10, 40), At(2024, 3, 14, 10, 15)});
    // A bar arrives behind the last one tested.
    std::vector<Ohlc> gap = QuietBars(8);
    gap.erase(gap.begin() + 2);
    cases.push_back({"late bar", gap,
                     [](FakeChart& chart) {
                         chart.main.insert(chart.main.begin() + 2,
                                           MakeBar({At(2024, 3, 14, 10, 15), 10.00, 10.10, 8.70, 9.80}));
                     },
                     At(2024, 3, 14, 10, 30), At(2024, 3, 14, 10, 35), At(2024, 3, 14, 10, 15)});
    // The same late bar, and the chart tells of it too.
    cases.push_back({"late bar noted", gap,
                     [](FakeChart& chart) {
                         chart.main.insert(chart.main.begin() + 2,
                                           MakeBar({At(2024, 3, 14, 10, 15), 10.00, 10.10, 8.70, 9.80}));
                         chart.NoteRebuild(At(2024, 3, 14, 10, 15));
                     },
                     At(2024, 3, 14, 10, 30), At(2024, 3, 14, 10, 35), At(2024, 3, 14, 10, 15)});
    return cases;
}

} // namespace

TEST(FillsNeverMissed, ABarThatChangedSinceItWasTestedIsTestedAgain)
{
    const RestoreOnExit restore([] { FillEngine::SetSharedWalk(true); });
    for (const bool shared : {true, false}) {
        FillEngine::SetSharedWalk(shared);
        for (const ChangeCase& c : ChangeCases()) {
            SCOPED_TRACE(std::string(c.name) + (shared ? " (shared walk)" : " (order by order)"));
            FakeHost host;
            FakeChart& chart = host.AddChart("IBM");
            SetIntraday(chart, c.bars);
            Account followed;
            AddOrders(followed);
            // Passes over the bars as they were, the last two at the same bars.
            for (COleDateTime t = At(2024, 3, 14, 10, 5); t <= c.firstClock; t.m_dt += 5.0 / 1440.0)
                EXPECT_EQ(followed.ProcessOrders(t), 0);
            EXPECT_EQ(followed.ProcessOrders(c.firstClock), 0);

            c.change(chart);
            chart.displayed = chart.main;
            EXPECT_EQ(followed.ProcessOrders(c.secondClock), 1);
            Account fresh;
            AddOrders(fresh);
            EXPECT_EQ(fresh.ProcessOrders(c.secondClock), 1);

            const OrderEvent fill = FillOf(followed, kLimitId);
            ASSERT_FALSE(fill.IsEmpty());
            EXPECT_EQ(fill.GetDate(), c.fillDate);
            EXPECT_NEAR(fill.GetPrice(), kLimit, 1e-9);
            ExpectSameOrders(followed, fresh, "IBM", "followed and fresh");
            // Another pass finds nothing more to fill.
            EXPECT_EQ(followed.ProcessOrders(c.secondClock), 0);
            EXPECT_EQ(FillEvents(followed, kLimitId), 1);
        }
    }
}

TEST(FillsNeverMissed, PlaybackSteppedBackAndForwardFillsOnceAndNeverAhead)
{
    const RestoreOnExit restore([] { FillEngine::SetSharedWalk(true); });
    for (const bool shared : {true, false}) {
        FillEngine::SetSharedWalk(shared);
        SCOPED_TRACE(shared ? "shared walk" : "order by order");
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        std::vector<Ohlc> bars = QuietBars(12);
        bars[7] = {At(2024, 3, 14, 10, 40), 10.00, 10.20, 8.90, 9.50}; // reaches the limit
        SetIntraday(chart, bars);
        Account account;
        AddOrders(account);

        // Forward to the bar before the one that reaches the limit: the
        // bars ahead of the clock are not looked at.
        for (int minute = 5; minute <= 35; minute += 5)
            EXPECT_EQ(account.ProcessOrders(At(2024, 3, 14, 10, minute)), 0) << minute;
        EXPECT_EQ(account.ProcessOrders(At(2024, 3, 14, 10, 39)), 0);
        // Back, and forward again over the same bars.
        EXPECT_EQ(account.ProcessOrders(At(2024, 3, 14, 10, 10)), 0);
        EXPECT_EQ(account.ProcessOrders(At(2024, 3, 14, 10, 20)), 0);
        EXPECT_EQ(account.ProcessOrders(At(2024, 3, 14, 10, 45)), 1);
        const OrderEvent fill = FillOf(account, kLimitId);
        ASSERT_FALSE(fill.IsEmpty());
        EXPECT_EQ(fill.GetDate(), At(2024, 3, 14, 10, 40));
        EXPECT_NEAR(fill.GetPrice(), kLimit, 1e-9);

        Account fresh;
        AddOrders(fresh);
        EXPECT_EQ(fresh.ProcessOrders(At(2024, 3, 14, 10, 45)), 1);
        ExpectSameOrders(account, fresh, "IBM", "after the fill");

        // Back behind the fill and forward over it: it stays the one fill.
        EXPECT_EQ(account.ProcessOrders(At(2024, 3, 14, 10, 15)), 0);
        EXPECT_EQ(account.ProcessOrders(At(2024, 3, 14, 10, 55)), 0);
        EXPECT_EQ(FillEvents(account, kLimitId), 1);
        for (int id = kLimitId + 1; id <= kLimitId + 14; ++id)
            EXPECT_LE(FillEvents(account, id), 0) << id;
    }
}
