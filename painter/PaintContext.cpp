/*
 * Chooses the load flag by time frame and the axis digits by data mode, within 0 to 10.
 */
#include "painter/PaintContext.h"

#include "chart/Chart.h"

#include <algorithm>

bool PaintContext::BarsLoaded() const
{
    return IsIntraday() ? chart.IsIntradayLoaded() : chart.IsDataLoaded();
}

int PaintContext::AxisDigits() const
{
    const int digits = forex ? chart.GetPipDigits() : chart.GetPriceDigits();
    return std::clamp(digits, 0, 10);
}
