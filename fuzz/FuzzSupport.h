// Shared pieces of the fuzz targets: a private data folder for settings the
// readers consult, and a check that stops the run with a message when a
// property does not hold.
#pragma once

#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>
#include <unistd.h>

namespace qrn::fuzz {

// A temporary folder that goes with the process when it ends normally.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // The fuzz script names a folder of its own, which it removes however
        // the targets end; alone, a target works in memory where the system
        // offers it (targets that save do so every run).
        std::vector<std::string> parents;
        if (const char* parent = std::getenv("QRN_FUZZ_SCRATCH"); parent && *parent)
            parents.emplace_back(parent);
        parents.emplace_back("/dev/shm");
        parents.emplace_back("/tmp");
        for (const std::string& parent : parents) {
            std::string pattern = parent + "/qrn-fuzz-XXXXXX";
            if (const char* made = ::mkdtemp(pattern.data())) {
                m_path = made;
                return;
            }
        }
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Points the data folder at a fresh temporary folder once per process.
inline void UsePrivateDataFolder()
{
    static const ScratchFolder folder;
    SetDataFolderOverride((folder.Path().empty() ? std::string("/tmp") : folder.Path()) + "/data");
}

// From now on, a preference read that repeats one already made is answered
// from memory (the targets write no preference): the charts and tools each
// input makes read the same few hundred preferences, and each input would
// otherwise look every one of them up again.
inline void RememberPreferenceReads()
{
    static const PrefReadBatch batch;
}

// A file's bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Inputs made of a value part (its length in the first two bytes) and the
// text of a file after it.
struct ValueAndFile {
    const std::uint8_t* values = nullptr;
    std::size_t valueBytes = 0;
    const std::uint8_t* file = nullptr;
    std::size_t fileBytes = 0;
};

inline std::optional<ValueAndFile> SplitValueAndFile(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return std::nullopt;
    ValueAndFile input;
    input.valueBytes = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    input.values = data + 2;
    input.file = input.values + input.valueBytes;
    input.fileBytes = size - 2 - input.valueBytes;
    return input;
}

[[noreturn]] inline void Broken(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "property broken at %s:%d: %s\n", file, line, property);
    std::abort();
}

} // namespace qrn::fuzz

#define QRN_FUZZ_ASSERT(condition) \
    do { \
        if (!(condition)) \
            ::qrn::fuzz::Broken(#condition, __FILE__, __LINE__); \
    } while (false)

namespace qrn::fuzz {

// One write to a settings-like file: when `write` fails the file keeps its
// bytes (as `fileBytes` gives them); when it succeeds `readsBack` holds and
// the other values, as `snapshot` read them before (`before`, unless empty)
// and reads them after, pass `othersKept`. Returns what `snapshot` reads after
// the write, which is `before` for the next write of a series.
template <class Snapshot, class FileBytes, class Write, class ReadsBack, class OthersKept>
auto CheckWrite(FileBytes fileBytes, std::optional<std::invoke_result_t<Snapshot>> before, Snapshot snapshot,
                Write write, ReadsBack readsBack, OthersKept othersKept)
{
    if (!before)
        before = snapshot();
    const auto fileBefore = fileBytes();
    if (!write()) {
        QRN_FUZZ_ASSERT(fileBytes() == fileBefore);
        return std::move(*before);
    }
    QRN_FUZZ_ASSERT(readsBack());
    auto after = snapshot();
    othersKept(*before, after);
    return after;
}

} // namespace qrn::fuzz
