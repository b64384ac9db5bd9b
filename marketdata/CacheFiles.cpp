/*
 * Finds, labels and deletes the price cache files of one data mode. CacheFolderOf gives the
 * folder, ListCacheFiles turns its files into items, and DeleteCacheFiles takes such a list.
 * RunOneTimeCacheWipe chains the three behind a flag in the preferences.
 */
#include "marketdata/CacheFiles.h"

#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/core/LocalMakeTime.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr std::size_t kSymbolChars = 9;
constexpr const char* kWipeKey = "ONE_TIME_CACHE_WIPE";

} // namespace

std::string CacheFolderOf(int appMode)
{
    return GetDataFolder() + (appMode == 1 ? "/Cache_FX" : "/Cache_Stocks");
}

std::string CacheSymbolOf(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return {};
    // A longer name is cut: "ABCDEFGHIJK.tch" has its dot at 11, so only "ABCDEFGHI" is kept.
    return fileName.substr(0, std::min(dot, kSymbolChars));
}

std::string FormatCacheSize(std::uint64_t bytes)
{
    double v = static_cast<double>(bytes) / 1000.0;
    const char* unit = "K";
    // The step is taken only above 1000, so exactly 1000000 bytes stay "1000.00 K"; 2500000000
    // bytes pass both steps and give "2.50 G".
    if (v > 1000.0) {
        v /= 1000.0;
        unit = "M";
        if (v > 1000.0) {
            v /= 1000.0;
            unit = "G";
        }
    }
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, "%.2f %s", v, unit);
    return text;
}

std::string FormatCacheDate(std::time_t time)
{
    // Fixed tables keep the names English; strftime would follow the locale.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm{};
    if (!localtime_r(&time, &tm))
        return {};
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, "%s, %s %02d, %d", days[tm.tm_wday], months[tm.tm_mon], tm.tm_mday,
                         tm.tm_year + 1900);
    return text;
}

std::vector<CacheManageItem> ListCacheFiles(const std::string& folder)
{
    std::vector<CacheManageItem> items;
    // With an error code, a missing folder gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fileError;
        if (!entry.is_regular_file(fileError) || entry.path().extension() != ".tch")
            continue;
        CacheManageItem item;
        item.path = entry.path().string();
        item.symbol = CacheSymbolOf(entry.path().filename().string());
        struct stat st {};
        if (::stat(item.path.c_str(), &st) == 0) {
            item.size = static_cast<std::uint64_t>(st.st_size);
            item.time = st.st_mtime;
        } else {
            // A file that stat cannot read stays listed, with size 0 and 1 January 2000, 01:00
            // local time (tm_year counts from 1900).
            std::tm fallback{};
            fallback.tm_year = 100;
            fallback.tm_mday = 1;
            fallback.tm_hour = 1;
            fallback.tm_isdst = -1;
            item.time = LocalMakeTime(fallback);
        }
        items.push_back(std::move(item));
    }
    return items;
}

int DeleteCacheFiles(const std::vector<CacheManageItem>& items)
{
    int deleted = 0;
    for (const CacheManageItem& item : items) {
        std::error_code ec;
        // remove gives false for a file already gone as well as for a failure, so neither is
        // counted.
        deleted += std::filesystem::remove(item.path, ec) ? 1 : 0;
    }
    return deleted;
}

bool RunOneTimeCacheWipe(int appMode)
{
    bool done = false;
    GetPrefBool(done, kWipeKey);
    if (done)
        return false;
    DeleteCacheFiles(ListCacheFiles(CacheFolderOf(appMode)));
    // Set after the deletion, so a run stopped midway leaves the flag unset; one flag serves both
    // modes.
    done = true;
    SetPrefBool(done, kWipeKey);
    return true;
}
