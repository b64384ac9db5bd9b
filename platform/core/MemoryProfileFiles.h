// Settings files held in memory, for the fuzz targets and tests: the profile
// functions read, edit and cache them exactly as files on disk, with no call
// to the file system. Each replacement gives the file a new stamp.
//
//   MemoryProfileFiles files;
//   UseProfileFiles(&files);
//   files.Put("/data/x.ini", "[S]\nk=v\n");
//   ReadProfileString("/data/x.ini", "S", "k", value);   // "v"
//   UseProfileFiles(nullptr);                            // back to the disk
#pragma once

#include "platform/core/ProfileFiles.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class MemoryProfileFiles final : public ProfileFiles {
public:
    // Sets the file's bytes (making it when absent), as another writer would.
    void Put(const std::string& path, std::string text);
    // The file's bytes; nothing when there is no such file.
    std::optional<std::string> Get(const std::string& path) const;
    void Remove(const std::string& path);

    bool Status(const std::string& path, ProfileFileStamp& stamp) override;
    bool Read(const std::string& path, std::string& text, ProfileFileStamp& stamp) override;
    std::unique_ptr<WriteLock> LockForWriting(const std::string& path) override;
    bool Replace(const std::string& path, const std::string& text, std::string& error) override;

private:
    struct File {
        std::string text;
        std::uint64_t id = 0;       // the file's own number, as an inode
        std::uint64_t version = 0;  // counts up with every change of any file
    };

    void Store(const std::string& path, std::string text);
    static ProfileFileStamp StampOf(const File& file);

    mutable std::mutex m_mutex;
    std::recursive_mutex m_writeMutex;  // the writers' lock
    std::unordered_map<std::string, File> m_files;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_version = 0;
};
