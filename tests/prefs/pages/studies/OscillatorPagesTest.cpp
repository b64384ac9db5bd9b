// RSI, CCI, MFI, Williams' %R and the ultimate oscillator: every control over
// a table, then the behaviours beyond it.
#include "platform/core/ClassicNumbers.h"
#include "tests/prefs/pages/studies/StudyPageCases.h"

namespace prefs::studytest {
namespace {

// CheckPage runs these rows in order on one opened page, so a row starts from whatever the rows
// before it stored, apart from the element it seeds itself. Here the period, the calculation,
// levels 1 and 2 and the arrow list must empty series 16; the pen and colour rows must empty
// nothing.
PageCases Rsi()
{
    // In the calculation row the stored numbers are the setting's own codes: 2 loads as "Wilder's
    // Smoothing" and picking "Simple" must store 1.
    return {16, Join({{PeriodCase(1085, "VAL_INDICATOR_PERIOD_RSI", {16})},
                      PenCases(1087, 1086, 1325, "LOGPEN_INDICATOR_RSI"),
                      {{1088, "VAL_INDICATOR_CALC_RSI", 0, Aspect::Value, 2, "Wilder's Smoothing", Act::Pick, "Simple",
                        1, {16}}},
                      ThresholdCases({"RSI", false, {1, 2}, {16}}), ArrowCases("RSI", {16})})};
}

PageCases Cci()
{
    // Radio buttons 1612 and 1613 edit one setting with opposite values, so each is seeded with
    // the value that leaves it unchecked: 0 before 1612 is clicked to store 1, then 1 before 1613
    // is clicked to store 0. That order leaves the setting at 0, the state in which the colour
    // lists 1060 and 1061 of the next rows are enabled.
    return {2, Join({{PeriodCase(1055, "VAL_INDICATOR_PERIOD_CCI", {2})},
                     PenCases(1053, 1054, 1325, "LOGPEN_INDICATOR_CCI"),
                     {{1052, "VAL_INDICATOR_TYPE_CCI", 0, Aspect::Value, 7, "Line", Act::Pick, "Histogram", 0, {2}},
                      {1612, "BOOL_INDICATOR_DISPAS_CCI", 0, Aspect::Value, 0, "unchecked", Act::Click, "", 1, {}},
                      {1613, "BOOL_INDICATOR_DISPAS_CCI", 0, Aspect::Value, 1, "unchecked", Act::Click, "", 0, {}},
                      {1060, "COLOR_INDICATOR_WCCI_UP", 0, Aspect::Value, RGB(128, 0, 0), "Maroon", Act::Pick, "Red",
                       RGB(255, 0, 0), {}},
                      {1061, "COLOR_INDICATOR_WCCI_Down", 0, Aspect::Value, RGB(128, 0, 0), "Maroon", Act::Pick, "Red",
                       RGB(255, 0, 0), {}}},
                     ThresholdCases({"CCI", true, {1, 2}, {2}}), ArrowCases("CCI", {2})})};
}

PageCases Mfi()
{
    // The {1, 2} counts threshold rows from one: levels 1043 and 1044 must empty series 9, while
    // 1045 and 1046 must empty nothing.
    return {9, Join({{PeriodCase(1141, "VAL_INDICATOR_PERIOD_MFI", {9})},
                     PenCases(1108, 1109, 1325, "LOGPEN_INDICATOR_MFI"),
                     ThresholdCases({"MFI", false, {1, 2}, {9}}), ArrowCases("MFI", {9})})};
}

PageCases Prcr()
{
    return {14, Join({{PeriodCase(1085, "VAL_INDICATOR_PERIOD_PRCR", {14})},
                      PenCases(1087, 1086, 1325, "LOGPEN_INDICATOR_PRCR"),
                      {{1008, "VAL_INDICATOR_CALC_PRCR", 0, Aspect::Value, 0, "Common ( h - c ) / ( h - l )",
                        Act::Pick, "Updated ( c - l) / ( h - l )", 1, {14}}},
                      ThresholdCases({"PRCR", false, {1, 2}, {14}}), ArrowCases("PRCR", {14})})};
}

PageCases Ult()
{
    // Three period edits feed the one series, so a change to whichever of them must empty 21.
    return {21, Join({{PeriodCase(1128, "VAL_INDICATOR_PERIOD1_ULT", {21}),
                       PeriodCase(1129, "VAL_INDICATOR_PERIOD2_ULT", {21}),
                       PeriodCase(1130, "VAL_INDICATOR_PERIOD3_ULT", {21})},
                      PenCases(1124, 1125, 1325, "LOGPEN_INDICATOR_ULT"),
                      ThresholdCases({"ULT", false, {1, 2}, {21}}), ArrowCases("ULT", {21})})};
}

TEST_F(StudyPagesTest, OscillatorPagesLoadStoreDropAndRedrawByTheirTables)
{
    // Open builds a new chart, study and list for each table, so nothing stored on one page
    // reaches the next.
    for (const PageCases& pageCases : {Rsi(), Cci(), Mfi(), Prcr(), Ult()})
        CheckPage(pageCases);
}

TEST_F(StudyPagesTest, APeriodBelowOneRevertsToOneWithOneBeep)
{
    Open(16);
    // Flags are set after the load, so that what Emptied reports below comes from the typing
    // alone.
    MarkAllComputed();
    TypeText(page->Ctl<QLineEdit>(1085), "0");
    EXPECT_EQ(page->Ctl<QLineEdit>(1085)->text(), "1");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_RSI, 1);
    // The correction from "0" to "1" belongs to the same edit: one beep and one redraw, not a
    // second round for the replaced text.
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(Emptied(), Series{16});
    // The redraw list is not cleared after Open, so this also shows that loading the page asked
    // for no repaint.
    EXPECT_EQ(book.redraws, std::vector<int>{kChartId});
}

TEST_F(StudyPagesTest, EmptyingTheSecondUltimatePeriodKeepsTheOthers)
{
    Open(21);
    TypeText(page->Ctl<QLineEdit>(1128), "28");
    TypeText(page->Ctl<QLineEdit>(1129), "14");
    TypeText(page->Ctl<QLineEdit>(1130), "7");
    // Three valid periods pass silently, which ties the single beep below to the emptied edit.
    EXPECT_EQ(Beeps(), 0u);
    // Empty text is treated like a number below one: the edit goes back to "1" and 1 is stored,
    // with 28 and 7 left alone in the neighbouring settings.
    page->Ctl<QLineEdit>(1129)->clear();
    EXPECT_EQ(page->Ctl<QLineEdit>(1129)->text(), "1");
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD1_ULT, 28);
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD2_ULT, 1);
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD3_ULT, 7);
}

TEST_F(StudyPagesTest, LevelsAreStoredAsTypedWithoutABeep)
{
    Open(9);
    // The expected value comes from ClassicAtof on the same text, so zero, a negative number and
    // even "abc" must be stored as that parser reads them, not corrected as a period would be.
    for (const char* text : {"80", "0", "-20", "abc"}) {
        TypeText(page->Ctl<QLineEdit>(1043), text);
        EXPECT_DOUBLE_EQ(study->m_settings.VAL_INDICATOR_THRESH_MFI[0], qrn::ClassicAtof(text)) << text;
    }
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(StudyPagesTest, CciDisplayChoiceEnablesItsControlsWithoutRecomputing)
{
    Open(2);
    study->m_settings.BOOL_INDICATOR_DISPAS_CCI = 0;
    // The setting was written behind the page's back, so the controls follow it after this load.
    list->LoadSettings(0);
    // Loaded with the W-CCI display: its colours on, "Histogram"/"Line" off.
    EXPECT_TRUE(page->Ctl<QRadioButton>(1613)->isChecked());
    EXPECT_FALSE(page->Ctl<QRadioButton>(1612)->isChecked());
    EXPECT_FALSE(page->Control(1052)->isEnabled());
    EXPECT_TRUE(page->Control(1060)->isEnabled());
    EXPECT_TRUE(page->Control(1061)->isEnabled());

    // Marked once for both clicks: the empty set expected at the end covers the switch to 1612 and
    // the switch back.
    MarkAllComputed();
    Click(page->Ctl<QRadioButton>(1612));
    EXPECT_EQ(study->m_settings.BOOL_INDICATOR_DISPAS_CCI, 1);
    EXPECT_TRUE(page->Ctl<QRadioButton>(1612)->isChecked());
    EXPECT_FALSE(page->Ctl<QRadioButton>(1613)->isChecked());
    EXPECT_TRUE(page->Control(1052)->isEnabled());
    EXPECT_FALSE(page->Control(1060)->isEnabled());
    EXPECT_FALSE(page->Control(1061)->isEnabled());

    Click(page->Ctl<QRadioButton>(1613));
    EXPECT_EQ(study->m_settings.BOOL_INDICATOR_DISPAS_CCI, 0);
    EXPECT_FALSE(page->Control(1052)->isEnabled());
    EXPECT_TRUE(page->Control(1060)->isEnabled());
    EXPECT_EQ(Emptied(), Series{});
    // One redraw for each of the two clicks; enabling and disabling the other controls adds none.
    EXPECT_EQ(book.redraws.size(), 2u);
}

TEST_F(StudyPagesTest, ReloadingShowsAChosenCalculation)
{
    Open(14);
    Choose(page->Ctl<QComboBox>(1008), 1);
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_CALC_PRCR, 1);
    // Moving the list from code must not store 0; the reload then has to bring back item 1 from
    // the setting, and would show the "Common" text if the move had been stored.
    page->Ctl<QComboBox>(1008)->setCurrentIndex(0);
    list->LoadSettings(0);
    EXPECT_EQ(page->Ctl<QComboBox>(1008)->currentText(), "Updated ( c - l) / ( h - l )");
}

} // namespace
} // namespace prefs::studytest
