// Drawing-tool kinds, their tags and the class that serves each kind.
#pragma once

enum ToolType : int {
    TOOL_CROSSHAIR = 0,
    TOOL_LINE = 1,
    TOOL_MULTILINE = 2,
    TOOL_ONETWOTHREE = 3,
    TOOL_HEADSHOULDER = 4,
    TOOL_CHANNEL = 5,
    TOOL_PERCENTRULER = 6,
    TOOL_TRENDCHANNEL = 7,
    TOOL_WEDGE = 8,
    TOOL_MULTIFAN = 9,
    TOOL_ELLIOTWAVE = 10,
    TOOL_DART = 11,
    TOOL_GANNFAN = 12,
    TOOL_PITCHFORK = 13,
    TOOL_FIBRULER = 14,
    TOOL_FIBARC = 15,
    TOOL_FIBTIMEZONE = 16,
    TOOL_DAYCALC = 17,
    TOOL_ARC = 18,
    TOOL_ARROW = 19,
    TOOL_FLAG = 20,
    TOOL_TEXT = 21,
    TOOL_RECTANGLE = 22,
    TOOL_CIRCLE = 23,
    TOOL_DOLLARCALC = 24,
    TOOL_RISKREWARD = 25,
    TOOL_ZOOM = 26,
    TOOL_KIND_COUNT = 27,
};

// The class family of the tools.
enum class ToolClass { None, Crosshair, Line, MultiLine, Rectangle, PitchFork, Arc, Text };

// The tag of a kind, such as "<TOOL_Line>"; "TOOL_UNKNOWN" for a kind outside 0 to 26.
const char* GetToolTag(int kind);

// The class that serves a kind; None outside 0 to 26.
ToolClass GetToolClass(int kind);

// Kinds drawn as a box or an arc: their second and later anchors move the
// opposite corner (handle 7).
bool IsBoxShapedTool(int kind);
