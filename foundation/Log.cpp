/*
 * Turns messages into single log lines and appends them to up to three files, one slot per level.
 * A slot holds a file descriptor or -1, so one atomic number is both the handle and the on/off
 * flag that callers test without a lock. Opening, closing and writing take the process-wide lock,
 * and a write fetches the descriptor again under it.
 */
#include "foundation/Log.h"

#include "platform/core/ClassicNumbers.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace {

// A second copy of the pointer GetLogLock returns, so that IsLogLockCreated can look without
// creating the lock.
std::atomic<CCriticalSection*> g_logLock{nullptr};

// This table and the two below are indexed by the LogLevel value, so all three must keep its
// order.
const char* const kLevelWords[3] = {"DEBUG ", "ERROR ", "TRADE "};
const char* const kBanners[3] = {
    "================== DEBUG ==================",
    "================== ERROR ==================",
    "================== TRADE ==================",
};
const char* const kFileNames[3] = {"logdebug.txt", "logerror.txt", "logtrade.txt"};

// Writes all of text to fd in as few calls as the system allows; a line goes
// out in one append so lines of other processes never cut into it.
void WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // An interrupted call wrote nothing, so the same bytes are tried again; any other
            // error drops the rest of the text.
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A short write resumes where it stopped: if 60 of 100 bytes went out, the next call
        // starts at byte 60 with 40 left.
        p += n;
        left -= static_cast<size_t>(n);
    }
}

bool IsSwitch(const std::string& arg, const char* name)
{
    return strcasecmp(arg.c_str(), name) == 0;
}

std::string JoinPath(const std::string& folder, const char* name)
{
    if (folder.empty() || folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// Appends a message with its control characters spelled out, so a text from
// a file (a symbol holding a line break) can never start a line of its own:
// "\n", "\r" and "\xNN"; tabs stay as they are.
void AppendEscaped(std::string& text, std::string_view message)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : message) {
        // A plain char may be signed, and a byte such as 0xC3 would then be negative and count as
        // a control character. As unsigned, the bytes of UTF-8 text pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            text += ch;
        } else if (c == '\t') {
            text += '\t';
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else {
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0x0F];
        }
    }
}

long long NowSeconds()
{
    return static_cast<long long>(std::time(nullptr));
}

} // namespace

CCriticalSection* GetLogLock()
{
    // A function-local static is created exactly once, even when two threads
    // ask at the same moment; it is never destroyed.
    static CCriticalSection* lock = [] {
        auto* created = new CCriticalSection;
        g_logLock.store(created, std::memory_order_release);
        return created;
    }();
    return lock;
}

bool IsLogLockCreated()
{
    return g_logLock.load(std::memory_order_acquire) != nullptr;
}

const char* LogSourceBaseName(const char* path)
{
    if (!path) {
        return "";
    }
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') {
            base = p + 1;
        }
    }
    return base;
}

LogStreams& LogStreams::Instance()
{
    // Never deleted, so code that logs while static objects are destroyed at exit still finds the
    // streams.
    static LogStreams* streams = new LogStreams;
    return *streams;
}

LogStreams::LogStreams()
{
    for (auto& fd : m_fd) {
        fd.store(-1);
    }
}

void LogStreams::OpenFromCommandLine(const std::vector<std::string>& args, const std::string& folder)
{
    // The switches are gathered before anything is opened, so a log asked for twice, as by
    // "/logdebug" with "/copyupdate", is opened once and gets one banner.
    bool wantDebug = false, wantError = false, wantTrade = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsSwitch(arg, "/logdebug")) {
            wantDebug = true;
        } else if (IsSwitch(arg, "/logerror")) {
            wantError = true;
        } else if (IsSwitch(arg, "/logtrade")) {
            wantTrade = true;
        } else if (IsSwitch(arg, "/copyupdate")) {
            wantDebug = true;
            wantError = true;
        }
    }
    if (wantDebug) {
        Open(LogLevel::Debug, JoinPath(folder, kFileNames[0]));
    }
    if (wantError) {
        Open(LogLevel::Error, JoinPath(folder, kFileNames[1]));
    }
    if (wantTrade) {
        Open(LogLevel::Trade, JoinPath(folder, kFileNames[2]));
    }
}

void LogStreams::OpenFromCommandLine(int argc, const char* const* argv, const std::string& folder)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc && argv; ++i) {
        args.emplace_back(argv[i] ? argv[i] : "");
    }
    OpenFromCommandLine(args, folder);
}

bool LogStreams::Open(LogLevel level, const std::string& path)
{
    // Never follow a link planted under the log's name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Failure returns before the slot is touched, so a stream that was already open keeps its old
    // file.
    if (fd < 0) {
        return false;
    }
    {
        CSingleLock lock(GetLogLock(), TRUE);
        // The slot reads -1 before the old descriptor is closed, so IsEnabled does not report a
        // stream whose number is already gone.
        const int old = m_fd[Index(level)].exchange(-1);
        if (old >= 0) {
            ::close(old);
        }
        // The banner goes out before the descriptor is published and while the lock is held, so it
        // precedes every message written through the new descriptor.
        WriteAll(fd, FormatLine(level, NowSeconds(), __FILE__, __LINE__, kBanners[Index(level)]));
        m_fd[Index(level)].store(fd, std::memory_order_release);
    }
    return true;
}

void LogStreams::Close(LogLevel level)
{
    if (!IsEnabled(level)) {
        return;
    }
    CSingleLock lock(GetLogLock(), TRUE);
    // The test above ran without the lock, so another thread may have closed the stream since. The
    // exchange hands the descriptor to one caller only, and it is closed once.
    const int old = m_fd[Index(level)].exchange(-1);
    if (old >= 0) {
        ::close(old);
    }
}

void LogStreams::CloseAll()
{
    Close(LogLevel::Debug);
    Close(LogLevel::Error);
    Close(LogLevel::Trade);
}

std::string LogStreams::FormatLine(LogLevel level, long long seconds, const char* sourceFile, int line,
                                   std::string_view message)
{
    char head[64];
    qrn::ClassicSnprintf(head, sizeof head, "%lld ", seconds);
    std::string text = kLevelWords[Index(level)];
    text += head;
    text += LogSourceBaseName(sourceFile);
    qrn::ClassicSnprintf(head, sizeof head, " %d: ", line);
    text += head;
    // Only one line feed is dropped: "done\r\n" keeps its carriage return, which is then written
    // escaped.
    if (!message.empty() && message.back() == '\n') {
        message.remove_suffix(1);
    }
    AppendEscaped(text, message);
    text += '\n';
    return text;
}

void LogStreams::Write(LogLevel level, const char* sourceFile, int line, std::string_view message)
{
    if (!IsEnabled(level)) {
        return;
    }
    WriteLocked(level, sourceFile, line, message);
}

void LogStreams::WriteF(LogLevel level, const char* sourceFile, int line, const char* format, ...)
{
    if (!IsEnabled(level)) {
        return;
    }
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // pass that formats.
    va_list copy;
    va_copy(copy, args);
    const int needed = qrn::ClassicVsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (needed > 0) {
        // One byte more than the text for the terminating zero, cut off again afterwards: "42"
        // needs 2, is formatted into 3 and ends with size 2.
        message.resize(static_cast<size_t>(needed) + 1);
        qrn::ClassicVsnprintf(message.data(), message.size(), format, args);
        message.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    WriteLocked(level, sourceFile, line, message);
}

void LogStreams::WriteLocked(LogLevel level, const char* sourceFile, int line, std::string_view message)
{
    CSingleLock lock(GetLogLock(), TRUE);
    // Read again because the stream may have been closed or reopened since the caller's test. The
    // lock keeps this descriptor open until the line is written.
    const int fd = m_fd[Index(level)].load(std::memory_order_acquire);
    if (fd < 0) {
        return;
    }
    WriteAll(fd, FormatLine(level, NowSeconds(), sourceFile, line, message));
    // Reached only with the error log open; the debug log alone gets no copy. The copy keeps the
    // ERROR word but reads the clock again, so its time can be later.
    if (level == LogLevel::Error) {
        const int debugFd = m_fd[Index(LogLevel::Debug)].load(std::memory_order_acquire);
        if (debugFd >= 0) {
            WriteAll(debugFd, FormatLine(LogLevel::Error, NowSeconds(), sourceFile, line, message));
        }
    }
}
