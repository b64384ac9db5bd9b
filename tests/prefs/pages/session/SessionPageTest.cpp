// The session time-zone page: per-session controls at the selected session,
// shared font and "Show Text", and the defaults buttons of section 16.
#include "controls/ColorPickerCB.h"
#include "foundation/DataFolder.h"
#include "prefs/pages/session/ControlTabPrefsTZone.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace prefs {
namespace {

using namespace qrn::test;

// Runs the session page against a fake book with two charts, ids 1 and 2, of which chart 1 is the
// active one. The tests work the controls or call the page's buttons, then read the chart's
// preferences and the lists in which the book records its redraws. Colors and shade flags are
// arrays with an element for each session, and the selector decides which element the controls
// edit. The font and the text switch are single fields, so the selection does not matter to them.
constexpr int kSydney = 2;
constexpr int kTokyo = 3;

class SessionPage : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        SetAppModeSource([] { return 1; });  // the sessions are shown in forex mode
        active = book.AddChart(1);
        other = book.AddChart(2);
        page = std::make_unique<ControlTabPrefsTZone>(book.Source());
        ASSERT_TRUE(page->Create(ControlTabPrefsTZone::kTemplateId, nullptr));
    }
    void TearDown() override
    {
        // The page goes first, while the mode source and the base fixture it was created under are
        // still in place.
        page.reset();
        SetAppModeSource({});
        PrefsFixture::TearDown();
    }
    ChartPrefsData& Prefs(CChart& chart) { return chart.MutablePrefs(); }
    QComboBox* Selector() { return page->Ctl<QComboBox>(ControlTabPrefsTZone::kSelector); }

    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    // Declared after book, whose Source() it was built on, so it is also destroyed before the
    // book.
    std::unique_ptr<ControlTabPrefsTZone> page;
};

TEST_F(SessionPage, TheSelectorShowsASessionAndItsControlsEditOnlyThatElement)
{
    // The reset leaves the shade flags at true, true, false, false. Session 2 therefore starts
    // unchecked, and one click may change element 2 alone, giving true, true, true, false.
    active->MutablePrefs().ResetSettings(false, 16, true);
    page->LoadSettings();
    Choose(Selector(), kSydney);
    EXPECT_EQ(page->Sessions().Session(), kSydney);
    EXPECT_TRUE(book.viewRedraws.empty());  // choosing a session writes and repaints nothing
    EXPECT_EQ(page->Ctl<ColorPickerCB>(1217)->GetSelectedColor(), Prefs(*active).COLOR_T_ZONE[kSydney]);
    EXPECT_FALSE(page->Ctl<QCheckBox>(1704)->isChecked());

    Click(page->Ctl<QCheckBox>(1704));
    const bool expected[4] = {true, true, true, false};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(Prefs(*active).VAL_USE_SHADE_T_ZONE[s], expected[s]) << s;
    EXPECT_EQ(book.viewRedraws, std::vector<int>{1});
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(SessionPage, FontAndShowTextAreSharedByTheSessions)
{
    page->LoadSettings();
    Choose(Selector(), kTokyo);
    auto* size = page->Ctl<QComboBox>(1158);
    // insert() counts as an edit in Qt, as typing does, while setText() does not. The 9 entered
    // here is stored as a height of 90, ten times the number.
    size->lineEdit()->clear();
    size->lineEdit()->insert("9");
    const LONG height = Prefs(*active).FONT_T_ZONE.lfHeight;  // a packed record: read by value
    EXPECT_EQ(height, 90);
    // Set after the load, so the false below can come only from the click.
    Prefs(*active).showTradingSessionText = true;
    Click(page->Ctl<QCheckBox>(1432));
    EXPECT_FALSE(Prefs(*active).showTradingSessionText);
}

TEST_F(SessionPage, MyDefaultTurnsShowTextOnAndKeepsTheShowSwitch)
{
    Prefs(*active).BOOL_OVERLAY_SHOW_T_ZONE = true;
    Prefs(*active).showTradingSessionText = false;
    // Called with no LoadSettings before it: the page finds the active chart itself and refills
    // its controls, as the checked box shows.
    page->LoadMyDefaults();
    EXPECT_TRUE(Prefs(*active).showTradingSessionText);
    EXPECT_TRUE(Prefs(*active).BOOL_OVERLAY_SHOW_T_ZONE);
    EXPECT_TRUE(page->Ctl<QCheckBox>(1432)->isChecked());
    EXPECT_EQ(book.viewRedraws, std::vector<int>{1});
}

TEST_F(SessionPage, ApplyToAllCarriesTheLookAndTheActiveChartsShowText)
{
    page->LoadSettings();
    Choose(Selector(), kSydney);
    auto* shade = page->Ctl<ColorPickerCB>(1218);
    Choose(shade, shade->findText("Red"));
    // The two charts start with opposite text switches, so the copy is visible on the other chart.
    // Its show switch must survive the copy.
    Prefs(*active).showTradingSessionText = false;
    Prefs(*other).BOOL_OVERLAY_SHOW_T_ZONE = true;
    Prefs(*other).showTradingSessionText = true;
    // An empty handle in the book, which ApplyToAll has to pass over.
    book.charts[4] = nullptr;
    // Forgets the repaint caused by choosing the color, so the empty list at the end speaks for
    // ApplyToAll alone.
    book.viewRedraws.clear();
    page->ApplyToAll();
    EXPECT_EQ(Prefs(*other).COLOR_SHADE_T_ZONE[kSydney], shade->GetSelectedColor());
    EXPECT_TRUE(Prefs(*other).BOOL_OVERLAY_SHOW_T_ZONE);
    EXPECT_FALSE(Prefs(*other).showTradingSessionText);
    EXPECT_FALSE(Prefs(*active).showTradingSessionText);
    EXPECT_TRUE(book.viewRedraws.empty());
}

TEST_F(SessionPage, NothingWithoutAnActiveChart)
{
    book.activeId = -1;
    // Marker values: a stray click or reset that still reached the chart would show up as a change
    // to them.
    Prefs(*active).VAL_USE_SHADE_T_ZONE[0] = false;
    Prefs(*active).COLOR_T_ZONE[0] = RGB(1, 2, 3);
    Click(page->Ctl<QCheckBox>(1704));
    page->LoadFactoryDefaults();
    page->ApplyToAll();
    EXPECT_FALSE(Prefs(*active).VAL_USE_SHADE_T_ZONE[0]);
    EXPECT_EQ(Prefs(*active).COLOR_T_ZONE[0], RGB(1, 2, 3));
    EXPECT_TRUE(book.viewRedraws.empty());
}

// The sessions have no help topic of their own: Help opens the help's
// contents (context 0) and changes nothing.
TEST_F(SessionPage, HelpOpensTheContentsAndChangesNothing)
{
    Click(page->Ctl<QPushButton>(1210));
    EXPECT_EQ(help.Contexts(), std::vector<DWORD>{0});
    EXPECT_TRUE(book.viewRedraws.empty());
    EXPECT_TRUE(book.redraws.empty());
}

} // namespace
} // namespace prefs
