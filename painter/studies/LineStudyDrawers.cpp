// The studies drawn as one or two lines over the range of their values in
// view (accumulation/distribution, rate of change, the volume and price
// oscillators, ATR, OBV, bandwidth) or over a fixed range (the Ultimate
// Oscillator and the money flow index).
#include "foundation/NumberText.h"
#include "painter/PaintObjects.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace painter {

namespace {

constexpr int kWadLabels = 0;
constexpr int kRocLabels = 22;
constexpr int kPvoLabels = 24;
constexpr int kUltLabels = 27;
constexpr int kAtrLabels = 29;
constexpr int kObvLabels = 33;
constexpr int kPpoLabels = 35;
constexpr int kMfiLabels = 39;
constexpr int kBwLabels = 47;
// Series numbers for pane.Value, like the STUDY_ ones; this and the next two name the second line
// of their study.
constexpr unsigned kAdma = 44;
constexpr unsigned kPvoSignal = 47;
constexpr unsigned kPpoSignal = 48;
constexpr double kBandwidthFactor = 10.0;
constexpr double kRocFactor = 100.0;


std::string TwoDecimals(double v)
{
    return FormatText("%0.2f", v);
}

// Prints the whole part, cut towards zero. The clamp at 9.0e18 stays below the largest 64-bit
// integer, about 9.22e18, because converting a larger double would be undefined; 1e19 is therefore
// shown as 9e18.
std::string Magnitude(double v)
{
    const double whole = std::trunc(v);
    constexpr double kLimit = 9.0e18;
    const auto n = static_cast<std::int64_t>(std::clamp(whole, -kLimit, kLimit));
    return FormatMagnitude(n, true);
}

// One line study: its lines, where its values start, its texts and its levels.
struct LineStudy {
    struct Series {
        unsigned id;
        // Not owned: points into the study's settings, which have to stay alive until
        // DrawLineStudy returns.
        const LOGPEN* pen;
    };
    // At most two lines are drawn, though each one listed here counts towards the scale.
    std::vector<Series> lines;
    // The oldest bar whose value is read for the scale; the lines are given the same start.
    long first = 0;
    int labelEntry = 0;
    // A plain function pointer, so a lambda assigned here cannot capture anything.
    std::string (*text)(double) = TwoDecimals;
    double textFactor = 1.0;  // the texts and the display scale read this many times the values
    bool fixed = false;       // fixed scale fixedTop..fixedBottom, no scale pass
    double fixedTop = 0.0;
    double fixedBottom = 0.0;
    LevelRule percentRule = kPeakPercent;
    LevelRule valueRule = kValueLevels;
    LevelSet levels;
};

// Finds top and bottom, either fixed or by scanning the bars in view, writes the two texts, stores
// the display scale, and then draws the lines and the levels over them. The drawers below differ
// just in the LineStudy they fill in.
void DrawLineStudy(PaintContext& context, long currentBar, CP_IndSettings& settings, const CRect& window,
                   const LineStudy& study)
{
    StudyPane pane(context, currentBar, settings, window);
    double top = study.fixedTop;
    double bottom = study.fixedBottom;
    if (!study.fixed) {
        ValueRange range;
        // The latest of three limits: the pane's end, the first bar with values, and bar 0, which
        // keeps a negative index from being read.
        const long end = std::max({pane.WalkEnd(0), study.first, 0L});
        for (long b = currentBar; b >= end; --b)
            if (pane.CountsForScale(b))
                for (const auto& line : study.lines)
                    range.Add(pane.Value(line.id, b));
        if (!range.counted) {
            // Nothing in view to scale by: empty texts over a neutral scale, and no lines.
            pane.SetLabels(study.labelEntry, std::string(), study.labelEntry + 1, std::string());
            pane.StoreScale(1.0, 0.0);
            return;
        }
        top = range.max;
        bottom = range.min;
    }
    // The texts take two neighbouring entries, the top first: the ATR with entry 29 writes 29 and
    // 30.
    pane.SetLabels(study.labelEntry, study.text(study.textFactor * top), study.labelEntry + 1,
                   study.text(study.textFactor * bottom));
    pane.StoreScale(study.textFactor * top, study.textFactor * bottom);
    // The lines and levels below work with this unscaled range, since the series values themselves
    // are never multiplied by textFactor.
    const double range = PositiveRange(top - bottom);
    // The lines hold pointers to these pens, so the pens must outlive DrawLines and must not move.
    // A fixed array ensures both, where a growing vector could relocate them.
    CPen pens[2];
    std::vector<StudyPane::Line> lines;
    for (size_t i = 0; i < study.lines.size() && i < 2; ++i) {
        PaintObjects::StoredPen(pens[i], *study.lines[i].pen);
        lines.push_back({study.lines[i].id, &pens[i], study.first});
    }
    pane.DrawLines(lines, top, range);
    // Drawn last, so the levels lie over the lines; they get the plain top and range, and any
    // factor comes from the rule.
    pane.DrawLevels(study.levels, study.percentRule, study.valueRule, top, range);
}

} // namespace

// The accumulation/distribution line and its optional average, over the
// range of both in view; its percentage levels lie at a share of the window's height.
void DrawWAD(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    // Handled apart from DrawLineStudy because the average starts later than the line, while a
    // LineStudy has a single first bar for its lines.
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    const bool average = s.BOOL_INDICATOR_SHOW_ADMA;
    const long averageFirst = s.VAL_INDICATOR_PERIOD_ADMA;
    ValueRange range;
    for (long b = currentBar; b >= pane.WalkEnd(0); --b) {
        if (!pane.CountsForScale(b))
            continue;
        range.Add(pane.Value(STUDY_WAD, b));
        // The average widens the range only when it is shown and only past its period: with a
        // period of 20 it counts from bar 21, so its earlier values cannot stretch the scale.
        if (average && b > averageFirst)
            range.Add(pane.Value(kAdma, b));
    }
    // Without a counted value the method blanks both texts and leaves a neutral scale, just as
    // DrawLineStudy does.
    if (!range.counted) {
        pane.SetLabels(kWadLabels, std::string(), kWadLabels + 1, std::string());
        pane.StoreScale(1.0, 0.0);
        return;
    }
    pane.StoreScale(range.max, range.min);
    pane.SetLabels(kWadLabels, TwoDecimals(range.max), kWadLabels + 1, TwoDecimals(range.min));
    const double r = PositiveRange(range.max - range.min);
    CPen line, averagePen;
    PaintObjects::StoredPen(line, s.LOGPEN_INDICATOR_AD);
    PaintObjects::StoredPen(averagePen, s.LOGPEN_INDICATOR_ADMA);
    // The first segment joins bars 1 and 2.
    std::vector<StudyPane::Line> lines{{STUDY_WAD, &line, 1}};
    // Added second, so the average comes after the main line in the list, and it is left out
    // entirely when switched off.
    if (average)
        lines.push_back({kAdma, &averagePen, averageFirst});
    pane.DrawLines(lines, range.max, r);
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_AD, s.VAL_INDICATOR_LOGPEN_THRESH_AD, s.VAL_INDICATOR_THRESH_AD,
                    s.VAL_INDICATOR_PorV_THRESH_AD, LevelRule{LevelMapping::WindowPercent, 1.0, 0}, kValueLevels,
                    range.max, r);
}

void DrawROC(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    study.lines = {{STUDY_ROC, &s.LOGPEN_INDICATOR_ROC}};
    study.first = s.VAL_INDICATOR_PERIOD_ROC;
    study.labelEntry = kRocLabels;
    // Value levels are read as a hundred times the series: a setting of 5 is labelled " 5" and
    // lies at the value 0.05.
    study.valueRule = LevelRule{LevelMapping::Value, kRocFactor, 0};
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_ROC, s.VAL_INDICATOR_LOGPEN_THRESH_ROC, s.VAL_INDICATOR_THRESH_ROC,
                    s.VAL_INDICATOR_PorV_THRESH_ROC};
    DrawLineStudy(context, currentBar, settings, window, study);
}

void DrawPVO(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    study.lines = {{STUDY_PVO, &s.LOGPEN_INDICATOR_PVO}, {kPvoSignal, &s.LOGPEN_INDICATOR_PVO2}};
    // Both lines wait for the longest of the three periods, not for their sum: 12, 26 and 9 give a
    // start at bar 26.
    study.first = std::max({s.VAL_INDICATOR_PERIOD_PVO1, s.VAL_INDICATOR_PERIOD_PVO2, s.VAL_INDICATOR_PERIOD_PVO3});
    study.labelEntry = kPvoLabels;
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_PVO, s.VAL_INDICATOR_LOGPEN_THRESH_PVO, s.VAL_INDICATOR_THRESH_PVO,
                    s.VAL_INDICATOR_PorV_THRESH_PVO};
    DrawLineStudy(context, currentBar, settings, window, study);
}

void DrawPPO(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    study.lines = {{STUDY_PPO, &s.LOGPEN_INDICATOR_PPO}, {kPpoSignal, &s.LOGPEN_INDICATOR_PPOT}};
    // The signal's period enters the maximum too, because the line and its signal share this start
    // and the scale is scanned from it.
    study.first = std::max({s.VAL_INDICATOR_PERIOD_PPO1, s.VAL_INDICATOR_PERIOD_PPO2, s.VAL_INDICATOR_PERIOD_PPOT});
    study.labelEntry = kPpoLabels;
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_PPO, s.VAL_INDICATOR_LOGPEN_THRESH_PPO, s.VAL_INDICATOR_THRESH_PPO,
                    s.VAL_INDICATOR_PorV_THRESH_PPO};
    DrawLineStudy(context, currentBar, settings, window, study);
}

void DrawATR(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    // Relies on the defaults for the texts and both level rules. Percentage levels therefore refer
    // to the peak in view: with values from 4 down to 1, a level of 50 lies at 2.
    study.lines = {{STUDY_ATR, &s.LOGPEN_INDICATOR_ATR}};
    study.first = s.VAL_INDICATOR_PERIOD_ATR;
    study.labelEntry = kAtrLabels;
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_ATR, s.VAL_INDICATOR_LOGPEN_THRESH_ATR, s.VAL_INDICATOR_THRESH_ATR,
                    s.VAL_INDICATOR_PorV_THRESH_ATR};
    DrawLineStudy(context, currentBar, settings, window, study);
}

void DrawOBV(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    study.lines = {{STUDY_OBV, &s.LOGPEN_INDICATOR_OBV}};
    study.first = 1;  // bar 0 is never used
    study.labelEntry = kObvLabels;
    // Whole magnitudes replace the default two decimals, and the value levels below drop their
    // decimals to match.
    study.text = Magnitude;
    study.valueRule = LevelRule{LevelMapping::Value, 1.0, 0};
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_OBV, s.VAL_INDICATOR_LOGPEN_THRESH_OBV, s.VAL_INDICATOR_THRESH_OBV,
                    s.VAL_INDICATOR_PorV_THRESH_OBV};
    DrawLineStudy(context, currentBar, settings, window, study);
}

// The lines lie at the values; the texts, the display scale and the value levels read ten times them.
void DrawBandwidth(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    study.lines = {{STUDY_BW, &s.LOGPEN_INDICATOR_BW}};
    study.first = s.VAL_INDICATOR_BW_PERIOD;
    study.labelEntry = kBwLabels;
    // This factor and the one in valueRule must stay equal, or texts and levels would disagree. At
    // ten, a value of 0.25 reads "2.50" and a level of 2.5 lies on it. Unlike the KST, the stored
    // scale is multiplied as well.
    study.textFactor = kBandwidthFactor;
    study.valueRule = LevelRule{LevelMapping::Value, kBandwidthFactor, 2};
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_BW, s.VAL_INDICATOR_LOGPEN_THRESH_BW, s.VAL_INDICATOR_THRESH_BW,
                    s.VAL_INDICATOR_PorV_THRESH_BW};
    DrawLineStudy(context, currentBar, settings, window, study);
}

void DrawUltimateOscillator(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    constexpr double kTop = 90.0;
    constexpr double kBottom = 10.0;
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    study.lines = {{STUDY_ULT, &s.LOGPEN_INDICATOR_ULT}};
    study.first = std::max({s.VAL_INDICATOR_PERIOD1_ULT, s.VAL_INDICATOR_PERIOD2_ULT, s.VAL_INDICATOR_PERIOD3_ULT});
    study.labelEntry = kUltLabels;
    study.text = [](double v) { return FormatText("%0.0f", v); };
    // A fixed scale skips the scan and with it the exit for an empty view, so the texts "90" and
    // "10" are set even when no bar has a value.
    study.fixed = true;
    study.fixedTop = kTop;
    study.fixedBottom = kBottom;
    // Levels are read on the scale itself, as 100 per cent is not its top: 70 lies at (90 - 70) /
    // 80, a quarter of the way down.
    study.percentRule = kScaleUnitLevels;
    // The member that the ROC, for one, fills from its PorV setting is left at its default here.
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_ULT, s.VAL_INDICATOR_LOGPEN_THRESH_ULT, s.VAL_INDICATOR_THRESH_ULT};
    DrawLineStudy(context, currentBar, settings, window, study);
}

void DrawMFI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    constexpr double kTop = 100.0;
    const IndSettingsFields& s = settings.m_settings;
    LineStudy study;
    study.lines = {{STUDY_MFI, &s.LOGPEN_INDICATOR_MFI}};
    study.first = s.VAL_INDICATOR_PERIOD_MFI;
    study.labelEntry = kMfiLabels;
    study.text = [](double v) { return FormatText("%0.0f", v); };
    // The full span from 100 to 0 is used whatever the values in view, so the line keeps its
    // height when the chart is scrolled.
    study.fixed = true;
    study.fixedTop = kTop;
    study.fixedBottom = 0.0;
    // On this scale a level's number is also its height in per cent: 80 lies a fifth of the way
    // down from the top.
    study.percentRule = kScaleUnitLevels;
    study.levels = {s.VAL_INDICATOR_SHOW_THRESH_MFI, s.VAL_INDICATOR_LOGPEN_THRESH_MFI, s.VAL_INDICATOR_THRESH_MFI};
    DrawLineStudy(context, currentBar, settings, window, study);
}

} // namespace painter
