// Shared pieces of the fuzz targets: a private data folder for settings the
// readers consult, and a check that stops the run with a message when a
// property does not hold.
#pragma once

#include "foundation/DataFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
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
