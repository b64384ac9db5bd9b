/*
 * Lays out the arrow page as a control table, which the constructor hands to ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsArrow.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsArrow::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_ARROW);
    // The chosen end is kept under TOOL_OPTIONAL, a key the dollar calculator page uses for its
    // quantity.
    return Controls({ToolHelp(row), ToolLineRow(1164, 1165), ToolFill(1167, "Arrow Fill"),
                     {LabelText("Arrow Point"),
                      DropList(1008, ToolKey("TOOL_OPTIONAL"), {"On end one", "On end two", "On both ends"}),
                      ToolSnap()}});
}

ControlTabPrefsArrow::ControlTabPrefsArrow(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_ARROW), Table(), std::move(book))
{
}

} // namespace prefs
