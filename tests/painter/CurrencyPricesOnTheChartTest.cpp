// A stock priced in another currency than dollars on its chart: the price
// scale, the last price's box and the order labels write its prices with the
// currency's sign ("¥151.00", "151.00p"); a stock in dollars as before.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "shell/QRNDoc.h"
#include "painter/PriceAxis.h"
#include "tests/painter/support/PaintFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace qrn::test;

namespace {

// Each test builds its chart with ChartIn, paints it into a recording surface and then searches
// the recorded texts. ChartIn also refills `bars`, so a test has to call it before reading closes
// or dates from there.
class CurrencyPricesOnTheChart : public PaintFixture {
protected:
    std::shared_ptr<CChart> ChartIn(const std::string& currency)
    {
        bars = SyntheticDailyBars(80);
        auto chart = AddDailyChart(bars, 5, "9999.T");
        SecurityInfo info = chart->GetSecurity();
        // Only the currency changes; the copy is written back with the security's other fields as
        // they were.
        info.m_currency = currency;
        chart->SetSecurity(info);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_SHOW_LAST_LINE = 1;
        return chart;
    }
    // The texts drawn on the price axis.
    static std::vector<std::string> AxisTexts(PaintSurface& surface, const CChart& chart)
    {
        std::vector<std::string> texts;
        const CRect axis = chart.GetArea(11);
        // Only the horizontal edges are compared, so a text at any height counts as long as its
        // box lies within the axis's width.
        for (const DcRecord& r : surface.Dc().RecordsOf("DrawText"))
            if (r.rect.left >= axis.left && r.rect.right <= axis.right && !r.text.empty())
                texts.push_back(r.text);
        return texts;
    }
    std::vector<PriceBar> bars;
};

TEST_F(CurrencyPricesOnTheChart, TheScaleAndTheLastPriceReadInTheCurrency)
{
    const struct {
        const char* currency;
        std::string sign;  // the text's start, or its end for pence
        bool after;
    } cases[] = {{"JPY", "\xA5", false}, {"GBp", "p", true}, {"", "$ ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        auto chart = ChartIn(c.currency);
        PaintSurface surface(800, 600);
        Paint(*chart, surface);
        const std::vector<std::string> texts = AxisTexts(surface, *chart);
        int priced = 0;
        for (const std::string& text : texts) {
            // The size check keeps a lone "p" from counting as a price; "151.00p" counts, and so
            // does "\xA5" at the start of a yen label.
            const bool signed_ = c.after ? text.size() > 1 && text.substr(text.size() - 1) == c.sign
                                         : text.rfind(c.sign, 0) == 0;
            priced += signed_ ? 1 : 0;
            // In the yen and pence cases no axis text may start with a dollar sign; the dollar
            // case is exempt.
            EXPECT_FALSE(!c.sign.empty() && c.sign != "$ " && text.rfind("$", 0) == 0) << text;
        }
        EXPECT_GT(priced, 3) << "the scale's labels";
        // The expected text comes from PriceLabel itself, so this checks that the last close is
        // drawn, while the loop above checks the sign.
        const std::string last = PriceAxis::PriceLabel(bars.back().GetCloseValue(), 2, PriceCurrency::Of(c.currency));
        EXPECT_NE(surface.Dc().FindText(last), nullptr) << last;
    }
}

TEST_F(CurrencyPricesOnTheChart, AnOrdersLabelWritesItsPriceInTheCurrency)
{
    // The yen pair's chart in the book gives the account its rates.
    AddDailyChart(SyntheticDailyBars(80), 5, "JPY=X");
    for (const char* currency : {"JPY", ""}) {
        auto chart = ChartIn(currency);
        AccountOrder order;
        order.SetId(1);
        order.SetPart(0);
        order.SetSymbol("9999.T");
        order.SetOrderType(ORDER_MKT);
        order.SetBuy(true);
        order.SetUnconfirmed(false);
        order.AddEvent(OrderEvent(bars[50].GetDate(), 150.0, 100, ORDER_EVENT_PLACEMENT));
        // Placed at 150 and filled two bars later at 151: the label must show the fill price.
        order.AddEvent(OrderEvent(bars[52].GetDate(), 151.0, 100, ORDER_EVENT_FILL));
        order.style.SetDefaults();
        // Both passes add an order with id 1 for the same symbol to the same account, so it is
        // reset first.
        doc->GetAccount()->Reset(false);
        doc->GetAccount()->AddOrder(order);
        doc->GetAccount()->RebuildPositions("9999.T");
        PaintSurface surface(600, 400);
        Paint(*chart, surface);
        // The literal is split because a hex escape takes in every hex digit after it: "\xA5151"
        // would read as one oversized character.
        const std::string expected = *currency ? "Long (100) MKT @ \xA5" "151.00 Local" : "Long (100) MKT @ 151.00 Local";
        EXPECT_NE(surface.Dc().FindText(expected), nullptr) << expected;
        doc->DeleteChart(chart->GetChartId(), 1);
    }
}

} // namespace
