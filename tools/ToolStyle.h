// The style of a drawing tool: its pens, font, text colour, flags and optional
// words, one row each. The rows lay out the user's saved style of a kind (the
// settings file's tool record), the style part of a tool's book record and
// the style lines of its tagged text.
#pragma once

#include "foundation/SettingRow.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <span>

struct ToolStyle {
    LOGPEN TOOL_PEN_FRG;
    LOGPEN TOOL_PEN_BKG;
    LOGFONT TOOL_FONT;
    COLORREF TOOL_COLOR_FONT;
    std::uint32_t TOOL_FLAGS;
    std::int32_t TOOL_OPTIONAL;
    std::int32_t TOOL_OPTIONAL2; // the optional words past the first have no text line
    std::int32_t TOOL_OPTIONAL3;
    std::int32_t TOOL_OPTIONAL4;
};

// The group of the rows the tagged text carries (in row order).
constexpr std::uint8_t kToolTextRow = 1;

// The rows of the style, in the order of the tool record and the book.
std::span<const settings::SettingRow> ToolStyleRows();

// The row with this key, or null.
const settings::SettingRow* FindToolStyleRow(const char* key);
