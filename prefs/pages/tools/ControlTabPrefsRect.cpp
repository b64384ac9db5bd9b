/*
 * Supplies the rectangle's short control table, line, fill and snap, to ToolPrefsPage, which does
 * the loading and storing without extras from this page.
 */
#include "prefs/pages/tools/ControlTabPrefsRect.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsRect::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_RECTANGLE);
    return Controls({ToolHelp(row), ToolLineRow(1197, 1198), ToolFill(1199), {ToolSnap()}});
}

ControlTabPrefsRect::ControlTabPrefsRect(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_RECTANGLE), Table(), std::move(book))
{
}

} // namespace prefs
