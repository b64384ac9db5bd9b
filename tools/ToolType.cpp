#include "tools/ToolType.h"

namespace {

const char* const kToolTags[TOOL_KIND_COUNT] = {
    "<TOOL_CrossHair>",   "<TOOL_Line>",        "<TOOL_MultiLine>",  "<TOOL_OneTwoThree>",
    "<TOOL_HeadShoulder>", "<TOOL_Channel>",    "<TOOL_PercentRuler>", "<TOOL_TrendChannel>",
    "<TOOL_Wedge>",       "<TOOL_MultiFan>",    "<TOOL_ElliotWave>", "<TOOL_Dart>",
    "<TOOL_GannFan>",     "<TOOL_PitchFork>",   "<TOOL_FibRuler>",   "<TOOL_FibArc>",
    "<TOOL_FibTimeZone>", "<TOOL_DayCalc>",     "<TOOL_Arc>",        "<TOOL_Arrow>",
    "<TOOL_Flag>",        "<TOOL_Text>",        "<TOOL_Rectangle>",  "<TOOL_Circle>",
    "<TOOL_DollarCalc>",  "<TOOL_RiskReward>",  "<TOOL_Zoom>",
};

} // namespace

const char* GetToolTag(int kind)
{
    if (kind < 0 || kind >= TOOL_KIND_COUNT)
        return "";
    return kToolTags[kind];
}

bool IsBoxShapedTool(int kind)
{
    switch (kind) {
    case TOOL_CHANNEL:
    case TOOL_PERCENTRULER:
    case TOOL_GANNFAN:
    case TOOL_FIBRULER:
    case TOOL_FIBTIMEZONE:
    case TOOL_ARC:
    case TOOL_FLAG:
    case TOOL_RECTANGLE:
    case TOOL_CIRCLE:
        return true;
    default:
        return false;
    }
}
