// The candlestick pattern marks: the pattern's name (or abbreviation) above
// or below the bar, a highlight box round the pattern's bars and the two
// trend averages the recognition uses.
#include "painter/overlays/CandlePatterns.h"

#include "chart/Chart.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace painter::overlays {

namespace {

// This series holds one signed pattern code per bar, which CandlePatternOf looks up; the two trend
// series hold the averages.
constexpr int kPatternSeries = 12;
constexpr int kTrendSeries1 = 67;
constexpr int kTrendSeries2 = 68;
constexpr int kPatternTextGap = 20;
// The gap between bar and text stops growing once a bar is wider than this.
constexpr int kLargestTextTick = 12;

// The entry for code n is at n - 1, so the order must not change. The empty second entry holds the
// place of code 2, and its length of 0 makes Bar draw nothing.
constexpr CandlePattern kBearish[] = {
    {"Hanging Man", "HM", 1},  {"", "", 0},
    {"Shooting Star", "SS", 2}, {"Evening Star", "ES", 3},
    {"Evening Doji Star", "EDS", 3}, {"Dark Cloud", "DC", 2},
    {"Engulfing", "EG", 2}, {"3 Outside Down", "3OD", 3},
    {"Harami", "HR", 2}, {"3 Inside Down", "3ID", 3},
    {"3 Black Crows", "3BC", 3},
};
// Indexed by the magnitude of a negative code, in the same way as kBearish.
constexpr CandlePattern kBullish[] = {
    {"Hammer", "H", 1},  {"", "", 0},
    {"Inverted Hammer", "IH", 2}, {"Morning Star", "MS", 3},
    {"Morning Doji Star", "MDS", 3}, {"Piercing Line", "PL", 2},
    {"Engulfing", "EG", 2}, {"3 Outside Up", "3OU", 3},
    {"Harami", "HR", 2}, {"3 Inside Up", "3IU", 3},
    {"3 White Soldiers", "3WS", 3},
};

// Lives for one pass. The walk draws texts and boxes at once but only collects the trend points,
// so both averages end up as single polylines on top of the marks.
class PatternMarks {
public:
    // Holds the displayed series for the whole pass (the paint holds it
    // already), so the bars the marks read take no lock of their own.
    explicit PatternMarks(PaintContext& context)
        : m_context(context), m_prefs(context.chart.Prefs()), m_bars(std::as_const(context.chart).Bars())
    {
    }

    void Draw(long currentBar)
    {
        CDC& dc = m_context.dc;
        OverlayScope scope(m_context);
        dc.SetTextColor(m_prefs.COLOR_OVERLAY_PAT_FONT);
        dc.SetBkMode(TRANSPARENT);
        CFont font;
        PaintObjects::PointFont(font, m_prefs.FONT_OVERLAY_PAT, dc);
        dc.SelectObject(&font);
        const int t = m_context.geometry.tickWidth;
        const double w = std::min(t, kLargestTextTick);
        // This is about 2.83 times the capped bar width, cut to whole pixels: 8 gives 22, and 12
        // or more gives 33.
        m_distance = static_cast<int>(std::trunc(2.0 * (2.0 * w / std::sqrt(2.0))));

        WalkBars(m_context, FirstVisibleBar(m_context, currentBar), [&](long i, long x) { Bar(i, x); });
        DrawTrend(m_trend1, m_prefs.PEN_OVERLAY_PAT_MA);
        DrawTrend(m_trend2, m_prefs.PEN_OVERLAY_PAT_MA2);
    }

private:
    const PriceBar& BarAt(long i) const { return m_bars[static_cast<size_t>(i)]; }

    // The trend points come first because the checks below leave early on bars without a pattern,
    // and the averages need those bars too.
    void Bar(long i, long x)
    {
        const long cx = x - m_context.geometry.tickWidth / 2;
        if (m_prefs.BOOL_PAT_SHOW_MA) {
            AddTrendPoint(m_trend1, i, cx, m_prefs.VAL_PAT_PERIOD_MA, kTrendSeries1);
            AddTrendPoint(m_trend2, i, cx, m_prefs.VAL_PAT_PERIOD_MA2, kTrendSeries2);
        }
        const double raw = Value(m_context, kPatternSeries, i);
        // Converting a NaN, an infinity or a value too large for an int is undefined, so such
        // values are dropped before the cast.
        if (!std::isfinite(raw) || std::fabs(raw) > 1000.0)
            return;
        const int code = static_cast<int>(std::trunc(raw));
        if (code == 0)
            return;
        const CandlePattern pattern = CandlePatternOf(code);
        // Catches the empty table entries and the codes outside the table.
        if (pattern.bars == 0)
            return;
        if (m_prefs.BOOL_PAT_SHOW_TXT)
            Text(i, cx, code, pattern);
        if (m_prefs.BOOL_PAT_USE_HIGHLIGHT)
            Highlight(i, x, pattern.bars);
    }

    // A bar whose value has no row is left out, and the polyline then joins its neighbours
    // directly.
    void AddTrendPoint(std::vector<POINT>& points, long i, long cx, long period, int series)
    {
        if (i <= period)
            return;
        if (const auto y = Row(m_context, Value(m_context, series, i)))
            points.push_back(POINT{static_cast<LONG>(cx), *y});
    }

    void Text(long i, long cx, int code, const CandlePattern& pattern)
    {
        CDC& dc = m_context.dc;
        const std::string text = m_prefs.BOOL_PAT_ABBREVIATE ? pattern.abbreviation : pattern.name;
        const CSize size = dc.GetTextExtent(text);
        const auto high = Row(m_context, BarAt(i).GetHighValue());
        const auto low = Row(m_context, BarAt(i).GetLowValue());
        if (!high || !low)
            return;
        // Bearish names go above the bar and bullish ones below; the setting swaps the two. Code 5
        // is above with the setting off and below with it on.
        const bool above = (code > 0) != m_prefs.BOOL_PAT_FILTER_REV;
        // The y given to TextOut is the top of the text, so its height is subtracted only above
        // the bar. With a distance of 22 and a height of 14, a high at row 200 gives 144 and a low
        // at row 240 gives 282.
        const int y = above ? *high - m_distance - kPatternTextGap - size.cy : *low + m_distance + kPatternTextGap;
        dc.TextOut(static_cast<int>(cx - size.cx / 2), y, text);
    }

    // Frames the k bars ending at i, from their highest high to their lowest low. For i = 10 and k
    // = 3 these are bars 8 to 10; near the start of the series the first bar is held at 0.
    void Highlight(long i, long x, int k)
    {
        const long first = std::max(0L, i - k + 1);
        double high = BarAt(first).GetHighValue(), low = BarAt(first).GetLowValue();
        for (long j = first + 1; j <= i; ++j) {
            high = std::max(high, BarAt(j).GetHighValue());
            low = std::min(low, BarAt(j).GetLowValue());
        }
        const auto top = Row(m_context, high);
        const auto bottom = Row(m_context, low);
        if (!top || !bottom)
            return;
        CDC& dc = m_context.dc;
        CPen pen;
        PaintObjects::StoredPen(pen, m_prefs.PEN_OVERLAY_PAT_HIGHLIGHT);
        CPen* old = dc.SelectObject(&pen);
        // x is the right edge of bar i, so k slots back is the left edge of the pattern: 300 with
        // 3 bars of 8 pixels gives 276.
        const int left = static_cast<int>(x - k * static_cast<long>(m_context.geometry.tickWidth));
        const int right = static_cast<int>(x);
        dc.MoveTo(left, *top);
        dc.LineTo(right, *top);
        dc.LineTo(right, *bottom);
        dc.LineTo(left, *bottom);
        dc.LineTo(left, *top);
        // The old pen goes back before the local one is destroyed.
        dc.SelectObject(old);
    }

    // Returns on an empty list, which is also the case when the averages are switched off.
    void DrawTrend(const std::vector<POINT>& points, const LOGPEN& stored)
    {
        if (points.empty())
            return;
        CPen pen;
        PaintObjects::StoredPen(pen, stored);
        CPen* old = m_context.dc.SelectObject(&pen);
        m_context.dc.Polyline(points.data(), static_cast<int>(points.size()));
        m_context.dc.SelectObject(old);
    }

    PaintContext& m_context;
    const ChartPrefsData& m_prefs;
    const LockedSeries<const CChart::BarSeries> m_bars;
    int m_distance = 0;
    std::vector<POINT> m_trend1;
    std::vector<POINT> m_trend2;
};

} // namespace

// Code 1 gives the first bearish entry and -4 the fourth bullish one, Morning Star. Zero and
// magnitudes above 11 give an empty pattern with no bars.
CandlePattern CandlePatternOf(int code)
{
    const int magnitude = code < 0 ? -code : code;
    if (magnitude < 1 || magnitude > 11)
        return {};
    return code > 0 ? kBearish[magnitude - 1] : kBullish[magnitude - 1];
}

// The series is read before the options are checked, so the recognition runs even when no marks
// are drawn. The averages appear only if text or highlight is on.
void DrawCandlePatterns(PaintContext& context, long currentBar)
{
    const ChartPrefsData& p = context.chart.Prefs();
    Value(context, kPatternSeries, 0);  // runs the recognition
    if (!(p.BOOL_PAT_USE_HIGHLIGHT || p.BOOL_PAT_SHOW_TXT) || currentBar < 0)
        return;
    PatternMarks(context).Draw(currentBar);
}

} // namespace painter::overlays
