/*
 * Gives profile code its disk access: stamps that describe one state of a file, whole-file reads,
 * and writes in two steps. A writer first calls LockForWriting, then Replace while it still holds
 * the returned object, because Replace takes no lock itself. Status and Read take none either: a
 * replacement is renamed into place whole.
 */
#include "platform/core/DiskProfileFiles.h"

#include "platform/core/FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ProfileFileStamp StampOf(const struct stat& st)
{
    ProfileFileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.changedSeconds = st.st_ctim.tv_sec;
    stamp.changedNanoseconds = st.st_ctim.tv_nsec;
    return stamp;
}

// The advisory lock of one settings file, on a lock file beside it.
class FileLock final : public ProfileFiles::WriteLock {
public:
    explicit FileLock(int fd) : m_fd(fd) {}
    ~FileLock() override { ::close(m_fd); } // releases the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

} // namespace

DiskProfileFiles& DiskProfileFiles::Instance()
{
    static DiskProfileFiles files;
    return files;
}

bool DiskProfileFiles::Status(const std::string& path, ProfileFileStamp& stamp)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    stamp = StampOf(st);
    return true;
}

bool DiskProfileFiles::Read(const std::string& path, std::string& text, ProfileFileStamp& stamp)
{
    // The text and its stamp both come from one open file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0;
    // Opening a folder for reading succeeds, so the kind is checked here; anything but a regular
    // file is reported as EISDIR.
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        errno = EISDIR;
    }
    if (ok) {
        // Taken before the bytes are read, so the stamp is never newer than the text.
        stamp = StampOf(st);
        text.clear();
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Zero is the end of the file; after an error the part read so far stays in text.
                ok = n == 0;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Closing may change errno, which holds the cause of a failure.
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return ok;
}

std::unique_ptr<ProfileFiles::WriteLock> DiskProfileFiles::LockForWriting(const std::string& path)
{
    const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // Waits until the lock is free. flock ties it to this opening of the file, so a thread that
    // asks again for the same path while it holds the lock waits for itself.
    int rc;
    do
        rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return nullptr;
    }
    auto lock = std::make_unique<FileLock>(fd);
    // Every writer of the file holds its lock: temporary files of its name
    // are those of writes that were killed.
    qrn::RemoveLeftoversOf(path, qrn::LeftoverKind::Saves);
    return lock;
}

bool DiskProfileFiles::Replace(const std::string& path, const std::string& text, std::string& error)
{
    return qrn::WriteFileAtomically(path, text.data(), text.size(), error);
}
