// The book document's charts and what it does to them.
#include "shell/QRNDoc.h"

#include "chart/Chart.h"

// Returns the chart's id, or -1 for null. A chart with the same id is replaced, and the first
// chart becomes the active one.
int QRNDoc::AddChart(const std::shared_ptr<CChart>& chart)
{
    if (!chart)
        return -1;
    std::lock_guard lock(m_chartsLock);
    m_charts[chart->GetChartId()] = chart;
    if (m_activeChartId < 0)
        m_activeChartId = chart->GetChartId();
    return chart->GetChartId();
}

std::shared_ptr<CChart> QRNDoc::GetChart(int chartId) const
{
    std::lock_guard lock(m_chartsLock);
    auto it = m_charts.find(chartId);
    return it == m_charts.end() ? nullptr : it->second;
}

// Gives a copy in ascending id order, so callers can loop without the lock, and the shared
// pointers keep charts alive that are deleted meanwhile.
std::vector<std::shared_ptr<CChart>> QRNDoc::GetCharts() const
{
    std::lock_guard lock(m_chartsLock);
    std::vector<std::shared_ptr<CChart>> charts;
    for (const auto& [id, chart] : m_charts)
        charts.push_back(chart);
    return charts;
}







void QRNDoc::ReleaseCharts()
{
    std::lock_guard lock(m_chartsLock);
    m_charts.clear();
}
