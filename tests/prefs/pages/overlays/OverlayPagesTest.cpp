// The overlay pages run from their tables: what a change stores, which series
// it drops, and that every change repaints the active chart.
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "prefs/KeyCheck.h"
#include "prefs/pages/chart/DataMode.h"
#include "prefs/pages/overlays/OverlayPageClasses.h"
#include "tests/prefs/pages/overlays/OverlayTestSupport.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QRadioButton>

namespace prefs {
namespace {

using namespace qrn::test;

// Two tables of cases drive most of these tests: one row names a page, a control and an action,
// and the test body performs it and reads the named setting back. The first table covers accepted
// changes, the second input that is replaced by 1. Single tests then cover what a row cannot
// express, such as pens, the period and offset sharing one box, the pivot boxes and the defaults.
// In the table tests the page is opened first and the series are marked afterwards, so that the
// checks see the effect of the action alone. The last test needs no chart and checks the keys of
// the page tables themselves.
enum class Act { Type, Choose, Click };

// Which fields count depends on act: text is read for Type and index for Choose, while Click
// ignores both. The value is a double so that one field can serve whole and real settings.
struct Change {
    int overlay;
    int id;
    Act act;
    const char* text;  // typed text
    int index;         // chosen item
    const char* key;   // the setting changed
    double value;
    std::vector<int> dropped;  // series no longer computed; none: every series stays
};

// GoogleTest finds this by argument-dependent lookup and prints the row with it when a case fails;
// it must stay in the namespace of Change.
void PrintTo(const Change& c, std::ostream* os) { *os << "overlay " << c.overlay << " control " << c.id; }

class OverlayPageRules : public OverlayFixture {};

class OverlayPageChanges : public OverlayFixture, public ::testing::WithParamInterface<Change> {};

TEST_P(OverlayPageChanges, StoreDropAndRepaint)
{
    const Change& c = GetParam();
    OverlayPage& page = Show(c.overlay);
    MarkAllComputed();
    switch (c.act) {
    case Act::Type: TypeText(page.Ctl<QLineEdit>(c.id), QString::fromUtf8(c.text)); break;
    case Act::Choose: Choose(page.Ctl<QComboBox>(c.id), c.index); break;
    case Act::Click: Click(page.Ctl<QAbstractButton>(c.id)); break;
    }
    // The key decides how the setting is read: Double and Float through ReadReal, anything else as
    // an integer that is then widened for the comparison.
    const FieldSlot slot = Slot(c.key);
    const double stored = slot.type == FieldType::Double || slot.type == FieldType::Float
                              ? ReadReal(slot)
                              : static_cast<double>(ReadInteger(slot));
    EXPECT_DOUBLE_EQ(stored, c.value);
    // An empty list is a strict check that no series was dropped. A filled list is looser: its
    // series must be gone, but others may be dropped without failing the case.
    if (c.dropped.empty()) {
        EXPECT_TRUE(chart->Prefs().computed.all());
    } else {
        for (int id : c.dropped)
            EXPECT_FALSE(Computed(id)) << id;
    }
    // Exactly one repaint per action, even when the change drops several series.
    EXPECT_EQ(book.redraws, std::vector<int>{1});
    EXPECT_EQ(Beeps(), 0u);
}

// Rows with a rule of their own: "12abc" stores 12, the number it starts with. A click on a check
// box toggles the state it had when the page opened, so the expected value is 0 where the switch
// started on and 1 where it started off. Switches and styles drop nothing, while types, data and
// periods drop the series made from them.
INSTANTIATE_TEST_SUITE_P(
    Tables, OverlayPageChanges,
    ::testing::Values(
        Change{OVERLAY_BB, 1228, Act::Type, "250", 0, "VAL_OVERLAY_BB_DEVIATION", 250, {0, 46, 47}},
        Change{OVERLAY_BB, 1221, Act::Type, "12abc", 0, "VAL_OVERLAY_BB_PERIOD", 12, {0}},
        Change{OVERLAY_BB, 1226, Act::Choose, "", 2, "VAL_OVERLAY_BB_TYPE", 2, {0}},
        Change{OVERLAY_BB, 1227, Act::Choose, "", 1, "VAL_OVERLAY_BB_DATA", 1, {0}},
        Change{OVERLAY_DON, 1224, Act::Type, "21", 0, "VAL_OVERLAY_DON_PERIOD", 21, {1}},
        Change{OVERLAY_KLT, 1418, Act::Type, "0.75", 0, "VAL_OVERLAY_KLT_MULT", 0.75, {8}},
        Change{OVERLAY_KLT, 1531, Act::Click, "", 0, "VAL_OVERLAY_KLT_WHICH", 1, {8}},
        Change{OVERLAY_KLT, 1417, Act::Type, "10", 0, "VAL_OVERLAY_KLT_PERIODATR", 10, {8}},
        Change{OVERLAY_PSAR, 1271, Act::Type, "150", 0, "VAL_OVERLAY_PSAR_LIMIT_ACC", 150, {3}},
        Change{OVERLAY_PSAR, 1270, Act::Choose, "", 1, "VAL_OVERLAY_PSAR_STYLE", 1, {}},
        Change{OVERLAY_MAC, 1237, Act::Choose, "", 3, "VAL_OVERLAY_MAC_10X8_Data_2", 3,
               {43, 35, 36, 37, 38, 39, 40, 42, 44, 45}},
        Change{OVERLAY_MAC, 1302, Act::Click, "", 0, "BOOL_OVERLAY_SHOW_MAC_10X8", 0, {}},
        Change{OVERLAY_ALLIGATOR, 1349, Act::Choose, "", 6, "VAL_OVERLAY_ALL_DATA", 6, {7}},
        Change{OVERLAY_ALLIGATOR, 1335, Act::Type, "4", 0, "VAL_OVERLAY_ALL_OFFSET_TEETH", 4, {7}},
        Change{OVERLAY_MA, 1250, Act::Choose, "", 2, "VAL_OVERLAY_MA_TYPE_4", 2, {35, 40, 42}},
        Change{OVERLAY_MA, 1246, Act::Click, "", 0, "BOOL_OVERLAY_SHOW_MA_3", 1, {}},
        Change{OVERLAY_MA, 1268, Act::Type, "2.5", 0, "VAL_OVERLAY_MAX_POWER", 2.5, {41}},
        Change{OVERLAY_PVT, 1008, Act::Choose, "", 1, "VAL_OVERLAY_PVT_TYPE", 1, {15, 20, 25, 30}},
        Change{OVERLAY_PVT, 1279, Act::Click, "", 0, "BOOL_OVERLAY_SHOW_PVT_PP", 0, {}}));

// Pens repaint without recomputing; a width goes into both coordinates.
TEST_F(OverlayPageRules, PenChangesOnlyRepaint)
{
    OverlayPage& page = Show(OVERLAY_BB);
    MarkAllComputed();
    Choose(page.Ctl<QComboBox>(1219), 3);
    auto* width = page.Ctl<LineThickCombo>(1325);
    Choose(width, width->findText("Medium"));
    // The expected colour is asked of the combo itself, so the palette can change without breaking
    // the test.
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_BB_UPPER").lopnColor, page.Ctl<ColorPickerCB>(1219)->ItemColor(3));
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_BB_UPPER").lopnWidth.x, 3);
    // LOGPEN keeps its width in a POINT and Windows uses x alone, yet the page has to fill y with
    // the same 3.
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_BB_UPPER").lopnWidth.y, 3);
    EXPECT_TRUE(chart->Prefs().computed.all());
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 1}));
}

// One row of refused input: what is typed, the setting it belongs to, and the single series that
// must still be dropped.
struct Refusal {
    int overlay;
    int id;
    const char* text;
    const char* key;
    int dropped;
};

class OverlayPeriodRule : public OverlayFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(OverlayPeriodRule, NothingBelowOneIsStored)
{
    const Refusal& r = GetParam();
    OverlayPage& page = Show(r.overlay);
    MarkAllComputed();
    auto* edit = page.Ctl<QLineEdit>(r.id);
    TypeText(edit, QString::fromUtf8(r.text));
    // The refused text is replaced, not left standing, so the box and the store both hold 1 and
    // cannot disagree.
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    EXPECT_EQ(Beeps(), 1u);
    const FieldSlot slot = Slot(r.key);
    const double stored = slot.type == FieldType::Double ? ReadReal(slot) : static_cast<double>(ReadInteger(slot));
    EXPECT_DOUBLE_EQ(stored, 1.0);
    // A refusal still counts as a change: 1 has been stored, so the series made with the earlier
    // value must go.
    EXPECT_FALSE(Computed(r.dropped));
}

// Zero, negative numbers and an empty box all end as 1. The Keltner multiplier is replaced at -1
// but accepts 0.75 in the other table, so 1 is its replacement and not its lower bound.
INSTANTIATE_TEST_SUITE_P(Tables, OverlayPeriodRule,
                         ::testing::Values(Refusal{OVERLAY_KLT, 1407, "0", "VAL_OVERLAY_KLT_PERIOD", 8},
                                           Refusal{OVERLAY_KLT, 1418, "-1", "VAL_OVERLAY_KLT_MULT", 8},
                                           Refusal{OVERLAY_BB, 1228, "", "VAL_OVERLAY_BB_DEVIATION", 0},
                                           Refusal{OVERLAY_ALLIGATOR, 1334, "0", "VAL_OVERLAY_ALL_OFFSET_JAWS", 7},
                                           Refusal{OVERLAY_MA, 1268, "0", "VAL_OVERLAY_MAX_POWER", 41},
                                           Refusal{OVERLAY_MA, 1243, "-5", "VAL_OVERLAY_MA_PERIOD_3", 37}));

TEST_F(OverlayPageRules, KeltnerLoadsTheMultiplierAsTypedAndStoresNothing)
{
    SetReal("VAL_OVERLAY_KLT_MULT", 2.5);
    SetInt("VAL_OVERLAY_KLT_WHICH", 1);
    MarkAllComputed();
    OverlayPage& page = Show(OVERLAY_KLT);
    // The multiplier is shown with six decimals, and showing it must not count as an edit, which
    // would drop series 8.
    EXPECT_EQ(page.Ctl<QLineEdit>(1418)->text(), UserText("2.500000"));
    EXPECT_FALSE(page.Ctl<QRadioButton>(1530)->isChecked());
    EXPECT_TRUE(page.Ctl<QRadioButton>(1531)->isChecked());
    EXPECT_TRUE(chart->Prefs().computed.all());
    // A click on the other button clears this one; a second click drops again.
    Click(page.Ctl<QRadioButton>(1530));
    EXPECT_FALSE(page.Ctl<QRadioButton>(1531)->isChecked());
    // The first click has already dropped series 8, so it is marked again to show that clicking
    // the checked button once more also drops it.
    MarkAllComputed();
    Click(page.Ctl<QRadioButton>(1530));
    EXPECT_FALSE(Computed(8));
}

TEST_F(OverlayPageRules, MovingAveragePeriodCarriesTheOffset)
{
    SetInt("VAL_OVERLAY_MA_PERIOD_1", 5);
    SetInt("VAL_OVERLAY_MA_OFFSET_1", 3);
    SetInt("VAL_OVERLAY_MA_OFFSET_2", 0);
    OverlayPage& page = Show(OVERLAY_MA);
    // The box holds the period and then the offset, and an offset of 0 is left out: 5 and 3 read
    // "5 3", while the second average shows its period alone.
    EXPECT_EQ(page.Ctl<QLineEdit>(1229)->text(), QStringLiteral("5 3"));
    EXPECT_EQ(page.Ctl<QLineEdit>(1237)->text(), QString::number(Int("VAL_OVERLAY_MA_PERIOD_2")));

    // A space must separate the two numbers: "20 3" gives 20 and 3, but "20x3" gives 20 and no
    // offset. In "2.9" the fraction is cut off and not taken as an offset. That row follows one
    // that stored 3, so it also shows that a missing offset is written as 0.
    const struct {
        const char* text;
        int period, offset;
    } cases[] = {{"20 -2", 20, -2}, {"20 3", 20, 3}, {"2.9", 2, 0}, {"20x3", 20, 0}, {"20", 20, 0}};
    for (const auto& c : cases) {
        MarkAllComputed();
        TypeText(page.Ctl<QLineEdit>(1249), QString::fromUtf8(c.text));
        EXPECT_EQ(Int("VAL_OVERLAY_MA_PERIOD_4"), c.period) << c.text;
        EXPECT_EQ(Int("VAL_OVERLAY_MA_OFFSET_4"), c.offset) << c.text;
        EXPECT_FALSE(Computed(35)) << c.text;
        // Series 41 is made from the MAX settings, which share this page, so editing a moving
        // average must not drop it.
        EXPECT_TRUE(Computed(41)) << c.text;
    }
}

TEST_F(OverlayPageRules, MovingAverageDefaultsKeepTheMaxSwitch)
{
    list->LoadSettings(OVERLAY_MA);
    SetInt("BOOL_OVERLAY_SHOW_MAX", 1);
    SetInt("VAL_OVERLAY_MA_PERIOD_3", 99);
    MarkAllComputed();
    list->LoadFactoryDefaults();
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_MAX"), 1);
    const int periods[] = {5, 10, 20, 30, 50, 60};
    // The loop index is one below the number in the key: i = 2 reads the third period, which must
    // go from 99 back to 20.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Int(("VAL_OVERLAY_MA_PERIOD_" + std::to_string(i + 1)).c_str()), periods[i]);
    EXPECT_FALSE(Computed(35));
    // The MAX series is dropped with the averages although its switch was kept, because its other
    // settings belong to the reset section.
    EXPECT_FALSE(Computed(41));
}

TEST_F(OverlayPageRules, PivotBoxesFollowTheTimeFrame)
{
    const struct {
        int frame;
        bool daily, weekly, monthly, intraday;
    } cases[] = {{5, true, true, true, false}, {2, true, false, false, true}, {7, false, false, true, false},
                 {6, false, true, true, false}};
    // The intraday box is offered in this mode and not for stocks, so the last column of the table
    // needs it.
    ScopedDataMode forex(true);
    for (const auto& c : cases) {
        chart->MutablePrefs().VAL_CHART_TYPE = c.frame;
        // The frame has to be set before the page is loaded, as loading decides which boxes are
        // open. Frame 2 leaves daily and intraday open, and frame 7 only monthly.
        OverlayPage& page = Show(OVERLAY_PVT);
        EXPECT_TRUE(page.Control(1288)->isEnabled());
        EXPECT_EQ(page.Control(1289)->isEnabled(), c.daily) << c.frame;
        EXPECT_EQ(page.Control(1290)->isEnabled(), c.weekly) << c.frame;
        EXPECT_EQ(page.Control(1291)->isEnabled(), c.monthly) << c.frame;
        EXPECT_EQ(page.Control(1292)->isEnabled(), c.intraday) << c.frame;
    }
}

TEST_F(OverlayPageRules, StocksHaveNoIntradayPivotBox)
{
    ScopedDataMode stocks(false);
    // Needed for the isVisible checks, which would be false for both boxes in a hidden window.
    list->show();
    OverlayPage& page = Show(OVERLAY_PVT);
    EXPECT_FALSE(page.Control(1292)->isVisible());
    EXPECT_TRUE(page.Control(1289)->isVisible());
    const QRect daily = page.Control(1289)->geometry();
    // A second load must not move the boxes again; the geometry kept from the first one would
    // reveal a shift that adds up.
    Show(OVERLAY_PVT);
    EXPECT_EQ(page.Control(1289)->geometry(), daily);
}

TEST_F(OverlayPageRules, PivotDefaultsKeepTheTimeFrameSwitches)
{
    list->LoadSettings(OVERLAY_PVT);
    // These two choose time frames and survive the reset, whereas the history switch and the type
    // set below return to 0.
    SetInt("BOOL_OVERLAY_SHOW_PVT_WEEKLY", 1);
    SetInt("BOOL_OVERLAY_SHOW_PVT_INTRADAY", 1);
    SetInt("BOOL_OVERLAY_SHOW_PVT_HIST", 1);
    SetInt("VAL_OVERLAY_PVT_TYPE", 2);
    list->LoadFactoryDefaults();
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_PVT_WEEKLY"), 1);
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_PVT_INTRADAY"), 1);
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_PVT_HIST"), 0);
    EXPECT_EQ(Int("VAL_OVERLAY_PVT_TYPE"), 0);
}

TEST(OverlayTables, EveryKeyResolves)
{
    FakeBook book;
    for (int i = 0; i < OVERLAY_COUNT; ++i) {
        // The page is never created as a window here, since its table can be read from the object
        // alone.
        const std::unique_ptr<OverlayPage> page = MakeOverlayPage(i, book.Source());
        // A copy of the table, because the exceptions are erased from it before the check.
        PageSpec spec = page->Spec();
        // The two settings without a key are reached through the overlay
        // policy, "Scaled" exists for the ribbon study only, and the controls
        // the page's code runs bind nothing in the table.
        std::erase_if(spec.controls, [](const ControlSpec& c) {
            return !c.field.IsSet() || c.field.key == "BOOL_OVERLAY_SHOW_ZZ_TARGET" ||
                   c.field.key == "BOOL_OVERLAY_SHOW_PVT_INTRADAY" || c.field.key == "BOOL_OVERLAY_RBN_SCALED";
        });
        // Comparing with an empty list instead of a count makes a failure print the keys that did
        // not resolve, along with the page index.
        EXPECT_EQ(CheckPageKeys(spec), std::vector<std::string>{}) << i;
    }
}

} // namespace
} // namespace prefs
