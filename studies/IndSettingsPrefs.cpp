// The user's saved defaults of the study settings: every row of a kind read
// from or written to the preference store under its key.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

#include "foundation/DataFolder.h"
#include "foundation/SettingRows.h"
#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"

namespace {

// Every new instance starts from the factory values with the user's saved
// defaults read over them: several hundred preference reads that give the same
// result until the settings file changes. The result is kept with the identity
// of the file it came from and reused while the file is unchanged.
struct SettingsFileStamp {
    std::string path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const SettingsFileStamp&) const = default;
};

std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

SettingsFileStamp StampSettingsFile()
{
    SettingsFileStamp stamp;
    stamp.path = GetIniFilePath();
    struct stat info {};
    if (::stat(stamp.path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = Nanoseconds(info.st_mtim);
    stamp.changedNs = Nanoseconds(info.st_ctim);
    return stamp;
}

// A file changed this recently could change again within one tick of the
// file system's clock without its stamp showing it (some file systems keep
// times to 2 seconds), so what was read from it is not kept.
constexpr std::int64_t kSettledNs = 3'000'000'000;

bool IsSettled(const SettingsFileStamp& stamp)
{
    if (!stamp.exists)
        return true; // writing the file creates it, which any stamp shows
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    return nowNs - stamp.modifiedNs > kSettledNs;
}

struct UserDefaultsCache {
    std::mutex lock;
    bool valid = false;
    SettingsFileStamp stamp;
    std::uint64_t generation = 0;
    IndSettingsFields settings;
};

UserDefaultsCache& Cache()
{
    static UserDefaultsCache cache;
    return cache;
}

// Bumped whenever this program saves study settings, so that a save within
// one file-clock tick never leaves a stale copy.
std::atomic<std::uint64_t> g_savedGeneration{0};

} // namespace

void CP_IndSettings::LoadSettings(int kind)
{
    const IndKindRange range = IndKindsOf(kind);
    for (int k = range.first; k <= range.last; ++k) {
        for (const IndField& f : GetIndFields(k))
            settings::LoadRow(&m_settings, f);
        ClampIndSettings(m_settings, k);
    }
}

void CP_IndSettings::LoadFactoryAndUserDefaults()
{
    UserDefaultsCache& cache = Cache();
    const SettingsFileStamp before = StampSettingsFile();
    const std::uint64_t generation = g_savedGeneration.load();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        if (cache.valid && cache.stamp == before && cache.generation == generation) {
            m_settings = cache.settings;
            return;
        }
    }

    SetDefaults(-1);
    LoadSettings(-1);

    if (!IsSettled(before) || !(StampSettingsFile() == before) || g_savedGeneration.load() != generation)
        return;
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.valid = true;
    cache.stamp = before;
    cache.generation = generation;
    cache.settings = m_settings;
}

void CP_IndSettings::SaveSettings(int kind)
{
    ++g_savedGeneration;
    const IndKindRange range = IndKindsOf(kind);
    for (int k = range.first; k <= range.last; ++k) {
        for (const IndField& f : GetIndFields(k))
            settings::SaveRow(&m_settings, f);
    }
    ++g_savedGeneration;
}
