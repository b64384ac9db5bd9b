/*
 * Lays out the controls of the Fibonacci time zone page and passes them, with the tool's row and
 * the book source, to ToolPrefsPage, which does all the rest.
 */
#include "prefs/pages/tools/ControlTabPrefsTimeZone.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsTimeZone::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_FIBTIMEZONE);
    return Beside(Controls({ToolHelp(row), ToolLineRow(1156, 1157), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap()}}), 1160, {1434, 1085});
}

ControlTabPrefsTimeZone::ControlTabPrefsTimeZone(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_FIBTIMEZONE), Table(), std::move(book))
{
}

} // namespace prefs
