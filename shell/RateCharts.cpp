/*
 * Keeps one hidden chart for each currency pair, opened on first need and found again by pair name
 * or chart id. The chart map and the set of answered ids share one lock, which is released before
 * charts are asked to load or to stop watching.
 */
#include "shell/RateCharts.h"

#include "chart/Chart.h"
#include "foundation/Log.h"
#include "shell/NewChartSetup.h"
#include "shell/QRNDoc.h"

std::shared_ptr<CChart> RateCharts::Need(const std::string& pair)
{
    if (pair.empty())
        return nullptr;
    if (std::shared_ptr<CChart> kept = Find(pair))
        return kept;
    // Read as a book's chart is: no user defaults, a daily chart.
    auto chart = std::make_shared<CChart>(true);
    chart->SetSymbol(pair);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    SetUpNewChart(*chart);
    chart->ReadCache();
    // Reset after the cache is read: cached bars alone do not count as loaded, so
    // QRNDoc::GetPairClose reports a missing close as waiting.
    chart->SetDataLoaded(false);
    chart->SetIntradayLoaded(false);
    {
        // The chart is stored before its history is requested, so that an answer can already be
        // matched to it by id.
        std::lock_guard lock(m_lock);
        m_charts[pair] = chart;
    }
    QRN_LOG_DEBUG("Rate pair %s opened for the account\n", pair.c_str());
    // Without a connection the cache is all there is.
    if (!chart->RequestHistoryData())
        chart->SetDataLoaded(true);
    return chart;
}

std::shared_ptr<CChart> RateCharts::Find(const std::string& symbol) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_charts.find(symbol);
    return found == m_charts.end() ? nullptr : found->second;
}

bool RateCharts::Holds(int chartId) const
{
    std::lock_guard lock(m_lock);
    for (const auto& [pair, chart] : m_charts)
        if (chart->GetChartId() == chartId)
            return true;
    return false;
}

void RateCharts::MarkAnswered(int chartId)
{
    std::lock_guard lock(m_lock);
    m_answered.insert(chartId);
}

bool RateCharts::IsAnswered(const std::string& pair) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_charts.find(pair);
    return found != m_charts.end() && m_answered.count(found->second->GetChartId()) != 0;
}

void RateCharts::Clear()
{
    std::map<std::string, std::shared_ptr<CChart>> charts;
    {
        std::lock_guard lock(m_lock);
        // Swapped out under the lock and stopped outside it, so StopWatching never runs with the
        // lock held.
        charts.swap(m_charts);
        m_answered.clear();
    }
    for (const auto& [pair, chart] : charts)
        chart->StopWatching();
}
