/*
 * Keeps files as strings in a map and answers the profile interface from it. Changes of text go
 * through Store, which raises the version that StampOf reports as the modification time, so a
 * reader comparing stamps sees them. One mutex guards the map during a single call; the separate
 * write mutex stays with the caller across calls.
 */
#include "platform/core/MemoryProfileFiles.h"

#include <cerrno>

namespace {

// Holds the writers' mutex for as long as the object lives; the mutex is recursive, so one thread
// may nest these locks.
class MemoryLock final : public ProfileFiles::WriteLock {
public:
    explicit MemoryLock(std::recursive_mutex& mutex) : m_lock(mutex) {}

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

} // namespace

void MemoryProfileFiles::Put(const std::string& path, std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Store(path, std::move(text));
}

std::optional<std::string> MemoryProfileFiles::Get(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end())
        return std::nullopt;
    return found->second.text;
}

void MemoryProfileFiles::Remove(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files.erase(path);
}

bool MemoryProfileFiles::Status(const std::string& path, ProfileFileStamp& stamp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end()) {
        // A missing file is reported through errno, as a system call would report it.
        errno = ENOENT;
        return false;
    }
    stamp = StampOf(found->second);
    return true;
}

bool MemoryProfileFiles::Read(const std::string& path, std::string& text, ProfileFileStamp& stamp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end()) {
        errno = ENOENT;
        return false;
    }
    text = found->second.text;
    stamp = StampOf(found->second);
    return true;
}

std::unique_ptr<ProfileFiles::WriteLock> MemoryProfileFiles::LockForWriting(const std::string&)
{
    return std::make_unique<MemoryLock>(m_writeMutex);
}

bool MemoryProfileFiles::Replace(const std::string& path, const std::string& text, std::string&)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Store(path, text);
    return true;
}

void MemoryProfileFiles::Store(const std::string& path, std::string text)
{
    // An absent file is made here with id 0, which marks it as new; a file removed and stored
    // again gets a new id.
    File& file = m_files[path];
    if (file.id == 0)
        file.id = m_nextId++;
    file.text = std::move(text);
    file.version = ++m_version;
}

ProfileFileStamp MemoryProfileFiles::StampOf(const File& file)
{
    ProfileFileStamp stamp;
    stamp.inode = file.id;
    stamp.size = static_cast<std::int64_t>(file.text.size());
    stamp.modifiedSeconds = static_cast<std::int64_t>(file.version);
    return stamp;
}
