// The overlay pages that run code beside their tables: volume by price,
// Roduzoviv Avedo, the ribbon in both roles, candlesticks, zig-zag and Red
// Light Green Light.
#include "prefs/adapt/TrackBar.h"
#include "prefs/adapt/UpDownBuddy.h"
#include "prefs/pages/overlays/ControlTabPrefsOverlay_Rib.h"
#include "prefs/pages/overlays/OverlayPageClasses.h"
#include "studies/IndSettings.h"
#include "tests/prefs/pages/overlays/OverlayTestSupport.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace prefs {
namespace {

using namespace qrn::test;

// Each test here opens a page, works its controls by their numeric ids as a user would, and then
// checks what the page's own code did: the stored setting, the other controls it moved, enabled or
// rewrote, and the series it dropped. Most open the page with Show, which loads it through the
// list; the study ribbon builds its page by hand. Values set before the page is opened are what it
// loads, while values set later change the chart behind an open page. MarkAllComputed is repeated
// before a step whenever an earlier one may have dropped a series.
class OverlayCode : public OverlayFixture {};

// ---- Volume by price ---------------------------------------------------------

TEST_F(OverlayCode, VolumeByPriceShowsTheLengthBesideItsTrackbar)
{
    SetInt("VAL_VOLBP_BAR_LENGTH", 5);
    OverlayPage& page = Show(OVERLAY_VOLBP);
    // Loading pads a one-digit length to two places, giving a leading space, whereas dragging back
    // to 5 at the end of the test writes it without one.
    EXPECT_EQ(page.Ctl<QLabel>(1828)->text(), QStringLiteral(" 5%"));
    EXPECT_EQ(page.Ctl<TrackBar>(1824)->Position(), 5);
    for (int position : {30, 45, 60}) {
        DragTo(page.Ctl<TrackBar>(1824), position);
        EXPECT_EQ(Int("VAL_VOLBP_BAR_LENGTH"), position);
    }
    EXPECT_EQ(page.Ctl<QLabel>(1828)->text(), QStringLiteral("60%"));
    DragTo(page.Ctl<TrackBar>(1824), 5);
    EXPECT_EQ(page.Ctl<QLabel>(1828)->text(), QStringLiteral("5%"));
    // Three drags in the loop and the last one make four repaints; the repaint caused by opening
    // the page is not among them.
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(OverlayCode, VolumeByPriceSpinStaysWithinItsRange)
{
    SetInt("VAL_VOLBP_BAR_NUMBER", 40);
    // Show returns the base type. The cast gives access to BarsSpin and holds only because this
    // index creates that class.
    auto& page = static_cast<ControlTabPrefsOverlay_VOLBP&>(Show(OVERLAY_VOLBP));
    page.BarsSpin()->StepUp();
    EXPECT_EQ(Int("VAL_VOLBP_BAR_NUMBER"), 41);
    TypeText(page.Ctl<QLineEdit>(1827), QStringLiteral("1000"));
    // Typing has already stored 1000, the top of the arrows' range, so this step must leave it
    // there.
    page.BarsSpin()->StepUp();
    EXPECT_EQ(Int("VAL_VOLBP_BAR_NUMBER"), 1000);
    // The range binds the arrows and not the edit: a typed 5000 is stored as it is.
    TypeText(page.Ctl<QLineEdit>(1827), QStringLiteral("5000"));
    EXPECT_EQ(Int("VAL_VOLBP_BAR_NUMBER"), 5000);
}

TEST_F(OverlayCode, VolumeByPriceFactoryDefault)
{
    list->LoadSettings(OVERLAY_VOLBP);
    SetInt("VAL_VOLBP_BAR_NUMBER", 7);
    SetInt("VAL_VOLBP_BAR_LENGTH", 70);
    SetInt("BOOL_OVERLAY_SHOW_VOLBP", 1);
    list->LoadFactoryDefaults();
    EXPECT_EQ(Int("VAL_VOLBP_BAR_NUMBER"), 40);
    EXPECT_EQ(Int("VAL_VOLBP_BAR_LENGTH"), 30);
    EXPECT_EQ(Int("COLOR_OVERLAY_VOLBP_VOLUME_UP"), RGB(0, 128, 0));
    EXPECT_EQ(Int("COLOR_OVERLAY_VOLBP_VOLUME_DOWN"), RGB(0, 100, 0));
    // The show switch is not part of the section's defaults, so the reset leaves it on.
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_VOLBP"), 1);
    EXPECT_EQ(list->Page(OVERLAY_VOLBP)->Ctl<QLabel>(1828)->text(), QStringLiteral("30%"));
}

// ---- Roduzoviv Avedo -------------------------------------------------------------

TEST_F(OverlayCode, AvedoSlidersKeepLineOneBelowLineTwo)
{
    SetInt("BOOL_OVERLAY_ADV_PERIOD", 5);
    SetInt("BOOL_OVERLAY_ADV_PERIOD2", 10);
    OverlayPage& page = Show(OVERLAY_ADV);
    auto* line1 = page.Ctl<TrackBar>(1638);
    auto* line2 = page.Ctl<TrackBar>(1639);
    // On loading, line one may go up to one below line two (10 - 1 = 9), and line two starts one
    // above line one (5 + 1 = 6).
    EXPECT_EQ(std::make_pair(line1->minimum(), line1->maximum()), std::make_pair(1, 9));
    EXPECT_EQ(std::make_pair(line2->minimum(), line2->maximum()), std::make_pair(6, 40));

    MarkAllComputed();
    DragTo(line2, 8);
    EXPECT_EQ(Int("BOOL_OVERLAY_ADV_PERIOD2"), 8);
    // Dragging line two sets the range of line one anew. Its upper end is now line two's own
    // value, 8, so line one can be dragged level with it.
    EXPECT_EQ(std::make_pair(line1->minimum(), line1->maximum()), std::make_pair(2, 8));
    EXPECT_FALSE(Computed(10));

    // At 8 line one meets line two, so line two is pushed to 8 + 1 = 9. The push is stored, moves
    // the other slider, and raises the lower end of its range to 9.
    DragTo(line1, 8);
    EXPECT_EQ(Int("BOOL_OVERLAY_ADV_PERIOD"), 8);
    EXPECT_EQ(Int("BOOL_OVERLAY_ADV_PERIOD2"), 9);
    EXPECT_EQ(line2->Position(), 9);
    EXPECT_EQ(std::make_pair(line2->minimum(), line2->maximum()), std::make_pair(9, 50));
    // Both edits are rewritten, including the one for the line that was pushed rather than
    // dragged.
    EXPECT_EQ(page.Ctl<QLineEdit>(1594)->text(), QStringLiteral("8"));
    EXPECT_EQ(page.Ctl<QLineEdit>(1595)->text(), QStringLiteral("9"));
}

TEST_F(OverlayCode, AvedoPensOnlyRepaintAndArrowsRecompute)
{
    OverlayPage& page = Show(OVERLAY_ADV);
    MarkAllComputed();
    Choose(page.Ctl<QComboBox>(1590), 4);
    // Series 10 holds the computed lines. A pen colour does not enter into them, so it stays; the
    // arrow choice below drops it although it too looks like a drawing option.
    EXPECT_TRUE(Computed(10));
    Choose(page.Ctl<QComboBox>(1037), 0);
    EXPECT_EQ(Int("BOOL_OVERLAY_ADV_SHOW_ARROW"), 0);
    EXPECT_FALSE(Computed(10));
    // A typed period does not move the sliders.
    TypeText(page.Ctl<QLineEdit>(1594), QStringLiteral("30"));
    EXPECT_EQ(Int("BOOL_OVERLAY_ADV_PERIOD"), 30);
}

// ---- Ribbon ------------------------------------------------------------------------

TEST_F(OverlayCode, RibbonOverlayRoleEditsTheChartsOverlay)
{
    OverlayPage& page = Show(OVERLAY_RIB);
    MarkAllComputed();
    // A base of 0 is replaced by 1 in the box and in the store, with one beep, and the ribbon is
    // still recomputed.
    TypeText(page.Ctl<QLineEdit>(1707), QStringLiteral("0"));
    EXPECT_EQ(page.Ctl<QLineEdit>(1707)->text(), QStringLiteral("1"));
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(Int("VAL_OVERLAY_RBN_BASE"), 1);
    EXPECT_FALSE(Computed(11));
    // Taken before the width changes, so that the last check can show the choice reached the fast
    // pen and not the slow one.
    const LOGPEN slow = Pen("LOGPEN_OVERLAY_RBN_SLOW");
    auto* width = page.Ctl<QComboBox>(1325);
    // The item is found by its text, so the test does not depend on the order of the widths.
    Choose(width, width->findText("Fat"));
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_RBN_FAST").lopnWidth.x, 5);
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_RBN_FAST").lopnWidth.y, 5);
    EXPECT_EQ(Pen("LOGPEN_OVERLAY_RBN_SLOW").lopnWidth.x, slow.lopnWidth.x);
}

TEST_F(OverlayCode, RibbonStudyRoleEditsTheStudy)
{
    auto* study = CP_IndSettings::Create();
    study->m_studyId = 25;
    ASSERT_TRUE(chart->AddIndicatorWindow(study));
    // This page is built directly and has no parent, because the list loads its pages for a
    // chart's overlay and not for a study.
    ControlTabPrefsOverlay_Rib page(book.Source());
    ASSERT_TRUE(page.Create(1517, nullptr));
    page.LoadStudySettings(chart, study);
    EXPECT_EQ(page.Role(), RibbonPolicy::Role::Study);
    // Remembered before typing, since both roles share the same edit, 1707, and only the role
    // decides where its value goes.
    const int overlayBase = static_cast<int>(Int("VAL_OVERLAY_RBN_BASE"));
    TypeText(page.Ctl<QLineEdit>(1707), QStringLiteral("17"));
    EXPECT_EQ(study->m_settings.VAL_INDICATOR_RBN_BASE, 17);
    EXPECT_EQ(Int("VAL_OVERLAY_RBN_BASE"), overlayBase);

    // "QRN Default" resets the study and leaves the chart's overlay.
    SetInt("VAL_OVERLAY_RBN_BASE", 33);
    page.LoadFactoryDefaults();
    // The reset value is not spelled out: it is enough that 17 is gone, and the check on the edit
    // compares it with whatever the study now holds.
    EXPECT_NE(study->m_settings.VAL_INDICATOR_RBN_BASE, 17);
    EXPECT_EQ(Int("VAL_OVERLAY_RBN_BASE"), 33);
    EXPECT_EQ(page.Ctl<QLineEdit>(1707)->text(), QString::number(study->m_settings.VAL_INDICATOR_RBN_BASE));

    // A null study keeps the role and what the page shows.
    EXPECT_EQ(page.LoadStudySettings(chart, nullptr), 0);
    EXPECT_EQ(page.Role(), RibbonPolicy::Role::Study);
    // Loaded with a chart, the same object edits the overlay.
    page.LoadChart(chart);
    EXPECT_EQ(page.Role(), RibbonPolicy::Role::Overlay);
    EXPECT_EQ(page.Ctl<QLineEdit>(1707)->text(), QStringLiteral("33"));
}

// ---- Candlesticks ---------------------------------------------------------------

TEST_F(OverlayCode, CandlestickFamiliesRecomputeAndTextOnlyRepaints)
{
    SetReal("VAL_PAT_3WS3BC_LBMM", 2.0);
    OverlayPage& page = Show(OVERLAY_PAT);
    EXPECT_EQ(page.Ctl<QLineEdit>(1758)->text(), UserText("2.0"));
    MarkAllComputed();
    Click(page.Ctl<QCheckBox>(1778));
    // The expected value is taken from the box, so the check holds whether the family was on or
    // off before the click.
    EXPECT_EQ(Int("BOOL_PAT_SHOW_ENGULF"), page.Ctl<QCheckBox>(1778)->isChecked() ? 1 : 0);
    // One family switch drops three series together, 12, 67 and 68; leaving one computed would
    // keep results made with the old set of families.
    EXPECT_FALSE(Computed(12));
    EXPECT_FALSE(Computed(67));
    EXPECT_FALSE(Computed(68));
    // The click dropped three series, so they are marked again; otherwise the check on the whole
    // set at the end could not pass.
    MarkAllComputed();
    auto* size = page.Ctl<QComboBox>(1158);
    size->setEditText(QStringLiteral("13"));
    // Qt emits textEdited for a user's typing but not for setEditText, so the signal is sent by
    // hand to reach the page.
    emit size->lineEdit()->textEdited(QStringLiteral("13"));
    // The font height is kept in tenths: 13 is stored as 130.
    EXPECT_EQ(prefs::ReadFont(Slot("FONT_OVERLAY_PAT")).lfHeight, 130);
    Click(page.Ctl<QAbstractButton>(1434));
    // 700 is FW_BOLD, so the click has turned bold on.
    EXPECT_EQ(prefs::ReadFont(Slot("FONT_OVERLAY_PAT")).lfWeight, 700);
    EXPECT_TRUE(chart->Prefs().computed.all());
}

TEST_F(OverlayCode, CandlestickTrendPeriodNeedsABar)
{
    OverlayPage& page = Show(OVERLAY_PAT);
    // A trend period of 0 is raised to 1 with a beep, while the engulfing length further down
    // accepts the same 0 silently.
    TypeText(page.Ctl<QLineEdit>(1229), QStringLiteral("0"));
    EXPECT_EQ(Int("VAL_PAT_PERIOD_MA"), 1);
    EXPECT_EQ(Beeps(), 1u);
    // The limits take what is typed.
    TypeText(page.Ctl<QLineEdit>(1779), QStringLiteral("0"));
    EXPECT_EQ(Int("VAL_PAT_ENGULF_LENGTH"), 0);
}

TEST_F(OverlayCode, CandlestickFactoryDefault)
{
    list->LoadSettings(OVERLAY_PAT);
    SetInt("BOOL_PAT_SHOW_ENGULF", 0);
    SetInt("BOOL_PAT_FILTER_ONEFOR", 0);
    SetInt("BOOL_OVERLAY_SHOW_PAT", 1);
    list->LoadFactoryDefaults();
    EXPECT_EQ(Int("BOOL_PAT_SHOW_ENGULF"), 1);
    EXPECT_EQ(Int("BOOL_PAT_FILTER_ONEFOR"), 1);
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_PAT"), 1);
}

// ---- Zig-zag -------------------------------------------------------------------

TEST_F(OverlayCode, ZigZagShowingStoresNothing)
{
    // The third decimal is lost on display, as 5.126 shows as 5.13. If showing the page wrote the
    // text back, the stored value would turn into 5.13.
    SetReal("VAL_OVERLAY_ZZ_CHANGE", 5.126);
    MarkAllComputed();
    const ChartPrefsData before = chart->Prefs();
    OverlayPage& page = Show(OVERLAY_ZIGZAG);
    EXPECT_EQ(page.Ctl<QLineEdit>(1305)->text(), UserText("5.13"));
    EXPECT_DOUBLE_EQ(Real("VAL_OVERLAY_ZZ_CHANGE"), 5.126);
    EXPECT_EQ(std::memcmp(static_cast<const ChartPrefsData*>(&chart->Prefs()), &before, sizeof before), 0);
    EXPECT_TRUE(chart->Prefs().computed.all());
    EXPECT_TRUE(Computed(6));
}

TEST_F(OverlayCode, ZigZagSliderSetsTheSensitivity)
{
    SetReal("VAL_OVERLAY_ZZ_CHANGE", 5.0);
    SetReal("VAL_OVERLAY_ZZ_LOWER", 2.0);
    SetReal("VAL_OVERLAY_ZZ_UPPER", 8.0);
    // The last check compares positions on the page, so the list is shown to have it laid out.
    list->show();
    auto& page = static_cast<ControlTabPrefsOverlay_ZigZag&>(Show(OVERLAY_ZIGZAG));
    // Three bars are given the signal 0x20000 so that the test can see a new sensitivity clear it
    // from the bars, besides dropping series 6.
    chart->MutableChartBars().resize(3);
    for (auto bar : chart->ChartBars())
        bar.SetUp(0x20000, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    MarkAllComputed();
    // The slider counts in hundredths, so 650 stands for 6.50.
    DragTo(page.Ctl<TrackBar>(1560), 650);
    EXPECT_DOUBLE_EQ(Real("VAL_OVERLAY_ZZ_CHANGE"), 6.5);
    auto* value = page.Ctl<QLineEdit>(1305);
    EXPECT_EQ(value->text(), UserText("6.50"));
    EXPECT_FALSE(Computed(6));
    for (auto bar : chart->ChartBars())
        EXPECT_FALSE(bar.HasSignal(0x20000));
    // The middle of the edit is mapped into page coordinates, the ones ThumbCentreX uses, because
    // the edit must sit over the slider's thumb. One pixel is allowed for halving an odd width.
    const QPoint centre = value->mapTo(&page, QPoint(value->width() / 2, 0));
    EXPECT_NEAR(centre.x(), page.ThumbCentreX(), 1);
}

TEST_F(OverlayCode, ZigZagEndsHoldTheSensitivity)
{
    SetReal("VAL_OVERLAY_ZZ_CHANGE", 5.0);
    SetReal("VAL_OVERLAY_ZZ_LOWER", 2.0);
    SetReal("VAL_OVERLAY_ZZ_UPPER", 8.0);
    OverlayPage& page = Show(OVERLAY_ZIGZAG);
    auto* slider = page.Ctl<TrackBar>(1560);
    // Lowering the upper end to 4 leaves the sensitivity of 5 outside the range, so it is pulled
    // down to 4. The slider follows with its maximum and its thumb, both at 400.
    TypeText(page.Ctl<QLineEdit>(1561), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(Real("VAL_OVERLAY_ZZ_UPPER"), 4.0);
    EXPECT_DOUBLE_EQ(Real("VAL_OVERLAY_ZZ_CHANGE"), 4.0);
    EXPECT_EQ(slider->maximum(), 400);
    EXPECT_EQ(slider->Position(), 400);

    // The upper end cannot pass below the lower one: 1 is under 2.00 and becomes 2.00.
    TypeText(page.Ctl<QLineEdit>(1561), QStringLiteral("1"));
    EXPECT_EQ(page.Ctl<QLineEdit>(1561)->text(), UserText("2.00"));
    EXPECT_DOUBLE_EQ(Real("VAL_OVERLAY_ZZ_UPPER"), 2.0);

    // The lower end stops at zero, so -1 becomes 0.00.
    TypeText(page.Ctl<QLineEdit>(1562), QStringLiteral("-1"));
    EXPECT_EQ(page.Ctl<QLineEdit>(1562)->text(), UserText("0.00"));
    EXPECT_DOUBLE_EQ(Real("VAL_OVERLAY_ZZ_LOWER"), 0.0);
}

TEST_F(OverlayCode, ZigZagRetracementsEnableTheirOptions)
{
    SetInt("BOOL_OVERLAY_SHOW_ZZ_RETRACE", 1);
    OverlayPage& page = Show(OVERLAY_ZIGZAG);
    EXPECT_TRUE(page.Control(1311)->isEnabled());
    Click(page.Ctl<QCheckBox>(1306));
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_ZZ_RETRACE"), 0);
    // These three options depend on the retracement switch and must close in the same click that
    // turns it off.
    for (int id : {1311, 1508, 1510})
        EXPECT_FALSE(page.Control(id)->isEnabled()) << id;
    // This switch has no key of its own, and loading the defaults turns it on whatever it held; it
    // starts at 0 so that the change can be seen.
    SetInt("BOOL_OVERLAY_SHOW_ZZ_TARGET", 0);
    list->LoadMyDefaults();
    EXPECT_EQ(Int("BOOL_OVERLAY_SHOW_ZZ_TARGET"), 1);
}

// ---- Red Light Green Light ----------------------------------------------------------

TEST_F(OverlayCode, LightSliderRunsAgainstThePeriod)
{
    SetInt("VAL_OVERLAY_RLGL_PERIOD", 28);
    OverlayPage& page = Show(OVERLAY_RLGL);
    // The slider stands at 100 minus the period, so a period of 28 puts it at 72.
    EXPECT_EQ(page.Ctl<TrackBar>(1549)->Position(), 72);
    EXPECT_EQ(page.Ctl<QLabel>(1823)->text(), QStringLiteral("72"));
    MarkAllComputed();
    // At 100 the difference would be 0, but a period needs at least one bar, so 1 is stored while
    // the label still says 100.
    DragTo(page.Ctl<TrackBar>(1549), 100);
    EXPECT_EQ(Int("VAL_OVERLAY_RLGL_PERIOD"), 1);
    EXPECT_EQ(page.Ctl<QLabel>(1823)->text(), QStringLiteral("100"));
    EXPECT_FALSE(Computed(9));
}

TEST_F(OverlayCode, LightRulesTieTheFilters)
{
    SetInt("VAL_OVERLAY_RLGL_FORMULA", 3);
    SetInt("BOOL_OVERLAY_RLGL_BARSBEFORE", 1);
    auto& page = static_cast<ControlTabPrefsOverlay_RLGL&>(Show(OVERLAY_RLGL));
    // A formula with bands opens 1088 and closes 1087; choosing one without bands swaps the two.
    EXPECT_TRUE(page.Control(1088)->isEnabled());
    EXPECT_FALSE(page.Control(1087)->isEnabled());
    // "Traditional" has no bands.
    Choose(page.Ctl<QComboBox>(1008), 0);
    // The setting is cleared in the store as well as in the box; a stored 1 under a formula
    // without bands would contradict what the page shows.
    EXPECT_EQ(Int("BOOL_OVERLAY_RLGL_BARSBEFORE"), 0);
    EXPECT_FALSE(page.Ctl<QCheckBox>(1088)->isChecked());
    EXPECT_FALSE(page.Control(1088)->isEnabled());
    EXPECT_TRUE(page.Control(1087)->isEnabled());

    // The third filter forces the first, stored before the overlay is dropped.
    SetInt("BOOL_RLGL_FILTER_1", 0);
    SetInt("BOOL_RLGL_FILTER_3", 0);
    MarkAllComputed();
    Click(page.Ctl<QCheckBox>(1641));
    EXPECT_EQ(Int("BOOL_RLGL_FILTER_3"), 1);
    EXPECT_EQ(Int("BOOL_RLGL_FILTER_1"), 1);
    EXPECT_TRUE(page.Ctl<QCheckBox>(1639)->isChecked());
    // The first filter is locked for as long as the third is on, so the user cannot undo what the
    // third one forces.
    EXPECT_FALSE(page.Control(1639)->isEnabled());
    EXPECT_FALSE(Computed(9));
    Click(page.Ctl<QCheckBox>(1641));
    EXPECT_TRUE(page.Control(1639)->isEnabled());
    // Releasing the third filter unlocks the first but does not restore its earlier 0.
    EXPECT_EQ(Int("BOOL_RLGL_FILTER_1"), 1);
}

// Opening the page stores what the filter and formula rules force, so that
// "Inside Days" never shows the opposite of its setting; the lights computed
// with the old values go, and the book is told of the change. A page opened
// on settings that agree stores nothing.
TEST_F(OverlayCode, LightOpeningStoresTheValuesItsRulesForce)
{
    // Two pairs that contradict each other: the third filter without the first, and a bars rule
    // under a formula that has no bands.
    SetInt("BOOL_RLGL_FILTER_3", 1);
    SetInt("BOOL_RLGL_FILTER_1", 0);
    SetInt("VAL_OVERLAY_RLGL_FORMULA", 0);
    SetInt("BOOL_OVERLAY_RLGL_BARSBEFORE", 1);
    MarkAllComputed();
    OverlayPage& page = Show(OVERLAY_RLGL);
    EXPECT_EQ(Int("BOOL_RLGL_FILTER_1"), 1);
    EXPECT_TRUE(page.Ctl<QCheckBox>(1639)->isChecked());
    EXPECT_FALSE(page.Control(1639)->isEnabled());
    EXPECT_EQ(Int("BOOL_OVERLAY_RLGL_BARSBEFORE"), 0);
    EXPECT_FALSE(page.Ctl<QCheckBox>(1088)->isChecked());
    EXPECT_FALSE(Computed(9));
    // Two settings were corrected, yet the book is told once for the whole opening.
    EXPECT_EQ(book.modified, 1);

    // Turning the third filter off leaves "Inside Days" as stored: on.
    Click(page.Ctl<QCheckBox>(1641));
    EXPECT_EQ(Int("BOOL_RLGL_FILTER_3"), 0);
    EXPECT_TRUE(page.Ctl<QCheckBox>(1639)->isChecked());
    EXPECT_EQ(Int("BOOL_RLGL_FILTER_1"), 1);

    // The settings now agree, so opening the page a second time must neither drop series 9 nor
    // report a change.
    book.modified = 0;
    MarkAllComputed();
    Show(OVERLAY_RLGL);
    EXPECT_TRUE(Computed(9));
    EXPECT_EQ(book.modified, 0);
}

// An up-down control follows its edit's rule: while the Keltner rule closes
// the ATR period, its arrows change nothing; the bar count's arrows follow
// the bands rule as its edit does.
TEST_F(OverlayCode, LightSpinsFollowTheRulesOfTheirEdits)
{
    SetInt("VAL_OVERLAY_RLGL_FORMULA", 4);
    SetInt("VAL_OVERLAY_RLGL_KLT_WHICH", 0);
    SetInt("VAL_OVERLAY_RLGL_KLT_PERIODATR", 14);
    SetInt("BOOL_OVERLAY_RLGL_BARSBEFORE", 0);
    OverlayPage& page = Show(OVERLAY_RLGL);
    // The up-down controls are looked up by object name, ctl_ followed by their id, and the
    // assertions below stop the test before a null pointer is used.
    auto* atrSpin = page.findChild<QWidget*>(QStringLiteral("ctl_1751"));
    auto* barsSpin = page.findChild<QWidget*>(QStringLiteral("ctl_1749"));
    ASSERT_NE(atrSpin, nullptr);
    ASSERT_NE(barsSpin, nullptr);
    // A click on the upper arrow.
    auto up = [](QWidget* spin) { Click(spin->findChildren<QToolButton*>().front()); };

    EXPECT_FALSE(page.Control(1417)->isEnabled());
    EXPECT_FALSE(atrSpin->isEnabled());
    // Qt disables the children of a disabled widget, so this click lands on a disabled arrow, and
    // both the setting and the text must stay at 14.
    up(atrSpin);
    EXPECT_EQ(Int("VAL_OVERLAY_RLGL_KLT_PERIODATR"), 14);
    EXPECT_EQ(page.Ctl<QLineEdit>(1417)->text(), QStringLiteral("14"));

    Click(page.Ctl<QRadioButton>(1531));  // ATR bands: n and x open
    EXPECT_TRUE(atrSpin->isEnabled());
    // The same click on the opened control goes one step, from 14 to 15.
    up(atrSpin);
    EXPECT_EQ(Int("VAL_OVERLAY_RLGL_KLT_PERIODATR"), 15);
    Click(page.Ctl<QRadioButton>(1530));
    EXPECT_FALSE(atrSpin->isEnabled());

    // "Bars above/below bands" opens the bar count and its arrows together.
    EXPECT_FALSE(page.Control(1746)->isEnabled());
    EXPECT_FALSE(barsSpin->isEnabled());
    // One click must open both controls; arrows left closed beside an open edit would break the
    // shared rule.
    Click(page.Ctl<QCheckBox>(1088));
    EXPECT_TRUE(page.Control(1746)->isEnabled());
    EXPECT_TRUE(barsSpin->isEnabled());
}

TEST_F(OverlayCode, LightBlueLightAndShownBars)
{
    OverlayPage& page = Show(OVERLAY_RLGL);
    MarkAllComputed();
    // Item 2 is stored without touching series 9, while item 1 drops it, so whether the lights are
    // recomputed depends on the item chosen.
    Choose(page.Ctl<QComboBox>(1135), 2);
    EXPECT_EQ(Int("BOOL_OVERLAY_RLGL_SHOWBLUE"), 2);
    EXPECT_TRUE(Computed(9));
    Choose(page.Ctl<QComboBox>(1135), 1);
    EXPECT_FALSE(Computed(9));
    // An emptied box stores 0 without a beep, unlike the period boxes, which put 1 in its place.
    TypeText(page.Ctl<QLineEdit>(1550), QString());
    EXPECT_EQ(Int("VAL_OVERLAY_RLGL_NUMBARS"), 0);
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(OverlayCode, LightFormulaShowsItsBandGroup)
{
    auto& page = static_cast<ControlTabPrefsOverlay_RLGL&>(Show(OVERLAY_RLGL));
    const struct {
        int formula;
        int shown;  // a control of the group shown, 0 for none
    } cases[] = {{0, 0}, {3, 1221}, {4, 1407}, {5, 1293}};
    for (const auto& c : cases) {
        Choose(page.Ctl<QComboBox>(1008), c.formula);
        // isHidden looks at the control's own state and not at its window's, so the check works
        // although the list is never shown. Formula 4, for example, must leave 1407 unhidden and
        // hide 1221 and 1293.
        for (int id : {1221, 1407, 1293})
            EXPECT_EQ(page.Control(id)->isHidden(), id != c.shown) << c.formula << " " << id;
        // 1742 accompanies every band group in the table and is hidden only for formula 0, which
        // has none.
        EXPECT_EQ(page.Control(1742)->isHidden(), c.shown == 0) << c.formula;
    }
}

} // namespace
} // namespace prefs
