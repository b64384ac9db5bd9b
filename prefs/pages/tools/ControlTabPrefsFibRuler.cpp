/*
 * Lays out the Fibonacci ruler page and links its level set list to a flag of the tool. The table
 * names the page key FIB_LEVEL_SET, and the slot function from FibRulerExtras answers that key
 * with an accessor.
 */
#include "prefs/pages/tools/ControlTabPrefsFibRuler.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

namespace {

// The level set (1135): item 1 while bit 23 is set; choosing item 0 clears
// it, any other item sets it.
ToolPageExtras FibRulerExtras()
{
    ToolPageExtras extras;
    extras.slot = [](DrawingTool& tool, const FieldRef& ref) -> std::optional<FieldSlot> {
        if (ref.key != "FIB_LEVEL_SET")
            return std::nullopt;
        // The accessor keeps this pointer, so it must not be used after the tool is gone.
        DrawingTool* t = &tool;
        return IntAccessor([t] { return t->HasFlag(TOOL_FLAG_LEVEL_764) ? 1 : 0; },
                           [t](int item) {
                               t->SetFlags(item == 0 ? t->GetFlags() & ~TOOL_FLAG_LEVEL_764
                                                     : t->GetFlags() | TOOL_FLAG_LEVEL_764);
                           });
    };
    return extras;
}

} // namespace

ControlList ControlTabPrefsFibRuler::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_FIBRULER);
    // The order of the level set items must match the accessor: 0 is Squaring with the flag clear,
    // 1 is Division with it set. The boxes take ids 1085 to 1088, so the italic control gets 1482,
    // which Beside must name too.
    return Beside(Controls({ToolHelp(row), ToolLineRow(1194, 1195), ToolFill(1161),
                     {DropList(1135, PageKey("FIB_LEVEL_SET"), {"Squaring (78.6%)", "Division (76.4%)"}),
                      ToolFlag(1196, TOOL_FLAG_OUTER_LEVELS, "Show 23.6% and 76.4%/78.6%"),
                      ToolFlag(1085, 0x80, "Show Retracements"),
                      ToolFlag(1086, TOOL_FLAG_PROJECTIONS, "Show Projections"),
                      ToolFlag(1087, TOOL_FLAG_PREDICTIONS, "Show Predictions"),
                      ToolFlag(1088, TOOL_FLAG_TIME_ZONES, "Show Time Zones")},
                     ToolFontGroup({.italic = 1482}),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap()}}), 1160, {1434, 1482});
}

ControlTabPrefsFibRuler::ControlTabPrefsFibRuler(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_FIBRULER), Table(), std::move(book), FibRulerExtras())
{
}

} // namespace prefs
