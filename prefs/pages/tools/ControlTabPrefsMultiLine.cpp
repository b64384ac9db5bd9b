/*
 * Puts together the multi-line's controls, from line style to flags, for ToolPrefsPage to load and
 * store; the page adds no handling of its own.
 */
#include "prefs/pages/tools/ControlTabPrefsMultiLine.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsMultiLine::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_MULTILINE);
    // Besides 1434 and 1085, which the head and shoulders page passes too, this Beside call takes
    // 1008.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1166, 1167), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Text"), PointLabelStyleCombo(),
                      ToolFlag(1323, TOOL_FLAG_SHOW_ARCS, "Show Arcs"), ToolSnap(),
                      ToolFlag(1161, TOOL_FLAG_ALWAYS_LINES, "Always Show Lines")}}), 1160, {1008, 1434, 1085});
}

ControlTabPrefsMultiLine::ControlTabPrefsMultiLine(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_MULTILINE), Table(), std::move(book))
{
}

} // namespace prefs
