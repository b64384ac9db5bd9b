// A temporary data folder for a benchmark, so that no settings or caches of
// the user are read or written: set when made, removed when it goes.
#pragma once

#include "foundation/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qrn::bench {

class BenchDataFolder {
public:
    explicit BenchDataFolder(const std::string& name)
    {
        std::string pattern = "/tmp/qrn-" + name + "-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern.data()))
            path = dir;
        SetDataFolderOverride(path);
    }
    ~BenchDataFolder()
    {
        SetDataFolderOverride("");
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;

    std::string path;
};

} // namespace qrn::bench
