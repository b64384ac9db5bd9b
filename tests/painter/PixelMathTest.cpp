/*
 * Checks the arithmetic that turns prices and bar indexes into pixels and back: rounding to a
 * tick, narrowing a double to a pixel, and mapping through PaintGeometry. Finite values too large
 * for a pixel are clamped to kPixelLimit, while NaN, infinity and prices without a logarithm yield
 * no pixel. The geometry is filled in by hand, and its plot rectangle must be updated before the
 * price scale is derived from that height.
 */
#include "painter/PaintGeometry.h"
#include "painter/PixelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace painter;

TEST(RoundToTick, RoundsToMultiplesOfTheStep)
{
    struct Case {
        double price, step;
        int digits;
        double expected;
    };
    // The multiple below is expected, not the nearest: 100.26 lies closer to 100.5 but gives
    // 100.0.
    const Case cases[] = {
        {1.23456, 0.0005, 4, 1.2345},
        {100.26, 0.5, 2, 100.0},
        {100.76, 0.5, 2, 100.5},
        {101.0, 0.25, 2, 101.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RoundToTick(c.price, c.step, c.digits), c.expected, 1e-9) << c.price << " " << c.step;
}

TEST(RoundToTick, ZeroTinyOrBrokenStepsStayFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double step : {0.0, 0.00001, 1e-300, -1.0, inf, nan}) {
        const double r = RoundToTick(1.23456, step, 4);
        EXPECT_TRUE(std::isfinite(r)) << step;
    }
    // A step finer than four digits counts as 0.0001, and 1.23456 then goes to the nearer unit.
    EXPECT_NEAR(RoundToTick(1.23456, 0.00001, 4), 1.2346, 1e-9);  // one unit of the digits
}

TEST(ToPixel, ClampsFiniteValuesAndRefusesOthers)
{
    EXPECT_EQ(ToPixel(12.9), 12);
    EXPECT_EQ(ToPixel(-12.9), -12);
    EXPECT_EQ(ToPixel(1e300), kPixelLimit);
    EXPECT_EQ(ToPixel(-3.4e38), -kPixelLimit);
    EXPECT_FALSE(ToPixel(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(ToPixel(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(ToPixelOr(std::numeric_limits<double>::quiet_NaN(), 7), 7);
}

TEST(PaintGeometry, MapsBarsAndPricesWithCheckedConversions)
{
    PaintGeometry g;
    g.pricePaneRect = CRect(0, 20, 600, 420);
    g.UpdatePlotRect();
    g.tickWidth = 5;
    g.barCount = 200;
    g.scroll = CPoint(-90, 0);
    g.topPrice = 110.0;
    g.bottomPrice = 100.0;
    g.pixelsPerPrice = g.plotRect.Height() / 10.0;

    // 600 - 90 = 510: the negative scroll moves the newest bar left of the pane's edge.
    EXPECT_EQ(g.SlotRight(199), 510);
    EXPECT_EQ(g.SlotCentre(150), 510 - 49 * 5 - 2);
    EXPECT_EQ(g.BarAtColumn(510), 199);
    // Bar 199 owns columns 506 to 510. Column 511 gives 200, one past the last bar, so callers
    // must check the range.
    EXPECT_EQ(g.BarAtColumn(506), 199);
    EXPECT_EQ(g.BarAtColumn(505), 198);
    EXPECT_EQ(g.BarAtColumn(511), 200);
    EXPECT_EQ(g.PriceRow(110.0), g.plotRect.top);
    EXPECT_EQ(g.PriceRow(100.0), g.plotRect.bottom);
    EXPECT_NEAR(g.PriceAtRow(g.plotRect.top), 110.0, 1e-9);
    EXPECT_EQ(g.PriceRow(-3.4028234663852886e38), kPixelLimit);
    EXPECT_FALSE(g.PriceRow(std::numeric_limits<double>::quiet_NaN()));

    g.logScale = true;
    g.topPrice = 4.0;  // log2 units
    g.bottomPrice = 2.0;
    g.pixelsPerPrice = g.plotRect.Height() / 2.0;
    // The scale runs from log2 of 4 to log2 of 16, so 8, whose log2 is 3, falls halfway.
    EXPECT_EQ(g.PriceRow(8.0), g.plotRect.top + g.plotRect.Height() / 2);
    EXPECT_FALSE(g.PriceRow(0.0));
    EXPECT_FALSE(g.PriceRow(-5.0));
}
