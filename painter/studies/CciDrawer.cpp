// The Commodity Channel Index on its fixed scale of +300 to -300: a
// histogram, a line, or the W-CCI form (up and down bars with the line over them).
#include "painter/PaintObjects.h"
#include "painter/studies/HistogramBar.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "painter/studies/ZeroScale.h"
#include "studies/IndSettings.h"

#include <algorithm>

namespace painter {

namespace {

// Draws the index in its pane, mapping values to pixel rows through one local function that the
// bars and the line share. The type setting picks histogram or line, and turning the standard
// display off draws both, bars first so that the line stays on top. The threshold levels follow,
// on the same top and range.
constexpr int kCciLabels = 2;
constexpr double kTop = 300.0;
constexpr double kRange = 600.0;

} // namespace

void DrawCCI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    CPen pen;
    PaintObjects::StoredPen(pen, s.LOGPEN_INDICATOR_CCI);
    pane.SetLabels(kCciLabels, FormatText("%0.0f", kTop), kCciLabels + 1, FormatText("(%0.0f)", kTop));
    pane.StoreScale(kTop, -kTop);

    // One row lower than the general mapping; the zero row is the row of 0.
    const double top = window.top;
    const int h = pane.H;
    // With h = 120 and top = 50, a value of 100 lands on 91 and 0 on 111.
    auto y = [&](double v) { return (kTop - v) * h / kRange + top + 1.0; };
    const double y0 = h / 2.0 + top + 1.0;
    const auto zeroRow = ZeroScale::Trunc(y0).value_or(window.top);
    const bool standard = s.BOOL_INDICATOR_DISPAS_CCI;
    // With a period of 14 the walk stops at bar 15 at the earliest; the line also reads the bar
    // before it.
    const long end = std::max(pane.WalkEnd(1), static_cast<long>(s.VAL_INDICATOR_PERIOD_CCI) + 1);
    if (s.VAL_INDICATOR_TYPE_CCI == 0 || !standard) {
        HistogramBars bars(context.dc);
        const COLORREF line = s.LOGPEN_INDICATOR_CCI.lopnColor;
        for (long b = currentBar; b >= end; --b) {
            const double yb = y(pane.Value(STUDY_CCI, b));
            const auto row = ZeroScale::Trunc(yb);
            if (!row)
                continue;
            const long x = pane.SlotRight(b);
            // A bar ending on the zero row would have no height, so a flat stroke across its slot
            // stands for it.
            if (*row == zeroRow) {
                CPen* old = context.dc.SelectObject(&pen);
                context.dc.MoveTo(static_cast<int>(x - pane.T), zeroRow);
                context.dc.LineTo(static_cast<int>(x), zeroRow);
                context.dc.SelectObject(old);
            } else {
                // Rows grow downward, so yb > y0 means a value below zero.
                const COLORREF fill = standard ? line : yb > y0 ? s.COLOR_INDICATOR_WCCI_Down : s.COLOR_INDICATOR_WCCI_UP;
                bars.Draw(static_cast<int>(x - pane.T), static_cast<int>(x), *row, zeroRow, fill);
            }
        }
    }
    if (s.VAL_INDICATOR_TYPE_CCI != 0 || !standard) {
        SegmentChain chain(context.dc, pen);
        // Each pass joins a bar to the one before it, working from the newest bar back.
        for (long b = currentBar; b >= end; --b)
            chain.Add(pane.Centre(b - 1), ZeroScale::Trunc(y(pane.Value(STUDY_CCI, b - 1))), pane.Centre(b),
                      ZeroScale::Trunc(y(pane.Value(STUDY_CCI, b))));
    }
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_CCI, s.VAL_INDICATOR_LOGPEN_THRESH_CCI, s.VAL_INDICATOR_THRESH_CCI,
                    s.VAL_INDICATOR_PorV_THRESH_CCI, LevelRule{LevelMapping::CentredPercent, 1.0, 0},
                    LevelRule{LevelMapping::Value, 1.0, 2}, kTop, kRange);
}

} // namespace painter
