// The oscillators on a scale that never moves: RSI (fractions 0 to 1), the
// fast and slow stochastics (0 to 100) and Williams' %R (0 to -100).
#include "painter/PaintObjects.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "studies/IndSettings.h"

#include <algorithm>

namespace painter {

namespace {

// Each of these is the first entry of a pair: the top text goes to entry n and the bottom text to
// n + 1. The kScaleEntries table in IndicatorReadout.cpp reads the same pairs by study kind, so a
// number changed here must change there too.
constexpr int kRsiLabels = 14;
constexpr int kFastLabels = 16;
constexpr int kSlowLabels = 18;
constexpr int kWilliamsLabels = 12;
// The series numbers of the two %D lines. The %K lines need none of their own, because the study
// kind serves as their series number.
constexpr unsigned kFastD = 33;
constexpr unsigned kSlowD = 34;


// Rounds to a whole number and adds no per cent sign; ScaleTextsOf appends "%" when the legend
// shows the text.
std::string WholeText(double v)
{
    return FormatText("%0.0f", v);
}

// The two stochastics: %K then %D over 0 to 100.
void DrawStochastic(StudyPane& pane, unsigned kSeries, unsigned dSeries, const LOGPEN& kPen, const LOGPEN& dPen,
                    long first, int labelEntry, const bool show[4], const LOGPEN levelPens[4], const double levels[4])
{
    // Both pens must live until DrawLines returns, since the line list holds only their addresses.
    CPen k, d;
    PaintObjects::StoredPen(k, kPen);
    PaintObjects::StoredPen(d, dPen);
    pane.SetLabels(labelEntry, WholeText(kPercent), labelEntry + 1, WholeText(0.0));
    // The cursor read-out interpolates between these two numbers, so they must match the range the
    // lines are drawn on.
    pane.StoreScale(kPercent, 0.0);
    // The last two arguments are the value at the top edge and the range below it. %D comes second
    // and so lies over %K where they cross.
    pane.DrawLines({{kSeries, &k, first}, {dSeries, &d, first}}, kPercent, kPercent);
    pane.DrawLevels(show, levelPens, levels, nullptr, kScaleUnitLevels, kScaleUnitLevels, kPercent, kPercent);
}

} // namespace

void DrawRSI(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    CPen pen;
    PaintObjects::StoredPen(pen, s.LOGPEN_INDICATOR_RSI);
    // The texts are in per cent while the line, the stored scale and the range stay fractions;
    // IndicatorValueText multiplies an RSI value by 100 itself.
    pane.SetLabels(kRsiLabels, WholeText(kPercent * 1.0), kRsiLabels + 1, WholeText(kPercent * 0.0));
    pane.StoreScale(1.0, 0.0);
    pane.DrawLines({{STUDY_RSI, &pen, s.VAL_INDICATOR_PERIOD_RSI}}, 1.0, 1.0);
    const LevelRule fraction{LevelMapping::Fraction, 1.0, 0};
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_RSI, s.VAL_INDICATOR_LOGPEN_THRESH_RSI, s.VAL_INDICATOR_THRESH_RSI,
                    nullptr, fraction, fraction, 1.0, 1.0);
}

void DrawFastStochastic(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    DrawStochastic(pane, STUDY_FSTO, kFastD, s.LOGPEN_INDICATOR_FSTOPK, s.LOGPEN_INDICATOR_FSTOPD,
                   s.VAL_INDICATOR_PERIOD_FSTO, kFastLabels, s.VAL_INDICATOR_SHOW_THRESH_FSTO,
                   s.VAL_INDICATOR_LOGPEN_THRESH_FSTO, s.VAL_INDICATOR_THRESH_FSTO);
}

void DrawSlowStochastic(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    DrawStochastic(pane, STUDY_SSTO, kSlowD, s.LOGPEN_INDICATOR_SSTOPK, s.LOGPEN_INDICATOR_SSTOPD,
                   s.VAL_INDICATOR_PERIOD_SSTO, kSlowLabels, s.VAL_INDICATOR_SHOW_THRESH_SSTO,
                   s.VAL_INDICATOR_LOGPEN_THRESH_SSTO, s.VAL_INDICATOR_THRESH_SSTO);
}

// The line always lies on 0 (top) to -100; the texts, the display scale and
// the levels read 100 to 0 for the common calculation, 0 to 100 for the updated one.
void DrawWilliamsR(PaintContext& context, long currentBar, CP_IndSettings& settings, CRect window)
{
    StudyPane pane(context, currentBar, settings, window);
    const IndSettingsFields& s = settings.m_settings;
    CPen pen;
    PaintObjects::StoredPen(pen, s.LOGPEN_INDICATOR_PRCR);
    const bool common = s.VAL_INDICATOR_CALC_PRCR == 0;
    // A stored value of -20 lies a fifth of the way down. There the common calculation reads 100 -
    // 0.2 * 100 = 80, and the updated one reads 20.
    const double top = common ? kPercent : 0.0;
    const double bottom = common ? 0.0 : kPercent;
    pane.SetLabels(kWilliamsLabels, WholeText(top), kWilliamsLabels + 1, WholeText(bottom));
    pane.StoreScale(top, bottom);
    // Top 0 and range 100 hold for both calculations, because only the reading of the scale
    // changes, not the stored values.
    pane.DrawLines({{STUDY_WPR, &pen, s.VAL_INDICATOR_PERIOD_PRCR}}, 0.0, kPercent);
    // The levels lie on the scale the texts read: top 100, range 100, or top 0, range -100.
    pane.DrawLevels(s.VAL_INDICATOR_SHOW_THRESH_PRCR, s.VAL_INDICATOR_LOGPEN_THRESH_PRCR, s.VAL_INDICATOR_THRESH_PRCR,
                    nullptr, kScaleUnitLevels, kScaleUnitLevels, top, common ? kPercent : -kPercent);
}

} // namespace painter
