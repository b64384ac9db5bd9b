/*
 * Converts colours between RGB and hue, luminance and saturation in integer arithmetic, mostly
 * rounding by adding half the divisor first. ColorAdjustLuma and ShadeColor convert to HLS, shift
 * and clamp the luminance, and convert back, so a changed colour carries the rounding of both
 * ways.
 */
#include "platform/gdi/ShellColors.h"

#include <algorithm>

namespace {

constexpr int kHlsMax = HLSMAX;
constexpr int kRgbMax = 255;
// The hue reported for greys, 160. Their saturation is 0, so the way back ignores it.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// One channel along the hue circle: it climbs from n1 to n2 over 0..40, holds to 120, falls back
// by 160 and then stays at n1. Hue 20 between 0 and 240 gives (240 * 20 + 20) / 40 = 120. Callers
// shift the hue by 80 either way, hence the wrap at both ends.
int HueToRgb(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    if (hue < kHlsMax / 6)
        return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
    if (hue < kHlsMax / 2)
        return n2;
    if (hue < kHlsMax * 2 / 3)
        return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
    return n1;
}

int ToChannel(int v)
{
    return std::clamp((v * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
}

} // namespace

void ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation)
{
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    const int l = ((cMax + cMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    int h = kUndefinedHue, s = 0;
    if (cMax != cMin) {
        // As the channels differ, sum lies strictly between 0 and 510, so neither divisor below
        // can be zero.
        const int sum = cMax + cMin, diff = cMax - cMin;
        if (l <= kHlsMax / 2)
            s = (diff * kHlsMax + sum / 2) / sum;
        else
            s = (diff * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
        // Each delta is the channel's distance from the largest one, scaled to 0..40. For RGB 255,
        // 0, 128 green gives 40 and blue 20, so the hue is 20 - 40 = -20, wrapped to 220.
        const int rDelta = ((cMax - r) * (kHlsMax / 6) + diff / 2) / diff;
        const int gDelta = ((cMax - g) * (kHlsMax / 6) + diff / 2) / diff;
        const int bDelta = ((cMax - b) * (kHlsMax / 6) + diff / 2) / diff;
        if (r == cMax)
            h = bDelta - gDelta;
        else if (g == cMax)
            h = kHlsMax / 3 + rDelta - bDelta;
        else
            h = kHlsMax * 2 / 3 + gDelta - rDelta;
        if (h < 0)
            h += kHlsMax;
        if (h > kHlsMax)
            h -= kHlsMax;
    }
    if (hue)
        *hue = static_cast<WORD>(h);
    if (luminance)
        *luminance = static_cast<WORD>(l);
    if (saturation)
        *saturation = static_cast<WORD>(s);
}

COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation)
{
    const int h = std::min<int>(hue, kHlsMax);
    const int l = std::min<int>(luminance, kHlsMax);
    const int s = std::min<int>(saturation, kHlsMax);
    if (s == 0) {
        // Greys are cut off, not rounded: luminance 120 gives 127, where ToChannel would give 128.
        const int v = std::clamp(l * kRgbMax / kHlsMax, 0, kRgbMax);
        return RGB(v, v, v);
    }
    const int magic2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                        : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int magic1 = 2 * l - magic2;
    return RGB(ToChannel(HueToRgb(magic1, magic2, h + kHlsMax / 3)), ToChannel(HueToRgb(magic1, magic2, h)),
               ToChannel(HueToRgb(magic1, magic2, h - kHlsMax / 3)));
}

COLORREF ColorAdjustLuma(COLORREF rgb, int n, BOOL scale)
{
    // Skips the round trip, whose rounding could change the colour.
    if (n == 0)
        return rgb;
    WORD h = 0, l = 0, s = 0;
    ColorRGBToHLS(rgb, &h, &l, &s);
    const int delta = scale ? MulDiv(n, kHlsMax, 1000) : n;
    const int lum = std::clamp(int(l) + delta, 0, kHlsMax);
    return ColorHLSToRGB(h, static_cast<WORD>(lum), s);
}

namespace gdi {

COLORREF ShadeColor(COLORREF rgb, int k)
{
    WORD h = 0, l = 0, s = 0;
    ColorRGBToHLS(rgb, &h, &l, &s);
    // The step does not stop at the middle: luminance 110 with k = 30 becomes 140.
    const int lum = std::clamp(l <= kHlsMax / 2 ? l + k : l - k, 0, kHlsMax);
    return ColorHLSToRGB(h, static_cast<WORD>(lum), s);
}

} // namespace gdi
