// The 1-2-3 / ABC page: level lists, the legs' level sources with their
// radios and list edits, projections, and what Apply To All carries.
#include "foundation/PreferenceStore.h"
#include "prefs/pages/tools/ControlTabPrefs123.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tools/DrawingTool_MultiLine.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace prefs {
namespace {

using namespace qrn::test;

// The tests put one selected tool on chart 1 into a known state, load it into the page, then work
// the boxes, radios and combo and check both the tool and which controls are enabled. A change
// made directly on the tool needs LoadSettings before the page shows it. Repaints pile up in the
// book's list, so it is cleared before a step that is measured. Level lists are comma-separated
// strings, while level sources are flag bits; for leg B-C, no source bit means the editable list.
class OneTwoThreePage : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        active = book.AddChart(1);
        other = book.AddChart(2);
        page = std::make_unique<ControlTabPrefs123>(book.Source());
        ASSERT_TRUE(page->Create(0, nullptr));
        tool = static_cast<DrawingTool_MultiLine*>(book.AddTool(*active, TOOL_ONETWOTHREE, true));
    }
    QRadioButton* Radio(int id) { return page->Ctl<QRadioButton>(id); }
    QLineEdit* Edit(int id) { return page->Ctl<QLineEdit>(id); }

    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    std::unique_ptr<ControlTabPrefs123> page;
    DrawingTool_MultiLine* tool = nullptr;
};

TEST_F(OneTwoThreePage, AListLoadsAsStoredAndTypingStoresItWithAComma)
{
    tool->SetLabels("20.3,40,50,", "", "127,", "");
    page->LoadSettings();
    EXPECT_EQ(Edit(1661)->text(), "20.3,40,50,");
    EXPECT_EQ(tool->GetLabelAB(), "20.3,40,50,");  // the load wrote nothing back
    EXPECT_TRUE(book.redraws.empty());
    Edit(1661)->insert("1");
    // The box holds "20.3,40,50,1" after the insert; the stored copy gains the closing comma.
    EXPECT_EQ(tool->GetLabelAB(), "20.3,40,50,1,");
    // An emptied box empties the list and repaints, as every change does.
    book.redraws.clear();
    Edit(1661)->clear();
    // An empty list stays empty and is not stored as a lone comma.
    EXPECT_EQ(tool->GetLabelAB(), "");
    EXPECT_EQ(book.redraws, std::vector<int>{1});
    page->LoadSettings();
    EXPECT_EQ(Edit(1661)->text(), "");
    EXPECT_EQ(tool->GetLabelCD(), "127,");
}

TEST_F(OneTwoThreePage, TheRetracementTakesLegBCFromItsOtherRadios)
{
    tool->SetFlags(0x4000000);  // leg B-C on the Fibonacci set
    page->LoadSettings();
    EXPECT_TRUE(Radio(1659)->isChecked());
    EXPECT_FALSE(Edit(1678)->isEnabled());
    Click(Radio(1675));
    // Choosing the editable list sets no bit of its own, it only clears 0x4000000.
    EXPECT_EQ(tool->GetFlags(), 0u);
    EXPECT_TRUE(Edit(1678)->isEnabled());
    Click(Radio(1663));
    // The new source replaces the old one, and the two other radios must go off with it, since a
    // leg has one source.
    EXPECT_EQ(tool->GetFlags(), 0x4000u);
    EXPECT_FALSE(Radio(1659)->isChecked());
    EXPECT_FALSE(Radio(1675)->isChecked());
    EXPECT_TRUE(Radio(1663)->isChecked());
    EXPECT_FALSE(Edit(1678)->isEnabled());
    page->LoadSettings();
    EXPECT_FALSE(Radio(1659)->isChecked() || Radio(1675)->isChecked());
    EXPECT_FALSE(Edit(1678)->isEnabled());
    // Another leg's radio leaves leg B-C's as stored.
    Click(Radio(1676));
    EXPECT_TRUE(Radio(1663)->isChecked());
    // The other leg's bit joins the one for B-C: 0x4000 | 0x8000000 = 0x8004000.
    EXPECT_EQ(tool->GetFlags(), 0x8004000u);
}

TEST_F(OneTwoThreePage, ProjectionsEnableTheirRadiosAndListByTheirSource)
{
    // Projections on with no source bit, which leaves the list open for editing.
    tool->SetFlags(0x100);
    page->LoadSettings();
    EXPECT_TRUE(Radio(1680)->isEnabled());
    EXPECT_TRUE(Edit(1682)->isEnabled());
    Click(Radio(1680));  // the Fibonacci set: no list to edit
    EXPECT_FALSE(Edit(1682)->isEnabled());
    Click(page->Ctl<QCheckBox>(1087));  // projections off
    EXPECT_FALSE(Radio(1680)->isEnabled());
    EXPECT_FALSE(Radio(1681)->isEnabled());
    EXPECT_FALSE(Edit(1682)->isEnabled());
    Click(page->Ctl<QCheckBox>(1087));
    EXPECT_TRUE(Radio(1681)->isEnabled());
    // The radios come back, but the list stays closed because the source chosen before is still in
    // force.
    EXPECT_FALSE(Edit(1682)->isEnabled());
}

TEST_F(OneTwoThreePage, ApplyToAllCarriesTheListsNotTheLabelModes)
{
    auto* elsewhere = static_cast<DrawingTool_MultiLine*>(book.AddTool(*other, TOOL_ONETWOTHREE, false));
    // Set apart from the 1 chosen below, so that a copied mode would show.
    elsewhere->SetOptional2(3);
    tool->SetLabels("1,", "2,", "3,", "4,");
    page->LoadSettings();
    Choose(page->Ctl<QComboBox>(1668), 1);
    EXPECT_EQ(tool->GetOptional2(), 1);
    page->ApplyToAll();
    EXPECT_EQ(elsewhere->GetLabelCD2(), "4,");
    EXPECT_EQ(elsewhere->GetOptional2(), 3);
    book.redraws.clear();
    page->SaveAsMyDefaults();
    std::string saved;
    GetPrefString("STRING_123_AB", saved);
    EXPECT_EQ(saved, "1,");
    EXPECT_TRUE(book.redraws.empty());  // saving repaints nothing on this page
}

} // namespace
} // namespace prefs
