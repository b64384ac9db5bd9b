// Directional movement, the gator oscillator and the rate of change. On the
// directional movement page threshold 1 is also the trend-strength level, so
// changing it drops the series; the gator's shifts keep to 1 or more like its
// periods.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

using namespace study;

namespace {

// Positions in the study table, used both for key suffixes and as the series to drop.
constexpr int kDmi = 4;
constexpr int kGtr = 5;
constexpr int kRoc = 15;

struct GatorLine {
    const char* label;
    int periodId;
    const char* periodKey;
    int shiftId;
    const char* shiftKey;
};

// The three lines belong to one kind, so a key made from prefix and suffix could not tell them
// apart; each key is written in full. Ids run in step, a shift being its period's id plus 3: Jaws
// 1331 and 1334.
constexpr GatorLine kGatorLines[] = {
    {"Jaws", 1331, "VAL_INDICATOR_GTR_PERIOD_JAWS", 1334, "VAL_INDICATOR_GTR_OFFSET_JAWS"},
    {"Teeth", 1332, "VAL_INDICATOR_GTR_PERIOD_TEETH", 1335, "VAL_INDICATOR_GTR_OFFSET_TEETH"},
    {"Lips", 1333, "VAL_INDICATOR_GTR_PERIOD_LIPS", 1336, "VAL_INDICATOR_GTR_OFFSET_LIPS"},
};

// Lays out a heading row and then one row per line: label, period, shift. The two edits have to
// follow their label directly, because SameRow attaches them to whatever precedes them.
ControlList GatorGrid()
{
    ControlList grid = {LabelText("Period"), SameRow(LabelText("Shift"))};
    for (const GatorLine& line : kGatorLines) {
        grid.push_back(LabelText(line.label));
        grid.push_back(SameRow(IntEdit(line.periodId, SKey(line.periodKey), Rule::Period, Drop(kGtr))));
        // Rule::Period is applied to the shift as well, and a changed shift drops the gator's
        // series just as a changed period does.
        grid.push_back(SameRow(IntEdit(line.shiftId, SKey(line.shiftKey), Rule::Period, Drop(kGtr))));
    }
    return grid;
}

} // namespace

ControlList DmiPageControls()
{
    ThresholdOptions levels;
    levels.percent = true;
    // Only level 1 carries the drop; levels 2 to 4 get an empty effect from Thresholds.
    levels.dropLevels = {1};
    levels.series = kDmi;
    // The relative scaling box has no effect passed and so drops nothing, while the three boxes at
    // the end, for trend strength, extreme point and turning point, each drop the series. A new
    // box that alters the calculated values needs Drop passed explicitly, as the default effect is
    // empty.
    return Controls({Period(1071, KindKey("VAL_INDICATOR_PERIOD_", kDmi), "DMI Period", kDmi),
                     Period(1073, SKey("VAL_INDICATOR_PERIOD_DMIADX"), "ADX Period:", kDmi),
                     Pen(1065, 1064, 1325, KindKey("LOGPEN_INDICATOR_", kDmi), "DMI"),
                     Pen(1063, 1062, 1178, SKey("LOGPEN_INDICATOR_DMP"), "DM+"),
                     Pen(1061, 1060, 1179, SKey("LOGPEN_INDICATOR_DMN"), "DM-"),
                     {Flip(1072, SKey("BOOL_INDICATOR_RELATIVE_DMI"), "Use Relative Scaling")},
                     Thresholds(kDmi, levels), Arrows(kDmi, kDmi), Text("Threshold 1 is used for Trend Strength"),
                     {Flip(1469, SKey("BOOL_INDICATOR_TREND_DMI"), "Use Trend Strength", Drop(kDmi)),
                      Flip(1069, SKey("BOOL_INDICATOR_XPT_DMI"), "Use Extreme Point Validation", Drop(kDmi)),
                      Flip(1070, SKey("BOOL_INDICATOR_TURNPT_DMI"), "Use Turning Point Validation", Drop(kDmi))}});
}

ControlList GtrPageControls()
{
    // With dropLevels left empty, no threshold level drops the series, and the default series of
    // -1 is never used.
    ThresholdOptions units;
    units.units = true;
    // Both choices are editable combos, which is why ListLoad::Index is written out: the editable
    // argument comes after it. The page has no arrows block.
    return Controls({GatorGrid(),
                     Choice(1337, SKey("VAL_INDICATOR_GTR_TYPE"), "Type", AverageItems(), Drop(kGtr), ListLoad::Index,
                            true),
                     Choice(1338, SKey("VAL_INDICATOR_GTR_DATA"), "Data",
                            {"Open", "High", "Low", "Close", "Mean", "Median", "Mode"}, Drop(kGtr), ListLoad::Index,
                            true),
                     {LabelText("Value Up"), PenColorCombo(1350, SKey("LOGPEN_INDICATOR_GTRUP"))},
                     {LabelText("Value Down"), PenColorCombo(1062, SKey("LOGPEN_INDICATOR_GTRDOWN"))},
                     Thresholds(kGtr, units)});
}

ControlList RocPageControls()
{
    ThresholdOptions units;
    units.units = true;
    // The period is the only control here that drops series 15; the pen and the thresholds leave
    // it in place.
    return Controls({Period(1127, KindKey("VAL_INDICATOR_PERIOD_", kRoc), "ROC Period", kRoc),
                     Pen(1118, 1119, 1325, KindKey("LOGPEN_INDICATOR_", kRoc), "ROC"), Thresholds(kRoc, units)});
}

} // namespace prefs
