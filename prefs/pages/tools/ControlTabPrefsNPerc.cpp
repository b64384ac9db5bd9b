/*
 * Sets out the percent ruler's controls and hands them to ToolPrefsPage, which runs the page
 * without extras.
 */
#include "prefs/pages/tools/ControlTabPrefsNPerc.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsNPerc::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_PERCENTRULER);
    // The font colour gets id 1163 here, and Beside is given the same id, so change both together.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1192, 1193), ToolFill(1161), ToolFontGroup({.color = 1163}),
                            {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap()}}),
                  1163, {1160, 1434, 1085});
}

ControlTabPrefsNPerc::ControlTabPrefsNPerc(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_PERCENTRULER), Table(), std::move(book))
{
}

} // namespace prefs
