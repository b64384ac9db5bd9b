/*
 * Lays out the wedge page as help, line, background fill and snap controls, and leaves loading and
 * storing them to the ToolPrefsPage base.
 */
#include "prefs/pages/tools/ControlTabPrefsWedge.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsWedge::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_WEDGE);
    return Controls({ToolHelp(row), ToolLineRow(1180, 1181), ToolFill(1182), {ToolSnap()}});
}

ControlTabPrefsWedge::ControlTabPrefsWedge(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_WEDGE), Table(), std::move(book))
{
}

} // namespace prefs
