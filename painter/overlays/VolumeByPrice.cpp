// Paint step 4: the volume-by-price histogram at the left edge of the price
// pane, under the grid and the bars. The pane's price range is cut into
// equal bins; every bar on the screen (up to the current bar) adds its
// volume to the bin of its close, as up volume (close at or above the open)
// or down volume.
#include "painter/overlays/VolumeByPrice.h"

#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"

#include <algorithm>
#include <cmath>

namespace painter {

// Paints horizontal volume bars from the pane's left edge, one per price bin. Draw has Count set
// the number of bins and fill the up and down sums, then scales each bar against the largest bin.
// The drawing arithmetic divides by the bin count and indexes both arrays by it, so it runs only
// after Count has returned true.
void DrawVolumeByPrice(PaintContext& context)
{
    overlays::VolumeByPrice(context).Draw();
}

} // namespace painter

namespace painter::overlays {

VolumeByPrice::VolumeByPrice(PaintContext& context) : m_context(context) {}

int VolumeByPrice::GapFor(int rowHeight)
{
    if (rowHeight > 15)
        return 2;
    if (rowHeight > 5)
        return 1;
    return 0;
}

bool VolumeByPrice::Count()
{
    CChart& chart = m_context.chart;
    const CRect& pane = m_context.geometry.pricePaneRect;
    // Never more bins than pixel rows, so each bin is at least one pixel high. A setting or pane
    // height of zero stops here, before the division.
    m_bins = std::min<long>(chart.Prefs().VAL_VOLBP_BAR_NUMBER, pane.Height());
    if (m_bins <= 0)
        return false;
    const double top = chart.PointToPrice(pane.left, pane.top);
    const double bottom = chart.PointToPrice(pane.right, pane.bottom);
    const double binPrice = (top - bottom) / static_cast<double>(m_bins);
    if (!std::isfinite(binPrice) || binPrice <= 0.0)
        return false;
    m_up.assign(static_cast<size_t>(m_bins), 0);
    m_down.assign(static_cast<size_t>(m_bins), 0);

    const std::vector<PriceBar>& bars = *chart.Bars();
    const long n = static_cast<long>(bars.size());
    const long t = m_context.geometry.tickWidth;
    const long s = m_context.geometry.scroll.x;
    long newest = std::min(m_context.currentBar, n - 1);
    // Leaves out bars scrolled off to the right. With s = 25 and t = 10 the newest is n - 3, and x
    // starts at pane.right + 5, so that bar is partly in view.
    if (s > 0)
        newest = std::min(newest, n - (s / t + 1));
    long x = pane.right + s - (n - newest - 1) * t;
    for (long i = newest; x > pane.left && i >= 0; --i) {
        x -= t;
        const PriceBar& bar = bars[static_cast<size_t>(i)];
        // With a range of 100 to 110 and 20 bins, binPrice is 0.5 and a close of 103.2 gives 6.4,
        // so bin 6.
        const double bin = std::trunc((bar.GetCloseValue() - bottom) / binPrice);
        // Written as a negated test so that NaN is rejected too, before the cast to an index.
        if (!(bin >= 0.0 && bin < static_cast<double>(m_bins)))
            continue;
        const std::int64_t volume = std::max<std::int64_t>(0, bar.GetVolumeValue());
        auto& sums = bar.GetOpenValue() <= bar.GetCloseValue() ? m_up : m_down;
        sums[static_cast<size_t>(bin)] += volume;
    }
    return true;
}

std::int64_t VolumeByPrice::LargestBin() const
{
    std::int64_t largest = 0;
    for (size_t k = 0; k < m_up.size(); ++k)
        largest = std::max(largest, m_up[k] + m_down[k]);
    return largest;
}

void VolumeByPrice::Draw()
{
    const ChartPrefsData& p = m_context.chart.Prefs();
    if (!p.BOOL_OVERLAY_SHOW_VOLBP || !Count())
        return;
    CDC& dc = m_context.dc;
    SavedDC saved(dc);
    const CRect& pane = m_context.geometry.pricePaneRect;
    ClipTo(dc, pane);
    const std::int64_t largest = LargestBin();
    if (largest <= 0)
        return;  // no volume in view: nothing to scale by
    const int gap = GapFor(pane.Height() / static_cast<int>(m_bins));
    const long longest = static_cast<long>(pane.Width()) * p.VAL_VOLBP_BAR_LENGTH / 100;
    // For a 400-pixel pane with 20 bins the gap is 2, binHeight 19.9 and height 17. Keeping the
    // fraction here stops rounding errors from adding up over the bins.
    const double binHeight = static_cast<double>(pane.Height() - gap) / static_cast<double>(m_bins);
    const int height = static_cast<int>(std::trunc(binHeight)) - gap;
    auto fill = [&](long k, std::int64_t volume, COLORREF color) {
        const long right = pane.left + static_cast<long>(std::trunc(static_cast<double>(longest) *
                                                                     static_cast<double>(volume) /
                                                                     static_cast<double>(largest)));
        if (right <= pane.left || height <= 0)
            return;
        // Bin 0 holds the lowest prices, so the index is reversed to put it at the bottom.
        const int top = pane.top + gap + static_cast<int>(std::trunc(static_cast<double>(m_bins - k - 1) * binHeight));
        dc.FillSolidRect(CRect(pane.left, top, static_cast<int>(right), top + height), color);
    };
    // The whole volume goes down first in the up colour and the down volume covers its left part,
    // so the order matters. With up 300 and down 100, the right three quarters stay in the up
    // colour.
    for (long k = 0; k < m_bins; ++k)
        fill(k, m_up[static_cast<size_t>(k)] + m_down[static_cast<size_t>(k)], p.COLOR_OVERLAY_VOLBP_VOLUME_UP);
    for (long k = 0; k < m_bins; ++k)
        fill(k, m_down[static_cast<size_t>(k)], p.COLOR_OVERLAY_VOLBP_VOLUME_DOWN);
}

} // namespace painter::overlays
