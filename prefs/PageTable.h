// Pages as data: a page is a table of its controls, each with the id the
// dialog gives it, the setting it binds, its kind, its validation rule, what
// it drops and redraws, and the order in which a load writes it. One
// interpreter (TablePage) builds, loads and handles every table; code is
// added only through the page's hooks.
//
//   PageSpec arc{"ControlTabPrefsArc", 1179, "Arc Tool",
//       Controls({ HelpButton(1210, 120),
//                  PenRow(1170, 1171, 1325, ToolKey("TOOL_PEN_FRG"), "Line"),
//                  {CheckFlip(1435, ToolKey("TOOL_FLAGS"), 0x80000, "Snap")} })};
#pragma once

#include "prefs/Fields.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace prefs {

enum class ControlKind : std::uint8_t {
    IntEdit,    // "%d"; reads the leading integer
    RealEdit,   // "%f"; reads the leading decimal number
    DropList,   // selects the item whose index is the value
    Radio,      // checked when the value equals the button's value; a click stores it
    PenColor,   // colour of a pen
    PenStyle,   // style of a pen
    PenWidth,   // width of a pen, stored into both x and y
    Color,      // a COLORREF setting
    CheckRead,  // the box's state becomes the value (or the bit)
    CheckFlip,  // a click flips the value (or the bit); the box is not read
    Check3,     // three states, Windows meaning (0, 1, 2)
    TrackBar,   // range, then position; a move stores the position
    FontSize,   // font group: size combo (lfHeight in tenths of a point)
    FontFace,   // font group: face combo
    FontBold,   // font group: bold push check (700 / 400)
    FontItalic, // font group: italic push check (1 / 0)
    Help,       // opens a help topic
    Label,      // static text
    TextEdit,   // a text setting as typed, an empty one included
};

// What a typed value must satisfy before it is stored.
enum class Rule : std::uint8_t {
    None,
    Period,        // at least 1: otherwise "1" goes back into the edit with a beep
    PositiveReal,  // greater than 0: otherwise the same as Period
    AtLeast1Replace,  // at least 1: otherwise "1" goes back into the edit, without a beep
    Price,            // greater than 0: otherwise refused, the edit showing its last value again, with a beep
};

// ActiveChart: the book repaints its active chart; ChartViews: the edited
// chart repaints itself in every view (CChart::RedrawViews).
enum class Redraw : std::uint8_t { ActiveChart, None, ChartViews };

// Which item a load selects in a drop list.
enum class ListLoad : std::uint8_t {
    Index,            // the item whose index is the value (none when out of range)
    NonZeroIsSecond,  // the first item for 0, the second for any other value
};

// What a stored change makes stale: series (or overlay) ids to drop with
// clearing, then the repaint.
struct Effect {
    std::vector<int> drop;
    Redraw redraw = Redraw::ActiveChart;
};

struct ControlSpec {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    FieldRef field;
    Rule rule = Rule::None;
    Effect effect;
    std::uint32_t bit = 0;           // CheckRead / CheckFlip on one flag bit; 0: the whole value
    int value = 0;                   // Radio: its value; Help: the context
    int minimum = 0;                 // TrackBar range
    int maximum = 100;
    std::string caption;             // label, check box or button text; a row label for a pen
    std::vector<std::string> items;  // DropList items
    int decimals = -1;               // RealEdit: digits shown after the point; -1: "%f"
    ListLoad listLoad = ListLoad::Index;
    bool editable = false;           // DropList: has an edit field; only a choice from the list counts
    bool custom = false;             // stored by the page's own code (TablePage::StoreCustom)
    bool sameRow = false;            // laid out on the row of the control before it
    bool heading = false;            // Label: a heading with a separator line beside it, on a row of its own
    int icon = 0;                    // a push-like button showing this picture (ResourceIcon) instead of its caption
};

// Dialog units of the pages' designs in pixels (8-point dialog font at 96 DPI).
constexpr int DluX(int units) { return units * 3 / 2; }
constexpr int DluY(int units) { return units * 13 / 8; }

struct PageSpec {
    std::string className;
    int templateId = 0;
    std::string title;
    std::vector<ControlSpec> controls;
    // Ids in the order a load writes them; empty: table order. Ids not listed
    // are written after the listed ones, in table order.
    std::vector<int> loadOrder;
    // Laid out once at the size its rows need and scrolled, never squeezed,
    // when the pane is smaller.
    bool fixedDesign = false;
};

using ControlList = std::vector<ControlSpec>;

// Joins groups of controls into one table.
ControlList Controls(std::initializer_list<ControlList> groups);

ControlSpec IntEdit(int id, FieldRef field, Rule rule = Rule::Period, Effect effect = {});
ControlSpec RealEdit(int id, FieldRef field, Rule rule = Rule::PositiveReal, Effect effect = {});
ControlSpec TextEdit(int id, FieldRef field, Effect effect = {});
ControlSpec DropList(int id, FieldRef field, std::vector<std::string> items, Effect effect = {});
ControlSpec RadioButton(int id, FieldRef field, int value, std::string caption, Effect effect = {});
ControlSpec ColorCombo(int id, FieldRef field, Effect effect = {});
ControlSpec CheckRead(int id, FieldRef field, std::uint32_t bit, std::string caption, Effect effect = {});
ControlSpec CheckFlip(int id, FieldRef field, std::uint32_t bit, std::string caption, Effect effect = {});
ControlSpec Check3(int id, FieldRef field, std::string caption, Effect effect = {});
ControlSpec TrackBarControl(int id, FieldRef field, int minimum, int maximum, Effect effect = {});
ControlSpec LabelText(std::string caption);
// A heading with a separator line beside it.
ControlSpec HeadingText(std::string caption);
// The table with the controls of ids moved right after the control anchor,
// on its row, in the order given (Bold and Italic beside "Show Text").
ControlList Beside(ControlList table, int anchor, std::vector<int> ids);
// The table with each control of ids on the row of the control before it.
ControlList Adjoin(ControlList table, std::vector<int> ids);
ControlList HelpButton(int id, int context);
// One part of a pen, where a page edits only some of them (a fill colour
// held in a pen).
ControlSpec PenColorCombo(int id, FieldRef pen, Effect effect = {});
ControlSpec PenStyleCombo(int id, FieldRef pen, Effect effect = {});
ControlSpec PenWidthCombo(int id, FieldRef pen, Effect effect = {});
// A pen as three combos side by side (colour, style, width) after a row label.
ControlList PenRow(int colorId, int styleId, int widthId, FieldRef pen, std::string label = {}, Effect effect = {});

// The five controls of a font group and their usual ids.
struct FontGroupIds {
    int size = 1158;
    int face = 1159;
    int color = 1162;
    int bold = 1434;
    int italic = 1085;
};
ControlList FontGroup(FieldRef font, FieldRef color, FontGroupIds ids = {}, Effect effect = {});

// The items of the font-size combo, in their fixed order.
const std::vector<std::string>& FontSizeItems();

// The field type a control kind edits; true when type fits it.
bool KindAccepts(ControlKind kind, FieldType type);

} // namespace prefs
