// Keeps settings that come from outside (a book, the settings file) within
// the ranges the preference pages allow, so that they cannot break the chart
// later: no NaN or infinity, each number within the range its row declares
// (periods of 1 to 100000, counts of 0 to 100000 and so on), bar spacings of 1
// to 70 pixels, margins of 2 to 98 percent whose first two add up to less than
// 100.
#pragma once

#include "studies/ChartPrefsData.h"

namespace chartprefs {

constexpr int kMinBarSpacing = 1;
constexpr int kMaxBarSpacing = 70;
constexpr float kMinMargin = 2.0f;
constexpr float kMaxMargin = 98.0f;

// Brings the fields of the blocks that section covers into range.
void BringIntoRange(ChartPrefsData& data, int section);

// The margin rule on its own (non-finite margins take their factory values).
void BringMarginsIntoRange(float margins[3]);

} // namespace chartprefs
