// Re-anchoring the drawing tools, the live bar, the percent change under a
// point and the clearing of signal bits.
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "tools/DrawingTool.h"

#include <cmath>

namespace {
// A box-shaped tool's second stored point is moved through handle 7 and its first through handle
// 0; other tools use the point's index as the handle.
constexpr int kOppositeCornerHandle = 7;
}

// Recomputes the pixel position of each tool point from its stored time and price. Tools with a
// pane code of 1 or more, or without handles, are left alone, and a ratio that is zero or not
// finite leaves the prices unscaled.
void CChart::ReanchorTools(double ratio)
{
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return;
    const COleDateTime playTo = ExchangeTimeOf(doc->GetPlayToDate()).Local();
    const int w = GetTickWidth();
    const int code = GetTimeFrame();
    for (DrawingTool* tool : m_tools) {
        if (tool->GetPaneCode() >= 1 || tool->GetHandleCount() == 0)
            continue;
        const bool box = IsBoxShapedTool(tool->GetToolType());
        for (int j = 0; j < tool->GetPointCount(); ++j) {
            const DrawingToolPoint& point = tool->GetPoint(j);
            const COleDateTime t = point.GetTime(tool->GetReference());
            int x = TimeToPoint(t);
            // The bar offset counts in half bar widths, and the half is a whole number of pixels:
            // width 9 gives 4, so an offset of 0.5 moves the point 2 pixels.
            if (!tool->HasFlag(TOOL_FLAG_NO_BAR_OFFSET))
                x += static_cast<int>(std::trunc(point.barOffset * (w / 2)));
            // The open at the point's time is what GetPrice takes to turn the stored point into a
            // price; it stays 0 when neither series is loaded.
            double scale = 0.0;
            if (code >= TIMEFRAME_DAILY && IsDataLoaded())
                scale = GetDailyBarValue(BAR_FIELD_OPEN, t);
            else if (IsIntradayLoaded())
                scale = GetIntradayBarValue(BAR_FIELD_OPEN, t);
            double price = point.GetPrice(scale);
            // A split record on the play-to day divides the price, otherwise one at or after that
            // time multiplies it: 100 with ratio 2 becomes 50 or 200. Without either the price
            // stays. Both lookups also overwrite the map's current record.
            if (ratio != 0.0 && std::isfinite(ratio)) {
                if (m_dayRecords.FindDate(playTo))
                    price = price / ratio;
                else if (m_dayRecords.FindFirstAtOrAfter(playTo.m_dt))
                    price = price * ratio;
            }
            const int y = PriceToPoint(price);
            const int handle = box ? (j == 0 ? 0 : kOppositeCornerHandle) : j;
            tool->MovePoint(handle, x, y, false);
        }
    }
}

PriceBar CChart::GetLiveBar() const
{
    const QuoteRecord quote = GetQuote();
    PriceBar bar;
    const COleDateTime& t = quote.time;
    // The seconds are set to 0, so the bar is stamped with the start of the quote's minute.
    bar.SetDateTimeFields(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), 0);
    bar.SetOpen(quote.open).SetHigh(quote.high).SetLow(quote.low).SetClose(quote.last);
    bar.SetVolume(static_cast<int64_t>(quote.volume));
    int split = GetServerSplitFactor();
    // On success the lock is already held, so the CSingleLock adopts it and only has to release
    // it. Without the lock, or with no daily bars, the server's split factor stands.
    if (LockSourceForLookup(m_dailyLock)) {
        CSingleLock held(&m_dailyLock, std::adopt_lock);
        if (!m_daily.empty())
            split = m_daily.back().GetSplitFactorValue();
    }
    // The split factor of the bar; its open interest stays absent.
    bar.SetSplitFactor(split);
    return bar;
}

double CChart::GetPercentChangeAt(int x, DrawingTool* /*tool*/)
{
    const COleDateTime t = PointToTime(x, 0);
    CSingleLock bars(&m_barsLock, TRUE);
    const size_t b = FindDisplayedBarAt(t);
    // The first bar has no earlier close to compare with, and an index past the end names no bar.
    // The lock stays held so that the index remains valid for both reads.
    if (b == 0 || b >= m_bars.size())
        return 0.0;
    const double later = m_bars[b].GetCloseValue();
    const double earlier = m_bars[b - 1].GetCloseValue();
    if (later == 0.0)
        return 0.0;
    return (later - earlier) / later * 100.0;
}

void CChart::ClearSignalBits(int bits, int /*unused1*/, int /*unused2*/)
{
    m_chartBars.ClearBits(bits);
}
