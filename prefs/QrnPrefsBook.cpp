/*
 * Forwards the pages' book requests to the document the adapter was built on, and supplies the
 * source that wraps whichever document is active at the moment of the call.
 */
#include "prefs/QrnPrefsBook.h"

#include "chart/Chart.h"
#include "shell/QRNDoc.h"

#include <optional>

namespace prefs {

int QrnPrefsBook::ActiveChartId() const { return m_doc.GetActiveChartIndex(); }

std::shared_ptr<CChart> QrnPrefsBook::Chart(int chartId) const { return m_doc.GetChart(chartId); }

std::vector<std::pair<int, std::shared_ptr<CChart>>> QrnPrefsBook::ChartMap() const
{
    std::vector<std::pair<int, std::shared_ptr<CChart>>> map;
    // Nothing is sorted here: the order is the document's own, and an empty handle is listed under
    // -1 for the caller to skip.
    for (const auto& chart : m_doc.GetCharts())
        map.emplace_back(chart ? chart->GetChartId() : -1, chart);
    return map;
}

int QrnPrefsBook::SoloChartId() const { return m_doc.GetSoloChartId(); }
void QrnPrefsBook::RedrawChart(int chartId) { m_doc.RedrawChart(chartId); }
void QrnPrefsBook::HoldRedraw(bool hold) { m_doc.HoldRedraw(nullptr, hold); }
DrawingTool* QrnPrefsBook::PendingTool() const { return m_doc.GetPendingTool(); }
DrawingTool* QrnPrefsBook::ToolUnderConstruction(const CChart& chart) const { return chart.GetNewTool(); }
bool QrnPrefsBook::IsRedrawHeld() const { return m_doc.IsRedrawHeld(); }
Account* QrnPrefsBook::GetAccount() const { return m_doc.GetAccount(); }
void QrnPrefsBook::SetModified() { m_doc.SetModifiedFlag(true); }

BookSource ActiveDocumentBook()
{
    return []() -> PrefsBook* {
        // One adapter per thread, rebound to whichever book is active.
        thread_local std::optional<QrnPrefsBook> adapter;
        QRNDoc* doc = GetSafeActiveDocument();
        if (!doc)
            return nullptr;
        // The pointer refers to this thread's one adapter, which the next call rebinds, so use it
        // at once and ask again for a later action.
        adapter.emplace(*doc);
        return &*adapter;
    };
}

} // namespace prefs
