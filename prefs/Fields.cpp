#include "prefs/Fields.h"

#include "foundation/PreferenceStore.h"
#include "studies/ChartPrefsTables.h"
#include "studies/IndSettingsTable.h"
#include "tools/DrawingTool.h"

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

std::optional<FieldType> ChartPrefsType(chartprefs::ValueType type)
{
    using namespace chartprefs;
    switch (type) {
    case kInt: case kIntArray: case kBoolInt: return FieldType::Int;
    case kLittleBool: case kLittleBoolArray: case kBoolLowByte: return FieldType::Byte;
    case kDouble: case kDoubleArray: return FieldType::Double;
    case kFloatArray: return FieldType::Float;
    case kPen: return FieldType::Pen;
    case kFont: return FieldType::Font;
    case kColor: case kColorArray: return FieldType::Color;
    }
    return std::nullopt;
}

const chartprefs::SettingField* ChartPrefsField(const FieldRef& ref)
{
    if (ref.domain != KeyDomain::ChartPrefs)
        return nullptr;
    const chartprefs::SettingField* field = chartprefs::FindSettingField(ref.key.c_str());
    if (!field || ref.element < 0 || ref.element >= field->count)
        return nullptr;
    return field;
}

struct StudyField {
    const IndField* field;
    FieldType type;
    int count;
};

std::optional<StudyField> StudyFieldOf(const FieldRef& ref)
{
    if (ref.domain != KeyDomain::Study || ref.key.empty())
        return std::nullopt;
    for (int kind = 0; kind <= 25; ++kind) {
        for (const IndField& field : GetIndFields(kind)) {
            if (ref.key != field.key)
                continue;
            StudyField found{&field, FieldType::Int, 1};
            switch (field.type) {
            case IndFieldType::Int: break;
            case IndFieldType::Int4: found.count = 4; break;
            case IndFieldType::Bool: found.type = FieldType::Byte; break;
            case IndFieldType::Bool4: found = {&field, FieldType::Byte, 4}; break;
            case IndFieldType::Pen: found.type = FieldType::Pen; break;
            case IndFieldType::Pen4: found = {&field, FieldType::Pen, 4}; break;
            case IndFieldType::Color: found.type = FieldType::Color; break;
            case IndFieldType::Double4: found = {&field, FieldType::Double, 4}; break;
            case IndFieldType::LegacyByte: return std::nullopt;
            }
            if (ref.element < 0 || ref.element >= found.count)
                return std::nullopt;
            return found;
        }
    }
    return std::nullopt;
}

std::size_t ElementBytes(FieldType type)
{
    switch (type) {
    case FieldType::Int: case FieldType::Color: case FieldType::Float: return 4;
    case FieldType::Byte: return 1;
    case FieldType::Double: return 8;
    case FieldType::Pen: return sizeof(LOGPEN);
    case FieldType::Font: return sizeof(LOGFONT);
    case FieldType::Text: return 0;
    }
    return 0;
}

struct ToolKeyRow {
    const char* key;
    FieldType type;
};

constexpr ToolKeyRow kToolKeys[] = {
    {"TOOL_PEN_FRG", FieldType::Pen},      {"TOOL_PEN_BKG", FieldType::Pen},
    {"TOOL_FONT", FieldType::Font},        {"TOOL_COLOR_FONT", FieldType::Color},
    {"TOOL_FLAGS", FieldType::Int},        {"TOOL_OPTIONAL", FieldType::Int},
};

const ToolKeyRow* ToolKeyOf(const FieldRef& ref)
{
    if (ref.domain != KeyDomain::Tool || ref.element != 0)
        return nullptr;
    for (const ToolKeyRow& row : kToolKeys) {
        if (ref.key == row.key)
            return &row;
    }
    return nullptr;
}

} // namespace

std::int64_t ReadInteger(const FieldSlot& slot)
{
    switch (slot.type) {
    case FieldType::Int: return Load<std::int32_t>(slot);
    case FieldType::Byte: return Load<std::uint8_t>(slot);
    case FieldType::Color: return Load<COLORREF>(slot);
    default: return 0;
    }
}

void WriteInteger(const FieldSlot& slot, std::int64_t value)
{
    switch (slot.type) {
    case FieldType::Int: Store(slot, static_cast<std::int32_t>(value)); break;
    case FieldType::Byte: Store(slot, static_cast<std::uint8_t>(value)); break;
    case FieldType::Color: Store(slot, static_cast<COLORREF>(value)); break;
    default: break;
    }
}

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

FieldSlot PenAccessor(std::function<LOGPEN()> get, std::function<void(const LOGPEN&)> set)
{
    return Accessor<LOGPEN>(FieldType::Pen, std::move(get), std::move(set));
}

FieldSlot FontAccessor(std::function<LOGFONT()> get, std::function<void(const LOGFONT&)> set)
{
    return Accessor<LOGFONT>(FieldType::Font, std::move(get), std::move(set));
}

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
    if (const auto* field = ChartPrefsField(ref))
        return ChartPrefsType(field->type);
    if (const auto* row = ToolKeyOf(ref))
        return row->type;
    if (const auto study = StudyFieldOf(ref))
        return study->type;
    return std::nullopt;
}

int KeyStoreType(const FieldRef& ref)
{
    if (const auto* field = ChartPrefsField(ref))
        return chartprefs::StoreTypeCode(field->type);
    if (ToolKeyOf(ref))
        return PREF_TOOL;
    if (const auto study = StudyFieldOf(ref))
        return IndFieldPrefType(study->field->type);
    return -1;
}

std::optional<FieldSlot> ChartPrefsSlot(ChartPrefsData& data, const FieldRef& ref)
{
    const auto* field = ChartPrefsField(ref);
    if (!field)
        return std::nullopt;
    const auto type = ChartPrefsType(field->type);
    if (!type)
        return std::nullopt;
    char* base = reinterpret_cast<char*>(&data) + field->offset;
    FieldSlot slot;
    slot.type = *type;
    slot.data = base + ref.element * chartprefs::ElementWidth(field->type);
    return slot;
}

std::optional<FieldSlot> StudySlot(IndSettingsFields& settings, const FieldRef& ref)
{
    const auto study = StudyFieldOf(ref);
    if (!study)
        return std::nullopt;
    FieldSlot slot;
    slot.type = study->type;
    slot.data = static_cast<char*>(IndFieldAddress(settings, *study->field)) +
                static_cast<std::size_t>(ref.element) * ElementBytes(study->type);
    return slot;
}

std::optional<FieldSlot> ToolSlot(DrawingTool& tool, const FieldRef& ref)
{
    const auto* row = ToolKeyOf(ref);
    if (!row)
        return std::nullopt;
    DrawingTool* t = &tool;
    if (ref.key == "TOOL_PEN_FRG")
        return Accessor<LOGPEN>(row->type, [t] { return t->GetForegroundPen(); }, [t](const LOGPEN& v) { t->SetForegroundPen(v); });
    if (ref.key == "TOOL_PEN_BKG")
        return Accessor<LOGPEN>(row->type, [t] { return t->GetBackgroundPen(); }, [t](const LOGPEN& v) { t->SetBackgroundPen(v); });
    if (ref.key == "TOOL_FONT")
        return Accessor<LOGFONT>(row->type, [t] { return t->GetFont(); }, [t](const LOGFONT& v) { t->SetFont(v); });
    if (ref.key == "TOOL_COLOR_FONT")
        return Accessor<COLORREF>(row->type, [t] { return t->GetFontColor(); }, [t](COLORREF v) { t->SetFontColor(v); });
    if (ref.key == "TOOL_FLAGS")
        return Accessor<std::uint32_t>(row->type, [t] { return t->GetFlags(); }, [t](std::uint32_t v) { t->SetFlags(v); });
    return Accessor<std::int32_t>(row->type, [t] { return t->GetOptional(); }, [t](std::int32_t v) { t->SetOptional(v); });
}

} // namespace prefs
