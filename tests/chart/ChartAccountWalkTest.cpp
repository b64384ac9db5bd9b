// The walk over a chart's bars that the account's fill engine tests orders
// on, as the chart hands it over: the order of the series, where a working
// event starts it, coming back to a place, the prices a stock's daily bars
// trade at, orders filling on the walk, and the walk beside the data worker.
#include "chart/ChartAccountView.h"
#include "chart/ChartAccountWalk.h"
#include "tests/account/AccountFakes.h"
#include "tests/chart/ChartTestSupport.h"

#include <atomic>
#include <thread>

using namespace qrn::test;

namespace {

constexpr int kIntradayFrame = 0;
constexpr int kDailyFrame = TIMEFRAME_DAILY;

// Minute bars from the time on, closes as given.
std::vector<PriceBar> MinuteBars(const COleDateTime& from, const std::vector<double>& closes)
{
    std::vector<PriceBar> bars;
    COleDateTime t = from;
    for (double c : closes) {
        bars.push_back(Bar(t, c, c + 0.5, c - 0.5, c));
        t += COleDateTimeSpan(0, 0, 1, 0);
    }
    return bars;
}

std::vector<double> Closes(AccountBarWalk& walk)
{
    std::vector<double> closes;
    for (; walk.IsValid(); walk.Next())
        closes.push_back(walk.Bar().GetCloseValue());
    return closes;
}

class ChartAccountWalkTest : public ChartFixture {
protected:
    // Daily bars Monday 2008-03-03 to Wednesday (closes 10, 11, 12), the day's
    // bar being built from a quote on Thursday at 10:15 (12.8), and a tail
    // of two minutes after it (13, 14). An intraday chart has the minutes
    // 09:30 and 09:31 of Thursday (1, 2) as its history instead.
    std::shared_ptr<CChart> MakeChart(int frame, const std::string& symbol = "IBM")
    {
        auto chart = NewChart(symbol);
        chart->MutablePrefs().VAL_CHART_TYPE = frame;
        *chart->Daily() = DailyBars(2008, 3, 3, {10, 11, 12});
        *chart->Intraday() = MinuteBars(COleDateTime(2008, 3, 6, 9, 30, 0), {1, 2});
        *chart->Live() = MinuteBars(COleDateTime(2008, 3, 6, 10, 16, 0), {13, 14});
        chart->SetQuote(DeliveredQuote(COleDateTime(2008, 3, 6, 10, 15, 0), 12.5, 13, 12, 12.8));
        chart->SetDataLoaded(true);
        return chart;
    }
};

} // namespace

TEST_F(ChartAccountWalkTest, WalksTheMainSeriesTheBarBeingBuiltAndTheTailInTurn)
{
    struct Case {
        int frame;
        std::vector<double> closes;
    };
    const Case cases[] = {
        {kDailyFrame, {10, 11, 12, 12.8, 13, 14}},
        {kIntradayFrame, {1, 2, 13, 14}},  // no bar being built between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ChartAccountView view(MakeChart(c.frame));
        const std::unique_ptr<AccountBarWalk> walk = view.WalkAt(-1);
        EXPECT_FALSE(walk->IsValid());
        EXPECT_EQ(walk->Place(), -1);
        walk->Next();
        EXPECT_EQ(walk->Place(), 0);
        EXPECT_EQ(Closes(*walk), c.closes);
        const long end = static_cast<long>(c.closes.size());
        EXPECT_EQ(walk->Place(), end) << "past the last bar";
        walk->Next();
        EXPECT_EQ(walk->Place(), end) << "stays past the last bar";

        // Back over every bar to before the first.
        std::vector<double> back;
        for (walk->Prev(); walk->IsValid(); walk->Prev())
            back.insert(back.begin(), walk->Bar().GetCloseValue());
        EXPECT_EQ(back, c.closes);
        EXPECT_EQ(walk->Place(), -1);

        // Each place comes back to its bar.
        for (long place = 0; place < end; ++place)
            EXPECT_EQ(view.WalkAt(place)->Bar().GetCloseValue(), c.closes[static_cast<size_t>(place)]) << place;
    }
}

TEST_F(ChartAccountWalkTest, AWorkingEventStartsTheWalkAtTheFirstBarAtOrAfterIt)
{
    struct Case {
        const char* name;
        int frame;
        COleDateTime time;
        long place;  // the walk's length: past the last bar
        double close;
    };
    const Case cases[] = {
        {"a daily bar, searched from the start of its day", kDailyFrame, COleDateTime(2008, 3, 4, 15, 0, 0), 1, 11},
        {"before every bar: the first", kDailyFrame, COleDateTime(2008, 3, 1, 0, 0, 0), 0, 10},
        {"after the history, before the tail began: the bar being built", kDailyFrame,
         COleDateTime(2008, 3, 6, 9, 0, 0), 3, 12.8},
        {"once the tail began, its first bar at or after the time", kDailyFrame,
         COleDateTime(2008, 3, 6, 10, 16, 30), 5, 14},
        {"after every bar", kDailyFrame, COleDateTime(2008, 3, 7, 0, 0, 0), 6, 0},
        {"an intraday bar", kIntradayFrame, COleDateTime(2008, 3, 6, 9, 30, 30), 1, 2},
        {"after the intraday history: the tail", kIntradayFrame, COleDateTime(2008, 3, 6, 10, 0, 0), 2, 13},
        {"after every minute", kIntradayFrame, COleDateTime(2008, 3, 6, 11, 0, 0), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartAccountView view(MakeChart(c.frame));
        const std::unique_ptr<AccountBarWalk> walk = view.WalkFrom(c.time);
        EXPECT_EQ(walk->Place(), c.place);
        EXPECT_EQ(walk->IsValid(), c.close != 0);
        if (walk->IsValid()) {
            EXPECT_DOUBLE_EQ(walk->Bar().GetCloseValue(), c.close);
        }
    }
}

TEST_F(ChartAccountWalkTest, AStocksDailyBarsComeAtThePricesTheyTradedAt)
{
    struct Case {
        const char* symbol;
        int frame;
        std::vector<double> closes;
    };
    // The history before a 2:1 split is kept halved (split factor 2:1 on the
    // bars before it); the bar being built carries the last bar's factor.
    const Case cases[] = {
        {"IBM", kDailyFrame, {20, 22, 12, 12.8, 13, 14}},
        {"EURUSD", kDailyFrame, {10, 11, 12, 12.8, 13, 14}},  // a pair's factor converts, not splits
        {"IBM", kIntradayFrame, {1, 2, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.frame));
        auto chart = MakeChart(c.frame, c.symbol);
        {
            auto daily = chart->Daily();
            (*daily)[0].SetSplitFactor(20000);
            (*daily)[1].SetSplitFactor(20000);
        }
        ChartAccountView view(chart);
        EXPECT_EQ(Closes(*view.WalkAt(0)), c.closes);
    }
}

TEST_F(ChartAccountWalkTest, OrdersFillOnTheBarBeingBuiltAndOnTheTail)
{
    struct Case {
        const char* name;
        int frame;
        double stop;  // a buy stop placed on Wednesday
        COleDateTime filled;
        double price;
    };
    const Case cases[] = {
        // A daily chart's fill is stamped at the market's open of its day.
        {"the bar being built", kDailyFrame, 12.9, COleDateTime(2008, 3, 6, 9, 30, 0), 12.9},
        {"the tail of a daily chart", kDailyFrame, 13.2, COleDateTime(2008, 3, 6, 9, 30, 0), 13.2},
        {"the tail of an intraday chart", kIntradayFrame, 13.7, COleDateTime(2008, 3, 6, 10, 17, 0), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeHost host;
        host.views["IBM"] = std::make_shared<ChartAccountView>(MakeChart(c.frame));
        host.now = COleDateTime(2008, 3, 6, 12, 0, 0);
        Account account;
        account.AddOrder(fakes::MakeOrder(1, "IBM", ORDER_STP, true, c.stop, 10, COleDateTime(2008, 3, 5, 12, 0, 0)));
        EXPECT_EQ(account.ProcessOrders(host.now), 1);
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(1);
        ASSERT_TRUE(account.GetOrder(order));
        const OrderEvent fill = order.GetFillEvent(true);
        EXPECT_EQ(fill.GetDate(), c.filled);
        EXPECT_DOUBLE_EQ(fill.GetPrice(), c.price);
    }
}

// The walk takes the series' locks in the chart's lock order while the data
// worker adopts bars into them (the thread check runs this under
// ThreadSanitizer, which reports a lock-order inversion).
TEST_F(ChartAccountWalkTest, WalksWhileTheDataWorkerAdoptsBars)
{
    for (const int frame : {kDailyFrame, kIntradayFrame}) {
        SCOPED_TRACE(frame);
        auto chart = MakeChart(frame);
        ChartAccountView view(chart);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            for (int i = 0; !done; ++i) {
                auto daily = chart->Daily();
                auto intraday = chart->Intraday();
                auto live = chart->Live();
                live->push_back(Bar(COleDateTime(2008, 3, 6, 11, 0, 0) + COleDateTimeSpan(0, 0, i % 60, 0), 15,
                                    15.5, 14.5, 15));
                if (live->size() > 50)
                    live->erase(live->begin() + 2, live->end());
            }
        });
        for (int i = 0; i < 200; ++i) {
            const std::unique_ptr<AccountBarWalk> walk = view.WalkFrom(COleDateTime(2008, 3, 3, 0, 0, 0));
            while (walk->IsValid())
                walk->Next();
            EXPECT_GE(walk->Place(), frame == kDailyFrame ? 6 : 4);
        }
        done = true;
        worker.join();
    }
}
