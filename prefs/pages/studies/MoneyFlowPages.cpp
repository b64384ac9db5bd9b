// Accumulation/distribution with its moving average, and Chaikin money flow.
// On the accumulation/distribution page a threshold row is stored as a whole
// from its check box, unit and level; a level in "%" is kept as 100 minus the
// number typed, and shown as typed.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

#include "prefs/adapt/FieldText.h"
#include "platform/framework/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace prefs {

using namespace study;

namespace {

constexpr int kAd = 1;
constexpr int kCmf = 3;
// A percent level is mirrored around this base: 30 typed is stored as 70, and 100 - 70 gives 30
// again on load.
constexpr double kPercentBase = 100.0;

// Gives the row, 1 to 4, that a control id belongs to. The 0 for other ids reads as false in
// AdThresholds, which leaves those controls unchanged.
int ThresholdRowOf(int id)
{
    for (int n = 1; n <= 4; ++n) {
        if (id == ThresholdCheckId(n) || id == ThresholdLevelId(n) || id == ThresholdUnitId(n))
            return n;
    }
    return 0;
}

// The rows' check box, level and unit go through StoreThresholdRow.
ControlList AdThresholds()
{
    // Starts from the common rows and marks only the check box, level and unit as custom. The row
    // number travels in spec.value, which StoreCustom reads back.
    ControlList rows = Thresholds(kAd, UnitThresholds());
    for (ControlSpec& spec : rows) {
        if (const int n = ThresholdRowOf(spec.id)) {
            spec.custom = true;
            spec.value = n;
        }
    }
    return rows;
}

} // namespace

// The switch and the period of the moving average both name the AD series for dropping, so a
// change to either has it computed again.
ControlList AdPageControls()
{
    return Controls({Pen(1047, 1008, 1177, KindKey("LOGPEN_INDICATOR_", kAd), "AD"),
                     Pen(1014, 1009, 1326, SKey("LOGPEN_INDICATOR_ADMA"), "ADMA"),
                     {Flip(1036, SKey("BOOL_INDICATOR_SHOW_ADMA"), "Show ADMA with period of", Drop(kAd)),
                      SameRow(IntEdit(1042, SKey("VAL_INDICATOR_PERIOD_ADMA"), Rule::Period, Drop(kAd)))},
                     AdThresholds(), Arrows(kAd, kAd)});
}

ControlTabPrefsIndicator_AD::ControlTabPrefsIndicator_AD(BookSource book)
    : StudyPrefsPage(*StudyPageOfKind(kAd), AdPageControls(), std::move(book))
{
}

// Accepts only the row numbers that AdThresholds put in spec.value; false reports a control this
// page does not store itself.
bool ControlTabPrefsIndicator_AD::StoreCustom(const ControlSpec& spec, Target& target)
{
    if (spec.value < 1 || spec.value > 4)
        return false;
    StoreThresholdRow(spec.value, target);
    return true;
}

// Rows count from 1 but the settings from 0, so row 1 uses element 0 and row 4 element 3.
void ControlTabPrefsIndicator_AD::StoreThresholdRow(int n, Target& target)
{
    auto* check = Ctl<QCheckBox>(ThresholdCheckId(n));
    auto* unit = Ctl<QComboBox>(ThresholdUnitId(n));
    auto* level = Ctl<QLineEdit>(ThresholdLevelId(n));
    const auto shown = target.Slot(KindKey("VAL_INDICATOR_SHOW_THRESH_", kAd, n - 1));
    const auto units = target.Slot(KindKey("VAL_INDICATOR_PorV_THRESH_", kAd, n - 1));
    const auto levels = target.Slot(KindKey("VAL_INDICATOR_THRESH_", kAd, n - 1));
    // Everything is looked up before the first write, so a missing control or setting leaves the
    // whole row as it was.
    if (!check || !unit || !level || !shown || !units || !levels)
        return;
    const int unitIndex = unit->currentIndex();
    const double typed = LeadingReal(ToStdString(level->text()));
    WriteInteger(*shown, check->isChecked() ? 1 : 0);
    WriteInteger(*units, unitIndex);
    // Unit 0 is percent. All three values are written together because the stored level depends on
    // the unit: with 30 typed, switching from percent to the other unit changes the stored level
    // from 70 to 30 while the text stays the same.
    WriteReal(*levels, unitIndex != 0 ? typed : kPercentBase - typed);
}

// Undoes the mirroring of StoreThresholdRow for display, so both must agree that unit 0 means
// percent. A stored 70 shows as 30 in percent and as 70 in the other unit. A row with a missing
// control or setting is skipped and the others still load.
void ControlTabPrefsIndicator_AD::AfterLoad(Target& target)
{
    for (int n = 1; n <= 4; ++n) {
        const auto units = target.Slot(KindKey("VAL_INDICATOR_PorV_THRESH_", kAd, n - 1));
        const auto levels = target.Slot(KindKey("VAL_INDICATOR_THRESH_", kAd, n - 1));
        auto* level = Ctl<QLineEdit>(ThresholdLevelId(n));
        if (!units || !levels || !level)
            continue;
        const double stored = ReadReal(*levels);
        const double typed = ReadInteger(*units) != 0 ? stored : kPercentBase - stored;
        level->setText(QString::fromStdString(FixedText(typed, 2)));
    }
}

ControlList CmfPageControls()
{
    // These thresholds keep the common storing, without the mirrored percent level of the page
    // above. The display style drops no series.
    return Controls({Period(1140, KindKey("VAL_INDICATOR_PERIOD_", kCmf), "CMF Period", kCmf),
                     Pen(1111, 1110, 1325, KindKey("LOGPEN_INDICATOR_", kCmf), "CMF-"),
                     Pen(1113, 1112, 1178, SKey("LOGPEN_INDICATOR_CMF2"), "CMF+"),
                     Choice(1008, SKey("VAL_INDICATOR_STYLE_CMF"), "Display as", DisplayItems(), {}),
                     Thresholds(kCmf, UnitThresholds()), Arrows(kCmf, kCmf)});
}

} // namespace prefs
