// The indicator list: which page it shows, its caption and help, the
// default buttons, Apply To All and a study that goes away while shown.
#include "prefs/ControlTabPrefs.h"
#include "tests/prefs/pages/studies/StudyPageCases.h"

#include <QGroupBox>

namespace prefs::studytest {
namespace {

// Checks how the indicator list chooses one study page for a chart's indicator window and passes
// the buttons on to it. LoadSettings takes a window index, or -1 to look up the window selected
// now. Where a test checks dropped series or redraws, it marks the series computed or clears the
// redraws before the action, so that the result belongs to that action alone. The last two blocks
// use the same fixture to check the lower limit of the period edits and the ribbon study, which
// borrows an overlay page.
constexpr int kRsi = 16;
constexpr int kPrcr = 14;

class IndicatorListTest : public StudyPagesTest {
protected:
    // A second window with a study of the kind, selected.
    CP_IndSettings* AddWindow(int kind)
    {
        CP_IndSettings* added = CP_IndSettings::Create();
        added->m_studyId = kind;
        EXPECT_TRUE(chart->AddIndicatorWindow(added));
        // The new window is the last one, at count - 1. After Open() has made window 0, that is 1,
        // the index the tests then load.
        chart->SetSelectedWindow(chart->GetIndicatorWindowCount() - 1);
        return added;
    }

    std::vector<int> VisiblePages() const
    {
        std::vector<int> shown;
        for (int kind = 0; kind < kStudyPageKinds; ++kind) {
            // A page has no window until its first load, so null counts as not shown. isHidden()
            // is used because isVisible() would also be false while the list itself is not on
            // screen.
            QWidget* window = list->StudyPage(kind) ? list->StudyPage(kind)->Window() : nullptr;
            if (window && !window->isHidden())
                shown.push_back(kind);
        }
        return shown;
    }
};

TEST_F(IndicatorListTest, ShowsTheSelectedStudysPageAloneUnderItsName)
{
    Open(kRsi);
    EXPECT_EQ(VisiblePages(), std::vector<int>{kRsi});
    EXPECT_EQ(list->CaptionText(), "Relative Strength Index");
    EXPECT_EQ(list->Caption()->font().weight(), QFont::Bold);
    list->OnHelp();
    AddWindow(kPrcr);
    list->LoadSettings(1);
    EXPECT_EQ(VisiblePages(), std::vector<int>{kPrcr});
    EXPECT_EQ(list->CaptionText(), "Williams' %R");
    list->OnHelp();
    // One context for each request, in order: 156 came from the first page and 154 from the page
    // that replaced it.
    EXPECT_EQ(help.Contexts(), (std::vector<DWORD>{156, 154}));
}

TEST_F(IndicatorListTest, CreatesAPageOnItsFirstLoadOnly)
{
    // Built by hand instead of with Open(), because the test needs the list as it is before its
    // first load.
    book.AddChart(kChartId);
    chart = book.charts[kChartId];
    study = CP_IndSettings::Create();
    study->m_studyId = kRsi;
    ASSERT_TRUE(chart->AddIndicatorWindow(study));
    list = std::make_unique<ControlTabPrefsIndicator>(book.Source());
    ASSERT_TRUE(list->Create(ControlTabPrefsIndicator::kTemplateId, nullptr));
    EXPECT_EQ(list->StudyPage(kRsi)->Window(), nullptr);
    list->LoadSettings(0);
    QWidget* created = list->StudyPage(kRsi)->Window();
    ASSERT_NE(created, nullptr);
    list->LoadSettings(0);
    // The same pointer after a second load shows that the page was reused and not built again.
    EXPECT_EQ(list->StudyPage(kRsi)->Window(), created);
    for (int kind = 0; kind < kStudyPageKinds; ++kind) {
        if (kind != kRsi) {
            EXPECT_EQ(list->StudyPage(kind)->Window(), nullptr) << kind;
        }
    }
}

TEST_F(IndicatorListTest, TheProfileStudyHidesEveryPage)
{
    Open(kRsi);
    // Kind 26 is a study without a page, so the list shows nothing and Help falls back to context
    // 139, the one also used before any load.
    CP_IndSettings* profile = AddWindow(26);
    ASSERT_EQ(profile->m_studyId, 26);
    list->LoadSettings(1);
    EXPECT_TRUE(VisiblePages().empty());
    EXPECT_EQ(list->CaptionText(), "");
    list->OnHelp();
    EXPECT_EQ(help.Contexts(), std::vector<DWORD>{139});
}

TEST_F(IndicatorListTest, ButtonsBeforeAnyLoadDoNothingAndHelpIsGeneral)
{
    // Replaces the fixture's list with one that has never loaded a study.
    list = std::make_unique<ControlTabPrefsIndicator>(book.Source());
    ASSERT_TRUE(list->Create(ControlTabPrefsIndicator::kTemplateId, nullptr));
    // The id differs from -1 even before a load, so comparing it with -1 does not tell whether a
    // study is loaded.
    EXPECT_NE(list->CurrentStudyId(), -1);
    list->LoadFactoryDefaults();
    list->LoadMyDefaults();
    list->SaveAsMyDefaults();
    list->ApplyToAll();
    list->OnHelp();
    EXPECT_EQ(help.Contexts(), std::vector<DWORD>{139});
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(IndicatorListTest, AnIndexWithoutAWindowKeepsThePageShown)
{
    Open(kRsi);
    // The chart has just window 0. An index past the end leaves the page alone, unlike -1, which
    // hides it when no study is found.
    list->LoadSettings(5);
    EXPECT_EQ(VisiblePages(), std::vector<int>{kRsi});
}

TEST_F(IndicatorListTest, DefaultButtonsResetReloadAndRecompute)
{
    Open(kRsi);
    TypeText(page->Ctl<QLineEdit>(1085), "40");
    list->SaveAsMyDefaults();
    // 40 is saved and 50 typed over it, so the 40 checked below must come from the saved defaults.
    TypeText(page->Ctl<QLineEdit>(1085), "50");
    MarkAllComputed();
    book.redraws.clear();
    list->LoadMyDefaults();
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_RSI, 40);
    EXPECT_EQ(page->Ctl<QLineEdit>(1085)->text(), "40");
    EXPECT_EQ(Emptied(), Series{kRsi});
    list->LoadFactoryDefaults();
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_RSI, 14);
    EXPECT_EQ(page->Ctl<QLineEdit>(1085)->text(), "14");
    // One redraw for each of the two loads; those from typing were cleared before.
    EXPECT_EQ(book.redraws, (std::vector<int>{kChartId, kChartId}));
}

TEST_F(IndicatorListTest, ApplyToAllCarriesTheSettingsToEveryStudyOfTheKindAndRecomputesThem)
{
    Open(kRsi);
    auto other = book.AddChart(9);
    book.charts[12] = nullptr;  // an empty handle in the book is skipped
    CP_IndSettings* same = CP_IndSettings::Create();
    same->m_studyId = kRsi;
    CP_IndSettings* different = CP_IndSettings::Create();
    different->m_studyId = kPrcr;
    // The study of the other kind comes first, so the copy has to look past the chart's first
    // window to reach the matching one.
    ASSERT_TRUE(other->AddIndicatorWindow(different));
    ASSERT_TRUE(other->AddIndicatorWindow(same));
    TypeText(page->Ctl<QLineEdit>(1085), "33");
    // The settings record has the RSI period whatever the study's kind, so a copy that ignored the
    // kind would turn this 5 into 33.
    different->m_settings.VAL_INDICATOR_PERIOD_RSI = 5;
    same->SetComputed(kRsi, true);
    different->SetComputed(kPrcr, true);
    MarkAllComputed();
    book.redraws.clear();
    list->ApplyToAll();
    EXPECT_EQ(same->m_settings.VAL_INDICATOR_PERIOD_RSI, 33);
    EXPECT_FALSE(same->IsComputed(kRsi));  // no repaint from stale series
    EXPECT_EQ(Emptied(), Series{kRsi});
    EXPECT_EQ(different->m_settings.VAL_INDICATOR_PERIOD_RSI, 5);
    EXPECT_TRUE(different->IsComputed(kPrcr));
    // Both charts holding an RSI study are redrawn once, the active one first; the empty handle
    // adds nothing.
    EXPECT_EQ(book.redraws, (std::vector<int>{kChartId, 9}));
}

TEST_F(IndicatorListTest, AClosedChartsPageNeitherCrashesNorWrites)
{
    Open(kRsi);
    // The book's handle and the test's own must both go, or the shared pointer would keep the
    // chart alive and the page would still find it.
    book.charts.clear();
    book.activeId = -1;
    chart.reset();  // the study goes with its chart
    study = nullptr;
    book.redraws.clear();
    // The page is still on screen here, so its controls can be used although there is no study
    // left to store into.
    TypeText(page->Ctl<QLineEdit>(1085), "9");
    Click(page->Ctl<QCheckBox>(1038));
    list->LoadFactoryDefaults();
    list->ApplyToAll();
    EXPECT_TRUE(book.redraws.empty());
    list->LoadSettings(-1);  // the reload finds no chart: the page goes
    EXPECT_TRUE(VisiblePages().empty());
    EXPECT_EQ(list->CaptionText(), "");
}

TEST_F(IndicatorListTest, AReloadFindsTheStudySelectedNow)
{
    Open(kRsi);
    ASSERT_TRUE(chart->RemoveIndicatorWindow(0));
    // Removing the only window and adding another puts the new study at index 0 again. The list
    // must look the study up afresh instead of relying on the one it showed before.
    study = AddWindow(kPrcr);
    list->LoadSettings(-1);
    EXPECT_EQ(VisiblePages(), std::vector<int>{kPrcr});
    ASSERT_TRUE(chart->RemoveIndicatorWindow(0));
    list->LoadSettings(-1);
    EXPECT_TRUE(VisiblePages().empty());
}

TEST_F(IndicatorListTest, EnlargingTheListGrowsTheFrameAndThePage)
{
    Open(kRsi);
    list->show();
    const QRect initial = list->Caption()->geometry();
    // Asked to be 20 shorter than at first, the list keeps the frame at its initial size; the
    // frame follows the list only when it grows.
    list->resize(list->width(), list->height() - 20);
    EXPECT_EQ(list->Caption()->geometry(), initial);
    list->resize(list->width(), list->height() + 200);
    // QRect::bottom() is the last row inside the rectangle, so two rows stay free below the frame:
    // at a height of 400 it ends on row 397.
    EXPECT_EQ(list->Caption()->geometry().bottom(), list->height() - 3);
    const QRect frame = list->Caption()->geometry();
    // The page fills the frame less 3 pixels at the left, right and bottom, and 13 at the top,
    // where the caption is.
    EXPECT_EQ(list->StudyPage(kRsi)->Window()->geometry(), frame.adjusted(3, 13, -3, -3));
}

TEST_F(IndicatorListTest, TheHostShowsTheListForAnIndicatorWindowCode)
{
    book.AddChart(kChartId);
    chart = book.charts[kChartId];
    study = CP_IndSettings::Create();
    study->m_studyId = kRsi;
    ASSERT_TRUE(chart->AddIndicatorWindow(study));
    ControlTabPrefs host(book.Source());
    ASSERT_NE(host.Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    OnPrefsSelectionChange(host, -27);
    EXPECT_EQ(host.CurrentPage(), PREFS_INDICATORS);
    // The host hands out its pages by a general type, so the cast also proves that the page is the
    // indicator list.
    auto* shown = dynamic_cast<ControlTabPrefsIndicator*>(host.Page(PREFS_INDICATORS));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->CurrentStudyId(), kRsi);
    EXPECT_EQ(shown->CaptionText(), "Relative Strength Index");
}

} // namespace
} // namespace prefs::studytest

namespace prefs::studytest {
namespace {

struct PeriodEdits {
    int kind;
    std::vector<int> ids;
};

// Every period edit of every page refuses a number below 1: "1" goes back
// into that edit with one beep, and 1 is stored.
TEST_F(StudyPagesTest, EveryPeriodEditKeepsToOneOrMore)
{
    // Control ids repeat between pages, such as 1085 on kinds 10, 14 and 16, so an id means
    // something only after its kind is opened. On-balance volume (13) and volume (22) are left
    // out, as their tables have no period row. For 23 and 24 the deviation, 1397, is held to the
    // same limit.
    const std::vector<PeriodEdits> pages = {
        {0, {1129}},         {1, {1042}},
        {2, {1055}},         {3, {1140}},
        {4, {1071, 1073}},   {5, {1331, 1332, 1333, 1334, 1335, 1336}},
        {6, {1073}},         {7, {1354, 1355, 1356, 1357, 1358, 1359, 1360, 1361, 1364}},
        {8, {1076, 1077, 1081}}, {9, {1141}},
        {10, {1083, 1085}},  {11, {1138, 1139, 1133}},
        {12, {1134, 1135, 1133}}, {14, {1085}},
        {15, {1127}},        {16, {1085}},
        {17, {1086, 1126}},  {18, {1095, 1096}},
        {19, {1089, 1090, 1091}}, {20, {1130, 1133}},
        {21, {1128, 1129, 1130}}, {23, {1394, 1397}},
        {24, {1394, 1397}},
    };
    // Kept outside the loops because the beep count runs on from page to page.
    std::size_t beeps = 0;
    for (const PeriodEdits& edits : pages) {
        Open(edits.kind);
        for (int id : edits.ids) {
            SCOPED_TRACE("kind " + std::to_string(edits.kind) + ", control " + std::to_string(id));
            auto* edit = page->Ctl<QLineEdit>(id);
            ASSERT_NE(edit, nullptr);
            // An accepted number goes in first, so the 0 is a real change. The 7 must not beep, or
            // the count below would be one too high.
            TypeText(edit, "7");
            TypeText(edit, "0");
            EXPECT_EQ(edit->text(), "1");
            EXPECT_EQ(Beeps(), ++beeps);
            // Refills the edit from the settings, so the next check reads the stored value and not
            // leftover text.
            list->LoadSettings(0);
            EXPECT_EQ(edit->text(), "1");  // what was stored
        }
    }
}

} // namespace
} // namespace prefs::studytest

namespace prefs::studytest {
namespace {

TEST_F(StudyPagesTest, ARibbonStudyIsEditedOnTheRibbonPage)
{
    Open(25);
    EXPECT_EQ(list->CaptionText(), "Ribbon");
    // The study uses the overlay ribbon's page, but its edits go to the study's own settings.
    EXPECT_EQ(page->objectName(), "ControlTabPrefsOverlay_Rib");
    study->m_settings.VAL_INDICATOR_RBN_BASE = 12;
    list->LoadSettings(0);
    EXPECT_EQ(page->Ctl<QLineEdit>(1707)->text(), "12");
    MarkAllComputed();
    book.redraws.clear();
    TypeText(page->Ctl<QLineEdit>(1707), "30");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_RBN_BASE, 30);
    // One new base drops eight series: the study's own, 25, and 51 to 57.
    EXPECT_EQ(Emptied(), (Series{25, 51, 52, 53, 54, 55, 56, 57}));
    EXPECT_EQ(book.redraws, std::vector<int>{kChartId});
    list->OnHelp();
    EXPECT_EQ(help.Contexts(), std::vector<DWORD>{165});
}

} // namespace
} // namespace prefs::studytest
