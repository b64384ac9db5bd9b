// The fast and slow stochastics and the stochastic RSI.
#include "tests/prefs/pages/studies/StudyPageCases.h"

namespace prefs::studytest {
namespace {

ControlCase Smoothing(int id, const char* key, const Series& dropped)
{
    // Seed 2 loads as "Wilder's Smoothing" and picking "Exponential" must store 0, a value
    // different from the seed, so a pick that stored nothing would show.
    return {id, key, 0, Aspect::Value, 2, "Wilder's Smoothing", Act::Pick, "Exponential", 0, dropped};
}

PageCases Fsto()
{
    // Group(18) is {18, 33}. The period, the smoothing, the calculation, levels 1 and 2 and the
    // arrows must empty both ids; the two pens must empty neither.
    const Series group = Group(18);
    return {18, Join({{PeriodCase(1095, "VAL_INDICATOR_PERIOD_FSTO", group),
                       PeriodCase(1096, "VAL_INDICATOR_SMOOTHING_FSTO", group)},
                      PenCases(1094, 1093, 1325, "LOGPEN_INDICATOR_FSTOPK"),
                      PenCases(1092, 1090, 1178, "LOGPEN_INDICATOR_FSTOPD"),
                      {Smoothing(1098, "VAL_INDICATOR_CALC_FSTO", group)},
                      ThresholdCases({"FSTO", false, {1, 2}, group}), ArrowCases("FSTO", group)})};
}

PageCases Ssto()
{
    const Series group = Group(19);
    // Three smoothing and period edits share {19, 34}. Id 1090 is a period-style edit here but a
    // pen style list in Fsto(), so rows cannot be copied between the two by id.
    return {19, Join({{PeriodCase(1089, "VAL_INDICATOR_PERIOD_SSTO", group),
                       PeriodCase(1090, "VAL_INDICATOR_KSMOOTHING_SSTO", group),
                       PeriodCase(1091, "VAL_INDICATOR_DSMOOTHING_SSTO", group)},
                      PenCases(1099, 1100, 1325, "LOGPEN_INDICATOR_SSTOPK"),
                      PenCases(1095, 1092, 1178, "LOGPEN_INDICATOR_SSTOPD"),
                      {Smoothing(1097, "VAL_INDICATOR_CALC_SSTO", group)},
                      ThresholdCases({"SSTO", false, {1, 2}, group}), ArrowCases("SSTO", group)})};
}

PageCases Srsi()
{
    // Series 17 has no companions: Group(17) would fall to its default and give the same {17}.
    return {17, Join({{PeriodCase(1086, "VAL_INDICATOR_PERIOD_SRSI", {17}),
                       PeriodCase(1126, "VAL_INDICATOR_PERIOD_SRSI_RSI", {17}),
                       Smoothing(1088, "VAL_INDICATOR_CALC_SRSI", {17})},
                      PenCases(1120, 1121, 1325, "LOGPEN_INDICATOR_SRSI"),
                      ThresholdCases({"SRSI", false, {1, 2}, {17}}), ArrowCases("SRSI", {17})})};
}

TEST_F(StudyPagesTest, StochasticPagesLoadStoreDropAndRedrawByTheirTables)
{
    for (const PageCases& pageCases : {Fsto(), Ssto(), Srsi()})
        CheckPage(pageCases);
}

TEST_F(StudyPagesTest, ClearingTheSmoothingRevertsThatEditOnly)
{
    Open(18);
    TypeText(page->Ctl<QLineEdit>(1095), "9");
    // Clearing must correct this edit alone; the 9 typed just before stays both in its edit and in
    // its setting, and the one beep belongs to the clear.
    page->Ctl<QLineEdit>(1096)->clear();
    EXPECT_EQ(page->Ctl<QLineEdit>(1096)->text(), "1");
    EXPECT_EQ(page->Ctl<QLineEdit>(1095)->text(), "9");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_SMOOTHING_FSTO, 1);
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_FSTO, 9);
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(StudyPagesTest, TypingKeyByKeyStoresAndDropsAtEachKey)
{
    Open(18);
    auto* edit = page->Ctl<QLineEdit>(1095);
    edit->clear();  // reverts to "1"
    // With the "1" selected, the first insert replaces it; otherwise the keys would be added to
    // the reverted text and the result would not be 14.
    edit->selectAll();
    // The clear above was itself an edit, so its redraw and its emptied series are wiped before
    // counting starts.
    book.redraws.clear();
    MarkAllComputed();
    // The period is 1 before and after this key, yet the group must still be emptied: the drop
    // follows the edit, not a difference in value.
    edit->insert("1");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_FSTO, 1);
    EXPECT_EQ(Emptied(), Group(18));
    MarkAllComputed();
    // The cursor stands after the "1", so the text becomes "14" and that is stored at once. With
    // the flags set again, the second drop is seen on its own.
    edit->insert("4");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_FSTO, 14);
    EXPECT_EQ(Emptied(), Group(18));
    EXPECT_EQ(book.redraws.size(), 2u);
}

} // namespace
} // namespace prefs::studytest
