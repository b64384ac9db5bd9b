// Paint steps 1, 10 and 16: the indicator windows' backgrounds, their
// studies with legends and separators, and the divider above them.
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/studies/StudyDrawers.h"
#include "studies/IndSettings.h"

#include <vector>

namespace painter {

namespace {

// Has to match the number of drawers listed below: with a larger count the missing entries would
// be null, with a smaller one the table would not compile.
constexpr int kStudyKinds = 27;

// Indexed directly by a study's m_studyId, so the order is fixed: kind 0 reaches DrawATR, 7
// DrawKST and 26 DrawTimeOfDayProfile. Moving an entry would draw existing studies with the wrong
// function.
constexpr StudyDrawer kDrawers[kStudyKinds] = {
    DrawATR,       DrawWAD,          DrawCCI,          DrawCMF,          DrawDMI,
    DrawGator,     DrawHVOL,         DrawKST,          DrawMACD,         DrawMFI,
    DrawMomentum,  DrawPPO,          DrawPVO,          DrawOBV,          DrawWilliamsR,
    DrawROC,       DrawRSI,          DrawStochRSI,     DrawFastStochastic, DrawSlowStochastic,
    DrawTRIX,      DrawUltimateOscillator, DrawVolume, DrawPercentB,     DrawBandwidth,
    DrawRibbonStudy, DrawTimeOfDayProfile,
};

void DrawIndicatorWindow(PaintContext& context, int windowIndex)
{
    CChart& chart = context.chart;
    SavedDC saved(context.dc);
    CRect r;
    if (const IndicatorWindow* window = chart.GetIndicatorWindow(windowIndex)) {
        r = window->m_rect;
        for (int k = 0; k < window->GetIndicatorCount(); ++k) {
            CP_IndSettings* study = window->GetIndicator(k);
            if (!study)
                continue;
            // A kind outside the table gives null here, and the study is skipped while the rest of
            // the window is still painted.
            if (StudyDrawer draw = DrawerOfKind(study->m_studyId))
                draw(context, context.currentBar, *study, r);
        }
        // Comes after the loop, so the legend's text lies over the studies and not under them.
        DrawIndicatorLegend(context, context.currentBar, windowIndex);
    }
    // The window with the highest index gets no separator: of three windows, 0 and 1 have a line
    // along their top row and 2 has none.
    if (windowIndex != chart.GetIndicatorWindowCount() - 1) {
        CPen pen;
        PaintObjects::FlatPen(pen, 1, chart.Prefs().COLOR_RULER_FG);
        context.dc.SelectObject(&pen);
        context.dc.MoveTo(r.left, r.top);
        context.dc.LineTo(r.right, r.top);
    }
}

} // namespace

StudyDrawer DrawerOfKind(int kind)
{
    // Both bounds are tested because kind is signed; -1 and 27 give null, which callers must check
    // before calling.
    return kind >= 0 && kind < kStudyKinds ? kDrawers[kind] : nullptr;
}

void DrawIndicatorWindowBackgrounds(PaintContext& context)
{
    CChart& chart = context.chart;
    if (context.geometry.barCount == 0)
        return;
    const int count = chart.GetIndicatorWindowCount();
    for (int i = 0; i < count; ++i)
        if (const IndicatorWindow* window = chart.GetIndicatorWindow(i))
            context.dc.FillSolidRect(window->m_rect, chart.Prefs().COLOR_CHART_BACKGROUND);
}

void DrawIndicatorWindows(PaintContext& context)
{
    if (context.geometry.barCount == 0)
        return;
    const int count = context.chart.GetIndicatorWindowCount();
    // The studies whose series wait to be computed, computed together before
    // they are drawn.
    std::vector<CP_IndSettings*> studies;
    for (int i = 0; i < count; ++i)
        if (const IndicatorWindow* window = context.chart.GetIndicatorWindow(i))
            for (int k = 0; k < window->GetIndicatorCount(); ++k)
                studies.push_back(window->GetIndicator(k));
    ComputeStudies(context.chart, studies);
    for (int i = 0; i < count; ++i)
        DrawIndicatorWindow(context, i);
}

void DrawIndicatorWindowFrames(PaintContext& context)
{
    if (context.chart.GetIndicatorWindowCount() <= 0)
        return;
    // DrawEdge takes a writable rectangle, so it is given a local copy and the shared geometry is
    // left alone.
    CRect divider = context.geometry.dividerRect;
    // The face is filled first, since filling after DrawEdge would wipe out the raised border.
    context.dc.FillSolidRect(divider, GetSysColor(COLOR_BTNFACE));
    context.dc.DrawEdge(&divider, EDGE_RAISED, BF_RECT);
}

} // namespace painter
