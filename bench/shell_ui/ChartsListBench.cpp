// The Charts list refreshed over a book of 20 daily charts holding 50
// positions: every cell's text and icon of every row, as the list asks for
// them when the book's clock moves. range(0) 0: all New York's stocks in
// dollars; 1: every second chart a Tokyo stock in yen (the "JPY=X" pair's
// chart in the book, not among the rows); 2: every second chart a Tokyo
// stock in dollars (MixedBookKind).
#include "bench/support/BookWorld.h"
#include "bench/support/MixedBook.h"
#include "shell_ui/panel/ControlTabCharts.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_ChartsListRefresh(benchmark::State& state)
{
    const auto kind = static_cast<qrn::bench::MixedBookKind>(state.range(0));
    qrn::bench::BookWorld world{"charts-list"};
    QRNDoc& book = world.book;
    std::vector<int> rows;
    std::vector<std::string> symbols;
    for (const qrn::bench::MixedBookStock& stock : qrn::bench::MixedBookStocks(kind)) {
        rows.push_back(book.AddChart(stock.chart));
        symbols.push_back(stock.symbol);
    }
    if (kind == qrn::bench::MixedBookKind::TokyoInYen)
        book.AddChart(qrn::bench::MixedBookChart(qrn::bench::kYenPair, false, 145.0));
    qrn::bench::AddMixedPositions(*book.GetAccount(), symbols, qrn::bench::kMixedBookPositions);
    book.SetPlayToDate(qrn::bench::MixedBookLastNoon());
    ChartListModel model;
    model.SetDocument(&book);
    model.SetMode(0);
    model.SetRows(rows);
    for (auto _ : state) {
        int cells = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex index = model.index(row, column);
                cells += model.data(index, Qt::DisplayRole).isValid() ? 1 : 0;
                cells += model.data(index, Qt::DecorationRole).isValid() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(cells);
    }
    model.SetDocument(nullptr);
}
BENCHMARK(BM_ChartsListRefresh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
