// The account's open profit and used margin over a book of 20 daily charts
// holding 50 positions, recomputed at a new second each time: range(0) 0 all
// New York's stocks in dollars, 1 every second chart a Tokyo stock in yen.
#include "bench/support/BenchDataFolder.h"
#include "bench/support/MixedBook.h"
#include "chart/ChartAccountView.h"

#include <benchmark/benchmark.h>

using namespace fakes;

namespace {

constexpr int kCharts = 20;
constexpr int kPositions = 50;

void BM_MixedBookOpenProfitAndMargin(benchmark::State& state)
{
    const bool withTokyo = state.range(0) != 0;
    qrn::bench::BenchDataFolder folder{"mixed-book"};
    FakeHost host;
    std::vector<std::shared_ptr<CChart>> charts;
    std::vector<std::string> symbols;
    for (int i = 0; i < kCharts; ++i) {
        const bool tokyo = withTokyo && i % 2 == 1;
        const std::string symbol = qrn::bench::MixedBookSymbol(i, tokyo);
        charts.push_back(qrn::bench::MixedBookChart(symbol, tokyo, tokyo ? 2800.0 : 100.0));
        host.views[symbol] = std::make_shared<ChartAccountView>(charts.back());
        symbols.push_back(symbol);
    }
    for (const COleDateTime& day : qrn::bench::MixedBookDays())
        host.SetPairClose(qrn::bench::kYenPair, day, 145.0);
    Account account;
    qrn::bench::AddMixedPositions(account, symbols, kPositions);
    COleDateTime x = qrn::bench::MixedBookDays().back();
    x += COleDateTimeSpan(0, 12, 0, 0);
    host.now = x;
    double figures = 0.0;
    for (auto _ : state) {
        x.m_dt += 1.0 / 86400.0;
        figures = account.GetOpenProfit(x) + account.GetUsedMargin(x);
        benchmark::DoNotOptimize(figures);
    }
    // The figures in dollars, the yen positions' included (none missing).
    state.counters["figures"] = figures;
    host.CloseBook();
    host.views.clear();
}
BENCHMARK(BM_MixedBookOpenProfitAndMargin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
