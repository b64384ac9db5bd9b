// The level lines of indicator windows: one horizontal line across the
// window at a value, with the value's label at the window's right edge, and
// the rules that place a study's level settings on its window's scale.
#pragma once

#include "platform/core/WinTypes.h"

#include <optional>
#include <string>

struct PaintContext;

namespace painter {

// One level line of an indicator window with its label.
struct LevelLine {
    double value = 0.0;       // where the line lies and what its label shows
    double scaleTop = 0.0;    // the value of the window's top row
    double scaleRange = 1.0;  // the values from the top row to the bottom row (negative: upside down)
    bool percent = false;     // label with a trailing per-cent sign
    int decimals = 0;
    CRect window;
    LOGPEN pen{};  // style, width and colour of the line; the colour is the label's too
};

// How a level setting L lies on a window whose scale is (top, range).
enum class LevelMapping {
    ScaleUnit,       // at L on the window's own scale, "L%"
    Fraction,        // at L / 100 on a scale of fractions, "L%"
    WindowPercent,   // L per cent of the height below the top row, labelled 100 - L
    PeakPercent,     // at L per cent of the larger of top and |top - range|, "L%"
    CentredPercent,  // L per cent of half the window above its middle row, "L%"
    Value,           // at L / factor, with that many decimals and no per-cent sign
};

struct LevelRule {
    LevelMapping mapping = LevelMapping::Value;
    double factor = 1.0;
    int decimals = 2;
};

// The rules the studies share.
inline constexpr LevelRule kScaleUnitLevels{LevelMapping::ScaleUnit, 1.0, 0};
inline constexpr LevelRule kFractionLevels{LevelMapping::Fraction, 1.0, 0};
inline constexpr LevelRule kPeakPercent{LevelMapping::PeakPercent, 1.0, 0};
inline constexpr LevelRule kCentredPercent{LevelMapping::CentredPercent, 1.0, 0};
inline constexpr LevelRule kValueLevels{LevelMapping::Value, 1.0, 2};

// The level line of setting L under the rule; nothing when the scale gives it no place.
std::optional<LevelLine> MapLevel(const LevelRule& rule, double level, double top, double range, const CRect& window,
                                  const LOGPEN& pen);

// The label of a level line: a blank, the value, "%" when asked; a negative
// value stands in parentheses (" (12.50)", " (25%)").
std::string LevelLabelText(double value, bool percent, int decimals);
// The row a level line lies on (nothing when it maps to no pixel).
std::optional<int> LevelLineRow(const LevelLine& line);

// Draws the line across the window and its label 4 pixels inside the
// window's right edge, vertically centred on the line, on the chart's background.
void DrawValueAxisLabels(PaintContext& context, const LevelLine& line);

} // namespace painter
