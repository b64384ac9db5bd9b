// The painter meets the book's times (New York's) on the chart's own clock:
// the readout of the bar at the play-to date and an order's marker at the
// order's time stand on the chart's bar of that moment.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "platform/core/ClassicNumbers.h"
#include "shell/QRNDoc.h"
#include "tests/painter/support/PaintFixture.h"
#include "tests/support/BookTimeCases.h"

#include <string>
#include <vector>

using namespace qrn::test;

namespace {

std::string Price(double v)
{
    char text[32];
    qrn::ClassicSnprintf(text, sizeof text, "%.2f", v);
    return text;
}

class PainterAtTheBooksTime : public PaintFixture {
protected:
    std::shared_ptr<CChart> WeekChart(const BookTimeCase& c, const std::string& symbol)
    {
        auto chart = AddDailyChart(BookTimeWeek(), 20, symbol);
        chart->SetSecurity(BookTimeSecurity(chart->GetSecurity(), c));
        chart->SetPriceDigits(2);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_CHART_SHOW_HUD = true;
        p.BOOL_CHART_SHOW_BAR_TEXT = true;
        p.legendAtTop = true;
        chart->RemoveAllIndicatorWindows();
        doc->SetPlayToDate(c.book.NewYork());
        return chart;
    }
};

TEST_F(PainterAtTheBooksTime, TheReadoutAndAnOrdersMarkerStandOnTheBarOfThatMoment)
{
    int charts = 0;
    for (const BookTimeCase& c : BookTimeCases()) {
        SCOPED_TRACE(c.name);
        // A chart and an order of its own for each case.
        const std::string symbol = "999" + std::to_string(++charts) + ".T";
        auto chart = WeekChart(c, symbol);
        AccountOrder order;
        order.SetId(charts);
        order.SetSymbol(symbol);
        order.SetOrderType(ORDER_LMT);
        order.SetBuy(true);
        order.SetUnconfirmed(false);
        order.AddEvent(OrderEvent(c.book.NewYork(), 95.0, 100, ORDER_EVENT_PLACEMENT));
        order.style.SetDefaults();
        doc->GetAccount()->AddOrder(order);

        PaintSurface surface(600, 400);
        Paint(*chart, surface);
        EXPECT_NE(surface.Dc().FindText("Close: " + Price(BookTimeClose(c.bar)) + " "), nullptr);
        std::vector<CPoint> apexes;
        for (const DcRecord& r : surface.Dc().RecordsOf("Polyline"))
            if (r.points.size() == 4 && r.points.front() == r.points.back())
                apexes.push_back(r.points.front());
        ASSERT_EQ(apexes.size(), 1u);
        EXPECT_EQ(apexes[0].x, chart->TimeToPoint(OnTheChartsClock(c)));
    }
}

} // namespace
