// The three optional log files (debug, error, trade) in the data folder, the
// one lock that serialises every log write, and the logging macros.
//
// A log line: "ERROR 1765432100 Chart.cpp 1556: message\n" — the level word,
// the time in whole seconds since 1970, the source file's base name, the line
// number, ": " and the message. An error line is copied to the debug log when
// that log is open. One message is one line: a line break that ends it is
// dropped, and every other control character but the tab is written escaped
// ("\n", "\r", "\x1B").
#pragma once

#include "platform/core/CriticalSection.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Debug = 0, Error = 1, Trade = 2 };

// The process-wide log lock, created on the first call and never destroyed.
CCriticalSection* GetLogLock();
// True once GetLogLock has created the lock.
bool IsLogLockCreated();

// The application's three log streams and their enabled flags.
class LogStreams {
public:
    static LogStreams& Instance();

    // Opens the logs the command-line switches ask for, in folder: "/logdebug"
    // (logdebug.txt), "/logerror" (logerror.txt), "/logtrade" (logtrade.txt);
    // "/copyupdate" opens the debug and error logs. A switch counts only as a
    // whole argument. argv[0] is skipped.
    void OpenFromCommandLine(const std::vector<std::string>& args, const std::string& folder);
    void OpenFromCommandLine(int argc, const char* const* argv, const std::string& folder);

    // Opens one stream for appending on path and writes its banner line.
    // False when the file cannot be opened (the stream stays off).
    bool Open(LogLevel level, const std::string& path);
    void Close(LogLevel level);
    void CloseAll();

    bool IsEnabled(LogLevel level) const { return m_fd[Index(level)].load(std::memory_order_acquire) >= 0; }

    // Writes one line (and the debug copy of an error line) under the log lock.
    // Does nothing, and takes no lock, when the stream is off.
    void Write(LogLevel level, const char* sourceFile, int line, std::string_view message);
    // The same with a printf-style message.
    void WriteF(LogLevel level, const char* sourceFile, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    // The line as it is written (exposed for tests).
    static std::string FormatLine(LogLevel level, long long seconds, const char* sourceFile, int line,
                                  std::string_view message);

private:
    LogStreams();
    static int Index(LogLevel level) { return static_cast<int>(level); }
    void WriteLocked(LogLevel level, const char* sourceFile, int line, std::string_view message);

    std::atomic<int> m_fd[3];
};

// Base name of a source path (everything after the last slash or backslash).
const char* LogSourceBaseName(const char* path);

#define QRN_LOG_AT(level, ...)                                                          \
    do {                                                                                \
        if (LogStreams::Instance().IsEnabled(level)) {                                  \
            LogStreams::Instance().WriteF(level, __FILE__, __LINE__, __VA_ARGS__);       \
        }                                                                               \
    } while (0)

// printf-style logging: QRN_LOG_ERROR("Cache Error! [ %s ]\n", path.c_str());
#define QRN_LOG_DEBUG(...) QRN_LOG_AT(LogLevel::Debug, __VA_ARGS__)
#define QRN_LOG_ERROR(...) QRN_LOG_AT(LogLevel::Error, __VA_ARGS__)
#define QRN_LOG_TRADE(...) QRN_LOG_AT(LogLevel::Trade, __VA_ARGS__)
