// The ribbon study (eight averages in colours running from the fast colour
// to the slow one, on a scale in price units) and the time-of-day profile of
// intraday charts (one number per minute of the day, drawn as pixel offsets
// from the window's middle row).
#include "chart/Chart.h"
#include "foundation/TextForms.h"
#include "painter/PaintObjects.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace painter {

namespace {

constexpr int kRibbonTopLabel = 50;
constexpr int kRibbonBottomLabel = 49;
constexpr int kRibbonLines = 8;
constexpr unsigned kRibbonSeries[kRibbonLines] = {25, 51, 52, 53, 54, 55, 56, 57};
constexpr int kMinutesPerDay = 1440;
constexpr unsigned kProfileSeries = 26;

} // namespace

// The even steps stop one short of the end colour on a falling channel
// (255 to 0 ends at 1), so the last line is given the slow colour as it is.
COLORREF RibbonPenColor(int k, COLORREF fast, COLORREF slow)
{
    return k >= kRibbonLines - 1 ? slow : InterpolateColor(k, kRibbonLines, fast, slow);
}

void DrawRibbonStudy(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    const PaintGeometry& g = context.geometry;

    // Scaled: the bars in view; otherwise every bar up to the current one.
    ValueRange range;
    const long end = s.BOOL_INDICATOR_RBN_SCALED ? pane.WalkEnd(0) : 0;
    for (long b = currentBar; b >= end; --b)
        if (pane.CountsForScale(b))
            for (unsigned series : kRibbonSeries)
                range.Add(pane.Value(series, b));
    if (!range.counted) {
        pane.SetLabels(kRibbonTopLabel, std::string(), kRibbonBottomLabel, std::string());
        pane.StoreScale(1.0, 0.0);
        return;
    }
    const int digits = std::clamp(context.chart.GetPriceDigits(), 0, 10);
    const double top = range.max;
    const double bottom = range.min - std::pow(10.0, -digits);  // one price unit lower
    pane.SetLabels(kRibbonTopLabel, FormatText("%.*f", digits, top), kRibbonBottomLabel,
                   FormatText("%.*f", digits, bottom));
    pane.StoreScale(top, bottom);
    const double scale = window.Height() / PositiveRange(top - bottom);

    std::array<CPen, kRibbonLines> pens;
    LOGPEN stored = s.LOGPEN_INDICATOR_RBN_FAST;
    for (int k = 0; k < kRibbonLines; ++k) {
        stored.lopnColor = RibbonPenColor(k, s.LOGPEN_INDICATOR_RBN_FAST.lopnColor,
                                          s.LOGPEN_INDICATOR_RBN_SLOW.lopnColor);
        PaintObjects::StoredPen(pens[static_cast<size_t>(k)], stored);
    }
    const long lineEnd = std::max(pane.WalkEnd(1), 1L);
    for (int k = 0; k < kRibbonLines; ++k) {
        SegmentChain chain(context.dc, pens[static_cast<size_t>(k)]);
        auto rowOf = [&](long b) { return StudyPane::RowOf((top - pane.Value(kRibbonSeries[k], b)) * scale + window.top); };
        for (long b = currentBar; b >= lineEnd; --b) {
            if (pane.SlotRight(b) >= g.pricePaneRect.right)
                continue;
            chain.Add(pane.Centre(b - 1), rowOf(b - 1), pane.Centre(b), rowOf(b));
        }
    }
}

void DrawTimeOfDayProfile(PaintContext& context, long /*currentBar*/, CP_IndSettings& settings, CRect window)
{
    CChart& chart = context.chart;
    if (chart.GetTimeFrame() >= TIMEFRAME_DAILY)
        return;
    const std::vector<PriceBar>& series = *chart.Bars();
    if (series.empty())
        return;
    StudyPane pane(context, static_cast<long>(series.size()) - 1, settings, window);
    CPen pen;
    PaintObjects::StoredPen(pen, settings.m_settings.LOGPEN_INDICATOR_FSTOPK);

    const PaintGeometry& g = context.geometry;
    const long last = static_cast<long>(series.size()) - 1;
    const long x0 = g.pricePaneRect.right + g.scroll.x;
    const COleDateTime newest = series.back().GetDate();
    const COleDateTime midnight(newest.GetYear(), newest.GetMonth(), newest.GetDay(), 0, 0, 0);
    long start = static_cast<long>(chart.FindBarAtTime(SERIES_DISPLAYED, midnight));
    if (start > last)
        start = 0;  // midnight precedes every bar: the first bar of the series
    const double mid = window.top + pane.H / 2.0 + 1.0;
    const int T = pane.T;

    // Minute m's number is drawn at the centre of the slot of bar start + m + 1; the
    // first segment starts from the middle row where no number precedes the day start.
    auto rowOf = [&](long i) {
        const double v = i >= 0 ? settings.GetValue(&chart, kProfileSeries, static_cast<int>(i), -1, -1) : 0.0;
        return StudyPane::RowOf(mid + v).value_or(static_cast<int>(mid));
    };
    // The segments join end to end, so the day is one polyline (oldest first,
    // leaving out its last end as each segment would).
    std::vector<POINT> points;
    long x = x0 - (last - start - 1) * T;
    for (long i = start; i < start + kMinutesPerDay; ++i, x += T) {
        if (x - T - T / 2 > window.right)
            break;
        if (x - T / 2 < window.left)
            continue;
        if (points.empty())
            points.push_back(POINT{static_cast<LONG>(x - T - T / 2), rowOf(i - 1)});
        points.push_back(POINT{static_cast<LONG>(x - T / 2), rowOf(i)});
    }
    if (points.size() >= 2) {
        CPen* old = context.dc.SelectObject(&pen);
        context.dc.Polyline(points.data(), static_cast<int>(points.size()));
        context.dc.SelectObject(old);
    }
}

} // namespace painter
