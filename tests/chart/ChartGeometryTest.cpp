/*
 * Checks the arithmetic between scaled prices and pane rows, first on bare ChartGeometry values
 * and then on the one a chart keeps. A row is the pane's top plus the truncated margin plus the
 * distance below the top price times the pixels per price. The last two tests drive a chart
 * through its setters and read the results back through GetGeometry, so both sides must agree on
 * the same numbers.
 */
#include "chart/ChartGeometry.h"
#include "tests/chart/ChartTestSupport.h"

#include <cmath>

using namespace qrn::test;

namespace {

struct RowCase {
    int paneTop;
    int paneHeight;
    float topMargin;  // percent of the pane's height
    double topPrice;
    double pixelsPerPrice;
    double scaled;     // price in scale units
    double row;        // its unrounded row
};

ChartGeometry PaneGeometry(const RowCase& c)
{
    ChartGeometry g;
    g.areas[AREA_PRICE_PANE] = CRect(0, c.paneTop, 400, c.paneTop + c.paneHeight);
    g.topPrice = c.topPrice;
    g.pixelsPerPrice = c.pixelsPerPrice;
    return g;
}

// A suite name of its own, since GoogleTest does not let TEST and TEST_F share one.
class ChartGeometryValue : public ChartFixture {};

} // namespace

TEST(ChartGeometry, PricesAndRowsMapBothWays)
{
    const RowCase cases[] = {
        // top margin row 20 + trunc(300 * 10%) = 50
        {20, 300, 10.0f, 110.0, 2.4, 60.0, 170.0},
        {20, 300, 10.0f, 110.0, 2.4, 110.0, 50.0},
        // above the top price: rows above the margin
        {20, 300, 10.0f, 110.0, 2.4, 120.0, 26.0},
        // the margin row truncated: 0 + trunc(99 * 15%) = 14
        {0, 99, 15.0f, 5.0, 10.0, 4.5, 19.0},
        // no margin
        {40, 200, 0.0f, 1.0, 100.0, 0.25, 115.0},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pane top " << c.paneTop << ", scaled price " << c.scaled);
        const ChartGeometry g = PaneGeometry(c);
        EXPECT_DOUBLE_EQ(g.RowOfScaledPrice(c.scaled, c.topMargin), c.row);
        // The rows in the table are whole numbers, so the cast to int loses nothing and the way
        // back must give the exact price.
        EXPECT_DOUBLE_EQ(g.ScaledPriceAtRow(static_cast<int>(c.row), c.topMargin), c.scaled);
    }
}

TEST(ChartGeometry, VerticalScrollMovesRowsAndAZeroScaleCountsAsOne)
{
    ChartGeometry g = PaneGeometry({20, 300, 10.0f, 110.0, 2.4, 0.0, 0.0});
    g.scroll = CPoint(7, 12);
    EXPECT_DOUBLE_EQ(g.RowOfScaledPrice(60.0, 10.0f), 182.0);

    g.pixelsPerPrice = 0.0;
    // The zero scale is taken as one: row 60 lies 10 below the margin row 50, so the price is 110
    // - 10 / 1 = 100. The scroll of 12 plays no part in this direction.
    EXPECT_DOUBLE_EQ(g.ScaledPriceAtRow(60, 10.0f), 100.0);
    EXPECT_FALSE(std::isfinite(g.RowOfScaledPrice(std::nan(""), 10.0f)));
}

TEST_F(ChartGeometryValue, HoldsTheChartsAreasScrollAndScale)
{
    const auto chart = NewDailyChart("IBM");
    // Held by reference, so each setter below must show through it without asking the chart again.
    const ChartGeometry& g = chart->GetGeometry();
    EXPECT_FALSE(g.scaleValid);

    chart->SetArea(AREA_PRICE_PANE, CRect(0, 20, 500, 320));
    chart->SetArea(AREA_TIME_AXIS, CRect(0, 320, 500, 350));
    chart->SetPriceScale(110.0, 10.0, 2.4);
    chart->ScrollRight(30);
    EXPECT_EQ(g.Area(AREA_PRICE_PANE), CRect(0, 20, 500, 320));
    EXPECT_EQ(g.areas[AREA_TIME_AXIS], CRect(0, 320, 500, 350));
    EXPECT_EQ(g.scroll, CPoint(30, 0));
    EXPECT_EQ(chart->GetScroll(), g.scroll);
    EXPECT_DOUBLE_EQ(g.topPrice, 110.0);
    EXPECT_DOUBLE_EQ(g.bottomPrice, 10.0);
    EXPECT_DOUBLE_EQ(g.pixelsPerPrice, 2.4);
    EXPECT_TRUE(g.scaleValid);

    chart->InvalidateScale();
    EXPECT_FALSE(g.scaleValid);
}

TEST_F(ChartGeometryValue, TheChartsPriceMappingIsTheGeometrys)
{
    const auto chart = NewDailyChart("IBM");  // top margin: the default 10 %
    chart->SetArea(AREA_PRICE_PANE, CRect(0, 20, 500, 320));
    chart->SetPriceScale(110.0, 10.0, 2.4);
    const ChartGeometry& g = chart->GetGeometry();
    for (const double price : {10.0, 33.3, 60.0, 110.0, 150.0}) {
        SCOPED_TRACE(price);
        const int row = chart->PriceToPoint(price);
        // At 33.3 the unrounded row is 50 + 76.7 * 2.4 = 234.08, cut to 234, which maps back to
        // about 33.33. The way back is therefore compared with the geometry and not with the
        // price.
        EXPECT_EQ(row, static_cast<int>(std::trunc(g.RowOfScaledPrice(price, 10.0f))));
        EXPECT_DOUBLE_EQ(chart->PointToPrice(0, row), g.ScaledPriceAtRow(row, 10.0f));
    }
    EXPECT_EQ(chart->PriceToPoint(60.0), 170);
    EXPECT_DOUBLE_EQ(chart->PointToPrice(0, 170), 60.0);
}
