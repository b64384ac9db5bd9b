// Paint tests of the price-pane overlays: a daily chart with no overlay
// shown and no indicator window, series values set by hand, and look-ups of
// the records drawn with one pen colour.
#pragma once

#include "tests/painter/support/PaintFixture.h"

#include <vector>

namespace qrn::test {

class OverlayFixture : public PaintFixture {
protected:
    // A daily chart of `count` synthetic bars at bar spacing T, every overlay off.
    std::shared_ptr<CChart> OverlayChart(int count = 120, int tickWidth = 5);
    // A daily chart of those bars at bar spacing T, every overlay off.
    std::shared_ptr<CChart> OverlayChartOf(const std::vector<PriceBar>& bars, int tickWidth);
    // Writes an overlay series and marks it computed.
    static void SetSeries(CChart& chart, int id, std::vector<double> values);
    // A series of `count` values, value(i).
    template <class F>
    static std::vector<double> Make(int count, F value)
    {
        std::vector<double> v(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            v[static_cast<size_t>(i)] = value(i);
        return v;
    }
    static LOGPEN Pen(COLORREF color, int width = 1);
    // The records of that operation drawn with a pen of that colour.
    static std::vector<DcRecord> WithPen(PaintSurface& surface, const std::string& op, COLORREF color);
    // The right edge of bar b's slot, after a paint.
    static int SlotRight(const CChart& chart, long b);
    static int Row(CChart& chart, double price) { return chart.PriceToPoint(price); }
};

} // namespace qrn::test
