// A view of the book document: told of updates, and asked to draw one chart.
#pragma once

#include "platform/core/WinTypes.h"

class QRNDocView {
public:
    virtual ~QRNDocView() = default;
    virtual void OnUpdate(QRNDocView* sender, long hint, void* arg) = 0;
    // Paints the chart into the view's back buffer and refreshes the window.
    virtual void DrawChart(int chartId) = 0;
    // The client rectangle of a view that shows the chart grid; empty for
    // every other view.
    virtual CRect GetGridClientRect() const { return CRect(); }
};
