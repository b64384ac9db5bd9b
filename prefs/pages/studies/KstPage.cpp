// Know Sure Thing: four pairs of average and rate-of-change periods, the
// trigger, the averaging method and the display type. Every period keeps to
// 1 or more, as the calculation needs: a number below 1 puts "1" back with a
// beep, as on every other study page.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

using namespace study;

namespace {

constexpr int kKst = 7;
constexpr int kKstTrigger = 50;

struct KstPair {
    const char* label;
    int averageId;
    const char* averageKey;
    int rocId;
    const char* rocKey;
};

constexpr KstPair kPairs[] = {
    {"MA 1", 1354, "VAL_INDICATOR_KST_PERIOD1", 1358, "VAL_INDICATOR_KST_ROCPERIOD1"},
    {"MA 2", 1355, "VAL_INDICATOR_KST_PERIOD2", 1359, "VAL_INDICATOR_KST_ROCPERIOD2"},
    {"MA 3", 1356, "VAL_INDICATOR_KST_PERIOD3", 1360, "VAL_INDICATOR_KST_ROCPERIOD3"},
    {"MA 4", 1357, "VAL_INDICATOR_KST_OFFSET4", 1361, "VAL_INDICATOR_KST_ROCPERIOD4"},
};

ControlList PairGrid()
{
    ControlList grid = {LabelText("Period"), SameRow(LabelText("Roc Period"))};
    for (const KstPair& pair : kPairs) {
        grid.push_back(LabelText(pair.label));
        grid.push_back(SameRow(IntEdit(pair.averageId, SKey(pair.averageKey), Rule::Period, Drop(kKst))));
        grid.push_back(SameRow(IntEdit(pair.rocId, SKey(pair.rocKey), Rule::Period, Drop(kKst))));
    }
    return grid;
}

} // namespace

ControlList KstPageControls()
{
    ThresholdOptions units;
    units.units = true;
    return Controls({PairGrid(), Period(1364, SKey("VAL_INDICATOR_KST_PERIOD_TRIG"), "Trigger Period", kKstTrigger),
                     Choice(1363, SKey("VAL_INDICATOR_KST_DRAWN_TYPE"), "Type", DisplayItems(), Drop(kKst),
                            ListLoad::Index, true),
                     Choice(1362, SKey("VAL_INDICATOR_KST_TYPE"), "Calculation", AverageItems(), Drop(kKst),
                            ListLoad::Index, true),
                     Pen(1352, 1353, 1325, SKey("LOGPEN_INDICATOR_KST"), "KST"),
                     Pen(1365, 1366, 1326, SKey("LOGPEN_INDICATOR_KST_TRIG"), "Trig."), Thresholds(kKst, units),
                     Arrows(kKst, kKst)});
}

} // namespace prefs
