// Settings as the page tables name them: by the preference key under which
// their owner stores them. A key is resolved against the object a page edits
// into a typed slot the page engine reads and writes.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct ChartPrefsData;
struct IndSettingsFields;
class DrawingTool;

namespace prefs {

// Where a key lives: the chart preferences (chart look and overlays), the
// style record of a drawing tool, a study's settings, or a value of the
// edited object that only its page names (resolved by the page's target).
enum class KeyDomain : std::uint8_t { None, ChartPrefs, Tool, Study, Page };

struct FieldRef {
    KeyDomain domain = KeyDomain::None;
    std::string key;
    int element = 0;  // element of an array setting

    bool IsSet() const { return domain != KeyDomain::None; }
};

// A chart-preferences key (element of an array key).
FieldRef Key(const char* key, int element = 0);
// A drawing-tool style key: "TOOL_PEN_FRG", "TOOL_PEN_BKG", "TOOL_FONT",
// "TOOL_COLOR_FONT", "TOOL_FLAGS", "TOOL_OPTIONAL".
FieldRef ToolKey(const char* key);
// A study settings key ("VAL_INDICATOR_PERIOD_RSI"; element of an array key).
FieldRef StudyKey(const char* key, int element = 0);
// A value the page's own target resolves (a tool's extension count, an
// order's display flags, a session's switch).
FieldRef PageKey(const char* key, int element = 0);

// How a setting is held in memory.
enum class FieldType : std::uint8_t { Int, Byte, Double, Float, Pen, Font, Color, Text };
const char* FieldTypeName(FieldType type);

// One setting in memory. Access goes through the functions below, which copy
// bytes, so a setting inside a packed record is read safely.
struct FieldSlot {
    FieldType type = FieldType::Int;
    void* data = nullptr;  // the setting's memory, or null when reached through get and set
    std::function<void(void* out)> get;
    std::function<void(const void* in)> set;
};

std::int64_t ReadInteger(const FieldSlot& slot);  // Int, Byte, Color
void WriteInteger(const FieldSlot& slot, std::int64_t value);
double ReadReal(const FieldSlot& slot);           // Double, Float
void WriteReal(const FieldSlot& slot, double value);
LOGPEN ReadPen(const FieldSlot& slot);
void WritePen(const FieldSlot& slot, const LOGPEN& pen);
LOGFONT ReadFont(const FieldSlot& slot);
void WriteFont(const FieldSlot& slot, const LOGFONT& font);
// Text slots are reached through get and set only (std::string).
std::string ReadText(const FieldSlot& slot);
void WriteText(const FieldSlot& slot, const std::string& text);

// Slots over a getter and a setter, for the page's own keys.
FieldSlot IntAccessor(std::function<int()> get, std::function<void(int)> set);
FieldSlot ByteAccessor(std::function<int()> get, std::function<void(int)> set);
FieldSlot ColorAccessor(std::function<COLORREF()> get, std::function<void(COLORREF)> set);
FieldSlot RealAccessor(std::function<double()> get, std::function<void(double)> set);
FieldSlot PenAccessor(std::function<LOGPEN()> get, std::function<void(const LOGPEN&)> set);
FieldSlot FontAccessor(std::function<LOGFONT()> get, std::function<void(const LOGFONT&)> set);
FieldSlot TextAccessor(std::function<std::string()> get, std::function<void(const std::string&)> set);

// The type a key has in its domain; nullopt for an unknown key or an element
// past the end of its array.
std::optional<FieldType> KeyType(const FieldRef& ref);
// The store's type code under which the key's owner saves it (-1 unknown).
int KeyStoreType(const FieldRef& ref);

// The least and greatest value a setting may take, as its row declares them.
struct Bounds {
    double low = 0.0;
    double high = 0.0;
};
// The bounds of a key's row; nullopt for a key whose row declares none.
std::optional<Bounds> KeyBounds(const FieldRef& ref);
// Whether the book keeps the key's setting (as opposed to the settings file
// only, or nothing at all): a chart or study key as its row says, and a name
// no row declares not; keys of a drawing tool, an order or a session are the
// book's (a page's own key that is not says so through its target).
bool KeyInBook(const FieldRef& ref);

// The slot of a chart-preferences key in a chart's preferences.
std::optional<FieldSlot> ChartPrefsSlot(ChartPrefsData& data, const FieldRef& ref);
// The slot of a study key in a study's settings.
std::optional<FieldSlot> StudySlot(IndSettingsFields& settings, const FieldRef& ref);
// The slot of a tool style key in a tool.
std::optional<FieldSlot> ToolSlot(DrawingTool& tool, const FieldRef& ref);

} // namespace prefs
