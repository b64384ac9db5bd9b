// The texts of the price pane over the bars: an order's text and a legend
// line that a bar runs through are read whole, the bar hidden under them.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "shell/QRNDoc.h"
#include "tests/painter/support/OverlayFixture.h"

#include <string>
#include <vector>

using namespace qrn::test;

namespace {

constexpr COLORREF kBackground = RGB(0, 0, 0);

class PaneTextsOverBarsTest : public OverlayFixture {
protected:
    // Bars that each run from the foot of the price pane to its top (no
    // margin), one every five columns across the pane: any text in the pane
    // stands over a few of them.
    std::shared_ptr<CChart> TallBarsChart()
    {
        std::vector<PriceBar> bars = SyntheticDailyBars(200);
        for (size_t i = 0; i < bars.size(); ++i)  // rising and falling in turn: drawn in the up and down colours
            bars[i].SetOpen(150.0).SetClose(i % 2 == 0 ? 180.0 : 120.0).SetLow(50.0).SetHigh(250.0);
        auto chart = OverlayChartOf(bars, 5);
        ChartPrefsData& p = chart->MutablePrefs();
        p.COLOR_CHART_BACKGROUND = kBackground;
        p.FLT_CHART_MARGINS[0] = p.FLT_CHART_MARGINS[1] = p.FLT_CHART_MARGINS[2] = 0.0f;
        p.BOOL_CHART_SHOW_HUD = true;
        p.BOOL_CHART_SHOW_BAR_TEXT = true;
        // The Tidemark row of the legend.
        p.BOOL_OVERLAY_SHOW_RLGL = true;
        p.VAL_OVERLAY_RLGL_PERIOD = 28;  // read as "Tidemark 72"
        p.VAL_OVERLAY_RLGL_STYLE = 0;                 // the bars keep their own colours
        p.COLOR_OVERLAY_RLGL_GREEN = RGB(255, 200, 0);  // none of the bars' colours
        chart->MutablePrefs().rlglStates.assign(bars.size(), 1);
        chart->MutablePrefs().rlglComputed = true;
        SetSeries(*chart, 54, std::vector<double>(bars.size(), 150.0));
        chart->SetPriceDigits(2);
        return chart;
    }

    void AddStop(int id, bool buy, double price, const COleDateTime& placed)
    {
        AccountOrder order;
        order.SetId(id);
        order.SetPart(0);
        order.SetSymbol("AAPL");
        order.SetOrderType(ORDER_STP);
        order.SetBuy(buy);
        order.SetUnconfirmed(false);
        order.AddEvent(OrderEvent(placed, price, 5, ORDER_EVENT_PLACEMENT));
        order.style.SetDefaults();
        doc->GetAccount()->AddOrder(order);
        doc->GetAccount()->RebuildPositions("AAPL");
    }
};

struct PaneText {
    std::string text;
    CRect box;
    COLORREF color;
};

} // namespace

// With the legend at the top and at the foot: every order text and every
// legend line ("Tidemark 72: ...") shows nothing but its letters on the
// chart's background, where the same paint without them shows the bars.
TEST_F(PaneTextsOverBarsTest, OrderTextsAndLegendLinesStandOverTheBarsTheyCross)
{
    for (const bool legendAtTop : {true, false}) {
        SCOPED_TRACE(legendAtTop ? "legend at the top" : "legend at the foot");
        doc->SetAccount(std::make_unique<Account>());
        auto chart = TallBarsChart();
        chart->MutablePrefs().legendAtTop = legendAtTop;
        const std::vector<PriceBar> bars = *chart->Bars();
        AddStop(1, false, 200.0, bars[150].GetDate());
        AddStop(2, true, 100.0, bars[160].GetDate());
        PaintSurface surface(700, 400);
        Paint(*chart, surface);
        const CRect pane = chart->GetArea(5);

        std::vector<PaneText> texts;
        bool tidemark = false;
        int orders = 0;
        for (const DcRecord& r : surface.Dc().RecordsOf("TextOut")) {
            if (!pane.PtInRect(r.points.front()))
                continue;
            texts.push_back({r.text, surface.TextBox(r), r.textColor});
            tidemark = tidemark || r.text.rfind("Tidemark 72", 0) == 0;
            orders += r.text == "Sell (5) STP @ 200.00 Local" || r.text == "Buy (5) STP @ 100.00 Local";
        }
        ASSERT_TRUE(tidemark);
        ASSERT_EQ(orders, 2);
        for (const PaneText& t : texts)
            EXPECT_EQ(surface.CountPixelsOffBlend(t.box, kBackground, t.color), 0) << "something crosses " << t.text;

        // The same chart without its orders and its legend: the bars run through those boxes.
        doc->SetAccount(std::make_unique<Account>());
        chart->MutablePrefs().BOOL_CHART_SHOW_HUD = false;
        PaintSurface bare(700, 400);
        Paint(*chart, bare);
        ASSERT_EQ(chart->GetArea(5), pane);
        for (const PaneText& t : texts)
            EXPECT_GT(bare.CountPixelsOffBlend(t.box, kBackground, t.color), 0) << "no bar under " << t.text;
    }
}
