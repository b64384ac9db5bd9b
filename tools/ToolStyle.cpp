#include "tools/ToolStyle.h"

#include "foundation/PreferenceStore.h"
#include "tools/DrawingTool.h"

#include <cstddef>
#include <cstring>

namespace {

using settings::FieldType;
using settings::SettingRow;

// A style field: kept in the book from version since on; group kToolTextRow
// when the tagged text has a line for it.
constexpr SettingRow Row(settings::MemberInfo m, FieldType type, std::uint8_t group, settings::DefaultValue factory,
                         int since = 0)
{
    return SettingRow{m.key, type, m.storage, m.count, group, settings::kInBook,
                      static_cast<std::uint8_t>(since), settings::kLastVersion, -1, m.offset, m.size,
                      settings::NoRange(), factory};
}

#define STYLE(name, ...) Row(SETTING_MEMBER(ToolStyle, name), __VA_ARGS__)

// The factory style every kind starts from; DrawingTool::SetFactoryDefaults
// adds what each kind does differently.
// clang-format off
constexpr SettingRow kRows[] = {
    STYLE(TOOL_PEN_FRG, FieldType::Pen, kToolTextRow, settings::PenDefault(PS_SOLID, 1, 0, 0xE16941)),
    STYLE(TOOL_PEN_BKG, FieldType::Pen, kToolTextRow, settings::PenDefault(PS_SOLID, 1, 0, 0x002323)),
    STYLE(TOOL_FONT, FieldType::Font, kToolTextRow, settings::FontDefault(80, 0)),
    STYLE(TOOL_COLOR_FONT, FieldType::Color, kToolTextRow, settings::Values({0xD3D3D3})),
    STYLE(TOOL_FLAGS, FieldType::Int, kToolTextRow, settings::Values({TOOL_FLAG_SHOW_TEXT | TOOL_FLAG_SNAP})),
    STYLE(TOOL_OPTIONAL, FieldType::Int, kToolTextRow, settings::Values({0})),
    STYLE(TOOL_OPTIONAL2, FieldType::Int, 0, settings::Values({0}), TOOL_VERSION_OPTIONALS),
    STYLE(TOOL_OPTIONAL3, FieldType::Int, 0, settings::Values({0}), TOOL_VERSION_OPTIONALS),
    STYLE(TOOL_OPTIONAL4, FieldType::Int, 0, settings::Values({0}), TOOL_VERSION_OPTIONALS),
};
// clang-format on

#undef STYLE

// The rows tile the settings file's tool record, in its order.
constexpr bool RowsTileTheRecord()
{
    std::uint32_t next = 0;
    for (const SettingRow& row : kRows) {
        if (row.offset != next) return false;
        next += row.size;
    }
    return next == sizeof(ToolStyleRecord) && sizeof(ToolStyle) == sizeof(ToolStyleRecord);
}
static_assert(RowsTileTheRecord(), "the style rows are the tool record, field by field");
static_assert(offsetof(ToolStyle, TOOL_FONT) == offsetof(ToolStyleRecord, font) &&
                  offsetof(ToolStyle, TOOL_OPTIONAL) == offsetof(ToolStyleRecord, optional),
              "the style is laid out as the tool record");

} // namespace

std::span<const settings::SettingRow> ToolStyleRows()
{
    return kRows;
}

const settings::SettingRow* FindToolStyleRow(const char* key)
{
    for (const SettingRow& row : kRows) {
        if (std::strcmp(row.key, key) == 0) return &row;
    }
    return nullptr;
}
