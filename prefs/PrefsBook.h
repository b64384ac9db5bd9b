// What the preference pages need of the open book: its charts by id, the
// active chart, the solo chart, the tool waiting for its first click, a
// chart's tool under construction, the redraw of a chart and the book's
// redraw hold. The book document is reached through an adapter
// (QrnPrefsBook); tests give the pages a fake.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Account;
class CChart;
class DrawingTool;

namespace prefs {

class PrefsBook {
public:
    virtual ~PrefsBook() = default;

    // Id of the active chart; negative when there is none.
    virtual int ActiveChartId() const = 0;
    // The chart with this id; empty when the book has none.
    virtual std::shared_ptr<CChart> Chart(int chartId) const = 0;
    // The book's chart map in ascending id: (id, handle); a handle may be empty.
    virtual std::vector<std::pair<int, std::shared_ptr<CChart>>> ChartMap() const = 0;
    // The chart shown alone; negative while the grid shows every chart.
    virtual int SoloChartId() const = 0;
    // Repaints one chart (-1: every chart); nothing while the redraw is held.
    virtual void RedrawChart(int chartId) = 0;
    // Holds or releases the redraw of the whole book.
    virtual void HoldRedraw(bool hold) = 0;
    // The tool of the current tool command waiting for its first click.
    virtual DrawingTool* PendingTool() const = 0;
    // The chart's tool under construction; null when none.
    virtual DrawingTool* ToolUnderConstruction(const CChart& chart) const = 0;
    // Whether the book holds its redraws.
    virtual bool IsRedrawHeld() const { return false; }
    // The book's simulated account; null when none.
    virtual Account* GetAccount() const { return nullptr; }
    // Repaints the views that show the chart (the chart's own repaint).
    virtual void RedrawViews(CChart& chart);
    // Marks the book changed since it was last saved.
    virtual void SetModified() {}
};

// How a page finds the open book each time it acts; null when none is open.
using BookSource = std::function<PrefsBook*()>;

// The active chart of the book: empty for a negative id or an id the map
// does not hold.
std::shared_ptr<CChart> ActiveChartOf(const PrefsBook& book);

// Calls fn(id, chart) for every chart of the map in ascending id, skipping
// empty handles.
void ForEachChart(const PrefsBook& book, const std::function<void(int, CChart&)>& fn);

} // namespace prefs
