// The drawers of the study kinds in indicator windows. Each draws one study
// into its window's rectangle (clipped to it), writes its scale texts into
// the paint's labels and its display scale into the study, and leaves the
// device context as it found it.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>

class CChart;
class CP_IndSettings;
struct PaintContext;

namespace painter {

using StudyDrawer = void (*)(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);

// Fixed scales.
void DrawRSI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawFastStochastic(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawSlowStochastic(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawWilliamsR(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
// Fraction scales.
void DrawHVOL(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawDMI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawStochRSI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
// Free-scale lines.
void DrawWAD(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawROC(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawPVO(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawPPO(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawATR(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawOBV(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawBandwidth(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawUltimateOscillator(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawMFI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
// Zero-centred scales.
void DrawMACD(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawMomentum(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawCCI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawTRIX(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawCMF(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawPercentB(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawKST(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawGator(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
// Volume, ribbon and the time-of-day profile.
void DrawVolume(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawRibbonStudy(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);
void DrawTimeOfDayProfile(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window);

// The colour of ribbon line k (0 to 7), in even steps from the fast colour
// to the slow one; the last line takes the slow colour itself.
COLORREF RibbonPenColor(int k, COLORREF fast, COLORREF slow);

// The drawer of a study kind 0 to 26; null for any other kind.
StudyDrawer DrawerOfKind(int kind);

// The window legend: readout rows, the value-axis strip with the scale texts
// and the study boxes.
void DrawIndicatorLegend(PaintContext& context, long currentBar, int windowIndex);

// The cursor read-out of the price axis over an indicator window (or its
// legend strip): the selected study's value at the mouse row, in its kind's
// format; empty without a window or a study.
std::string IndicatorCursorLabel(const CChart& chart, CPoint mouse);
// A value in the read-out format of a study kind (" 65.43%", " 0.1234", "1.2 K").
std::string IndicatorValueText(int kind, double value);

} // namespace painter
