// A book's stocks of two exchanges for the benchmarks of the account's
// figures and of the Charts list: daily charts of New York's stocks in
// dollars and of Tokyo's in yen (Tokyo's clock, 09:00 to 15:00, prices in
// yen at the "JPY=X" pair's closes) or in dollars (Tokyo's clock alone, the
// cost of the exchange's time apart from its currency's), and positions held
// in them. With no Tokyo stock the book is New York's alone, as a book was
// before stocks of other exchanges.
#pragma once

#include "account/Account.h"
#include "chart/Chart.h"
#include "tests/account/AccountFakes.h"

#include <memory>
#include <string>
#include <vector>

namespace qrn::bench {

constexpr int kMixedBookDays = 60;
constexpr int kMixedBookCharts = 20;
constexpr int kMixedBookPositions = 50;
constexpr const char* kYenPair = "JPY=X";

// Which stocks the book holds: the benchmarks' range(0).
enum class MixedBookKind : int {
    NewYork = 0,        // New York's stocks alone
    TokyoInYen = 1,     // every second one Tokyo's, priced in yen
    TokyoInDollars = 2, // every second one Tokyo's, priced in dollars
};

// The days of the book's bars: weekdays from Monday 1 January 2024.
inline std::vector<COleDateTime> MixedBookDays()
{
    std::vector<COleDateTime> days;
    for (COleDateTime day = fakes::At(2024, 1, 1); static_cast<int>(days.size()) < kMixedBookDays;
         day += COleDateTimeSpan(1, 0, 0, 0)) {
        if (day.GetDayOfWeek() != 1 && day.GetDayOfWeek() != 7)
            days.push_back(day);
    }
    return days;
}

inline std::string MixedBookSymbol(int index, bool tokyo)
{
    return tokyo ? std::to_string(1000 + index) + ".T" : "S" + std::to_string(index);
}

// A daily chart of the symbol at prices around `level`, on Tokyo's clock
// when `tokyo`, in yen when `inYen` too.
inline std::shared_ptr<CChart> MixedBookChart(const std::string& symbol, bool tokyo, double level, bool inYen = true)
{
    auto chart = std::make_shared<CChart>(true);
    chart->SetSymbol(symbol);
    if (tokyo) {
        SecurityInfo info = chart->GetSecurity();
        info.m_timeZone = "Asia/Tokyo (UTC + 9)";
        if (inYen)
            info.m_currency = "JPY";
        info.m_marketOpen = COleDateTime(1899, 12, 30, 9, 0, 0);
        info.m_marketClose = COleDateTime(1899, 12, 30, 15, 0, 0);
        chart->SetSecurity(info);
    }
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    std::vector<PriceBar> bars;
    int d = 0;
    for (const COleDateTime& day : MixedBookDays()) {
        const double p = level + (d++ % 10) * 0.5;
        bars.push_back(fakes::MakeBar({day, p, p + 1.0, p - 1.0, p}));
    }
    *chart->Daily() = bars;
    chart->SetDataLoaded(true);
    chart->RebuildBars(bars.front().GetDate());
    return chart;
}

// Enough cash for every position the book holds: an account short of it
// stops the book's clock with a margin call (a question box).
constexpr double kMixedBookFunds = 10'000'000.0;

struct MixedBookStock {
    std::string symbol;
    std::shared_ptr<CChart> chart;
};

// The book's kMixedBookCharts stocks, every second one Tokyo's unless the
// book is New York's.
inline std::vector<MixedBookStock> MixedBookStocks(MixedBookKind kind)
{
    std::vector<MixedBookStock> stocks;
    const bool inYen = kind == MixedBookKind::TokyoInYen;
    for (int i = 0; i < kMixedBookCharts; ++i) {
        const bool tokyo = kind != MixedBookKind::NewYork && i % 2 == 1;
        const std::string symbol = MixedBookSymbol(i, tokyo);
        stocks.push_back({symbol, MixedBookChart(symbol, tokyo, tokyo && inYen ? 2800.0 : 100.0, inYen)});
    }
    return stocks;
}

// Noon of the book's last day, where its figures are read.
inline COleDateTime MixedBookLastNoon()
{
    return MixedBookDays().back() + COleDateTimeSpan(0, 12, 0, 0);
}

// `positions` filled orders spread over the symbols in turn, long and short,
// filled on the book's first days, in an account funded before the first.
inline void AddMixedPositions(Account& account, const std::vector<std::string>& symbols, int positions)
{
    const std::vector<COleDateTime> days = MixedBookDays();
    account.AddDeposit(days.front(), kMixedBookFunds);
    for (int i = 0; i < positions; ++i) {
        const std::string& symbol = symbols[static_cast<std::size_t>(i) % symbols.size()];
        COleDateTime placed = days[static_cast<std::size_t>(i % 20)];
        placed += COleDateTimeSpan(0, 1, 0, 0);
        const COleDateTime filled = placed + COleDateTimeSpan(0, 1, 0, 0);
        account.AddOrder(fakes::FilledOrder(i + 1, symbol, i % 3 != 0, 100.0, 10 + i, placed, filled));
    }
    for (const std::string& symbol : symbols)
        account.RebuildPositions(symbol);
}

} // namespace qrn::bench
