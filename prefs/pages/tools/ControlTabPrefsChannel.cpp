/*
 * Lays out the channel page as a control table, which the constructor hands to ToolPrefsPage.
 */
#include "prefs/pages/tools/ControlTabPrefsChannel.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsChannel::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_CHANNEL);
    // The ids given to Beside must match the table's: 1160 is the Show Text box.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1190, 1191), ToolFill(1161), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap()}}), 1162, {1160, 1434, 1085});
}

ControlTabPrefsChannel::ControlTabPrefsChannel(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_CHANNEL), Table(), std::move(book))
{
}

} // namespace prefs
