// Know Sure Thing, accumulation/distribution, money flow, directional
// movement and the gator oscillator.
#include "tests/prefs/pages/studies/StudyPageCases.h"
#include "tests/support/UserDecimals.h"

namespace prefs::studytest {
namespace {

PageCases Kst()
{
    const Series group = Group(7);
    // The rows pair 1354 to 1357 with 1358 to 1361. The fourth of the first run, 1357, writes
    // VAL_INDICATOR_KST_OFFSET4 and not a PERIOD4 setting, but it is checked as a period like the
    // rest. Both lists, including the drawn type, must empty {7, 50}.
    return {7, Join({{PeriodCase(1354, "VAL_INDICATOR_KST_PERIOD1", group),
                      PeriodCase(1358, "VAL_INDICATOR_KST_ROCPERIOD1", group),
                      PeriodCase(1355, "VAL_INDICATOR_KST_PERIOD2", group),
                      PeriodCase(1359, "VAL_INDICATOR_KST_ROCPERIOD2", group),
                      PeriodCase(1356, "VAL_INDICATOR_KST_PERIOD3", group),
                      PeriodCase(1360, "VAL_INDICATOR_KST_ROCPERIOD3", group),
                      PeriodCase(1357, "VAL_INDICATOR_KST_OFFSET4", group),
                      PeriodCase(1361, "VAL_INDICATOR_KST_ROCPERIOD4", group),
                      {1362, "VAL_INDICATOR_KST_TYPE", 0, Aspect::Value, 0, "Simple", Act::Pick, "Exponential", 2, group},
                      {1363, "VAL_INDICATOR_KST_DRAWN_TYPE", 0, Aspect::Value, 0, "Histogram", Act::Pick, "Line", 1,
                       group},
                      PeriodCase(1364, "VAL_INDICATOR_KST_PERIOD_TRIG", group)},
                     PenCases(1352, 1353, 1325, "LOGPEN_INDICATOR_KST"),
                     PenCases(1365, 1366, 1326, "LOGPEN_INDICATOR_KST_TRIG"), ThresholdCases({"KST", true, {}, {}}),
                     ArrowCases("KST", group)})};
}

PageCases Ad()
{
    // These rows are built by hand because ThresholdCases expects a level to be stored as typed,
    // which does not hold on this page when the unit is "%". Just the boxes and colours are
    // covered here; the first row's level and unit are driven by the percent test below.
    std::vector<ControlCase> rows;
    for (int n = 1; n <= 4; ++n) {
        // The box starts at 0 and is clicked on, the reverse of the direction ThresholdCases uses.
        const int e = n - 1;
        // The unit is "Value" (1), so the level shows and stores as typed.
        rows.push_back({1037 + n, "VAL_INDICATOR_SHOW_THRESH_AD", e, Aspect::Value, 0, "unchecked", Act::Click, "", 1,
                        {}});
        rows.push_back({1055 + n, "VAL_INDICATOR_LOGPEN_THRESH_AD", e, Aspect::PenColor, RGB(128, 0, 0), "Maroon",
                        Act::Pick, "Red", RGB(255, 0, 0), {}});
    }
    // Row 1036 leaves its setting at 0, so typing in 1042 must empty series 1 with the ADMA box
    // off. Id 1042 is a period here, next to the level edits that start at 1043.
    return {1, Join({PenCases(1047, 1008, 1177, "LOGPEN_INDICATOR_AD"),
                     PenCases(1014, 1009, 1326, "LOGPEN_INDICATOR_ADMA"),
                     {{1036, "BOOL_INDICATOR_SHOW_ADMA", 0, Aspect::Value, 1, "checked", Act::Click, "", 0, {1}},
                      PeriodCase(1042, "VAL_INDICATOR_PERIOD_ADMA", {1})},
                     rows, ArrowCases("AD", {1})})};
}

PageCases Cmf()
{
    // Picking another style must empty nothing on this page; the period and the arrow list are the
    // rows that empty series 3.
    return {3, Join({{PeriodCase(1140, "VAL_INDICATOR_PERIOD_CMF", {3})},
                     PenCases(1111, 1110, 1325, "LOGPEN_INDICATOR_CMF"),
                     PenCases(1113, 1112, 1178, "LOGPEN_INDICATOR_CMF2"),
                     {{1008, "VAL_INDICATOR_STYLE_CMF", 0, Aspect::Value, 1, "Line", Act::Pick, "Histogram", 0, {}}},
                     ThresholdCases({"CMF", true, {}, {}}), ArrowCases("CMF", {3})})};
}

ControlCase FlipCase(int id, const char* key, const Series& dropped)
{
    // Starts from 0 so that one click must store 1.
    return {id, key, 0, Aspect::Value, 0, "unchecked", Act::Click, "", 1, dropped};
}

PageCases Dmi()
{
    const Series group = Group(4);
    // Level 1 alone is named as dropping: 1043 must empty {4, 40, 41, 42}, while 1044 to 1046 must
    // empty nothing. Of the four flip boxes, 1072 empties nothing and the other three empty the
    // group.
    return {4, Join({{PeriodCase(1071, "VAL_INDICATOR_PERIOD_DMI", group),
                      PeriodCase(1073, "VAL_INDICATOR_PERIOD_DMIADX", group)},
                     PenCases(1065, 1064, 1325, "LOGPEN_INDICATOR_DMI"),
                     PenCases(1063, 1062, 1178, "LOGPEN_INDICATOR_DMP"),
                     PenCases(1061, 1060, 1179, "LOGPEN_INDICATOR_DMN"),
                     {FlipCase(1072, "BOOL_INDICATOR_RELATIVE_DMI", {})},
                     ThresholdCases({"DMI", false, {1}, group}), ArrowCases("DMI", group),
                     {FlipCase(1469, "BOOL_INDICATOR_TREND_DMI", group), FlipCase(1069, "BOOL_INDICATOR_XPT_DMI", group),
                      FlipCase(1070, "BOOL_INDICATOR_TURNPT_DMI", group)}})};
}

PageCases Gtr()
{
    const Series group = Group(5);
    // The two GTR pens have a colour row each, with no style or width, so PenCases does not fit.
    // No arrow rows are listed either. The lists store codes: "Mean" loads from 4 and "Mode" must
    // store 6, and both lists empty {5, 49}.
    return {5, Join({{PeriodCase(1331, "VAL_INDICATOR_GTR_PERIOD_JAWS", group),
                      PeriodCase(1334, "VAL_INDICATOR_GTR_OFFSET_JAWS", group),
                      PeriodCase(1332, "VAL_INDICATOR_GTR_PERIOD_TEETH", group),
                      PeriodCase(1335, "VAL_INDICATOR_GTR_OFFSET_TEETH", group),
                      PeriodCase(1333, "VAL_INDICATOR_GTR_PERIOD_LIPS", group),
                      PeriodCase(1336, "VAL_INDICATOR_GTR_OFFSET_LIPS", group),
                      {1337, "VAL_INDICATOR_GTR_TYPE", 0, Aspect::Value, 2, "Exponential", Act::Pick, "Simple", 0, group},
                      {1338, "VAL_INDICATOR_GTR_DATA", 0, Aspect::Value, 4, "Mean", Act::Pick, "Mode", 6, group},
                      {1350, "LOGPEN_INDICATOR_GTRUP", 0, Aspect::PenColor, RGB(128, 0, 0), "Maroon", Act::Pick, "Red",
                       RGB(255, 0, 0), {}},
                      {1062, "LOGPEN_INDICATOR_GTRDOWN", 0, Aspect::PenColor, RGB(128, 0, 0), "Maroon", Act::Pick, "Red",
                       RGB(255, 0, 0), {}}},
                     ThresholdCases({"GTR", true, {}, {}})})};
}

TEST_F(StudyPagesTest, TrendAndFlowPagesLoadStoreDropAndRedrawByTheirTables)
{
    // Each row writes its seed and reloads before acting, so the order of these five tables does
    // not matter.
    for (const PageCases& pageCases : {Kst(), Ad(), Cmf(), Dmi(), Gtr()})
        CheckPage(pageCases);
}

TEST_F(StudyPagesTest, KstPeriodsKeepToOneOrMore)
{
    Open(7);
    for (int id : {1354, 1358, 1355, 1359, 1356, 1360, 1357, 1361, 1364}) {
        // A negative number is corrected like zero or empty text: "-3" must become "1" in the edit
        // and in the setting.
        TypeText(page->Ctl<QLineEdit>(id), "-3");
        EXPECT_EQ(page->Ctl<QLineEdit>(id)->text(), "1") << id;
    }
    // A reference, not a copy, so the last check of the test sees the 12 stored after it was
    // taken.
    const auto& s = study->m_settings;
    for (int period : {s.VAL_INDICATOR_KST_PERIOD1, s.VAL_INDICATOR_KST_PERIOD2, s.VAL_INDICATOR_KST_PERIOD3,
                       s.VAL_INDICATOR_KST_OFFSET4, s.VAL_INDICATOR_KST_ROCPERIOD1, s.VAL_INDICATOR_KST_ROCPERIOD2,
                       s.VAL_INDICATOR_KST_ROCPERIOD3, s.VAL_INDICATOR_KST_ROCPERIOD4, s.VAL_INDICATOR_KST_PERIOD_TRIG})
        EXPECT_EQ(period, 1);
    // Nine edits, one beep each; a correction that set off a further edit would push the count
    // higher.
    EXPECT_EQ(Beeps(), 9u);
    // A valid number is still accepted in an edit that has just been corrected.
    TypeText(page->Ctl<QLineEdit>(1357), "12");
    EXPECT_EQ(s.VAL_INDICATOR_KST_OFFSET4, 12);
}

TEST_F(StudyPagesTest, AdPercentLevelsAreKeptAsAHundredMinusTheNumberTyped)
{
    Open(1);
    auto& s = study->m_settings;
    // Unit 0 is "%" and the stored level is 0, so the load must show 100 - 0 = 100.00. UserText
    // gives the expected text in the user's decimal format.
    s.VAL_INDICATOR_PorV_THRESH_AD[0] = 0;
    s.VAL_INDICATOR_THRESH_AD[0] = 0;
    list->LoadSettings(0);
    EXPECT_EQ(page->Ctl<QLineEdit>(1043)->text(), qrn::test::UserText("100.00"));
    EXPECT_EQ(page->Ctl<QComboBox>(1048)->currentText(), "%");

    MarkAllComputed();
    book.redraws.clear();
    // Typing 80 must store 100 - 80 = 20, and the reload turns it back: 100 - 20 = 80.00.
    TypeText(page->Ctl<QLineEdit>(1043), "80");
    EXPECT_DOUBLE_EQ(s.VAL_INDICATOR_THRESH_AD[0], 20);
    list->LoadSettings(0);
    EXPECT_EQ(page->Ctl<QLineEdit>(1043)->text(), qrn::test::UserText("80.00"));

    // Changing the unit stores the level again from the text in the edit. The text still says 80,
    // so the setting goes from 20 to 80 though no digit was typed.
    Choose(page->Ctl<QComboBox>(1048), 1);  // "Value": the same number, as typed
    EXPECT_EQ(s.VAL_INDICATOR_PorV_THRESH_AD[0], 1);
    EXPECT_DOUBLE_EQ(s.VAL_INDICATOR_THRESH_AD[0], 80);

    // The row's box stores the whole row too.
    page->Ctl<QLineEdit>(1043)->blockSignals(true);
    // With signals blocked, the edit shows 30 while the setting still holds 80, so a stored 30 can
    // come only from the click on the box.
    page->Ctl<QLineEdit>(1043)->setText("30");
    page->Ctl<QLineEdit>(1043)->blockSignals(false);
    // The box was not seeded, so the test checks that the click flips it, whichever way it
    // started.
    const bool shown = s.VAL_INDICATOR_SHOW_THRESH_AD[0] != 0;
    Click(page->Ctl<QCheckBox>(1038));
    EXPECT_EQ(s.VAL_INDICATOR_SHOW_THRESH_AD[0] != 0, !shown);
    EXPECT_DOUBLE_EQ(s.VAL_INDICATOR_THRESH_AD[0], 30);
    // The flags were last set before the first typing, so this covers the level, the unit and the
    // box together: none of them empties a series on this page.
    EXPECT_EQ(Emptied(), Series{});
    // Three repaints: the typed level, the unit and the box. The reload and the blocked text
    // change must add none.
    EXPECT_EQ(book.redraws.size(), 3u);
}

TEST_F(StudyPagesTest, AShiftOfZeroCannotBeEntered)
{
    Open(5);
    // A shift follows the same rule as a period: cleared text becomes "1", with one beep, so the
    // setting never receives 0 here.
    page->Ctl<QLineEdit>(1335)->clear();
    EXPECT_EQ(page->Ctl<QLineEdit>(1335)->text(), "1");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_GTR_OFFSET_TEETH, 1);
    EXPECT_EQ(Beeps(), 1u);
}

} // namespace
} // namespace prefs::studytest
