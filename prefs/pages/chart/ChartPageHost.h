// What the chart page asks of the chart and the book beyond the chart's
// settings: the chart operations that rebuild its bars, the repaint of a
// chart in every view, the views' layout hint, the book's clock and the
// account whose working orders follow a new price basis. The program's form
// calls the chart and the active book; tests record the calls.
#pragma once

#include "foundation/BookTime.h"
#include "platform/core/OleDateTime.h"

#include <memory>

class CChart;

namespace prefs {

class ChartPageHost {
public:
    virtual ~ChartPageHost() = default;

    virtual void SetTimeFrame(CChart& chart, int frame) = 0;
    virtual void RebuildBars(CChart& chart, const COleDateTime& from) = 0;
    virtual void RedrawViews(CChart& chart) = 0;
    // Whether the book holds its redraws.
    virtual bool IsRedrawHeld() const = 0;
    // Has every chart view rescale its charts and repaint.
    virtual void SendLayoutHint() = 0;
    virtual BookTime PlayToDate() const = 0;
    // Judges the book's working orders again up to the time.
    virtual void ReprocessOrders(const COleDateTime& at) = 0;
};

// The program's host: the chart's own operations and the active book.
std::shared_ptr<ChartPageHost> ProgramChartPageHost();

} // namespace prefs
