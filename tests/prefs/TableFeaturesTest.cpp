// Table features of the page engine: fixed decimals, lists that show their
// second item for any non-zero value, lists with an edit field, controls
// stored by page code and controls that share a row.
#include "chart/IndicatorWindow.h"
#include "prefs/StudyPolicy.h"
#include "prefs/TablePage.h"
#include "prefs/adapt/FieldText.h"
#include "studies/IndSettings.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/UserDecimals.h"

#include <QLineEdit>

namespace prefs {
namespace {

using namespace qrn::test;

// Checks special options of the page table, each on its own control, against the settings of a
// real study. FeaturePage sets the options on the control specs, and the fixture puts the page
// over a study that StudyPolicy holds on chart 2. CustomPage takes over the storing step for the
// control marked custom. The fixture loads nothing, so a test that reads controls after changing
// the study calls LoadSettings itself.
constexpr int kCci = 2;
constexpr int kLevel = 1;
constexpr int kUnit = 2;
constexpr int kType = 3;
constexpr int kCustom = 4;

// Lets a test choose whether a custom store succeeds: accept is the answer given to the engine,
// and calls counts the attempts either way.
class CustomPage : public TablePage {
public:
    using TablePage::TablePage;
    bool accept = false;
    int calls = 0;

protected:
    bool StoreCustom(const ControlSpec& spec, Target& target) override
    {
        ++calls;
        if (accept) {
            // Writes 99.5 whatever was typed, so a value stored by the engine's own path can be
            // told apart. An empty slot writes nothing, yet accept is still returned.
            if (const auto slot = target.Slot(spec.field))
                WriteReal(*slot, 99.5);
        }
        return accept;
    }
};

PageSpec FeaturePage()
{
    ControlSpec level = RealEdit(kLevel, StudyKey("VAL_INDICATOR_THRESH_CCI", 0), Rule::None);
    level.decimals = 2;
    ControlSpec unit = DropList(kUnit, StudyKey("VAL_INDICATOR_PorV_THRESH_CCI", 0), {"%", "Value"});
    // Without this a stored value is taken as the item's index; here 5 selects item 1 of the two.
    unit.listLoad = ListLoad::NonZeroIsSecond;
    unit.sameRow = true;
    // The effect makes a new choice mark the study's series as not computed.
    ControlSpec type = DropList(kType, StudyKey("VAL_INDICATOR_TYPE_CCI"), {"Histogram", "Line"}, Effect{{kCci}});
    type.editable = true;
    ControlSpec custom = RealEdit(kCustom, StudyKey("VAL_INDICATOR_THRESH_CCI", 1), Rule::None);
    custom.custom = true;
    return PageSpec{"FeaturePage", 1137, {}, Controls({{level, unit, type, custom}}), {}};
}

class TableFeaturesTest : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        chart = book.AddChart(2);
        study = CP_IndSettings::Create();
        study->m_studyId = kCci;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
        auto policy = std::make_unique<StudyPolicy>(book.Source(), kCci, kCci);
        // Done before the move, so the fixture needs no pointer to the policy.
        policy->Hold(chart, study);
        page = std::make_unique<CustomPage>(FeaturePage(), std::move(policy));
        ASSERT_TRUE(page->Create(1137, nullptr));
    }

    FakeBook book;
    std::shared_ptr<CChart> chart;
    CP_IndSettings* study = nullptr;
    std::unique_ptr<CustomPage> page;
};

TEST_F(TableFeaturesTest, FixedDecimalsAndTheSecondItemForAnyNonZeroValue)
{
    // The text is rounded, not cut, and a whole number is padded to two places.
    EXPECT_EQ(FixedText(12.3456, 2), qrn::ToUserDecimal("12.35"));
    EXPECT_EQ(FixedText(2, 2), qrn::ToUserDecimal("2.00"));
    study->m_settings.VAL_INDICATOR_THRESH_CCI[0] = 12.3456;
    study->m_settings.VAL_INDICATOR_PorV_THRESH_CCI[0] = 5;
    page->LoadSettings();
    EXPECT_EQ(page->Ctl<QLineEdit>(kLevel)->text(), UserText("12.35"));
    // Showing 12.35 must not write the rounded value back.
    EXPECT_DOUBLE_EQ(study->m_settings.VAL_INDICATOR_THRESH_CCI[0], 12.3456);
    EXPECT_EQ(page->Ctl<QComboBox>(kUnit)->currentIndex(), 1);
    study->m_settings.VAL_INDICATOR_PorV_THRESH_CCI[0] = 0;
    page->LoadSettings();
    EXPECT_EQ(page->Ctl<QComboBox>(kUnit)->currentIndex(), 0);
}

TEST_F(TableFeaturesTest, AnEditableListStoresOnlyAChoiceFromItsList)
{
    auto* type = page->Ctl<QComboBox>(kType);
    ASSERT_TRUE(type->isEditable());
    EXPECT_EQ(type->count(), 2);
    // The text equals the second item, but only a choice stores, so no redraw follows.
    type->lineEdit()->setText("Line");
    EXPECT_TRUE(book.redraws.empty());
    EXPECT_EQ(type->count(), 2);  // typing adds no item
    study->SetComputed(kCci, true);
    Choose(type, 1);
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_TYPE_CCI, 1);
    EXPECT_FALSE(study->IsComputed(kCci));
    EXPECT_EQ(book.redraws.size(), 1u);
}

TEST_F(TableFeaturesTest, ACustomControlIsStoredByThePageAndEndsWhenItRefuses)
{
    // accept is still false here: StoreCustom is called, but its refusal ends the edit before the
    // redraw.
    TypeText(page->Ctl<QLineEdit>(kCustom), "3");
    EXPECT_EQ(page->calls, 1);
    EXPECT_TRUE(book.redraws.empty());
    page->accept = true;
    TypeText(page->Ctl<QLineEdit>(kCustom), "4");
    EXPECT_EQ(page->calls, 2);
    EXPECT_DOUBLE_EQ(study->m_settings.VAL_INDICATOR_THRESH_CCI[1], 99.5);
    EXPECT_EQ(book.redraws.size(), 1u);
}

TEST_F(TableFeaturesTest, ASameRowControlSharesTheRowOfTheOneBefore)
{
    page->resize(400, 300);
    // Qt places the children when the page is shown, so the positions below mean nothing before
    // this.
    page->show();
    const QWidget* level = page->Control(kLevel);
    const QWidget* unit = page->Control(kUnit);
    const QWidget* type = page->Control(kType);
    // Centres are compared because an edit and a list may differ in height.
    EXPECT_EQ(level->geometry().center().y(), unit->geometry().center().y());
    EXPECT_GT(unit->x(), level->x());
    EXPECT_GT(type->y(), unit->y());
}

} // namespace
} // namespace prefs
