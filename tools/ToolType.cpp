/*
 * Holds one table, indexed by kind, that gives each drawing tool its tag and the class serving it.
 * The lookups check the range first and answer a kind outside the table with a fallback value, so
 * callers may pass a number read from a file.
 */
#include "tools/ToolType.h"

namespace {

struct KindEntry {
    const char* tag;
    ToolClass cls;
};

// The position is the kind, so the order must follow ToolType: entry 12 is the Gann fan because
// TOOL_GANNFAN is 12. An entry left out at the end would have a null tag and class None.
const KindEntry kKinds[TOOL_KIND_COUNT] = {
    {"<TOOL_CrossHair>", ToolClass::Crosshair},     {"<TOOL_Line>", ToolClass::Line},
    {"<TOOL_MultiLine>", ToolClass::MultiLine},     {"<TOOL_OneTwoThree>", ToolClass::MultiLine},
    {"<TOOL_HeadShoulder>", ToolClass::MultiLine},  {"<TOOL_Channel>", ToolClass::Rectangle},
    {"<TOOL_PercentRuler>", ToolClass::Rectangle},  {"<TOOL_TrendChannel>", ToolClass::MultiLine},
    {"<TOOL_Wedge>", ToolClass::MultiLine},         {"<TOOL_MultiFan>", ToolClass::MultiLine},
    {"<TOOL_ElliotWave>", ToolClass::MultiLine},    {"<TOOL_Dart>", ToolClass::MultiLine},
    {"<TOOL_GannFan>", ToolClass::Rectangle},       {"<TOOL_PitchFork>", ToolClass::PitchFork},
    {"<TOOL_FibRuler>", ToolClass::Rectangle},      {"<TOOL_FibArc>", ToolClass::Line},
    {"<TOOL_FibTimeZone>", ToolClass::Rectangle},   {"<TOOL_DayCalc>", ToolClass::Line},
    {"<TOOL_Arc>", ToolClass::Arc},                 {"<TOOL_Arrow>", ToolClass::Line},
    {"<TOOL_Flag>", ToolClass::Rectangle},          {"<TOOL_Text>", ToolClass::Text},
    {"<TOOL_Rectangle>", ToolClass::Rectangle},     {"<TOOL_Circle>", ToolClass::Rectangle},
    {"<TOOL_DollarCalc>", ToolClass::Line},         {"<TOOL_RiskReward>", ToolClass::Line},
    {"<TOOL_Zoom>", ToolClass::Rectangle},
};

bool IsKnownKind(int kind)
{
    return kind >= 0 && kind < TOOL_KIND_COUNT;
}

} // namespace

const char* GetToolTag(int kind)
{
    return IsKnownKind(kind) ? kKinds[kind].tag : "TOOL_UNKNOWN";
}

ToolClass GetToolClass(int kind)
{
    return IsKnownKind(kind) ? kKinds[kind].cls : ToolClass::None;
}

bool IsBoxShapedTool(int kind)
{
    // The arc has a class of its own and must be named here; the Fibonacci arc (15) is served by
    // Line and gives false.
    return GetToolClass(kind) == ToolClass::Rectangle || kind == TOOL_ARC;
}
