// The blocks of controls the study pages share, as table rows: a labelled
// period, a pen row, a choice, the four threshold rows and the buy/sell
// arrows. Keys are built from a prefix and the kind's suffix, so one block
// serves every page.
#pragma once

#include "prefs/PageTable.h"

#include <string>
#include <vector>

namespace prefs {
// "Open", "High", "Low", "Close": the price list of the overlay and study pages.
const std::vector<std::string>& PriceItems();
} // namespace prefs

namespace prefs::study {

// A study key by its full name.
FieldRef SKey(const std::string& key, int element = 0);
// The key of the kind: prefix + suffix ("VAL_INDICATOR_THRESH_" + "RSI").
FieldRef KindKey(const char* prefix, int kind, int element = 0);

// The control laid out on the row of the one before it.
ControlSpec SameRow(ControlSpec spec);

// Drops the group of the series, then repaints.
Effect Drop(int series);

// A label and, on its row, a period edit under the period rule.
ControlList Period(int id, FieldRef field, const char* label, int series);
// A label and, on its row, an edit stored as read (no rule): a number below 1
// included.
ControlList PlainInt(int id, FieldRef field, const char* label, int series);
// A label and a pen's colour, style and width combos.
ControlList Pen(int colorId, int styleId, int widthId, FieldRef pen, const char* label);
// A label and a drop list; editable: a combo with an edit field whose typing
// is ignored.
ControlList Choice(int id, FieldRef field, const char* label, std::vector<std::string> items, Effect effect,
                   ListLoad load = ListLoad::Index, bool editable = false);
// A check box that reads its state (an element of a flag array or one flag).
ControlSpec Check(int id, FieldRef field, const char* caption, Effect effect = {});
// A check box whose click inverts the flag without reading the box.
ControlSpec Flip(int id, FieldRef field, const char* caption, Effect effect = {});
// Static text on a row of its own.
ControlList Text(const char* text);

// The item lists the pages share.
const std::vector<std::string>& SmoothingItems();  // "Exponential", "Simple", "Wilder's Smoothing"
const std::vector<std::string>& AverageItems();    // "Simple", "Linear Weight", "Exponential"
const std::vector<std::string>& DisplayItems();    // "Histogram", "Line"
const std::vector<std::string>& UnitItems();       // "%", "Value"
const std::vector<std::string>& ArrowItems();      // "Not Displayed", "Displayed"

struct ThresholdOptions {
    bool units = false;           // unit combos 1048-1051 ("%" or "Value")
    bool percent = false;         // a "%" label after each level
    std::vector<int> dropLevels;  // levels (1-4) whose change drops the series
    int series = -1;              // the series those levels drop
};

// Ids of threshold row n (1 to 4).
constexpr int ThresholdCheckId(int n) { return 1037 + n; }
constexpr int ThresholdLevelId(int n) { return 1042 + n; }
constexpr int ThresholdUnitId(int n) { return 1047 + n; }
constexpr int ThresholdColorId(int n) { return 1055 + n; }

// "Thresholds" and the four rows of the kind: shown (1038-1041), level
// (1043-1046, "%0.2f", stored as read), unit (1048-1051, "Value" for any
// non-zero unit) and colour (1056-1059).
ControlList Thresholds(int kind, const ThresholdOptions& options);
// The options of thresholds read in units.
ThresholdOptions UnitThresholds();
// The arrows of the kind: 1037 drops the series named, 1015 only repaints.
ControlList Arrows(int kind, int series);
// The note of the arrow-threshold pages.
ControlList ArrowNote(const char* text);

} // namespace prefs::study
