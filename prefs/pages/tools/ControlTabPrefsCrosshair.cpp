/*
 * Lays out the crosshair page as a control table, which the constructor hands to ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsCrosshair.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsCrosshair::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_CROSSHAIR);
    // Show Vertical and Extend already take 1085 and 1086, so the italic control gets 1087, and
    // the list given to Beside must name that same id.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1156, 1157, 1176),
                            {ToolFlag(1161, TOOL_FLAG_HORIZONTAL, "Show Horizontal"),
                             ToolFlag(1085, TOOL_FLAG_VERTICAL, "Show Vertical")},
                            ToolFontGroup({.italic = 1087}),
                            {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap(),
                             ToolFlag(1086, TOOL_FLAG_EXTEND, "Extend")}}),
                  1162, {1160, 1434, 1087});
}

ControlTabPrefsCrosshair::ControlTabPrefsCrosshair(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_CROSSHAIR), Table(), std::move(book))
{
}

} // namespace prefs
