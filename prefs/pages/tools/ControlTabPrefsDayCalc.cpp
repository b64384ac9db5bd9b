/*
 * Lays out the day calculator page as a control table for ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsDayCalc.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsDayCalc::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_DAYCALC);
    // 1160 is the Show Text box in the table and the id given to Beside, so change both together.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1172, 1173), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap()}}), 1160, {1434, 1085});
}

ControlTabPrefsDayCalc::ControlTabPrefsDayCalc(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_DAYCALC), Table(), std::move(book))
{
}

} // namespace prefs
