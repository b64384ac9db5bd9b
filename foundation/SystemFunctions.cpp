/*
 * Opens addresses and documents for the user, finds and formats version numbers, reads default
 * registry values and hands a text over in pieces. OpenUrlInBrowser tries the URL service first;
 * only when that fails for an http or https address does it look up the registered browser command
 * through ReadDefaultValue, turn it into arguments and start it without a shell.
 * GetVersionInfoOfFile scans a file for the tagged text that this code also embeds in its own
 * program, while GetMyVersionInfo takes compiled-in numbers; both give the same packed form.
 * Nothing is remembered between calls: StreamTextCallback keeps its progress in the caller's
 * string.
 */
#include "foundation/SystemFunctions.h"

#include "foundation/Log.h"
#include "foundation/ProgramVersion.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "platform/framework/UserRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// The product version as it stands in the executable's bytes, where
// GetVersionInfoOfFile finds it.
extern "C" {
// The used attribute makes the compiler keep the array although no code here refers to it. The
// closing ";" is part of the format: ParseVersionText accepts the fourth number only when a ";"
// follows it.
__attribute__((used)) const char qrn_product_version_marker[] =
    QRN_PRODUCT_VERSION_TAG QRN_PRODUCT_VERSION_TEXT ";";
}

namespace {

constexpr int kShellSuccess = 42;   // above 32: the desktop took the URL
constexpr int kShellNoHandler = 31; // no application could open it
constexpr int kStartSuccess = 33;   // above 31: the browser was started


// Parses "a.b.c.d;" at text; false when the text has another form.
bool ParseVersionText(const char* text, const char* end, DWORD& packed)
{
    unsigned parts[4] = {0, 0, 0, 0};
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (p >= end || *p < '0' || *p > '9') {
            return false;
        }
        unsigned value = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            // Testing after each digit stops a long run of digits before value can overflow. Parts
            // from 256 to 65535 still pass here and carry into the next byte when packed.
            if (value > 0xFFFF) {
                return false;
            }
            ++p;
        }
        parts[i] = value;
        const char expected = i < 3 ? '.' : ';';
        if (p >= end || *p != expected) {
            return false;
        }
        ++p;
    }
    packed = PackVersionParts(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

// NoMarker and Unreadable both end as version 0 in GetVersionInfoOfFile; they differ only in the
// line that is logged.
enum class VersionSearch { Found, NoMarker, Unreadable };

// Looks for the version tag followed by a well-formed version in the file.
VersionSearch FindVersionMarker(const std::string& path, DWORD& packed)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return VersionSearch::Unreadable;
    }
    const std::string tag = QRN_PRODUCT_VERSION_TAG;
    constexpr size_t kChunk = 1 << 20;
    constexpr size_t kTail = 64;  // enough for the tag and a version behind it
    std::string window;
    std::vector<char> chunk(kChunk);
    bool anyRead = false;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got <= 0) {
            break;
        }
        anyRead = true;
        // New bytes go behind the tail kept from the previous chunk, so a tag or version split
        // across the chunk border becomes whole again.
        window.append(chunk.data(), static_cast<size_t>(got));
        // A tag without a well-formed version behind it does not end the search; it goes on one
        // byte further. A version cut off by the end of the window fails here too and is tried
        // again once the next chunk is appended.
        for (size_t at = window.find(tag); at != std::string::npos; at = window.find(tag, at + 1)) {
            const char* start = window.data() + at + tag.size();
            if (ParseVersionText(start, window.data() + window.size(), packed)) {
                return VersionSearch::Found;
            }
        }
        // Dropping all but the tail keeps memory near one chunk whatever the file's size. kTail
        // must stay at least as long as the tag plus the longest version text, or a match across a
        // border is lost.
        if (window.size() > kTail) {
            window.erase(0, window.size() - kTail);
        }
    }
    // The short read at the end of a file also sets the fail state, so only bad() or a stop
    // without data and without end of file counts as unreadable. An empty file therefore gives
    // NoMarker.
    if (in.bad() || (!anyRead && !in.eof())) {
        return VersionSearch::Unreadable;
    }
    return VersionSearch::NoMarker;
}

bool ExecutablePath(std::string& path)
{
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminating zero, so the path is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return false;
    }
    path.assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

// Starts a program with its arguments, no shell between. True when started.
bool StartProgram(const std::vector<std::string>& args)
{
    if (args.empty() || args[0].empty()) {
        return false;
    }
    // argv only borrows the strings' buffers, so args must stay unchanged until the spawn call has
    // returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting -1, hence the test against 0. A
    // program name without a slash is looked up in PATH.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // Some desktops keep the opener running while the browser is open: reap it
    // in the background so the caller never waits and no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// A document the program chose: an absolute path without control characters.
bool IsProgramFile(const std::string& path)
{
    // The characters are compared as unsigned char so that UTF-8 bytes from 0x80 up are not taken
    // for negative values below 0x20, which would refuse paths with accented letters.
    return !path.empty() && path.front() == '/' &&
           std::none_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// An address a browser's command line may be given: http or https only.
bool IsWebAddress(const std::string& url)
{
    if (!IsOpenableUrl(url))
        return false;
    // IsOpenableUrl admits more schemes than a browser command may receive, so the scheme is
    // compared again here, in either letter case.
    const std::string scheme = url.substr(0, url.find(':'));
    return strcasecmp(scheme.c_str(), "http") == 0 || strcasecmp(scheme.c_str(), "https") == 0;
}

// Web addresses go to the browser, documents the program chose to their
// program; anything else is refused.
bool OpenWithService(const std::string& url)
{
    IUrlOpener& opener = Services::Urls();
    // An openable address that the service turns down returns false at once and is not tried as a
    // file; OpenUrlInBrowser then decides about the registered browser.
    if (IsOpenableUrl(url))
        return opener.OpenUrl(url);
    return IsProgramFile(url) && opener.OpenFile(url);
}

// Maps the root to a key in the user's registry: ".htm" under HKEY_CLASSES_ROOT becomes
// "Software\Classes\.htm". Any root other than the two handled here counts as not found.
bool ReadDefaultValue(HKEY root, const std::string& subKey, std::string& value)
{
    std::string key;
    if (root == HKEY_CURRENT_USER) {
        key = subKey;
    } else if (root == HKEY_CLASSES_ROOT) {
        key = "Software\\Classes\\" + subKey;
    } else {
        return false;
    }
    return Services::Registry().ReadString(key, UserRegistry::kDefaultValue, value);
}

// Splits a command line into arguments: blanks separate them, double quotes
// group, a backslash before a quote keeps the quote.
std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> args;
    std::string current;
    // inArg records that an argument has begun even if it has no characters yet, so a pair of
    // quotes with nothing between them yields an empty argument instead of vanishing.
    bool inQuotes = false, inArg = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // This test must come before the plain quote test, or the escaped quote would toggle
        // grouping. A backslash before any other character is kept as it is.
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            current += '"';
            inArg = true;
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inArg) {
                args.push_back(current);
                current.clear();
                inArg = false;
            }
        } else {
            current += c;
            inArg = true;
        }
    }
    // The last argument has no blank behind it and is added here; an unclosed quote simply runs to
    // the end of the line.
    if (inArg) {
        args.push_back(current);
    }
    return args;
}

} // namespace

DWORD PackVersionParts(unsigned major, unsigned minor, unsigned build, unsigned revision)
{
    return static_cast<DWORD>((major << 24) + (minor << 16) + (build << 8) + revision);
}

DWORD GetVersionInfoOfFile(const std::string& path)
{
    DWORD packed = 0;
    switch (FindVersionMarker(path, packed)) {
    case VersionSearch::Found:
        if (packed == 0) {
            QRN_LOG_ERROR("No Version Information available for %s\n", path.c_str());
        }
        return packed;
    case VersionSearch::Unreadable:
        QRN_LOG_ERROR("ERROR when querying Version Information for %s\n", path.c_str());
        return 0;
    case VersionSearch::NoMarker:
    default:
        QRN_LOG_ERROR("GetMyVersionInfo():  No Version Information available for %s\n", path.c_str());
        return 0;
    }
}

DWORD GetMyVersionInfo()
{
    std::string path;
    if (!ExecutablePath(path)) {
        QRN_LOG_ERROR("GetMyVersionInfo(): Unable to detect module name\n");
        return 0;
    }
    // The numbers come from the program's constants, not from a scan of its file; the path lookup
    // only decides whether 0 is returned instead.
    return PackVersionParts(kProgramVersionMajor, kProgramVersionMinor, kProgramVersionBuild,
                            kProgramVersionRevision);
}

void SplitDwordBytes(DWORD value, BYTE& b1, BYTE& b2, BYTE& b3, BYTE& b4)
{
    b1 = static_cast<BYTE>(value >> 24);
    b2 = static_cast<BYTE>(value >> 16);
    b3 = static_cast<BYTE>(value >> 8);
    b4 = static_cast<BYTE>(value);
}

std::string FormatVersionNumber(DWORD packed)
{
    BYTE b1, b2, b3, b4;
    SplitDwordBytes(packed, b1, b2, b3, b4);
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{b1}, unsigned{b2}, unsigned{b3}, unsigned{b4});
    return text;
}

std::string GetMyVersionString()
{
    return FormatVersionNumber(GetMyVersionInfo());
}

std::vector<std::string> BrowserCommandArguments(const std::string& commandLine, const std::string& url)
{
    // The quoted placeholder is searched first because cutting at the bare one would leave its
    // opening quote behind, and SplitCommandLine would turn that into an extra empty argument.
    // Text after the placeholder is dropped; without a placeholder the whole line is used.
    size_t cut = commandLine.find("\"%1\"");
    if (cut == std::string::npos) {
        cut = commandLine.find("%1");
    }
    std::vector<std::string> args = SplitCommandLine(commandLine.substr(0, cut));
    args.push_back(url);
    return args;
}

int OpenUrlInBrowser(const std::string& url, int /*showMode*/)
{
    if (url.empty()) {
        return kShellNoHandler;
    }
    if (OpenWithService(url)) {
        return kShellSuccess;
    }
    if (!IsWebAddress(url)) {
        return kShellNoHandler;
    }
    // The browser registered for web pages, started directly.
    std::string pageClass, command;
    // The lookup takes two steps: the default value of ".htm" names a class, and that class's
    // shell\open\command key holds the command line.
    if (!ReadDefaultValue(HKEY_CLASSES_ROOT, ".htm", pageClass) || pageClass.empty()) {
        return kShellNoHandler;
    }
    if (!ReadDefaultValue(HKEY_CLASSES_ROOT, pageClass + "\\shell\\open\\command", command) || command.empty()) {
        return kShellNoHandler;
    }
    // A browser that could not be started gives 0, distinct from the 31 for an address nobody
    // handles.
    return StartProgram(BrowserCommandArguments(command, url)) ? kStartSuccess : 0;
}

int ReadRegistryDefaultValue(HKEY root, const std::string& subKey, char* output, int outputSize)
{
    std::string value;
    if (!ReadDefaultValue(root, subKey, value)) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (output && outputSize > 0) {
        // One byte is reserved for the terminator: "htmlfile" with outputSize 4 arrives as "htm",
        // and the result is still ERROR_SUCCESS. A null output or a size of 0 turns the call into
        // a mere test for existence.
        const size_t n = std::min(value.size(), static_cast<size_t>(outputSize - 1));
        std::memcpy(output, value.data(), n);
        output[n] = '\0';
    }
    return ERROR_SUCCESS;
}

BOOL IsRunningAsAdmin()
{
    // The effective user id counts, so a program running set-user-ID root is reported as
    // administrator too.
    return ::geteuid() == 0 ? TRUE : FALSE;
}

DWORD StreamTextCallback(std::uintptr_t cookie, BYTE* buffer, LONG requested, LONG* delivered)
{
    auto* text = reinterpret_cast<std::string*>(cookie);
    LONG count = 0;
    if (text && buffer && requested > 0) {
        // The minimum is taken as size_t before narrowing, so a text longer than LONG can hold is
        // still cut to requested. Ten characters asked for in fours arrive as 4, 4, 2 and then 0.
        count = static_cast<LONG>(std::min(text->size(), static_cast<size_t>(requested)));
        std::memcpy(buffer, text->data(), static_cast<size_t>(count));
        text->erase(0, static_cast<size_t>(count));
    }
    if (delivered) {
        *delivered = count;
    }
    return 0;
}
