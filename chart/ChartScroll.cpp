// Scrolling, zooming and stretching the price scale by steps.
#include "chart/Chart.h"
#include "chart/ChartAreas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Changes what the chart shows: bar spacing, horizontal offset and price range. Nothing is drawn
// here; a change clears m_viewSynced, and a caller such as AutoScrollTimerProc redraws afterwards.
// Zoom steps meet in ZoomBy and price-scale steps in ChangePriceRange, while the scrolls shift the
// geometry directly. A pixel count of -1 asks for a default step.
void CChart::ZoomBy(int step)
{
    const int code = std::clamp(GetTimeFrame(), 0, 7);
    // At least 1, because this width divides below.
    const int w0 = std::max(1, m_prefs.VAL_CHART_TIC_WIDTHS[code]);
    const int w1 = std::clamp(w0 + step, kMinSpacing, kMaxSpacing);
    m_prefs.VAL_CHART_TIC_WIDTHS[code] = w1;
    const CRect& r5 = m_geometry.areas[AREA_PRICE_PANE];
    const int a = r5.right - static_cast<int>(std::trunc(m_prefs.FLT_CHART_MARGINS[2] / 100.0 * r5.Width()));
    // Whole bars from the right margin's edge to the scrolled right end; keeping this count holds
    // the same bar at that edge. With right 1000, edge 900, scroll 400 and width 5, k is 100, so
    // width 6 gives scroll 500.
    const int k = (r5.right + m_geometry.scroll.x - a) / w0;
    m_geometry.scroll.x = a + k * w1 - r5.right;
    m_viewSynced = false;
}

void CChart::ZoomOutStep(int x, int /*y*/, bool force)
{
    // Unforced calls zoom only when x lies a multiple of 3 pixels from the last mouse position,
    // zero included.
    if (force || std::abs(x - m_interaction.Mouse().lastMouse.x) % 3 == 0)
        ZoomBy(-1);
}

void CChart::ZoomInStep(int x, int /*y*/, bool force)
{
    if (force || std::abs(x - m_interaction.Mouse().lastMouse.x) % 3 == 0)
        ZoomBy(1);
}

void CChart::ScrollLeft(int pixels)
{
    if (pixels == -1)
        pixels = GetTickWidth();
    m_geometry.scroll.x -= pixels;
    m_viewSynced = false;
}

void CChart::ScrollRight(int pixels)
{
    if (pixels == -1)
        pixels = GetTickWidth();
    m_geometry.scroll.x += pixels;
    m_viewSynced = false;
}

void CChart::ScrollPriceUp(int pixels)
{
    if (m_geometry.pixelsPerPrice == 0.0)
        m_geometry.pixelsPerPrice = 1.0;
    if (pixels == -1)
        pixels = static_cast<int>(std::trunc(m_geometry.pixelsPerPrice));
    // Both ends move by the same amount, so the range and its scale still agree: 10 pixels at 4
    // per price unit add 2.5.
    const double d = static_cast<float>(pixels / m_geometry.pixelsPerPrice);
    m_geometry.topPrice += d;
    m_geometry.bottomPrice += d;
    m_viewSynced = false;
}

void CChart::ScrollPriceDown(int pixels)
{
    if (m_geometry.pixelsPerPrice == 0.0)
        m_geometry.pixelsPerPrice = 1.0;
    if (pixels == -1)
        pixels = static_cast<int>(std::trunc(m_geometry.pixelsPerPrice));
    const double d = static_cast<float>(pixels / m_geometry.pixelsPerPrice);
    m_geometry.topPrice -= d;
    m_geometry.bottomPrice -= d;
    m_viewSynced = false;
}

void CChart::ChangePriceRange(int pixels, bool stretch)
{
    const int n = pixels == -1 ? 1 : pixels;
    const double p0 = PointToPrice(m_interaction.Mouse().lastMouse.x, m_interaction.Mouse().lastMouse.y);
    const double p1 = PointToPrice(m_interaction.Mouse().lastMouse.x, m_interaction.Mouse().lastMouse.y + 1);
    // The price height of one pixel, times n. It applies at both ends, so the range changes by
    // twice as much: with e 0.5, stretching 110 to 100 gives 109.5 to 100.5.
    const double e = std::fabs(p0 - p1) * n;
    const double top = stretch ? m_geometry.topPrice - e : m_geometry.topPrice + e;
    const double bottom = stretch ? m_geometry.bottomPrice + e : m_geometry.bottomPrice - e;
    // A stretch that would close or turn over the range stops where it is, so
    // the axis never reads upside down.
    if (!(top > bottom))
        return;
    const CRect& r5 = m_geometry.areas[AREA_PRICE_PANE];
    CRect p = r5;
    p.top += static_cast<int>(std::trunc(r5.Height() * m_prefs.FLT_CHART_MARGINS[0] / 100.0));
    p.bottom -= static_cast<int>(std::trunc(r5.Height() * m_prefs.FLT_CHART_MARGINS[1] / 100.0));
    const double range = top - bottom > 0.0 ? top - bottom : 1.0;
    m_geometry.pixelsPerPrice = p.Height() / range;
    m_geometry.topPrice = top;
    m_geometry.bottomPrice = bottom;
    m_viewSynced = false;
}

void CChart::StretchPriceScale(int pixels)
{
    ChangePriceRange(pixels, true);
}

void CChart::ShrinkPriceScale(int pixels)
{
    ChangePriceRange(pixels, false);
}
