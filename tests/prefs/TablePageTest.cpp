// The page engine on a page bound to a real chart preferences block.
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "prefs/ChartOverlayPolicy.h"
#include "prefs/TablePage.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QRadioButton>

namespace prefs {
namespace {

using namespace qrn::test;

// A policy over one preferences block that records what the engine does.
class RecordingPolicy : public TargetPolicy {
public:
    // Tests the page engine twice: over a policy that hands out one preferences block and logs the
    // effects, and over ChartOverlayPolicy with real charts in a fake book. The page asks its
    // policy for a target through Acquire, reaches fields through Slot and reports effects through
    // Drop and Redraw. SyntheticPage gives both fixtures the same controls. Tests act on a control
    // or a default button, then compare the preferences, the widgets and the recorded calls.
    explicit RecordingPolicy(ChartPreferences& prefs) : m_prefs(prefs) {}

    // Lives in the policy rather than in a target, so entries remain after the engine lets go of a
    // target. Tests reset it by assigning an empty one.
    struct Log {
        std::vector<int> drops;
        int redraws = 0;
        int acquires = 0;
    };

    // Keeps references to the policy's block and log, so it must not outlive the policy.
    class RecordingTarget : public Target {
    public:
        RecordingTarget(ChartPreferences& prefs, Log& log) : m_prefs(prefs), m_log(log) {}
        std::optional<FieldSlot> Slot(const FieldRef& ref) override { return ChartPrefsSlot(m_prefs, ref); }
        void Drop(int id) override
        {
            m_log.drops.push_back(id);
            // Clears the real computed state as well, so a test can check either the log or the
            // preferences.
            m_prefs.InvalidateOverlay(id, true);
        }
        // Only redraws of the active chart count; other kinds add 0. The parameter needs prefs::
        // because the method name hides the enum, while a name before :: skips functions, so the
        // body can do without it.
        void Redraw(prefs::Redraw how) override { m_log.redraws += how == Redraw::ActiveChart; }

    private:
        ChartPreferences& m_prefs;
        Log& m_log;
    };

    // Gives a new target over the same block whatever the operation, so loads and edits both find
    // one.
    std::unique_ptr<Target> Acquire(Op) override
    {
        ++log.acquires;
        return std::make_unique<RecordingTarget>(m_prefs, log);
    }
    void LoadFactoryDefaults(const Reload&) override {}
    void LoadMyDefaults(const Reload&) override {}
    void SaveAsMyDefaults() override {}
    void ApplyToAll() override {}

    Log log;

private:
    ChartPreferences& m_prefs;
};

constexpr int kPeriod = 1221;
constexpr int kDeviation = 1228;
constexpr int kType = 1226;
constexpr int kUpperColor = 1219;
constexpr int kUpperStyle = 1220;
constexpr int kUpperWidth = 1325;
constexpr int kShow = 1300;
constexpr int kMult = 1418;
constexpr int kRadioAtr = 1530;
constexpr int kRadioRange = 1531;

// Period, deviation and type carry drop0, so a change to them drops overlay 0; the check, the real
// edit and the radios name no effect. Both radios are bound to one field and differ in the value
// they store, 0 for ATR and 1 for Range.
PageSpec SyntheticPage()
{
    const Effect drop0{{0}};
    return PageSpec{"SyntheticOverlayPage", 1209, "Bands",
                    Controls({{IntEdit(kPeriod, Key("VAL_OVERLAY_BB_PERIOD"), Rule::Period, drop0),
                               IntEdit(kDeviation, Key("VAL_OVERLAY_BB_DEVIATION"), Rule::Period, drop0),
                               DropList(kType, Key("VAL_OVERLAY_BB_TYPE"), {"Simple", "Exponential", "Weighted"}, drop0),
                               CheckRead(kShow, Key("BOOL_OVERLAY_SHOW_BB"), 0, "Show"),
                               RealEdit(kMult, Key("VAL_OVERLAY_KLT_MULT"), Rule::PositiveReal),
                               RadioButton(kRadioAtr, Key("VAL_OVERLAY_KLT_WHICH"), 0, "ATR"),
                               RadioButton(kRadioRange, Key("VAL_OVERLAY_KLT_WHICH"), 1, "Range")},
                              PenRow(kUpperColor, kUpperStyle, kUpperWidth, Key("LOGPEN_OVERLAY_BB_UPPER"), "Upper")}),
                    {kPeriod, kDeviation}};
}

class TablePageTest : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        prefs = std::make_unique<ChartPreferences>();
        auto owned = std::make_unique<RecordingPolicy>(*prefs);
        // Saved before the page takes ownership; tests read the log through it.
        policy = owned.get();
        page = std::make_unique<TablePage>(SyntheticPage(), std::move(owned));
        ASSERT_TRUE(page->Create(1209, nullptr));
        page->LoadSettings();
        // The first load has used the policy too, so the log is emptied to let each test count
        // from zero.
        policy->log = {};
    }

    // Declared first and so destroyed last, because the policy inside the page refers to this
    // block.
    std::unique_ptr<ChartPreferences> prefs;
    RecordingPolicy* policy = nullptr;
    std::unique_ptr<TablePage> page;
};

TEST_F(TablePageTest, ControlsAreFoundByTheirIds)
{
    EXPECT_NE(page->Ctl<QLineEdit>(kPeriod), nullptr);
    EXPECT_NE(page->Ctl<ColorPickerCB>(kUpperColor), nullptr);
    // Widgets are named ctl_ and their id, so this finds the width list, kUpperWidth.
    EXPECT_NE(page->findChild<QWidget*>("ctl_1325"), nullptr);
    EXPECT_EQ(page->Control(4242), nullptr);
}

TEST_F(TablePageTest, ZeroInAPeriodEditPutsBackOneWithOneBeepAndStoresOne)
{
    // Zero, a negative number and no number at all must end alike. Each round resets the log, the
    // sounds and the period to 20, so the counts belong to one text.
    for (const char* text : {"0", "-5", ""}) {
        policy->log = {};
        sound.Clear();
        prefs->VAL_OVERLAY_BB_PERIOD = 20;
        TypeText(page->Ctl<QLineEdit>(kPeriod), text);
        EXPECT_EQ(page->Ctl<QLineEdit>(kPeriod)->text(), "1") << text;
        EXPECT_EQ(prefs->VAL_OVERLAY_BB_PERIOD, 1) << text;
        EXPECT_EQ(Beeps(), 1u) << text;
        ASSERT_FALSE(sound.Sounds().empty());
        EXPECT_EQ(sound.Sounds().back().id, MB_ICONINFORMATION);
        // Putting back 1 changes the edit's text again; were that taken as a second edit, the
        // drops and redraws would be doubled.
        EXPECT_EQ(policy->log.drops, std::vector<int>{0}) << text;
        EXPECT_EQ(policy->log.redraws, 1) << text;
    }
}

TEST_F(TablePageTest, TypedTextStoresItsLeadingNumberAndDropsTheOverlay)
{
    // Set first, so the false below proves that the edit dropped the overlay.
    prefs->computed.set(0);
    // Reading stops at the first letter: 12 is stored, and no beep sounds because 12 is in range.
    TypeText(page->Ctl<QLineEdit>(kPeriod), "12abc");
    EXPECT_EQ(prefs->VAL_OVERLAY_BB_PERIOD, 12);
    EXPECT_FALSE(prefs->IsOverlayComputed(0));
    EXPECT_EQ(Beeps(), 0u);
    EXPECT_EQ(policy->log.redraws, 1);
}

TEST_F(TablePageTest, LoadFillsEveryControlAndStoresDropsAndRedrawsNothing)
{
    prefs->VAL_OVERLAY_BB_PERIOD = 33;
    prefs->VAL_OVERLAY_BB_TYPE = 2;
    prefs->BOOL_OVERLAY_SHOW_BB = 1;
    prefs->VAL_OVERLAY_KLT_MULT = 2.5;
    prefs->VAL_OVERLAY_KLT_WHICH = 1;
    prefs->LOGPEN_OVERLAY_BB_UPPER = LOGPEN{PS_DASH, {4, 4}, RGB(255, 0, 0)};
    prefs->computed.set(0);

    page->LoadSettings();

    EXPECT_EQ(page->Ctl<QLineEdit>(kPeriod)->text(), "33");
    EXPECT_EQ(page->Ctl<QComboBox>(kType)->currentIndex(), 2);
    EXPECT_TRUE(page->Ctl<QCheckBox>(kShow)->isChecked());
    // This edit sets no fixed decimals and so shows six, unlike one with decimals set to 2.
    EXPECT_EQ(page->Ctl<QLineEdit>(kMult)->text(), UserText("2.500000"));
    EXPECT_FALSE(page->Ctl<QRadioButton>(kRadioAtr)->isChecked());
    // The stored 1 matches the value of the Range radio, so that one is checked and ATR is not.
    EXPECT_TRUE(page->Ctl<QRadioButton>(kRadioRange)->isChecked());
    EXPECT_EQ(page->Ctl<ColorPickerCB>(kUpperColor)->GetSelectedColor(), RGB(255, 0, 0));
    EXPECT_EQ(page->Ctl<LineStyleCombo>(kUpperStyle)->GetSelectedStyle(), PS_DASH);
    EXPECT_EQ(page->Ctl<LineThickCombo>(kUpperWidth)->GetSelectedWidth(), 4);

    // Filling the widgets changes their text and selection, and none of that may come back as an
    // edit: a load that dropped overlays would force needless work each time a page opens.
    EXPECT_TRUE(policy->log.drops.empty());
    EXPECT_EQ(policy->log.redraws, 0);
    EXPECT_EQ(Beeps(), 0u);
    EXPECT_TRUE(prefs->IsOverlayComputed(0));
    EXPECT_EQ(prefs->VAL_OVERLAY_BB_PERIOD, 33);
    EXPECT_EQ(prefs->VAL_OVERLAY_BB_TYPE, 2);
    EXPECT_DOUBLE_EQ(prefs->VAL_OVERLAY_KLT_MULT, 2.5);
    EXPECT_EQ(prefs->VAL_OVERLAY_KLT_WHICH, 1);
    EXPECT_EQ(prefs->LOGPEN_OVERLAY_BB_UPPER.lopnWidth.y, 4);
}

TEST_F(TablePageTest, LoadingAZeroPeriodStoresNothingEither)
{
    // The period rule applies to edits, not to loads: the 0 is shown as it is, with no beep and no
    // 1 stored.
    prefs->VAL_OVERLAY_BB_PERIOD = 0;  // as a damaged book might bring it
    page->LoadSettings();
    EXPECT_EQ(page->Ctl<QLineEdit>(kPeriod)->text(), "0");
    EXPECT_EQ(prefs->VAL_OVERLAY_BB_PERIOD, 0);
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(TablePageTest, WidthMediumStoresThreeIntoBothCoordinates)
{
    // Starts with x 1 and y 0, both different from 3, so each coordinate shows whether it was
    // written.
    prefs->LOGPEN_OVERLAY_BB_UPPER = LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 205)};
    auto* width = page->Ctl<LineThickCombo>(kUpperWidth);
    Choose(width, width->findText("Medium"));
    EXPECT_EQ(prefs->LOGPEN_OVERLAY_BB_UPPER.lopnWidth.x, 3);
    EXPECT_EQ(prefs->LOGPEN_OVERLAY_BB_UPPER.lopnWidth.y, 3);
    // The pen is one field shared by three controls, so a new width must leave the colour alone.
    EXPECT_EQ(prefs->LOGPEN_OVERLAY_BB_UPPER.lopnColor, RGB(0, 0, 205));
    EXPECT_TRUE(policy->log.drops.empty());  // a look change only repaints
    EXPECT_EQ(policy->log.redraws, 1);
}

TEST_F(TablePageTest, ProgramSelectionOfACombStoresNothing)
{
    // Changes the selection without the activated signal, so the stored type stays 0. Choose then
    // picks the same index; the selection no longer moves, but activated still fires and 1 is
    // stored.
    page->Ctl<QComboBox>(kType)->setCurrentIndex(1);
    EXPECT_EQ(prefs->VAL_OVERLAY_BB_TYPE, 0);
    Choose(page->Ctl<QComboBox>(kType), 1);
    EXPECT_EQ(prefs->VAL_OVERLAY_BB_TYPE, 1);
    EXPECT_EQ(policy->log.drops, std::vector<int>{0});
}

TEST_F(TablePageTest, RadioStoresItsValueAndResyncsItsSiblings)
{
    prefs->VAL_OVERLAY_KLT_WHICH = 0;
    page->LoadSettings();
    Click(page->Ctl<QRadioButton>(kRadioRange));
    EXPECT_EQ(prefs->VAL_OVERLAY_KLT_WHICH, 1);
    EXPECT_FALSE(page->Ctl<QRadioButton>(kRadioAtr)->isChecked());
    EXPECT_TRUE(page->Ctl<QRadioButton>(kRadioRange)->isChecked());
    // Clicking the checked radio stores again.
    Click(page->Ctl<QRadioButton>(kRadioRange));
    EXPECT_TRUE(page->Ctl<QRadioButton>(kRadioRange)->isChecked());
    // One redraw for each click. Qt sends no toggled signal for a radio that is already checked,
    // so a page listening for that alone would miss the second.
    EXPECT_EQ(policy->log.redraws, 2);
}

TEST_F(TablePageTest, RealEditRefusesValuesNotAboveZero)
{
    // Zero is refused with a beep and 1.0 is stored in its place; 3.25 below is above zero and
    // goes in unchanged.
    TypeText(page->Ctl<QLineEdit>(kMult), "0.0");
    EXPECT_DOUBLE_EQ(prefs->VAL_OVERLAY_KLT_MULT, 1.0);
    EXPECT_EQ(Beeps(), 1u);
    TypeText(page->Ctl<QLineEdit>(kMult), "3.25");
    EXPECT_DOUBLE_EQ(prefs->VAL_OVERLAY_KLT_MULT, 3.25);
}

TEST_F(TablePageTest, CheckReadStoresTheBoxState)
{
    prefs->BOOL_OVERLAY_SHOW_BB = 0;
    page->LoadSettings();
    Click(page->Ctl<QCheckBox>(kShow));
    EXPECT_EQ(prefs->BOOL_OVERLAY_SHOW_BB, 1);
    Click(page->Ctl<QCheckBox>(kShow));
    EXPECT_EQ(prefs->BOOL_OVERLAY_SHOW_BB, 0);
}

TEST_F(TablePageTest, EnableRuleFollowsItsSettingAfterLoadAndChange)
{
    // Added after Create, so the rule first shows at the load below. The two edits are disabled
    // while the setting is 0, and the click enables them without another load.
    page->AddEnableRule(EnableRule{{kPeriod, kDeviation}, Key("BOOL_OVERLAY_SHOW_BB"), 0, false, {kShow}});
    prefs->BOOL_OVERLAY_SHOW_BB = 0;
    page->LoadSettings();
    EXPECT_FALSE(page->Control(kPeriod)->isEnabled());
    Click(page->Ctl<QCheckBox>(kShow));
    EXPECT_TRUE(page->Control(kPeriod)->isEnabled());
    EXPECT_TRUE(page->Control(kDeviation)->isEnabled());
}

// The overlay pages' policy on a book of real charts.
class OverlayPolicyTest : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        chart = book.AddChart(3);
        auto owned = std::make_unique<ChartOverlayPolicy>(book.Source(), 5, std::vector<int>{0});
        policy = owned.get();
        page = std::make_unique<TablePage>(SyntheticPage(), std::move(owned));
        // No chart is held and nothing is loaded yet; tests that need either do it themselves.
        ASSERT_TRUE(page->Create(1209, nullptr));
    }

    FakeBook book;
    std::shared_ptr<CChart> chart;
    ChartOverlayPolicy* policy = nullptr;
    std::unique_ptr<TablePage> page;
};

TEST_F(OverlayPolicyTest, HandlersWithoutAHeldChartDoNothing)
{
    // Chart 3 is active but not held. An edit needs a held chart and does not fall back to the
    // active one, so the period keeps its default of 20.
    TypeText(page->Ctl<QLineEdit>(kPeriod), "7");
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_BB_PERIOD, 20);
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(OverlayPolicyTest, HandlerStoresIntoTheHeldChartAndRedrawsTheActiveOne)
{
    policy->Hold(chart);
    policy->Hold(nullptr);  // an empty handle keeps the chart held
    page->LoadSettings();
    TypeText(page->Ctl<QLineEdit>(kPeriod), "7");
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_BB_PERIOD, 7);
    // Only the edit redraws: neither the two Hold calls nor the load adds an entry.
    EXPECT_EQ(book.redraws, std::vector<int>{3});
}

TEST_F(OverlayPolicyTest, FactoryDefaultsWorkOnTheActiveChartWhenNoneIsHeld)
{
    // 44 is not the factory value, so the 20 below must come from the reset.
    chart->MutablePrefs().VAL_OVERLAY_BB_PERIOD = 44;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_BB = 1;
    chart->MutablePrefs().computed.set(0);
    page->LoadFactoryDefaults();
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_BB_PERIOD, 20);
    EXPECT_EQ(chart->Prefs().BOOL_OVERLAY_SHOW_BB, 1);  // the switch is kept
    EXPECT_FALSE(chart->Prefs().IsOverlayComputed(0));
    EXPECT_EQ(page->Ctl<QLineEdit>(kPeriod)->text(), "20");
    // Falling back to the active chart also takes hold of it, so later edits have a target.
    EXPECT_EQ(policy->Held(), chart);
    EXPECT_EQ(book.redraws, std::vector<int>{3});
}

TEST_F(OverlayPolicyTest, DefaultButtonsWithoutAnActiveChartDoNothing)
{
    // With no active id and nothing held, all three buttons must return without touching the
    // chart.
    book.activeId = -1;
    chart->MutablePrefs().VAL_OVERLAY_BB_PERIOD = 44;
    page->LoadFactoryDefaults();
    page->LoadMyDefaults();
    page->SaveAsMyDefaults();
    // Source now yields null, so the policy must cope with having no book, not only with a book
    // that has no active chart.
    book.open = false;
    page->LoadFactoryDefaults();
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_BB_PERIOD, 44);
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(OverlayPolicyTest, SavedDefaultsComeBackWithMyDefault)
{
    chart->MutablePrefs().VAL_OVERLAY_BB_PERIOD = 31;
    page->SaveAsMyDefaults();
    // Saving reads the chart without changing it, so nothing is redrawn.
    EXPECT_TRUE(book.redraws.empty());
    // 5 differs from the saved 31 and the factory 20, so each check below shows which set was
    // loaded.
    chart->MutablePrefs().VAL_OVERLAY_BB_PERIOD = 5;
    page->LoadMyDefaults();
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_BB_PERIOD, 31);
    // The saved 31 must not leak into the factory values: this still gives 20.
    page->LoadFactoryDefaults();
    EXPECT_EQ(chart->Prefs().VAL_OVERLAY_BB_PERIOD, 20);
}

} // namespace
} // namespace prefs

namespace prefs {
namespace {

using namespace qrn::test;

TEST_F(OverlayPolicyTest, ApplyToAllCarriesTheSectionKeepsSwitchesAndDropsTheOverlay)
{
    // The first chart, under 3, stays active, and with none held it is the source of the copy.
    auto second = book.AddChart(5);
    book.charts[9] = nullptr;  // an empty handle in the map is skipped
    chart->MutablePrefs().VAL_OVERLAY_BB_PERIOD = 17;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_BB = 1;
    // The switches start opposite, 1 in the source and 0 here, so copying them along with the
    // section would show.
    second->MutablePrefs().BOOL_OVERLAY_SHOW_BB = 0;
    second->MutablePrefs().computed.set(0);
    page->ApplyToAll();
    EXPECT_EQ(second->Prefs().VAL_OVERLAY_BB_PERIOD, 17);
    EXPECT_EQ(second->Prefs().BOOL_OVERLAY_SHOW_BB, 0);
    EXPECT_EQ(chart->Prefs().BOOL_OVERLAY_SHOW_BB, 1);
    EXPECT_FALSE(second->Prefs().IsOverlayComputed(0));
    // The source chart is redrawn as well as the target, in id order, and the empty handle under 9
    // adds nothing.
    EXPECT_EQ(book.redraws, (std::vector<int>{3, 5}));
}

} // namespace
} // namespace prefs
