#include "foundation/PreferenceStore.h"

#include "foundation/DataFolder.h"
#include "foundation/Ini.h"
#include "foundation/Log.h"
#include "platform/core/ProfileIni.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// The key table. Settings files can be read back only with the table that
// wrote them: never change a character of it. It holds 64 characters that are
// safe in a key (no '=', blank, bracket, ';', '#' or quote); only four letters
// appear in both cases, 32 places apart.
constexpr char kKeyTable[] = "B`EKT5M%w9GC.<8RFQ(S@,-AU&zO|Y*4{JPkH2!:W/6+03>?LqD}17_V^)ZX$~NI";
static_assert(sizeof(kKeyTable) == 65, "the key table has 64 characters");

constexpr const char* kStringsSection = "STRINGS";

struct TypeInfo {
    const char* section;  // null for an invalid code
    int width;            // bytes of one value
    bool array;
};

TypeInfo InfoOf(int type)
{
    switch (type) {
    case PREF_DOUBLE: return {"DOUBLES", 8, false};
    case PREF_DOUBLE_ARRAY: return {"DOUBLE ARRAYS", 8, true};
    case PREF_FLOAT: return {"FLOATS", 4, false};
    case PREF_FLOAT_ARRAY: return {"FLOAT ARRAYS", 4, true};
    case PREF_INT: return {"INTS", 4, false};
    case PREF_INT_ARRAY: return {"INT ARRAYS", 4, true};
    case PREF_BYTE: return {"BYTES", 1, false};
    case PREF_BYTE_ARRAY: return {"BYTES ARRAYS", 1, true};
    case PREF_BOOL: return {"BOOLS", 4, false};
    case PREF_LITTLE_BOOL: return {"LITTLE_BOOLS", 1, false};
    case PREF_LITTLE_BOOL_ARRAY: return {"LITTLE_BOOL ARRAYS", 1, true};
    case PREF_LOGPEN: return {"LOGPENS", 16, false};
    case PREF_LOGPEN_ARRAY: return {"LOGPEN ARRAYS", 16, true};
    case PREF_LOGFONT: return {"LOGFONTS", 60, false};
    case PREF_COLORREF: return {"COLORREFS", 4, false};
    case PREF_COLORREF_ARRAY: return {"COLORREF ARRAYS", 4, true};
    case PREF_TOOL: return {"TOOLS", 116, false};
    case PREF_SHORT: return {"SHORTS", 2, false};
    case PREF_SHORT_ARRAY: return {"SHORT ARRAYS", 2, true};
    default: return {nullptr, 0, false};
    }
}

// One scalar value: copied in from the caller's bytes (at most the type's
// width; a shorter size leaves the rest zero), exchanged, copied back out.
template <typename T, typename Exchange>
bool ExchangeScalar(void* buffer, int size, Exchange&& exchange)
{
    T value{};
    const size_t n = static_cast<size_t>(std::clamp(size, 0, static_cast<int>(sizeof(T))));
    std::memcpy(&value, buffer, n);
    const bool ok = exchange(&value);
    std::memcpy(buffer, &value, n);
    return ok;
}

bool ExchangeToolRecord(CIni& ini, CIni::Direction dir, const std::string& key, void* buffer, int size)
{
    return ExchangeScalar<ToolStyleRecord>(buffer, size, [&](ToolStyleRecord* record) {
        // Work on aligned copies of the packed fields.
        LOGPEN foreground = record->foreground, background = record->background;
        LOGFONT font = record->font;
        // A record is written whole or not at all: the one part the file can
        // refuse is checked before anything is written.
        if (dir == CIni::Write && !CIni::IsStorableFace(font))
            return false;
        COLORREF color = record->fontColor;
        int flags = record->flags;
        DWORD optional[4];
        std::memcpy(optional, record->optional, sizeof optional);
        // The order is part of the stored form: pens, colour, font, words, flags.
        // Each part's key is built in one buffer, in turn.
        std::string part;
        part.reserve(key.size() + 16);
        const auto named = [&](const char* suffix) -> const std::string& {
            part.assign(key);
            part += suffix;
            return part;
        };
        const bool ok = ini.Exchange(dir, &foreground, named("_Foreground"), "LOGPENS", foreground) &&
                        ini.Exchange(dir, &background, named("_Background"), nullptr, background) &&
                        ini.ExchangeColor(dir, &color, named("_Color"), "COLORREFS", color) &&
                        ini.Exchange(dir, &font, named("_Font"), "LOGFONTS", font) &&
                        ini.Exchange(dir, &optional[0], named("_Optional"), "DWORDS", optional[0]) &&
                        ini.Exchange(dir, &optional[1], named("_Optional2"), nullptr, optional[1]) &&
                        ini.Exchange(dir, &optional[2], named("_Optional3"), nullptr, optional[2]) &&
                        ini.Exchange(dir, &optional[3], named("_Optional4"), nullptr, optional[3]) &&
                        ini.Exchange(dir, &flags, named("_Flags"), "INTS", flags);
        record->foreground = foreground;
        record->background = background;
        record->font = font;
        record->fontColor = color;
        record->flags = flags;
        std::memcpy(record->optional, optional, sizeof optional);
        return ok;
    });
}

bool ExchangeScalarType(CIni& ini, CIni::Direction dir, int type, const std::string& key, void* buffer, int size)
{
    switch (type) {
    case PREF_DOUBLE:
        return ExchangeScalar<double>(buffer, size, [&](double* v) { return ini.Exchange(dir, v, key, nullptr, *v); });
    case PREF_FLOAT:
        return ExchangeScalar<float>(buffer, size, [&](float* v) { return ini.Exchange(dir, v, key, nullptr, *v); });
    case PREF_INT:
    case PREF_BOOL:
        return ExchangeScalar<int>(buffer, size, [&](int* v) { return ini.Exchange(dir, v, key, nullptr, *v); });
    case PREF_BYTE:
        return ExchangeScalar<BYTE>(buffer, size, [&](BYTE* v) { return ini.Exchange(dir, v, key, nullptr, *v); });
    case PREF_LITTLE_BOOL:
        // Any non-zero byte counts as true.
        return ExchangeScalar<BYTE>(buffer, size, [&](BYTE* v) {
            bool flag = *v != 0;
            const bool ok = ini.Exchange(dir, &flag, key, nullptr, flag);
            if (dir == CIni::Read) {
                *v = flag ? 1 : 0;
            }
            return ok;
        });
    case PREF_LOGPEN:
        return ExchangeScalar<LOGPEN>(buffer, size, [&](LOGPEN* v) { return ini.Exchange(dir, v, key, nullptr, *v); });
    case PREF_LOGFONT:
        return ExchangeScalar<LOGFONT>(buffer, size,
                                       [&](LOGFONT* v) { return ini.Exchange(dir, v, key, nullptr, *v); });
    case PREF_COLORREF:
        return ExchangeScalar<COLORREF>(buffer, size,
                                        [&](COLORREF* v) { return ini.ExchangeColor(dir, v, key, nullptr, *v); });
    case PREF_SHORT:
        return ExchangeScalar<std::int16_t>(buffer, size,
                                            [&](std::int16_t* v) { return ini.Exchange(dir, v, key, nullptr, *v); });
    case PREF_TOOL:
        return ExchangeToolRecord(ini, dir, key, buffer, size);
    default:
        return false;
    }
}

// Little bools are single bytes in the caller's array; any non-zero is true.
bool ExchangeLittleBoolArray(CIni& ini, CIni::Direction dir, BYTE* bytes, int count, const std::string& key)
{
    std::string elementKey;
    for (int i = 0; i < count; ++i) {
        bool flag = bytes[i] != 0;
        elementKey.assign(key);
        elementKey += '_';
        elementKey += std::to_string(i);
        if (!ini.Exchange(dir, &flag, elementKey, nullptr, flag)) {
            return false;
        }
        if (dir == CIni::Read) {
            bytes[i] = flag ? 1 : 0;
        }
    }
    return true;
}

bool ExchangeArrayType(CIni& ini, CIni::Direction dir, int type, const std::string& key, void* buffer, int count)
{
    switch (type) {
    case PREF_DOUBLE_ARRAY: {
        auto* v = static_cast<double*>(buffer);
        return ini.ExchangeArray(dir, v, count, key, nullptr, v);
    }
    case PREF_FLOAT_ARRAY: {
        auto* v = static_cast<float*>(buffer);
        return ini.ExchangeArray(dir, v, count, key, nullptr, v);
    }
    case PREF_INT_ARRAY: {
        auto* v = static_cast<int*>(buffer);
        return ini.ExchangeArray(dir, v, count, key, nullptr, v);
    }
    case PREF_LITTLE_BOOL_ARRAY:
        return ExchangeLittleBoolArray(ini, dir, static_cast<BYTE*>(buffer), count, key);
    case PREF_LOGPEN_ARRAY: {
        auto* v = static_cast<LOGPEN*>(buffer);
        return ini.ExchangeArray(dir, v, count, key, nullptr, v);
    }
    case PREF_COLORREF_ARRAY: {
        auto* v = static_cast<COLORREF*>(buffer);
        return ini.ExchangeArray(dir, v, count, key, nullptr, v);
    }
    case PREF_SHORT_ARRAY: {
        auto* v = static_cast<std::int16_t*>(buffer);
        return ini.ExchangeArray(dir, v, count, key, nullptr, v);
    }
    case PREF_BYTE_ARRAY:
        return ini.ExchangeByteArray(dir, static_cast<BYTE*>(buffer), count, key, nullptr);
    default:
        return false;
    }
}

// Shared by GetPref and SetPref. -1: the arguments are refused; else whether
// the exchange succeeded.
int ExchangePref(CIni::Direction dir, std::string_view name, void* buffer, int size, int type, int count)
{
    const TypeInfo info = InfoOf(type);
    if (!info.section || !buffer) {
        return -1;
    }
    if (info.array && count < 1) {
        return -1;
    }
    // A read needs no data folder; a write makes it when it is missing. The
    // thread's object is used again, so its texts keep their memory.
    thread_local CIni ini("-", "-"); // named below before every use
    thread_local std::string path;
    if (dir == CIni::Read)
        GetIniFilePathForReading(path);
    else
        path = GetIniFilePath();
    ini.SetFile(path);
    ini.SetSection(info.section);
    const std::string key = EncodePrefKey(name);
    // The lines of an array or a record replace the file once, together.
    std::optional<ProfileWriteBatch> batch;
    if (dir == CIni::Write)
        batch.emplace();
    bool ok = info.array ? ExchangeArrayType(ini, dir, type, key, buffer, count)
                         : ExchangeScalarType(ini, dir, type, key, buffer, size);
    if (batch && !batch->Commit())
        ok = false;
    return ok ? 1 : 0;
}

// ---- Read batches ---------------------------------------------------------------

// What the reads of the thread's open batch answered: the result and the bytes
// left in the caller's buffer, by the read's arguments and starting bytes.
using ReadMemo = std::unordered_map<std::string, std::pair<int, std::string>>;
thread_local ReadMemo* t_readMemo = nullptr;

// Makes `key` the memo key of a read (reusing its memory: a read answered
// from the memo allocates nothing).
void MakeMemoKey(std::string& key, std::string_view name, int size, int type, int count, const void* buffer,
                 size_t bytes)
{
    key.clear();
    const int numbers[4] = {type, size, count, static_cast<int>(name.size())};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(name);
    key.append(static_cast<const char*>(buffer), bytes);
}

int BatchedGetPref(ReadMemo& memo, std::string_view name, void* buffer, int size, int type, int count)
{
    const TypeInfo info = InfoOf(type);
    if (!info.section || !buffer || (info.array && count < 1)) {
        return 0;
    }
    const size_t bytes = info.array ? static_cast<size_t>(info.width) * static_cast<size_t>(count)
                                    : static_cast<size_t>(std::clamp(size, 0, info.width));
    thread_local std::string key;
    MakeMemoKey(key, name, size, type, count, buffer, bytes);
    if (const auto it = memo.find(key); it != memo.end()) {
        std::memcpy(buffer, it->second.second.data(), bytes);
        return it->second.first;
    }
    const int result = ExchangePref(CIni::Read, name, buffer, size, type, count) == 1 ? 1 : 0;
    memo.emplace(key, std::make_pair(result, std::string(static_cast<const char*>(buffer), bytes)));
    return result;
}

void ForgetBatchedReads()
{
    if (t_readMemo) {
        t_readMemo->clear();
    }
}

void ReportFailedWrite(std::string_view name, const std::string& path)
{
    QRN_LOG_ERROR("Unable to write the preference %.*s to %s\n", static_cast<int>(name.size()), name.data(),
                  path.c_str());
}

} // namespace

std::string EncodePrefKey(std::string_view name)
{
    std::string key(name.size(), '\0');
    for (size_t i = 0; i < name.size(); ++i) {
        const int c = static_cast<signed char>(name[i]);
        // The low six bits of the 32-bit sum pick the table entry.
        const unsigned sum = static_cast<unsigned>(c) + 5u * static_cast<unsigned>(i);
        key[i] = kKeyTable[sum & 63u];
    }
    return key;
}

std::string_view PrefSectionName(int type)
{
    if (type == PREF_TOOL) {
        return {};
    }
    const TypeInfo info = InfoOf(type);
    return info.section ? std::string_view(info.section) : std::string_view();
}

int GetPref(std::string_view name, void* buffer, int size, int type, int count)
{
    if (t_readMemo) {
        return BatchedGetPref(*t_readMemo, name, buffer, size, type, count);
    }
    return ExchangePref(CIni::Read, name, buffer, size, type, count) == 1 ? 1 : 0;
}

int SetPref(std::string_view name, const void* data, int size, int type, int count)
{
    ForgetBatchedReads();
    // Writing never changes the caller's data; the exchange only reads it.
    const int result = ExchangePref(CIni::Write, name, const_cast<void*>(data), size, type, count);
    if (result == 0) {
        ReportFailedWrite(name, GetIniFilePath());
    }
    return result == 1 ? 1 : 0;
}

int GetPrefString(std::string_view name, std::string& value)
{
    CIni ini(GetIniFilePathForReading(), kStringsSection);
    value = ini.GetString(EncodePrefKey(name), value);
    return value.empty() ? 0 : 1;
}

int SetPrefString(std::string_view name, const std::string& value)
{
    ForgetBatchedReads();
    CIni ini(GetIniFilePath(), kStringsSection);
    if (!ini.WriteString(EncodePrefKey(name), value)) {
        ReportFailedWrite(name, ini.GetFile());
        return 0;
    }
    return value.empty() ? 0 : 1;
}

bool GetPrefLogPen(LOGPEN& pen, std::string_view name)
{
    return GetPref(name, &pen, sizeof pen, PREF_LOGPEN, -1) == 1;
}

bool GetPrefLogFont(LOGFONT& font, std::string_view name)
{
    return GetPref(name, &font, sizeof font, PREF_LOGFONT, -1) == 1;
}

bool GetPrefColor(COLORREF& color, std::string_view name)
{
    return GetPref(name, &color, sizeof color, PREF_COLORREF, -1) == 1;
}

bool GetPrefBool(bool& value, std::string_view name)
{
    BYTE byte = value ? 1 : 0;
    const bool ok = GetPref(name, &byte, 1, PREF_LITTLE_BOOL, -1) == 1;
    value = byte != 0;
    return ok;
}

bool SetPrefLogPen(const LOGPEN& pen, std::string_view name)
{
    return SetPref(name, &pen, sizeof pen, PREF_LOGPEN, -1) == 1;
}

bool SetPrefLogFont(const LOGFONT& font, std::string_view name)
{
    return SetPref(name, &font, sizeof font, PREF_LOGFONT, 0) == 1;
}

bool SetPrefColor(const COLORREF& color, std::string_view name)
{
    return SetPref(name, &color, sizeof color, PREF_COLORREF, -1) == 1;
}

bool SetPrefBool(const bool& value, std::string_view name)
{
    const BYTE byte = value ? 1 : 0;
    return SetPref(name, &byte, 1, PREF_LITTLE_BOOL, -1) == 1;
}

PrefReadBatch::PrefReadBatch()
{
    if (!t_readMemo) {
        t_readMemo = new ReadMemo();
        m_outermost = true;
    }
}

PrefReadBatch::~PrefReadBatch()
{
    if (m_outermost) {
        delete t_readMemo;
        t_readMemo = nullptr;
    }
}
