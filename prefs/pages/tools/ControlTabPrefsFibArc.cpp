/*
 * Lays out the Fibonacci arc page as a control table, which the constructor hands to
 * ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsFibArc.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsFibArc::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_FIBARC);
    // TOOL_FLAG_OUTER_LEVELS is also used by the Fibonacci ruler page, there under id 1196, so a
    // change to its meaning touches both pages.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1156, 1157), {ToolFlag(1324, TOOL_FLAG_OUTER_LEVELS, "Show 76.4% and 23.6%")},
                     ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap(),
                      ToolFlag(1161, TOOL_FLAG_FIB_ARC_RETRACEMENTS, "Show Retracments")}}), 1160, {1434, 1085});
}

ControlTabPrefsFibArc::ControlTabPrefsFibArc(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_FIBARC), Table(), std::move(book))
{
}

} // namespace prefs
