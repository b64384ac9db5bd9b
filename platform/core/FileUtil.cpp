#include "platform/core/FileUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrn {
namespace {

std::string ErrnoText(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

template <typename Container>
bool ReadInto(const std::string& path, Container& bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open", path);
        return false;
    }
    Container result;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        result.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = ErrnoText("cannot read", path);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        result.insert(result.end(), buffer, buffer + n);
    }
    ::close(fd);
    bytes = std::move(result);
    return true;
}

// The process's file-creation mask, read without changing it (umask() would
// race with other threads creating files).
mode_t ProcessUmask()
{
    static const mode_t mask = [] {
        mode_t value = 022;
        if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                unsigned int m = 0;
                if (std::sscanf(line, "Umask: %o", &m) == 1) {
                    value = static_cast<mode_t>(m);
                    break;
                }
            }
            std::fclose(f);
        }
        return value;
    }();
    return mask;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    return ReadInto(path, bytes, error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    return ReadInto(path, bytes, error);
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error)
{
    std::string temp = path + ".tmpXXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot create a temporary file for", path);
        return false;
    }
    struct stat st{};
    mode_t mode = 0644;
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else
        mode = 0666 & ~ProcessUmask();
    const bool ok = WriteAll(fd, data, size) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int savedErrno = errno;
    if (::close(fd) != 0 || !ok) {
        errno = ok ? errno : savedErrno;
        error = ErrnoText("cannot write", path);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace", path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace qrn
