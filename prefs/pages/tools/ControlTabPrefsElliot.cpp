/*
 * Lays out the Elliott wave page as a control table, which the constructor hands to ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsElliot.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsElliot::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_ELLIOTWAVE);
    // Always Show Lines has the same id and flag as on the dart page, while the 6 limits the label
    // styles offered here.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1168, 1169), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Text"), PointLabelStyleCombo(6),
                      ToolFlag(1323, TOOL_FLAG_SHOW_ARCS, "Show Arcs"), ToolSnap(),
                      ToolFlag(1161, TOOL_FLAG_ALWAYS_LINES, "Always Show Lines")}}), 1160, {1008, 1434, 1085});
}

ControlTabPrefsElliot::ControlTabPrefsElliot(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_ELLIOTWAVE), Table(), std::move(book))
{
}

} // namespace prefs
