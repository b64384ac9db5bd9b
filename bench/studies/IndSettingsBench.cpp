// Creating an indicator instance: factory values of every study kind with the
// user's saved defaults read over them from an unchanged settings file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/DataFolder.h"
#include "studies/IndSettings.h"

namespace {

// A private data folder holding a settings file with saved defaults of a few
// kinds, as a user who pressed "Save As My Default" on some pages would have.
class BenchSettingsFolder {
public:
    BenchSettingsFolder()
    {
        char pattern[] = "/tmp/qrn-indbench-XXXXXX";
        m_path = mkdtemp(pattern);
        SetDataFolderOverride(m_path);
        CP_IndSettings saved;
        saved.m_settings.VAL_INDICATOR_PERIOD_RSI = 21;
        saved.m_settings.VAL_INDICATOR_PERIOD_MACD1 = 10;
        saved.m_settings.VAL_INDICATOR_THRESH_CCI[0] = 150;
        for (int kind : {STUDY_RSI, STUDY_MACD, STUDY_CCI, STUDY_VOL})
            saved.SaveSettings(kind);
        // Saved some time ago, and unchanged since.
        const std::filesystem::path ini = GetIniFilePath();
        std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) - std::chrono::hours(1));
    }
    ~BenchSettingsFolder()
    {
        SetDataFolderOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
};

void BM_CreateIndSettings(benchmark::State& state)
{
    BenchSettingsFolder folder;
    for (auto _ : state) {
        std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
        benchmark::DoNotOptimize(ind->m_settings.VAL_INDICATOR_PERIOD_RSI);
    }
}
BENCHMARK(BM_CreateIndSettings)->Unit(benchmark::kMillisecond);

// What a new instance costs when the settings file has just changed: every
// key read from the file.
void BM_LoadEverySavedDefault(benchmark::State& state)
{
    BenchSettingsFolder folder;
    CP_IndSettings ind;
    for (auto _ : state) {
        ind.SetDefaults(-1);
        ind.LoadSettings(-1);
        benchmark::DoNotOptimize(ind.m_settings.VAL_INDICATOR_PERIOD_RSI);
    }
}
BENCHMARK(BM_LoadEverySavedDefault)->Unit(benchmark::kMillisecond);

void BM_FactoryDefaultsOnly(benchmark::State& state)
{
    BenchSettingsFolder folder;
    CP_IndSettings ind;
    for (auto _ : state) {
        ind.SetDefaults(-1);
        benchmark::DoNotOptimize(ind.m_settings.VAL_INDICATOR_PERIOD_RSI);
    }
}
BENCHMARK(BM_FactoryDefaultsOnly)->Unit(benchmark::kMicrosecond);

} // namespace
