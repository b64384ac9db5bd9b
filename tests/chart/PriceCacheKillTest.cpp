// A price cache save killed at any moment leaves the old cache or the new one,
// whole, and the next start removes what the killed save left beside it.
#include "chart/Chart.h"
#include "platform/core/FileUtil.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/KillDuringWrites.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qrn::test;

namespace {

class PriceCacheKillTest : public ChartFixture {};

// Each day's prices are base + d, so two charts filled with different bases differ from their
// first bar on. The fraction 0.395833 puts every bar a hair before 9:30, and the seconds are
// passed as zero.
void AddDays(CChart& chart, int count, double base)
{
    const auto daily = chart.Daily();
    for (int d = 0; d < count; ++d) {
        const COleDateTime t(40000.0 + d + 0.395833);
        daily->push_back(PriceBar(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), 0,
                                         base + d, base + d + 1, base + d - 1, base + d + 0.5, 1000 + d, 10000, 0));
    }
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(PriceCacheKillTest, KilledCacheSavesLeaveTheOldOrTheNewCacheWhole)
{
    auto older = NewChart("IBM");
    auto newer = NewChart("IBM");
    AddDays(*older, 20000, 10.0);
    AddDays(*newer, 12000, 50.0);
    const std::vector<std::uint8_t> oldBytes = older->BuildCacheBytes();
    const std::vector<std::uint8_t> newBytes = newer->BuildCacheBytes();
    // Were the two caches equal, the either-or check below could not tell an old file from a new
    // one.
    ASSERT_NE(oldBytes, newBytes);
    // One complete save comes before any kill, so even the first round finds a cache to read.
    ASSERT_TRUE(older->WriteCacheFile());
    const std::string path = older->GetCacheFilePath();
    const std::string folder = std::filesystem::path(path).parent_path().string();

    // Odd writes save the older chart and even ones the newer, so successive saves replace the
    // file with different contents.
    KillDuringWrites(
        40, 45, 200, 4000, [&](int i) { (i % 2 ? older : newer)->WriteCacheFile(); },
        [&](int round) {
        const std::string now = ReadFileBytes(path);
        const std::vector<std::uint8_t> onDisk(now.begin(), now.end());
        EXPECT_TRUE(onDisk == oldBytes || onDisk == newBytes) << "round " << round << ": " << onDisk.size() << " bytes";
        auto reader = NewChart("IBM");
        std::string error;
        EXPECT_TRUE(reader->ApplyCacheBytes(onDisk.data(), onDisk.size(), error)) << error;
        // The cleanup runs only after the bytes were read and judged, so it cannot influence that
        // verdict; the folder must then hold the cache alone.
        qrn::RemoveLeftoverTemporaryFiles(m_dir.Path());
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"IBM.tch"}) << "round " << round;
        });
}

} // namespace
