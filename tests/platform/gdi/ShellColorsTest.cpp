/*
 * Checks the conversion between RGB and hue, luminance and saturation, which run on a scale up to
 * 240, and the functions that move a colour's luminance. ColorAdjustLuma moves it by a share or by
 * a fixed number of steps, while gdi::ShadeColor moves it from the darker half up and from the
 * lighter half down. Results are converted back and compared with a small tolerance where rounding
 * to 8-bit channels and to the coarser scale can shift them.
 */
#include "platform/gdi/ShellColors.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

WORD Luminance(COLORREF c)
{
    WORD h = 0, l = 0, s = 0;
    ColorRGBToHLS(c, &h, &l, &s);
    return l;
}

// At saturation 0 the hue has no effect on the colour; 160 is the hue that ColorRGBToHLS reports
// for greys. The luminance runs from 0 to 240.
COLORREF Grey(int luminance)
{
    return ColorHLSToRGB(160, static_cast<WORD>(luminance), 0);
}

} // namespace

TEST(ShellColors, RgbToHlsOfKnownColours)
{
    struct Case { COLORREF rgb; WORD h, l, s; };
    // Luminance is the mean of the largest and smallest channel on the scale of 240: for RGB(0, 0,
    // 205) that is 205 / 510 * 240 = 96.5, given as 96.
    const Case cases[] = {
        {RGB(255, 255, 255), 160, 240, 0}, {RGB(0, 0, 0), 160, 0, 0},     {RGB(255, 0, 0), 0, 120, 240},
        {RGB(0, 255, 0), 80, 120, 240},    {RGB(0, 0, 255), 160, 120, 240}, {RGB(128, 128, 128), 160, 120, 0},
        {RGB(0, 0, 205), 160, 96, 240},
    };
    for (const Case& c : cases) {
        WORD h = 0, l = 0, s = 0;
        ColorRGBToHLS(c.rgb, &h, &l, &s);
        EXPECT_EQ(h, c.h) << std::hex << c.rgb;
        EXPECT_EQ(l, c.l) << std::hex << c.rgb;
        EXPECT_EQ(s, c.s) << std::hex << c.rgb;
    }
}

TEST(ShellColors, RoundTripIsWithinTheScaleQuantisation)
{
    // The steps 17, 51 and 15 all divide 255, so every channel takes both of its end values.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 15) {
                WORD h = 0, l = 0, s = 0;
                ColorRGBToHLS(RGB(r, g, b), &h, &l, &s);
                const COLORREF back = ColorHLSToRGB(h, l, s);
                // 240 hue steps over six 255-wide ramps: up to 3 per channel.
                EXPECT_LE(std::abs(GetRValue(back) - r), 3) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(GetGValue(back) - g), 3) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(GetBValue(back) - b), 3) << r << "," << g << "," << b;
                // A grey has no hue to round, so its bound is tighter.
                if (r == g && g == b) {
                    EXPECT_LE(std::abs(GetRValue(back) - r), 1) << r;
                }
            }
    EXPECT_EQ(ColorHLSToRGB(0, 120, 240), RGB(255, 0, 0));
    EXPECT_EQ(ColorHLSToRGB(160, 240, 0), RGB(255, 255, 255));
}

TEST(ShellColors, AdjustLumaMovesByTenthsOfAPercent)
{
    // 330 tenths of a percent are 33% of the way: 0.33 * 240 = 79 up from black, and 240 - 79 =
    // 161 down from white.
    EXPECT_NEAR(Luminance(ColorAdjustLuma(RGB(0, 0, 0), 330, TRUE)), 79, 1);
    EXPECT_NEAR(Luminance(ColorAdjustLuma(RGB(255, 255, 255), -330, TRUE)), 161, 1);
    // A shift of 0 must give back exactly the same colour, without the loss of a round trip.
    EXPECT_EQ(ColorAdjustLuma(RGB(10, 20, 30), 0, TRUE), RGB(10, 20, 30));
    EXPECT_EQ(ColorAdjustLuma(RGB(255, 255, 255), 330, TRUE), RGB(255, 255, 255)); // kept within range
    // With FALSE the number is in steps of the scale, not a share: 100 + 20 = 120.
    EXPECT_NEAR(Luminance(ColorAdjustLuma(Grey(100), 20, FALSE)), 120, 1);
}

TEST(ShellColors, ShadeMovesLuminanceTowardsTheMiddle)
{
    struct Case { int l, k, expected; };
    // The shift does not stop at the middle: 100 by 24 gives 124, and 120, which counts as dark,
    // goes up by 48 to 168.
    const Case cases[] = {{200, 24, 176}, {100, 24, 124}, {240, 24, 216}, {240, 30, 210},
                          {240, 72, 168}, {0, 24, 24},    {0, 72, 72},    {120, 48, 168}, {123, 48, 74}};
    for (const Case& c : cases) {
        const COLORREF base = Grey(c.l);
        ASSERT_NEAR(Luminance(base), c.l, 1);
        EXPECT_NEAR(Luminance(gdi::ShadeColor(base, c.k)), c.expected, 1) << c.l << " by " << c.k;
        // The grey may read back one step away from c.l, so the expectation is worked out again
        // from the luminance it really has.
        const int lb = Luminance(base);
        EXPECT_NEAR(Luminance(gdi::ShadeColor(base, c.k)), lb <= 120 ? lb + c.k : lb - c.k, 1);
    }
    // Hue and saturation stay; RGB(200, 60, 60) has luminance 122, above the middle.
    WORD h0 = 0, l0 = 0, s0 = 0, h1 = 0, l1 = 0, s1 = 0;
    ColorRGBToHLS(RGB(200, 60, 60), &h0, &l0, &s0);
    ColorRGBToHLS(gdi::ShadeColor(RGB(200, 60, 60), 24), &h1, &l1, &s1);
    // Hue and saturation are recomputed from rounded channels, so they may drift by a few steps.
    EXPECT_NEAR(h1, h0, 2);
    EXPECT_NEAR(s1, s0, 3);
    EXPECT_EQ(l0, 122);
    EXPECT_NEAR(l1, l0 - 24, 1);
}
