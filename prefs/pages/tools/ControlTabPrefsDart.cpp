/*
 * Lays out the dart page as a control table for ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsDart.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsDart::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_DART);
    // Ids are unique within a page only: 1161 is a flag box here but the fill on the channel page.
    return Controls({ToolHelp(row), ToolLineRow(1178, 1179), ToolFill(1181, "Fill"),
                     {ToolFlag(1161, TOOL_FLAG_ALWAYS_LINES, "Always Show Lines"), ToolSnap()}});
}

ControlTabPrefsDart::ControlTabPrefsDart(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_DART), Table(), std::move(book))
{
}

} // namespace prefs
