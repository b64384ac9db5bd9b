// The pivot levels (PP, S1, R1, S2, R2): history lines through the bars,
// short projections of the per-bar levels and the daily, weekly or monthly
// levels as lines with a value label at the pane's right edge.
#include "painter/overlays/PivotPoints.h"

#include "chart/Chart.h"
#include "painter/overlays/OverlayDrawers.h"
#include "painter/overlays/OverlayScheme.h"
#include "platform/core/ClassicNumbers.h"

#include <cstdio>
#include <vector>

namespace painter::overlays {

namespace {

constexpr int kLevelCount = 5;
// Length of a projection in bar slots, so it grows with the bar width.
constexpr long kProjectionBars = 5;
constexpr int kPivotLabelGap = 4;
constexpr int kLineGap = 3;

// Pointers to members let one loop serve all five levels: the table says which flag and which pen
// of the settings belong to level k.
struct Level {
    bool ChartPrefsData::*shown;
    LOGPEN ChartPrefsData::*pen;
};

// In the level order of the series: PP, S1, R1, S2, R2.
constexpr Level kLevels[kLevelCount] = {
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_PP, &ChartPrefsData::LOGPEN_OVERLAY_PVT_PP},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_FS, &ChartPrefsData::LOGPEN_OVERLAY_PVT_FS},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_FR, &ChartPrefsData::LOGPEN_OVERLAY_PVT_FR},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_SS, &ChartPrefsData::LOGPEN_OVERLAY_PVT_SS},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_SR, &ChartPrefsData::LOGPEN_OVERLAY_PVT_SR},
};

// Indexed by level like kLevels, so the two orders must stay the same. The star takes the number
// of price digits, which therefore comes before the value in the argument list.
constexpr const char* kWeeklyFormats[kLevelCount] = {"WPP: %4.*f", "WS1: %4.*f", "WR1: %4.*f", "WS2: %4.*f", "WR2: %4.*f"};
constexpr const char* kMonthlyFormats[kLevelCount] = {"MPP: %4.*f", "MS1: %4.*f", "MR1: %4.*f", "MS2: %4.*f", "MR2: %4.*f"};
constexpr const char* kDailyFormats[kLevelCount] = {"DPP: %4.*f", "DS1: %4.*f", "DR1: %4.*f", "DS2: %4.*f", "DR2: %4.*f"};

// Draws all pivot forms for one paint. The constructor fixes the time frame, the current bar's
// right edge and the pens; Draw then picks the forms that fit the time frame and passes each
// through ForEachLevel, which skips hidden levels and selects the pen before the drawing code
// runs.
class PivotDrawer {
public:
    PivotDrawer(PaintContext& context, long currentBar)
        : m_context(context), m_prefs(context.chart.Prefs()), m_bar(currentBar),
          m_frame(context.geometry.timeFrame), m_right(context.geometry.SlotRight(currentBar))
    {
        for (int k = 0; k < kLevelCount; ++k)
            PaintObjects::StoredPen(m_pens[k], m_prefs.*kLevels[k].pen);
    }

    void Draw()
    {
        const bool intraday = m_frame >= 0 && m_frame <= TIMEFRAME_INTRADAY_LAST;
        if (m_prefs.BOOL_OVERLAY_SHOW_PVT_HIST) {
            // Weekly and monthly charts take the history from the group of their own period; every
            // other time frame uses the per-bar group.
            const int group = m_frame == TIMEFRAME_WEEKLY    ? kWeeklyPivotSeries
                              : m_frame == TIMEFRAME_MONTHLY ? kMonthlyPivotSeries
                                                             : kBarPivotSeries;
            ForEachLevel([&](int k) { History(group + k); });
        }
        // On a daily chart the per-bar levels are the daily ones, so the daily flag governs the
        // projection there, while intraday charts use the intraday flag.
        if ((intraday && m_prefs.showPivotsIntraday) || (m_frame == TIMEFRAME_DAILY && m_prefs.BOOL_OVERLAY_SHOW_PVT_DAILY))
            ForEachLevel([&](int k) { Projection(kBarPivotSeries + k); });
        if (!intraday) {
            // Weekly levels are left out on a monthly chart, whose bars are longer than a week.
            if (m_prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY && m_frame != TIMEFRAME_MONTHLY)
                Labelled(kWeeklyPivotSeries, kWeeklyFormats);
            if (m_prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY)
                Labelled(kMonthlyPivotSeries, kMonthlyFormats);
        } else if (m_prefs.BOOL_OVERLAY_SHOW_PVT_DAILY) {
            // Intraday charts get labelled lines for the daily levels only; the weekly and monthly
            // flags have no effect on them here.
            Labelled(kDailyPivotSeries, kDailyFormats);
        }
    }

private:
    template <class F>
    void ForEachLevel(F&& draw)
    {
        for (int k = 0; k < kLevelCount; ++k) {
            if (!(m_prefs.*kLevels[k].shown))
                continue;
            // The drawing code relies on this pen being selected and does not choose one itself.
            m_context.dc.SelectObject(&m_pens[k]);
            draw(k);
        }
    }

    // The level's row at a bar; nothing while the level is not set (0 or less) there.
    std::optional<int> LevelRow(int series, long bar)
    {
        const double v = Value(m_context, series, bar);
        return v > 0.0 ? Row(m_context, v) : std::nullopt;
    }

    // Joins the level's values through the bar centres from the current bar
    // back to bar 2, broken wherever the level is not set.
    void History(int series)
    {
        const long t = m_context.geometry.tickWidth;
        const long start = FirstVisibleBar(m_context, m_bar);
        long x = m_context.geometry.SlotRight(start) - t / 2;
        std::vector<POINT> points;
        // The first bar is visited whatever its column or index, so a current bar of 1 still gets
        // its point tested. After that the walk stops at the pane's left edge or below bar 2.
        for (long j = start; j == start || (x > m_context.geometry.pricePaneRect.left && j >= 2); --j, x -= t) {
            if (const auto y = LevelRow(series, j))
                points.push_back(POINT{static_cast<LONG>(x), *y});
            else
                DrawRun(m_context.dc, points);
        }
        // The last run has no unset bar after it to trigger its drawing, so it is drawn here.
        DrawRun(m_context.dc, points);
    }

    void Projection(int series)
    {
        const auto y = LevelRow(series, m_bar);
        if (!y)
            return;
        const long t = m_context.geometry.tickWidth;
        // Starts where the current bar's slot ends: with a right edge of 400 and 8 pixels per bar
        // the line runs from 400 to 440.
        m_context.dc.MoveTo(static_cast<int>(m_right), *y);
        m_context.dc.LineTo(static_cast<int>(m_right + kProjectionBars * t), *y);
    }

    void Labelled(int group, const char* const* formats)
    {
        CDC& dc = m_context.dc;
        // The group's PP alone decides the reference bar, and all five levels are then read there,
        // so the lines of one group start at the same column.
        const long steps = PivotReferenceSteps(m_context, group, m_bar);
        const long reference = m_bar - steps;
        CFont font;
        PaintObjects::PointFont(font, m_prefs.FONT_OVERLAY_HUD, dc);
        CFont* oldFont = dc.SelectObject(&font);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF oldColor = dc.GetTextColor();
        const CRect& pane = m_context.geometry.pricePaneRect;
        // The right edge of the reference bar's slot: 3 steps back at 8 pixels per bar lies 24
        // pixels left of the current bar's edge.
        const long x0 = m_right - steps * m_context.geometry.tickWidth;
        const int digits = m_context.chart.GetPriceDigits();
        ForEachLevel([&](int k) {
            const double v = Value(m_context, group + k, reference);
            const auto y = v > 0.0 ? Row(m_context, v) : std::nullopt;
            if (!y)
                return;
            char text[64];
            qrn::ClassicSnprintf(text, sizeof text, formats[k], digits, v);
            const CSize size = dc.GetTextExtent(text);
            // With the pane ending at 800 and a text 90 wide, the label spans 706 to 796. The line
            // stops at 703, resumes at 796 and ends at 797.
            const int left = pane.right - size.cx - kPivotLabelGap;
            const int right = left + size.cx;
            const int top = *y - size.cy / 2;
            // When the reference bar's edge reaches the label's column there is no room for a line
            // before the text, so the text is dropped and the line runs unbroken to the pane's
            // end.
            const bool labelled = x0 < left;
            dc.MoveTo(static_cast<int>(x0), *y);
            if (labelled) {
                dc.LineTo(left - kLineGap, *y);
                dc.MoveTo(right, *y);
            }
            dc.LineTo(pane.right - kLineGap, *y);
            // The label takes its level's pen colour; the colour in force before the loop is put
            // back after it.
            dc.SetTextColor((m_prefs.*kLevels[k].pen).lopnColor);
            if (labelled)
                dc.TextOut(left, top, text);
        });
        dc.SetTextColor(oldColor);
        dc.SetBkMode(oldMode);
        // The old font goes back in before the local font is destroyed at the end of the function.
        dc.SelectObject(oldFont);
    }

    PaintContext& m_context;
    const ChartPrefsData& m_prefs;
    long m_bar;
    int m_frame;
    long m_right;  // the right edge of the current bar's slot
    CPen m_pens[kLevelCount];
};

} // namespace

long PivotReferenceSteps(PaintContext& context, int ppSeries, long bar)
{
    // With bar 120 and the newest set PP at bar 117 the result is 3. The scan is linear, so a
    // series without any set PP is read back to bar 0.
    for (long j = bar; j >= 0; --j)
        if (Value(context, ppSeries, j) > 0.0)
            return bar - j;
    // Callers can't tell this from a PP set at bar itself, so they have to test the value they
    // read there.
    return 0;
}

void DrawPivotPoints(PaintContext& context, long currentBar)
{
    // Bar 0 and an empty chart (a negative bar) draw nothing.
    if (currentBar < 1)
        return;
    OverlayScope scope(context);
    PivotDrawer(context, currentBar).Draw();
}

} // namespace painter::overlays
