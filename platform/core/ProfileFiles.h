// Where the profile functions (ProfileIni.h) keep their files: the calls they
// make on a file, so that the same reading and editing code can work on the
// disk (DiskProfileFiles, the program's) or on files held in memory
// (MemoryProfileFiles, for the fuzz targets and tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// What identifies one version of a file: any change gives another stamp.
struct ProfileFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const ProfileFileStamp&) const = default;
};

class ProfileFiles {
public:
    // Held while one write reads, edits and replaces a file.
    class WriteLock {
    public:
        virtual ~WriteLock() = default;
    };

    virtual ~ProfileFiles() = default;

    // The stamp of the file at `path`; false with errno set (ENOENT when
    // there is no such file).
    virtual bool Status(const std::string& path, ProfileFileStamp& stamp) = 0;

    // The whole text of the file and the stamp of the version read; false
    // with errno set.
    virtual bool Read(const std::string& path, std::string& text, ProfileFileStamp& stamp) = 0;

    // Takes the lock every writer of the file takes, and clears what writes
    // that were killed midway left behind; null when the lock cannot be had.
    virtual std::unique_ptr<WriteLock> LockForWriting(const std::string& path) = 0;

    // Replaces the file with `text`, whole or not at all; false with a
    // message in `error` (the file as it was).
    virtual bool Replace(const std::string& path, const std::string& text, std::string& error) = 0;
};
