/*
 * Builds the table rows that the study pages put together into their control lists. The small
 * helpers make a key, an effect or a single control, and the larger blocks combine them into
 * labelled rows. Order in a returned list matters: a control marked sameRow continues the row of
 * the one before it, so a label has to come ahead of its edit. Nothing here reads or writes a
 * preference; the controls only carry the field, rule and effect to be used later. The one thing
 * kept between calls is the set of constant item lists.
 */
#include "prefs/pages/studies/StudyBlocks.h"

#include "prefs/pages/studies/StudyPageRows.h"

#include <algorithm>

namespace prefs::study {

namespace {

constexpr int kLevelDecimals = 2;  // levels show as "%0.2f"

bool Contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// Works on its own copy of the spec, so a control can be wrapped in place while a list is being
// built.
ControlSpec SameRow(ControlSpec spec)
{
    spec.sameRow = true;
    return spec;
}

FieldRef SKey(const std::string& key, int element) { return StudyKey(key.c_str(), element); }

// For a kind without a table row StudyKeyName adds no suffix, so the key is then the bare prefix.
FieldRef KindKey(const char* prefix, int kind, int element) { return SKey(StudyKeyName(prefix, kind), element); }

Effect Drop(int series) { return Effect{{series}}; }

ControlList Period(int id, FieldRef field, const char* label, int series)
{
    return {LabelText(label), SameRow(IntEdit(id, std::move(field), Rule::Period, Drop(series)))};
}

ControlList PlainInt(int id, FieldRef field, const char* label, int series)
{
    // Differs from Period only in the rule: Rule::None in place of Rule::Period, with the same
    // drop of the series.
    return {LabelText(label), SameRow(IntEdit(id, std::move(field), Rule::None, Drop(series)))};
}

ControlList Pen(int colorId, int styleId, int widthId, FieldRef pen, const char* label)
{
    return PenRow(colorId, styleId, widthId, std::move(pen), label);
}

ControlList Choice(int id, FieldRef field, const char* label, std::vector<std::string> items, Effect effect,
                   ListLoad load, bool editable)
{
    ControlSpec list = DropList(id, std::move(field), std::move(items), std::move(effect));
    list.listLoad = load;
    list.editable = editable;
    list.sameRow = true;
    return {LabelText(label), list};
}

ControlSpec Check(int id, FieldRef field, const char* caption, Effect effect)
{
    return CheckRead(id, std::move(field), 0, caption, std::move(effect));
}

ControlSpec Flip(int id, FieldRef field, const char* caption, Effect effect)
{
    return CheckFlip(id, std::move(field), 0, caption, std::move(effect));
}

ControlList Text(const char* text) { return {LabelText(text)}; }

// The order differs from AverageItems: position 0 is "Exponential" here and "Simple" there, so the
// two lists cannot be swapped for a field loaded by index. The list is built on the first call and
// the reference stays valid for the rest of the run.
const std::vector<std::string>& SmoothingItems()
{
    static const std::vector<std::string> items = {"Exponential", "Simple", "Wilder's Smoothing"};
    return items;
}

const std::vector<std::string>& AverageItems()
{
    static const std::vector<std::string> items = {"Simple", "Linear Weight", "Exponential"};
    return items;
}

const std::vector<std::string>& DisplayItems()
{
    static const std::vector<std::string> items = {"Histogram", "Line"};
    return items;
}

const std::vector<std::string>& UnitItems()
{
    static const std::vector<std::string> items = {"%", "Value"};
    return items;
}

const std::vector<std::string>& ArrowItems()
{
    static const std::vector<std::string> items = {"Not Displayed", "Displayed"};
    return items;
}

ControlList Thresholds(int kind, const ThresholdOptions& options)
{
    ControlList rows = {LabelText("Thresholds")};
    for (int n = 1; n <= 4; ++n) {
        // Ids count from 1 but the stored arrays from 0. Row 3 has check box 1040, level 1045,
        // unit 1050 and colour 1058, and all of them use element 2. Starting n at 0 would give the
        // check box id 1037, which belongs to the arrows list.
        const int element = n - 1;
        // The check box is the one control not wrapped in SameRow, so it starts the new row that
        // the level, label, unit and colour then join.
        rows.push_back(Check(ThresholdCheckId(n), KindKey("VAL_INDICATOR_SHOW_THRESH_", kind, element),
                             std::to_string(n).c_str()));
        // A level outside dropLevels gets an empty effect, so options.series is not used for it
        // and may stay at -1.
        ControlSpec level = RealEdit(ThresholdLevelId(n), KindKey("VAL_INDICATOR_THRESH_", kind, element), Rule::None,
                                     Contains(options.dropLevels, n) ? Drop(options.series) : Effect{});
        level.decimals = kLevelDecimals;
        rows.push_back(SameRow(level));
        if (options.percent)
            rows.push_back(SameRow(LabelText("%")));
        if (options.units) {
            ControlSpec unit =
                DropList(ThresholdUnitId(n), KindKey("VAL_INDICATOR_PorV_THRESH_", kind, element), UnitItems());
            unit.listLoad = ListLoad::NonZeroIsSecond;
            rows.push_back(SameRow(unit));
        }
        rows.push_back(SameRow(PenColorCombo(ThresholdColorId(n), KindKey("VAL_INDICATOR_LOGPEN_THRESH_", kind, element))));
    }
    return rows;
}

ControlList Arrows(int kind, int series)
{
    ControlSpec list = DropList(1037, KindKey("VAL_INDICATOR_SHOW_ARROWS_", kind), ArrowItems(), Drop(series));
    list.sameRow = true;
    return {LabelText("Buy / Sell Arrows"), list, SameRow(ColorCombo(1015, KindKey("COLOR_INDICATOR_ARROW_", kind)))};
}

ControlList ArrowNote(const char* text) { return Text(text); }

ThresholdOptions UnitThresholds()
{
    ThresholdOptions options;
    options.units = true;
    return options;
}

} // namespace prefs::study
