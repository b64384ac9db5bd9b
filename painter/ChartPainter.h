// Paints one chart pane once: built by the chart view for each pane and
// paint, drawn once with Draw, destroyed. It lays the chart out for the
// device context, re-anchors the horizontal scroll when the chart asks for
// it, shows the waiting screen until the chart's data are loaded, says so
// when the chart stopped waiting without any bar (its request had no
// answer), and otherwise runs the paint sequence under the displayed series'
// lock; the caption and the product mark come last.
//
// Locks: the painter takes only the displayed series' lock (and, on the
// waiting screen and when it looks whether a loaded chart has any bar, the
// source series' lock alone). While it holds the displayed lock every
// source-series read goes through the chart's look-ups, which only try the
// source lock, so the paint never waits for a lock a worker holds while that
// worker waits for the displayed lock.
#pragma once

#include "painter/PaintContext.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <string>

class CChart;
class CDC;
class PainterHost;

class ChartPainter {
public:
    // The number of steps of the paint sequence.
    static constexpr int kStepCount = 18;

    ChartPainter(CDC* dc, const CRect& paneRect, int chartId, bool solo, const PainterHost& host);
    ~ChartPainter();
    ChartPainter(const ChartPainter&) = delete;
    ChartPainter& operator=(const ChartPainter&) = delete;

    // Paints the whole pane; mouse is in the view's client coordinates,
    // (-1000, -1000) when the mouse has left the view. Returns 0.
    int Draw(bool isActive, CPoint mouse);

    // What the paint computed and handed between steps (for the view and for tests).
    const PaintValues& Values() const;
    const CRect& PlotRect() const;
    long CurrentBar() const;
    bool HasChart() const { return m_chart != nullptr; }
    double BarChange() const { return m_barChange; }
    double BarChangePercent() const { return m_barChangePercent; }

    // The names of the steps, in paint order (for tests and diagnostics).
    static const char* StepName(int step);
    // Called before each step of the sequence (tests observe the order and the device context's state).
    using StepObserver = void (*)(void* user, int step, CDC& dc);
    void SetStepObserver(StepObserver observer, void* user);

private:
    void LayoutChart(bool solo, const CRect& paneRect);
    void Reanchor(PaintContext& context);
    long PlayToBar() const;
    bool PlayToBarLeftTheView(const PaintContext& context) const;
    bool IsLoaded() const;
    bool NoDataCame() const;
    void DrawWaitingScreen(PaintContext& context);
    void DrawNoDataScreen(PaintContext& context);
    void PaintChart(PaintContext& context);
    void RunStep(PaintContext& context, int step);
    void DrawCaption(PaintContext& context);
    std::unique_ptr<PaintContext> MakeContext(bool isActive, CPoint mouse);

    CDC* m_dc;
    const PainterHost& m_host;
    std::shared_ptr<CChart> m_chart;
    int m_chartId;
    bool m_solo;
    double m_barChange = 0.0;
    double m_barChangePercent = 0.0;
    bool m_hasBars = false;
    std::string m_symbol;
    std::string m_securityName;
    bool m_redrawHeld = false;
    CRect m_paneBefore;  // the price pane before this paint laid the chart out
    LOGFONT m_watermarkFont{};
    std::unique_ptr<PaintContext> m_context;
    StepObserver m_observer = nullptr;
    void* m_observerUser = nullptr;
};
