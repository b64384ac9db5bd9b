/*
 * Supplies the interface's default repaint, the lookup of the active chart, which answers a
 * negative id with an empty handle, and the chart walk that skips empty handles.
 */
#include "prefs/PrefsBook.h"

#include "chart/Chart.h"

namespace prefs {

void PrefsBook::RedrawViews(CChart& chart) { chart.RedrawViews(); }

std::shared_ptr<CChart> ActiveChartOf(const PrefsBook& book)
{
    const int id = book.ActiveChartId();
    if (id < 0)
        return {};
    return book.Chart(id);
}

void ForEachChart(const PrefsBook& book, const std::function<void(int, CChart&)>& fn)
{
    for (const auto& [id, chart] : book.ChartMap()) {
        if (chart)
            fn(id, *chart);
    }
}

} // namespace prefs
