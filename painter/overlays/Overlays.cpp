// Paint step 8: the overlays of the price pane, over the price bars, in a
// fixed order so that later overlays paint over earlier ones.
#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintSteps.h"
#include "painter/overlays/OverlayDrawers.h"

namespace painter {

void DrawOverlays(PaintContext& context)
{
    using namespace overlays;
    const ChartPrefsData& p = context.chart.Prefs();
    const long bar = context.currentBar;
    // Any one of the four flags is enough here; DrawPivotPoints itself decides by time frame which
    // of them apply. The pivots come first, so every other overlay lies over them.
    if (p.showPivotsIntraday || p.BOOL_OVERLAY_SHOW_PVT_DAILY || p.BOOL_OVERLAY_SHOW_PVT_WEEKLY ||
        p.BOOL_OVERLAY_SHOW_PVT_MONTHLY)
        DrawPivotPoints(context, bar);
    if (p.BOOL_OVERLAY_SHOW_RBN)
        DrawRibbonOverlay(context, bar);
    if (p.BOOL_OVERLAY_SHOW_MA)
        DrawMovingAverages(context, bar);
    if (p.BOOL_OVERLAY_SHOW_BB)
        DrawBollinger(context, bar);
    // The two channels share a master flag, so each needs that flag as well as its own.
    if (p.BOOL_OVERLAY_SHOW_MAC && p.BOOL_OVERLAY_SHOW_MAC_10X8)
        DrawMAC10x8(context, bar);
    if (p.BOOL_OVERLAY_SHOW_MAC && p.BOOL_OVERLAY_SHOW_MAC_3X3)
        DrawMAC3x3(context, bar);
    if (p.BOOL_OVERLAY_SHOW_DON)
        DrawDonchian(context, bar);
    // With rlglForm false the style comes from the settings, so -1 is only a filler.
    if (p.BOOL_OVERLAY_SHOW_PSAR)
        DrawParabolicSAR(context, bar, false, -1);
    // MAX belongs to the moving averages: it stays hidden while they are off, even if its own flag
    // is set.
    if (p.BOOL_OVERLAY_SHOW_MAX && p.BOOL_OVERLAY_SHOW_MA)
        DrawMAX(context, bar);
    if (p.BOOL_OVERLAY_SHOW_ZZ)
        DrawZigZag(context, bar);
    if (p.BOOL_OVERLAY_SHOW_ALLIGATOR)
        DrawAlligator(context, bar);
    if (p.BOOL_OVERLAY_SHOW_KLT)
        DrawKeltner(context, bar);
    if (p.BOOL_OVERLAY_SHOW_RLGL)
        DrawRLGL(context, bar);
    if (p.BOOL_OVERLAY_SHOW_ADV)
        DrawAdvantageLines(context, bar);
    if (p.BOOL_OVERLAY_SHOW_PAT)
        DrawCandlePatterns(context, bar);
}

} // namespace painter
