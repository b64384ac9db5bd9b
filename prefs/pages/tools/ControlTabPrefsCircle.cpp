/*
 * Lays out the circle page as a control table; Table is static, so the constructor can call it
 * before the base is built.
 */
#include "prefs/pages/tools/ControlTabPrefsCircle.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsCircle::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_CIRCLE);
    return Controls({ToolHelp(row), ToolLineRow(1199, 1200), ToolFill(1201), {ToolSnap()}});
}

ControlTabPrefsCircle::ControlTabPrefsCircle(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_CIRCLE), Table(), std::move(book))
{
}

} // namespace prefs
