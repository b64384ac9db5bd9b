// MACD, the price and volume oscillators, TRIX and momentum: a change to
// either line of a group empties the whole group.
#include "tests/prefs/pages/studies/StudyPageCases.h"

namespace prefs::studytest {
namespace {

ControlCase Display(int id, const char* key, const Series& dropped)
{
    // The emptied series is left to the caller because pages differ: MACD passes none for this
    // list, while TRIX and MOM pass their whole group.
    return {id, key, 0, Aspect::Value, 3, "Line", Act::Pick, "Histogram", 0, dropped};
}

PageCases Macd()
{
    // Group(8) is {8, 35, 36, 37, 38, 39}, so typing one MACD period must clear six computed
    // flags.
    const Series group = Group(8);
    const std::string trigger = "LOGPEN_INDICATOR_MACD_TRIG";
    // The trigger pen gets a colour and a style row but no width row, which is why it is spelled
    // out instead of using PenCases: the width lists 1325 and 1178 belong to the BULL and BEAR
    // pens. Row 1080 leaves the trigger switched off, and the rows after it must still load and
    // store in that state.
    return {8, Join({{PeriodCase(1076, "VAL_INDICATOR_PERIOD_MACD1", group),
                      PeriodCase(1077, "VAL_INDICATOR_PERIOD_MACD2", group)},
                     PenCases(1079, 1078, 1325, "LOGPEN_INDICATOR_MACD_BULL"),
                     PenCases(1083, 1082, 1178, "LOGPEN_INDICATOR_MACD_BEAR"),
                     {PeriodCase(1081, "VAL_INDICATOR_PERIOD_MACDT", group),
                      {1080, "BOOL_INDICATOR_SHOW_TRIG_MACD", 0, Aspect::Value, 1, "checked", Act::Click, "", 0, group},
                      {1085, trigger, 0, Aspect::PenColor, RGB(128, 0, 0), "Maroon", Act::Pick, "Red", RGB(255, 0, 0),
                       {}},
                      {1084, trigger, 0, Aspect::PenStyle, PS_DOT, "Dotted", Act::Pick, "Dashed", PS_DASH, {}},
                      Display(1052, "VAL_INDICATOR_STYLE_MACD", {}),
                      {1008, "VAL_INDICATOR_CALC_MACD", 0, Aspect::Value, 9, "Extra Smoothing", Act::Pick, "Standard",
                       0, group},
                      {1086, "BOOL_COLOR_MOVEMENT_MACD", 0, Aspect::Value, 0, "unchecked", Act::Click, "", 1, {}}},
                     ThresholdCases({"MACD", true, {}, {}}), ArrowCases("MACD", group)})};
}

PageCases Ppo()
{
    const Series group = Group(11);
    // Both periods, the PPOT period and the price choice must empty {11, 48}. The threshold spec
    // names no levels and an empty group, so a new level empties nothing here.
    return {11, Join({{PeriodCase(1138, "VAL_INDICATOR_PERIOD_PPO1", group),
                       PeriodCase(1139, "VAL_INDICATOR_PERIOD_PPO2", group)},
                      PenCases(1114, 1115, 1325, "LOGPEN_INDICATOR_PPO"),
                      {PeriodCase(1133, "VAL_INDICATOR_PERIOD_PPOT", group)},
                      PenCases(1131, 1132, 1178, "LOGPEN_INDICATOR_PPOT"),
                      {{1135, "VAL_INDICATOR_COMP_PPO", 0, Aspect::Value, 3, "Close", Act::Pick, "High", 1, group}},
                      ThresholdCases({"PPO", true, {}, {}}), ArrowCases("PPO", group)})};
}

PageCases Pvo()
{
    const Series group = Group(12);
    // Control ids have meaning within one page only: 1135 is a period edit here but the price list
    // in Ppo().
    return {12, Join({{PeriodCase(1134, "VAL_INDICATOR_PERIOD_PVO1", group),
                       PeriodCase(1135, "VAL_INDICATOR_PERIOD_PVO2", group)},
                      PenCases(1113, 1112, 1325, "LOGPEN_INDICATOR_PVO"),
                      {PeriodCase(1133, "VAL_INDICATOR_PERIOD_PVO3", group)},
                      PenCases(1131, 1132, 1178, "LOGPEN_INDICATOR_PVO2"), ThresholdCases({"PVO", true, {}, {}}),
                      ArrowCases("PVO", group)})};
}

PageCases Trix()
{
    const Series group = Group(20);
    // Unlike the same list on the MACD page, picking another style here must empty {20, 46}.
    return {20, Join({{PeriodCase(1130, "VAL_INDICATOR_PERIOD_TRIX", group)},
                      PenCases(1122, 1123, 1325, "LOGPEN_INDICATOR_TRIX"),
                      {PeriodCase(1133, "VAL_INDICATOR_SIGNAL_TRIX", group)},
                      PenCases(1131, 1132, 1178, "LOGPEN_INDICATOR_TRIX2"),
                      {Display(1052, "VAL_INDICATOR_STYLE_TRIX", group)}, ThresholdCases({"TRIX", true, {}, {}}),
                      ArrowCases("TRIX", group)})};
}

PageCases Mom()
{
    const Series group = Group(10);
    // Row 1084 stores 0 just before 1085 is typed into, so the MOMMA period must empty {10, 43}
    // even while its show box is off.
    return {10, Join({{PeriodCase(1083, "VAL_INDICATOR_PERIOD_MOM", group)},
                      PenCases(1081, 1082, 1325, "LOGPEN_INDICATOR_MOM"),
                      PenCases(1087, 1086, 1178, "LOGPEN_INDICATOR_MOMMA"),
                      {{1084, "BOOL_INDICATOR_SHOW_MOMMA", 0, Aspect::Value, 1, "checked", Act::Click, "", 0, group},
                       PeriodCase(1085, "VAL_INDICATOR_PERIOD_MOMMA", group),
                       Display(1052, "VAL_INDICATOR_STYLE_MOM", group)},
                      ThresholdCases({"MOM", true, {}, {}}), ArrowCases("MOM", group)})};
}

TEST_F(StudyPagesTest, SignalLinePagesLoadStoreDropAndRedrawByTheirTables)
{
    // A failure carries the kind and control id from the trace in CheckPage, which tells the five
    // tables apart.
    for (const PageCases& pageCases : {Macd(), Ppo(), Pvo(), Trix(), Mom()})
        CheckPage(pageCases);
}

TEST_F(StudyPagesTest, TriggerFlipsTwiceBackAndRecomputesEachTime)
{
    Open(8);
    // The starting value is read, not seeded, so the test holds whichever way the box starts.
    const auto before = study->m_settings.BOOL_INDICATOR_SHOW_TRIG_MACD;
    for (int click = 0; click < 2; ++click) {
        // Marking again inside the loop is needed: the first click has already cleared the group's
        // flags, and without it the second check would pass even if the second click dropped
        // nothing.
        MarkAllComputed();
        Click(page->Ctl<QCheckBox>(1080));
        EXPECT_EQ(Emptied(), Group(8));
    }
    EXPECT_EQ(study->m_settings.BOOL_INDICATOR_SHOW_TRIG_MACD, before);
}

TEST_F(StudyPagesTest, TheTriggerPenKeepsItsWidth)
{
    Open(8);
    // Both width lists have to be on the page for the test to mean anything; they are the ones
    // Macd() pairs with the BULL and BEAR pens.
    EXPECT_EQ(page->Control(1325) != nullptr && page->Control(1178) != nullptr, true);
    // In a LOGPEN the width is held in x of a point. It is compared with itself before and after,
    // so no particular starting width is assumed.
    const LONG width = study->m_settings.LOGPEN_INDICATOR_MACD_TRIG.lopnWidth.x;
    Choose(page->Ctl<QComboBox>(1325), 4);
    Choose(page->Ctl<QComboBox>(1178), 4);
    EXPECT_EQ(study->m_settings.LOGPEN_INDICATOR_MACD_TRIG.lopnWidth.x, width);
}

} // namespace
} // namespace prefs::studytest
