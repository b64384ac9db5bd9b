/*
 * Connects the line's parallel pairs to the generic tool page. The count travels with the style
 * record while the pairs' anchors belong to the line, so a copied record can leave the two apart.
 * Hooks that run before the defaults and before Apply To All note the old count in a shared
 * integer; the hooks that follow set it back, strip the pairs and add the wanted ones with their
 * spacings.
 */
#include "prefs/pages/tools/ControlTabPrefsLine.h"

#include "foundation/PreferenceStore.h"
#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool_Line.h"
#include "tools/ToolType.h"

#include <algorithm>
#include <array>
#include <memory>

namespace prefs {

namespace {

constexpr const char* kOffsetsKey = "TOOL_Line_EXTS";
using Offsets = std::array<int32_t, DrawingTool_Line::kMaxExtensions>;

// The type is tested besides the class because other tools, such as risk/reward, use
// DrawingTool_Line too.
DrawingTool_Line* AsLine(DrawingTool& tool)
{
    return tool.GetToolType() == TOOL_LINE ? dynamic_cast<DrawingTool_Line*>(&tool) : nullptr;
}

int ClampCount(int count) { return std::clamp(count, 0, DrawingTool_Line::kMaxExtensions); }

// The count combo (1008): the item's index is the count of pairs.
std::optional<FieldSlot> LineSlot(DrawingTool& tool, const FieldRef& ref)
{
    DrawingTool_Line* line = AsLine(tool);
    if (!line || ref.key != "LINE_EXTENSION_COUNT")
        return std::nullopt;
    // Count and anchors agree here, so the line's own count serves as held: choosing 5 on a line
    // with 2 adds 3 pairs.
    return IntAccessor([line] { return line->GetExtensionCount(); },
                       [line](int wanted) {
                           SetLineExtensionCount(*line, line->GetExtensionCount(), ClampCount(wanted));
                       });
}

// The buttons change the count through the style record; the count the
// anchors held before is brought to the new one by adding and removing pairs.
ToolPageExtras LineExtras()
{
    // Shared by the four hooks, each of which keeps its own copy of the pointer.
    auto held = std::make_shared<int>(0);
    ToolPageExtras extras;
    extras.slot = LineSlot;
    extras.beforeDefaults = [held](DrawingTool& tool, int) {
        if (DrawingTool_Line* line = AsLine(tool))
            *held = line->GetExtensionCount();
    };
    extras.defaults = [held](DrawingTool& tool, int button) {
        DrawingTool_Line* line = AsLine(tool);
        if (!line)
            return;
        if (button == 2) {
            Offsets offsets = line->GetExtensionSpacings();
            SetPref(kOffsetsKey, offsets.data(), sizeof(int32_t), PREF_INT_ARRAY, DrawingTool_Line::kMaxExtensions);
            return;
        }
        // Taken before SetLineExtensionCount overwrites the optional value with the old count.
        const int wanted = ClampCount(line->GetOptional());
        Offsets offsets{};
        if (button == 1) {
            // Entries the read leaves unfilled keep the line's present spacing; without button 1
            // they are all zero.
            offsets = line->GetExtensionSpacings();
            GetPref(kOffsetsKey, offsets.data(), sizeof(int32_t), PREF_INT_ARRAY, DrawingTool_Line::kMaxExtensions);
        }
        // The pairs are laid out anew at their spacings; the main anchors
        // stay where they are.
        SetLineExtensionCount(*line, *held, 0);
        line->AddExtensions(wanted);
        line->SetExtensionSpacings(offsets);
        line->RebuildAllPairs();
    };
    extras.beforeApply = [held](const DrawingTool&, DrawingTool& tool) {
        if (DrawingTool_Line* line = AsLine(tool))
            *held = line->GetExtensionCount();
    };
    extras.applyToAll = [held](const DrawingTool& from, DrawingTool& tool) {
        const auto* source = dynamic_cast<const DrawingTool_Line*>(&from);
        DrawingTool_Line* line = AsLine(tool);
        if (!source || !line)
            return;
        SetLineExtensionCount(*line, *held, 0);
        line->AddExtensions(source->GetExtensionCount());
        line->SetExtensionSpacings(source->GetExtensionSpacings());
        line->RebuildAllPairs();
    };
    return extras;
}

} // namespace

void SetLineExtensionCount(DrawingTool_Line& line, int held, int wanted)
{
    // The record may already hold the new count, so the old one is put back first;
    // RemoveExtensions then starts from the number of pairs the anchors have. Held 3 and wanted 0
    // removes 3.
    line.SetOptional(ClampCount(held));
    const int count = line.GetExtensionCount();
    if (wanted < count)
        line.RemoveExtensions(count - wanted);
    else if (wanted > count)
        line.AddExtensions(wanted - count);
}

ControlList ControlTabPrefsLine::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_LINE);
    return Controls({ToolHelp(row), ToolLineRow(1162, 1163, 1176),
                     {LabelText("Parallel Extensions"),
                      DropList(1008, PageKey("LINE_EXTENSION_COUNT"), {"0", "1", "2", "3", "4", "5", "6", "7", "8"}),
                      ToolFlag(1355, TOOL_FLAG_LOCK_SPACING, "Lock"), ToolSnap(),
                      ToolFlag(1540, TOOL_FLAG_EXTEND, "Linear Extensions")}});
}

ControlTabPrefsLine::ControlTabPrefsLine(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_LINE), Table(), std::move(book), LineExtras())
{
}

} // namespace prefs
