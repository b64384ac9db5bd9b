// Pieces the drawing-tool page tables share: the fill colour, the font group
// on the tool's font, flag check boxes and the point label styles.
#pragma once

#include "prefs/PageTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace prefs {

// The colour of TOOL_PEN_BKG after its label.
ControlList ToolFill(int id, std::string label = "Background");
// The font group on TOOL_FONT and TOOL_COLOR_FONT.
ControlList ToolFontGroup(FontGroupIds ids = {});
// A check box that flips one bit of TOOL_FLAGS.
ControlSpec ToolFlag(int id, std::uint32_t bit, std::string caption);
// The point label styles in the order of their values; the first count.
std::vector<std::string> PointLabelStyleItems(int count = 10);
// The label style combo (1008) on TOOL_OPTIONAL.
ControlSpec PointLabelStyleCombo(int count = 10);

} // namespace prefs
