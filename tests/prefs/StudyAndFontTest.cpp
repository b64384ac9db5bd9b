// A study page held by its checked handle, and the font group on a tool page.
#include "chart/IndicatorWindow.h"
#include "prefs/StudyPolicy.h"
#include "prefs/TablePage.h"
#include "prefs/ToolPages.h"
#include "studies/IndSettings.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/UserDecimals.h"
#include "tools/ToolType.h"

#include <QCheckBox>
#include <QPushButton>

#include <cstring>

namespace prefs {
namespace {

using namespace qrn::test;

// Drives the widgets of two kinds of page and reads the model behind them. StudyPageTest puts a
// table page over one study held by StudyPolicy, then edits, deletes, closes and copies to see
// which studies change and which charts redraw. FontGroupTest does the same for the font controls
// over a selected text tool, which the page finds through the book. Both fixtures fill the book
// before they create the page.
constexpr int kRsi = 16;
constexpr int kPeriod = 1085;
constexpr int kLevel3 = 1040;

// The period edit names kRsi in its effect, so an edit also marks that study's series as not
// computed; the check names none. Index 2 in the check's key picks the third element of the
// threshold array.
PageSpec RsiLikePage()
{
    return PageSpec{"SyntheticStudyPage", 1143, "RSI",
                    Controls({{IntEdit(kPeriod, StudyKey("VAL_INDICATOR_PERIOD_RSI"), Rule::Period, Effect{{kRsi}}),
                               CheckRead(kLevel3, StudyKey("VAL_INDICATOR_SHOW_THRESH_RSI", 2), 0, "Level 3")},
                              PenRow(1087, 1086, 1325, StudyKey("LOGPEN_INDICATOR_RSI"))}),
                    {}};
}

class StudyPageTest : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        chart = book.AddChart(4);
        study = CP_IndSettings::Create();
        study->m_studyId = kRsi;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
        auto owned = std::make_unique<StudyPolicy>(book.Source(), kRsi, kRsi);
        // Taken before the move, because the page owns the policy from then on; the pointer is
        // good only while the page lives.
        policy = owned.get();
        page = std::make_unique<TablePage>(RsiLikePage(), std::move(owned));
        ASSERT_TRUE(page->Create(1143, nullptr));
        // Hold must come before the load: with no study held, LoadSettings leaves the controls as
        // they are.
        policy->Hold(chart, study);
        page->LoadSettings();
    }

    // Members are destroyed from the bottom up, so the page and its policy go before the chart and
    // the book they use.
    FakeBook book;
    std::shared_ptr<CChart> chart;
    CP_IndSettings* study = nullptr;
    StudyPolicy* policy = nullptr;
    std::unique_ptr<TablePage> page;
};

TEST_F(StudyPageTest, EditsReachTheHeldStudyAndDropItsSeries)
{
    // Set first, so that the false below can only come from the edit.
    study->SetComputed(kRsi, true);
    TypeText(page->Ctl<QLineEdit>(kPeriod), "21");
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_RSI, 21);
    EXPECT_FALSE(study->IsComputed(kRsi));
    Click(page->Ctl<QCheckBox>(kLevel3));
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_SHOW_THRESH_RSI[2], page->Ctl<QCheckBox>(kLevel3)->isChecked());
    // One redraw of chart 4 for the typed text and one for the click.
    EXPECT_EQ(book.redraws, (std::vector<int>{4, 4}));
}

TEST_F(StudyPageTest, ADeletedStudyIsNeverTouched)
{
    // The study pointer dangles after this line, so the rest of the test goes through the policy
    // and the page only.
    ASSERT_TRUE(chart->RemoveIndicatorWindow(0));  // deletes the study
    EXPECT_EQ(policy->Held(), nullptr);
    TypeText(page->Ctl<QLineEdit>(kPeriod), "9");
    page->LoadFactoryDefaults();
    page->ApplyToAll();
    page->LoadSettings();
    // A load from a live study would have replaced the typed text with that study's period.
    EXPECT_EQ(page->Ctl<QLineEdit>(kPeriod)->text(), "9");
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(StudyPageTest, AClosedChartIsNeverTouched)
{
    // The map and the fixture each own a share, and both must go. Held then gives null, which
    // shows that the policy keeps no share of its own.
    book.charts.clear();
    chart.reset();  // the last share of the chart, with its study
    EXPECT_EQ(policy->Held(), nullptr);
    TypeText(page->Ctl<QLineEdit>(kPeriod), "9");
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(StudyPageTest, ANullStudyKeepsTheHeldOne)
{
    // Passing a null study is not a way to let go of the held one.
    policy->Hold(chart, nullptr);
    EXPECT_EQ(policy->Held(), study);
}

TEST_F(StudyPageTest, ApplyToAllLoadsTheSettingsIntoEveryStudyOfTheKind)
{
    auto other = book.AddChart(6);
    // An empty handle that ApplyToAll has to step over.
    book.charts[8] = nullptr;
    CP_IndSettings* same = CP_IndSettings::Create();
    same->m_studyId = kRsi;
    CP_IndSettings* different = CP_IndSettings::Create();
    different->m_studyId = 3;
    ASSERT_TRUE(other->AddIndicatorWindow(same));
    ASSERT_TRUE(other->AddIndicatorWindow(different));
    same->SetComputed(kRsi, true);
    // 5 differs from the 33 typed below, so an unwanted copy would show.
    different->m_settings.VAL_INDICATOR_PERIOD_RSI = 5;
    TypeText(page->Ctl<QLineEdit>(kPeriod), "33");
    // Typing has already redrawn chart 4; clearing leaves only the redraws of ApplyToAll.
    book.redraws.clear();
    page->ApplyToAll();
    EXPECT_EQ(same->m_settings.VAL_INDICATOR_PERIOD_RSI, 33);
    EXPECT_FALSE(same->IsComputed(kRsi));
    EXPECT_EQ(different->m_settings.VAL_INDICATOR_PERIOD_RSI, 5);  // a study of another kind is left alone
    // Once per chart in id order: chart 6 holds two studies but appears once, and the empty handle
    // under 8 adds nothing.
    EXPECT_EQ(book.redraws, (std::vector<int>{4, 6}));
}

TEST_F(StudyPageTest, FactoryDefaultsResetTheKindAndReload)
{
    // Moves the value away from 14, so both checks depend on the reset and the reload.
    TypeText(page->Ctl<QLineEdit>(kPeriod), "40");
    page->LoadFactoryDefaults();
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_PERIOD_RSI, 14);
    EXPECT_EQ(page->Ctl<QLineEdit>(kPeriod)->text(), "14");
}

// The font group of a tool page, on a synthetic page of the text tool.
class FontGroupTest : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        chart = book.AddChart(1);
        tool = book.AddTool(*chart, TOOL_TEXT, true);
        page = std::make_unique<ToolPrefsPage>(*ToolPageOfKind(TOOL_TEXT),
                                               FontGroup(ToolKey("TOOL_FONT"), ToolKey("TOOL_COLOR_FONT")), book.Source());
        ASSERT_TRUE(page->Create(1194, nullptr));
    }
    // Reads the font, changes three parts and writes it back, so the others, such as italic, keep
    // their values.
    void SetFont(LONG height, LONG weight, const char* face)
    {
        LOGFONT font = tool->GetFont();
        font.lfHeight = height;
        font.lfWeight = weight;
        // Zeroing the buffer and copying one character less than its size keeps the name
        // terminated, even when it is cut.
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
        tool->SetFont(font);
    }
    QComboBox* Size() { return page->Ctl<QComboBox>(1158); }
    QComboBox* Face() { return page->Ctl<QComboBox>(1159); }

    FakeBook book;
    std::shared_ptr<CChart> chart;
    DrawingTool* tool = nullptr;
    std::unique_ptr<ToolPrefsPage> page;
};

TEST_F(FontGroupTest, SizeItemsKeepTheirOrder)
{
    QStringList items;
    for (int i = 0; i < Size()->count(); ++i)
        items << Size()->itemText(i);
    // Only 8.5 has a decimal mark, so only it needs the user's form. It stands at index 2, which
    // the next test chooses.
    EXPECT_EQ(items, QStringList({"7", "8", UserText("8.5"), "9", "10", "11", "12", "14", "16", "18", "20", "24"}));
}

TEST_F(FontGroupTest, SizesShownAndTyped)
{
    // Heights are in tenths of the size shown: 85 shows as 8.5 and 80 as 8.
    SetFont(85, 400, "Arial");
    page->LoadSettings();
    EXPECT_EQ(Size()->currentText(), UserText("8.5"));
    SetFont(80, 400, "Arial");
    page->LoadSettings();
    EXPECT_EQ(Size()->currentText(), "8");

    Size()->lineEdit()->clear();
    Size()->lineEdit()->insert("1");  // typing notifies at each keystroke
    EXPECT_EQ(tool->GetFont().lfHeight, 10);
    // The field now reads 12.75, which makes 127.5 tenths; the fraction is cut, not rounded, to
    // 127.
    Size()->lineEdit()->insert("2.75");
    EXPECT_EQ(tool->GetFont().lfHeight, 127);
    Choose(Size(), 2);
    EXPECT_EQ(tool->GetFont().lfHeight, 85);
    // One each for the two inserts and the choice. Clearing the field adds none, and the choice
    // counts once although it also changes the edit's text.
    EXPECT_EQ(book.redraws.size(), 3u);
}

TEST_F(FontGroupTest, BoldReadsItsOwnStateAndAnUnknownFaceKeepsTheSelection)
{
    SetFont(80, 600, "No Such Face");
    page->LoadSettings();
    auto* bold = page->Ctl<QPushButton>(1434);
    // A weight of 600 does not show as bold, so the first click turns bold on with 700 and the
    // second goes back to 400.
    EXPECT_FALSE(bold->isChecked());
    Click(bold);
    EXPECT_EQ(tool->GetFont().lfWeight, 700);
    Click(bold);
    EXPECT_EQ(tool->GetFont().lfWeight, 400);
    // The italic button here, while the study page above uses the same number for its period edit:
    // ids are looked up within one page.
    Click(page->Ctl<QPushButton>(1085));
    EXPECT_EQ(tool->GetFont().lfItalic, 1);
    EXPECT_STREQ(tool->GetFont().lfFaceName, "No Such Face");
    // The rest needs two faces in the list and is skipped otherwise.
    if (Face()->count() > 1) {
        Choose(Face(), 1);
        // The stored name has room for 31 characters and the terminator, so a longer item is
        // compared by its first 31.
        EXPECT_EQ(QString::fromLatin1(tool->GetFont().lfFaceName), Face()->itemText(1).left(31));
        SetFont(80, 400, Face()->itemText(0).toUpper().toLatin1().constData());
        page->LoadSettings();
        EXPECT_EQ(Face()->currentIndex(), 0);  // found ignoring case
    }
}

} // namespace
} // namespace prefs
