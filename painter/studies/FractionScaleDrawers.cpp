// The studies kept as fractions and shown in per cent: historic volatility,
// the directional movement index and the Stochastic RSI, on 0 to 1 or on the
// range of the values in view.
#include "painter/PaintObjects.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "studies/IndSettings.h"

#include <algorithm>

namespace painter {

namespace {

// First entries of the top and bottom text pairs, matched by the rows for these kinds in
// kScaleEntries.
constexpr int kDmiLabels = 4;
constexpr int kHvolLabels = 6;
constexpr int kSrsiLabels = 20;
// Series numbers of the three lines; the readout row reads the same 40, 41 and 42.
constexpr unsigned kDmPlus = 40;
constexpr unsigned kDmMinus = 41;
constexpr unsigned kAdx = 42;
constexpr double kSrsiTopStart = 0.0;
constexpr double kSrsiBottomStart = 10000.0;


// The scale a drawer ends up with. The defaults are the fixed scale of 0 to 1, which FinishScale
// leaves alone unless a relative scale has a counted bar.
struct Scale {
    double top = 1.0;
    double bottom = 0.0;
    bool drawn = true;  // false: a free scale with no bar to count (nothing but the empty texts)
};

// Texts in whole per cents; with no counted bar, empty texts over 1 to 0.
Scale FinishScale(StudyPane& pane, const ValueRange& range, bool relative, int labelEntry)
{
    Scale scale;
    if (relative) {
        // With nothing counted, range.max and range.min describe no bar, so they are not used. The
        // scale is still stored, which keeps the cursor read-out from working on the one left by
        // an earlier draw.
        if (!range.counted) {
            scale.drawn = false;
            pane.SetLabels(labelEntry, std::string(), labelEntry + 1, std::string());
            pane.StoreScale(scale.top, scale.bottom);
            return scale;
        }
        scale.top = range.max;
        scale.bottom = range.min;
    }
    // Values of 0.2 to 0.8 in view give the texts "80" and "20"; the stored scale stays 0.8 to
    // 0.2.
    pane.SetLabels(labelEntry, FormatText("%0.0f", kPercent * scale.top), labelEntry + 1,
                   FormatText("%0.0f", kPercent * scale.bottom));
    pane.StoreScale(scale.top, scale.bottom);
    return scale;
}

} // namespace

void DrawHVOL(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    CPen pen;
    PaintObjects::StoredPen(pen, s.LOGPEN_INDICATOR_HVOL);
    const long first = s.VAL_INDICATOR_PERIOD_HVOL;
    const bool relative = s.BOOL_INDICATOR_RELATIVE_HVOL;
    // The fixed scale needs no scan: FinishScale ignores the range when relative is false, so an
    // empty one will do.
    const ValueRange range = relative ? pane.ScanRange(first, {STUDY_HVOL}) : ValueRange{};
    const Scale scale = FinishScale(pane, range, relative, kHvolLabels);
    if (!scale.drawn)
        return;
    // The difference is 0 when the values in view are all equal, so it passes through
    // PositiveRange before lines and levels are scaled by it.
    const double r = PositiveRange(scale.top - scale.bottom);
    pane.DrawLines({{STUDY_HVOL, &pen, first}}, scale.top, r);
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_HVOL, s.VAL_INDICATOR_LOGPEN_THRESH_HVOL, s.VAL_INDICATOR_THRESH_HVOL,
                    nullptr, kFractionLevels, kFractionLevels, scale.top, r);
}

void DrawDMI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    CPen adx, plus, minus;
    PaintObjects::StoredPen(adx, s.LOGPEN_INDICATOR_DMI);
    PaintObjects::StoredPen(plus, s.LOGPEN_INDICATOR_DMP);
    PaintObjects::StoredPen(minus, s.LOGPEN_INDICATOR_DMN);
    // The lines start at the longer of the two periods: 14 and 20 give 20. The scan uses the same
    // start, so bars that are not drawn do not stretch the scale.
    const long first = std::max(s.VAL_INDICATOR_PERIOD_DMI, s.VAL_INDICATOR_PERIOD_DMIADX);
    const bool relative = s.BOOL_INDICATOR_RELATIVE_DMI;
    // All three lines share one scale, so the scan takes in all three series.
    const ValueRange range = relative ? pane.ScanRange(first, {kAdx, kDmPlus, kDmMinus}) : ValueRange{};
    const Scale scale = FinishScale(pane, range, relative, kDmiLabels);
    if (!scale.drawn)
        return;
    const double r = PositiveRange(scale.top - scale.bottom);
    // Where the lines cross, DM- lies over DM+, which lies over the ADX line.
    pane.DrawLines({{kAdx, &adx, first}, {kDmPlus, &plus, first}, {kDmMinus, &minus, first}}, scale.top, r);
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_DMI, s.VAL_INDICATOR_LOGPEN_THRESH_DMI, s.VAL_INDICATOR_THRESH_DMI,
                    nullptr, kFractionLevels, kFractionLevels, scale.top, r);
}

void DrawStochRSI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    // Both settings are put on the pane before ScanRange and DrawLines, so that the scan and the
    // drawing work with the same RSI.
    pane.rsiPeriod = s.VAL_INDICATOR_PERIOD_SRSI_RSI;
    pane.rsiSmoothing = s.VAL_INDICATOR_CALC_SRSI;
    CPen pen;
    PaintObjects::StoredPen(pen, s.LOGPEN_INDICATOR_SRSI);
    const long first = std::max(s.VAL_INDICATOR_PERIOD_SRSI, s.VAL_INDICATOR_PERIOD_SRSI_RSI);
    ValueRange range = pane.ScanRange(first, {STUDY_SRSI});
    // The top never lies below 0 nor the bottom above 10000.
    range.max = std::max(range.max, kSrsiTopStart);
    // These limits leave ordinary fractions alone: 0.2 to 0.8 stays as it is. With no counted bar
    // they do alter the range, but FinishScale returns before reading it.
    range.min = std::min(range.min, kSrsiBottomStart);
    // The relative flag is fixed at true: this study has no setting for a 0 to 1 scale.
    const Scale scale = FinishScale(pane, range, true, kSrsiLabels);
    if (!scale.drawn)
        return;
    const double r = PositiveRange(scale.top - scale.bottom);
    pane.DrawLines({{STUDY_SRSI, &pen, first}}, scale.top, r);
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_SRSI, s.VAL_INDICATOR_LOGPEN_THRESH_SRSI, s.VAL_INDICATOR_THRESH_SRSI,
                    nullptr, kFractionLevels, kFractionLevels, scale.top, r);
}

} // namespace painter
