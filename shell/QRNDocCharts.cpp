// The book document's charts and what it does to them.
#include "shell/QRNDoc.h"

#include "chart/Chart.h"

int QRNDoc::AddChart(const std::shared_ptr<CChart>& chart)
{
    if (!chart)
        return -1;
    std::lock_guard lock(m_chartsLock);
    m_charts[chart->m_chartId] = chart;
    if (m_activeChartId < 0)
        m_activeChartId = chart->m_chartId;
    return chart->m_chartId;
}

std::shared_ptr<CChart> QRNDoc::GetChart(int chartId) const
{
    std::lock_guard lock(m_chartsLock);
    auto it = m_charts.find(chartId);
    return it == m_charts.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CChart>> QRNDoc::GetCharts() const
{
    std::lock_guard lock(m_chartsLock);
    std::vector<std::shared_ptr<CChart>> charts;
    for (const auto& [id, chart] : m_charts)
        charts.push_back(chart);
    return charts;
}

bool QRNDoc::DeleteChart(int chartId, int /*ask*/)
{
    std::shared_ptr<CChart> doomed;
    {
        std::lock_guard lock(m_chartsLock);
        auto it = m_charts.find(chartId);
        if (it == m_charts.end())
            return false;
        doomed = it->second;
        m_charts.erase(it);
        if (m_activeChartId == chartId)
            m_activeChartId = m_charts.empty() ? -1 : m_charts.begin()->first;
        if (m_soloChartId == chartId)
            m_soloChartId = -1;
    }
    SetModifiedFlag();
    return true;
}

void QRNDoc::RemoveChartFromGrid(int chartId)
{
    if (std::shared_ptr<CChart> chart = GetChart(chartId))
        chart->SetGridCell(-1, -1);
}

void QRNDoc::PlayToLatestBar(const COleDateTime& date)
{
    COleDateTime latest = date;
    for (const std::shared_ptr<CChart>& chart : GetCharts()) {
        CSingleLock lock(&chart->m_barsLock, TRUE);
        if (!chart->m_bars.empty()) {
            const COleDateTime last = chart->m_bars.back().GetDate();
            if (last > latest)
                latest = last;
        }
    }
    SetPlayToDate(latest);
}

void QRNDoc::CenterCharts(bool /*ask*/)
{
    for (const std::shared_ptr<CChart>& chart : GetCharts())
        chart->m_scrollToEnd = true;
}

void QRNDoc::RedrawChart(int chartId)
{
    if (chartId >= 0) {
        DrawChartInViews(chartId);
        return;
    }
    for (const std::shared_ptr<CChart>& chart : GetCharts())
        DrawChartInViews(chart->m_chartId);
}
void QRNDoc::SetActiveChart(int chartId, int /*flags*/)
{
    if (GetChart(chartId))
        m_activeChartId = chartId;
}


void QRNDoc::ReleaseCharts()
{
    std::lock_guard lock(m_chartsLock);
    m_charts.clear();
}
