// A fake chart for the drawing-tool renderers: one bar per day T pixels
// apart from x = 100 (day 0 of the tools' reference; less the pixels the
// chart is scrolled by), prices mapped as
// y = (200 - price) * 4, an 800 by 600 back buffer and a recording context.
#pragma once

#include "painter/tools/ToolChartView.h"
#include "painter/tools/ToolPainter.h"
#include "platform/gdi/RecordingDC.h"
#include "tools/DrawingTool.h"
#include "tools/ToolMapping.h"
#include "tools/ToolFactory.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qrn::test {

// Stands in for the chart behind the renderers. The getters return the public fields below, so a
// test sets up a chart by assigning them before it adds anchors and paints.
class FakeToolChart : public ToolChartView {
public:
    static constexpr double kDay0 = 45000.0;
    static constexpr int kOriginX = 100;
    static constexpr double kTopPrice = 200.0;
    static constexpr double kPixelsPerPrice = 4.0;

    const std::vector<DrawingTool*>& GetTools() const override { return tools; }
    DrawingTool* GetNewTool() const override { return newTool; }
    int TimeToPoint(const COleDateTime& time) override
    {
        // Days since day 0 divided by the bar length give the bar number, which the tick width
        // turns into pixels. With the defaults day 45003 lands on 100 + 3 * 10 = 130.
        return kOriginX - scroll + static_cast<int>(std::lround((time.m_dt - kDay0) / barDays * tick));
    }
    COleDateTime PointToTime(int x, int) override
    {
        const int fromOrigin = x - (kOriginX - scroll);
        // Snaps to the nearest bar: x = 134 gives 39 / 10, floored to bar 3, and x = 135 gives bar
        // 4. Flooring a double instead of dividing integers keeps this right to the left of the
        // origin, where x = 94 gives bar -1.
        return COleDateTime(kDay0 + std::floor((fromOrigin + tick / 2) / static_cast<double>(tick)) * barDays);
    }
    int PriceToPoint(double price) override
    {
        // Price 200 is row 0 and price 125 is row 300. One row is a quarter of a price unit, so
        // other prices are rounded to the nearest row.
        return static_cast<int>(std::lround((kTopPrice - price) * kPixelsPerPrice));
    }
    double PointToPrice(int, int y) override { return kTopPrice - y / kPixelsPerPrice; }
    int GetTickWidth() override { return tick; }
    CRect GetPricePaneRect() const override { return pricePane; }
    CRect GetTimeAxisRect() const override { return timeAxis; }
    int GetTimeFrame() const override { return timeFrame; }
    int GetBarMinutes() const override { return barMinutes; }
    int GetPriceDigits() const override { return priceDigits; }
    // A pip is one digit coarser than the last price digit: five digits give pips of 0.0001.
    int GetPipDigits() const override { return priceDigits - 1; }
    bool IsForexSymbol() const override { return forexSymbol; }
    COLORREF GetBackgroundColor() const override { return background; }
    bool GetReferenceOpen(const COleDateTime&, double& open) override
    {
        // The value is written even when hasData is false, so callers have to go by the return
        // value.
        open = referenceOpen;
        return hasData;
    }
    double GetDailyBarValue(int, const COleDateTime&) override { return dailyValue; }
    bool GetIndicatorPane(int paneCode, const COleDateTime&, ToolPaneScale& pane) override
    {
        // For a code missing from the map the caller's pane is left untouched.
        const auto it = panes.find(paneCode);
        if (it == panes.end())
            return false;
        pane = it->second;
        return true;
    }
    size_t GetDisplayedCount() const override { return closes.size(); }
    size_t FindDisplayedBar(const COleDateTime& time) const override
    {
        // Counts whole days, not bars, so the index matches the bar number when a bar is one day
        // long.
        const double day = std::floor(time.m_dt - kDay0);
        if (day <= 0)
            return 0;
        // Times past the end give the last bar: with ten closes, day 12 returns 9.
        return std::min(closes.size() - 1, static_cast<size_t>(day));
    }
    bool GetDisplayedClose(size_t index, double& close) const override
    {
        if (index >= closes.size())
            return false;
        close = closes[index];
        return true;
    }
    ToolAccountInfo GetAccountInfo() const override { return account; }
    PriceCurrency GetPriceCurrency() const override { return currency; }
    std::optional<double> DollarsPerPriceUnitNow() const override { return dollarsPerUnit; }

    std::vector<DrawingTool*> tools;
    DrawingTool* newTool = nullptr;
    int tick = 10;
    int scroll = 0;        // pixels the bars moved left
    double barDays = 1.0;  // days per bar
    CRect pricePane{0, 0, 700, 500};
    CRect timeAxis{0, 560, 700, 580};
    int timeFrame = 5;
    int barMinutes = 5;
    int priceDigits = 2;
    bool forexSymbol = false;
    COLORREF background = RGB(255, 255, 255);
    double referenceOpen = 100.0;
    bool hasData = true;
    // The same for every date and argument. A test sets it negative to stand for a missing daily
    // bar.
    double dailyValue = 1.0;
    std::map<int, ToolPaneScale> panes;
    // One close per displayed bar, with index 0 at day 0. Its size is also the displayed count.
    std::vector<double> closes;
    ToolAccountInfo account;
    PriceCurrency currency;                     // of the prices: dollars unless told
    std::optional<double> dollarsPerUnit = 1.0;  // at the book's time; none: no rate
};

// The same mapping as the tools' own, for tools that edit their anchors.
class FakeToolMapping : public ToolMapping {
public:
    explicit FakeToolMapping(FakeToolChart& chart) : m_chart(chart) {}
    int TimeToPoint(const COleDateTime& time) override { return m_chart.TimeToPoint(time); }
    // The row can be any value, since the fake chart ignores it when it works out the time.
    COleDateTime PointToTime(int x) override { return m_chart.PointToTime(x, 0); }
    int PriceToPoint(double price) override { return m_chart.PriceToPoint(price); }
    double PointToPrice(int x, int y) override { return m_chart.PointToPrice(x, y); }
    int GetTickWidth() override { return m_chart.GetTickWidth(); }
    CRect GetPricePaneRect() override { return m_chart.GetPricePaneRect(); }
    bool GetScaleValue(const COleDateTime& reference, double& value) override
    {
        // This is the same reference open that AddAnchor divides by, so ratios written by a tool
        // and by a test have one scale.
        return m_chart.GetReferenceOpen(reference, value);
    }

private:
    // Held by reference, so the chart must outlive the mapping and later changes to its fields are
    // seen at once.
    FakeToolChart& m_chart;
};

class ToolPaintTest : public ::testing::Test {
protected:
    ToolPaintTest() : image(800, 600, QImage::Format_RGB32), dc(&image), painter(dc, chart)
    {
        // QImage leaves its pixels uninitialised. White matches the chart's default background,
        // and tests rely on it for spots that were not painted.
        image.fill(Qt::white);
    }

    // A tool of the kind with plain style: no flags, one-pixel solid black
    // pen, white fill, black text; anchors set with AddAnchor.
    std::unique_ptr<DrawingTool> MakeTool(int kind)
    {
        auto tool = CreateDrawingTool(kind, nullptr);
        // Day 0 as the reference makes an anchor's day offset count from x = 100.
        tool->SetReference(COleDateTime(FakeToolChart::kDay0));
        tool->SetFlags(0);
        tool->SetForegroundPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)});
        // Fills take this blue, which pixel checks can tell from the black lines and the white
        // page.
        tool->SetBackgroundPen(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 255)});
        tool->SetFontColor(RGB(0, 0, 0));
        tool->SetSelected(false);
        tool->SetDailyTool(true);
        // Drops any points the new tool may already hold, so the first AddAnchor sets point 0.
        tool->Points().clear();
        return tool;
    }

    // An anchor at the screen point (x on a bar column, y a multiple of 4 for exact prices).
    void AddAnchor(DrawingTool& tool, int x, int y)
    {
        DrawingToolPoint p;
        // The inverse of the chart's mapping without its scroll: x = 300 is bar 20, or 20 days by
        // default. Changing tick or barDays after this call moves the anchor on screen.
        p.dayOffset = static_cast<double>(x - FakeToolChart::kOriginX) / chart.tick * chart.barDays;
        // The price is stored relative to the reference open: row 300 is price 125, or 1.25 at an
        // open of 100.
        p.priceRatio = (FakeToolChart::kTopPrice - y / FakeToolChart::kPixelsPerPrice) / chart.referenceOpen;
        p.valid = true;
        tool.Points().push_back(p);
    }
    void AddAnchorAtPrice(DrawingTool& tool, int x, double price)
    {
        // Row 0 is a placeholder, as the ratio is overwritten on the next line. This suits prices
        // that fall between rows.
        AddAnchor(tool, x, 0);
        tool.Points().back().priceRatio = price / chart.referenceOpen;
    }

    // Texts drawn, in order.
    std::vector<std::string> Texts() const { return dc.Texts(); }
    int Count(const std::string& op) const { return static_cast<int>(dc.RecordsOf(op).size()); }
    int CountText(const std::string& text) const
    {
        int n = 0;
        for (const std::string& t : dc.Texts())
            n += t == text;
        return n;
    }
    bool AnyTextContains(const std::string& part) const
    {
        for (const std::string& t : dc.Texts())
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    COLORREF Pixel(int x, int y) const
    {
        const QRgb c = image.pixel(x, y);
        // QRgb keeps red in the high byte and COLORREF in the low one, so the channels are
        // repacked before a comparison.
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    // Line segments drawn (LineTo records: from, to).
    std::vector<std::pair<CPoint, CPoint>> Segments() const
    {
        std::vector<std::pair<CPoint, CPoint>> out;
        for (const DcRecord& r : dc.RecordsOf("LineTo"))
            if (r.points.size() >= 2)
                out.emplace_back(r.points[0], r.points[1]);
        return out;
    }
    bool HasSegment(CPoint a, CPoint b) const
    {
        for (const auto& s : Segments())
            if ((s.first == a && s.second == b) || (s.first == b && s.second == a))
                return true;
        return false;
    }

    // Members are built in this order and destroyed in reverse. The mapping and painter refer to
    // the chart, the context to the image and the painter to the context, so each must come after
    // what it uses.
    FakeToolChart chart;
    FakeToolMapping mapping{chart};
    QImage image;
    CRecordingDC dc;
    ToolPainter painter;
};

} // namespace qrn::test
