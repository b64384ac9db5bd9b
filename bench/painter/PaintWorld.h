// The painter benchmarks' world: a private data folder, an application
// object, a book holding the charts, and a painter host over the book.
// Charts are daily candle charts over a random walk, optionally loaded with
// the studies, overlays, tools, orders and arrows of a busy screen, or
// 1-minute forex charts with the trading sessions.
#pragma once

#include "account/Account.h"
#include "account/AccountOrder.h"
#include "bench/support/BookWorld.h"
#include "bench/support/Percentiles.h"
#include "bench/support/SyntheticBars.h"
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "painter/ChartPainter.h"
#include "painter/PainterHost.h"
#include "platform/framework/MessageTarget.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "studies/IndSettings.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qrn::bench {

// A painter host that passes chart, clock, solo chart and account queries to the book and answers
// the rest with constants, so a paint does not depend on the keyboard or the wall clock. It keeps
// only a reference, so the book must outlive it.
class BenchPainterHost : public PainterHost {
public:
    explicit BenchPainterHost(QRNDoc& book) : m_book(book) {}
    std::shared_ptr<CChart> GetChart(int id) const override { return m_book.GetChart(id); }
    bool HasActiveBook() const override { return true; }
    BookTime GetPlayToDate() const override { return m_book.GetPlayToDate(); }
    BookTime GetSimulationTime() const override { return m_book.GetPlayToDate(); }
    int GetSoloChartId() const override { return m_book.GetSoloChartId(); }
    int GetAppMode() const override { return appMode; }
    int GetPipSpread(const std::string&) const override { return 0; }
    COleDateTime GetServerTime() const override { return COleDateTime(2100, 1, 1, 0, 0, 0); }
    bool IsKeyDown(int) const override { return false; }
    Account* GetAccount() const override { return m_book.GetAccount(); }

    // AddForexMinuteChart sets this to 1 and nothing here sets it back, so a daily chart added to
    // the same world afterwards is painted in mode 1 too.
    int appMode = 0;

private:
    QRNDoc& m_book;
};

// What a benchmark chart carries besides its bars.
struct ChartLoad {
    int tickWidth = 1;
    bool busy = false;   // studies, overlays, tools and arrows
    // Read only when busy is true; a plain chart gets no orders even with this left at its
    // default.
    bool orders = true;  // and, when busy, 50 orders
};

// Owns the book and the host that a benchmark paints through. Add the charts first, then build a
// ChartPainter from a chart's id and the host, which finds the chart again through the book.
class PaintWorld {
public:
    PaintWorld() = default;
    // The reference members of a copy would still point into the world it was copied from.
    PaintWorld(const PaintWorld&) = delete;
    PaintWorld& operator=(const PaintWorld&) = delete;

    // Fills a chart, puts it in the book and then loads it. The count must be at least 1, since
    // the last bar sets the clock, and at least 1,700 for a busy chart, whose tools and orders
    // start 1,700 bars before the end.
    std::shared_ptr<CChart> AddDailyChart(int barCount, const ChartLoad& load, const std::string& symbol = "GOOG")
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        // MakeBusy finds each window it adds by its loop index, which holds only if the chart
        // starts with none.
        chart->RemoveAllIndicatorWindows();
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_CHART_TYPE = TIMEFRAME_DAILY;
        p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 4;
        p.VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = load.tickWidth;
        p.VAL_CHART_HORZ_RULING_MODE[TIMEFRAME_DAILY] = 4;
        p.VAL_CHART_HORZ_RULING[TIMEFRAME_DAILY] = 0;
        p.VAL_CHART_SHOW_CURSOR_LINE = 1;
        const auto bars = MakeRandomWalkBars(barCount, COleDateTime(1950, 1, 2, 0, 0, 0), BarStep::Weekday);
        {
            const auto daily = chart->Daily();
            *daily = bars;
        }
        {
            const auto heldBars = chart->Bars();
            *heldBars = bars;
            // One ChartBar for each price bar: MakeBusy marks arrows by price bar index.
            chart->MutableChartBars().assign(bars.size(), ChartBar());
        }
        chart->SetDataLoaded(true);
        book.AddChart(chart);
        book.SetPlayToDate(bars.back().GetDate());
        // Comes after the clock has moved to the last bar, so that move does not meet this chart's
        // orders. Adding another chart moves the shared clock again.
        if (load.busy)
            MakeBusy(*chart, bars, load.orders);
        return chart;
    }

    // A 1-minute forex chart (frame 0) with the four trading sessions shown or
    // not; everything makes every session shade, overlap and draw its lines.
    std::shared_ptr<CChart> AddForexMinuteChart(int barCount, bool sessions, bool everything = false)
    {
        host.appMode = 1;
        // The host and the application each hold a mode of their own, so both are set.
        m_app.SetAppMode(1);
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol("EURUSD");
        chart->SetPriceDigits(5);
        chart->RemoveAllIndicatorWindows();
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_CHART_TYPE = 0;
        p.VAL_CHART_TIC_TYPE[0] = 4;
        p.VAL_CHART_TIC_WIDTHS[0] = 1;
        p.BOOL_OVERLAY_SHOW_T_ZONE = sessions;
        // With everything false the loop body never runs, and the sessions keep their factory
        // settings.
        for (int s = 0; everything && s < 4; ++s) {
            p.VAL_USE_SHADE_T_ZONE[s] = true;
            p.VAL_USE_OVERLAP_T_ZONE[s] = true;
            p.VAL_SHOW_OPEN_T_ZONE[s] = true;
            p.VAL_SHOW_CLOSE_T_ZONE[s] = true;
        }
        auto bars = MakeRandomWalkBars(barCount, COleDateTime(2011, 1, 3, 0, 0, 0), BarStep::Minute);
        for (PriceBar& b : bars) {  // round 1.3 rather than 100
            // One scale and shift for all four prices keeps their order within the bar: 100
            // becomes 1.3 and 105 becomes 1.35.
            b.SetOpen(b.GetOpenValue() / 100.0 + 0.3).SetHigh(b.GetHighValue() / 100.0 + 0.3);
            b.SetLow(b.GetLowValue() / 100.0 + 0.3).SetClose(b.GetCloseValue() / 100.0 + 0.3);
        }
        {
            const auto intraday = chart->Intraday();
            *intraday = bars;
        }
        {
            const auto heldBars = chart->Bars();
            *heldBars = bars;
            chart->MutableChartBars().assign(bars.size(), ChartBar());
        }
        chart->SetIntradayLoaded(true);
        book.AddChart(chart);
        book.SetPlayToDate(bars.back().GetDate());
        return chart;
    }

private:
    BookWorld m_world{"painter"};
    QRNApp& m_app = m_world.app;

public:
    // Members are initialized in the order they are declared, so the book must stay below m_world
    // and above the host, which binds to it.
    QRNDoc& book = m_world.book;
    BenchPainterHost host{book};

private:
    // Six averages, Bollinger, Keltner, zig-zag, pivots and candle patterns;
    // three windows of MACD, RSI, volume and KST; 20 tools; 50 orders; arrows.
    void MakeBusy(CChart& chart, const std::vector<PriceBar>& bars, bool orders)
    {
        ChartPrefsData& p = chart.MutablePrefs();
        p.BOOL_OVERLAY_SHOW_MA = true;
        p.BOOL_OVERLAY_SHOW_MA_1 = p.BOOL_OVERLAY_SHOW_MA_2 = p.BOOL_OVERLAY_SHOW_MA_3 = true;
        p.BOOL_OVERLAY_SHOW_MA_4 = p.BOOL_OVERLAY_SHOW_MA_5 = p.BOOL_OVERLAY_SHOW_MA_6 = true;
        p.BOOL_OVERLAY_SHOW_BB = p.BOOL_OVERLAY_SHOW_KLT = p.BOOL_OVERLAY_SHOW_ZZ = true;
        p.BOOL_OVERLAY_SHOW_PVT_DAILY = p.BOOL_OVERLAY_SHOW_PAT = true;
        p.BOOL_CHART_SHOW_BUY_SELL = true;
        constexpr int kKinds[] = {8, 16, 22, 7};  // MACD, RSI, volume, KST
        for (int w = 0; w < 3; ++w) {
            for (int s = 0; s < 4; ++s) {
                CP_IndSettings* study = CP_IndSettings::Create();
                study->m_studyId = kKinds[s];
                // The first study of each round opens window w and the other three join it, giving
                // three windows of four.
                if (s == 0)
                    chart.AddIndicatorWindow(study);
                else
                    chart.GetIndicatorWindow(w)->AddIndicator(study);
            }
        }
        const long n = static_cast<long>(bars.size());
        // Marks every seventh of the last 2,000 bars, 286 arrows on a long series; the max keeps
        // the index from going negative on a shorter one.
        for (long i = std::max(0L, n - 2000); i < n; i += 7)
            chart.MutableChartBars()[static_cast<size_t>(i)].SetUp(kSignalZigZag, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
        p.VAL_OVERLAY_ZZ_SHOW_ARROW = 2;
        AddTools(chart, bars);
        if (orders)
            AddOrders(chart, bars);
    }

    void AddTools(CChart& chart, const std::vector<PriceBar>& bars)
    {
        constexpr int kKinds[] = {TOOL_LINE, TOOL_RECTANGLE, TOOL_FIBRULER, TOOL_PITCHFORK, TOOL_GANNFAN,
                                  TOOL_TRENDCHANNEL, TOOL_ELLIOTWAVE, TOOL_ARROW, TOOL_CIRCLE, TOOL_DAYCALC};
        const long n = static_cast<long>(bars.size());
        for (int t = 0; t < 20; ++t) {
            auto tool = CreateDrawingTool(kKinds[t % 10], &chart);
            // Starts are 80 bars apart, from n - 1700 for the first tool to n - 180 for the last,
            // whose sixth point falls on n - 80, still inside the series.
            const long first = n - 1700 + t * 80;
            const COleDateTime reference = bars[static_cast<size_t>(first)].GetDate();
            tool->SetReference(reference);
            tool->SetDailyTool(true);
            tool->SetFlags(tool->GetFlags() | TOOL_FLAG_SNAP | TOOL_FLAG_SHOW_TEXT);
            // Every tool gets six points, whatever its kind. The varying value steps between 0.9
            // and 1.1: for t = 0 it runs 0.9, 1.0, 1.1, 0.95, 1.05, 0.9.
            for (int k = 0; k < 6; ++k) {
                DrawingToolPoint point;
                point.Set(reference, bars[static_cast<size_t>(first + 20 * k)].GetDate(), 1.0,
                          0.9 + 0.05 * ((k * 7 + t) % 5), 0.0);
                tool->Points().push_back(point);
            }
            // After the release the smart pointer is empty, so both calls below must use the raw
            // pointer.
            DrawingTool* raw = tool.release();
            chart.AttachTool(raw);
            chart.AddTool(raw);
        }
    }

    // Spreads 50 orders over the bars from n - 1700 to n - 230, all in the book's one account.
    void AddOrders(CChart& chart, const std::vector<PriceBar>& bars)
    {
        Account& account = *book.GetAccount();
        const long n = static_cast<long>(bars.size());
        for (int k = 0; k < 50; ++k) {
            const PriceBar& bar = bars[static_cast<size_t>(n - 1700 + k * 30)];
            AccountOrder order;
            // Ids run from 1000 to 1049 for each chart, so a second chart with orders in the same
            // world would repeat them.
            order.SetId(1000 + k);
            order.SetPart(0);
            order.SetSymbol(chart.GetSymbolCopy());
            order.SetOrderType(k % 6);
            // Six is even, so side and type go together: types 0, 2 and 4 are buys, and 1, 3 and 5
            // are sells.
            order.SetBuy(k % 2 == 0);
            order.SetUnconfirmed(false);
            order.style.SetDefaults();
            order.AddEvent(OrderEvent(bar.GetDate(), bar.GetCloseValue(), 100, ORDER_EVENT_PLACEMENT));
            // Fills 17 of the orders, at the placement price. The three days are calendar days, so
            // an order placed on a Wednesday is filled on a Saturday, between bars.
            if (k % 3 == 0)
                order.AddEvent(OrderEvent(bar.GetDate() + COleDateTimeSpan(3.0), bar.GetCloseValue(), 100,
                                          ORDER_EVENT_FILL));
            // Cancels seven orders, k = 3, 10, 17 and so on to 45; of these 3, 24 and 45 also
            // carry a fill.
            order.SetCancelled(k % 7 == 3);
            account.AddOrder(order);
        }
        // Done once after the loop, so that the positions are built from the full set of orders.
        account.RebuildPositions(chart.GetSymbolCopy());
    }

};

} // namespace qrn::bench
