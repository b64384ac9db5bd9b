// Everything one paint's steps share: the device context, the chart, the
// geometry value, the host's services, the bars in view, the paint's
// current bar and mouse, and the values steps hand on to later steps.
#pragma once

#include "painter/PaintGeometry.h"
#include "painter/PaintValues.h"
#include "painter/VisibleBars.h"
#include "platform/core/WinTypes.h"

#include <string>

class CChart;
class CDC;
class PainterHost;

struct PaintContext {
    PaintContext(CDC& dc_, CChart& chart_, const PainterHost& host_) : dc(dc_), chart(chart_), host(host_) {}

    CDC& dc;
    // The chart: read, except for the few write-backs of a paint (layout, scroll, price scale).
    CChart& chart;
    const PainterHost& host;
    PaintGeometry geometry;
    PaintValues values;
    VisibleBars bars;

    long currentBar = -1;
    CPoint mouse{-1000, -1000};
    bool isActive = false;
    bool solo = false;
    bool hasBook = false;
    bool forex = false;  // the application's data mode is forex
    int dpi = 96;
    std::string symbol;
    std::string securityName;
    double barChange = 0.0;
    double barChangePercent = 0.0;
    // The displayed series held a bar when the paint began: without one the
    // caption shows no change.
    bool hasBars = false;
    LOGFONT watermarkFont{};

    bool IsIntraday() const { return geometry.timeFrame >= 0 && geometry.timeFrame <= 4; }
    // Whether the chart holds the bars of the time frame shown (intraday or daily).
    bool BarsLoaded() const;
    // The digits the axes round to: the pip digits in forex mode, the price digits otherwise.
    int AxisDigits() const;
};
