/*
 * Answers the tool renderers' questions about a chart, mostly by forwarding them to it. The
 * displayed bars are the exception: their count and closes come straight from the locked series
 * taken at construction. The pane, dollar and close look-ups add checks of their own and report a
 * missing answer through their return value.
 */
#include "painter/tools/ChartToolView.h"

#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "chart/IndicatorWindow.h"
#include "tools/ToolMapping.h"
#include "chart/ChartAreas.h"

#include <algorithm>
#include <utility>

namespace {


} // namespace

// as_const selects the const Bars(), which matches the read-only series member.
ChartToolView::ChartToolView(CChart& chart, const ToolAccountInfo& account)
    : m_chart(chart), m_account(account), m_bars(std::as_const(chart).Bars())
{
}

const std::vector<DrawingTool*>& ChartToolView::GetTools() const { return m_chart.GetTools(); }
DrawingTool* ChartToolView::GetNewTool() const { return m_chart.GetNewTool(); }
int ChartToolView::TimeToPoint(const COleDateTime& time) { return m_chart.TimeToPoint(time); }
COleDateTime ChartToolView::PointToTime(int x, int y) { return m_chart.PointToTime(x, y); }
int ChartToolView::PriceToPoint(double price) { return m_chart.PriceToPoint(price); }
double ChartToolView::PointToPrice(int x, int y) { return m_chart.PointToPrice(x, y); }
// The floor of 1 keeps the Fibonacci time lines moving outwards, as their offsets are multiples of
// this width.
int ChartToolView::GetTickWidth() { return std::max(1, m_chart.GetTickWidth()); }
CRect ChartToolView::GetPricePaneRect() const { return m_chart.GetArea(AREA_PRICE_PANE); }
CRect ChartToolView::GetTimeAxisRect() const { return m_chart.GetArea(AREA_TIME_AXIS); }
int ChartToolView::GetTimeFrame() const { return m_chart.GetTimeFrame(); }
int ChartToolView::GetBarMinutes() const { return m_chart.GetBarMinutes(); }
int ChartToolView::GetPriceDigits() const { return m_chart.GetPriceDigits(); }
int ChartToolView::GetPipDigits() const { return m_chart.GetPipDigits(); }
bool ChartToolView::IsForexSymbol() const { return m_chart.IsForexSymbol(); }
COLORREF ChartToolView::GetBackgroundColor() const { return m_chart.Prefs().COLOR_CHART_BACKGROUND; }

PriceCurrency ChartToolView::GetPriceCurrency() const
{
    return m_chart.GetPriceCurrency();
}

std::optional<double> ChartToolView::DollarsPerPriceUnitNow() const
{
    // Without a host there is no simulation time to convert at, so only a dollar-priced chart gets
    // a rate, 1.0.
    const ChartHost* host = ChartHost::Active();
    if (!host)
        return m_chart.GetPriceCurrency().IsDollar() ? std::optional<double>(1.0) : std::nullopt;
    return m_chart.DollarsPerPriceUnitAt(m_chart.ExchangeTimeOf(host->GetSimulationTime()).Local());
}

bool ChartToolView::GetReferenceOpen(const COleDateTime& time, double& open)
{
    return m_chart.GetToolMapping()->GetScaleValue(time, open);
}

double ChartToolView::GetDailyBarValue(int field, const COleDateTime& time)
{
    return m_chart.GetDailyBarValue(field, time);
}

bool ChartToolView::GetIndicatorPane(int paneCode, const COleDateTime& reference, ToolPaneScale& pane)
{
    // The bits above the lowest two hold the pane's letter: code 268 shifts to 67, 'C', which
    // gives window 2. The mapping below receives the whole code.
    const IndicatorWindow* window = m_chart.GetIndicatorWindow((paneCode >> 2) - 'A');
    if (!window)
        return false;
    ToolMapping::IndicatorScale scale;
    // The pane is written only after both look-ups succeed, so a false return leaves the caller's
    // values untouched.
    if (!m_chart.GetToolMapping()->GetIndicatorScale(paneCode, reference, false, scale))
        return false;
    pane.rect = window->m_rect;
    pane.hasStudy = !scale.negativeStudy;
    pane.referenceValue = scale.scaleValue;
    pane.top = scale.top;
    pane.bottom = scale.bottom;
    return true;
}

size_t ChartToolView::GetDisplayedCount() const { return m_bars->size(); }

size_t ChartToolView::FindDisplayedBar(const COleDateTime& time) const
{
    return m_chart.FindBarAtTime(SERIES_DISPLAYED, time);
}

bool ChartToolView::GetDisplayedClose(size_t index, double& close) const
{
    // An index past the end returns false and leaves close unchanged.
    if (index >= m_bars->size())
        return false;
    return m_bars[index].GetClose(close);
}
