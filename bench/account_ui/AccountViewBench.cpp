// The account window's tabs filled from an account of 5,000 orders over 100
// symbols, the activity rows sorted again by date, and the window itself
// taking a fill.
#include "account_ui/AccountFormView.h"
#include "account_ui/AccountViewModel.h"
#include "tests/account_ui/FakeAccountBook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace fakes;

namespace {

// Measures the account window's work at three depths: the view model's filling of one tab, the
// date sort of activity rows alone, and a whole window refresh. FillBook prepares a book in which
// nothing is random, so runs compare like with like, and Kind decides which tab will have rows to
// show. Each benchmark builds its own book and model before the timed loop, and reports the row
// count afterwards so that a time can be read against the amount of work behind it.
constexpr int kSymbols = 100;
constexpr int kOrdersPerSymbol = 50;
// A fixed moment later than all the data FillBook makes: its last bar is on 8 March 2024 and its
// last fill on 20 February 2024.
const COleDateTime kNow = At(2024, 6, 28, 16);

std::string SymbolName(int i)
{
    // Starting at 1000 keeps every name at four digits, S1000 to S1099, so text order and number
    // order agree.
    return "S" + std::to_string(1000 + i);
}

// Each symbol: a year of daily bars, then orders of one kind (working
// limits, open positions, or pairs of fills that close each other).
enum class Kind { Working, Open, Closed };

// The order ids run on across symbols and so stay unique in the account. Positions are rebuilt
// once per symbol, after its last order is in.
void FillBook(FakeAccountBook& book, Kind kind)
{
    book.host.now = kNow;
    book.account.Reset(false);
    int id = 1000;
    for (int s = 0; s < kSymbols; ++s) {
        const std::string symbol = SymbolName(s);
        FakeChart& chart = book.host.AddChart(symbol);
        std::vector<Ohlc> bars;
        for (int d = 0; d < 250; ++d) {
            COleDateTime t = At(2023, 7, 3, 9, 30);
            t.m_dt += d;
            // For symbol 0 the price cycles from 50.0 to 58.0 over 17 bars; each further symbol
            // lies 0.1 higher. The lowest low is 49.0, above the order prices of 40.0 to 44.9.
            const double p = 50.0 + (d % 17) * 0.5 + s * 0.1;
            bars.push_back({t, p, p + 1.0, p - 1.0, p});
        }
        chart.SetDaily(bars);
        for (int i = 0; i < kOrdersPerSymbol; ++i) {
            COleDateTime placed = At(2024, 1, 2);
            placed.m_dt += i;
            COleDateTime filled = placed;
            // Half a day after placing: order 3 is placed on 5 January at 00:00 and filled at
            // 12:00.
            filled.m_dt += 0.5;
            const double price = 40.0 + i * 0.1;
            // Working orders alternate sides. Open ones all take the same side with sizes 10 to
            // 59, so they add up to 1,725 per symbol. Closed ones alternate sides at an equal size
            // of 10, which nets to zero only while kOrdersPerSymbol is even.
            if (kind == Kind::Working)
                book.account.AddOrder(MakeOrder(id++, symbol, ORDER_LMT, i % 2 == 0, price, 10 + i, placed));
            else if (kind == Kind::Open)
                book.account.AddOrder(FilledOrder(id++, symbol, true, price, 10 + i, placed, filled, 1.0));
            else
                book.account.AddOrder(FilledOrder(id++, symbol, i % 2 == 0, price, 10, placed, filled, 1.0));
        }
        book.account.RebuildPositions(symbol);
    }
}

void Report(benchmark::State& state, int rows)
{
    state.counters["rows"] = rows;
}

void BM_FillTab(benchmark::State& state)
{
    const int tab = static_cast<int>(state.range(0));
    FakeAccountBook book;
    // The activity tab has no kind of its own and shares the closed pairs with the closed orders
    // tab.
    FillBook(book, tab == TAB_WORKING_ORDERS ? Kind::Working : tab == TAB_OPEN_ORDERS ? Kind::Open : Kind::Closed);
    AccountViewModel model;
    model.SetTab(tab);
    const AccountViewContext context = book.Context();
    for (auto _ : state) {
        model.FillList(context, kNow);
        benchmark::DoNotOptimize(model.RowCount());
    }
    Report(state, model.RowCount());
}
BENCHMARK(BM_FillTab)->Arg(TAB_WORKING_ORDERS)->Arg(TAB_OPEN_ORDERS)->Arg(TAB_CLOSED_ORDERS)->Arg(TAB_ACCOUNT_ACTIVITY)
    ->Unit(benchmark::kMillisecond);

// The activity rows, out of date order, sorted again.
void BM_ResortActivity(benchmark::State& state)
{
    FakeAccountBook book;
    FillBook(book, Kind::Open);
    AccountViewModel model;
    model.SetTab(TAB_ACCOUNT_ACTIVITY);
    model.FillList(book.Context(), kNow);
    std::vector<ActivityRow> shuffled = model.ActivityRows();
    // The fixed seed gives the same disorder on every run, so times stay comparable.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<ActivityRow> rows;
    for (auto _ : state) {
        state.PauseTiming();
        // The sort works in place, so the disorder has to be restored for each pass; otherwise
        // every pass after the first would sort rows already in order. The copy is made with the
        // clock stopped.
        rows = shuffled;
        state.ResumeTiming();
        SortActivityRowsByDate(rows);
        benchmark::DoNotOptimize(rows.data());
    }
    Report(state, static_cast<int>(rows.size()));
}
BENCHMARK(BM_ResortActivity)->Unit(benchmark::kMillisecond);

// The window refilled on an account hint: rows, list model and bands.
void BM_ViewRefill(benchmark::State& state)
{
    FakeAccountBook book;
    FillBook(book, Kind::Open);
    AccountFormView view;
    view.resize(1200, 300);
    // The tab is chosen before the loop, so the timed hint refreshes the open orders and not
    // whichever tab the window starts on.
    view.ShowTab(TAB_OPEN_ORDERS);
    for (auto _ : state) {
        view.OnUpdate(nullptr, HINT_ACCOUNT_CHANGED, nullptr);
        benchmark::DoNotOptimize(view.Model().RowCount());
    }
    Report(state, view.Model().RowCount());
}
BENCHMARK(BM_ViewRefill)->Unit(benchmark::kMillisecond);

} // namespace
