// What a drawing tool needs of the chart it lies on: the mapping between its
// anchors (time, price or indicator value) and screen pixels, the chart's
// bar spacing and price pane, and the bars it may snap to. The chart
// implements it; tests give a simple linear mapping.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

class ToolMapping {
public:
    virtual ~ToolMapping() = default;

    virtual int TimeToPoint(const COleDateTime& time) = 0;
    virtual COleDateTime PointToTime(int x) = 0;
    virtual int PriceToPoint(double price) = 0;
    virtual double PointToPrice(int x, int y) = 0;
    // Bar spacing in pixels.
    virtual int GetTickWidth() = 0;
    virtual CRect GetPricePaneRect() = 0;

    // Scale value of a price-pane tool: the open of the bar at the reference
    // time in the series of the chart's time-frame class. False when the
    // chart holds no bars of that class (the tool then stays unmapped).
    virtual bool GetScaleValue(const COleDateTime& reference, double& value) = 0;

    // Value scale of an indicator pane (pane code letter * 4 + slot).
    struct IndicatorScale {
        double scaleValue = 0.0;  // indicator value at the reference time
        double top = 5.0;         // display range
        double bottom = 1.0;
        int paneTop = 0;          // pane rectangle's top and height
        int height = 0;
        bool negativeStudy = false;  // the indicator has no study
    };
    // False when the pane's indicator window is missing. With selectedSlot the
    // window's selected slot is used instead of the pane code's slot.
    virtual bool GetIndicatorScale(int /*paneCode*/, const COleDateTime& /*reference*/, bool /*selectedSlot*/,
                                   IndicatorScale& /*scale*/)
    {
        return false;
    }

    // Snapping: whether the time may snap (not after the play-to date, not
    // before the first displayed bar, a book is open), and the displayed bar
    // with exactly that time.
    enum class SnapResult { NotAllowed, NoBar, Found };
    struct SnapBar {
        int x = 0;
        double high = 0, low = 0, close = 0, open = 0;
    };
    virtual SnapResult FindSnapBar(const COleDateTime& /*time*/, SnapBar& /*bar*/) { return SnapResult::NotAllowed; }

    // Tells the open book that the selected tool's page must reload.
    virtual void UpdateViews() {}
};
