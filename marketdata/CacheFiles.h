// The price cache files of a data mode as the cache manager lists them: the
// ".tch" files of Cache_Stocks or Cache_FX in the data folder, with their
// symbol, size and last write time; and their deletion.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct CacheManageItem {
    std::string path;
    std::string symbol;  // the name up to its last ".", at most 9 characters
    std::uint64_t size = 0;
    std::time_t time = 0;
};

// The cache folder of a data mode (0 stocks, 1 forex) in the data folder.
std::string CacheFolderOf(int appMode);
// The ".tch" files of the folder (subfolders and other files are left
// alone), in the order the system gives them.
std::vector<CacheManageItem> ListCacheFiles(const std::string& folder);
// "BRK.B.tch" -> "BRK.B"; cut to 9 characters; empty without a ".".
std::string CacheSymbolOf(const std::string& fileName);
// "%.2f K/M/G" with steps of 1000: 999 -> "1.00 K", 1500000 -> "1.50 M".
std::string FormatCacheSize(std::uint64_t bytes);
// "%a, %b %d, %Y" in local time, in English.
std::string FormatCacheDate(std::time_t time);
// Deletes the listed files; failures are left as they are. Returns how many went.
int DeleteCacheFiles(const std::vector<CacheManageItem>& items);
// The book's one-time wipe: every cache file of the mode goes, once per
// settings file ("ONE_TIME_CACHE_WIPE"); false when it had run before.
bool RunOneTimeCacheWipe(int appMode);
