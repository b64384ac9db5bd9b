// Copies of single chart bars, each taken under its series' lock and handed
// back after the lock is released. Use them as arguments of calls into the
// chart: a series holder made inside a call's arguments holds its lock for
// the whole call, so the chart would take its other locks in the wrong order.
#pragma once

#include "chart/Chart.h"

#include <cstddef>

namespace qrn::test {

inline PriceBar DisplayedBarAt(const CChart& chart, std::size_t index) { return chart.Bars()->at(index); }
inline PriceBar FirstDisplayedBar(const CChart& chart) { return chart.Bars()->front(); }
inline PriceBar LastDisplayedBar(const CChart& chart) { return chart.Bars()->back(); }
inline std::size_t DisplayedBarCount(const CChart& chart) { return chart.Bars()->size(); }
inline PriceBar DailyBarAt(const CChart& chart, std::size_t index) { return chart.Daily()->at(index); }
inline PriceBar FirstDailyBar(const CChart& chart) { return chart.Daily()->front(); }

} // namespace qrn::test
