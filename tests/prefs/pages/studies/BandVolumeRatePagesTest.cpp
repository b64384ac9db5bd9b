// %B, the bandwidth, average true range, historic volatility, volume,
// on-balance volume and rate of change.
#include "tests/prefs/pages/studies/StudyPageCases.h"

namespace prefs::studytest {
namespace {

// Describes study pages as tables of controls and has the shared CheckPage work through them. A
// row holds the control, its settings key, the starting value with its text, the act, the new text
// and value, and last the series that the change must drop. An empty last list means that the
// change affects only the drawing. %B and the bandwidth use the same four control ids here, so one
// builder serves both and only the key prefix and the kind differ. The tests after the tables
// cover what a row cannot express, such as refused input and controls that enable others.
std::vector<ControlCase> BandCases(const std::string& prefix, int kind)
{
    const std::string key = "VAL_INDICATOR_" + prefix;
    return {PeriodCase(1394, key + "_PERIOD", {kind}),
            {1395, key + "_TYPE", 0, Aspect::Value, 2, "Exponential", Act::Pick, "Linear Weight", 1, {kind}},
            {1396, key + "_DATA", 0, Aspect::Value, 3, "Close", Act::Pick, "High", 1, {kind}},
            {1397, key + "_DEVIATION", 0, Aspect::Value, 200, "200", Act::Type, "250", 250, {kind}}};
}

// The style row drops nothing, since a histogram and a line are drawn from the same values. The
// arrow rows do name series 23, as the band rows do.
PageCases Prcb()
{
    return {23, Join({BandCases("PRCB", 23),
                      {{1008, "VAL_INDICATOR_PRCB_STYLE", 0, Aspect::Value, 1, "Line", Act::Pick, "Histogram", 0, {}}},
                      PenCases(1214, 1215, 1216, "LOGPEN_INDICATOR_PRCB_UP"),
                      PenCases(1222, 1221, 1326, "LOGPEN_INDICATOR_PRCB_DOWN"),
                      ThresholdCases({"PRCB", true, {}, {}}), ArrowCases("PRCB", {23})})};
}

PageCases Bw()
{
    return {24, Join({BandCases("BW", 24), PenCases(1217, 1218, 1325, "LOGPEN_INDICATOR_BW"),
                      ThresholdCases({"BW", true, {}, {}})})};
}

// Kind 0 is a real study, not a missing value. The period key is also built the other way round
// from the band keys, PERIOD_ATR against PRCB_PERIOD, so BandCases does not fit.
PageCases Atr()
{
    return {0, Join({{PeriodCase(1129, "VAL_INDICATOR_PERIOD_ATR", {0})},
                     PenCases(1106, 1107, 1327, "LOGPEN_INDICATOR_ATR"), ThresholdCases({"ATR", true, {}, {}})})};
}

PageCases Hvol()
{
    return {6, Join({{PeriodCase(1073, "VAL_INDICATOR_PERIOD_HVOL", {6})},
                     PenCases(1075, 1074, 1325, "LOGPEN_INDICATOR_HVOL"),
                     {{1101, "BOOL_INDICATOR_RELATIVE_HVOL", 0, Aspect::Value, 1, "checked", Act::Click, "", 0, {}}},
                     ThresholdCases({"HVOL", false, {}, {}})})};
}

// The pen rows are written out because each pen has just a color and a style control here, while
// PenCases takes three ids. No row drops a series.
PageCases Vol()
{
    const std::string up = "LOGPEN_INDICATOR_VOLUP";
    const std::string down = "LOGPEN_INDICATOR_VOLDOWN";
    return {22, Join({{{1102, up, 0, Aspect::PenColor, RGB(128, 0, 0), "Maroon", Act::Pick, "Red", RGB(255, 0, 0), {}},
                       {1103, up, 0, Aspect::PenStyle, PS_DOT, "Dotted", Act::Pick, "Dashed", PS_DASH, {}},
                       {1105, down, 0, Aspect::PenColor, RGB(128, 0, 0), "Maroon", Act::Pick, "Red", RGB(255, 0, 0), {}},
                       {1104, down, 0, Aspect::PenStyle, PS_DOT, "Dotted", Act::Pick, "Dashed", PS_DASH, {}},
                       {1137, "BOOL_INDICATOR_SHOW_TWOCOLOR", 0, Aspect::Value, 1, "checked", Act::Click, "", 0, {}},
                       {1135, "VAL_INDICATOR_COMPARE_VOL", 0, Aspect::Value, 6, "Current period low", Act::Pick,
                        "Previous period high", 1, {}},
                       {1052, "VAL_INDICATOR_DISPAS_VOL", 0, Aspect::Value, 0, "Histogram", Act::Pick, "Filled Line", 2,
                        {}}},
                      ThresholdCases({"VOL", true, {}, {}})})};
}

PageCases Obv()
{
    return {13, Join({PenCases(1116, 1117, 1325, "LOGPEN_INDICATOR_OBV"), ThresholdCases({"OBV", true, {}, {}})})};
}

PageCases Roc()
{
    return {15, Join({{PeriodCase(1127, "VAL_INDICATOR_PERIOD_ROC", {15})},
                      PenCases(1118, 1119, 1325, "LOGPEN_INDICATOR_ROC"), ThresholdCases({"ROC", true, {}, {}})})};
}

TEST_F(StudyPagesTest, BandVolumeAndRatePagesLoadStoreDropAndRedrawByTheirTables)
{
    for (const PageCases& pageCases : {Prcb(), Bw(), Atr(), Hvol(), Vol(), Obv(), Roc()})
        CheckPage(pageCases);
}

TEST_F(StudyPagesTest, ADeviationOfZeroBecomesOne)
{
    Open(24);
    // The zero is replaced by 1 both in the edit and in the setting, with a single beep.
    TypeText(page->Ctl<QLineEdit>(1397), "0");
    EXPECT_EQ(page->Ctl<QLineEdit>(1397)->text(), "1");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_BW_DEVIATION, 1);
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(StudyPagesTest, TypingIntoAnEditableListStoresNothing)
{
    Open(23);
    auto* data = page->Ctl<QComboBox>(1396);
    ASSERT_TRUE(data->isEditable());
    const int before = study->m_settings.VAL_INDICATOR_PRCB_DATA;
    book.redraws.clear();
    // The text passes through "Close", which names an item, to "Closex", which names none. Neither
    // is finished by Enter or by leaving the field, so the setting must stay as it was.
    data->lineEdit()->setText("Close");
    data->lineEdit()->insert("x");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PRCB_DATA, before);
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(StudyPagesTest, RelativeScaleFlipsTwiceBackWithoutRecomputing)
{
    Open(6);
    const auto before = study->m_settings.BOOL_INDICATOR_RELATIVE_HVOL;
    // Marking every series computed first lets Emptied() show whatever the clicks would drop.
    MarkAllComputed();
    Click(page->Ctl<QCheckBox>(1101));
    EXPECT_NE(study->m_settings.BOOL_INDICATOR_RELATIVE_HVOL, before);
    Click(page->Ctl<QCheckBox>(1101));
    EXPECT_EQ(study->m_settings.BOOL_INDICATOR_RELATIVE_HVOL, before);
    EXPECT_EQ(Emptied(), Series{});
}

TEST_F(StudyPagesTest, AtrCalculationChangesOnlyWithTheDefaults)
{
    Open(0);
    // Written past the page and then loaded, so the 5 is in place before the period, a list and a
    // check box are edited. None of those edits may touch it.
    study->m_settings.VAL_INDICATOR_CALC_ATR = 5;
    list->LoadSettings(0);
    TypeText(page->Ctl<QLineEdit>(1129), "30");
    Choose(page->Ctl<QComboBox>(1048), 1);
    Click(page->Ctl<QCheckBox>(1038));
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_CALC_ATR, 5);
    MarkAllComputed();
    list->LoadFactoryDefaults();
    EXPECT_NE(study->m_settings.VAL_INDICATOR_CALC_ATR, 5);
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_ATR, page->Ctl<QLineEdit>(1129)->text().toInt());
    // The kind is 0, so this is a list with one series in it, unlike the empty Series{} elsewhere.
    EXPECT_EQ(Emptied(), Series{0});
}

TEST_F(StudyPagesTest, AlternateVolumeEnablesItsControls)
{
    Open(22);
    // The reload is needed because the page sets the enabled state from the setting when it loads.
    // The three ids are the down pen's color and style and the comparison list.
    study->m_settings.BOOL_INDICATOR_SHOW_TWOCOLOR = 0;
    list->LoadSettings(0);
    for (int id : {1105, 1104, 1135})
        EXPECT_FALSE(page->Control(id)->isEnabled()) << id;
    MarkAllComputed();
    Click(page->Ctl<QCheckBox>(1137));
    EXPECT_EQ(study->m_settings.BOOL_INDICATOR_SHOW_TWOCOLOR, 1);
    for (int id : {1105, 1104, 1135})
        EXPECT_TRUE(page->Control(id)->isEnabled()) << id;
    EXPECT_EQ(Emptied(), Series{});
    // No new marking is needed: the click dropped nothing, so every series still counts as
    // computed. Unlike the click, the defaults do drop the volume series.
    list->LoadFactoryDefaults();
    EXPECT_EQ(Emptied(), Series{22});
}

} // namespace
} // namespace prefs::studytest
