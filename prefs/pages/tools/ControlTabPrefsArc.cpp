/*
 * Builds the Arc page from a help row, a line row and the snap control, and gives it to
 * ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsArc.h"

#include "tools/ToolType.h"

namespace prefs {

ControlList ArcPageControls()
{
    return Controls({ToolHelp(*ToolPageOfKind(TOOL_ARC)), ToolLineRow(), {ToolSnap()}});
}

ControlTabPrefsArc::ControlTabPrefsArc(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_ARC), ArcPageControls(), std::move(book))
{
}

} // namespace prefs
