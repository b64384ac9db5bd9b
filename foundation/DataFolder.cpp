/*
 * Works out where the program's files live: the executable's folder, the user's special folders,
 * and the data folder with its settings file. The data folder comes from the first source that
 * answers: the override, QRN_DATA_FOLDER, the program's own folder on removable media, then the
 * user's data folder. The mode then picks which of two settings files is named inside it. The
 * override, the mode source and the removable test are shared by all threads under one mutex,
 * while a scoped mode belongs to its thread alone.
 */
#include "foundation/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits.h>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kDataFolderName = "QRN-KV";
constexpr const char* kStocksIniName = "QRNKV.INI";
constexpr const char* kForexIniName = "ZIVIR.INI";

// Guards the three variables below. Callbacks are copied out under the lock and called after it is
// released, so a callback may call the setters of this file without a deadlock.
std::mutex g_mutex;
std::function<int()> g_modeSource;
std::string g_dataFolderOverride;
std::function<bool(const std::string&)> g_removableQuery;

// Leaves exactly one slash at the seam: "/a//" and "/b" give "/a/b". An empty folder gives the
// name unchanged, which makes a relative path.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty()) {
        return name;
    }
    std::string joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined = folder;
    // Stopping at one character keeps the root folder: "/" and "x" give "/x".
    while (joined.size() > 1 && joined.back() == '/') {
        joined.pop_back();
    }
    size_t start = 0;
    while (start < name.size() && name[start] == '/') {
        ++start;
    }
    if (joined.back() != '/') {
        joined += '/';
    }
    joined.append(name, start);
    return joined;
}

// An absolute path from the environment, or "".
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') {
        return {};
    }
    return value;
}

std::string HomeFromUserDatabase()
{
    // getpwuid_r puts the entry's strings in this buffer and pw_dir points into it, so the path
    // must be copied into the returned string before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A user without an entry is reported as success with a null result, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_dir || result->pw_dir[0] != '/') {
        return {};
    }
    return result->pw_dir;
}

// A folder under the user's home, or below an XDG variable when that is set.
// source: 1 from the environment, 3 from the user database, 0 not found.
std::string XdgFolder(const char* variable, const char* underHome, int& source)
{
    if (variable) {
        std::string value = AbsoluteEnv(variable);
        if (!value.empty()) {
            source = 1;
            return value;
        }
    }
    // HOME is part of the environment too, so a folder below it counts as source 1; the user
    // database is asked only when HOME is unset or not absolute.
    std::string home = AbsoluteEnv("HOME");
    source = 1;
    if (home.empty()) {
        home = HomeFromUserDatabase();
        source = 3;
    }
    if (home.empty()) {
        source = 0;
        return {};
    }
    return Join(home, underHome);
}

std::string SpecialFolder(int folderId, int& source)
{
    switch (folderId) {
    case FOLDER_DESKTOP:
    case FOLDER_COMMON_DESKTOP:
        return XdgFolder("XDG_DESKTOP_DIR", "Desktop", source);
    case FOLDER_STARTUP:
    case FOLDER_COMMON_STARTUP: {
        std::string config = XdgFolder("XDG_CONFIG_HOME", ".config", source);
        // Without this test a missing home would give the relative path "autostart", as Join
        // returns the bare name for an empty folder.
        return source ? Join(config, "autostart") : std::string();
    }
    case FOLDER_START_MENU:
    case FOLDER_COMMON_START_MENU: {
        std::string data = XdgFolder("XDG_DATA_HOME", ".local/share", source);
        return source ? Join(data, "applications") : std::string();
    }
    case FOLDER_APPDATA:
    case FOLDER_COMMON_APPDATA:
        return XdgFolder("XDG_DATA_HOME", ".local/share", source);
    default: {
        // This branch cannot fail: it reports source 1 even when TMPDIR is unusable and "/tmp"
        // stands in.
        source = 1;
        std::string tmp = AbsoluteEnv("TMPDIR");
        return tmp.empty() ? std::string("/tmp") : tmp;
    }
    }
}

bool IsDirectory(const std::string& path)
{
    struct stat st{};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes path and any missing folder above it, each private to the user.
// Folders that exist are left as they are.
void MakeFolder(const std::string& path)
{
    if (path.empty() || IsDirectory(path)) {
        return;
    }
    const size_t slash = path.find_last_of('/');
    // A slash at position 0 means the parent is the root, which needs no making, and a name
    // without a slash has no parent here. Either one ends the recursion.
    if (slash != std::string::npos && slash > 0) {
        MakeFolder(path.substr(0, slash));
    }
    // Another thread or process may make it at the same moment; that is fine.
    ::mkdir(path.c_str(), 0700);
}

// The device of the file system that holds path.
bool DeviceOf(const std::string& path, unsigned& major, unsigned& minor)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    major = ::major(st.st_dev);
    minor = ::minor(st.st_dev);
    return true;
}

bool ReadFlagFile(const std::string& path)
{
    std::ifstream in(path);
    int flag = 0;
    // A file that is absent or does not start with a number counts as not set.
    return in && (in >> flag) && flag == 1;
}

bool IsRemovableDevice(unsigned major, unsigned minor)
{
    std::ostringstream dev;
    dev << "/sys/dev/block/" << major << ':' << minor;
    // The entry, such as "8:1", is a symbolic link to the device's own folder, so "/.." leads from
    // a partition to its disk and not back to the list of devices.
    const std::string base = dev.str();
    // A whole disk carries the flag itself; a partition's disk is its parent.
    return ReadFlagFile(base + "/removable") || ReadFlagFile(base + "/../removable");
}

// Whether the program lies on removable media does not change while it runs.
bool ProgramIsOnRemovableDrive(const std::string& programFolder)
{
    std::function<bool(const std::string&)> query;
    {
        std::lock_guard lock(g_mutex);
        query = g_removableQuery;
    }
    // Asked before the cached answer below, so a query set late, or removed again, takes effect at
    // the next call.
    if (query) {
        return query(programFolder);
    }
    // Worked out once from the first folder passed in. That holds because the caller passes
    // GetProgramFolder(), which is constant for the run.
    static const bool removable = IsOnRemovableDrive(programFolder);
    return removable;
}

std::string ExecutablePath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminator, so the length it returns is what bounds the string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return {};
    }
    return std::string(buffer.data(), static_cast<size_t>(n));
}

} // namespace

std::string GetProgramFolder()
{
    // Run once, even when threads race for it. "/opt/q/run" gives "/opt/q/"; an unreadable link
    // gives "./".
    static const std::string folder = [] {
        std::string path = ExecutablePath();
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    }();
    return folder;
}

int GetSpecialFolderPath(char* buffer, int size, int folderId)
{
    if (!buffer || size <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    int source = 0;
    const std::string path = SpecialFolder(folderId, source);
    // A path as long as the buffer is refused because the terminator needs a byte too: 10
    // characters need a size of 11.
    if (source == 0 || path.empty() || path.size() >= static_cast<size_t>(size)) {
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return source;
}

bool IsOnRemovableDrive(const std::string& path)
{
    unsigned major = 0, minor = 0;
    return DeviceOf(path, major, minor) && IsRemovableDevice(major, minor);
}

void SetRemovableDriveQuery(std::function<bool(const std::string&)> query)
{
    std::lock_guard lock(g_mutex);
    g_removableQuery = std::move(query);
}

void SetDataFolderOverride(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_dataFolderOverride = folder;
}

namespace {

// Writes the data folder's path into `folder`, reusing its memory.
void DataFolderPathInto(std::string& folder)
{
    {
        std::lock_guard lock(g_mutex);
        folder.assign(g_dataFolderOverride);
    }
    if (folder.empty()) {
        // Like the override, this value is the data folder itself: it is used as it stands and
        // kDataFolderName is not added.
        const char* env = std::getenv("QRN_DATA_FOLDER");
        if (env && env[0]) {
            folder = env;
        }
    }
    if (folder.empty()) {
        const std::string program = GetProgramFolder();
        // The program's folder also stays the base when no user folder can be found.
        std::string base = program;
        if (!ProgramIsOnRemovableDrive(program)) {
            int source = 0;
            std::string special = SpecialFolder(FOLDER_COMMON_APPDATA, source);
            if (source != 0 && !special.empty()) {
                base = special;
            }
        }
        folder = Join(base, kDataFolderName);
    }
}

// Appends `name` to the folder in `path` as Join joins them.
void JoinInto(std::string& path, std::string_view name)
{
    // Must give the same result as Join, or reads and writes would use different settings files.
    if (path.empty()) {
        path.assign(name);
        return;
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    if (path.back() != '/') {
        path += '/';
    }
    path.append(name);
}

} // namespace

std::string GetDataFolderPath()
{
    std::string folder;
    DataFolderPathInto(folder);
    return folder;
}

std::string GetDataFolder()
{
    const std::string folder = GetDataFolderPath();
    MakeFolder(folder);
    return folder;
}

void SetAppModeSource(std::function<int()> source)
{
    std::lock_guard lock(g_mutex);
    g_modeSource = std::move(source);
}

namespace {
// The mode of the innermost ScopedSettingsMode of the thread; -1 for none.
thread_local int t_scopedMode = -1;
} // namespace

// The old mode is saved before the body replaces it, so scopes nest. They must end in reverse
// order and on the thread that began them.
ScopedSettingsMode::ScopedSettingsMode(int mode) : m_previous(t_scopedMode)
{
    t_scopedMode = mode;
}

ScopedSettingsMode::~ScopedSettingsMode()
{
    t_scopedMode = m_previous;
}

int GetSettingsAppMode()
{
    // A negative scoped mode reads as no scope, and the program's own mode is used.
    if (t_scopedMode >= 0)
        return t_scopedMode;
    std::function<int()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_modeSource;
    }
    return source ? source() : 0;
}

std::string GetIniFilePath()
{
    // Makes the folder first, so a caller can create the settings file in it.
    return Join(GetDataFolder(), GetSettingsAppMode() == 1 ? kForexIniName : kStocksIniName);
}

std::string GetIniFilePathForReading()
{
    std::string path;
    GetIniFilePathForReading(path);
    return path;
}

void GetIniFilePathForReading(std::string& path)
{
    // Overwrites whatever path held, so a caller can pass the same string again and again.
    DataFolderPathInto(path);
    JoinInto(path, GetSettingsAppMode() == 1 ? kForexIniName : kStocksIniName);
}
