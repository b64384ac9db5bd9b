// Building one chart's preferences: factory defaults, then the user's saved
// defaults read from a settings file that holds every key (target: 5 ms).
#include "foundation/DataFolder.h"
#include "studies/ChartPreferences.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class BenchDataFolder {
public:
    BenchDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrnbench-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
        SetDataFolderOverride(m_path);
    }
    ~BenchDataFolder()
    {
        SetDataFolderOverride("");
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }

private:
    std::string m_path;
};

void BM_ConstructChartPreferences(benchmark::State& state)
{
    BenchDataFolder folder;
    {
        ChartPreferences saved;
        saved.VAL_OVERLAY_BB_PERIOD = 21;
        saved.SaveSettings(0, false); // every key in the file
    }
    for (auto _ : state) {
        ChartPreferences prefs;
        benchmark::DoNotOptimize(prefs.VAL_OVERLAY_BB_PERIOD);
    }
}
BENCHMARK(BM_ConstructChartPreferences)->Unit(benchmark::kMillisecond);

} // namespace
