/*
 * Gives ToolPrefsPage the trend channel's help, line, fill and snap controls; the page has no
 * hooks, so the base class handles the operations on them.
 */
#include "prefs/pages/tools/ControlTabPrefsTChannel.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

ControlList ControlTabPrefsTChannel::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_TRENDCHANNEL);
    return Controls({ToolHelp(row), ToolLineRow(1188, 1189), ToolFill(1158), {ToolSnap()}});
}

ControlTabPrefsTChannel::ControlTabPrefsTChannel(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_TRENDCHANNEL), Table(), std::move(book))
{
}

} // namespace prefs
