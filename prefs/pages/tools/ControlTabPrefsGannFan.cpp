/*
 * Lists the Gann fan's controls and leaves loading, storing and the buttons to ToolPrefsPage,
 * changing just the rule for finding the target and the reach of Apply To All.
 */
#include "prefs/pages/tools/ControlTabPrefsGannFan.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

namespace {

// Apply To All reaches the fans of every chart but the target itself.
ToolPageExtras GannFanExtras()
{
    ToolPageExtras extras;
    extras.rule = ToolRule::SelectedFirst;
    extras.scope = ApplyScope::AllButTarget;
    return extras;
}

} // namespace

ControlList ControlTabPrefsGannFan::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_GANNFAN);
    // Control 1160 is named twice, in its flag and in the Beside call; both must stay equal.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1184, 1185), ToolFill(1829), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap()}}), 1160, {1434, 1085});
}

ControlTabPrefsGannFan::ControlTabPrefsGannFan(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_GANNFAN), Table(), std::move(book), GannFanExtras())
{
}

} // namespace prefs
