// The user registry file. The input is a value part (its length in the first
// two bytes) and the text of the registry file.
//
// Reads of any file return; a value read writes back and reads again the
// same; every text, number and byte string of the value part reads back as
// written (or its write fails and leaves the file as it was); a write or a
// deletion changes no other value.
#include "foundation/DataFolder.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/MemoryProfileFiles.h"
#include "platform/core/ProfileIni.h"
#include "platform/framework/UserRegistry.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kKeys[] = {"Software\\Kalvenor\\QRN KV\\Settings", "Toolbars"};
const char* const kNames[] = {"", "TOOLBARSTATE_1", "Name"};

// The registry file lives in memory: the profile functions read, edit and
// cache it as on disk, with no call to the file system.
MemoryProfileFiles& Files()
{
    static MemoryProfileFiles files;
    return files;
}

enum Kind { String, Dword, Binary };

struct Value {
    bool found = false;
    std::string text;
    DWORD number = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Value&) const = default;
};

Value ReadValue(const UserRegistry& registry, const char* key, const char* name, Kind kind)
{
    Value v;
    switch (kind) {
    case String: v.found = registry.ReadString(key, name, v.text); break;
    case Dword: v.found = registry.ReadDword(key, name, v.number); break;
    case Binary: v.found = registry.ReadBinary(key, name, v.bytes); break;
    }
    return v;
}

bool WriteValue(UserRegistry& registry, const char* key, const char* name, Kind kind, const Value& v)
{
    switch (kind) {
    case String: return registry.WriteString(key, name, v.text);
    case Dword: return registry.WriteDword(key, name, v.number);
    case Binary: return registry.WriteBinary(key, name, v.bytes);
    }
    return false;
}

std::vector<Value> ReadAll(const UserRegistry& registry)
{
    std::vector<Value> all;
    for (const char* key : kKeys)
        for (const char* name : kNames)
            for (Kind kind : {String, Dword, Binary})
                all.push_back(ReadValue(registry, key, name, kind));
    return all;
}

// Values other than (key, name) are the same in both lists.
void OthersKept(const std::vector<Value>& before, const std::vector<Value>& after, const char* key,
                const char* name)
{
    std::size_t i = 0;
    for (const char* k : kKeys)
        for (const char* n : kNames)
            for (int kind = 0; kind < 3; ++kind, ++i)
                if (k != key || n != name)
                    QRN_FUZZ_ASSERT(before[i] == after[i]);
}

// Writes `value`; it reads back, or the write failed and the file is as it
// was; no other value changes either way. `now` is what ReadAll gives before
// the write, when known, and after it.
void WriteAndCheck(UserRegistry& registry, const char* key, const char* name, Kind kind, const Value& value,
                   std::optional<std::vector<Value>>& now)
{
    now = qrn::fuzz::CheckWrite(
        [&] { return Files().Get(registry.FilePath()); }, now, [&] { return ReadAll(registry); },
        [&] { return WriteValue(registry, key, name, kind, value); },
        [&] {
            const Value back = ReadValue(registry, key, name, kind);
            return back.found && (kind != String || back.text == value.text) &&
                   (kind != Dword || back.number == value.number) && (kind != Binary || back.bytes == value.bytes);
        },
        [&](const std::vector<Value>& before, const std::vector<Value>& after) {
            OthersKept(before, after, key, name);
        });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::UsePrivateDataFolder();
    UseProfileFiles(&Files());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<qrn::fuzz::ValueAndFile> input = qrn::fuzz::SplitValueAndFile(data, size);
    if (!input)
        return 0;
    const std::uint8_t* values = input->values;
    const std::size_t valueBytes = input->valueBytes;
    UserRegistry registry(GetDataFolderPath());
    Files().Put(registry.FilePath(), std::string(reinterpret_cast<const char*>(input->file), input->fileBytes));
    ClearProfileCache();
    std::optional<std::vector<Value>> now;  // what ReadAll gives, while known

    for (const char* key : kKeys) {
        const std::vector<std::string> names = registry.ValueNames(key);
        QRN_FUZZ_ASSERT(registry.KeyExists(key) == !names.empty());
        for (const char* name : kNames)
            for (Kind kind : {String, Dword, Binary}) {
                Value v = ReadValue(registry, key, name, kind);
                if (v.found)
                    WriteAndCheck(registry, key, name, kind, v, now);
            }
    }

    // Values of the value part: a kind and a place, a length, that many bytes.
    std::size_t at = 0;
    while (at + 2 <= valueBytes) {
        const std::uint8_t choice = values[at];
        const Kind kind = static_cast<Kind>(choice % 3);
        const char* key = kKeys[(choice / 3) % std::size(kKeys)];
        const char* name = kNames[(choice / 6) % std::size(kNames)];
        const std::size_t length = std::min<std::size_t>(values[at + 1], valueBytes - at - 2);
        const std::uint8_t* bytes = values + at + 2;
        at += 2 + length;
        Value v;
        v.text.assign(reinterpret_cast<const char*>(bytes), length);
        v.bytes.assign(bytes, bytes + length);
        std::memcpy(&v.number, bytes, std::min(length, sizeof v.number));
        WriteAndCheck(registry, key, name, kind, v, now);
        if (choice & 0x80) {
            QRN_FUZZ_ASSERT(registry.DeleteValue(key, name));
            for (Kind k : {String, Dword, Binary})
                QRN_FUZZ_ASSERT(!ReadValue(registry, key, name, k).found);
            std::vector<Value> after = ReadAll(registry);
            OthersKept(*now, after, key, name);
            now = std::move(after);
        }
    }
    return 0;
}
