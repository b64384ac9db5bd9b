// What the painter asks of the book, the application and the input devices
// while it paints: the chart of an id, the book's clock and solo chart, the
// data mode, pip spreads, the data server's clock and the key state. The
// program answers from its open book; tests answer from a fake.
#pragma once

#include "foundation/BookTime.h"
#include "platform/core/OleDateTime.h"

#include <memory>
#include <string>

class Account;
class CChart;
class ToolPassRenderer;

class PainterHost {
public:
    virtual ~PainterHost() = default;

    // The chart of that id in the active book; empty without a book or such a chart.
    virtual std::shared_ptr<CChart> GetChart(int chartId) const = 0;
    virtual bool HasActiveBook() const = 0;
    // The book's play-to date (its simulation clock).
    virtual BookTime GetPlayToDate() const = 0;
    // The id of the chart the book shows alone, -1 while it shows its grid.
    virtual int GetSoloChartId() const = 0;
    // 0 stocks, 1 forex.
    virtual int GetAppMode() const = 0;
    // Whole pips; 0 for a symbol without a spread.
    virtual int GetPipSpread(const std::string& symbol) const = 0;
    // The data server's clock as the client keeps it.
    virtual COleDateTime GetServerTime() const = 0;
    // Whether the key (VK_SHIFT, VK_CONTROL, VK_LBUTTON) is down now.
    virtual bool IsKeyDown(int virtualKey) const = 0;
    // The renderer of the drawing tools' two passes; null paints the chart's
    // tools with the painter's own renderers.
    virtual ToolPassRenderer* GetToolPassRenderer() const { return nullptr; }
    // The active book's simulated account; null when it has none.
    virtual Account* GetAccount() const { return nullptr; }
    // The book's simulation time (the play-to date unless the book follows the data server's clock).
    virtual BookTime GetSimulationTime() const { return GetPlayToDate(); }
};
