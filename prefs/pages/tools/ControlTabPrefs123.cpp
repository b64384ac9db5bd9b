/*
 * Describes the settings page of the 1-2-3 tool and connects its controls to the tool. Most check
 * boxes are plain bits of TOOL_FLAGS, while the level sources, level lists and label modes use
 * page keys that Slot123 turns into accessors on the tool being edited. The table, Slot123 and the
 * enable rules in the constructor meet only through key strings and control ids, so a key or id
 * has to be changed in each of them together. Extras123 hands the slot lookup and the copying of
 * levels to the base page.
 */
#include "prefs/pages/tools/ControlTabPrefs123.h"

#include "prefs/pages/tools/ToolPageParts.h"
#include "tools/DrawingTool_MultiLine.h"
#include "tools/ToolType.h"

namespace prefs {

namespace {

// Bits of TOOL_FLAGS of the 1-2-3 tool.
constexpr std::uint32_t kLegsAB = 0x80;
// The leg bits do not follow the order of the legs: A-B is 0x80, B-C 0x20 and C-D 0x40.
constexpr std::uint32_t kLegsBC = 0x20;
constexpr std::uint32_t kLegsCD = 0x40;
constexpr std::uint32_t kProjections = 0x100;
constexpr std::uint32_t kRetracementBC = 0x4000;
constexpr std::uint32_t kFibAB = 0x2000000;
constexpr std::uint32_t kFibBC = 0x4000000;
constexpr std::uint32_t kFibCD = 0x8000000;
constexpr std::uint32_t kFibProjections = 0x10000000;

const std::vector<std::string> kLabelModes = {"None", "Price", "Percent", "Both"};
constexpr const char* kUserDefined = "User Defined: (20.3,40,50,...)";

// Gives null unless the tool is of the 1-2-3 type and also really a DrawingTool_MultiLine, so
// callers have to test the result.
DrawingTool_MultiLine* AsTool(DrawingTool& tool)
{
    return tool.GetToolType() == TOOL_ONETWOTHREE ? dynamic_cast<DrawingTool_MultiLine*>(&tool) : nullptr;
}

void SetBit(DrawingTool& tool, std::uint32_t bit, bool on)
{
    // Changes the given bit alone: clearing 0x100 in 0x180 leaves 0x80.
    tool.SetFlags(on ? tool.GetFlags() | bit : tool.GetFlags() & ~bit);
}

// A leg's choice of levels: 1 the Fibonacci set, 0 the user's list.
FieldSlot LegSource(DrawingTool& tool, std::uint32_t fibBit)
{
    // The accessors keep this pointer, not a copy of the tool, so a slot may be used only while
    // the tool exists.
    DrawingTool* t = &tool;
    return IntAccessor([t, fibBit] { return t->HasFlag(fibBit) ? 1 : 0; },
                       [t, fibBit](int fib) { SetBit(*t, fibBit, fib != 0); });
}

// Leg B-C: 2 the 1-2-3 / ABC retracement (the Fibonacci bit kept), 1 the
// Fibonacci set, 0 the user's list.
FieldSlot LegSourceBC(DrawingTool& tool)
{
    DrawingTool* t = &tool;
    // The retracement bit is tested first because the Fibonacci bit may still be set beneath it.
    // With both set the answer is 2, not 1.
    return IntAccessor([t] { return t->HasFlag(kRetracementBC) ? 2 : t->HasFlag(kFibBC) ? 1 : 0; },
                       [t](int source) {
                           if (source == 2) {
                               // Returning here leaves the Fibonacci bit alone. Going from 1 to 2
                               // gives both bits; going on to 0 clears both, and going back to 1
                               // clears the retracement bit and sets the Fibonacci one.
                               SetBit(*t, kRetracementBC, true);
                               return;
                           }
                           SetBit(*t, kRetracementBC, false);
                           SetBit(*t, kFibBC, source == 1);
                       });
}

// A level list as typed; it is stored with one "," after it. An emptied box
// empties the list (the tool then draws no levels of its own for the leg).
FieldSlot LevelList(DrawingTool_MultiLine& tool, int list)
{
    DrawingTool_MultiLine* t = &tool;
    return TextAccessor(
        [t, list] {
            switch (list) {
            case 0: return t->GetLabelAB();
            case 1: return t->GetLabelBC();
            case 2: return t->GetLabelCD();
            default: return t->GetLabelCD2();
            }
        },
        [t, list](const std::string& typed) {
            // SetLabels takes all four lists at once, so the other three are read from the tool
            // and handed back unchanged. The index must be 0 to 3 here, as it addresses the array,
            // whereas the reader above treats any other number as the projections list.
            std::string lists[4] = {t->GetLabelAB(), t->GetLabelBC(), t->GetLabelCD(), t->GetLabelCD2()};
            // Typing "20.3,40" stores "20.3,40,". An empty box is kept apart so that it does not
            // store a lone comma.
            lists[list] = typed.empty() ? std::string() : typed + ",";
            t->SetLabels(lists[0], lists[1], lists[2], lists[3]);
        });
}

FieldSlot LabelMode(DrawingTool& tool, int leg)
{
    DrawingTool* t = &tool;
    // Legs 0, 1 and 2 use the tool's optional values 2, 3 and 4, so the numbers are two apart.
    // Projections have no label mode.
    return IntAccessor(
        [t, leg] { return leg == 0 ? t->GetOptional2() : leg == 1 ? t->GetOptional3() : t->GetOptional4(); },
        [t, leg](int mode) {
            if (leg == 0)
                t->SetOptional2(mode);
            else if (leg == 1)
                t->SetOptional3(mode);
            else
                t->SetOptional4(mode);
        });
}

// Resolves a page key to an accessor on this tool. An empty result means the key is unknown here
// or the tool is of another type. The list numbers passed on, 0 to 3, are the argument order of
// SetLabels.
std::optional<FieldSlot> Slot123(DrawingTool& tool, const FieldRef& ref)
{
    DrawingTool_MultiLine* t = AsTool(tool);
    if (!t)
        return std::nullopt;
    const std::string& key = ref.key;
    if (key == "LEG_AB") return LegSource(tool, kFibAB);
    if (key == "LEG_BC") return LegSourceBC(tool);
    if (key == "LEG_CD") return LegSource(tool, kFibCD);
    if (key == "LEG_PROJECTIONS") return LegSource(tool, kFibProjections);
    if (key == "LIST_AB") return LevelList(*t, 0);
    if (key == "LIST_BC") return LevelList(*t, 1);
    if (key == "LIST_CD") return LevelList(*t, 2);
    if (key == "LIST_PROJECTIONS") return LevelList(*t, 3);
    if (key == "MODE_AB") return LabelMode(tool, 0);
    if (key == "MODE_BC") return LabelMode(tool, 1);
    if (key == "MODE_CD") return LabelMode(tool, 2);
    // A value worked out for the enable rule of list 1682, not a stored setting: it is 1 only
    // while projections are on and their source is the user's list. Writing to it does nothing.
    if (key == "PROJECTION_LIST_USABLE")
        return IntAccessor([t] { return t->HasFlag(kProjections) && !t->HasFlag(kFibProjections) ? 1 : 0; },
                           [](int) {});
    return std::nullopt;
}

ToolPageExtras Extras123()
{
    ToolPageExtras extras;
    extras.slot = Slot123;
    extras.saveRedraws = false;
    // The level lists travel with the style; the label modes stay.
    extras.applyToAll = [](const DrawingTool& from, DrawingTool& to) {
        const auto* source = dynamic_cast<const DrawingTool_MultiLine*>(&from);
        // Copies only when both ends qualify: the target must be a 1-2-3 tool, and the source must
        // be a DrawingTool_MultiLine. Otherwise the target keeps its lists.
        if (DrawingTool_MultiLine* tool = AsTool(to); tool && source)
            tool->SetLabels(source->GetLabelAB(), source->GetLabelBC(), source->GetLabelCD(), source->GetLabelCD2());
    };
    return extras;
}

// The two radio buttons share one source key with the values 1 and 0, which are the numbers
// LegSource reads and writes. The text box has a key of its own, so switching to Fibonacci does
// not erase the typed list.
ControlList Leg(int show, std::uint32_t bit, const char* caption, int fib, int user, const char* source, int list,
                const char* listKey)
{
    return {ToolFlag(show, bit, caption), RadioButton(fib, PageKey(source), 1, "Fibonacci"),
            RadioButton(user, PageKey(source), 0, kUserDefined), TextEdit(list, PageKey(listKey))};
}

} // namespace

// Leg B-C has a third radio button, 1663, placed in the group after its Leg block. It belongs to
// the same choice because it uses the key "LEG_BC" with the value 2. The reverse flags count down
// by leg: 0x2000 for A-B, 0x1000 for B-C and 0x800 for C-D.
ControlList ControlTabPrefs123::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_ONETWOTHREE);
    return Adjoin(Beside(Controls({ToolHelp(row), ToolLineRow(1174, 1175, 1176), ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Text"), PointLabelStyleCombo(),
                      ToolFlag(1323, TOOL_FLAG_SHOW_ARCS, "Show Arcs"), ToolSnap(),
                      ToolFlag(1161, TOOL_FLAG_ALWAYS_LINES, "Always Show Lines")},
                     Leg(1657, kLegsAB, "1 - 2 / A - B", 1658, 1660, "LEG_AB", 1661, "LIST_AB"),
                     {LabelText("Labels"), DropList(1668, PageKey("MODE_AB"), kLabelModes), ToolFlag(1667, 0x2000, "Reverse")},
                     Leg(1671, kLegsBC, "2 - 3 / B - C", 1659, 1675, "LEG_BC", 1678, "LIST_BC"),
                     {RadioButton(1663, PageKey("LEG_BC"), 2, "123 / ABC Retracement"), LabelText("Labels"),
                      DropList(1669, PageKey("MODE_BC"), kLabelModes), ToolFlag(1673, 0x1000, "Reverse")},
                     Leg(1672, kLegsCD, "3 - 4 / C - D", 1676, 1677, "LEG_CD", 1679, "LIST_CD"),
                     {LabelText("Labels"), DropList(1670, PageKey("MODE_CD"), kLabelModes), ToolFlag(1674, 0x800, "Reverse")},
                     Leg(1087, kProjections, "Projections", 1680, 1681, "LEG_PROJECTIONS", 1682, "LIST_PROJECTIONS")}), 1160, {1008, 1434, 1085}),
                  {1660, 1675, 1677, 1681, 1667, 1673, 1674});
}

ControlTabPrefs123::ControlTabPrefs123(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_ONETWOTHREE), Table(), std::move(book), Extras123())
{
    const FieldRef flags = ToolKey("TOOL_FLAGS");
    // The level list is for the user's own levels, so the rule is inverted (true): the box is
    // usable while the Fibonacci bit is clear. The last list names the radio buttons that change
    // that bit.
    AddEnableRule(EnableRule{{1661}, flags, kFibAB, true, {1658, 1660}});
    // The mask joins two bits because the user's list is the source only when neither is set, the
    // state LegSourceBC reads as 0. All three radio buttons are named, as each can change it.
    AddEnableRule(EnableRule{{1678}, flags, kFibBC | kRetracementBC, true, {1659, 1675, 1663}});
    AddEnableRule(EnableRule{{1679}, flags, kFibCD, true, {1676, 1677}});
    AddEnableRule(EnableRule{{1680, 1681}, flags, kProjections, false, {1087}});
    // This box needs one bit set and another clear, which a single mask with one inversion cannot
    // express, so the rule uses the computed key. It depends on the projections check box as well
    // as on both radio buttons.
    AddEnableRule(EnableRule{{1682}, PageKey("PROJECTION_LIST_USABLE"), 0, false, {1087, 1680, 1681}});
}

} // namespace prefs
