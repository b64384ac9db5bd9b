/*
 * Lays out the trend fan page as a control table, which the constructor hands to ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsFan.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsFan::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_MULTIFAN);
    // The label style list is made without a count, unlike the Elliott wave page, which passes 6.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1182, 1183), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Text"), PointLabelStyleCombo(), ToolSnap()}}), 1160, {1008, 1434, 1085});
}

ControlTabPrefsFan::ControlTabPrefsFan(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_MULTIFAN), Table(), std::move(book))
{
}

} // namespace prefs
