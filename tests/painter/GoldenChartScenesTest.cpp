// Whole-chart scenes of the drawing tools, the account's orders and the
// trading sessions, compared with their golden pictures (see
// support/GoldenImage.h for the regeneration command).
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "tests/painter/support/GoldenImage.h"
#include "tests/painter/support/PaintFixture.h"
#include "tools/DrawingTool_Text.h"

#include <cmath>

using namespace qrn::test;

namespace {

// Daily bars swinging round 100 from 2010-03-15 on, weekdays only.
std::vector<PriceBar> SwingingDailyBars(int count)
{
    // Dates and the other fields stay as SyntheticDailyBars made them; the loop replaces just the
    // four prices.
    std::vector<PriceBar> bars = SyntheticDailyBars(count);
    for (int i = 0; i < count; ++i) {
        // The two sines keep mid within 90 to 110, and the body adds at most 0.8 on either side.
        // Bar 0 has mid 100, open 99.2 and close 100.8, so its high is 101.4 and its low 98.6.
        const double mid = 100.0 + 8.0 * std::sin(i / 11.0) + 2.0 * std::sin(i / 3.0);
        const double open = mid - 0.8 * std::cos(i / 2.0);
        const double close = mid + 0.8 * std::cos(i / 2.0);
        bars[i].SetOpen(open).SetClose(close).SetHigh(std::max(open, close) + 0.6).SetLow(std::min(open, close) - 0.6);
    }
    return bars;
}

// Shares one swinging price chart between the scenes. The bars stay in the fixture, so a scene can
// take the date of a bar it wants to place something on.
class GoldenChartScenes : public PaintFixture {
protected:
    // Fills the bars member before the chart is made from it, so bars[i] and the chart's bar i
    // carry the same date. Call it before reading bars, which is empty until then.
    std::shared_ptr<CChart> SwingChart(int count, int tickWidth)
    {
        bars = SwingingDailyBars(count);
        auto chart = AddDailyChart(bars, tickWidth, "IBM");
        chart->SetSecurityName("Swinging daily bars");
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 4;
        p.VAL_CHART_HORZ_RULING_MODE[TIMEFRAME_DAILY] = 4;
        p.BOOL_CHART_SCALE_AUTO = false;
        chart->RemoveAllIndicatorWindows();
        return chart;
    }

    std::vector<PriceBar> bars;
};

struct ToolPlacement {
    int kind;
    std::vector<ToolAnchor> anchors;
};

// The 27 kinds, nine a row, each in its own cell of bars and prices.
std::vector<ToolPlacement> AllToolKinds()
{
    // Turns a cell and a share of it into an anchor. Cells are 26 bars and 8.5 points apart but a
    // tool spans only 20 bars and 6 points, which leaves a gap between neighbours. dy grows
    // downwards in price: at(10, 0.2, 0.5) is column 1, row 1, thus bar 30 + 26 + 4 = 60 at 110 -
    // 8.5 - 3 = 98.5.
    const auto at = [](int cell, double dx, double dy) {
        const int column = cell % 9;
        const int row = cell / 9;
        const int bar = 30 + column * 26 + static_cast<int>(dx * 20);
        const double price = 110.0 - row * 8.5 - dy * 6.0;
        return ToolAnchor{bar, price};
    };
    std::vector<ToolPlacement> out;
    // Runs from the cell's upper left corner to its lower right one, for the kinds placed by two
    // anchors there.
    const auto two = [&](int kind, int cell) { out.push_back({kind, {at(cell, 0, 0), at(cell, 1, 1)}}); };
    out.push_back({TOOL_CROSSHAIR, {at(0, 0.5, 0.5)}});
    two(TOOL_LINE, 1);
    out.push_back({TOOL_MULTILINE, {at(2, 0, 1), at(2, 0.3, 0), at(2, 0.6, 0.8), at(2, 1, 0.2)}});
    out.push_back({TOOL_ONETWOTHREE, {at(3, 0, 1), at(3, 0.4, 0), at(3, 0.8, 0.6)}});
    // The fourth anchor, with dy 0, is the highest price of the seven and so forms the head; both
    // ends lie at the cell's foot.
    out.push_back({TOOL_HEADSHOULDER,
                   {at(4, 0, 1), at(4, 0.2, 0.4), at(4, 0.4, 0.7), at(4, 0.5, 0), at(4, 0.7, 0.7), at(4, 0.85, 0.4),
                    at(4, 1, 1)}});
    two(TOOL_CHANNEL, 5);
    two(TOOL_PERCENTRULER, 6);
    out.push_back({TOOL_TRENDCHANNEL, {at(7, 0, 1), at(7, 1, 0.4), at(7, 0, 0.6)}});
    out.push_back({TOOL_WEDGE, {at(8, 0, 1), at(8, 1, 0.6), at(8, 0, 0), at(8, 1, 0.4)}});
    out.push_back({TOOL_MULTIFAN, {at(9, 0, 1), at(9, 1, 0.2), at(9, 1, 0.6)}});
    out.push_back({TOOL_ELLIOTWAVE,
                   {at(10, 0, 1), at(10, 0.2, 0.5), at(10, 0.4, 0.8), at(10, 0.6, 0.1), at(10, 0.8, 0.5),
                    at(10, 1, 0)}});
    two(TOOL_DART, 11);
    two(TOOL_GANNFAN, 12);
    out.push_back({TOOL_PITCHFORK, {at(13, 0, 0.5), at(13, 0.5, 0), at(13, 0.5, 1)}});
    two(TOOL_FIBRULER, 14);
    two(TOOL_FIBARC, 15);
    out.push_back({TOOL_FIBTIMEZONE, {at(16, 0, 0.2), at(16, 0.1, 0.8)}});
    two(TOOL_DAYCALC, 17);
    two(TOOL_ARC, 18);
    out.push_back({TOOL_ARROW, {at(19, 0, 1), at(19, 0.5, 0.2), at(19, 1, 0.6)}});
    two(TOOL_FLAG, 20);
    two(TOOL_TEXT, 21);
    two(TOOL_RECTANGLE, 22);
    two(TOOL_CIRCLE, 23);
    two(TOOL_DOLLARCALC, 24);
    out.push_back({TOOL_RISKREWARD, {at(25, 0, 0.5), at(25, 1, 0), at(25, 1, 0.5), at(25, 1, 1)}});
    two(TOOL_ZOOM, 26);
    return out;
}

} // namespace

TEST_F(GoldenChartScenes, AllToolKinds)
{
    // The rightmost anchor is bar 30 + 8 * 26 + 20 = 258, so the chart needs more bars than that.
    auto chart = SwingChart(270, 4);
    const COLORREF colors[] = {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 128, 0)};
    int i = 0;
    for (const ToolPlacement& placement : AllToolKinds()) {
        // Colours go round in threes and a row has nine cells, so side neighbours differ while
        // each column keeps one colour.
        DrawingTool* tool = AddTool(*chart, placement.kind, placement.anchors, colors[i % 3]);
        tool->SetBackgroundPen(LOGPEN{PS_SOLID, {1, 0}, RGB(40, 40, 90)});
        tool->SetFontColor(RGB(230, 230, 230));
        tool->SetFlags(tool->GetFlags() | TOOL_FLAG_SHOW_TEXT);
        // The cast gives null for the other kinds, so just the text tool gets a text of its own.
        if (auto* text = dynamic_cast<DrawingTool_Text*>(tool))
            text->SetText("Text tool");
        // One selected tool among unselected ones brings both looks into the same picture.
        tool->SetSelected(placement.kind == TOOL_LINE);
        ++i;
    }
    // Stops the scene when a kind is added without a placement. It compares counts alone, so a
    // kind placed twice could hide a missing one.
    ASSERT_EQ(chart->GetTools().size(), static_cast<size_t>(TOOL_KIND_COUNT));
    PaintSurface surface(1200, 800);
    Paint(*chart, surface);
    for (DrawingTool* tool : chart->GetTools())
        EXPECT_FALSE(tool->GetHandles().empty()) << tool->GetTypeTag();
    // Label texts hint differently with other font builds; a few pixels may differ.
    EXPECT_TRUE(MatchesGolden(surface.Image(), "all-tool-kinds", GoldenTolerance{16, 400}));
}

TEST_F(GoldenChartScenes, OrdersAndPositions)
{
    // The orders below use bar indexes up to 110, which 120 bars cover.
    auto chart = SwingChart(120, 6);
    Account& account = *doc->GetAccount();
    // Builds an order with a single placement event of 100 on the date of bar `placed`. The
    // callers then add what makes each order's state different.
    const auto order = [&](int id, bool buy, int type, int placed, double price) {
        AccountOrder o;
        o.SetId(id);
        o.SetPart(0);
        o.SetSymbol("IBM");
        o.SetOrderType(type);
        o.SetBuy(buy);
        o.SetUnconfirmed(false);
        o.style.SetDefaults();
        o.AddEvent(OrderEvent(bars[placed].GetDate(), price, 100, ORDER_EVENT_PLACEMENT));
        return o;
    };
    // The one order with a fill: placed on bar 40 at 95.0 and filled for its full 100 a bar later
    // at 95.5.
    AccountOrder opened = order(1, true, ORDER_MKT, 40, 95.0);
    opened.AddEvent(OrderEvent(bars[41].GetDate(), 95.5, 100, ORDER_EVENT_FILL));
    AccountOrder stop = order(2, false, ORDER_STP, 60, 92.0);
    AccountOrder cancelled = order(3, true, ORDER_LMT, 70, 90.0);
    cancelled.SetCancelled(true);
    cancelled.SetCancelDate(bars[90].GetDate());
    AccountOrder selected = order(4, false, ORDER_LMT, 100, 108.0);
    selected.SetSelected(true);
    AccountOrder unconfirmed = order(5, true, ORDER_LMT, 110, 97.0);
    unconfirmed.SetUnconfirmed(true);
    for (const AccountOrder* o : {&opened, &stop, &cancelled, &selected, &unconfirmed})
        account.AddOrder(*o);
    // Has to follow the last AddOrder and come before the paint, so that the positions drawn are
    // worked out from all five orders.
    account.RebuildPositions("IBM");
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "orders-and-positions", GoldenTolerance{16, 300}));
}

TEST_F(GoldenChartScenes, IntradayForexWithSessions)
{
    SetAppMode(1);
    auto chart = AddIntradayChart(SyntheticIntradayBars(300, 15), 4, "EURUSD");
    // Currency pairs such as this one are quoted to five decimals, as in 1.23456.
    chart->SetPriceDigits(5);
    ChartPrefsData& p = chart->MutablePrefs();
    p.VAL_CHART_TIC_TYPE[2] = 4;
    p.BOOL_OVERLAY_SHOW_T_ZONE = true;
    p.VAL_SHOW_CLOSE_T_ZONE[3] = true;
    chart->RemoveAllIndicatorWindows();
    PaintSurface surface(1000, 600);
    Paint(*chart, surface);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "intraday-forex-sessions", GoldenTolerance{16, 300}));
}
