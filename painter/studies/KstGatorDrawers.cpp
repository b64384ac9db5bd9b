// The Know Sure Thing (a line on the range in view, or a histogram on the
// zero-centred scale, with its trigger line; texts read ten times the values)
// and the Gator Oscillator (two histograms back to back on the zero row).
#include "painter/PaintObjects.h"
#include "painter/studies/HistogramBar.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "painter/studies/ZeroScale.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <cmath>

namespace painter {

namespace {

constexpr int kKstLabels = 43;
constexpr int kGatorLabels = 41;
// Series number under which pane.Value finds the trigger line, used in the same place as
// STUDY_KST.
constexpr unsigned kKstTrigger = 50;
constexpr unsigned kGatorLower = 49;
constexpr double kKstTextFactor = 10.0;


// Paints in layers: the bars from the newest to the oldest, then the trigger line over them, then
// the levels. All three use the one zero-centred scale started here, whose peak is scanned from
// STUDY_KST alone.
void DrawKstHistogram(StudyPane& pane, const IndSettingsFields& s, CPen& study, CPen& trigger, long first)
{
    const ZeroScale z = ZeroScale::Start(pane, pane.ScanPeak(first, STUDY_KST, 0), kKstLabels, "%0.0f", "(%0.0f)",
                                         kKstTextFactor);
    HistogramBars bars(pane.dc);
    // Bar rows carry the zero row's extra 1; the trigger's rows do not.
    const int zeroRow = z.ZeroRow();
    // The walk stops at whichever comes first going back, the pane's own end or the bar after
    // first. With first at 30 and a pane end of 12, bar 31 is the oldest one drawn.
    for (long b = pane.currentBar; b >= std::max(pane.WalkEnd(1), first + 1); --b) {
        // Bars whose position has no usable row are skipped one by one, and the walk goes on to
        // older bars.
        const auto row = ZeroScale::Trunc(z.Y(pane.Value(STUDY_KST, b)) + 1.0);
        if (!row)
            continue;
        const long x = pane.SlotRight(b);
        // A bar ending on the zero row would have no height, so it is marked by a stroke in the
        // study's pen instead of a filled bar.
        if (*row == zeroRow)
            ZeroStroke(pane.dc, study, x, pane.T, zeroRow);
        else
            bars.Draw(static_cast<int>(x - pane.T), static_cast<int>(x), zeroRow, *row, s.LOGPEN_INDICATOR_KST.lopnColor);
    }
    SegmentChain chain(pane.dc, trigger);
    // Here the trigger starts at its own period and not at first, unlike in DrawKstLine, where
    // both lines start at first.
    const long triggerFirst = s.VAL_INDICATOR_KST_PERIOD_TRIG;
    // Each segment also reads bar b - 1, hence the extra 1 in the bound: with a period of 9 the
    // oldest segment joins bars 9 and 10.
    for (long b = pane.currentBar; b >= std::max(pane.WalkEnd(1), triggerFirst + 1); --b) {
        const long x = pane.SlotRight(b);
        chain.Add(x - pane.T, ZeroScale::Trunc(z.Y(pane.Value(kKstTrigger, b - 1))), x,
                  ZeroScale::Trunc(z.Y(pane.Value(kKstTrigger, b))));
    }
    chain.Flush();
    // The range passed is twice the top, so the bottom is the top's negative and zero lies in the
    // middle. With a top of 2, a value level of 5 is placed on a scale from 20 to -20, three
    // eighths of the way down, which is where the series value 0.5 belongs.
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_KST, s.VAL_INDICATOR_LOGPEN_THRESH_KST, s.VAL_INDICATOR_THRESH_KST,
                    s.VAL_INDICATOR_PorV_THRESH_KST, kPeakPercent, LevelRule{LevelMapping::Value, kKstTextFactor, 2},
                    z.e, 2.0 * z.e);
}

void DrawKstLine(StudyPane& pane, const IndSettingsFields& s, CPen& study, CPen& trigger, long first)
{
    // The trigger is not scanned, so it has no influence on the scale it is drawn on.
    const ValueRange range = pane.ScanRange(first, {STUDY_KST});
    // With no value counted, max and min mean nothing: the two texts are blanked, a neutral scale
    // of 1 to 0 is stored and no line or level is drawn.
    if (!range.counted) {
        pane.SetLabels(kKstLabels, std::string(), kKstLabels + 1, std::string());
        pane.StoreScale(1.0, 0.0);
        return;
    }
    // The factor of ten goes into the texts but not into the stored scale: a maximum of 1.234
    // reads "12.34", while StoreScale receives 1.234.
    pane.SetLabels(kKstLabels, FormatText("%0.2f", kKstTextFactor * range.max), kKstLabels + 1,
                   FormatText("%0.2f", kKstTextFactor * range.min));
    pane.StoreScale(range.max, range.min);
    // Equal values in view make the difference 0, which MapLevel refuses as a scale range; hence
    // the pass through PositiveRange.
    const double r = PositiveRange(range.max - range.min);
    pane.DrawLines({{STUDY_KST, &study, first}, {kKstTrigger, &trigger, first}}, range.max, r);
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_KST, s.VAL_INDICATOR_LOGPEN_THRESH_KST, s.VAL_INDICATOR_THRESH_KST,
                    s.VAL_INDICATOR_PorV_THRESH_KST, kPeakPercent, LevelRule{LevelMapping::Value, kKstTextFactor, 2},
                    range.max, r);
}

} // namespace

void DrawKST(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    CPen study, trigger;
    PaintObjects::StoredPen(study, s.LOGPEN_INDICATOR_KST);
    PaintObjects::StoredPen(trigger, s.LOGPEN_INDICATOR_KST_TRIG);
    // The largest of the eight settings decides where drawing starts. If that is 30, the
    // histogram's oldest possible bar is 31, however short the other periods are.
    const long first = std::max({s.VAL_INDICATOR_KST_ROCPERIOD1, s.VAL_INDICATOR_KST_ROCPERIOD2,
                                 s.VAL_INDICATOR_KST_ROCPERIOD3, s.VAL_INDICATOR_KST_ROCPERIOD4,
                                 s.VAL_INDICATOR_KST_PERIOD1, s.VAL_INDICATOR_KST_PERIOD2, s.VAL_INDICATOR_KST_PERIOD3,
                                 s.VAL_INDICATOR_KST_OFFSET4});
    // Type 0 is the histogram; any other stored value falls through to the line form.
    if (s.VAL_INDICATOR_KST_DRAWN_TYPE == 0)
        DrawKstHistogram(pane, s, study, trigger, first);
    else
        DrawKstLine(pane, s, study, trigger, first);
}

void DrawGator(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    CPen up, down;
    PaintObjects::StoredPen(up, s.LOGPEN_INDICATOR_GTRUP);
    PaintObjects::StoredPen(down, s.LOGPEN_INDICATOR_GTRDOWN);
    const long first = std::max({s.VAL_INDICATOR_GTR_PERIOD_JAWS, s.VAL_INDICATOR_GTR_PERIOD_TEETH,
                                 s.VAL_INDICATOR_GTR_PERIOD_LIPS, s.VAL_INDICATOR_GTR_OFFSET_JAWS,
                                 s.VAL_INDICATOR_GTR_OFFSET_TEETH, s.VAL_INDICATOR_GTR_OFFSET_LIPS});
    // One peak is taken over both series, so the two histograms share a scale and their heights
    // can be compared.
    const double peak = std::max(pane.ScanPeak(first, STUDY_GTR, 0), pane.ScanPeak(first, kGatorLower, 0));
    const ZeroScale z = ZeroScale::Start(pane, peak, kGatorLabels, "%0.4f", "(%0.4f)");
    const int zeroRow = z.ZeroRow();
    const COLORREF upColor = s.LOGPEN_INDICATOR_GTRUP.lopnColor;
    const COLORREF downColor = s.LOGPEN_INDICATOR_GTRDOWN.lopnColor;
    HistogramBars bars(context.dc);
    // The bound stays one above first because the growth tests below read bar b - 1 as well.
    for (long b = currentBar; b >= std::max(pane.WalkEnd(1), first + 1); --b) {
        const long x = pane.SlotRight(b);
        const int left = static_cast<int>(x - pane.T);
        // Growth is strict: equal values take the down colour.
        const double upper = pane.Value(STUDY_GTR, b);
        const bool upperGrew = upper > pane.Value(STUDY_GTR, b - 1);
        const double yu = z.Y(upper) + 1.0;
        if (const auto row = ZeroScale::Trunc(yu)) {
            // The tests for upper and lower bars are complementary, <= here and > below, so a
            // position passes for one series or the other and neither histogram strays into the
            // other's half.
            if (*row == zeroRow)
                ZeroStroke(context.dc, upperGrew ? up : down, x, pane.T, zeroRow);
            else if (yu <= z.y0)
                bars.Draw(left, static_cast<int>(x), zeroRow, *row, upperGrew ? upColor : downColor);
        }
        const double lower = pane.Value(kGatorLower, b);
        // The lower histogram grows downwards, so growth means a smaller value: going from -0.2 to
        // -0.3 takes the up colour, and equal values take the down colour.
        const bool lowerGrew = lower < pane.Value(kGatorLower, b - 1);
        const double yl = z.Y(lower) + 1.0;
        if (const auto row = ZeroScale::Trunc(yl)) {
            // When both series end on the zero row, this stroke is painted second at the same
            // place, so the lower series' colour is the one that shows.
            if (*row == zeroRow)
                ZeroStroke(context.dc, lowerGrew ? up : down, x, pane.T, zeroRow);
            else if (yl > z.y0)
                bars.Draw(left, static_cast<int>(x), zeroRow, *row, lowerGrew ? upColor : downColor);
        }
    }
    // Percentage levels count from the middle row here and not from the peak as in the KST: 25 is
    // placed at (100 - 25) / 200, three eighths of the way down, whatever the values in view.
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_GTR, s.VAL_INDICATOR_LOGPEN_THRESH_GTR, s.VAL_INDICATOR_THRESH_GTR,
                    s.VAL_INDICATOR_PorV_THRESH_GTR, LevelRule{LevelMapping::CentredPercent, 1.0, 0},
                    LevelRule{LevelMapping::Value, 1.0, 2}, z.e, 2.0 * z.e);
}

} // namespace painter
