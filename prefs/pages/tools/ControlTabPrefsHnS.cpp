/*
 * Describes the head and shoulders controls as a table of ids and tool flags; ToolPrefsPage does
 * the rest, with no extras passed.
 */
#include "prefs/pages/tools/ControlTabPrefsHnS.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsHnS::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_HEADSHOULDER);
    return Beside(Controls({ToolHelp(row), ToolLineRow(1176, 1177), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolFlag(1323, TOOL_FLAG_SHOW_ARCS, "Show Arcs"),
                      ToolSnap(), ToolFlag(1161, TOOL_FLAG_ALWAYS_LINES, "Always Show Lines")}}), 1160, {1434, 1085});
}

// Table is static, so it can run before the base class is built.
ControlTabPrefsHnS::ControlTabPrefsHnS(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_HEADSHOULDER), Table(), std::move(book))
{
}

} // namespace prefs
