// Bar series for the calculator tests: short hand-made runs and the real daily
// history of one stock.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/ChartBar.h"
#include "foundation/PriceBar.h"
#include "studies/IndicatorCalc.h"
#include "tests/support/DailyHistory.h"
#include "tests/support/TestData.h"

namespace qrn::test {

struct Ohlcv {
    double open, high, low, close;
    std::int64_t volume = 1000;
};

// Daily bars from 2021-03-01 on, one per calendar day.
inline std::vector<PriceBar> MakeBars(const std::vector<Ohlcv>& rows)
{
    std::vector<PriceBar> bars;
    COleDateTime day(2021, 3, 1, 0, 0, 0);
    for (const Ohlcv& r : rows) {
        PriceBar bar;
        bar.SetDateTime(day).SetOpen(r.open).SetHigh(r.high).SetLow(r.low).SetClose(r.close).SetVolume(r.volume);
        bars.push_back(bar);
        day.m_dt += 1.0;
    }
    return bars;
}

// Bars whose open, high, low and close all equal the given closes.
inline std::vector<PriceBar> MakeCloses(const std::vector<double>& closes, std::int64_t volume = 1000)
{
    std::vector<Ohlcv> rows;
    for (double c : closes)
        rows.push_back({c, c, c, c, volume});
    return MakeBars(rows);
}


// A view of bars with one signal record per bar.
struct StudyChart {
    std::vector<PriceBar> bars;
    SignalStore marks;
    int timeFrame = 5;

    explicit StudyChart(std::vector<PriceBar> b, int frame = 5)
        : bars(std::move(b)), marks(bars.size()), timeFrame(frame)
    {
    }
    indcalc::IndBars View() { return indcalc::IndBars{bars, &marks, timeFrame}; }
};

} // namespace qrn::test
