// What the drawing-tool renderers read of the chart they paint: its mapping
// between times, prices and pixels, its panes, its bars and the study
// values the tools in indicator windows hang on, plus the account figures
// the calculators show. One adapter over CChart implements it, so changes
// to the chart's interface are absorbed in one place; tests give a fake.
#pragma once

#include "foundation/PriceCurrency.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <cstddef>
#include <optional>
#include <vector>

class DrawingTool;

// The simulated account the calculators scale forex amounts with.
struct ToolAccountInfo {
    bool forexMode = false;   // the program runs in forex mode
    bool hasBook = false;     // a book is open
    bool hasAccount = false;  // the open book has a simulated account
    int accountSize = 0;      // units per lot of that account
};

// The indicator-window pane a tool lies in.
struct ToolPaneScale {
    CRect rect;                   // the window's rectangle
    bool hasStudy = false;        // the pane's slot holds a study
    double referenceValue = 0.0;  // the study's value at the tool's reference bar
    double top = 1.0;             // display scale as last drawn
    double bottom = 0.0;
};

class ToolChartView {
public:
    virtual ~ToolChartView() = default;

    // Tools of the chart in list order, and the one being placed (or null).
    virtual const std::vector<DrawingTool*>& GetTools() const = 0;
    virtual DrawingTool* GetNewTool() const = 0;

    virtual int TimeToPoint(const COleDateTime& time) = 0;
    virtual COleDateTime PointToTime(int x, int y) = 0;
    virtual int PriceToPoint(double price) = 0;
    virtual double PointToPrice(int x, int y) = 0;
    virtual int GetTickWidth() = 0;

    virtual CRect GetPricePaneRect() const = 0;
    virtual CRect GetTimeAxisRect() const = 0;
    // 0 to 4 intraday, 5 daily, 6 weekly, 7 monthly.
    virtual int GetTimeFrame() const = 0;
    virtual int GetBarMinutes() const = 0;
    virtual int GetPriceDigits() const = 0;
    virtual int GetPipDigits() const = 0;
    virtual bool IsForexSymbol() const = 0;
    virtual COLORREF GetBackgroundColor() const = 0;

    // The open of the bar the chart finds for the time, in the series of the
    // chart's time-frame class; false when that series has not arrived.
    virtual bool GetReferenceOpen(const COleDateTime& time, double& open) = 0;
    // A field of the daily bar found for the time (-1 when there is none).
    virtual double GetDailyBarValue(int field, const COleDateTime& time) = 0;
    // The indicator window of a pane code; false when the chart has no such window.
    virtual bool GetIndicatorPane(int paneCode, const COleDateTime& reference, ToolPaneScale& pane) = 0;

    // The displayed series: its length, the position of the last bar whose
    // time is not after t (the first bar when t precedes them all), and a
    // bar's stored close (false when the bar has none).
    virtual size_t GetDisplayedCount() const = 0;
    virtual size_t FindDisplayedBar(const COleDateTime& time) const = 0;
    virtual bool GetDisplayedClose(size_t index, double& close) const = 0;

    virtual ToolAccountInfo GetAccountInfo() const = 0;

    // The currency of the chart's prices, and the dollars a unit of them is
    // worth at the book's time (none while the day's rate is not known).
    virtual PriceCurrency GetPriceCurrency() const { return PriceCurrency(); }
    virtual std::optional<double> DollarsPerPriceUnitNow() const { return 1.0; }
};
