// The chart as its drawing tools see it: anchors to pixels and back through
// the chart's mapping, the scale value of a tool's reference time, the value
// scales of the indicator windows and the bars a point may snap to.
#pragma once

#include "tools/ToolMapping.h"

class CChart;

class ChartToolMapping : public ToolMapping {
public:
    explicit ChartToolMapping(CChart& chart) : m_chart(chart) {}

    int TimeToPoint(const COleDateTime& time) override;
    COleDateTime PointToTime(int x) override;
    int PriceToPoint(double price) override;
    double PointToPrice(int x, int y) override;
    int GetTickWidth() override;
    CRect GetPricePaneRect() override;
    bool GetScaleValue(const COleDateTime& reference, double& value) override;
    bool GetIndicatorScale(int paneCode, const COleDateTime& reference, bool selectedSlot,
                           IndicatorScale& scale) override;
    SnapResult FindSnapBar(const COleDateTime& time, SnapBar& bar) override;
    void UpdateViews() override;

private:
    CChart& m_chart;
};
