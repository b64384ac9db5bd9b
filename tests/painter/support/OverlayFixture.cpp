/*
 * Builds charts on which a test can switch on one overlay and know that what it finds comes from
 * that overlay. A test makes the chart, sets preferences and series by hand, paints, and then
 * filters the surface's records by operation and pen colour.
 */
#include "tests/painter/support/OverlayFixture.h"

namespace qrn::test {

std::shared_ptr<CChart> OverlayFixture::OverlayChart(int count, int tickWidth)
{
    return OverlayChartOf(SyntheticDailyBars(count), tickWidth);
}

std::shared_ptr<CChart> OverlayFixture::OverlayChartOf(const std::vector<PriceBar>& bars, int tickWidth)
{
    auto chart = AddDailyChart(bars, tickWidth);
    chart->RemoveAllIndicatorWindows();
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_MA = p.BOOL_OVERLAY_SHOW_BB = p.BOOL_OVERLAY_SHOW_DON = false;
    p.BOOL_OVERLAY_SHOW_PSAR = p.BOOL_OVERLAY_SHOW_MAC = p.BOOL_OVERLAY_SHOW_ZZ = false;
    p.BOOL_OVERLAY_SHOW_ALLIGATOR = p.BOOL_OVERLAY_SHOW_KLT = p.BOOL_OVERLAY_SHOW_RLGL = false;
    p.BOOL_OVERLAY_SHOW_ADV = p.BOOL_OVERLAY_SHOW_RBN = p.BOOL_OVERLAY_SHOW_PAT = false;
    p.BOOL_OVERLAY_SHOW_VOLBP = p.showPivotsIntraday = false;
    p.BOOL_OVERLAY_SHOW_PVT_DAILY = p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = p.BOOL_OVERLAY_SHOW_PVT_MONTHLY = false;
    p.BOOL_OVERLAY_SHOW_MAX = false;
    return chart;
}

void OverlayFixture::SetSeries(CChart& chart, int id, std::vector<double> values)
{
    chart.MutablePrefs().series[static_cast<size_t>(id)] = std::move(values);
    // The values and the computed mark belong together; set both before the paint that is to show
    // them.
    chart.MutablePrefs().computed.set(static_cast<size_t>(id));
}

LOGPEN OverlayFixture::Pen(COLORREF color, int width)
{
    LOGPEN pen{};
    pen.lopnStyle = PS_SOLID;
    pen.lopnWidth.x = width;
    pen.lopnColor = color;
    return pen;
}

std::vector<DcRecord> OverlayFixture::WithPen(PaintSurface& surface, const std::string& op, COLORREF color)
{
    std::vector<DcRecord> out;
    // Records made with a null pen are passed over, since such a pen draws no line whatever its
    // colour says.
    for (const DcRecord& r : surface.Dc().Records())
        if (r.op == op && r.pen.lopnColor == color && r.pen.lopnStyle != PS_NULL)
            out.push_back(r);
    return out;
}

int OverlayFixture::SlotRight(const CChart& chart, long b)
{
    const long n = static_cast<long>(chart.Bars()->size());
    // The newest bar ends at the pane's right edge, shifted by the scroll. With 80 bars of 5
    // columns, bar 60 has 19 bars after it and ends 95 columns further left.
    return chart.GetArea(5).right + chart.GetScroll().x - static_cast<int>((n - 1 - b) * chart.GetTickWidth());
}

} // namespace qrn::test
