// The account's open profit and used margin over a book of 20 daily charts
// holding 50 positions, recomputed at a new second each time: range(0) 0 all
// New York's stocks in dollars, 1 every second chart a Tokyo stock in yen, 2
// every second chart a Tokyo stock in dollars (MixedBookKind).
#include "bench/support/BenchDataFolder.h"
#include "bench/support/MixedBook.h"
#include "chart/ChartAccountView.h"

#include <benchmark/benchmark.h>

using namespace fakes;

namespace {

void BM_MixedBookOpenProfitAndMargin(benchmark::State& state)
{
    qrn::bench::BenchDataFolder folder{"mixed-book"};
    FakeHost host;
    std::vector<std::string> symbols;
    for (const qrn::bench::MixedBookStock& stock : qrn::bench::MixedBookStocks(static_cast<qrn::bench::MixedBookKind>(state.range(0)))) {
        host.views[stock.symbol] = std::make_shared<ChartAccountView>(stock.chart);
        symbols.push_back(stock.symbol);
    }
    for (const COleDateTime& day : qrn::bench::MixedBookDays())
        host.SetPairClose(qrn::bench::kYenPair, day, 145.0);
    Account account;
    qrn::bench::AddMixedPositions(account, symbols, qrn::bench::kMixedBookPositions);
    COleDateTime x = qrn::bench::MixedBookLastNoon();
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
BENCHMARK(BM_MixedBookOpenProfitAndMargin)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
