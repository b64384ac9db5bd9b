// The account's pass over a book holding filled market-on-close orders of an
// older book, filled at the last price polled before their close: on the
// chart's last day (its closing price not come, so they wait for it) or on
// days the bars show over. The chart is a real daily chart the account reads
// as the program hands it over; 20 limits out of reach work beside them.
#include "bench/support/BenchDataFolder.h"
#include "chart/Chart.h"
#include "chart/ChartAccountView.h"
#include "tests/account/AccountFakes.h"

#include <benchmark/benchmark.h>

using namespace fakes;

namespace {

constexpr int kDays = 500;
constexpr int kWorkingLimits = 20;

class DailyChartBook {
public:
    DailyChartBook()
    {
        std::vector<PriceBar> bars;
        COleDateTime day = At(2023, 1, 2);
        for (int d = 0; d < kDays; ++d, day += COleDateTimeSpan(1, 0, 0, 0)) {
            const double p = 100.0 + (d % 20) * 0.5;
            bars.push_back(MakeBar({day, p, p + 1.0, p - 1.0, p}));
        }
        m_lastDay = bars.back().GetDate();
        m_chart = std::make_shared<CChart>(true);
        m_chart->SetSymbol("IBM");
        m_chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        *m_chart->Daily() = bars;
        m_chart->SetDataLoaded(true);
        m_chart->RebuildBars(bars.front().GetDate());
        host.views["IBM"] = std::make_shared<ChartAccountView>(m_chart);
    }
    ~DailyChartBook()
    {
        host.CloseBook();
        host.views.clear();
        m_chart.reset();
    }
    const COleDateTime& LastDay() const { return m_lastDay; }

    FakeHost host;

private:
    qrn::bench::BenchDataFolder m_folder{"closing-fills"};
    std::shared_ptr<CChart> m_chart;
    COleDateTime m_lastDay;
};

// range(0) fills; range(1) 1: on the last day (waiting), 0: on earlier days,
// 2: market orders' fills instead (the pass over as many filled orders that
// no closing price concerns).
void BM_PassWithClosingFills(benchmark::State& state)
{
    const int fills = static_cast<int>(state.range(0));
    const bool waiting = state.range(1) != 0;
    DailyChartBook book;
    Account account;
    account.Reset(false);
    for (int i = 0; i < kWorkingLimits; ++i)
        account.AddOrder(MakeOrder(1 + i, "IBM", ORDER_LMT, true, 10.0 + i * 0.01, 1, At(2023, 1, 2, 10)));
    for (int i = 0; i < fills; ++i) {
        const COleDateTime day = waiting ? book.LastDay() : book.LastDay() - COleDateTimeSpan(1 + i % 100, 0, 0, 0);
        const int type = state.range(1) == 2 ? ORDER_MKT : ORDER_MOC;
        AccountOrder order = MakeOrder(1000 + i, "IBM", type, true, 0.0, 10, day + COleDateTimeSpan(0, 13, 0, 0));
        order.AddEvent(OrderEvent(day + COleDateTimeSpan(0, 16, 0, 0), 100.0, 10, ORDER_EVENT_FILL));
        account.AddOrder(order);
    }
    COleDateTime now = book.LastDay() + COleDateTimeSpan(0, 16, 30, 0);
    book.host.now = book.host.serverTime = now;
    account.ProcessOrders(now);
    for (auto _ : state) {
        now.m_dt += 1.0 / 86400.0;
        book.host.now = book.host.serverTime = now;
        benchmark::DoNotOptimize(account.ProcessOrders(now));
    }
}
BENCHMARK(BM_PassWithClosingFills)
    ->Args({0, 1})
    ->Args({200, 1})
    ->Args({200, 0})
    ->Args({200, 2})
    ->Unit(benchmark::kMicrosecond);

} // namespace
