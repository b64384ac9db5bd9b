/*
 * Answers the account's questions about a chart by passing them on to the shared CChart and
 * handing back plain values or walkers. Times that come in as ExchangeTime go on in their Local()
 * form, which the chart's lookups take. Reads of the displayed bars hold m_barsLock for one call
 * only, so a count or an index may be out of date by the next call. The label ascent is measured
 * here on a memory DC, without the chart.
 */
#include "chart/ChartAccountView.h"

#include "chart/Chart.h"
#include "chart/ChartAccountWalk.h"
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

COleDateTime ChartAccountView::GetMarketCloseTime() const
{
    return m_chart->GetMarketCloseTime();
}

ExchangeCalendar ChartAccountView::ExchangeClock() const
{
    return m_chart->ExchangeClock();
}

bool ChartAccountView::KeepsNewYorkTime() const
{
    return m_chart->KeepsNewYorkTime();
}

ExchangeTime ChartAccountView::OnChartClock(const BookTime& time) const
{
    return m_chart->ExchangeTimeOf(time);
}

SessionHours ChartAccountView::Session() const
{
    return m_chart->GetSessionHours();
}

bool ChartAccountView::IsDataLoaded() const
{
    return m_chart->IsDataLoaded();
}

std::unique_ptr<AccountBarWalk> ChartAccountView::WalkFrom(const COleDateTime& time) const
{
    // The walker settles on daily or intraday bars from the time frame at this moment and keeps to
    // that choice, even if the chart changes frame later.
    return ChartAccountWalk::From(*m_chart, time);
}

std::unique_ptr<AccountBarWalk> ChartAccountView::WalkAt(long place) const
{
    return ChartAccountWalk::At(*m_chart, place);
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
    // The bar is copied while the lock is held, so a rebuild that erases the series cannot pull it
    // from under the caller. An index past the end gives a default PriceBar.
    return index < m_chart->m_bars.size() ? m_chart->m_bars[index] : PriceBar();
}

std::size_t ChartAccountView::FindDisplayedBar(const ExchangeTime& time) const
{
    CSingleLock lock(&m_chart->m_barsLock, TRUE);
    // The search and the size test share one hold of the lock, so the index is judged against the
    // same series it was found in.
    const size_t i = m_chart->FindDisplayedBarAt(time.Local());
    // A time past the last bar, or an empty series, gives 0, which is also the index of the first
    // bar.
    return i < m_chart->m_bars.size() ? i : 0;
}

double ChartAccountView::GetBarValue(int field, const ExchangeTime& time, bool exact) const
{
    return m_chart->GetBarValue(field, time.Local(), exact);
}

std::optional<double> ChartAccountView::ClosingQuoteOf(const COleDateTime& day) const
{
    return m_chart->ClosingPrices().Of(m_chart->GetSymbolCopy(), day);
}

PriceCurrency ChartAccountView::GetPriceCurrency() const
{
    return m_chart->GetPriceCurrency();
}

bool ChartAccountView::PricedInDollars() const
{
    return m_chart->PricedInDollars();
}

double ChartAccountView::GetDailyBarValue(int field, const ExchangeTime& time) const
{
    return m_chart->GetDailyBarValue(field, time.Local());
}

double ChartAccountView::GetOverlayValue(int series, int bar)
{
    return m_chart->MutablePrefs().GetOverlayValue(m_chart.get(), series, bar, -1);
}

int ChartAccountView::GetZigZagPivotCount()
{
    int count = 0;
    // Pivots are probed from 0 up until one reports a negative bar: bars 40, 25, 10 and then -1
    // give a count of 3.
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

int ChartAccountView::TimeToPoint(const ExchangeTime& time)
{
    return m_chart->TimeToPoint(time.Local());
}

int ChartAccountView::PriceToPoint(double price)
{
    return m_chart->PriceToPoint(price);
}

int ChartAccountView::GetLabelTextAscent(const LOGFONT& font)
{
    CDC screen;
    // A memory DC compatible with the screen gives the screen's resolution without needing a
    // window.
    screen.CreateCompatibleDC(nullptr);
    CFont label;
    // The font's height is read in tenths of a point and scaled by the DC: 90 is 9 points, or 12
    // pixels at 96 dpi.
    if (!label.CreatePointFontIndirect(&font, &screen))
        return 0;
    CFont* previous = screen.SelectObject(&label);
    TEXTMETRIC tm{};
    const int height = screen.GetTextMetrics(&tm) ? tm.tmAscent : 0;
    // The label font is destroyed before the DC, being declared after it, so it must be deselected
    // first.
    screen.SelectObject(previous);
    return height;
}
