// Shared pieces of the fuzz targets: a private data folder for settings the
// readers consult, and a check that stops the run with a message when a
// property does not hold.
#pragma once

#include "foundation/DataFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace qrn::fuzz {

// Points the data folder at a fresh temporary folder once per process (in
// memory where the system offers it: targets that save do so every run).
inline void UsePrivateDataFolder()
{
    static const std::string folder = [] {
        char memory[] = "/dev/shm/qrn-fuzz-XXXXXX";
        if (const char* made = ::mkdtemp(memory))
            return std::string(made);
        char pattern[] = "/tmp/qrn-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    SetDataFolderOverride(folder + "/data");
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
