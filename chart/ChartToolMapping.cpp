// The chart's side of its drawing tools: the mapping they place their
// anchors through.
#include "chart/ChartToolMapping.h"

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "chart/ChartHost.h"
#include "studies/IndSettings.h"
#include "studies/MacdLines.h"
#include "tools/DrawingTool.h"
#include "chart/ChartAreas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDefaultTop = 5.0;
constexpr double kDefaultBottom = 1.0;

// The series a tool in the study's window is placed against: the study's own,
// and for a MACD the line its calculation draws.
unsigned ToolSeriesOf(const CP_IndSettings& study)
{
    if (study.m_studyId == STUDY_MACD)
        return studies::DrawnMacdLines(study.m_settings.VAL_INDICATOR_CALC_MACD).line;
    return static_cast<unsigned>(study.m_studyId);
}

} // namespace

int ChartToolMapping::TimeToPoint(const COleDateTime& time)
{
    return m_chart.TimeToPoint(time);
}

COleDateTime ChartToolMapping::PointToTime(int x)
{
    return m_chart.PointToTime(x);
}

int ChartToolMapping::PriceToPoint(double price)
{
    return m_chart.PriceToPoint(price);
}

double ChartToolMapping::PointToPrice(int x, int y)
{
    return m_chart.PointToPrice(x, y);
}

int ChartToolMapping::GetTickWidth()
{
    return std::max(1, m_chart.GetTickWidth());
}

CRect ChartToolMapping::GetPricePaneRect()
{
    return m_chart.GetArea(AREA_PRICE_PANE);
}

// The open of the bar before the reference time, in the series of the
// chart's time-frame class; no bars of that class: no scale value.
bool ChartToolMapping::GetScaleValue(const COleDateTime& reference, double& value)
{
    double open = -1.0;
    if (m_chart.GetTimeFrame() >= TIMEFRAME_DAILY) {
        if (!m_chart.IsDataLoaded())
            return false;
        open = m_chart.GetDailyBarValue(BAR_FIELD_OPEN, reference);
    } else {
        if (!m_chart.IsIntradayLoaded())
            return false;
        open = m_chart.GetIntradayBarValue(BAR_FIELD_OPEN, reference);
    }
    // A time at or before the first bar gets the look-up's -1, which serves
    // as well as any other fixed scale; only zero would lose the price.
    if (!std::isfinite(open) || open == 0.0)
        return false;
    value = open;
    return true;
}

bool ChartToolMapping::GetIndicatorScale(int paneCode, const COleDateTime& reference, bool selectedSlot,
                                         IndicatorScale& scale)
{
    const int window = (paneCode >> 2) - 'A';
    IndicatorWindow* w = m_chart.GetIndicatorWindow(window);
    if (!w)
        return false;
    const int slot = selectedSlot ? w->GetSelectedSlot() : paneCode - 4 * (paneCode >> 2);
    CP_IndSettings* study = w->GetIndicator(slot);
    scale.paneTop = w->m_rect.top;
    scale.height = w->m_rect.Height();
    scale.top = kDefaultTop;
    scale.bottom = kDefaultBottom;
    if (!study || study->m_studyId < 0) {
        scale.negativeStudy = true;
        scale.scaleValue = 0.0;
        return true;
    }
    // The window's scale as the study's drawer last drew it (a kind outside 0
    // to 26 keeps the factory range).
    const CP_IndSettings::DisplayScale drawn = study->GetDisplayScale(study->m_studyId);
    scale.top = drawn.top;
    scale.bottom = drawn.bottom;
    size_t bar = 0;
    {
        CSingleLock bars(&m_chart.m_barsLock, TRUE);
        if (m_chart.m_bars.empty()) {
            scale.scaleValue = 0.0;
            return true;
        }
        bar = std::min(m_chart.FindDisplayedBarAt(reference), m_chart.m_bars.size() - 1);
    }
    const double v = study->GetValue(&m_chart, ToolSeriesOf(*study), static_cast<int>(bar), -1, -1);
    scale.scaleValue = std::isfinite(v) ? v : 0.0;
    return true;
}

// A time may snap when a book is open, the time is not after the play-to date
// and not before the first displayed bar; then the displayed bar of exactly
// that time is the one to snap to.
ToolMapping::SnapResult ChartToolMapping::FindSnapBar(const COleDateTime& time, SnapBar& bar)
{
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return SnapResult::NotAllowed;
    const COleDateTime playTo = m_chart.ExchangeTimeOf(doc->GetPlayToDate()).Local();
    PriceBar found;
    {
        CSingleLock bars(&m_chart.m_barsLock, TRUE);
        if (m_chart.m_bars.empty())
            return SnapResult::NotAllowed;
        if (time > playTo || time < m_chart.m_bars.front().GetDate())
            return SnapResult::NotAllowed;
        if (!m_chart.FindDisplayedBar(time, found))
            return SnapResult::NoBar;
    }
    bar.x = m_chart.TimeToPoint(found.GetDate());
    bar.high = found.GetHighValue();
    bar.low = found.GetLowValue();
    bar.close = found.GetCloseValue();
    bar.open = found.GetOpenValue();
    return SnapResult::Found;
}

void ChartToolMapping::UpdateViews()
{
    if (ChartHost* doc = ChartHost::Active()) {
        int reload = -999;
        doc->UpdateAllViews(HINT_SELECTION, &reload);
    }
}

// ---- The chart's side --------------------------------------------------------

ToolMapping* CChart::GetToolMapping()
{
    if (!m_toolMapping)
        m_toolMapping = std::make_shared<ChartToolMapping>(*this);
    return m_toolMapping.get();
}

void CChart::AttachTool(DrawingTool* tool)
{
    if (!tool)
        return;
    tool->SetChart(this);
    tool->SetMapping(GetToolMapping());
}
