/*
 * Runs the page of a light overlay whose settings depend on each other. Plain controls store and
 * repaint through their table effects; those tied to another setting come to AfterStore, which
 * applies the rule first and then repaints. AfterLoad applies the same rules to the stored values
 * and marks the book modified if one had to change. The sensitivity slider has no key and goes
 * through OnSlider, which stores the reverse of its position. ArrangeFormulaControls shows the
 * group of controls that fits the formula.
 */
#include "prefs/pages/overlays/OverlayPageClasses.h"

#include "prefs/adapt/FieldText.h"
#include "prefs/adapt/Notify.h"
#include "prefs/adapt/TrackBar.h"
#include "prefs/adapt/UpDownBuddy.h"
#include "prefs/pages/chart/PageLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <span>

namespace prefs {

namespace {

// The series behind the overlay; a change to what it is computed from must drop it, or the old
// result stays on the chart.
constexpr int kRlglSeries = 9;
constexpr int kRlglSlider = 1549;
constexpr int kSliderText = 1823;
constexpr int kFormula = 1008;
constexpr int kBlue = 1135;
constexpr int kHistory = 1086;
constexpr int kRlglBars = 1550;
constexpr int kInsideDays = 1639;
constexpr int kHigherHigh = 1641;
constexpr int kAllChanges = 1087;
constexpr int kBarsBeyond = 1088;
constexpr int kBarsBeyondCount = 1746;
constexpr int kBarsBeyondSpin = 1749;

const char* const kPeriod = "VAL_OVERLAY_RLGL_PERIOD";
// The formula is stored as the position in its list, from 0: 3 is Bollinger Bands, 4 Keltner Bands
// and 5 the 10x8 Mac.
const char* const kFormulaKey = "VAL_OVERLAY_RLGL_FORMULA";
const char* const kFilter1 = "BOOL_RLGL_FILTER_1";
const char* const kFilter3 = "BOOL_RLGL_FILTER_3";
const char* const kFilter4 = "BOOL_OVERLAY_RLGL_FILTER4";
const char* const kBarsBefore = "BOOL_OVERLAY_RLGL_BARSBEFORE";

// The controls of each band group, shown for the formula that uses it.
constexpr int kBollingerGroup[] = {1725, 1731, 1732, 1733, 1734, 1221, 1228, 1226, 1227, 1747, 1748};
// The groups mix ids from the table with ids of spins, here 1750 and 1751, which are made later in
// OnInitDialog. A control added to a band's settings must be added to its group too, or it stays
// visible for the other formulas.
constexpr int kKeltnerGroup[] = {1727, 1754, 1755, 1735, 1736, 1737, 1407, 1417, 1418, 1530, 1531, 1408, 1750, 1751};
constexpr int kMacGroup[] = {1729, 1738, 1740, 1739, 1741, 1293, 1294, 1232, 1237};
// Shared by the three band formulas, so it is kept apart from their groups.
constexpr int kBandLine[] = {1742, 1743, 1744, 1745};

// A label with an id, unlike one from LabelText here, can be found again: to hide it with its
// group, or to change its words as OnSlider does.
ControlSpec Named(int id, const char* caption)
{
    ControlSpec spec;
    spec.id = id;
    spec.kind = ControlKind::Label;
    spec.caption = caption;
    return spec;
}

ControlList LightControls()
{
    const Effect drop{{kRlglSeries}, Redraw::ChartViews};
    const Effect repaint{{}, Redraw::ChartViews};
    // For controls whose rule must run before the overlay is recomputed; AfterStore does their
    // drop and repaint.
    const Effect stepsOnly{{}, Redraw::None};
    // Built by hand and given no key, because the stored period is 100 minus the position and a
    // bound slider would store the position itself.
    ControlSpec slider;
    slider.id = kRlglSlider;
    slider.kind = ControlKind::TrackBar;
    slider.minimum = 1;
    slider.maximum = 100;
    // Both calculation buttons share this key and store 0 or 1.
    const FieldRef which = Key("VAL_OVERLAY_RLGL_KLT_WHICH");
    return Controls(
        {{LabelText("Sensitivity:  Low 0 .. 100 High"), slider, Named(kSliderText, "100"), LabelText("Style"),
          DropList(1544, Key("VAL_OVERLAY_RLGL_STYLE"), {"Lines", "Dots", "Crosses", "Squares", "Price Bars"}, repaint),
          LabelText("Formula"),
          DropList(kFormula, Key(kFormulaKey),
                   {"Traditional", "Progressive", "Aggressive", "Bollinger Bands", "Keltner Bands", "10x8 Mac"},
                   Effect{{kRlglSeries}, Redraw::None}),
          LabelText("Bearish"), ColorCombo(1545, Key("COLOR_OVERLAY_RLGL_RED"), repaint), LabelText("Neutral"),
          ColorCombo(1546, Key("COLOR_OVERLAY_RLGL_YELLOW"), repaint), LabelText("Bullish"),
          ColorCombo(1547, Key("COLOR_OVERLAY_RLGL_GREEN"), repaint), LabelText("Blue Light"),
          DropList(kBlue, Key("BOOL_OVERLAY_RLGL_SHOWBLUE"), {"Bullish/Bearish", "Both", "None"}, stepsOnly),
          ColorCombo(1548, Key("COLOR_OVERLAY_RLGL_BLUE"), repaint), LabelText("Display History"),
          CheckFlip(kHistory, Key("BOOL_OVERLAY_RLGL_HIST"), 0, "Show Full History", drop),
          LabelText("Show on ... Price Bars."), IntEdit(kRlglBars, Key("VAL_OVERLAY_RLGL_NUMBARS"), Rule::None, drop),
          // Bollinger band settings (formula 3).
          Named(1725, "Bollinger Band Settings"), Named(1731, "Period"),
          IntEdit(1221, Key("VAL_OVERLAY_RLGL_BB_PERIOD"), Rule::Period, drop), Named(1732, "Type"),
          DropList(1226, Key("VAL_OVERLAY_RLGL_BB_TYPE"), AverageTypeItems(), drop), Named(1733, "Data"),
          DropList(1227, Key("VAL_OVERLAY_RLGL_BB_DATA"), PriceItems(), drop), Named(1734, "% Deviation"),
          IntEdit(1228, Key("VAL_OVERLAY_RLGL_BB_DEVIATION"), Rule::Period, drop),
          // Keltner band settings (formula 4).
          Named(1727, "Keltner Band Settings"), Named(1754, "Period"),
          IntEdit(1407, Key("VAL_OVERLAY_RLGL_KLT_PERIOD"), Rule::Period, drop), Named(1755, "Type"),
          DropList(1408, Key("VAL_OVERLAY_RLGL_KLT_TYPE"), AverageTypeItems(), drop),
          Named(1735, "Band Calculation:"),
          RadioButton(1530, which, 0, "Original (\u00b1n day SMA of High-Low)", drop),
          RadioButton(1531, which, 1, "ATR (\u00b1 n day ATR * x ATR multiplier)", drop), Named(1736, "n"),
          IntEdit(1417, Key("VAL_OVERLAY_RLGL_KLT_PERIODATR"), Rule::Period, drop), Named(1737, "x"),
          RealEdit(1418, Key("VAL_OVERLAY_RLGL_KLT_ATRMULT"), Rule::PositiveReal, drop),
          // 10 x 8 moving-average channel settings (formula 5).
          Named(1729, "10 x 8 Mac Settings"), Named(1738, "MA 1 Type"),
          DropList(1293, Key("VAL_OVERLAY_RLGL_MAC10x8_TYPE1"), AverageTypeItems(), drop), Named(1740, "MA 1 Data"),
          DropList(1294, Key("VAL_OVERLAY_RLGL_MAC10x8_DATA1"), PriceItems(), drop), Named(1739, "MA 2 Type"),
          DropList(1232, Key("VAL_OVERLAY_RLGL_MAC10x8_TYPE2"), AverageTypeItems(), drop), Named(1741, "MA 2 Data"),
          DropList(1237, Key("VAL_OVERLAY_RLGL_MAC10x8_DATA2"), PriceItems(), drop),
          CheckFlip(1742, Key("BOOL_OVERLAY_RLGL_SHOWBANDS"), 0, "Bands Line", repaint)},
         PenRow(1743, 1744, 1745, Key("PEN_OVERLAY_RLGL_BANDS"), {}, repaint),
         {Named(1752, "Bullish/Bearish Arrows"),
          DropList(1551, Key("VAL_OVERLAY_RLGL_SHOW_ARROW"), {"Not Displayed", "Displayed"}, drop),
          ColorCombo(1552, Key("COLOR_OVERLAY_RLGL_ARROW"), repaint), Named(1756, "Filters"),
          // The first and third filters are tied: the rule runs before the drop.
          CheckFlip(kInsideDays, Key(kFilter1), 0, "Inside Days", stepsOnly),
          CheckFlip(1640, Key("BOOL_RLGL_FILTER_2"), 0, "Higher/Lower ", drop),
          CheckFlip(kHigherHigh, Key(kFilter3), 0, "Higher/High, Lower/Low ", stepsOnly),
          CheckFlip(1085, Key("BOOL_OVERLAY_RLGL_FLOP"), 0, "Reverse Arrows", drop),
          CheckFlip(kAllChanges, Key(kFilter4), 0, "Arrows on all color changes", drop),
          CheckFlip(kBarsBeyond, Key(kBarsBefore), 0, "Bars above/below bands", stepsOnly),
          IntEdit(kBarsBeyondCount, Key("VAL_OVERLAY_RLGL_ARROW_NUMBAR"), Rule::Period, drop)}});
}

// A missing slot reads as 0, which for these settings is the same as off or the first choice.
std::int64_t RlglIntOf(Target& target, const char* key)
{
    const auto slot = target.Slot(Key(key));
    return slot ? ReadInteger(*slot) : 0;
}

// Stores the value; true when it changed what was stored.
bool RlglSetInt(Target& target, const char* key, std::int64_t value)
{
    // An equal value is not written and gives false; AfterLoad relies on this to leave the book
    // unmodified when nothing was forced.
    const auto slot = target.Slot(Key(key));
    if (!slot || ReadInteger(*slot) == value)
        return false;
    WriteInteger(*slot, value);
    return true;
}

} // namespace

// The flag before each rule's last list turns the rule round. It is true for the history rule, so
// the bar count is disabled while the full history is on. The Keltner rule is not turned round:
// value 1, the ATR button, enables n and x, and value 0 disables them.
ControlTabPrefsOverlay_RLGL::ControlTabPrefsOverlay_RLGL(BookSource book)
    // The slider's number, the blue light's and the arrows' colours and the
    // bar count on the rows of what they belong to.
    : OverlayPage(OVERLAY_RLGL, Adjoin(LightControls(), {kSliderText, 1548, 1552, kBarsBeyondCount}), std::move(book))
{
    // History rule: the bar count applies only without the full history.
    AddEnableRule(EnableRule{{kRlglBars}, Key("BOOL_OVERLAY_RLGL_HIST"), 0, true, {kHistory}});
    // Keltner rule: n and x belong to the ATR calculation (the spin of n
    // follows its edit).
    AddEnableRule(EnableRule{{1417, 1418, 1736, 1737}, Key("VAL_OVERLAY_RLGL_KLT_WHICH"), 0, false, {1530, 1531}});
    // Band-pen rule.
    AddEnableRule(EnableRule{{1743, 1744, 1745}, Key("BOOL_OVERLAY_RLGL_SHOWBANDS"), 0, false, {1742}});
}

bool ControlTabPrefsOverlay_RLGL::OnInitDialog()
{
    // Later calls go straight to the base; a second pass would add more spins and connect the
    // slider again.
    if (m_spinsMade)
        return OverlayPage::OnInitDialog();
    // Each pair is an edit and the id of the spin placed beside it. The spins run from 1 to 500.
    const std::pair<int, int> spins[] = {{1221, 1747}, {1228, 1748}, {kBarsBeyondCount, kBarsBeyondSpin},
                                         {1407, 1750}, {1417, 1751}};
    for (const auto& [edit, id] : spins) {
        auto* spin = new UpDownBuddy(Ctl<QLineEdit>(edit), 1, 500, this);
        spin->setObjectName(QStringLiteral("ctl_%1").arg(id));
        PlaceBeside(this, Ctl<QLineEdit>(edit), spin);
    }
    // The slider has no key in the table, so this handler is what stores its moves.
    OnScroll(Ctl<TrackBar>(kRlglSlider), [this] { OnSlider(); });
    m_spinsMade = true;
    FitDesign();
    // The base comes last, so the spins are there when the formula controls are arranged; one made
    // afterwards could stay visible beside a hidden edit.
    return OverlayPage::OnInitDialog();
}

// Finds a spin by the object name given in OnInitDialog, and gives null for an id that has none.
QWidget* ControlTabPrefsOverlay_RLGL::Spin(int id) const { return findChild<QWidget*>(QStringLiteral("ctl_%1").arg(id)); }

void ControlTabPrefsOverlay_RLGL::AfterLoad(Target& target)
{
    // The slider shows sensitivity, which rises as the period falls: a period of 30 puts it at 70.
    const int position = 100 - static_cast<int>(RlglIntOf(target, kPeriod));
    Ctl<TrackBar>(kRlglSlider)->SetPosition(position);
    Ctl<QLabel>(kSliderText)->setText(QString::number(position));
    // The tied settings are stored as the rules force them, so that a box
    // never shows the opposite of its setting; the overlay computed with the
    // old values goes.
    const bool filterForced = ApplyFilterRule(target);
    // The filter rule has already run into a variable, and the formula rule stands on the left of
    // the test. Written the other way round, a forced filter would make the test skip the formula
    // rule and leave its boxes unset.
    if (ApplyFormulaRule(target) || filterForced) {
        target.Drop(kRlglSeries);
        target.MarkModified();
    }
    ArrangeFormulaControls();
}

// While the third filter is on, the first is stored as on and its box is checked and locked.
// Turning the third off unlocks the box but leaves the first filter on. The result is true only
// when the stored value had to change.
bool ControlTabPrefsOverlay_RLGL::ApplyFilterRule(Target& target)
{
    auto* insideDays = Ctl<QCheckBox>(kInsideDays);
    if (RlglIntOf(target, kFilter3) == 0) {
        insideDays->setEnabled(true);
        return false;
    }
    const bool forced = RlglSetInt(target, kFilter1, 1);
    insideDays->setChecked(true);
    insideDays->setEnabled(false);
    return forced;
}

// Formulas 0 to 2 have no bands, so the bars-beyond setting is cleared and its box and count are
// disabled. Any other formula enables the box again and leaves the count to the bands rule. The
// result tells whether a stored setting changed.
bool ControlTabPrefsOverlay_RLGL::ApplyFormulaRule(Target& target)
{
    const std::int64_t formula = RlglIntOf(target, kFormulaKey);
    auto* beyond = Ctl<QCheckBox>(kBarsBeyond);
    if (formula >= 0 && formula <= 2) {
        const bool forced = RlglSetInt(target, kBarsBefore, 0);
        beyond->setChecked(false);
        beyond->setEnabled(false);
        Control(kBarsBeyondCount)->setEnabled(false);
        // The arrows box is disabled only on account of the bars-beyond setting, which is off now.
        Control(kAllChanges)->setEnabled(true);
        return forced;
    }
    beyond->setEnabled(true);
    ApplyBandsRule(target);
    return false;
}

// The count and the box for arrows on all colour changes exclude each other: one is enabled
// exactly when the other is not.
void ControlTabPrefsOverlay_RLGL::ApplyBandsRule(Target& target)
{
    const bool beyond = RlglIntOf(target, kBarsBefore) != 0;
    Control(kBarsBeyondCount)->setEnabled(beyond);
    Control(kAllChanges)->setEnabled(!beyond);
}

// Handles the controls whose table effect leaves out the repaint. Other ids need nothing more
// here.
void ControlTabPrefsOverlay_RLGL::AfterStore(int id, Target& target)
{
    switch (id) {
    case kFormula:
        // The table effect of the formula drops the series without repainting, so the rule can
        // still change a setting before the chart is drawn from it.
        ApplyFormulaRule(target);
        target.Redraw(Redraw::ChartViews);
        ArrangeFormulaControls();
        break;
    case kBlue:
        // Choices 0 and 1 need the series computed again. Choice 2, "None", repaints with the
        // series as it is.
        if (RlglIntOf(target, "BOOL_OVERLAY_RLGL_SHOWBLUE") < 2)
            target.Drop(kRlglSeries);
        target.Redraw(Redraw::ChartViews);
        break;
    case kInsideDays:
    case kHigherHigh:
        // The forced first filter is stored before the overlay is computed again.
        ApplyFilterRule(target);
        target.Drop(kRlglSeries);
        target.Redraw(Redraw::ChartViews);
        break;
    case kBarsBeyond:
        // Turning the setting on also clears the arrows on all colour changes. The bands rule is
        // about to lock that box, and a setting left on could not be turned off there. Turning
        // bars-beyond off does not bring it back.
        if (RlglIntOf(target, kBarsBefore) != 0) {
            RlglSetInt(target, kFilter4, 0);
            Ctl<QCheckBox>(kAllChanges)->setChecked(false);
        }
        ApplyBandsRule(target);
        target.Drop(kRlglSeries);
        target.Redraw(Redraw::ChartViews);
        break;
    default:
        break;
    }
}

// Stands in for the table's storing, so it acquires its own target and does the marking, the drop
// and the repaint itself. Without a target it leaves the label and the setting alone.
void ControlTabPrefsOverlay_RLGL::OnSlider()
{
    const std::unique_ptr<Target> target = Policy().Acquire(Op::Handler);
    if (!target)
        return;
    const int position = Ctl<TrackBar>(kRlglSlider)->Position();
    Ctl<QLabel>(kSliderText)->setText(QString::number(position));
    // The reverse of the sum in AfterLoad, held at 1 or more: position 70 stores 30, while 99 and
    // 100 both store 1.
    RlglSetInt(*target, kPeriod, std::max(1, 100 - position));
    target->MarkModified();
    target->Drop(kRlglSeries);
    target->Redraw(Redraw::ChartViews);
}

// Called after a load and after a change of formula, and reads the stored formula through a target
// of its own. Without a chart or target, or with a formula outside 0 to 5, the controls stay as
// they were.
void ControlTabPrefsOverlay_RLGL::ArrangeFormulaControls()
{
    const std::shared_ptr<CChart> chart = HeldChart();
    const std::unique_ptr<Target> target = Policy().Acquire(Op::Load);
    if (!chart || !target)
        return;
    const std::int64_t formula = RlglIntOf(*target, kFormulaKey);
    if (formula < 0 || formula > 5)
        return;
    auto show = [this](std::span<const int> ids, bool on) {
        for (int id : ids) {
            // Table controls are looked for first, then the spins. An id that is neither is passed
            // over.
            if (QWidget* widget = Control(id) ? Control(id) : Spin(id))
                widget->setVisible(on);
        }
    };
    // The layout stacks the rows that are shown; hidden groups leave no gap.
    show(kBollingerGroup, formula == 3);
    // Formula 4 shows this group and the band line and hides the other two groups; formula 1 hides
    // all four.
    show(kKeltnerGroup, formula == 4);
    show(kMacGroup, formula == 5);
    show(kBandLine, formula >= 3);
}

} // namespace prefs
