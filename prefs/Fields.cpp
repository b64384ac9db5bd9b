/*
 * Turns the name of a setting into typed access to its memory. RowOf looks a key up in the table
 * of its domain, and RowSlot joins the row found with the address of the edited object into a
 * FieldSlot, which the Read and Write functions then move values through. The questions about a
 * key's type, bounds and store type go through the same RowOf, so they agree with the slots about
 * which keys exist. Page keys have no row here; their slots come from the accessor functions,
 * which wrap a getter and a setter. A slot made from a row points into the object itself, so it
 * must not outlive that object.
 */
#include "prefs/Fields.h"

#include "foundation/PreferenceStore.h"
#include "foundation/SettingRows.h"
#include "studies/ChartPrefsTables.h"
#include "studies/IndSettingsTable.h"
#include "tools/DrawingTool.h"
#include "tools/ToolStyle.h"

#include <cstddef>
#include <cstring>

namespace prefs {

FieldRef Key(const char* key, int element) { return {KeyDomain::ChartPrefs, key, element}; }
FieldRef ToolKey(const char* key) { return {KeyDomain::Tool, key, 0}; }
FieldRef StudyKey(const char* key, int element) { return {KeyDomain::Study, key, element}; }
FieldRef PageKey(const char* key, int element) { return {KeyDomain::Page, key, element}; }

const char* FieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Int: return "int";
    case FieldType::Byte: return "byte";
    case FieldType::Double: return "double";
    case FieldType::Float: return "float";
    case FieldType::Pen: return "pen";
    case FieldType::Font: return "font";
    case FieldType::Color: return "colour";
    case FieldType::Text: return "text";
    }
    return "?";
}

namespace {

// Copies sizeof(T) bytes, so T must match slot.type exactly. A slot with neither memory nor a
// getter gives a zeroed value rather than an error.
template <class T>
T Load(const FieldSlot& slot)
{
    T value{};
    if (slot.data)
        std::memcpy(&value, slot.data, sizeof value);
    else if (slot.get)
        slot.get(&value);
    return value;
}

// The width written is that of T, not of the slot: storing an int32 through a Byte slot would also
// overwrite the three bytes after it. That is why callers cast before calling. Memory takes
// precedence over the setter, and with neither the value is dropped.
template <class T>
void Store(const FieldSlot& slot, T value)
{
    if (slot.data)
        std::memcpy(slot.data, &value, sizeof value);
    else if (slot.set)
        slot.set(&value);
}

// A slot over a getter and a setter of one value of type T.
template <class T, class Get, class Set>
FieldSlot Accessor(FieldType type, Get getter, Set setter)
{
    FieldSlot slot;
    slot.type = type;
    slot.get = [getter](void* out) {
        const T value = getter();
        std::memcpy(out, &value, sizeof value);
    };
    slot.set = [setter](const void* in) {
        T value;
        std::memcpy(&value, in, sizeof value);
        setter(value);
    };
    return slot;
}

// The page's type of a row type; nullopt for what only a book holds.
std::optional<FieldType> PageType(settings::FieldType type)
{
    using settings::FieldType;
    // The using declaration hides this namespace's own FieldType, hence the qualified names in the
    // returns. Array types map to the type of one element, because a slot covers a single element.
    switch (type) {
    case FieldType::Int: case FieldType::IntArray: case FieldType::BoolInt: return prefs::FieldType::Int;
    case FieldType::Bool: case FieldType::BoolArray: case FieldType::BoolLowByte: return prefs::FieldType::Byte;
    case FieldType::Double: case FieldType::DoubleArray: return prefs::FieldType::Double;
    case FieldType::FloatArray: return prefs::FieldType::Float;
    case FieldType::Pen: case FieldType::PenArray: return prefs::FieldType::Pen;
    case FieldType::Font: return prefs::FieldType::Font;
    case FieldType::Color: case FieldType::ColorArray: return prefs::FieldType::Color;
    case FieldType::Spare: case FieldType::Marker: return std::nullopt;
    }
    return std::nullopt;
}

// Settings of the chart preferences that have no preference key, by the
// names the pages give them; their rows (found by the field) say whether the
// book keeps them.
struct KeylessName {
    const char* name;
    std::size_t offset;  // of the field in ChartPrefsData
};
constexpr KeylessName kKeylessNames[] = {
    {"BOOL_OVERLAY_SHOW_ZZ_TARGET", offsetof(ChartPrefsData, showZigZagRetraceTarget)},
    {"BOOL_OVERLAY_SHOW_PVT_INTRADAY", offsetof(ChartPrefsData, showPivotsIntraday)},
};

// A real preference key wins; only a name the key lookup does not find is tried against the
// keyless names, and those are matched to a row by field offset.
const settings::SettingRow* ChartPrefsRowOf(const std::string& key)
{
    if (const settings::SettingRow* row = chartprefs::FindSettingField(key.c_str()))
        return row;
    for (const KeylessName& keyless : kKeylessNames) {
        if (key != keyless.name)
            continue;
        for (const settings::SettingRow& row : chartprefs::SettingRows()) {
            // An offset match alone is not enough: rows that have a key, hold a type no page edits
            // or are flagged kBookCopy are passed over, so the row returned is the setting itself.
            const bool setting = !row.HasKey() && PageType(row.type) && !(row.flags & settings::kBookCopy);
            if (setting && row.offset == keyless.offset)
                return &row;
        }
    }
    return nullptr;
}

// Searches the kinds in ascending order and returns the first match, so a key listed under several
// kinds resolves to the row of the lowest one. StudySlot then applies that row's offset whatever
// study the settings belong to.
const settings::SettingRow* StudyRowOf(const std::string& key)
{
    for (int kind = 0; kind <= 25; ++kind) {
        for (const IndField& field : GetIndFields(kind)) {
            if (field.IsSetting() && key == field.key)
                return &field;
        }
    }
    return nullptr;
}

// The row a key names in its domain's table, or null for an unknown key or an
// element past the end of its array. Of the tool style, the pages edit the
// rows the tagged text carries.
const settings::SettingRow* RowOf(const FieldRef& ref)
{
    const settings::SettingRow* row = nullptr;
    switch (ref.domain) {
    case KeyDomain::ChartPrefs: row = ChartPrefsRowOf(ref.key); break;
    case KeyDomain::Study: row = ref.key.empty() ? nullptr : StudyRowOf(ref.key); break;
    case KeyDomain::Tool:
        row = FindToolStyleRow(ref.key.c_str());
        if (row && row->group != kToolTextRow) row = nullptr;
        break;
    default: break;
    }
    // RowSlot dereferences PageType and computes an address without checks of its own, so both
    // rely on this test. With a count of 3, elements 0 to 2 pass and 3 is refused.
    if (!row || ref.element < 0 || ref.element >= row->count || !PageType(row->type))
        return nullptr;
    return row;
}

// The slot of a row's element in the structure at base.
FieldSlot RowSlot(void* base, const settings::SettingRow& row, int element)
{
    FieldSlot slot;
    slot.type = *PageType(row.type);
    // The index is scaled by the width of one element: at a width of 8, element 2 starts 16 bytes
    // after the row's own address.
    slot.data = settings::RowAddress(base, row) + static_cast<std::size_t>(element) * settings::ElementWidth(row.type);
    return slot;
}


} // namespace

// Byte and Color are unsigned, so a byte of 0xFF reads as 255 and not as -1. Types that are not
// whole numbers read as 0.
std::int64_t ReadInteger(const FieldSlot& slot)
{
    switch (slot.type) {
    case FieldType::Int: return Load<std::int32_t>(slot);
    case FieldType::Byte: return Load<std::uint8_t>(slot);
    case FieldType::Color: return Load<COLORREF>(slot);
    default: return 0;
    }
}

// Narrows without clamping: 300 written to a Byte slot is stored as 44. Range checks have to
// happen before the call.
void WriteInteger(const FieldSlot& slot, std::int64_t value)
{
    switch (slot.type) {
    case FieldType::Int: Store(slot, static_cast<std::int32_t>(value)); break;
    case FieldType::Byte: Store(slot, static_cast<std::uint8_t>(value)); break;
    case FieldType::Color: Store(slot, static_cast<COLORREF>(value)); break;
    default: break;
    }
}

// Falls back to the integer read, so an Int slot holding 7 gives 7.0. WriteReal has no such
// fallback and leaves slots that are neither Double nor Float untouched.
double ReadReal(const FieldSlot& slot)
{
    if (slot.type == FieldType::Double)
        return Load<double>(slot);
    if (slot.type == FieldType::Float)
        return Load<float>(slot);
    return static_cast<double>(ReadInteger(slot));
}

void WriteReal(const FieldSlot& slot, double value)
{
    if (slot.type == FieldType::Double)
        Store(slot, value);
    else if (slot.type == FieldType::Float)
        Store(slot, static_cast<float>(value));
}

// The type test keeps a whole LOGPEN from being read from or written over a smaller setting. On a
// mismatch the read gives a zeroed pen and the write does nothing; the font pair below works the
// same way.
LOGPEN ReadPen(const FieldSlot& slot) { return slot.type == FieldType::Pen ? Load<LOGPEN>(slot) : LOGPEN{}; }
void WritePen(const FieldSlot& slot, const LOGPEN& pen)
{
    if (slot.type == FieldType::Pen)
        Store(slot, pen);
}
LOGFONT ReadFont(const FieldSlot& slot) { return slot.type == FieldType::Font ? Load<LOGFONT>(slot) : LOGFONT{}; }
void WriteFont(const FieldSlot& slot, const LOGFONT& font)
{
    if (slot.type == FieldType::Font)
        Store(slot, font);
}

FieldSlot IntAccessor(std::function<int()> get, std::function<void(int)> set)
{
    return Accessor<std::int32_t>(FieldType::Int, std::move(get), std::move(set));
}

// Only the low byte of the getter's int gets through, so 256 reads as 0. The setter receives
// values from 0 to 255.
FieldSlot ByteAccessor(std::function<int()> get, std::function<void(int)> set)
{
    return Accessor<std::uint8_t>(FieldType::Byte, [get] { return static_cast<std::uint8_t>(get()); },
                                  [set](std::uint8_t v) { set(v); });
}

FieldSlot ColorAccessor(std::function<COLORREF()> get, std::function<void(COLORREF)> set)
{
    return Accessor<COLORREF>(FieldType::Color, std::move(get), std::move(set));
}

FieldSlot RealAccessor(std::function<double()> get, std::function<void(double)> set)
{
    return Accessor<double>(FieldType::Double, std::move(get), std::move(set));
}

// The setter is handed a reference to a local copy made inside Accessor, so it must copy the pen
// if it wants to keep it; the same goes for the font accessor.
FieldSlot PenAccessor(std::function<LOGPEN()> get, std::function<void(const LOGPEN&)> set)
{
    return Accessor<LOGPEN>(FieldType::Pen, std::move(get), std::move(set));
}

FieldSlot FontAccessor(std::function<LOGFONT()> get, std::function<void(const LOGFONT&)> set)
{
    return Accessor<LOGFONT>(FieldType::Font, std::move(get), std::move(set));
}

// Does not use Accessor, because a std::string cannot be copied byte by byte. The pointers passed
// to get and set must therefore point to live std::string objects.
FieldSlot TextAccessor(std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    FieldSlot slot;
    slot.type = FieldType::Text;
    slot.get = [get](void* out) { *static_cast<std::string*>(out) = get(); };
    slot.set = [set](const void* in) { set(*static_cast<const std::string*>(in)); };
    return slot;
}

std::string ReadText(const FieldSlot& slot)
{
    std::string text;
    if (slot.type == FieldType::Text && slot.get)
        slot.get(&text);
    return text;
}

void WriteText(const FieldSlot& slot, const std::string& text)
{
    if (slot.type == FieldType::Text && slot.set)
        slot.set(&text);
}

std::optional<FieldType> KeyType(const FieldRef& ref)
{
    const settings::SettingRow* row = RowOf(ref);
    return row ? PageType(row->type) : std::nullopt;
}

// The bounds are only reported. None of the Write functions consults them, so a caller that wants
// them kept must apply them itself.
std::optional<Bounds> KeyBounds(const FieldRef& ref)
{
    const settings::SettingRow* row = RowOf(ref);
    if (!row || !row->range.holds)
        return std::nullopt;
    return Bounds{row->range.low, row->range.high};
}

// Tool and Page references are not looked up, so even a misspelt tool key answers true here;
// KeyType is the call that reveals an unknown one. A reference with no domain answers false.
bool KeyInBook(const FieldRef& ref)
{
    if (ref.domain != KeyDomain::ChartPrefs && ref.domain != KeyDomain::Study)
        return ref.IsSet();
    const settings::SettingRow* row = RowOf(ref);
    return row && row->InBook();
}

// Every tool key that resolves answers PREF_TOOL whatever its row's type, while chart and study
// keys take the code of their own type. Page keys find no row and answer -1.
int KeyStoreType(const FieldRef& ref)
{
    const settings::SettingRow* row = RowOf(ref);
    if (!row)
        return -1;
    return ref.domain == KeyDomain::Tool ? PREF_TOOL : settings::StoreTypeCode(row->type);
}

// The domain is tested first because RowOf would also resolve a tool or study key, and that row's
// offset would then be applied to the wrong structure. The two functions below guard against the
// same mix-up.
std::optional<FieldSlot> ChartPrefsSlot(ChartPrefsData& data, const FieldRef& ref)
{
    if (ref.domain != KeyDomain::ChartPrefs)
        return std::nullopt;
    const settings::SettingRow* row = RowOf(ref);
    if (!row)
        return std::nullopt;
    return RowSlot(&data, *row, ref.element);
}

std::optional<FieldSlot> StudySlot(IndSettingsFields& settings, const FieldRef& ref)
{
    if (ref.domain != KeyDomain::Study)
        return std::nullopt;
    const settings::SettingRow* row = RowOf(ref);
    if (!row)
        return std::nullopt;
    return RowSlot(&settings, *row, ref.element);
}

std::optional<FieldSlot> ToolSlot(DrawingTool& tool, const FieldRef& ref)
{
    if (ref.domain != KeyDomain::Tool)
        return std::nullopt;
    const settings::SettingRow* row = RowOf(ref);
    if (!row)
        return std::nullopt;
    // The slot points straight into the tool's style record, so a write through it runs no code of
    // the tool.
    return RowSlot(&tool.Style(), *row, ref.element);
}


} // namespace prefs
