// The studies with a second line in their series group: MACD, the price and
// volume oscillators, TRIX and momentum. A handler names the line it changes;
// either id of a group drops the whole group. No threshold level drops a
// series on these pages.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

using namespace study;

namespace {

// Where a study has two numbers, the first stands for its main line and the second for its trigger
// or average. MACD has a single number here, so its trigger controls name the main series.
constexpr int kMacd = 8;
constexpr int kMom = 10;
constexpr int kMomAverage = 43;
constexpr int kPpo = 11;
constexpr int kPpoTrigger = 48;
constexpr int kPvo = 12;
constexpr int kPvoTrigger = 47;
constexpr int kTrix = 20;
constexpr int kTrixTrigger = 46;

// Makes a period box without a label that joins the row of the control before it, so it cannot be
// the first entry of a row. The period rule applies as it does to labelled periods.
ControlSpec PeriodEdit(int id, const char* key, int series)
{
    return SameRow(IntEdit(id, SKey(key), Rule::Period, Drop(series)));
}

} // namespace

ControlList MacdPageControls()
{
    // One pen setting edited by two controls, colour and style. They are placed by hand instead of
    // through Pen so that the switch showing the trigger can lead their row.
    const FieldRef trigger = SKey("LOGPEN_INDICATOR_MACD_TRIG");
    // The display style has an empty drop list, while the calculation drops the series: the first
    // changes how the values are drawn, the second the values themselves.
    return Controls({{LabelText("EMA Periods"), PeriodEdit(1076, "VAL_INDICATOR_PERIOD_MACD1", kMacd),
                      PeriodEdit(1077, "VAL_INDICATOR_PERIOD_MACD2", kMacd)},
                     Pen(1079, 1078, 1325, SKey("LOGPEN_INDICATOR_MACD_BULL"), "Bull"),
                     Pen(1083, 1082, 1178, SKey("LOGPEN_INDICATOR_MACD_BEAR"), "Bear"),
                     Period(1081, SKey("VAL_INDICATOR_PERIOD_MACDT"), "Trigger Period", kMacd),
                     {Flip(1080, SKey("BOOL_INDICATOR_SHOW_TRIG_MACD"), "Trigger", Drop(kMacd)),
                      SameRow(PenColorCombo(1085, trigger)), SameRow(PenStyleCombo(1084, trigger))},
                     Choice(1052, SKey("VAL_INDICATOR_STYLE_MACD"), "Display as", DisplayItems(), {},
                            ListLoad::NonZeroIsSecond),
                     Choice(1008, SKey("VAL_INDICATOR_CALC_MACD"), "Calculation", {"Standard", "Extra Smoothing"},
                            Drop(kMacd), ListLoad::NonZeroIsSecond, true),
                     Thresholds(kMacd, UnitThresholds()), Arrows(kMacd, kMacd),
                     {Check(1086, SKey("BOOL_COLOR_MOVEMENT_MACD"), "Color in direction of movement")}});
}

// The two PPO periods and the price list name the main line, 11; the trigger period and the arrows
// name the trigger, 48.
ControlList PpoPageControls()
{
    return Controls({{LabelText("PPO Periods"), PeriodEdit(1138, "VAL_INDICATOR_PERIOD_PPO1", kPpo),
                      PeriodEdit(1139, "VAL_INDICATOR_PERIOD_PPO2", kPpo)},
                     Pen(1114, 1115, 1325, SKey("LOGPEN_INDICATOR_PPO"), "PPO"),
                     Period(1133, SKey("VAL_INDICATOR_PERIOD_PPOT"), "Trigger Period", kPpoTrigger),
                     Pen(1131, 1132, 1178, SKey("LOGPEN_INDICATOR_PPOT"), "Trig"),
                     Choice(1135, SKey("VAL_INDICATOR_COMP_PPO"), "Build With", PriceItems(), Drop(kPpo),
                            ListLoad::Index, true),
                     Thresholds(kPpo, UnitThresholds()), Arrows(kPpo, kPpoTrigger)});
}

// Ids are unique only within a page: 1135 is the second period here but the price list on the PPO
// page, so a control must be looked up on its own page.
ControlList PvoPageControls()
{
    return Controls({{LabelText("PVO Periods"), PeriodEdit(1134, "VAL_INDICATOR_PERIOD_PVO1", kPvo),
                      PeriodEdit(1135, "VAL_INDICATOR_PERIOD_PVO2", kPvo)},
                     Pen(1113, 1112, 1325, SKey("LOGPEN_INDICATOR_PVO"), "PVO"),
                     Period(1133, SKey("VAL_INDICATOR_PERIOD_PVO3"), "Trigger Period", kPvoTrigger),
                     Pen(1131, 1132, 1178, SKey("LOGPEN_INDICATOR_PVO2"), "Trig"), Thresholds(kPvo, UnitThresholds()),
                     Arrows(kPvo, kPvoTrigger)});
}

// Unlike the MACD page, changing the display style here drops the series. The arrows are tied to
// the trigger line, 46, while their settings are those of kind 20.
ControlList TrixPageControls()
{
    return Controls({Period(1130, SKey("VAL_INDICATOR_PERIOD_TRIX"), "TRIX Period", kTrix),
                     Pen(1122, 1123, 1325, SKey("LOGPEN_INDICATOR_TRIX"), "TRIX"),
                     Period(1133, SKey("VAL_INDICATOR_SIGNAL_TRIX"), "Trigger Period", kTrixTrigger),
                     Pen(1131, 1132, 1178, SKey("LOGPEN_INDICATOR_TRIX2"), "Trig"),
                     Choice(1052, SKey("VAL_INDICATOR_STYLE_TRIX"), "Display as", DisplayItems(), Drop(kTrix),
                            ListLoad::NonZeroIsSecond),
                     Thresholds(kTrix, UnitThresholds()), Arrows(kTrix, kTrixTrigger)});
}

// The arrows name the main line here, not the average.
ControlList MomPageControls()
{
    return Controls({Period(1083, SKey("VAL_INDICATOR_PERIOD_MOM"), "MOM Period", kMom),
                     Pen(1081, 1082, 1325, SKey("LOGPEN_INDICATOR_MOM"), "MOM"),
                     Pen(1087, 1086, 1178, SKey("LOGPEN_INDICATOR_MOMMA"), "MA"),
                     {Flip(1084, SKey("BOOL_INDICATOR_SHOW_MOMMA"), "Show MOMMA with Period", Drop(kMomAverage)),
                      PeriodEdit(1085, "VAL_INDICATOR_PERIOD_MOMMA", kMom)},
                     Choice(1052, SKey("VAL_INDICATOR_STYLE_MOM"), "Display as", DisplayItems(), Drop(kMom),
                            ListLoad::NonZeroIsSecond),
                     Thresholds(kMom, UnitThresholds()), Arrows(kMom, kMom)});
}

} // namespace prefs
