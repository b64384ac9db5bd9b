// Volume and on-balance volume. Neither study has an input a page changes,
// so no control drops a series: every change only repaints.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

using namespace study;

namespace {

constexpr int kObv = 13;
constexpr int kVol = 22;
// Names the check box both in the table and in the enable rule of the page's constructor; the two
// have to stay the same id for the rule to follow the box.
constexpr int kAlternate = 1137;

} // namespace

ControlList VolPageControls()
{
    // The colour and style combos of one volume direction share a single pen field, so each
    // reference is made once and given to both.
    const FieldRef up = SKey("LOGPEN_INDICATOR_VOLUP");
    const FieldRef down = SKey("LOGPEN_INDICATOR_VOLDOWN");
    return Controls({{LabelText("Volume"), PenColorCombo(1102, up), PenStyleCombo(1103, up)},
                     {Flip(kAlternate, SKey("BOOL_INDICATOR_SHOW_TWOCOLOR"), "Alternate"),
                      SameRow(PenColorCombo(1105, down)), SameRow(PenStyleCombo(1104, down))},
                     Choice(1135, SKey("VAL_INDICATOR_COMPARE_VOL"), "Compare with",
                            {"Previous period open", "Previous period high", "Previous period low",
                             "Previous period close", "Current period open", "Current period high",
                             "Current period low"},
                            {}),
                     Choice(1052, SKey("VAL_INDICATOR_DISPAS_VOL"), "Display as", {"Histogram", "Line", "Filled Line"},
                            {}),
                     Thresholds(kVol, UnitThresholds())});
}

// The row lookup is dereferenced without a test, which holds because kind 22 lies inside the
// table's range of 0 to 25.
ControlTabPrefsIndicator_VOL::ControlTabPrefsIndicator_VOL(BookSource book)
    : StudyPrefsPage(*StudyPageOfKind(kVol), VolPageControls(), std::move(book))
{
    // The first list is what the rule enables, the last the control it depends on. The 1105 and
    // 1104 combos edit the down pen, so the up pen stays available either way.
    AddEnableRule(EnableRule{{1105, 1104, 1135}, SKey("BOOL_INDICATOR_SHOW_TWOCOLOR"), 0, false, {kAlternate}});
}

ControlList ObvPageControls()
{
    // Takes no period and no arrows: the whole table is one pen row and the threshold rows.
    return Controls({Pen(1116, 1117, 1325, KindKey("LOGPEN_INDICATOR_", kObv), "OBV"), Thresholds(kObv, UnitThresholds())});
}

} // namespace prefs
