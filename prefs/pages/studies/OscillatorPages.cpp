// The arrow-threshold oscillators: RSI, CCI, MFI, Williams' %R and the
// ultimate oscillator. Levels 1 and 2 set the arrows, so changing them drops
// the study's series; levels 3 and 4 only repaint.
#include "prefs/pages/studies/StudyBlocks.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

using namespace study;

namespace {

// Each number selects the study's settings through KindKey and also names the series its controls
// drop.
constexpr int kCci = 2;
constexpr int kMfi = 9;
constexpr int kPrcr = 14;
constexpr int kRsi = 16;
constexpr int kUlt = 21;

// Exactly one of units and percent is set, depending on the flag. CCI passes true; the other four
// pages pass false and get percent levels.
ThresholdOptions ArrowLevels(int series, bool units)
{
    ThresholdOptions options;
    options.units = units;
    options.percent = !units;
    // Only these two levels feed the arrows, as the notes on the pages say. The series below is
    // the one they drop, so it has to be the page's own study.
    options.dropLevels = {1, 2};
    options.series = series;
    return options;
}

} // namespace

ControlList RsiPageControls()
{
    // The calculation list drops the series like the period does, since both change the computed
    // values; the pen names no series.
    return Controls({Period(1085, KindKey("VAL_INDICATOR_PERIOD_", kRsi), "RSI Period", kRsi),
                     Pen(1087, 1086, 1325, KindKey("LOGPEN_INDICATOR_", kRsi), "RSI"),
                     Choice(1088, KindKey("VAL_INDICATOR_CALC_", kRsi), "Calculation", SmoothingItems(), Drop(kRsi)),
                     Thresholds(kRsi, ArrowLevels(kRsi, false)), Arrows(kRsi, kRsi),
                     ArrowNote("When calculating Buy / Sell arrows for RSI:\nThreshold 1 is used as the upper "
                               "threshold.\nThreshold 2 is used as the lower threshold.")});
}

ControlList CciPageControls()
{
    // Both radio buttons write this one setting, Standard as 1 and W-CCI as 0, so choosing one
    // clears the other.
    const FieldRef display = SKey("BOOL_INDICATOR_DISPAS_CCI");
    // Built apart from the list below because it has no label of its own: with sameRow set it sits
    // beside the Standard button, which it belongs to.
    ControlSpec type = DropList(1052, KindKey("VAL_INDICATOR_TYPE_", kCci), DisplayItems(), Drop(kCci));
    type.listLoad = ListLoad::NonZeroIsSecond;
    type.sameRow = true;
    // The order of the entries is the layout: a control marked as same row joins the one before
    // it, so moving the Standard button would take the type list away from it.
    return Controls({Period(1055, KindKey("VAL_INDICATOR_PERIOD_", kCci), "CCI Period", kCci),
                     Pen(1053, 1054, 1325, KindKey("LOGPEN_INDICATOR_", kCci), "CCI"),
                     {RadioButton(1612, display, 1, "Standard"), type},
                     {RadioButton(1613, display, 0, "W-CCI")},
                     {LabelText("Up Color"), SameRow(ColorCombo(1060, SKey("COLOR_INDICATOR_WCCI_UP")))},
                     {LabelText("Down Color"), SameRow(ColorCombo(1061, SKey("COLOR_INDICATOR_WCCI_Down")))},
                     Thresholds(kCci, ArrowLevels(kCci, true)), Arrows(kCci, kCci),
                     ArrowNote("When calculating Buy / Sell arrows for CCI:\nThreshold 1 is used as the upper "
                               "threshold.\nThreshold 2 is used as the lower threshold.")});
}

ControlTabPrefsIndicator_CCI::ControlTabPrefsIndicator_CCI(BookSource book)
    : StudyPrefsPage(*StudyPageOfKind(kCci), CciPageControls(), std::move(book))
{
    // Must be the same setting the radio buttons write, or the rules below would follow the wrong
    // value.
    const FieldRef display = SKey("BOOL_INDICATOR_DISPAS_CCI");
    // The two rules compare the same setting with 0 but carry opposite flags, so the type list and
    // the two W-CCI colours are not enabled together. Both rules list the two radio buttons,
    // whichever of them is clicked.
    AddEnableRule(EnableRule{{1052}, display, 0, false, {1612, 1613}});
    AddEnableRule(EnableRule{{1060, 1061}, display, 0, true, {1612, 1613}});
}

// Period, levels and arrows all name the MFI series; there is no calculation list here.
ControlList MfiPageControls()
{
    return Controls({Period(1141, KindKey("VAL_INDICATOR_PERIOD_", kMfi), "MFI Period", kMfi),
                     Pen(1108, 1109, 1325, KindKey("LOGPEN_INDICATOR_", kMfi), "MFI"),
                     Thresholds(kMfi, ArrowLevels(kMfi, false)), Arrows(kMfi, kMfi),
                     ArrowNote("When calculating Buy / Sell arrows for MFI:\nThreshold 1 is used as the upper "
                               "threshold.\nThreshold 2 is used as the lower threshold.")});
}

ControlList PrcrPageControls()
{
    // The two formulas mirror each other. With a high of 10, a low of 0 and a close of 8 the first
    // gives 0.2 and the second 0.8, and they add up to 1 for any bar whose high and low differ.
    // Levels chosen for one formula therefore do not suit the other. The entries' order matters
    // too, since the list stores a choice and not its text.
    return Controls({Period(1085, KindKey("VAL_INDICATOR_PERIOD_", kPrcr), "%R Period", kPrcr),
                     Pen(1087, 1086, 1325, KindKey("LOGPEN_INDICATOR_", kPrcr), "%R"),
                     Choice(1008, KindKey("VAL_INDICATOR_CALC_", kPrcr), "Calculation",
                            {"Common ( h - c ) / ( h - l )", "Updated ( c - l) / ( h - l )"}, Drop(kPrcr)),
                     Thresholds(kPrcr, ArrowLevels(kPrcr, false)), Arrows(kPrcr, kPrcr),
                     ArrowNote("When calculating Buy / Sell arrows for %R:\nThreshold 1 is used as the upper "
                               "threshold.\nThreshold 2 is used as the lower threshold.")});
}

ControlList UltPageControls()
{
    const Rule rule = Rule::Period;
    // The three periods share one label and one row. Each drops the same series, because the study
    // is computed from all of them together.
    return Controls({{LabelText("ULT Periods"),
                      SameRow(IntEdit(1128, SKey("VAL_INDICATOR_PERIOD1_ULT"), rule, Drop(kUlt))),
                      SameRow(IntEdit(1129, SKey("VAL_INDICATOR_PERIOD2_ULT"), rule, Drop(kUlt))),
                      SameRow(IntEdit(1130, SKey("VAL_INDICATOR_PERIOD3_ULT"), rule, Drop(kUlt)))},
                     Pen(1124, 1125, 1325, KindKey("LOGPEN_INDICATOR_", kUlt), "ULT"),
                     Thresholds(kUlt, ArrowLevels(kUlt, false)), Arrows(kUlt, kUlt),
                     ArrowNote("When calculating Buy/Sell arrows for ULT:\nThreshold 1 is used as the upper "
                               "threshold.\nThreshold 2 is used as the lower threshold.")});
}

} // namespace prefs
