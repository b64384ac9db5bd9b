// The column of overlay tags at the foot of the price axis.
#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "platform/gdi/ShellColors.h"

namespace painter {

namespace {

constexpr int kHighlightStep = 24;
// The pivot row's overlay number. DrawOverlayTags compares these numbers with the chart's selected
// overlay, so they are identities and do not follow the order of the rows.
constexpr int kPivotIndex = 4;

struct Tag {
    const char* text;
    bool ChartPrefsData::*shown;  // null: the pivot tag
    int overlay;
};

// From the bottom of the column up.
constexpr Tag kTags[] = {
    {"ADV", &ChartPrefsData::BOOL_OVERLAY_SHOW_ADV, 10},  {"AL", &ChartPrefsData::BOOL_OVERLAY_SHOW_ALLIGATOR, 7},
    {"MAC", &ChartPrefsData::BOOL_OVERLAY_SHOW_MAC, 5},   {"TDM", &ChartPrefsData::BOOL_OVERLAY_SHOW_RLGL, 9},
    {"BB", &ChartPrefsData::BOOL_OVERLAY_SHOW_BB, 0},     {"DON", &ChartPrefsData::BOOL_OVERLAY_SHOW_DON, 1},
    {"KLT", &ChartPrefsData::BOOL_OVERLAY_SHOW_KLT, 8},   {"MA", &ChartPrefsData::BOOL_OVERLAY_SHOW_MA, 2},
    {"PVT", nullptr, kPivotIndex},                        {"PSAR", &ChartPrefsData::BOOL_OVERLAY_SHOW_PSAR, 3},
    {"VOLBP", &ChartPrefsData::BOOL_OVERLAY_SHOW_VOLBP, 13}, {"ZZ", &ChartPrefsData::BOOL_OVERLAY_SHOW_ZZ, 6},
    {"RBN", &ChartPrefsData::BOOL_OVERLAY_SHOW_RBN, 11},  {"CNDL", &ChartPrefsData::BOOL_OVERLAY_SHOW_PAT, 12},
};

// Each pivot switch has its own span of time frames, and one match is enough. The weekly switch
// counts on daily and weekly charts only, the monthly one from daily up to monthly. The range
// tests rely on the time frame constants rising with the length of the bar.
bool PivotShown(const ChartPrefsData& p, int frame)
{
    const bool intraday = frame >= 0 && frame <= TIMEFRAME_INTRADAY_LAST;
    return (p.showPivotsIntraday && intraday) ||
           (p.BOOL_OVERLAY_SHOW_PVT_DAILY && frame >= 0 && frame <= TIMEFRAME_DAILY) ||
           (p.BOOL_OVERLAY_SHOW_PVT_WEEKLY && (frame == TIMEFRAME_DAILY || frame == TIMEFRAME_WEEKLY)) ||
           (p.BOOL_OVERLAY_SHOW_PVT_MONTHLY && frame >= TIMEFRAME_DAILY && frame <= TIMEFRAME_MONTHLY);
}

// Ignores the time frame, so it is true whenever PivotShown is. The count made with it is
// therefore never below the number of tags drawn.
bool AnyPivotSwitchOn(const ChartPrefsData& p)
{
    return p.showPivotsIntraday || p.BOOL_OVERLAY_SHOW_PVT_DAILY || p.BOOL_OVERLAY_SHOW_PVT_WEEKLY ||
           p.BOOL_OVERLAY_SHOW_PVT_MONTHLY;
}

bool Shown(const Tag& tag, const ChartPrefsData& p, int frame)
{
    return tag.shown ? p.*tag.shown : PivotShown(p, frame);
}

} // namespace

void DrawOverlayTags(PaintContext& context)
{
    CDC& dc = context.dc;
    const CChart& chart = context.chart;
    const ChartPrefsData& prefs = chart.Prefs();
    const PaintGeometry& g = context.geometry;
    SavedDC saved(dc);
    const COLORREF highlight = gdi::ShadeColor(prefs.COLOR_RULER_BG, kHighlightStep);
    dc.SetTextColor(prefs.COLOR_RULER_FG);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    PaintObjects::PointFont(font, prefs.FONT_RULER_FG, dc);
    dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int h = tm.tmHeight;
    CPen pen;
    PaintObjects::FlatPen(pen, 1, prefs.COLOR_RULER_FG);
    dc.SelectObject(&pen);

    // The fit test counts the pivot tag whenever a pivot switch is on, even on a time frame that shows no pivots.
    const int frame = g.timeFrame;
    int n = 0;
    // Counted before anything is drawn, because the column is shown whole or not at all. With 3
    // tags of height 14 and a bottom of 400 it needs row 358; a pane top of 360 drops it, along
    // with the border line below.
    for (const Tag& tag : kTags)
        n += (tag.shown ? prefs.*tag.shown : AnyPivotSwitchOn(prefs)) ? 1 : 0;
    const CRect& tags = g.overlayTagsRect;
    if (n == 0 || tags.bottom - n * h < g.pricePaneRect.top)
        return;
    int b = tags.bottom;
    for (const Tag& tag : kTags) {
        if (!Shown(tag, prefs, frame))
            continue;
        // Cells grow upward from the bottom: with b at 400 and a height of 14 the first covers 386
        // to 400, the next 372 to 386. A hidden tag leaves b alone, so no gap opens.
        const CRect cell(tags.left, b - h, tags.right, b);
        // The fill comes before the text and lines, which it would otherwise cover.
        dc.FillSolidRect(cell, chart.GetSelectedOverlay() == tag.overlay ? highlight : prefs.COLOR_RULER_BG);
        dc.DrawText(tag.text, cell, DT_CENTER);
        dc.MoveTo(cell.left, cell.top);
        dc.LineTo(cell.right, cell.top);
        dc.MoveTo(cell.left, cell.top);
        dc.LineTo(cell.left, b);
        b = cell.top;
    }
    // Runs the full height of the tag area, beyond the cells drawn, and comes last so that no
    // cell's fill hides it.
    if (prefs.BOOL_CHART_SHOW_BOARDER) {
        dc.MoveTo(tags.left, tags.top);
        dc.LineTo(tags.left, tags.bottom);
    }
}

} // namespace painter
