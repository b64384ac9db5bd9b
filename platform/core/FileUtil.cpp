/*
 * Reads files whole, replaces them through a temporary file, and clears away temporary files that
 * killed writes left behind. The parts are tied together by the temporary name:
 * WriteFileAtomically adds ".tmp" and six characters to the path, and both cleaners look for that
 * ending, so the two sides must change together. Failures in reading and writing are put into
 * words from errno, which is why messages are built before any cleanup call that could change it.
 */
#include "platform/core/FileUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrn {
namespace {

// Reads errno as it stands, so call it straight after the call that failed.
std::string ErrnoText(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

template <typename Container>
bool ReadInto(const std::string& path, Container& bytes, std::string& error, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open", path);
        return false;
    }
    // Filled apart from the caller's container, which keeps its old content if the read fails.
    Container result;
    struct stat st{};
    const auto tooLarge = [&] {
        error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    };
    // The size only allows an early refusal and a reservation. A file may report zero and still
    // have content, or grow while it is read, so the loop below checks the limit again.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
            return tooLarge();
        result.reserve(static_cast<std::size_t>(st.st_size));
    }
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
        // The result never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 100
        // and 90 bytes held, a block of 20 is more than the 10 left and is refused.
        if (static_cast<std::size_t>(n) > maxBytes - result.size())
            return tooLarge();
        result.insert(result.end(), buffer, buffer + n);
    }
    ::close(fd);
    bytes = std::move(result);
    return true;
}

constexpr const char* kTemporaryMark = ".tmp";
constexpr const char* kPartMark = ".part-";
constexpr std::size_t kTemporaryLetters = 6;

// One write may take only part of the data: if 4096 of 10000 bytes go out, the next call offers
// the remaining 5904. A write of zero bytes counts as failure, or the loop might never end.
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

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::size_t maxBytes)
{
    return ReadInto(path, bytes, error, maxBytes);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, std::size_t maxBytes)
{
    return ReadInto(path, bytes, error, maxBytes);
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error)
{
    // Beside the target, because rename cannot cross file systems. mkostemp overwrites the six X
    // in place, so temp then holds the real name.
    std::string temp = path + ".tmpXXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot create a temporary file for", path);
        return false;
    }
    struct stat st{};
    // The temporary file starts with owner-only rights; without this an existing file would lose
    // its permission bits when replaced.
    const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete content. The chain stops at the first failure, so errno is that of the step that
    // failed.
    const bool ok = WriteAll(fd, data, size) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int savedErrno = errno;
    // The close stands first so that it runs in either case. It can itself report a failed write,
    // and then its own errno is used; otherwise the earlier one is restored.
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
    if (!SyncFolderOf(path)) {
        error = ErrnoText("cannot flush the folder of", path);
        return false;
    }
    return true;
}

bool SyncFolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0                ? std::string("/")
                                                           : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Flushing a file does not flush its folder entry; a rename lasts through a power cut once the
    // folder is flushed too.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool IsLeftoverTemporaryName(std::string_view name)
{
    for (std::string_view mark : {std::string_view(kTemporaryMark), std::string_view(kPartMark)}) {
        // At least one character must precede the mark: "a.tmpQ1w2E3" has 11, more than 4 + 6, and
        // its mark is found at 11 - 6 - 4 = 1. A bare ".tmpQ1w2E3" is passed over.
        if (name.size() <= mark.size() + kTemporaryLetters)
            continue;
        const std::size_t at = name.size() - kTemporaryLetters - mark.size();
        if (name.substr(at, mark.size()) != mark)
            continue;
        const std::string_view letters = name.substr(name.size() - kTemporaryLetters);
        if (std::all_of(letters.begin(), letters.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
            return true;
    }
    return false;
}

int RemoveLeftoverTemporaryFiles(const std::string& folder, int depth)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st{};
        // lstat describes a link itself, so a link is neither a folder to enter nor a regular file
        // to remove.
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            folders.push_back(path);
        } else if (S_ISREG(st.st_mode) && IsLeftoverTemporaryName(name) && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    // Subfolders are visited after the listing is closed, so the recursion holds one folder open
    // at a time. With depth 2, the folder, its children and its grandchildren are covered.
    if (depth > 0) {
        for (const std::string& sub : folders)
            removed += RemoveLeftoverTemporaryFiles(sub, depth - 1);
    }
    return removed;
}

namespace {

// ".tmp" (or, for downloads too, ".part-") and six letters or digits, and
// nothing else.
bool IsLeftoverSuffix(std::string_view rest, LeftoverKind kind)
{
    for (std::string_view mark : {std::string_view(kTemporaryMark), std::string_view(kPartMark)}) {
        if (mark == kPartMark && kind == LeftoverKind::Saves)
            continue;
        // The length must match exactly: beside "a.ini", the file "a.ini.bak.tmpQ1w2E3" leaves
        // ".bak.tmpQ1w2E3", which belongs to "a.ini.bak" and stays.
        if (rest.size() != mark.size() + kTemporaryLetters || rest.substr(0, mark.size()) != mark)
            continue;
        const std::string_view letters = rest.substr(mark.size());
        if (std::all_of(letters.begin(), letters.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
            return true;
    }
    return false;
}

} // namespace

int RemoveLeftoversOf(const std::string& path, LeftoverKind kind)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash names no file, and an empty base would be a prefix of every entry.
    if (base.empty())
        return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0 ||
            !IsLeftoverSuffix(std::string_view(name).substr(base.size()), kind))
            continue;
        const std::string leftover = (folder == "/" ? "" : folder) + "/" + name;
        struct stat st{};
        // Counted only when really removed; a folder or link with such a name is left alone.
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(leftover.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace qrn
