// The drawing-tool renderers' view of a CChart. It maps through the chart's
// own mapping and bar look-ups; these never wait for a source-series lock
// while the paint holds the displayed-series lock (they only try it), so
// mapping anchors cannot invert the paint's lock order. A view lives for one
// tool pass and holds the displayed series' lock meanwhile (the paint holds
// it already), so the renderers' per-bar look-ups take no lock of their own.
#pragma once

#include "chart/LockedSeries.h"
#include "foundation/PriceBar.h"
#include "painter/tools/ToolChartView.h"

#include <vector>

class CChart;

class ChartToolView : public ToolChartView {
public:
    // account: what the calculators show, as the paint's caller knows it.
    ChartToolView(CChart& chart, const ToolAccountInfo& account);

    const std::vector<DrawingTool*>& GetTools() const override;
    DrawingTool* GetNewTool() const override;
    int TimeToPoint(const COleDateTime& time) override;
    COleDateTime PointToTime(int x, int y) override;
    int PriceToPoint(double price) override;
    double PointToPrice(int x, int y) override;
    int GetTickWidth() override;
    CRect GetPricePaneRect() const override;
    CRect GetTimeAxisRect() const override;
    int GetTimeFrame() const override;
    int GetBarMinutes() const override;
    int GetPriceDigits() const override;
    int GetPipDigits() const override;
    bool IsForexSymbol() const override;
    COLORREF GetBackgroundColor() const override;
    bool GetReferenceOpen(const COleDateTime& time, double& open) override;
    double GetDailyBarValue(int field, const COleDateTime& time) override;
    bool GetIndicatorPane(int paneCode, const COleDateTime& reference, ToolPaneScale& pane) override;
    size_t GetDisplayedCount() const override;
    size_t FindDisplayedBar(const COleDateTime& time) const override;
    bool GetDisplayedClose(size_t index, double& close) const override;
    ToolAccountInfo GetAccountInfo() const override { return m_account; }
    PriceCurrency GetPriceCurrency() const override;
    std::optional<double> DollarsPerPriceUnitNow() const override;

private:
    CChart& m_chart;
    ToolAccountInfo m_account;
    const LockedSeries<const std::vector<PriceBar>> m_bars;
};
