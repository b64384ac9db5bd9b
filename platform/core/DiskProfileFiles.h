// The profile functions' files on disk: each write under an advisory lock on
// "<path>.lock" (the file itself is replaced by every write), replacing the
// file through a temporary file renamed over it.
#pragma once

#include "platform/core/ProfileFiles.h"

class DiskProfileFiles final : public ProfileFiles {
public:
    static DiskProfileFiles& Instance();

    bool Status(const std::string& path, ProfileFileStamp& stamp) override;
    bool Read(const std::string& path, std::string& text, ProfileFileStamp& stamp) override;
    std::unique_ptr<WriteLock> LockForWriting(const std::string& path) override;
    bool Replace(const std::string& path, const std::string& text, std::string& error) override;
};
