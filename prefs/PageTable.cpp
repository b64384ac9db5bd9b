/*
 * Builds the tables that describe the controls of a page. Small functions each make one
 * ControlSpec, or a short list for a pen or font, binding control ids to a setting; Controls joins
 * the lists, and Beside and Adjoin then adjust which controls share a row. Nothing here touches a
 * window or a setting's value. KindAccepts states which setting types each kind of control can
 * edit, which the key check uses to test the finished tables.
 */
#include "prefs/PageTable.h"

#include <algorithm>

namespace prefs {

// Keeps the order of the groups and of the controls within them. Ids are not compared, so a
// control present in two groups appears twice.
ControlList Controls(std::initializer_list<ControlList> groups)
{
    ControlList all;
    for (const ControlList& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

namespace {

// Sets only what the bound controls have in common; the other members keep the defaults of
// ControlSpec until the calling function fills them in.
ControlSpec Make(int id, ControlKind kind, FieldRef field, Effect effect = {})
{
    ControlSpec spec;
    spec.id = id;
    spec.kind = kind;
    spec.field = std::move(field);
    spec.effect = std::move(effect);
    return spec;
}

} // namespace

ControlSpec IntEdit(int id, FieldRef field, Rule rule, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::IntEdit, std::move(field), std::move(effect));
    spec.rule = rule;
    return spec;
}

ControlSpec RealEdit(int id, FieldRef field, Rule rule, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::RealEdit, std::move(field), std::move(effect));
    spec.rule = rule;
    return spec;
}

ControlSpec TextEdit(int id, FieldRef field, Effect effect)
{
    return Make(id, ControlKind::TextEdit, std::move(field), std::move(effect));
}

ControlSpec DropList(int id, FieldRef field, std::vector<std::string> items, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::DropList, std::move(field), std::move(effect));
    spec.items = std::move(items);
    return spec;
}

// A spec carries a single value, so a choice among three values takes three calls with the same
// field, each with its own id and value.
ControlSpec RadioButton(int id, FieldRef field, int value, std::string caption, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::Radio, std::move(field), std::move(effect));
    spec.value = value;
    spec.caption = std::move(caption);
    return spec;
}

ControlSpec ColorCombo(int id, FieldRef field, Effect effect)
{
    return Make(id, ControlKind::Color, std::move(field), std::move(effect));
}

ControlSpec CheckRead(int id, FieldRef field, std::uint32_t bit, std::string caption, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::CheckRead, std::move(field), std::move(effect));
    spec.bit = bit;
    spec.caption = std::move(caption);
    return spec;
}

ControlSpec CheckFlip(int id, FieldRef field, std::uint32_t bit, std::string caption, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::CheckFlip, std::move(field), std::move(effect));
    spec.bit = bit;
    spec.caption = std::move(caption);
    return spec;
}

ControlSpec Check3(int id, FieldRef field, std::string caption, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::Check3, std::move(field), std::move(effect));
    spec.caption = std::move(caption);
    return spec;
}

// The limits are stored as given and are not compared with the bounds the setting's row may
// declare.
ControlSpec TrackBarControl(int id, FieldRef field, int minimum, int maximum, Effect effect)
{
    ControlSpec spec = Make(id, ControlKind::TrackBar, std::move(field), std::move(effect));
    spec.minimum = minimum;
    spec.maximum = maximum;
    return spec;
}

// Labels bind no setting and all share the id -1, so an id search cannot tell one label from
// another.
ControlSpec LabelText(std::string caption)
{
    ControlSpec spec;
    spec.id = -1;
    spec.kind = ControlKind::Label;
    spec.caption = std::move(caption);
    return spec;
}

ControlSpec HeadingText(std::string caption)
{
    ControlSpec spec = LabelText(std::move(caption));
    spec.heading = true;
    return spec;
}

// Works on its own copy of the table and returns it. The moved controls follow the order of ids,
// not their old order: with controls 1, 2, 3, 4, anchor 1 and ids 4, 3 the result is 1, 4, 3, 2.
// Ids the table does not hold are skipped.
ControlList Beside(ControlList table, int anchor, std::vector<int> ids)
{
    ControlList moved;
    for (int id : ids) {
        const auto it = std::find_if(table.begin(), table.end(), [id](const ControlSpec& c) { return c.id == id; });
        if (it == table.end())
            continue;
        // The copy has to be taken before the erase, which invalidates the iterator.
        moved.push_back(*it);
        moved.back().sameRow = true;
        table.erase(it);
    }
    // The anchor is looked up only after the removals, since each erase shifts the controls behind
    // it and would leave an earlier iterator invalid.
    auto at = std::find_if(table.begin(), table.end(), [anchor](const ControlSpec& c) { return c.id == anchor; });
    if (at == table.end())
        return table;
    table.insert(at + 1, moved.begin(), moved.end());
    return table;
}

// Marks controls where they stand and, unlike Beside, moves nothing, so the table must already
// list them right after the control they join.
ControlList Adjoin(ControlList table, std::vector<int> ids)
{
    for (ControlSpec& spec : table) {
        if (std::find(ids.begin(), ids.end(), spec.id) != ids.end())
            spec.sameRow = true;
    }
    return table;
}

// Returns a list of one so that it can stand among the groups given to Controls. The help context
// travels in value, the member that holds a radio button's choice in other specs.
ControlList HelpButton(int id, int context)
{
    ControlSpec spec;
    spec.id = id;
    spec.kind = ControlKind::Help;
    spec.value = context;
    spec.caption = "Help";
    return {spec};
}

ControlSpec PenColorCombo(int id, FieldRef pen, Effect effect)
{
    return Make(id, ControlKind::PenColor, std::move(pen), std::move(effect));
}

ControlSpec PenStyleCombo(int id, FieldRef pen, Effect effect)
{
    return Make(id, ControlKind::PenStyle, std::move(pen), std::move(effect));
}

ControlSpec PenWidthCombo(int id, FieldRef pen, Effect effect)
{
    return Make(id, ControlKind::PenWidth, std::move(pen), std::move(effect));
}

// All three combos bind the same pen setting, each for one part of it. An empty label adds no
// label control, so the list has three or four entries.
ControlList PenRow(int colorId, int styleId, int widthId, FieldRef pen, std::string label, Effect effect)
{
    ControlList row;
    if (!label.empty())
        row.push_back(LabelText(std::move(label)));
    row.push_back(Make(colorId, ControlKind::PenColor, pen, effect));
    row.push_back(Make(styleId, ControlKind::PenStyle, pen, effect));
    // Only this last use may move pen and effect; the two lines above still need them intact and
    // therefore copy.
    row.push_back(Make(widthId, ControlKind::PenWidth, std::move(pen), std::move(effect)));
    return row;
}

// Size, face, bold and italic all bind the one font setting, while the colour is a separate
// setting with its own key. The list order is size, face, colour, bold, italic.
ControlList FontGroup(FieldRef font, FieldRef color, FontGroupIds ids, Effect effect)
{
    ControlSpec bold = Make(ids.bold, ControlKind::FontBold, font, effect);
    bold.caption = "Bold";
    bold.icon = 1419;
    ControlSpec italic = Make(ids.italic, ControlKind::FontItalic, font, effect);
    italic.caption = "Italic";
    italic.icon = 1420;
    return {Make(ids.size, ControlKind::FontSize, font, effect), Make(ids.face, ControlKind::FontFace, font, effect),
            Make(ids.color, ControlKind::Color, std::move(color), effect), bold, italic};
}

// The sizes are text because one of them, 8.5, is not a whole number. The list is built on the
// first call and lives until the program ends, so callers may keep the reference.
const std::vector<std::string>& FontSizeItems()
{
    static const std::vector<std::string> items = {"7",  "8",  "8.5", "9",  "10", "11",
                                                   "12", "14", "16",  "18", "20", "24"};
    return items;
}

// Compares types only, so a check box's bit mask is not measured against the width of its setting.
// PenColor needs a whole pen and Color a plain colour; the two are not interchangeable. Help and
// Label accept any type because they bind nothing.
bool KindAccepts(ControlKind kind, FieldType type)
{
    switch (kind) {
    case ControlKind::IntEdit:
    case ControlKind::TrackBar:
        return type == FieldType::Int;
    case ControlKind::DropList:
    case ControlKind::Radio:
        return type == FieldType::Int || type == FieldType::Byte;
    case ControlKind::RealEdit:
        return type == FieldType::Double || type == FieldType::Float;
    case ControlKind::PenColor:
    case ControlKind::PenStyle:
    case ControlKind::PenWidth:
        return type == FieldType::Pen;
    case ControlKind::Color:
        return type == FieldType::Color;
    case ControlKind::CheckRead:
    case ControlKind::CheckFlip:
    case ControlKind::Check3:
        return type == FieldType::Int || type == FieldType::Byte;
    case ControlKind::FontSize:
    case ControlKind::FontFace:
    case ControlKind::FontBold:
    case ControlKind::FontItalic:
        return type == FieldType::Font;
    case ControlKind::TextEdit:
        return type == FieldType::Text;
    case ControlKind::Help:
    case ControlKind::Label:
        return true;
    }
    // Reached only by a kind without a case above; a new ControlKind is refused for every type
    // until it gets one.
    return false;
}

} // namespace prefs
