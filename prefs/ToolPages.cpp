/*
 * Holds the fixed table of drawing-tool pages and turns a row of it into a working page. A caller
 * finds a row by tool kind, builds the control list with the row helpers here, and hands both to
 * the page constructor. The constructor splits the row: class name, dialog and title go into the
 * page's spec, the kind into the policy that finds the tool. Rows have static storage, so pointers
 * and references to them stay valid while pages run.
 */
#include "prefs/ToolPages.h"

#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

namespace prefs {

namespace {

// Dialog ids and host page indexes do not follow the row order, so neither can be computed from a
// row's position: Arrow has help context 121 but dialog 1175 and page 5.
constexpr ToolPageRow kRows[] = {
    {"ControlTabPrefsCrosshair", TOOL_CROSSHAIR, 1173, "Crosshair Tool", 102, 3},
    {"ControlTabPrefsLine", TOOL_LINE, 1174, "Line Tool", 103, 4},
    {"ControlTabPrefsMultiLine", TOOL_MULTILINE, 1177, "Multi Line Tool", 104, 6},
    {"ControlTabPrefs123", TOOL_ONETWOTHREE, 1181, "123 / ABC Tool", 105, 10},
    {"ControlTabPrefsHnS", TOOL_HEADSHOULDER, 1182, "Head and Shoulders Tool", 106, 11},
    {"ControlTabPrefsChannel", TOOL_CHANNEL, 1189, "Horizontal Channel Tool", 107, 18},
    {"ControlTabPrefsNPerc", TOOL_PERCENTRULER, 1190, "N% Ruler Tool", 108, 19},
    {"ControlTabPrefsTChannel", TOOL_TRENDCHANNEL, 1188, "Trend Channel Tool", 109, 17},
    {"ControlTabPrefsWedge", TOOL_WEDGE, 1184, "Wedge Tool", 110, 13},
    {"ControlTabPrefsFan", TOOL_MULTIFAN, 1185, "Trend Fan Tool", 111, 14},
    {"ControlTabPrefsElliot", TOOL_ELLIOTWAVE, 1178, "Elliott Wave Tool", 112, 7},
    {"ControlTabPrefsDart", TOOL_DART, 1183, "Dart Tool", 113, 12},
    {"ControlTabPrefsGannFan", TOOL_GANNFAN, 1186, "Gann Fan Tool", 114, 15},
    {"ControlTabPrefsFork", TOOL_PITCHFORK, 1187, "Andrews Pitchfork Tool", 115, 16},
    {"ControlTabPrefsFibRuler", TOOL_FIBRULER, 1191, "Fib Ruler Tool", 116, 20},
    {"ControlTabPrefsFibArc", TOOL_FIBARC, 1192, "Fib Arc Tool", 117, 21},
    {"ControlTabPrefsTimeZone", TOOL_FIBTIMEZONE, 1193, "Fib Time Zone Tool", 118, 22},
    {"ControlTabPrefsDayCalc", TOOL_DAYCALC, 1180, "Day Calculator Tool", 119, 9},
    {"ControlTabPrefsArc", TOOL_ARC, 1179, "Arc Tool", 120, 8},
    {"ControlTabPrefsArrow", TOOL_ARROW, 1175, "Arrow Tool", 121, 5},
    {"ControlTabPrefsFlag", TOOL_FLAG, 1199, "Flag Tool", 122, 28},
    {"ControlTabPrefsText", TOOL_TEXT, 1194, "Text Tool", 123, 23},
    {"ControlTabPrefsRect", TOOL_RECTANGLE, 1195, "Rectangle Tool", 124, 24},
    {"ControlTabPrefsCircle", TOOL_CIRCLE, 1196, "Circle Tool", 125, 25},
    {"ControlTabPrefsDollar", TOOL_DOLLARCALC, 1197, "Dollar Calculator Tool", 126, 26},
    {"ControlTabPrefsRisk", TOOL_RISKREWARD, 1198, "Risk Reward Tool", 127, 27},
};

} // namespace

std::span<const ToolPageRow> ToolPageRows() { return kRows; }

const ToolPageRow* ToolPageOfKind(int kind)
{
    // Matches on the kind field, so row order does not matter here; if two rows shared a kind, the
    // first would win.
    for (const ToolPageRow& row : kRows) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

ControlList ToolHelp(const ToolPageRow& row, int helpId) { return HelpButton(helpId, row.helpContext); }

ControlList ToolLineRow(int colorId, int styleId, int widthId)
{
    // Colour, style and width share the one key TOOL_PEN_FRG.
    return PenRow(colorId, styleId, widthId, ToolKey("TOOL_PEN_FRG"), "Line");
}

ControlSpec ToolSnap(int id) { return CheckFlip(id, ToolKey("TOOL_FLAGS"), TOOL_FLAG_SNAP, "Snap"); }

// The page keeps a reference to the row, not a copy, so pass one that outlives the page, such as a
// table row, never a temporary.
ToolPrefsPage::ToolPrefsPage(const ToolPageRow& row, ControlList controls, BookSource book, ToolPageExtras extras)
    : TablePage(PageSpec{row.className, row.templateId, row.title, std::move(controls), {}, true},
                std::make_unique<ToolPolicy>(std::move(book), row.kind, std::move(extras))),
      m_row(row)
{
}

} // namespace prefs
