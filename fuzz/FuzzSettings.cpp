// The settings file and the preference store over it. The input is a value
// part (its length in the first two bytes) and the text of the settings file.
//
// Reads of every type code in any file return and leave the caller's value a
// value of its type; what a read gave writes back and reads again the same;
// every value the value part names (doubles and floats of six significant
// digits, integers, shorts, bytes, colours, pens, fonts, texts) reads back as
// written, or its write fails and
// leaves the file as it was; and a write never changes another preference.
#include "foundation/DataFolder.h"
#include "foundation/Ini.h"
#include "foundation/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/MemoryProfileFiles.h"
#include "platform/core/ProfileIni.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kNames[] = {"VAL_CHART_TYPE", "VAL_FUZZ", "A"};
constexpr int kArrayCount = 3;

struct TypeCase {
    int type;
    int width;  // bytes of one value
    bool array;
};

// Values of the file each input writes back.
constexpr std::size_t kWriteBacks = 2;

const TypeCase kTypes[] = {
    {PREF_DOUBLE, 8, false},     {PREF_DOUBLE_ARRAY, 8, true},       {PREF_FLOAT, 4, false},
    {PREF_FLOAT_ARRAY, 4, true}, {PREF_INT, 4, false},               {PREF_INT_ARRAY, 4, true},
    {PREF_BYTE, 1, false},       {PREF_BYTE_ARRAY, 1, true},         {PREF_BOOL, 4, false},
    {PREF_LITTLE_BOOL, 1, false}, {PREF_LITTLE_BOOL_ARRAY, 1, true}, {PREF_LOGPEN, 16, false},
    {PREF_LOGPEN_ARRAY, 16, true}, {PREF_LOGFONT, 60, false},        {PREF_COLORREF, 4, false},
    {PREF_COLORREF_ARRAY, 4, true}, {PREF_TOOL, 116, false},         {PREF_SHORT, 2, false},
    {PREF_SHORT_ARRAY, 2, true},
};

// The settings file lives in memory: the profile functions read, edit and
// cache it as on disk, with no call to the file system.
MemoryProfileFiles& Files()
{
    static MemoryProfileFiles files;
    return files;
}

std::optional<std::string> FileBytes(const std::string& path)
{
    return Files().Get(path);
}

std::size_t BufferSize(const TypeCase& t)
{
    return static_cast<std::size_t>(t.width) * (t.array ? kArrayCount : 1);
}

std::vector<std::uint8_t> Read(const char* name, const TypeCase& t, std::uint8_t start)
{
    std::vector<std::uint8_t> buffer(BufferSize(t), start);
    QRN_FUZZ_ASSERT(GetPref(name, buffer.data(), t.width, t.type, t.array ? kArrayCount : -1) == 1);
    return buffer;
}

// A pen's stored form has no height: the reader keeps the caller's. Compare
// what is stored of each pen (colour, style, width).
void ForgetPenHeights(const TypeCase& t, std::vector<std::uint8_t>& bytes)
{
    auto forget = [&](std::size_t pen) { std::memset(bytes.data() + pen + 8, 0, 4); };
    if (t.type == PREF_LOGPEN || t.type == PREF_LOGPEN_ARRAY)
        for (std::size_t at = 0; at < bytes.size(); at += 16)
            forget(at);
    if (t.type == PREF_TOOL) {
        forget(0);
        forget(16);
    }
}

bool SameStored(const TypeCase& t, std::vector<std::uint8_t> a, std::vector<std::uint8_t> b)
{
    ForgetPenHeights(t, a);
    ForgetPenHeights(t, b);
    return a == b;
}

// What every preference of every name and type reads as (start bytes 0x5A:
// a preference the file does not hold reads as the caller's own), and last
// the text preference. A write changes its own entry, every other entry is
// as it was (a tool's parts are keys of their own).
using All = std::vector<std::vector<std::uint8_t>>;

constexpr std::uint8_t kModelStart = 0x5A;
constexpr std::size_t kEntries = std::size(kNames) * std::size(kTypes);

std::size_t EntryOf(std::size_t name, std::size_t type)
{
    return name * std::size(kTypes) + type;
}

std::vector<std::uint8_t> ReadText()
{
    std::string text = "unchanged";
    GetPrefString("VAL_FUZZ", text);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

All ReadAll()
{
    All all;
    all.reserve(kEntries + 1);
    for (const char* name : kNames)
        for (const TypeCase& t : kTypes)
            all.push_back(Read(name, t, kModelStart));
    all.push_back(ReadText());
    return all;
}

// What every preference reads as from an empty file: a preference that
// reads otherwise is held by the file, in whole or in part.
const All& EmptyFileModel()
{
    static const All empty = [] {
        Files().Put(GetIniFilePath(), std::string());
        ClearProfileCache();
        return ReadAll();
    }();
    return empty;
}

// Writes `value` for the preference `name` of type `type`: the value reads
// back (whatever the caller held before) or the write failed and the file is
// as it was. The preference read as `model` said before the write, so no
// earlier write changed it; `model` then takes what it reads as now. A
// write that changes a preference it does not own is found when that
// preference is next written or when the input ends (CheckUntouched).
void WriteAndCheck(const std::string& path, std::size_t name, std::size_t type, std::vector<std::uint8_t> value,
                   All& model)
{
    const char* n = kNames[name];
    const TypeCase& t = kTypes[type];
    QRN_FUZZ_ASSERT(Read(n, t, kModelStart) == model[EntryOf(name, type)]);
    const std::optional<std::string> fileBefore = FileBytes(path);
    if (SetPref(n, value.data(), t.width, t.type, t.array ? kArrayCount : -1) == 0) {
        QRN_FUZZ_ASSERT(FileBytes(path) == fileBefore);
        return;
    }
    std::vector<std::uint8_t> back = Read(n, t, kModelStart);
    QRN_FUZZ_ASSERT(SameStored(t, back, value) && SameStored(t, Read(n, t, 0xA5), value));
    model[EntryOf(name, type)] = std::move(back);
}

// Every preference reads as the writes so far left it.
void CheckUntouched(const All& model)
{
    const All now = ReadAll();
    for (std::size_t i = 0; i < now.size(); ++i)
        QRN_FUZZ_ASSERT(now[i] == model[i]);
}

// A face of at most 31 characters and zeros after them.
void TerminateFace(std::uint8_t* face)
{
    face[31] = 0;
    const std::size_t length = strnlen(reinterpret_cast<const char*>(face), 32);
    std::memset(face + length, 0, 32 - length);
}

// Values of a type as the reader gives them: pens with a style of 0 to 4 and
// a width of 0 to 5, fonts with a terminated face, finite reals of six
// significant digits (the stored form), colours of three bytes, little bools
// of 0 or 1.
void Normalize(const TypeCase& t, std::vector<std::uint8_t>& bytes)
{
    const std::size_t count = t.array ? kArrayCount : 1;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* v = bytes.data() + i * static_cast<std::size_t>(t.width);
        switch (t.type) {
        case PREF_DOUBLE:
        case PREF_DOUBLE_ARRAY: {
            double d;
            std::memcpy(&d, v, 8);
            d = std::isfinite(d) ? CIni::ParseDouble(CIni::FormatDouble(d)) : 0.5;  // six digits
            std::memcpy(v, &d, 8);
            break;
        }
        case PREF_FLOAT:
        case PREF_FLOAT_ARRAY: {
            float f;
            std::memcpy(&f, v, 4);
            f = std::isfinite(f) ? static_cast<float>(CIni::ParseDouble(CIni::FormatDouble(f))) : 0.5f;
            std::memcpy(v, &f, 4);
            break;
        }
        case PREF_COLORREF:
            v[3] = 0;
            break;
        case PREF_LITTLE_BOOL:
        case PREF_LITTLE_BOOL_ARRAY:
            v[0] = v[0] & 1;
            break;
        case PREF_LOGPEN:
        case PREF_LOGPEN_ARRAY:
        case PREF_TOOL:
            for (std::size_t pen = 0; pen < (t.type == PREF_TOOL ? 32u : 16u); pen += 16) {
                std::uint32_t style, width;
                std::memcpy(&style, v + pen, 4);
                std::memcpy(&width, v + pen + 4, 4);
                style %= 5;
                width %= 6;
                std::memcpy(v + pen, &style, 4);
                std::memcpy(v + pen + 4, &width, 4);
                v[pen + 15] = 0;  // the colour's fourth byte
            }
            if (t.type == PREF_TOOL) {
                v[95] = 0;  // the font colour's fourth byte
                TerminateFace(v + 32 + 28);
            }
            break;
        case PREF_LOGFONT:
            TerminateFace(v + 28);
            break;
        default:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::UsePrivateDataFolder();
    UseProfileFiles(&Files());
    EmptyFileModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<qrn::fuzz::ValueAndFile> input = qrn::fuzz::SplitValueAndFile(data, size);
    if (!input)
        return 0;
    const std::uint8_t* values = input->values;
    const std::size_t valueBytes = input->valueBytes;

    const std::string path = GetIniFilePath();
    Files().Put(path, std::string(reinterpret_cast<const char*>(input->file), input->fileBytes));
    ClearProfileCache();

    // Every preference of any file reads; what it reads as writes back and
    // reads again the same. Each write passes over the whole file, so each
    // input writes back a few of the values its file holds, from a place its
    // last byte chooses.
    All model = ReadAll();
    struct Held {
        std::size_t name, type;
        std::vector<std::uint8_t> value;
    };
    std::vector<Held> held;
    for (std::size_t name = 0; name < std::size(kNames); ++name)
        for (std::size_t type = 0; type < std::size(kTypes); ++type)
            if (model[EntryOf(name, type)] != EmptyFileModel()[EntryOf(name, type)])
                held.push_back({name, type, model[EntryOf(name, type)]});
    const std::size_t first = size > 0 ? data[size - 1] : 0;
    for (std::size_t i = 0; i < std::min(held.size(), kWriteBacks); ++i) {
        Held& h = held[(first + i) % held.size()];
        Normalize(kTypes[h.type], h.value);  // a real read with more digits is stored with six
        WriteAndCheck(path, h.name, h.type, h.value, model);
    }

    // Values from the value part, each in one type chosen by its first byte.
    std::size_t at = 0;
    for (int written = 0; at < valueBytes && written < 8; ++written) {
        const std::size_t type = values[at] % std::size(kTypes);
        const std::size_t name = (values[at] / std::size(kTypes)) % std::size(kNames);
        const TypeCase& t = kTypes[type];
        ++at;
        std::vector<std::uint8_t> value(BufferSize(t), 0);
        const std::size_t n = std::min(value.size(), valueBytes - at);
        std::memcpy(value.data(), values + at, n);
        at += n;
        Normalize(t, value);
        WriteAndCheck(path, name, type, value, model);
    }
    CheckUntouched(model);

    // Texts: the rest of the value part as one text.
    const std::string textValue(reinterpret_cast<const char*>(values), valueBytes);
    const std::optional<std::string> fileBefore = FileBytes(path);
    if (SetPrefString("VAL_FUZZ", textValue) || textValue.empty()) {
        std::string back = "other";
        GetPrefString("VAL_FUZZ", back);
        QRN_FUZZ_ASSERT(back == (textValue.empty() ? "other" : textValue) || (textValue.empty() && back.empty()));
    } else {
        QRN_FUZZ_ASSERT(FileBytes(path) == fileBefore);
    }
    return 0;
}
