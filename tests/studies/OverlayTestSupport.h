// Bars for the overlay calculator tests: short hand-made runs and the real
// daily history of one stock, seen through an OverlayBars view.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/PriceBar.h"
#include "studies/OverlayBars.h"
#include "tests/support/DailyHistory.h"
#include "tests/support/TestData.h"

namespace overlay_test {

using qrn::test::LoadDailyHistory;

struct Ohlc {
    double open, high, low, close;
};

// One bar per calendar day from start (default 2021-03-01, a Monday).
inline std::vector<PriceBar> MakeBars(const std::vector<Ohlc>& rows, COleDateTime start = COleDateTime(2021, 3, 1, 0, 0, 0))
{
    std::vector<PriceBar> bars;
    for (const Ohlc& r : rows) {
        PriceBar bar;
        bar.SetDateTime(start).SetOpen(r.open).SetHigh(r.high).SetLow(r.low).SetClose(r.close).SetVolume(1000);
        bars.push_back(bar);
        start.m_dt += 1.0;
    }
    return bars;
}

inline std::vector<PriceBar> MakeCloses(const std::vector<double>& closes)
{
    std::vector<Ohlc> rows;
    for (double c : closes) rows.push_back({c, c, c, c});
    return MakeBars(rows);
}

inline PriceBar BarAt(int y, int mo, int d, int h, int mi, Ohlc r)
{
    PriceBar bar;
    bar.SetDateTime(COleDateTime(y, mo, d, h, mi, 0)).SetOpen(r.open).SetHigh(r.high).SetLow(r.low).SetClose(r.close);
    return bar;
}


// A view of bars with one signal record per bar.
struct Chart {
    std::vector<PriceBar> bars;
    SignalStore marks;
    OverlayBars view;

    explicit Chart(std::vector<PriceBar> b) : bars(std::move(b)), marks(bars.size())
    {
        view.bars = bars;
        view.marks = &marks;
    }
    int Signal(int i, int bit) const
    {
        return marks[static_cast<std::size_t>(i)].GetSignal(bit, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    }
};

inline bool AllFinite(const std::vector<double>& v)
{
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

} // namespace overlay_test
