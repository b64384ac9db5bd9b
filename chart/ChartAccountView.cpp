#include "chart/ChartAccountView.h"

#include "chart/Chart.h"
#include "platform/gdi/DC.h"

#include <cmath>

std::string ChartAccountView::GetSymbol() const
{
    return m_chart->GetSymbolCopy();
}

int ChartAccountView::GetTimeFrame() const
{
    return m_chart->GetTimeFrame();
}

bool ChartAccountView::IsForexSymbol() const
{
    return m_chart->IsForexSymbol();
}

int ChartAccountView::GetPriceDigits() const
{
    return m_chart->GetPriceDigits();
}

COleDateTime ChartAccountView::GetMarketOpenTime() const
{
    return m_chart->GetMarketOpenTime();
}

bool ChartAccountView::IsDataLoaded() const
{
    return m_chart->IsDataLoaded();
}

bool ChartAccountView::IsDailyWalk() const
{
    return m_chart->GetTimeFrame() > TIMEFRAME_INTRADAY_LAST;
}

// Walk positions: the main series, then (daily only) the bar being built,
// then the live tail.
long ChartAccountView::WalkStart(const COleDateTime& time) const
{
    CChart& c = *m_chart;
    if (IsDailyWalk()) {
        CSingleLock dailyLock(&c.m_dailyLock, TRUE);
        CSingleLock liveLock(&c.m_liveLock, TRUE);
        const size_t daily = c.FindDailyBarAt(time);
        const long size = static_cast<long>(c.m_daily.size());
        if (daily < c.m_daily.size())
            return static_cast<long>(daily);
        if (!c.m_live.empty() && !(time < c.m_live.front().GetDate()))
            return size + 1 + static_cast<long>(c.FindLiveBarAt(time));
        return size;
    }
    CSingleLock intradayLock(&c.m_intradayLock, TRUE);
    const size_t intraday = c.FindIntradayBarAt(time);
    const long size = static_cast<long>(c.m_intraday.size());
    if (intraday < c.m_intraday.size())
        return static_cast<long>(intraday);
    CSingleLock liveLock(&c.m_liveLock, TRUE);
    return size + static_cast<long>(c.FindLiveBarAt(time));
}

// A stock's daily history is kept in the terms after its latest split; the
// orders are tried on each day's prices as they traded then (the terms the
// orders stood in that day). A forex pair's factor is its conversion factor.
void ChartAccountView::AsTraded(PriceBar& bar) const
{
    if (!m_chart->IsForexSymbol() && bar.GetSplitFactorValue() > 0)
        bar.AdjustForSplit(PriceBar::kNoSplit);
}

bool ChartAccountView::WalkBar(long position, PriceBar& bar) const
{
    if (position < 0)
        return false;
    CChart& c = *m_chart;
    const bool daily = IsDailyWalk();
    size_t at = static_cast<size_t>(position);
    {
        CSingleLock lock(daily ? &c.m_dailyLock : &c.m_intradayLock, TRUE);
        const std::vector<PriceBar>& main = daily ? c.m_daily : c.m_intraday;
        if (at < main.size()) {
            bar = main[at];
            if (daily)
                AsTraded(bar);
            return true;
        }
        at -= main.size();
    }
    if (daily) {
        if (at == 0) {
            bar = c.GetLiveBar();
            AsTraded(bar);
            return true;
        }
        --at;
    }
    CSingleLock liveLock(&c.m_liveLock, TRUE);
    if (at < c.m_live.size()) {
        bar = c.m_live[at];
        return true;
    }
    return false;
}

std::uint64_t ChartAccountView::GetRebuildStamp() const
{
    return m_chart->RebuildLog().Stamp();
}

bool ChartAccountView::GetRebuiltFrom(std::uint64_t since, COleDateTime& from) const
{
    return m_chart->RebuildLog().EarliestSince(since, from);
}

std::size_t ChartAccountView::GetDisplayedCount() const
{
    CSingleLock lock(&m_chart->m_barsLock, TRUE);
    return m_chart->m_bars.size();
}

PriceBar ChartAccountView::GetDisplayedBar(std::size_t index) const
{
    CSingleLock lock(&m_chart->m_barsLock, TRUE);
    return index < m_chart->m_bars.size() ? m_chart->m_bars[index] : PriceBar();
}

std::size_t ChartAccountView::FindDisplayedBar(const COleDateTime& time) const
{
    CSingleLock lock(&m_chart->m_barsLock, TRUE);
    const size_t i = m_chart->FindDisplayedBarAt(time);
    return i < m_chart->m_bars.size() ? i : 0;
}

double ChartAccountView::GetBarValue(int field, const COleDateTime& time, bool exact) const
{
    return m_chart->GetBarValue(field, time, exact);
}

double ChartAccountView::GetDailyBarValue(int field, const COleDateTime& time) const
{
    return m_chart->GetDailyBarValue(field, time);
}

double ChartAccountView::GetOverlayValue(int series, int bar)
{
    return m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), series, bar, -1);
}

int ChartAccountView::GetZigZagPivotCount()
{
    int count = 0;
    while (m_chart->MutablePrefs().GetZigZagPivot(m_chart.get(), count).bar >= 0)
        ++count;
    return count;
}

void ChartAccountView::GetZigZagPivot(int k, int& bar, bool& high)
{
    const Ziggy z = m_chart->MutablePrefs().GetZigZagPivot(m_chart.get(), k);
    bar = z.bar;
    high = z.high != 0;
}

double ChartAccountView::GetZigZagPercent() const
{
    return m_chart->Prefs().VAL_OVERLAY_ZZ_CHANGE;
}

int ChartAccountView::GetForexPriceBasis() const
{
    return m_chart->Prefs().VAL_CHART_FXDISP_AS;
}

int ChartAccountView::TimeToPoint(const COleDateTime& time)
{
    return m_chart->TimeToPoint(time);
}

int ChartAccountView::PriceToPoint(double price)
{
    return m_chart->PriceToPoint(price);
}

int ChartAccountView::GetLabelTextAscent(const LOGFONT& font)
{
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CFont label;
    if (!label.CreatePointFontIndirect(&font, &screen))
        return 0;
    CFont* previous = screen.SelectObject(&label);
    TEXTMETRIC tm{};
    const int height = screen.GetTextMetrics(&tm) ? tm.tmAscent : 0;
    screen.SelectObject(previous);
    return height;
}
