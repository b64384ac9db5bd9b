// The fill engine trying working orders bar by bar (on stand-in bars and on a
// chart's own series), the account's figures over many symbols, and the
// account stepped through daily bars.
#include "bench/support/BenchDataFolder.h"
#include "chart/Chart.h"
#include "chart/ChartAccountView.h"
#include "tests/account/AccountFakes.h"

#include <benchmark/benchmark.h>

using namespace fakes;

namespace {

constexpr int kBars = 100000;

// Five-minute bars oscillating between 95 and 105.
std::vector<PriceBar> OscillatingBars(int count)
{
    std::vector<PriceBar> bars;
    bars.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        COleDateTime t = At(2000, 1, 3);
        t.m_dt += i * (5.0 / 1440.0);
        const double mid = 100.0 + 5.0 * ((i % 40) < 20 ? (i % 20) / 20.0 : 1.0 - (i % 20) / 20.0);
        bars.push_back(MakeBar({t, mid, mid + 0.5, mid - 0.5, mid}));
    }
    return bars;
}

void FillIntraday(FakeChart& chart, int bars)
{
    chart.timeFrame = 0;
    chart.main = OscillatingBars(bars);
    chart.displayed = chart.main;
}

// Limits and stops of both sides, all out of the bars' reach, working from
// the first bar on.
void AddUnreachedOrders(Account& account, int orders, const COleDateTime& placed)
{
    for (int i = 0; i < orders; ++i) {
        const int type = i % 2 == 0 ? ORDER_LMT : ORDER_STP;
        const bool buy = i % 4 < 2;
        const bool below = type == ORDER_STP ? !buy : buy;
        const double price = below ? 50.0 - i * 0.01 : 150.0 + i * 0.01;
        account.AddOrder(MakeOrder(1000 + i, "IBM", type, buy, price, 1, placed));
    }
}

// A book whose IBM chart is a real chart of five-minute bars, which the
// account reads as the program's book hands it over.
class ChartBook {
public:
    explicit ChartBook(int bars)
    {
        m_chart = std::make_shared<CChart>(true);
        m_chart->SetSymbol("IBM");
        m_chart->MutablePrefs().VAL_CHART_TYPE = 0;
        *m_chart->Intraday() = OscillatingBars(bars);
        m_chart->SetDataLoaded(true);
        host.views["IBM"] = std::make_shared<ChartAccountView>(m_chart);
    }
    ~ChartBook()
    {
        host.CloseBook();
        host.views.clear();
        m_chart.reset();
    }
    COleDateTime BarTime(int i) const { return m_chart->Intraday()[static_cast<size_t>(i)].GetDate(); }

    FakeHost host;

private:
    qrn::bench::BenchDataFolder m_folder{"account"};
    std::shared_ptr<CChart> m_chart;
};

// Working limits that are never reached, tried against each new bar.
void BM_TryWorkingOrdersEachBar(benchmark::State& state)
{
    const int orders = static_cast<int>(state.range(0));
    const int steps = 2000;
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    FillIntraday(chart, kBars);
    Account account;
    for (int i = 0; i < orders; ++i)
        account.AddOrder(MakeOrder(1000 + i, "IBM", ORDER_LMT, true, 50.0 - i * 0.01, 1, chart.main[0].GetDate()));
    // Played halfway already: the orders are old, the series long.
    int bar = kBars / 2;
    host.now = chart.main[static_cast<size_t>(bar)].GetDate();
    account.ProcessOrders(host.now);
    for (auto _ : state) {
        for (int s = 0; s < steps; ++s) {
            if (bar + 1 >= kBars) {
                // Back to the middle outside the timing: a clock going back
                // walks the orders afresh, which is not what is measured here.
                state.PauseTiming();
                bar = kBars / 2;
                host.now = chart.main[static_cast<size_t>(bar)].GetDate();
                account.ProcessOrders(host.now);
                state.ResumeTiming();
            }
            ++bar;
            host.now = chart.main[static_cast<size_t>(bar)].GetDate();
            benchmark::DoNotOptimize(account.ProcessOrders(host.now));
        }
    }
    state.counters["ns_per_order_bar"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * steps * orders,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TryWorkingOrdersEachBar)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A whole playback: every bar of the 100,000 in turn, with the orders working
// from the first bar on (the time per playback is the figure to hold).
void BM_WholePlayback(benchmark::State& state)
{
    const int orders = static_cast<int>(state.range(0));
    FakeHost host;
    FakeChart& chart = host.AddChart("IBM");
    FillIntraday(chart, kBars);
    for (auto _ : state) {
        state.PauseTiming();
        Account account;
        AddUnreachedOrders(account, orders, chart.main[0].GetDate());
        state.ResumeTiming();
        for (int bar = 1; bar < kBars; ++bar) {
            host.now = chart.main[static_cast<std::size_t>(bar)].GetDate();
            benchmark::DoNotOptimize(account.ProcessOrders(host.now));
        }
    }
    state.counters["ns_per_order_bar"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (kBars - 1) * orders,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholePlayback)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// One order tried against all 100,000 bars of a chart in one pass: the walk
// over the chart's own series, bar by bar.
void BM_ChartWalkOneOrder(benchmark::State& state)
{
    ChartBook book(kBars);
    for (auto _ : state) {
        state.PauseTiming();
        Account account;
        AddUnreachedOrders(account, 1, book.BarTime(0));
        book.host.now = book.BarTime(kBars - 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(account.ProcessOrders(book.host.now));
    }
    state.counters["ns_per_bar"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (kBars - 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChartWalkOneOrder)->Unit(benchmark::kMillisecond);

// The whole playback on a chart's own series: 20,000 bars in turn.
void BM_ChartWholePlayback(benchmark::State& state)
{
    constexpr int kChartBars = 20000;
    const int orders = static_cast<int>(state.range(0));
    ChartBook book(kChartBars);
    for (auto _ : state) {
        state.PauseTiming();
        Account account;
        AddUnreachedOrders(account, orders, book.BarTime(0));
        state.ResumeTiming();
        for (int bar = 1; bar < kChartBars; ++bar) {
            book.host.now = book.BarTime(bar);
            benchmark::DoNotOptimize(account.ProcessOrders(book.host.now));
        }
    }
    state.counters["ns_per_order_bar"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (kChartBars - 1) * orders,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChartWholePlayback)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// Open profit, closed profit, market value, used margin and commissions for
// 100 symbols with 50 orders each, recomputed (a new second each time).
void BM_AccountFigures(benchmark::State& state)
{
    FakeHost host;
    host.now = At(2024, 6, 1);
    Account account;
    for (int s = 0; s < 100; ++s) {
        const std::string symbol = "S" + std::to_string(s);
        FakeChart& chart = host.AddChart(symbol);
        std::vector<Ohlc> bars;
        for (int d = 1; d <= 28; ++d)
            bars.push_back({At(2024, 5, d), 50.0 + d, 51.0 + d, 49.0 + d, 50.0 + d});
        chart.SetDaily(bars);
        for (int i = 0; i < 50; ++i) {
            const int day = 1 + i % 27;
            account.AddOrder(FilledOrder(s * 100 + i, symbol, i % 3 != 0, 50.0 + day, 10 + i, At(2024, 5, day, 9),
                                         At(2024, 5, day, 10), 1.0));
        }
        account.RebuildPositions(symbol);
    }
    COleDateTime x = At(2024, 6, 1);
    for (auto _ : state) {
        x.m_dt += 1.0 / 86400.0;
        double sum = account.GetOpenProfit(x) + account.GetClosedProfit(x) + account.GetMarketValue(x);
        sum += account.GetUsedMargin(x) + account.GetCommissions(x);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AccountFigures)->Unit(benchmark::kMicrosecond);

// The account brought through 10,000 daily bars with 200 orders.
void BM_StepThroughDailyBars(benchmark::State& state)
{
    constexpr int kDays = 10000;
    long resumed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FakeHost host;
        FakeChart& chart = host.AddChart("IBM");
        std::vector<Ohlc> bars;
        bars.reserve(kDays);
        for (int d = 0; d < kDays; ++d) {
            COleDateTime t = At(1990, 1, 1);
            t.m_dt += d;
            const double p = 20.0 + (d % 50) * 0.1;
            bars.push_back({t, p, p + 0.3, p - 0.3, p});
        }
        chart.SetDaily(bars);
        Account account;
        account.Reset(false);
        for (int i = 0; i < 200; ++i) {
            const int type = i % 2 == 0 ? ORDER_LMT : ORDER_STP;
            const bool buy = i % 4 < 2;
            const double price = type == ORDER_LMT ? (buy ? 20.5 : 24.5) : (buy ? 24.5 : 20.5);
            COleDateTime placed = chart.main[static_cast<size_t>(i * 40)].GetDate();
            placed.m_dt += 0.5;
            account.AddOrder(MakeOrder(1000 + i, "IBM", type, buy, price, 10, placed, 1.0));
        }
        state.ResumeTiming();
        for (int d = 1; d < kDays; ++d) {
            host.now = chart.main[static_cast<size_t>(d)].GetDate();
            host.now.m_dt += 0.7;
            account.Update(host.now, 0);
            resumed += account.LastStepResumed() ? 1 : 0;
        }
        benchmark::DoNotOptimize(account.GetStatistics().cashBalance);
    }
    // The share of steps that went on from the last one instead of replaying.
    state.counters["resumed"] = static_cast<double>(resumed) / (static_cast<double>(state.iterations()) * (kDays - 1));
}
BENCHMARK(BM_StepThroughDailyBars)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
